#include "functions/voiding/voiding_layouts.h"

#include "functions/invoice_list/header_grid.h"
#include "invoice/invoice_layouts.h"

#include <string>

namespace fifunctions {

namespace {

using rt::Align;
using rt::ColumnDef;
using rt::FontDef;
using rt::ObjectDef;

constexpr const char* kButtonFace = "67108864";

rt::DataWindowDefPtr rangeForm()
{
    rt::DataWindowDef d;
    d.name = "d_fpzf_plzfzz";
    d.columns = {ColumnDef::text("fpdm", 255), ColumnDef::text("fphm_qs", 255), ColumnDef::text("fphm_zz", 255).tab(10)};
    d.presentation = rt::Presentation::Freeform;
    d.bands = {{"header", 0}, {"detail", 1056}, {"summary", 0}, {"footer", 0}};
    d.background = kButtonFace;
    const FontDef song11{"宋体", 11};
    const struct {
        const char* column;
        const char* label;
        int y;
        bool typed;
    } rows[] = {{"fpdm", "当前需要作废的发票代码：", 304, false},
                {"fphm_qs", "当前需要作废的发票起始号码：", 596, false},
                {"fphm_zz", "当前需要作废的发票终止号码：", 888, true}};
    for (const auto& r : rows) {
        d.objects.push_back(ObjectDef::label(std::string(r.column) + "_t", "detail", r.label, 293, r.y, 1001, 68)
                                .aligned(Align::Right)
                                .withFont(song11));
        ObjectDef c = ObjectDef::column(r.column, "detail", 1390, r.y, 663, 68).withFont(song11).bordered(rt::Border::Lowered);
        if (r.typed) c.background = "16777215";
        d.objects.push_back(std::move(c));
    }
    return rt::makeDef(std::move(d));
}

rt::DataWindowDefPtr resultGrid(const char* name)
{
    rt::DataWindowDef d;
    d.name = name;
    d.columns = {ColumnDef::text("xh", 20), ColumnDef::text("fpdm", 30), ColumnDef::text("fphm", 30),
                 ColumnDef::text("czjg", 100), ColumnDef::text("sbyy", 200)};
    d.presentation = rt::Presentation::Grid;
    d.bands = {{"header", 80}, {"detail", 76}, {"summary", 0}, {"footer", 0}};
    d.background = kButtonFace;
    const FontDef song10{"宋体", 10};
    const struct {
        const char* column;
        const char* header;
        int x, width;
        Align align;
    } cols[] = {{"xh", "序号", 14, 201, Align::Center},        {"fpdm", "发票代码", 229, 475, Align::Center},
                {"fphm", "发票号码", 718, 402, Align::Center},    {"czjg", "操作结果", 1134, 402, Align::Center},
                {"sbyy", "失败原因", 1554, 2203, Align::Left}};
    for (const auto& c : cols) {
        ObjectDef h = ObjectDef::label(std::string(c.column) + "_t", "header", c.header, c.x, 8, c.width, 64)
                          .aligned(Align::Center)
                          .bordered(rt::Border::Raised)
                          .withFont(song10);
        h.background = kButtonFace;
        d.objects.push_back(std::move(h));
        d.objects.push_back(ObjectDef::column(c.column, "detail", c.x, 8, c.width, 64).aligned(c.align).withFont(song10));
    }
    return rt::makeDef(std::move(d));
}

struct Shown {
    const char* column;
    const char* header;
    int width;
    const char* format;
};

// The list's shown columns left to right, after the line number and the tick.
const Shown kShown[] = {
    {"kprq", "开票日期", 320, "yyyy-mm-dd"}, {"jddm", "发票代码", 380, ""},  {"jdhm", "发票号码", 300, ""},
    {"jqbh", "机器编号", 380, ""},           {"hjje", "合计金额", 320, "###,##0.00"},
    {"slv", "税率（%）", 240, ""},           {"se", "税额", 300, "###,##0.00"},
    {"jshj", "价税合计", 320, "###,##0.00"}, {"shrmc", "收货人名称", 700, ""},
    {"shrdm", "收货人识别号", 500, ""},      {"fhrmc", "发货人名称", 700, ""},
    {"fhrdm", "发货人识别号", 500, ""},      {"spfmc", "受票方名称", 700, ""},
    {"spfdm", "受票方识别号", 500, ""},      {"cyrmc", "承运人名称", 700, ""},
    {"cyrdm", "承运人识别号", 500, ""},      {"swjgmc", "主管税务机关名称", 600, ""},
    {"swjgdm", "主管税务机关代码", 400, ""}, {"dz", "起运地、经由、到达地", 800, ""},
    {"czch", "车种车号", 400, ""},           {"ccdw", "车船吨位", 300, ""},
    {"qtxm1", "运输货物信息", 800, ""},      {"bz", "备注", 800, ""},
    {"skr", "收款人", 260, ""},              {"fhr", "复核人", 260, ""},
    {"kpr", "开票人", 260, ""},
};

// The columns kept hidden, in the order of their objects.
const char* const kHidden[] = {
    "fpbz",    "skm",     "dkdwmc",  "dkdwdm",  "qyd",      "jyd",      "ddd",      "qtxm2",   "xmje1",
    "xmje2",   "wspzhm",  "tzdh",    "dkbz",    "fplx",     "kplx",     "zfrq",     "zfsj",    "zfr",
    "tpdm",    "tphm",    "fpbm",    "string1", "string2",  "string3",  "string4",  "string5", "numeric1",
    "numeric2", "numeric3", "date1", "date2",   "date3",    "kpsj",
};

rt::DataWindowDefPtr issuedList()
{
    rt::DataWindowDef d;
    d.name = "d_fpzf_zfsj";
    d.columns = fiinvoice::invoiceTableColumns("ta000101");
    // Every value is bound; nothing from the clerk or the disk becomes statement text.
    d.select = "SELECT " + fiinvoice::columnList(d.columns) +
               " FROM ta000101 WHERE fpbz <> '1' AND dkdwdm = ? AND jqbh = ? AND kprq >= ? AND kprq <= ?"
               " ORDER BY kprq ASC, jddm ASC, jdhm ASC";
    d.arguments = {{"as_dkdwdm", rt::ColType::String},
                   {"as_jqbh", rt::ColType::String},
                   {"adt_kprq_qs", rt::ColType::DateTime},
                   {"adt_kprq_zz", rt::ColType::DateTime}};
    d.presentation = rt::Presentation::Grid;
    d.bands = {{"header", 76}, {"detail", 76}, {"summary", 0}, {"footer", 0}};
    for (ColumnDef& c : d.columns) {
        c.visible = false;
        c.protect = true;
        c.updatable = false;
    }
    int x = 9;
    auto add = [&](ObjectDef header, ObjectDef cell, int width) {
        header.align = Align::Center;
        header.border = rt::Border::Raised;
        d.objects.push_back(std::move(header));
        d.objects.push_back(std::move(cell));
        x += width + 9;
    };
    ObjectDef xh = ObjectDef::compute("compute_xh", "detail", "getrow()", x, 4, 160, 64);
    xh.align = Align::Center;
    add(ObjectDef::label("t_xh", "header", "序号", x, 4, 160, 64), xh, 160);
    {
        ColumnDef& tick = d.columns[std::size_t(d.columnIndex("xzbz"))];
        tick.checkBox(rt::Value(std::string("1")), rt::Value(std::string("0")));
        tick.protect = false;
        tick.visible = true;
        tick.tab(10);
        add(ObjectDef::label("xzbz_t", "header", "选择", x, 4, 160, 64), ObjectDef::column("xzbz", "detail", x, 4, 160, 64),
            160);
    }
    for (const Shown& s : kShown) {
        ColumnDef& c = d.columns[std::size_t(d.columnIndex(s.column))];
        c.visible = true;
        if (*s.format) c.format = s.format;
        add(ObjectDef::label(std::string(s.column) + "_t", "header", s.header, x, 4, s.width, 64),
            ObjectDef::column(s.column, "detail", x, 4, s.width, 64), s.width);
    }
    for (const char* column : kHidden) {
        d.objects.push_back(
            ObjectDef::label(std::string(column) + "_t", "header", hiddenHeaderTitles().at(column), x, 4, 300, 64)
                .hidden());
        d.objects.push_back(ObjectDef::column(column, "detail", x, 4, 300, 64).hidden());
        x += 309;
    }
    return rt::makeDef(std::move(d));
}

} // namespace

rt::DataWindowDefPtr d_fpzf_plzfzz()
{
    static const auto def = rangeForm();
    return def;
}

rt::DataWindowDefPtr d_fpzf_plzfzz_czjg()
{
    static const auto def = resultGrid("d_fpzf_plzfzz_czjg");
    return def;
}

rt::DataWindowDefPtr d_fpzf_zfsj_czjg()
{
    static const auto def = resultGrid("d_fpzf_zfsj_czjg");
    return def;
}

rt::DataWindowDefPtr d_fpzf_zfsj()
{
    static const auto def = issuedList();
    return def;
}

} // namespace fifunctions
