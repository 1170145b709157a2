// Laying invoices onto the printed form: where the objects stand afterwards
// (read back with describe), what reaches a PDF, the test page, and the
// issuing windows' print command.
#include "tests/issuing/issuing_fixture.h"
#include "tests/support/pdf_words.h"
#include "tests/support/temp_folder.h"

#include "invoice/invoice_layouts.h"
#include "invoice/module_globals.h"
#include "invoice/nvo_fpmx2print.h"
#include "runtime/gui/print_layout.h"
#include "runtime/messagebox.h"
#include "runtime/print_target.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string two(long n)
{
    char b[24];
    std::snprintf(b, sizeof b, "%02ld", n);
    return b;
}

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::string run(const std::string& cmd)
{
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// One invoice in the three plain stores and one print store, with the
// module settings of a run.
struct InvoicePrint : ::testing::Test {
    void SetUp() override
    {
        saved = {gi_num_qtxm1, gi_skm_width, gi_len_qtxm11, gi_len_qtxm12};
        gi_num_qtxm1 = 18;
        gi_skm_width = 27;
        gi_len_qtxm11 = 20;
        gi_len_qtxm12 = 16;
        boxes.setDefaultAnswer(1);
        for (auto& s : stores) s = std::make_unique<rt::DataStore>();
        stores[0]->setDataObject(fiinvoice::d_fpzf_zfzz_01());
        stores[1]->setDataObject(fiinvoice::d_fpzf_zfzz_02());
        stores[2]->setDataObject(fiinvoice::d_fpzf_zfzz_03());
        print.setDataObject(fiinvoice::d_dzkj_fpmx_print());
        header({});
    }
    void TearDown() override
    {
        gi_num_qtxm1 = saved[0];
        gi_skm_width = saved[1];
        gi_len_qtxm11 = saved[2];
        gi_len_qtxm12 = saved[3];
    }

    // A positive invoice of 1387.50 at 11 %, with these columns changed.
    void header(const std::vector<std::pair<const char*, rt::Value>>& changes)
    {
        rt::DataStore& h = *stores[0];
        h.reset();
        h.insertrow(0);
        const std::pair<const char*, rt::Value> base[] = {
            {"jddm", "1300000000"}, {"jdhm", "00012345"}, {"kprq", *rt::DateTime::parse("2013-03-05 10:11:12")},
            {"cyrmc", "承运公司"}, {"spfmc", "受票公司"}, {"shrmc", "收货公司"}, {"fhrmc", "发货公司"},
            {"swjgmc", "某某税务局"}, {"czch", "货车"}, {"ccdw", "5"}, {"fpbz", "0"},
            {"hjje", rt::Decimal::fromString("1250.00")}, {"slv", 11.0}, {"se", rt::Decimal::fromString("137.50")},
            {"jshj", rt::Decimal::fromString("1387.50")}, {"skm", std::string("0123456789ABCDEFGHIJKLMNOPQ") +
                                                                  "RSTUVWXYZabcdefghijklmnopqr" + "stu"}};
        for (const auto& [c, v] : base) h.setitem(1, c, v);
        for (const auto& [c, v] : changes) h.setitem(1, c, v);
    }
    void feeLines(int n, const std::string& name = "运费")
    {
        rt::DataStore& f = *stores[1];
        f.reset();
        for (int i = 1; i <= n; ++i) {
            f.insertrow(0);
            f.setitem(i, "xh", i);
            f.setitem(i, "xmmc", name + std::to_string(i));
            f.setitem(i, "bhsje", rt::Decimal(i * 10));
        }
    }
    bool fill() { return printer.of_print_fpmx({stores[0].get(), stores[1].get(), stores[2].get()}, print); }
    int num(const std::string& prop) { return std::stoi(print.describe(prop)); }
    std::string text(const std::string& object) { return print.describe(object + ".text"); }

    std::array<int, 4> saved{};
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};
    std::array<std::unique_ptr<rt::DataStore>, 3> stores;
    rt::DataStore print;
    nvo_fpmx2print printer{rt::sqlca()};
};

