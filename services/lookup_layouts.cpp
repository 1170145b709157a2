#include "services/lookup_layouts.h"

#include <mutex>

namespace svc {

namespace {

using rt::ColumnDef;

std::vector<ColumnDef> nsrColumns()
{
    return {
        ColumnDef::text("kpfdm", 40).db("tn000201.kpfdm").asKey().header("开票方代码"),
        ColumnDef::text("bm", 30).db("tn000201.bm").asKey().header("项目编码"),
        ColumnDef::text("pyjm", 60).db("tn000201.pyjm").header("拼音简码"),
        ColumnDef::text("nsrmc", 255).db("tn000201.nsrmc").header("纳税人名称"),
        ColumnDef::text("nsrdm", 40).db("tn000201.nsrdm").header("纳税人代码"),
        ColumnDef::datetime("syrq").db("tn000201.syrq").fmt("[shortdate] [time]").header("最近使用日期"),
        ColumnDef::decimal("sycs", 4).db("tn000201.sycs").header("使用次数"),
        ColumnDef::text("xzbz", 1).db("tn000201.xzbz").header("选择标志"),
    };
}

std::vector<ColumnDef> xmlbColumns()
{
    return {
        ColumnDef::text("kpfdm", 40).db("tn000203.kpfdm").asKey().header("开票方代码"),
        ColumnDef::text("xmlx", 30).db("tn000203.xmlx").asKey().header("项目类型"),
        ColumnDef::text("bm", 30).db("tn000203.bm").asKey().header("项目编码"),
        ColumnDef::text("pyjm", 60).db("tn000203.pyjm").header("拼音简码"),
        ColumnDef::text("xmmc", 255).db("tn000203.xmmc").header("项目名称"),
        ColumnDef::datetime("syrq").db("tn000203.syrq").fmt("[shortdate] [time]").header("最近使用日期"),
        ColumnDef::decimal("sycs", 4).db("tn000203.sycs").header("使用次数"),
        ColumnDef::text("xzbz", 1).db("tn000203.xzbz").header("选择标志"),
    };
}

std::vector<ColumnDef> slvColumns() { return {ColumnDef::number("slv").fmt("[general]").header("税率：")}; }

constexpr const char* kNsrSelect = "SELECT kpfdm, bm, pyjm, nsrmc, nsrdm, syrq, sycs, xzbz FROM tn000201";
constexpr const char* kXmlbSelect = "SELECT kpfdm, xmlx, bm, pyjm, xmmc, syrq, sycs, xzbz FROM tn000203";

std::vector<rt::ObjectDef> gridObjects(const std::vector<ColumnDef>& cols)
{
    std::vector<rt::ObjectDef> objs;
    int x = 9;
    for (const auto& c : cols) {
        const int w = c.length >= 100 ? 800 : (c.length >= 30 ? 400 : 300);
        objs.push_back(rt::ObjectDef::label(c.name + "_t", "header", c.headerText, x, 4, w, 64));
        objs.push_back(rt::ObjectDef::column(c.name, "detail", x, 4, w, 64));
        x += w + 9;
    }
    return objs;
}

rt::DataWindowDefPtr build(const char* name, std::vector<ColumnDef> cols, std::string select,
                           std::vector<rt::ArgumentDef> args, std::string table)
{
    rt::DataWindowDef d;
    d.name = name;
    d.objects = gridObjects(cols);
    d.columns = std::move(cols);
    d.select = std::move(select);
    d.arguments = std::move(args);
    d.updateTable = std::move(table);
    d.bands = {{"header", 72}, {"detail", 72}, {"summary", 0}, {"footer", 0}};
    return rt::makeDef(std::move(d));
}

// A drop-down's list shows the objects its layout shows: the one object
// named stays in view, at the left, and the other columns stay in the rows
// but out of sight.
void showOnly(rt::DataWindowDef& d, const std::string& name)
{
    for (rt::ObjectDef& o : d.objects) {
        if (!rt::sameName(o.band, "detail") || o.kind == rt::ObjectKind::Text) continue;
        o.visible = rt::sameName(o.name, name);
        if (o.visible) o.x = 9;
    }
}

} // namespace

rt::DataWindowDefPtr d_datastore_nsr()
{
    static const auto def = build("d_datastore_nsr", nsrColumns(), std::string(kNsrSelect) + " WHERE kpfdm = ?",
                                  {{"as_kpfdm", rt::ColType::String}}, "tn000201");
    return def;
}

rt::DataWindowDefPtr d_datastore_xmlb()
{
    static const auto def = build("d_datastore_xmlb", xmlbColumns(),
                                  std::string(kXmlbSelect) + " WHERE kpfdm = ? AND xmlx = ?",
                                  {{"as_kpfdm", rt::ColType::String}, {"as_xmlx", rt::ColType::String}}, "tn000203");
    return def;
}

rt::DataWindowDefPtr d_datastore_slv()
{
    static const auto def = build("d_datastore_slv", slvColumns(), {}, {}, {});
    return def;
}

rt::DataWindowDefPtr d_dzkj_nsr()
{
    static const auto def = [] {
        auto d = *build("d_dzkj_nsr", nsrColumns(), kNsrSelect, {}, "tn000201");
        // The id padded to 22 bytes, then the name: the drop-down's display text.
        auto c = rt::ObjectDef::compute("compute_1", "detail", "nsrdm + fill(' ', 22 - lena(nsrdm)) + nsrmc", 9, 4,
                                        1600, 64);
        c.format = "[GENERAL]";
        d.objects.push_back(c);
        showOnly(d, "compute_1");
        return rt::makeDef(std::move(d));
    }();
    return def;
}

rt::DataWindowDefPtr d_dzkj_xmlb()
{
    // The fee-item drop-down offers the items by their names alone.
    static const auto def = [] {
        auto d = *build("d_dzkj_xmlb", xmlbColumns(), kXmlbSelect, {}, "tn000203");
        showOnly(d, "xmmc");
        return rt::makeDef(std::move(d));
    }();
    return def;
}

rt::DataWindowDefPtr d_dzkj_slv()
{
    static const auto def = build("d_dzkj_slv", slvColumns(), {}, {}, {});
    return def;
}

void registerLookupLayouts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (auto f : {d_datastore_nsr, d_datastore_xmlb, d_datastore_slv, d_dzkj_nsr, d_dzkj_xmlb, d_dzkj_slv})
            rt::registerDef(f());
    });
}

} // namespace svc

namespace {
// Every program that works on the lookup lists links this file (through
// nvo_datastore), and the database service gives the lists their layouts by
// name when it opens the database, before any list service exists: register
// them at start-up.
const bool kLayoutsRegistered = (svc::registerLookupLayouts(), true);
} // namespace
