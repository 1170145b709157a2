// Laying an invoice, or the test page, onto its print layout.
#include "invoice/module_globals.h"
#include "invoice/nvo_fpmx2print.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"

#include <array>
#include <cstdio>
#include <stdexcept>

namespace {

std::string twoDigits(long n)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02ld", n);
    return buf;
}

// A header column's text, trimmed; null reads as the empty text.
std::string trimmedText(const rt::DataStore& ds, long row, const char* col)
{
    const rt::Value v = ds.getitem(row, col);
    return v.isNull() ? std::string() : rt::trim(v.toString());
}

// "￥" and the amount with two decimals; a null amount prints nothing.
std::string yuan(const rt::Value& v)
{
    return v.isNull() ? std::string() : "￥" + v.toDecimal().format("#####0.00");
}

void setText(rt::DataStore& ds, const std::string& object, const std::string& text)
{
    ds.setObjectProperty(object, "text", text);
}

void setNumber(rt::DataStore& ds, const std::string& object, const char* property, int value)
{
    ds.setObjectProperty(object, property, std::to_string(value));
}

// Party and vehicle boxes: width limit, then Y and height on one line and
// on two lines.
struct PartyBox {
    const char* column;
    int limit, y1, h1, y2, h2;
};
constexpr std::array<PartyBox, 7> kParties{{
    {"cyrmc", 42, 240, 56, 200, 104},
    {"spfmc", 42, 468, 56, 428, 104},
    {"shrmc", 42, 696, 56, 652, 104},
    {"fhrmc", 44, 680, 56, 652, 104},
    {"swjgmc", 42, 1996, 56, 1968, 104},
    {"czch", 100, 1860, 56, 1836, 104},
    {"ccdw", 4, 1860, 56, 1836, 104},
}};

// The fee-item box: three pairs of columns on lines of 80 from 1012, or two
// on lines of 92 from 1020; the first line holds the headings.
struct FeeGrid {
    int columns;
    std::array<int, 3> nameX, amountX;
    int step, base;
    int y(long line) const { return step * static_cast<int>(line) + base; }
};
constexpr FeeGrid kThreeColumns{3, {151, 841, 1531}, {494, 1184, 1874}, 80, 932};
constexpr FeeGrid kTwoColumns{2, {178, 1211, 0}, {777, 1810, 0}, 92, 928};

} // namespace

void nvo_fpmx2print::clearLayout(rt::DataStore& ads_print, bool ab_test)
{
    ads_print.modify("DataWindow.Print.Paper.Size=256 DataWindow.Print.CustomPage.Length=" +
                     std::to_string(ii_height) + " DataWindow.Print.CustomPage.Width=" + std::to_string(ii_width));
    static const char* const kInvoice[] = {"t_year", "t_month", "t_day", "t_skm_01", "t_skm_02", "t_skm_03",
                                           "t_skm_04", "t_hjje", "t_slv", "t_se", "t_jshj_dx", "t_jshj_xx"};
    static const char* const kTest[] = {"t_year",    "t_month",   "t_day",     "t_skm_01",  "t_skm_02", "t_skm_03",
                                        "t_skm_04",  "t_fyxm_01", "t_fyxm_02", "t_fyxm_03", "t_fyje_01",
                                        "t_fyje_02", "t_fyje_03", "t_slv",     "t_se",      "t_jshj_dx",
                                        "t_jshj_xx"};
    if (ab_test)
        for (const char* o : kTest) setText(ads_print, o, "");
    else
        for (const char* o : kInvoice) setText(ads_print, o, "");
    for (long i = 1; i <= gi_num_qtxm1; ++i) {
        setText(ads_print, "t_xmmc_" + twoDigits(i), "");
        setText(ads_print, "t_je_" + twoDigits(i), "");
    }
}

