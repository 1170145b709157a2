#include "functions/queries/query_layouts.h"

#include "functions/fptj_common.h"
#include "functions/invoice_list/header_grid.h"
#include "invoice/invoice_layouts.h"

#include <map>
#include <stdexcept>

namespace fifunctions {

using rt::Align;
using rt::ColType;
using rt::ObjectDef;

namespace {

struct Caption {
    const char* column;
    const char* header;
    int width;
    Align align;
};

// The columns a list shows, in their order: the short layout the first 16,
// the long one these and the eleven after them, then the issuer and state.
constexpr Caption kLeading[] = {
    {"kprq", "开票日期", 402, Align::Center},     {"jddm", "发票代码", 471, Align::Center},
    {"jdhm", "发票号码", 402, Align::Center},     {"jqbh", "机器编号", 471, Align::Center},
    {"hjje", "合计金额", 617, Align::Right},      {"slv", "税率（%）", 402, Align::Right},
    {"se", "税额", 617, Align::Right},            {"jshj", "价税合计", 617, Align::Right},
    {"shrmc", "收货人名称", 1001, Align::Left},   {"shrdm", "收货人识别号", 699, Align::Left},
    {"fhrmc", "发货人名称", 1001, Align::Left},   {"fhrdm", "发货人识别号", 699, Align::Left},
    {"spfmc", "受票方名称", 1001, Align::Left},   {"spfdm", "受票方识别号", 699, Align::Left},
};
constexpr Caption kLongOnly[] = {
    {"cyrmc", "承运人名称", 1001, Align::Left},         {"cyrdm", "承运人识别号", 699, Align::Left},
    {"swjgmc", "主管税务机关名称", 1001, Align::Left},  {"swjgdm", "主管税务机关代码", 699, Align::Left},
    {"dz", "起运地、经由、到达地", 1001, Align::Left},  {"czch", "车种车号", 800, Align::Left},
    {"ccdw", "车船吨位", 800, Align::Left},             {"qtxm1", "运输货物信息", 1001, Align::Left},
    {"bz", "备注", 1001, Align::Left},                  {"skr", "收款人", 617, Align::Left},
    {"fhr", "复核人", 617, Align::Left},
};
constexpr Caption kTrailing[] = {
    {"kpr", "开票人", 617, Align::Left},
    {"fpbz", "发票状态", 402, Align::Center},
};

std::string selectList()
{
    std::string s;
    for (const std::string& c : invoiceListColumns()) s += (s.empty() ? "" : ", ") + c;
    return s;
}

std::vector<rt::ColumnDef> listColumns()
{
    const std::vector<rt::ColumnDef> all = fiinvoice::invoiceTableColumns("ta000101");
    std::vector<rt::ColumnDef> out;
    for (const std::string& name : invoiceListColumns()) {
        bool found = false;
        for (const rt::ColumnDef& c : all)
            if (c.name == name) {
                out.push_back(c);
                found = true;
            }
        if (!found) throw std::logic_error("ta000101 has no column " + name);
    }
    return out;
}

rt::DataWindowDefPtr retrieval(const char* name, const std::string& condition, std::vector<rt::ArgumentDef> args)
{
    rt::DataWindowDef d;
    d.name = name;
    d.columns = listColumns();
    d.select = "SELECT " + selectList() + " FROM ta000101 WHERE " + condition + " ORDER BY kprq, jddm, jdhm";
    d.arguments = std::move(args);
    return rt::makeDef(std::move(d));
}

// A grid of the list columns: the row number, then `shown` left to right;
// every other column is carried hidden with its hidden title.
rt::DataWindowDef listGrid(const std::string& name, const std::vector<Caption>& shown, bool tick)
{
    rt::DataWindowDef d;
    d.name = name;
    d.columns = listColumns();
    d.select = "SELECT " + selectList() + " FROM ta000101";
    d.presentation = rt::Presentation::Grid;
    d.bands = {{"header", 76}, {"detail", 76}, {"summary", 0}, {"footer", 0}};
    for (rt::ColumnDef& c : d.columns) {
        c.visible = false;
        c.protect = true;
        c.tabOrder = 0;
    }
    const rt::FontDef listFont{"宋体", 10};
    int x = 9;
    auto add = [&](ObjectDef header, ObjectDef cell, int width) {
        header.align = Align::Center;
        header.border = rt::Border::Raised;
        header.font = listFont;
        cell.font = listFont;
        d.objects.push_back(std::move(header));
        d.objects.push_back(std::move(cell));
        x += width + 9;
    };
    ObjectDef number = ObjectDef::compute("compute_1", "detail", "getrow()", x, 4, 201, 64);
    number.format = "[general]";
    number.align = Align::Center;
    add(ObjectDef::label("compute_1_t", "header", "序号", x, 4, 201, 64), number, 201);
    if (tick) {
        rt::ColumnDef& c = d.columns[std::size_t(d.columnIndex("xzbz"))];
        c.visible = true;
        c.protect = false;
        c.tabOrder = 10;
        c.checkBox(rt::Value("1"), rt::Value("0"));
        ObjectDef cell = ObjectDef::column("xzbz", "detail", x, 4, 160, 64);
        cell.align = Align::Center;
        add(ObjectDef::label("xzbz_t", "header", "选择", x, 4, 160, 64), cell, 160);
    }
    for (const Caption& s : shown) {
        rt::ColumnDef& c = d.columns[std::size_t(d.columnIndex(s.column))];
        c.visible = true;
        const std::string col = s.column;
        if (col == "kprq") c.format = "yyyy-mm-dd";
        if (col == "hjje" || col == "se" || col == "jshj") c.format = "###,##0.00";
        if (col == "slv") c.format = "[general]";
        if (col == "fpbz") c.codes({{"正数", "0"}, {"作废", "1"}, {"负数", "2"}});
        ObjectDef cell = ObjectDef::column(s.column, "detail", x, 4, s.width, 64);
        cell.align = s.align;
        cell.format = c.format;
        add(ObjectDef::label(col + "_t", "header", s.header, x, 4, s.width, 64), cell, s.width);
    }
    for (const rt::ColumnDef& c : d.columns) {
        if (c.visible) continue;
        std::string title = c.name;
        const auto h = hiddenHeaderTitles().find(c.name);
        if (h != hiddenHeaderTitles().end()) title = h->second;
        for (const Caption& lc : kLongOnly)
            if (c.name == lc.column) title = lc.header;
        d.objects.push_back(ObjectDef::label(c.name + "_t", "header", title, 0, 4, 0, 64).hidden());
        d.objects.push_back(ObjectDef::column(c.name, "detail", 0, 4, 0, 64).hidden());
    }
    return d;
}

// The tick list ends with the issuer; its rows carry the state hidden.
std::vector<Caption> shownColumns(bool shorter, bool withState)
{
    std::vector<Caption> v(std::begin(kLeading), std::end(kLeading));
    if (!shorter) v.insert(v.end(), std::begin(kLongOnly), std::end(kLongOnly));
    v.push_back(kTrailing[0]);
    if (withState) v.push_back(kTrailing[1]);
    return v;
}

} // namespace

const std::vector<std::string>& invoiceListColumns()
{
    static const std::vector<std::string> cols = {
        "jddm",   "jdhm",   "jqbh",   "kprq",  "kpsj",  "skm",     "shrmc",   "shrdm",   "fhrmc",   "fhrdm",
        "spfmc",  "spfdm",  "cyrmc",  "cyrdm", "dkdwmc", "dkdwdm", "swjgmc",  "swjgdm",  "qyd",     "jyd",
        "ddd",    "dz",     "qtxm1",  "qtxm2", "xmje1", "xmje2",   "hjje",    "slv",     "se",      "jshj",
        "czch",   "ccdw",   "bz",     "skr",   "fhr",   "kpr",     "wspzhm",  "tzdh",    "dkbz",    "fpbz",
        "fplx",   "kplx",   "zfrq",   "zfsj",  "zfr",   "tpdm",    "tphm",    "fpbm",    "xzbz",    "string1",
        "string2", "string3", "string4", "string5", "numeric1", "numeric2", "numeric3", "date1", "date2", "date3",
    };
    return cols;
}

rt::DataWindowDefPtr d_fpcx_hjje_retrieve()
{
    static const auto def = retrieval("d_fpcx_hjje_retrieve", std::string(kStateCondition) + " AND hjje >= ? AND hjje <= ?",
                                      {{"as_fpbz", ColType::String},
                                       {"adc_hjje_min", ColType::Decimal},
                                       {"adc_hjje_max", ColType::Decimal}});
    return def;
}

// The patterns of the number and issuer queries are bound values. One
// letter-case rule for all of them: LIKE takes a Latin letter in either case
// ("li" finds "Li Ming"), as a clerk looking for a name expects; Chinese
// characters and digits match exactly.
rt::DataWindowDefPtr d_fpcx_fphm_retrieve()
{
    static const auto def = retrieval("d_fpcx_fphm_retrieve", std::string(kStateCondition) + " AND jddm LIKE ? AND jdhm LIKE ?",
                                      {{"as_fpbz", ColType::String}, {"as_jddm", ColType::String}, {"as_jdhm", ColType::String}});
    return def;
}

rt::DataWindowDefPtr d_fpcx_kpr_retrieve()
{
    static const auto def = retrieval("d_fpcx_kpr_retrieve", std::string(kStateCondition) + " AND kpr LIKE ?",
                                      {{"as_fpbz", ColType::String}, {"as_kpr", ColType::String}});
    return def;
}

rt::DataWindowDefPtr d_fpcx_kjrq_retrieve()
{
    // Stored issue dates are texts that begin "YYYY-MM-DD": the first day's
    // text sorts before every moment of that day and the next day's after
    // every moment of the last, fractions of a second included.
    static const auto def = retrieval("d_fpcx_kjrq_retrieve", std::string(kStateCondition) + " AND kprq >= ? AND kprq < ?",
                                      {{"as_fpbz", ColType::String},
                                       {"adt_kprq_qs", ColType::Date},
                                       {"adt_kprq_zz", ColType::Date}});
    return def;
}

rt::DataWindowDefPtr queryListLayout(const std::string& query, bool shorter)
{
    static std::map<std::string, rt::DataWindowDefPtr> made;
    const std::string name = "d_fpcx_" + query + (shorter ? "_save_01" : "_save_02");
    auto& def = made[name];
    if (!def) def = rt::makeDef(listGrid(name, shownColumns(shorter, true), false));
    return def;
}

rt::DataWindowDefPtr tickedInvoiceList(const std::string& name)
{
    rt::DataWindowDef d = listGrid(name, shownColumns(false, false), true);
    d.select = "SELECT " + selectList() +
               " FROM ta000101 WHERE fpbz <> '1' AND dkdwdm = ? AND jqbh = ? AND kprq >= ? AND kprq < ?"
               " ORDER BY kprq, jddm, jdhm";
    d.arguments = {{"as_dkdwdm", ColType::String},
                   {"as_jqbh", ColType::String},
                   {"adt_kprq_qs", ColType::Date},
                   {"adt_kprq_zz", ColType::Date}};
    return rt::makeDef(std::move(d));
}

rt::DataWindowDefPtr d_fpzf_fpbd()
{
    static const auto def = tickedInvoiceList("d_fpzf_fpbd");
    return def;
}

} // namespace fifunctions