struct Place {
    int lines;          // fee lines of the invoice
    long line;          // the one looked at
    int nameX, amountX, y;
};

TEST_F(InvoicePrint, FeeLinesStandAtTheirPlacesForTwoAndThreeColumns)
{
    const Place places[] = {
        {4, 1, 178, 777, 1112},   {4, 4, 1211, 1810, 1204},  {10, 9, 178, 777, 1480}, {10, 10, 1211, 1810, 1480},
        {11, 1, 151, 494, 1092},  {11, 3, 1531, 1874, 1092}, {11, 4, 151, 494, 1172}, {11, 11, 841, 1184, 1332},
        {18, 18, 1531, 1874, 1492},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(std::to_string(p.lines) + " lines, line " + std::to_string(p.line));
        feeLines(p.lines);
        ASSERT_TRUE(fill());
        const std::string n = two(p.line);
        EXPECT_EQ(num("t_xmmc_" + n + ".x"), p.nameX);
        EXPECT_EQ(num("t_xmmc_" + n + ".y"), p.y);
        EXPECT_EQ(num("t_je_" + n + ".x"), p.amountX);
        EXPECT_EQ(num("t_je_" + n + ".y"), p.y);
        EXPECT_EQ(text("t_xmmc_" + n), "运费" + std::to_string(p.line));
        EXPECT_EQ(text("t_je_" + n), std::to_string(p.line * 10) + ".00");
        const bool three = p.lines > 10;
        EXPECT_EQ(num("t_fyxm_01.x"), three ? 151 : 178);
        EXPECT_EQ(num("t_fyje_02.x"), three ? 1184 : 1810);
        EXPECT_EQ(print.describe("t_fyxm_03.visible"), three ? "1" : "0");
        EXPECT_EQ(print.describe("t_fyje_03.visible"), three ? "1" : "0");
        // Pairs the invoice does not use are empty, never the layout's "text".
        if (p.lines < 18) {
            EXPECT_EQ(text("t_xmmc_" + two(p.lines + 1)), "");
        }
    }
}

TEST_F(InvoicePrint, NoFeeLinesGiveTheTwoColumnHeadingsAndAnEmptyBox)
{
    feeLines(0);
    ASSERT_TRUE(fill());
    EXPECT_EQ(num("t_fyxm_02.x"), 1211);
    EXPECT_EQ(print.describe("t_fyxm_03.visible"), "0");
    for (int i = 1; i <= 18; ++i) EXPECT_EQ(text("t_xmmc_" + two(i)) + text("t_je_" + two(i)), "");
}

TEST_F(InvoicePrint, MoreFeeLinesThanTheFormHoldsAreRefusedNotPrintedShort)
{
    feeLines(3);
    ASSERT_TRUE(fill());
    feeLines(19);
    EXPECT_FALSE(fill());
    EXPECT_EQ(boxes.lastCall().title, "错误信息");
    EXPECT_NE(boxes.lastCall().text.find("19"), std::string::npos);
    EXPECT_NE(boxes.lastCall().text.find("18"), std::string::npos);
    // The store still holds the invoice before, untouched.
    EXPECT_EQ(text("t_xmmc_03"), "运费3");
}

struct Party {
    const char* column;
    std::string value;
    int y, height;
    const char* printed;   // nullptr: the value itself
};