void nvo_fpmx2print::headerTexts(rt::DataStore& ads_print, long al_row, const rt::DateTime& adt_date)
{
    const std::string ls_date = adt_date.format("YYYYMMDD");
    setText(ads_print, "t_year", ls_date.substr(0, 4));
    setText(ads_print, "t_month", ls_date.substr(4, 2));
    setText(ads_print, "t_day", ls_date.substr(6, 2));
    setText(ads_print, "t_hjje", yuan(ads_print.getitem(al_row, "hjje")));
    // The rate is a percentage; the layout prints its own "%" after it.
    const rt::Value slv = ads_print.getitem(al_row, "slv");
    setText(ads_print, "t_slv", slv.isNull() ? std::string() : slv.toDecimal().toString());
    setText(ads_print, "t_se", yuan(ads_print.getitem(al_row, "se")));
    const rt::Value jshj = ads_print.getitem(al_row, "jshj");
    setText(ads_print, "t_jshj_xx", yuan(jshj));
    setText(ads_print, "t_jshj_dx",
            invo_auxifunc.of_numtocap(jshj.isNull() ? std::nullopt : std::optional(jshj.toDecimal())));
}

bool nvo_fpmx2print::of_print_fpmx(const std::vector<rt::DataStore*>& ads_data, rt::DataStore& ads_print)
{
    if (ads_data.size() < 2 || !ads_data[0] || !ads_data[1])
        throw std::logic_error("of_print_fpmx: the header and fee-line stores are required");
    rt::DataStore& head = *ads_data[0];
    const rt::DataStore& fees = *ads_data[1];
    const long feeRows = fees.rowcount();
    // A fee line without a pair on the form would be left off the paper.
    if (feeRows > kFeePairs) {
        rt::messagebox("错误信息",
                       "发票的费用项目为 " + std::to_string(feeRows) + " 条，打印格式最多只能打印 " +
                           std::to_string(kFeePairs) + " 条，不能打印！",
                       rt::Icon::StopSign);
        return false;
    }

    clearLayout(ads_print, false);
    ads_print.reset();
    head.rowscopy(1, head.rowcount(), rt::Buffer::Primary, ads_print, 1, rt::Buffer::Primary);
    const long ll_row = ads_print.rowcount() > 0 ? 1 : 0;
    ads_print.setrow(ll_row);

    headerTexts(ads_print, ll_row, head.getitemdatetime(ll_row, "kprq"));
    const rt::Value jshj = ads_print.getitem(ll_row, "jshj");
    ads_print.setObjectProperty("p_rmb", "visible", !jshj.isNull() && jshj.toDecimal().sign() > 0 ? "1" : "0");

    const std::string ls_skm = trimmedText(ads_print, ll_row, "skm");
    for (long i = 1; i <= 4; ++i)
        setText(ads_print, "t_skm_" + twoDigits(i), rt::mida(ls_skm, (i - 1) * gi_skm_width + 1, gi_skm_width));

    // Parties and vehicle: a text too wide for its box is wrapped and the box
    // grows upwards to two lines.
    for (const PartyBox& p : kParties) {
        std::string ls_xmmc = trimmedText(ads_print, ll_row, p.column);
        const bool wrap = invo_auxifunc.of_string_len(ls_xmmc) > p.limit;
        if (wrap) ls_xmmc = invo_auxifunc.of_get_string(ls_xmmc, p.limit);
        ads_print.setitem(ll_row, p.column, ls_xmmc);
        setNumber(ads_print, p.column, "y", wrap ? p.y2 : p.y1);
        setNumber(ads_print, p.column, "height", wrap ? p.h2 : p.h1);
    }

    // A negative invoice names the invoice it reverses above the remark.
    std::string ls_bzxx;
    if (ads_print.getitemstring(ll_row, "fpbz") == "2")
        ls_bzxx = "对应原始发票代码：" + ads_print.getitemstring(ll_row, "tpdm") + "  发票号码：" +
                  ads_print.getitemstring(ll_row, "tphm") + "\r\n";
    ads_print.setitem(ll_row, "bz", ls_bzxx + invo_auxifunc.of_get_string(trimmedText(ads_print, ll_row, "bz"), 56));
    ads_print.setitem(ll_row, "qtxm1", invo_auxifunc.of_get_string(trimmedText(ads_print, ll_row, "qtxm1"), 40));

    // More than ten fee lines take the three-column list.
    const FeeGrid& grid = feeRows > 10 ? kThreeColumns : kTwoColumns;
    const int li_len = feeRows > 10 ? gi_len_qtxm12 : gi_len_qtxm11;
    for (int c = 0; c < 3; ++c) {
        const std::string n = twoDigits(c + 1);
        const bool used = c < grid.columns;
        if (used) {
            setNumber(ads_print, "t_fyxm_" + n, "x", grid.nameX[static_cast<size_t>(c)]);
            setNumber(ads_print, "t_fyje_" + n, "x", grid.amountX[static_cast<size_t>(c)]);
        }
        ads_print.setObjectProperty("t_fyxm_" + n, "visible", used ? "1" : "0");
        ads_print.setObjectProperty("t_fyje_" + n, "visible", used ? "1" : "0");
    }

    for (long i = 1; i <= feeRows; ++i) {
        std::string ls_xmmc = trimmedText(fees, i, "xmmc");
        // Cut at whole characters: a character that would cross the limit goes.
        if (invo_auxifunc.of_string_len(ls_xmmc) > li_len) ls_xmmc = rt::lefta(ls_xmmc, li_len);
        const rt::Value bhsje = fees.getitem(i, "bhsje");
        const std::string ls_bhsje = (bhsje.isNull() ? rt::Decimal(0) : bhsje.toDecimal()).format("#####0.00");
        // Line 1 holds the headings; line 2 on, left to right.
        const long line = (i - 1) / grid.columns + 2;
        const size_t column = static_cast<size_t>((i - 1) % grid.columns);
        const std::string n = twoDigits(i);
        setNumber(ads_print, "t_xmmc_" + n, "x", grid.nameX[column]);
        setNumber(ads_print, "t_xmmc_" + n, "y", grid.y(line));
        setNumber(ads_print, "t_je_" + n, "x", grid.amountX[column]);
        setNumber(ads_print, "t_je_" + n, "y", grid.y(line));
        setText(ads_print, "t_xmmc_" + n, ls_xmmc);
        setText(ads_print, "t_je_" + n, ls_bhsje);
    }
    return true;
}

