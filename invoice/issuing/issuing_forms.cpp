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

// Where a shown field of the header form lies on the invoice sample; the
// sample picture of the installation draws its boxes around these places.
struct Place {
    const char* column;
    int x, y, w, h;
};

constexpr Place kHeaderPlaces[] = {
    {"jddm", 420, 180, 900, 88},   {"jdhm", 420, 280, 900, 88},   {"kprq", 3420, 196, 820, 64},
    {"jqbh", 3420, 286, 820, 64},  {"cyrmc", 820, 412, 1300, 64}, {"cyrdm", 820, 492, 1300, 64},
    {"spfmc", 820, 612, 1200, 64}, {"spfdm", 820, 692, 1200, 64}, {"shrmc", 820, 832, 1200, 64},
    {"shrdm", 820, 912, 1200, 64}, {"fhrmc", 2920, 832, 1340, 64}, {"fhrdm", 2920, 912, 1340, 64},
    {"dz", 820, 1032, 3460, 64},   {"qtxm1", 2760, 1200, 1560, 380}, {"hjje", 720, 1652, 880, 64},
    {"slv", 1960, 1652, 300, 64},  {"se", 2620, 1652, 700, 64},   {"jshj", 3420, 1752, 880, 64},
    {"czch", 720, 1862, 1000, 64}, {"ccdw", 2200, 1862, 500, 64}, {"bz", 2940, 1862, 1380, 300},
    {"swjgmc", 720, 1992, 2080, 64}, {"swjgdm", 720, 2072, 2080, 64}, {"skr", 420, 2212, 600, 64},
    {"fhr", 1420, 2212, 600, 64},  {"kpr", 2420, 2212, 600, 64},
};
constexpr SampleBox kSampleBoxes[] = {
    {"机打代码", 60, 180, 360, 88},         {"机打号码", 60, 280, 360, 88},
    {"开票日期", 3060, 196, 360, 64},       {"机器编号", 3060, 286, 360, 64},
    {"承运人名称", 40, 400, 780, 80},       {"承运人识别号", 40, 480, 780, 80},
    {"实际受票方", 40, 600, 780, 80},       {"受票方识别号", 40, 680, 780, 80},
    {"密码区", 2220, 400, 2220, 400},       {"收货人名称", 40, 820, 780, 80},
    {"收货人识别号", 40, 900, 780, 80},     {"发货人名称", 2220, 820, 700, 80},
    {"发货人识别号", 2220, 900, 700, 80},   {"起运地、经由、到达地", 40, 1020, 780, 80},
    {"费用项目及金额", 40, 1110, 430, 490}, {"运输货物信息", 2700, 1110, 1740, 490},
    {"合计金额", 40, 1640, 680, 80},        {"税率", 1700, 1640, 260, 80},
    {"税额", 2360, 1640, 260, 80},          {"价税合计（大写）", 40, 1740, 980, 80},
    {"（小写）", 3100, 1740, 320, 80},      {"车种车号", 40, 1850, 680, 100},
    {"车船吨位", 1760, 1850, 440, 100},     {"备注", 2720, 1850, 220, 300},
    {"主管税务机关及代码", 40, 1980, 680, 170}, {"收款人", 40, 2200, 380, 80},
    {"复核人", 1040, 2200, 380, 80},        {"开票人", 2040, 2200, 380, 80},
    {"承运人：（章）", 3200, 2200, 1000, 80},
};

// The negative form's two extra fields, between the invoice number and the date.
constexpr Place kReversedPlaces[] = {{"tpdm", 2180, 196, 820, 64}, {"tphm", 2180, 286, 820, 64}};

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
    rt::DataWindowDef d = *d_fpzf_zfzz_01();
    d.name = name;
    d.presentation = rt::Presentation::Freeform;
    d.bands = {{"header", 0}, {"detail", 2312}, {"summary", 0}, {"footer", 0}};
    d.objects.clear();
    d.objects.push_back(ObjectDef::bitmap("p_1", "detail", ".\\image\\p_发票票样.jpg", 0, 0, 4471, 2312));

    const int shift = negative ? 20 : 0;
    for (ColumnDef& c : d.columns) {
        c.initial = rt::Value();
        c.visible = false;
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
    // Shown without a tab position: only what the code writes.
    for (const Place& p : kHeaderPlaces) {
        const int i = d.columnIndex(p.column);
        if (i >= 0) d.columns[static_cast<size_t>(i)].visible = true;
    }

    auto placeColumn = [&](const Place& p) {
        ObjectDef o = ObjectDef::column(p.column, "detail", p.x, p.y, p.w, p.h);
        o.font = FontDef{"宋体", 10};
        if (std::string(p.column) == "jddm" || std::string(p.column) == "jdhm") o.font = FontDef{"黑体", 16, 700};
        const int i = d.columnIndex(p.column);
        if (i >= 0) o.format = d.columns[static_cast<size_t>(i)].format;
        d.objects.push_back(o);
    };
    for (const Place& p : kHeaderPlaces) placeColumn(p);
    if (negative) {
        for (const Place& p : kReversedPlaces) placeColumn(p);
        FontDef kai{"楷体_GB2312", 10};
        d.objects.push_back(ObjectDef::label("t_1", "detail", "原始发票代码：", 1580, 196, 600, 64).withFont(kai));
        d.objects.push_back(ObjectDef::label("t_2", "detail", "原始发票号码：", 1580, 286, 600, 64).withFont(kai));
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

    d.objects.push_back(ObjectDef::label("t_skm", "detail", "", 2320, 420, 2000, 360).withFont(FontDef{"Courier New", 12}));
    d.objects.push_back(ObjectDef::label("t_jshj", "detail", "", 1020, 1752, 1900, 64).withFont(FontDef{"宋体", 10}));
    d.objects.push_back(ObjectDef::button("b_shr", "detail", "", 2030, 832, 70, 64));
    d.objects.push_back(ObjectDef::button("b_fhr", "detail", "", 4270, 832, 70, 64));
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