TEST_F(InvoicePrint, LongPartyTextsWrapIntoTheirTwoLineBoxes)
{
    const std::string han21 = repeat("运", 21);
    const Party parties[] = {
        {"cyrmc", han21, 240, 56, nullptr},                              // 42 units: one line
        {"cyrmc", han21 + "A", 200, 104, nullptr},                       // 43 units: wrapped
        {"cyrmc", "A" + repeat("运", 25), 200, 104, nullptr},            // the break never splits a character
        {"fhrmc", repeat("货", 22), 680, 56, nullptr},                   // the consignor takes 44
        {"fhrmc", repeat("货", 22) + "B", 652, 104, nullptr},
        {"swjgmc", repeat("税", 40), 1968, 104, nullptr},                // three lines still get two-line box
        {"ccdw", "12.5", 1860, 56, "12.5"},
        {"ccdw", "12.50", 1836, 104, "12.5\r\n0"},
        {"spfmc", "", 468, 56, ""},
    };
    feeLines(1);
    for (const Party& p : parties) {
        SCOPED_TRACE(std::string(p.column) + " " + p.value);
        header({{p.column, p.value}});
        ASSERT_TRUE(fill());
        EXPECT_EQ(num(std::string(p.column) + ".y"), p.y);
        EXPECT_EQ(num(std::string(p.column) + ".height"), p.height);
        const std::string shown = print.getitemstring(1, p.column);
        if (p.printed) {
            EXPECT_EQ(shown, p.printed);
        }
        // Wrapped lines hold whole characters and none is lost.
        std::string joined;
        for (char c : shown)
            if (c != '\r' && c != '\n') joined += c;
        EXPECT_EQ(joined, p.value);
    }
    header({{"cyrmc", "A" + repeat("运", 25)}});
    ASSERT_TRUE(fill());
    EXPECT_EQ(print.getitemstring(1, "cyrmc").substr(0, 1 + 20 * 3 + 2), "A" + repeat("运", 20) + "\r\n");
}

