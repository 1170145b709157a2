#include "invoice/issuing/issuing_forms.h"

#include "invoice/invoice_layouts.h"
#include "services/lookup_layouts.h"

#include <map>
#include <mutex>
#include <string>

namespace fiinvoice {

namespace {

using rt::Align;
using rt::ColumnDef;
using rt::FontDef;
using rt::ObjectDef;

// The sample's captions and the cells beside them, row by row down the
// form. The cells hold the fields where the invoice face places them; the
// signature row lies below the last framed row.
constexpr SampleBox kSampleBoxes[] = {
    {"机打代码", 430, 156, 350, 96},           {"", 780, 156, 740, 96, "jddm"},
    {"机打号码", 2800, 156, 360, 96},          {"", 3160, 156, 640, 96, "jdhm"},
    {"开票日期", 3110, 284, 360, 72},          {"", 3470, 284, 620, 72, "kprq"},
    {"承运人名称", 40, 390, 700, 102},         {"", 740, 390, 1470, 102, "cyrmc"},
    {"承运人识别号", 40, 492, 700, 88},        {"", 740, 492, 1470, 88, "cyrdm"},
    {"实际受票方", 40, 580, 700, 110},         {"", 740, 580, 1470, 110, "spfmc"},
    {"受票方识别号", 40, 690, 700, 100},       {"", 740, 690, 1470, 100, "spfdm"},
    {"密码区", 2210, 390, 80, 400},            {"", 2290, 390, 2150, 400, "t_skm"},
    {"收货人名称", 40, 790, 700, 102},         {"", 740, 790, 1470, 102, "shrmc"},
    {"收货人识别号", 40, 892, 700, 98},        {"", 740, 892, 1470, 98, "shrdm"},
    {"发货人名称", 2210, 790, 400, 102},       {"", 2610, 790, 1830, 102, "fhrmc"},
    {"发货人识别号", 2210, 892, 400, 98},      {"", 2610, 892, 1830, 98, "fhrdm"},
    {"起运地、经由、到达地", 40, 990, 700, 100}, {"", 740, 990, 3700, 100, "dz"},
    {"费用项目及金额", 40, 1090, 425, 530},    {"", 465, 1090, 2215, 530, "dw_data2"},
    {"运输货物信息", 2680, 1090, 135, 530},    {"", 2815, 1090, 1625, 530, "qtxm1"},
    {"合计金额", 40, 1620, 605, 105},          {"", 645, 1620, 945, 105, "hjje"},
    {"税率", 1590, 1620, 190, 105},            {"", 1780, 1620, 200, 105, "slv"},
    {"税额", 1980, 1620, 175, 105},            {"", 2155, 1620, 635, 105, "se"},
    {"机器编号", 2790, 1620, 320, 105},        {"", 3110, 1620, 1330, 105, "jqbh"},
    {"价税合计（大写）", 40, 1725, 760, 105},  {"", 800, 1725, 2040, 105, "t_jshj"},
    {"（小写）", 2840, 1725, 245, 105},        {"", 3085, 1725, 1355, 105, "jshj"},
    {"车种车号", 40, 1830, 605, 130},          {"", 645, 1830, 945, 130, "czch"},
    {"车船吨位", 1590, 1830, 315, 130},        {"", 1905, 1830, 235, 130, "ccdw"},
    {"备注", 2140, 1830, 115, 320},            {"", 2255, 1830, 2185, 320, "bz"},
    {"主管税务机关及代码", 40, 1960, 760, 190}, {"", 800, 1960, 1340, 95, "swjgmc"},
    {"", 800, 2055, 1340, 95, "swjgdm"},
    {"收款人", 420, 2160, 205, 100},           {"", 625, 2160, 535, 100, "skr"},
    {"复核人", 1490, 2160, 205, 100},          {"", 1695, 2160, 535, 100, "fhr"},
    {"开票人", 2295, 2160, 205, 100},          {"", 2500, 2160, 535, 100, "kpr"},
    {"承运人：（章）", 3300, 2160, 800, 100},
};

// The negative form's reversed invoice: its code and number with their
// captions in the free row under the invoice code, left of the issue date.
struct Place {
    const char* column;
    int x, y, w, h;
};
constexpr Place kReversedPlaces[] = {{"tpdm", 540, 292, 820, 64}, {"tphm", 1900, 292, 820, 64}};

// Tab positions of the fields the clerk fills, in the positive form.
const std::map<std::string, int> kTabs = {
    {"shrmc", 10}, {"shrdm", 20}, {"fhrmc", 30}, {"fhrdm", 40}, {"spfmc", 50},  {"spfdm", 60},  {"dz", 70},
    {"slv", 80},   {"czch", 90},  {"ccdw", 100}, {"skr", 110},  {"fhr", 120},   {"kpr", 130},   {"qtxm1", 140},
    {"bz", 150},
};

std::string capitalised(const std::string& name)
{
    std::string s = name;
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s + ":";
}

void party(ColumnDef& c, const char* display, int widthPercent)
{
    c.dddw("d_dzkj_nsr", display, display, true);
    c.edit.dddwWidthPercent = widthPercent;
}

rt::DataWindowDefPtr headerForm(const char* name, bool negative, bool carrierTyped = false)
{
    // The invoice face places the header on the sample, once for every form
    // that shows an invoice: this form takes its picture, its shown fields and
    // the two texts the window writes, and adds what entry needs.
    const rt::DataWindowDefPtr face = d_fpzf_zfzz_01();
    rt::DataWindowDef d = *face;
    d.name = name;
    d.objects.clear();
    for (const ObjectDef& o : face->objects)
        if (o.visible) d.objects.push_back(o);

    const int shift = negative ? 20 : 0;
    for (ColumnDef& c : d.columns) {
        c.initial = rt::Value();
        // The face's fields show; those without a tab position only show
        // what the code writes.
        c.visible = d.findObject(c.name) != nullptr;
        const auto tab = kTabs.find(c.name);
        if (tab != kTabs.end()) {
            c.tab(tab->second + shift);
            c.visible = true;
        }
        // Where the carrier comes with the invoice, the clerk may correct it,
        // ahead of the other parties.
        if (carrierTyped && (c.name == "cyrmc" || c.name == "cyrdm")) {
            c.tab(c.name == "cyrmc" ? 4 : 6);
            c.visible = true;
        }
        if (c.name == "shrmc") party(c, "nsrmc", 269);
        if (c.name == "shrdm") party(c, "nsrdm", 249);
        if (c.name == "fhrmc") party(c, "nsrmc", 135);
        if (c.name == "fhrdm") party(c, "nsrdm", 126);
        if (c.name == "spfmc") party(c, "nsrmc", 249);
        if (c.name == "spfdm") party(c, "nsrdm", 249);
        if (c.name == "slv") {
            c.dddw("d_dzkj_slv", "slv", "slv", false);
            c.format = "[general]";
        }
        if (c.name == "dz" || c.name == "czch" || c.name == "ccdw") c.limit(255);
        if (c.name == "skr" || c.name == "fhr" || c.name == "kpr") c.limit(100);
        if (c.name == "qtxm1" || c.name == "bz") c.multiLine().limit(255);
        if (c.name == "kprq") c.format = "yyyy-mm-dd";
        if (c.name == "kpsj") c.format = "[shortdate] [time]";
        if (c.name == "hjje" || c.name == "se" || c.name == "jshj") c.format = "###,##0.00";
        if (negative && (c.name == "tpdm" || c.name == "tphm")) {
            c.tab(c.name == "tpdm" ? 10 : 20).limit(100);
            c.visible = true;
        }
    }
    for (ObjectDef& o : d.objects) {
        const int i = o.kind == rt::ObjectKind::Column ? d.columnIndex(o.name) : -1;
        if (i >= 0 && !d.columns[static_cast<size_t>(i)].format.empty()) o.format = d.columns[static_cast<size_t>(i)].format;
    }
    if (negative) {
        for (const Place& p : kReversedPlaces)
            d.objects.push_back(ObjectDef::column(p.column, "detail", p.x, p.y, p.w, p.h).withFont(FontDef{"宋体", 10}));
        FontDef kai{"楷体_GB2312", 10};
        d.objects.push_back(ObjectDef::label("t_1", "detail", "原始发票代码：", 40, 292, 500, 64).withFont(kai));
        d.objects.push_back(ObjectDef::label("t_2", "detail", "原始发票号码：", 1400, 292, 500, 64).withFont(kai));
    }
    // Hidden columns still have their objects (visible off), so describe and
    // modify reach every column by name.
    for (const ColumnDef& c : d.columns) {
        if (d.findObject(c.name)) continue;
        ObjectDef o = ObjectDef::column(c.name, "detail", 0, 2400, 400, 64);
        o.visible = false;
        d.objects.push_back(o);
    }
    for (const ColumnDef& c : d.columns)
        d.objects.push_back(ObjectDef::label(c.name + "_t", "detail", capitalised(c.name), 0, 2500, 400, 64).hidden());

    // The pickers sit just right of the consignee's and consignor's names.
    for (const auto& [button, column] : {std::pair{"b_shr", "shrmc"}, std::pair{"b_fhr", "fhrmc"}}) {
        const ObjectDef field = *d.findObject(column);
        d.objects.push_back(ObjectDef::button(button, "detail", "", field.x + field.width + 10, field.y - 4, 70, 64));
    }
    // The form's own limits hold until the window's opening replaces them.
    for (ColumnDef& c : d.columns)
        if (c.edit.limit == 0 && c.type == rt::ColType::String && c.tabOrder > 0 && c.edit.style != rt::EditStyle::DropDownDW)
            c.limit(c.length);
    return rt::makeDef(std::move(d));
}

const std::map<std::string, std::string> kItemLabels = {
    {"jddm", "机打代码："}, {"jdhm", "机打号码："},   {"xh", "序号："},         {"xmmc", "项目名称："},
    {"sjje", "实际金额："}, {"sfhs", "是否含税："},   {"bhsje", "不含税金额："}, {"sl_zl", "数量（重量）："},
    {"dwyj", "单位运价："}, {"jflc", "计费里程："},
};

void itemLabels(rt::DataWindowDef& d, int y)
{
    for (const ColumnDef& c : d.columns) {
        const auto l = kItemLabels.find(c.name);
        d.objects.push_back(
            ObjectDef::label(c.name + "_t", "header", l == kItemLabels.end() ? c.name : l->second, 0, y, 400, 64).hidden());
    }
}

rt::DataWindowDefPtr feeList(const char* name, bool sortedByXh = false)
{
    rt::DataWindowDef d = *d_fpzf_zfzz_02();
    d.name = name;
    d.presentation = rt::Presentation::Grid;
    if (!sortedByXh) d.sortSpec.clear();
    d.objects.clear();
    for (ColumnDef& c : d.columns) {
        c.visible = false;
        if (c.name == "xmmc") {
            c.dddw("d_dzkj_xmlb", "xmmc", "xmmc", true);
            c.tab(10).limit(255);
            c.visible = true;
        } else if (c.name == "sjje") {
            // Typed through its mask: digits and one point with two places.
            c.tab(20).fmt("###,###,##0.00").masked("###,###,##0.00");
            c.visible = true;
        } else if (c.name == "sfhs") {
            c.codes({{"含税", "1"}, {"不含税", "0"}});
            c.tab(30);
            c.visible = true;
        }
    }
    d.bands = {{"header", 72}, {"detail", 76}, {"summary", 0}, {"footer", 0}};
    const FontDef font{"宋体", 10};
    d.objects.push_back(ObjectDef::label("t_xh", "header", "序号", 0, 4, 240, 64).aligned(Align::Center).withFont(font));
    d.objects.push_back(ObjectDef::label("t_xmmc", "header", "费用项目", 250, 4, 900, 64).aligned(Align::Center).withFont(font));
    d.objects.push_back(ObjectDef::label("t_sjje", "header", "金额", 1160, 4, 580, 64).aligned(Align::Center).withFont(font));
    d.objects.push_back(ObjectDef::label("t_sfhs", "header", "是否含税", 1750, 4, 400, 64).aligned(Align::Center).withFont(font));
    ObjectDef rowNumber = ObjectDef::compute("compute_1", "detail", "getrow()", 0, 4, 240, 64);
    rowNumber.format = "[general]";
    rowNumber.align = Align::Center;
    d.objects.push_back(rowNumber.withFont(font));
    d.objects.push_back(ObjectDef::column("xmmc", "detail", 250, 4, 820, 64).withFont(font));
    d.objects.push_back(ObjectDef::button("b_xmmc", "detail", "", 1080, 4, 70, 64));
    ObjectDef amount = ObjectDef::column("sjje", "detail", 1160, 4, 580, 64).withFont(font).aligned(Align::Right);
    amount.format = "###,###,##0.00";
    d.objects.push_back(amount);
    d.objects.push_back(ObjectDef::column("sfhs", "detail", 1750, 4, 400, 64).withFont(font));
    for (const char* hidden : {"jddm", "jdhm", "xh", "bhsje"}) {
        ObjectDef o = ObjectDef::column(hidden, "detail", 2200, 4, 300, 64);
        o.visible = false;
        d.objects.push_back(o);
    }
    itemLabels(d, 4);
    return rt::makeDef(std::move(d));
}

rt::DataWindowDefPtr cargoList(const char* name, bool sortedByXh = false)
{
    rt::DataWindowDef d = *d_fpzf_zfzz_03();
    d.name = name;
    d.presentation = rt::Presentation::Freeform;
    if (!sortedByXh) d.sortSpec.clear();
    d.objects.clear();
    d.bands = {{"header", 0}, {"detail", 80}, {"summary", 0}, {"footer", 0}};
    int x = 0;
    for (ColumnDef& c : d.columns) {
        c.visible = false;
        ObjectDef o = ObjectDef::column(c.name, "detail", x, 4, 300, 64);
        o.visible = false;
        d.objects.push_back(o);
        x += 310;
    }
    itemLabels(d, 4);
    for (ObjectDef& o : d.objects) o.band = "detail";
    return rt::makeDef(std::move(d));
}

} // namespace

rt::DataWindowDefPtr d_dzkj_zskj_01()
{
    static const auto def = headerForm("d_dzkj_zskj_01", false);
    return def;
}
rt::DataWindowDefPtr d_dzkj_zskj_02()
{
    static const auto def = feeList("d_dzkj_zskj_02");
    return def;
}
rt::DataWindowDefPtr d_dzkj_zskj_03()
{
    static const auto def = cargoList("d_dzkj_zskj_03");
    return def;
}
rt::DataWindowDefPtr d_dzkj_fskj_01()
{
    static const auto def = headerForm("d_dzkj_fskj_01", true);
    return def;
}
rt::DataWindowDefPtr d_dzkj_fskj_02()
{
    static const auto def = feeList("d_dzkj_fskj_02");
    return def;
}
rt::DataWindowDefPtr d_dzkj_fskj_03()
{
    static const auto def = cargoList("d_dzkj_fskj_03");
    return def;
}

// The batch invoice editor edits the same invoice on the same sample; its
// item lists keep the line order of the stored invoice.
rt::DataWindowDefPtr d_plkj_fpmx_01()
{
    static const auto def = headerForm("d_plkj_fpmx_01", false, true);
    return def;
}
rt::DataWindowDefPtr d_plkj_fpmx_02()
{
    static const auto def = feeList("d_plkj_fpmx_02", true);
    return def;
}
rt::DataWindowDefPtr d_plkj_fpmx_03()
{
    static const auto def = cargoList("d_plkj_fpmx_03", true);
    return def;
}

std::span<const SampleBox> invoiceSampleBoxes() { return kSampleBoxes; }

void registerIssuingForms()
{
    static std::once_flag once;
    std::call_once(once, [] {
        svc::registerLookupLayouts();
        registerInvoiceLayouts();
        for (auto f : {d_dzkj_zskj_01, d_dzkj_zskj_02, d_dzkj_zskj_03, d_dzkj_fskj_01, d_dzkj_fskj_02, d_dzkj_fskj_03,
                       d_plkj_fpmx_01, d_plkj_fpmx_02, d_plkj_fpmx_03})
            rt::registerDef(f());
    });
}

} // namespace fiinvoice