bool nvo_fpmx2print::of_print_test(rt::DataStore& ads_print)
{
    clearLayout(ads_print, true);
    ads_print.reset();
    const long ll_row = ads_print.insertrow(0);
    const rt::DateTime today(rt::Date::today(), rt::Time());
    const std::string zeros18(18, '0');
    const std::pair<const char*, rt::Value> values[] = {
        {"kprq", rt::Value(today)},      {"jddm", rt::Value("0000000000")}, {"jdhm", rt::Value("00000000")},
        {"jqbh", rt::Value("000000000000")}, {"shrmc", rt::Value("收货人")}, {"shrdm", rt::Value(zeros18)},
        {"fhrmc", rt::Value("发货人")},  {"fhrdm", rt::Value(zeros18)},      {"spfmc", rt::Value("受票方")},
        {"spfdm", rt::Value(zeros18)},   {"cyrmc", rt::Value("承运人")},     {"cyrdm", rt::Value(zeros18)},
        {"swjgmc", rt::Value("主管税务机关")}, {"swjgdm", rt::Value("000000000")}, {"qyd", rt::Value("起运地")},
        {"jyd", rt::Value("经由")},      {"ddd", rt::Value("到达地")},       {"dz", rt::Value("起运地、经由、到达地")},
        {"qtxm1", rt::Value("")},        {"qtxm2", rt::Value("")},           {"hjje", rt::Value(rt::Decimal(0))},
        {"slv", rt::Value(0.0)},         {"se", rt::Value(rt::Decimal(0))},  {"jshj", rt::Value(rt::Decimal(0))},
        {"czch", rt::Value("")},         {"ccdw", rt::Value("")},            {"bz", rt::Value("备注")},
        {"skr", rt::Value("收款人")},    {"fhr", rt::Value("复核人")},       {"kpr", rt::Value(gs_yhmc)},
    };
    for (const auto& [column, value] : values) ads_print.setitem(ll_row, column, value);
    headerTexts(ads_print, ll_row, today);
    return true;
}