TEST_F(InvoicePrint, HeaderTextsDateRateAmountsMarkAndCode)
{
    feeLines(2);
    ASSERT_TRUE(fill());
    EXPECT_EQ(text("t_year") + "|" + text("t_month") + "|" + text("t_day"), "2013|03|05");
    EXPECT_EQ(text("t_hjje"), "￥1250.00");
    EXPECT_EQ(text("t_slv") + text("t_slv0"), "11%");
    EXPECT_EQ(text("t_se"), "￥137.50");
    EXPECT_EQ(text("t_jshj_xx"), "￥1387.50");
    EXPECT_EQ(text("t_jshj_dx"), "壹仟叁佰捌拾柒元伍角");
    EXPECT_EQ(print.describe("p_rmb.visible"), "1");
    EXPECT_EQ(text("t_skm_01"), "0123456789ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(text("t_skm_02"), "RSTUVWXYZabcdefghijklmnopqr");
    EXPECT_EQ(text("t_skm_03"), "stu");
    EXPECT_EQ(text("t_skm_04"), "");
    EXPECT_EQ(print.describe("DataWindow.Print.Paper.Size"), "256");
    EXPECT_EQ(print.describe("DataWindow.Print.CustomPage.Length"), "177");
    EXPECT_EQ(print.describe("DataWindow.Print.CustomPage.Width"), "300");

    // The negative invoice that reverses it, printed with the same store.
    header({{"fpbz", "2"}, {"tpdm", "1300000000"}, {"tphm", "00012344"}, {"bz", ""}, {"skm", rt::Value()},
            {"hjje", rt::Decimal::fromString("-1234.5")}, {"jshj", rt::Decimal::fromString("-1234.5")}});
    ASSERT_TRUE(fill());
    EXPECT_EQ(text("t_jshj_xx"), "￥-1234.50");
    EXPECT_EQ(text("t_jshj_dx").rfind("负数：", 0), 0u);
    EXPECT_EQ(print.describe("p_rmb.visible"), "0");
    EXPECT_EQ(text("t_skm_01") + text("t_skm_02"), "");
    EXPECT_EQ(print.getitemstring(1, "bz"), "对应原始发票代码：1300000000  发票号码：00012344\r\n");

    header({{"jshj", rt::Decimal(0)}});
    ASSERT_TRUE(fill());
    EXPECT_EQ(text("t_jshj_xx"), "￥0.00");
    EXPECT_EQ(text("t_jshj_dx"), "零元整");
    EXPECT_EQ(print.describe("p_rmb.visible"), "0");
}

TEST_F(InvoicePrint, FeeNamesAreCutAtWholeCharactersAndNeverBecomeProperties)
{
    struct Name {
        std::string value, printed;
    } names[] = {
        {repeat("费", 12), repeat("费", 10)},
        {repeat("费", 10), repeat("费", 10)},
        {"a" + repeat("费", 12), "a" + repeat("费", 9)},   // a cut inside a character drops it
        {"  空格  ", "空格"},
        {"x\" t_je_02.text=\"~'y", "x\" t_je_02.text=\"~'y"},
    };
    feeLines(2);
    for (const Name& n : names) {
        SCOPED_TRACE(n.value);
        stores[1]->setitem(1, "xmmc", n.value);
        stores[1]->setitem(2, "bhsje", rt::Decimal::fromString("-88"));
        ASSERT_TRUE(fill());
        EXPECT_EQ(text("t_xmmc_01"), n.printed);
        EXPECT_EQ(text("t_je_02"), "-88.00");
        EXPECT_EQ(text("t_xmmc_02"), "运费2");
    }
    stores[1]->setitem(1, "bhsje", rt::Value());
    stores[1]->setitem(2, "bhsje", rt::Decimal::fromString("1234567.8"));
    ASSERT_TRUE(fill());
    EXPECT_EQ(text("t_je_01"), "0.00");
    EXPECT_EQ(text("t_je_02"), "1234567.80");
}

struct PdfFolder {
    fitest::TempFolder tmp{"fi_invoice_pdf_"};
    const fs::path& dir = tmp.path();
};

TEST_F(InvoicePrint, AnInvoicePrintsOnTheCustomPageWithItsTexts)
{
    PdfFolder folder;
    const fs::path pdf = folder.dir / "invoice.pdf";
    feeLines(2);
    ASSERT_TRUE(fill());
    ASSERT_EQ(rt::PrintLayout(print).print(rt::PrintTarget::pdf(pdf.string())), 1);
    const pdfwords::Document doc = pdfwords::read(pdf.string());
    auto find = [&](const std::string& t) { return doc.find(t); };
    // The issue date's figures print whole, though the year is a little
    // wider than its box on the form.
    for (const char* t : {"1300000000", "00012345", "承运公司", "RSTUVWXYZabcdefghijklmnopqr", "运费1", "10.00", "20.00",
                          "￥1387.50", "2013", "03", "05"})
        EXPECT_NE(find(t), nullptr) << t;
    // The rate stands right before the form's "%" on the line of the totals.
    const pdfwords::Word* rate = find("11%");
    const pdfwords::Word* total = find("￥1250.00");
    ASSERT_TRUE(rate && total);
    EXPECT_GT(rate->xMin, total->xMin);
    EXPECT_NEAR(rate->yMin, total->yMin, 3);
    // Nothing of the layout's placeholders or hidden columns reaches paper.
    EXPECT_EQ(find("text"), nullptr);
    EXPECT_EQ(find("1250.0000"), nullptr);
    // 300 by 177 millimetres.
    const std::string info = run("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    EXPECT_NE(info.find("850 x 502 pts"), std::string::npos) << info;
}

TEST_F(InvoicePrint, TheTestPagePrintsOnlyTheFrame)
{
    PdfFolder folder;
    rt::DataStore test;
    test.setDataObject(fiinvoice::d_dzkj_fpmx_test());
    for (int round = 0; round < 2; ++round) ASSERT_TRUE(printer.of_print_test(test));
    ASSERT_EQ(test.rowcount(), 1);
    EXPECT_EQ(test.getitemstring(1, "shrmc"), "收货人");
    EXPECT_EQ(test.getitemstring(1, "kpr"), gs_yhmc);
    EXPECT_EQ(test.describe("t_year.text"), rt::Date::today().format("YYYY"));
    EXPECT_EQ(test.describe("t_hjje.text"), "￥0.00");
    EXPECT_EQ(test.describe("t_jshj_dx.text"), "零元整");
    EXPECT_EQ(test.describe("t_fyxm_01.text"), "");
    const fs::path pdf = folder.dir / "test.pdf";
    ASSERT_EQ(rt::PrintLayout(test).print(rt::PrintTarget::pdf(pdf.string())), 1);
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_TRUE(pdfwords::read(pdf.string()).words.empty());
    EXPECT_EQ(test.describe("l_1.visible"), "1");
}

} // namespace

// ---- the print command of the issuing windows ----------------------------

using namespace issuingtest;

namespace {

struct TargetReset {
    ~TargetReset() { rt::setDefaultPrintTarget({}); }
};

template <class W>
void printCommand(IssuingGround& g, const std::function<void(W&)>& prepare)
{
    PdfFolder folder;
    TargetReset reset;
    const std::string savedDir = gs_systemdir;
    const fs::path savedCwd = fs::current_path();
    gs_systemdir = g.install.string();
    Probe<W> w;
    ASSERT_TRUE(g.openAndLook<W>(w, [&](W& win) {
        prepare(win);
        const std::string code = win.dw_data1.getitemstring(1, "jddm"), number = win.dw_data1.getitemstring(1, "jdhm");
        ASSERT_TRUE(win.pb_print.enabled());

        // No at the question: nothing else happens.
        g.boxes.clear();
        g.boxes.queueAnswer(2);
        rt::setDefaultPrintTarget(rt::PrintTarget::pdf((folder.dir / "no.pdf").string()));
        win.pb_print_clicked();
        EXPECT_EQ(g.boxes.callCount(), 1u);
        EXPECT_EQ(g.boxes.lastCall().text, "是否打印发票？");
        EXPECT_EQ(g.boxes.lastCall().defaultButton, 2);
        EXPECT_FALSE(fs::exists(folder.dir / "no.pdf"));

        // A print that cannot be written says so.
        g.boxes.clear();
        g.boxes.queueAnswer(1);
        rt::setDefaultPrintTarget(rt::PrintTarget::pdf((folder.dir / "missing" / "x.pdf").string()));
        win.pb_print_clicked();
        ASSERT_EQ(g.boxes.callCount(), 3u);
        EXPECT_EQ(g.boxes.calls()[1].text, "准备打印发票，请把发票代码为：" + code + " 和发票号码为：" + number +
                                               " 的发票放入打印机中！");
        EXPECT_EQ(g.boxes.lastCall().text, "发票打印失败！");
        EXPECT_TRUE(win.pb_print.enabled());

        g.boxes.clear();
        g.boxes.queueAnswer(1);
        const fs::path pdf = folder.dir / "invoice.pdf";
        rt::setDefaultPrintTarget(rt::PrintTarget::pdf(pdf.string()));
        win.pb_print_clicked();
        EXPECT_EQ(g.boxes.lastCall().text, "发票打印成功！");
        const std::string words = run("pdftotext '" + pdf.string() + "' - 2>/dev/null");
        EXPECT_NE(words.find(number), std::string::npos) << words;
        EXPECT_EQ(fs::current_path(), fs::path(gs_systemdir));
    }));
    gs_systemdir = savedDir;
    fs::current_path(savedCwd);
}

} // namespace

TEST(PrintCommand, PrintsTheIssuedInvoiceAndReportsAFailedPrint)
{
    IssuingGround g;
    printCommand<w_dzkj_zskj>(g, [&](w_dzkj_zskj& win) {
        fillValidInvoice(win, FreshInvoice(win));
        g.boxes.queueAnswer(1);
        win.pb_make_clicked();
        ASSERT_EQ(g.boxes.lastCall().text, "发票开具成功！");
    });
}
