#include "invoice/invoice_layouts.h"

#include "services/table_directory.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace fiinvoice {

namespace {

using rt::Align;
using rt::ColumnDef;
using rt::FontDef;
using rt::ObjectDef;

// The fonts of the printed invoice.
const FontDef kFontA{"宋体", 9};
const FontDef kFontB{"宋体", 10};
const FontDef kFontC{"宋体", 11};
const FontDef kFontD{"Courier New", 12};
constexpr const char* kWindowText = "33554432";

ObjectDef printed(ObjectDef o, const FontDef& f, Align a)
{
    o.font = f;
    o.align = a;
    o.color = kWindowText;
    o.format = o.kind == rt::ObjectKind::Column ? "[general]" : std::string();
    return o;
}

ObjectDef col(const char* n, int x, int y, int w, int h, const FontDef& f, Align a = Align::Left)
{
    return printed(ObjectDef::column(n, "detail", x, y, w, h), f, a);
}

ObjectDef txt(const std::string& n, int x, int y, int w, int h, const FontDef& f, Align a, const char* text)
{
    return printed(ObjectDef::label(n, "detail", text, x, y, w, h), f, a);
}

std::string twoDigits(int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// The objects that land on the pre-printed form, top of the page down.
std::vector<ObjectDef> formObjects()
{
    std::vector<ObjectDef> o = {
        col("jddm", 146, 8, 677, 68, kFontC),
        col("jdhm", 146, 88, 677, 68, kFontC),
        txt("t_year", 2921, 60, 165, 68, kFontD, Align::Center, ""),
        txt("t_2", 3095, 68, 59, 60, kFontB, Align::Center, "年"),
        txt("t_month", 3163, 60, 82, 68, kFontD, Align::Center, ""),
        txt("t_3", 3255, 68, 59, 60, kFontB, Align::Center, "月"),
        txt("t_day", 3323, 60, 82, 68, kFontD, Align::Center, ""),
        txt("t_4", 3415, 68, 59, 60, kFontB, Align::Center, "日"),
        txt("t_skm_01", 1865, 220, 1650, 76, kFontD, Align::Left, ""),
        col("cyrmc", 530, 240, 1175, 56, kFontA),
        col("cyrdm", 567, 320, 1138, 76, kFontD),
        txt("t_skm_02", 1865, 324, 1650, 76, kFontD, Align::Left, ""),
        txt("t_skm_03", 1865, 428, 1650, 76, kFontD, Align::Left, ""),
        col("spfmc", 530, 468, 1175, 56, kFontA),
        txt("t_skm_04", 1865, 532, 1650, 76, kFontD, Align::Left, ""),
        col("spfdm", 567, 536, 1138, 76, kFontD),
        col("fhrmc", 2222, 680, 1294, 56, kFontA),
        col("shrmc", 530, 696, 1175, 56, kFontA),
        col("fhrdm", 2286, 764, 1230, 76, kFontD),
        col("shrdm", 567, 768, 1138, 76, kFontD),
        col("dz", 855, 896, 2661, 56, kFontA),
        col("qtxm1", 2359, 1004, 1157, 556, kFontA),
    };
    const int pairX[3][2] = {{151, 494}, {841, 1184}, {1531, 1874}};
    for (int c = 0; c < 3; ++c) {
        o.push_back(txt("t_fyxm_" + twoDigits(c + 1), pairX[c][0], 1012, 338, 56, kFontA, Align::Center, "费用项目"));
        o.push_back(txt("t_fyje_" + twoDigits(c + 1), pairX[c][1], 1012, 329, 56, kFontA, Align::Center, "金额"));
    }
    // Fee line n lies in row (n-1) div 3 and column pair (n-1) mod 3.
    for (int n = 1; n <= 18; ++n) {
        const int r = (n - 1) / 3, c = (n - 1) % 3, y = 1092 + 80 * r;
        o.push_back(txt("t_xmmc_" + twoDigits(n), pairX[c][0], y, 338, 56, kFontA, Align::Left, "text"));
        o.push_back(txt("t_je_" + twoDigits(n), pairX[c][1], y, 329, 56, kFontA, Align::Right, "text"));
    }
    const std::vector<ObjectDef> lower = {
        txt("t_hjje", 402, 1612, 800, 76, kFontD, Align::Left, "text"),
        txt("t_slv", 1390, 1612, 96, 76, kFontD, Align::Right, "text"),
        txt("t_slv0", 1490, 1612, 46, 76, kFontD, Align::Center, "%"),
        txt("t_se", 1774, 1612, 535, 76, kFontD, Align::Left, "text"),
        col("jqbh", 2665, 1612, 814, 76, kFontD, Align::Center),
        txt("t_jshj_xx", 2642, 1732, 873, 76, kFontD, Align::Left, "text"),
        ObjectDef::bitmap("p_rmb", "detail", ".\\image\\p_标识符号.bmp", 567, 1740, 69, 60),
        txt("t_jshj_dx", 645, 1740, 1710, 56, kFontA, Align::Left, "text"),
        col("bz", 1847, 1848, 1669, 324, kFontA),
        col("czch", 347, 1860, 855, 56, kFontA),
        col("ccdw", 1522, 1860, 183, 56, kFontA),
        col("swjgmc", 539, 1996, 1166, 56, kFontA),
        col("swjgdm", 567, 2088, 1138, 76, kFontD),
        col("skr", 393, 2208, 681, 56, kFontA),
        col("fhr", 1376, 2208, 681, 56, kFontA),
        col("kpr", 2121, 2208, 681, 56, kFontA),
    };
    o.insert(o.end(), lower.begin(), lower.end());
    return o;
}

// The page set-up objects that never land on the form: the frame of the
// printing area, the date caption, a caption per column and the columns the
// form does not print, below the band.
std::vector<ObjectDef> setupObjects(const std::vector<ColumnDef>& columns, const std::vector<ObjectDef>& form)
{
    std::vector<ObjectDef> o;
    auto frameLine = [](const char* n, int x1, int y1, int x2, int y2) {
        ObjectDef l = ObjectDef::line(n, "detail", x1, y1, x2, y2);
        l.penWidth = 9;
        l.color = kWindowText;
        return l;
    };
    o.push_back(frameLine("l_1", 32, 180, 3520, 180));
    o.push_back(frameLine("l_2", 32, 2192, 3520, 2192));
    o.push_back(frameLine("l_3", 32, 176, 32, 2192));
    o.push_back(frameLine("l_4", 3525, 180, 3525, 2192));
    o.push_back(txt("t_1", 2629, 76, 274, 56, kFontA, Align::Right, "开票日期："));
    int y = 2920;
    for (const ColumnDef& c : columns) {
        o.push_back(txt(c.name + "_t", 101, y, 599, 56, kFontA, Align::Right, (c.name + ":").c_str()));
        bool onForm = false;
        for (const ObjectDef& f : form) onForm = onForm || f.name == c.name;
        if (!onForm) o.push_back(col(c.name.c_str(), 800, y, 599, 56, kFontA));
        y += 76;
    }
    return o;
}

// The two page layouts differ only in what prints: the invoice's objects on
// the form, or the frame alone.
rt::DataWindowDefPtr invoicePage(const char* name, bool frameOnly)
{
    rt::DataWindowDef d;
    d.name = name;
    d.columns = invoiceTableColumns("ta000101");
    d.select = "SELECT " + columnList(d.columns) + " FROM ta000101";
    d.updateTable = "ta000101";
    d.presentation = rt::Presentation::Freeform;
    d.bands = {{"header", 0}, {"detail", 2284}, {"summary", 0}, {"footer", 0}};
    d.background = "16777215";
    d.print.marginLeft = 110;
    d.print.marginRight = 110;
    d.print.marginTop = 96;
    d.print.marginBottom = 96;
    std::vector<ObjectDef> form = formObjects();
    std::vector<ObjectDef> setup = setupObjects(d.columns, form);
    for (ObjectDef& f : form) f.visible = !frameOnly;
    for (ObjectDef& s : setup) s.visible = frameOnly && s.kind == rt::ObjectKind::Line;
    d.objects = std::move(form);
    d.objects.insert(d.objects.end(), setup.begin(), setup.end());
    return rt::makeDef(std::move(d));
}

} // namespace

std::string columnList(const std::vector<ColumnDef>& cols)
{
    std::string s;
    for (const ColumnDef& c : cols) s += (s.empty() ? "" : ", ") + c.name;
    return s;
}

// One invoice's rows of a table, selected by code and number.
rt::DataWindowDefPtr invoiceRows(const char* name, const char* table, bool byLine)
{
    rt::DataWindowDef d;
    d.name = name;
    d.columns = invoiceTableColumns(table);
    d.select = "SELECT " + columnList(d.columns) + " FROM " + table + " WHERE jddm = ? AND jdhm = ?";
    d.arguments = {{"as_jddm", rt::ColType::String}, {"as_jdhm", rt::ColType::String}};
    d.updateTable = table;
    if (byLine) d.sortSpec = "xh A";
    d.presentation = rt::Presentation::Grid;
    int x = 9;
    for (const ColumnDef& c : d.columns) {
        d.objects.push_back(ObjectDef::label(c.name + "_t", "header", c.name, x, 4, 400, 64));
        d.objects.push_back(ObjectDef::column(c.name, "detail", x, 4, 400, 64));
        x += 409;
    }
    d.bands = {{"header", 72}, {"detail", 72}, {"summary", 0}, {"footer", 0}};
    return rt::makeDef(std::move(d));
}

std::vector<ColumnDef> invoiceTableColumns(std::string_view table)
{
    std::vector<ColumnDef> cols;
    const std::string t(table);
    for (const svc::FieldDef& f : svc::moduleTableFields(table)) {
        const std::string_view type = f.type;
        ColumnDef c;
        if (type.rfind("VARCHAR", 0) == 0 || type.rfind("CHAR", 0) == 0)
            c = ColumnDef::text(f.name, svc::typeWidth(type));
        else if (type == "TIMESTAMP")
            c = ColumnDef::datetime(f.name);
        else if (type == "CURRENCY")
            c = ColumnDef::decimal(f.name, 4);
        else if (type == "DOUBLE")
            c = ColumnDef::number(f.name);
        else if (type == "INTEGER")
            c = ColumnDef::integer(f.name);
        else
            continue;
        c.db(t + "." + f.name);
        if (f.key) c.asKey();
        cols.push_back(std::move(c));
    }
    return cols;
}

namespace {

// The columns a free form keeps out of sight: below the face, one label
// ("Jddm:") and one field each, never drawn.
void hideBelow(rt::DataWindowDef& d, int fromY, const std::vector<std::string>& shown)
{
    int y = fromY;
    for (ColumnDef& c : d.columns) {
        bool onFace = false;
        for (const std::string& n : shown) onFace = onFace || n == c.name;
        if (onFace) continue;
        c.visible = false;
        std::string caption = c.name + ":";
        caption[0] = static_cast<char>(caption[0] - 'a' + 'A');
        d.objects.push_back(ObjectDef::label(c.name + "_t", "detail", caption, 32, y, 500, 56).hidden());
        d.objects.push_back(ObjectDef::column(c.name, "detail", 560, y, 500, 56).hidden());
        y += 76;
    }
}

// The invoice face: the header's fields laid over the picture of the printed
// invoice where the printed invoice has them.
rt::DataWindowDefPtr invoiceFace()
{
    rt::DataWindowDef d = *invoiceRows("d_fpzf_zfzz_01", "ta000101", false);
    d.presentation = rt::Presentation::Freeform;
    d.bands = {{"header", 0}, {"detail", 2272}, {"summary", 0}, {"footer", 0}};
    d.background = "16777215";
    d.objects = {ObjectDef::bitmap("p_1", "detail", ".\\image\\p_发票票样.jpg", 0, 0, 4471, 2312)};
    const FontDef song10{"宋体", 10};
    const FontDef big{"黑体", 16, 700};
    struct Field {
        const char* name;
        int x, y, w, h;
        bool text = false;      // a text object the showing window fills
        const char* format = "";
        bool wraps = false;
    };
    const Field fields[] = {
        {"jddm", 791, 156, 718, 96},   {"jdhm", 3168, 156, 622, 96},
        {"kprq", 3479, 292, 599, 56, false, "yyyy-mm-dd"},
        {"cyrmc", 805, 424, 1312, 56}, {"t_skm", 2299, 456, 1783, 268, true},
        {"cyrdm", 805, 504, 1312, 56}, {"spfmc", 805, 620, 1312, 56},  {"spfdm", 805, 700, 1312, 56},
        {"shrmc", 805, 824, 1312, 56}, {"fhrmc", 2624, 824, 1458, 56}, {"shrdm", 805, 904, 1312, 56},
        {"fhrdm", 2624, 904, 1458, 56}, {"dz", 1083, 1012, 2999, 56},
        {"qtxm1", 2821, 1104, 1262, 488, false, "", true},
        {"hjje", 654, 1644, 923, 56, false, "###,##0.00"}, {"slv", 1787, 1644, 183, 56},
        {"se", 2162, 1644, 613, 56, false, "###,##0.00"},  {"jqbh", 3118, 1644, 965, 56},
        {"t_jshj", 805, 1748, 2025, 56, true},
        {"jshj", 3090, 1748, 992, 56, false, "###,##0.00"},
        {"bz", 2263, 1844, 1819, 296, false, "", true},
        {"czch", 654, 1860, 923, 56},  {"ccdw", 1915, 1860, 210, 56},
        {"swjgmc", 805, 1988, 1312, 56}, {"swjgdm", 805, 2068, 1312, 56},
        {"skr", 631, 2180, 517, 56},   {"fhr", 1701, 2180, 517, 56},   {"kpr", 2505, 2180, 517, 56},
    };
    std::vector<std::string> shown;
    for (const Field& f : fields) {
        ObjectDef o = f.text ? ObjectDef::label(f.name, "detail", "", f.x, f.y, f.w, f.h)
                             : ObjectDef::column(f.name, "detail", f.x, f.y, f.w, f.h);
        o.font = song10;
        // The code block holds up to four lines of the code; at 11 points the
        // installed face needs more than the block's height for them.
        if (std::string(f.name) == "t_skm") o.font.size = 10;
        o.color = kWindowText;
        if (*f.format) o.format = f.format;
        if (!f.text) shown.push_back(f.name);
        d.objects.push_back(std::move(o));
    }
    for (ObjectDef& o : d.objects)
        if (o.name == "jddm" || o.name == "jdhm") {
            o.font = big;
            o.color = "#800000";
        }
    for (ColumnDef& c : d.columns) {
        if (c.name == "qtxm1" || c.name == "bz") c.multiLine();
    }
    ObjectDef stamp = ObjectDef::label("t_fpzt", "detail", "作废", 3771, 424, 293, 144).aligned(Align::Center).hidden();
    stamp.font = FontDef{"华文中宋", 20, 700};
    d.objects.push_back(stamp);
    hideBelow(d, 2920, shown);
    return rt::makeDef(std::move(d));
}

// The fee list laid over the face: position, item, amount and whether it includes tax.
rt::DataWindowDefPtr feeLines()
{
    rt::DataWindowDef d = *invoiceRows("d_fpzf_zfzz_02", "ta000102", true);
    d.presentation = rt::Presentation::Grid;
    d.bands = {{"header", 72}, {"detail", 68}, {"summary", 0}, {"footer", 0}};
    const FontDef song9{"宋体", 9}, song10{"宋体", 10};
    auto title = [&](const char* n, const char* text, int x, int w) {
        return ObjectDef::label(n, "header", text, x, 4, w, 64).aligned(Align::Center).withFont(song9);
    };
    d.objects = {title("xh_t", "序号", 5, 119), title("xmmc_t", "费用项目", 142, 1015), title("sjje_t", "金额", 1175, 567),
                 title("sfhs_t", "是否含税", 1760, 357)};
    d.objects.push_back(ObjectDef::compute("c_row", "detail", "getrow()", 5, 4, 119, 60).aligned(Align::Center).withFont(song10));
    d.objects.push_back(ObjectDef::column("xmmc", "detail", 142, 4, 1015, 60).withFont(song10));
    ObjectDef je = ObjectDef::column("sjje", "detail", 1175, 4, 567, 60).aligned(Align::Right).withFont(song10);
    je.format = "###,##0.00";
    d.objects.push_back(je);
    d.objects.push_back(ObjectDef::column("sfhs", "detail", 1760, 4, 357, 60).aligned(Align::Center).withFont(song10));
    for (ColumnDef& c : d.columns) {
        if (c.name == "sfhs") c.codes({{"含税", "1"}, {"不含税", "0"}});
        if (c.name != "xmmc" && c.name != "sjje" && c.name != "sfhs") c.visible = false;
    }
    for (const char* hiddenCol : {"jddm", "jdhm", "xh", "bhsje"}) {
        d.objects.push_back(ObjectDef::label(std::string(hiddenCol) + "_t", "header", hiddenCol, 2200, 4, 300, 64).hidden());
        d.objects.push_back(ObjectDef::column(hiddenCol, "detail", 2200, 4, 300, 60).hidden());
    }
    return rt::makeDef(std::move(d));
}

// The cargo lines: a store only, every field out of sight.
rt::DataWindowDefPtr cargoLines()
{
    rt::DataWindowDef d = *invoiceRows("d_fpzf_zfzz_03", "ta000103", true);
    d.presentation = rt::Presentation::Freeform;
    d.bands = {{"header", 0}, {"detail", 1288}, {"summary", 0}, {"footer", 0}};
    d.objects.clear();
    hideBelow(d, 8, {});
    return rt::makeDef(std::move(d));
}

} // namespace

rt::DataWindowDefPtr d_fpzf_zfzz_01()
{
    static const auto def = invoiceFace();
    return def;
}

rt::DataWindowDefPtr d_fpzf_zfzz_02()
{
    static const auto def = feeLines();
    return def;
}

rt::DataWindowDefPtr d_fpzf_zfzz_03()
{
    static const auto def = cargoLines();
    return def;
}

rt::DataWindowDefPtr d_dzkj_fpmx_print()
{
    static const auto def = invoicePage("d_dzkj_fpmx_print", false);
    return def;
}

rt::DataWindowDefPtr d_dzkj_fpmx_test()
{
    static const auto def = invoicePage("d_dzkj_fpmx_test", true);
    return def;
}

void registerInvoiceLayouts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (auto f : {d_fpzf_zfzz_01, d_fpzf_zfzz_02, d_fpzf_zfzz_03, d_dzkj_fpmx_print, d_dzkj_fpmx_test})
            rt::registerDef(f());
    });
}

} // namespace fiinvoice

namespace {
// Stores are given these layouts by name: register them at start-up.
const bool kLayoutsRegistered = (fiinvoice::registerInvoiceLayouts(), true);
} // namespace
