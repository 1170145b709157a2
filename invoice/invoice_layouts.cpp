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

rt::DataWindowDefPtr d_fpzf_zfzz_01()
{
    static const auto def = invoiceRows("d_fpzf_zfzz_01", "ta000101", false);
    return def;
}

rt::DataWindowDefPtr d_fpzf_zfzz_02()
{
    static const auto def = invoiceRows("d_fpzf_zfzz_02", "ta000102", true);
    return def;
}

rt::DataWindowDefPtr d_fpzf_zfzz_03()
{
    static const auto def = invoiceRows("d_fpzf_zfzz_03", "ta000103", true);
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
