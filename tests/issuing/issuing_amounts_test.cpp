// Totals, tax and the amount in words of both issuing windows, and their
// check before issuing, on the windows' own forms.
#include "tests/issuing/issuing_fixture.h"

#include "invoice/module_globals.h"
#include "tests/support/amount_cases.h"

#include <optional>
#include <vector>

using namespace issuingtest;

namespace {

rt::Decimal dec(const char* s) { return rt::Decimal::fromString(s); }

struct Line {
    std::optional<std::string> sfhs;
    std::optional<std::string> sjje;
};

// Puts a rate and fee lines on a window's forms.
void enter(IssuingWindow& w, std::optional<double> slv, const std::vector<Line>& lines)
{
    w.dw_data1.setitem(1, "slv", slv ? rt::Value(*slv) : rt::Value());
    w.dw_data2.reset();
    for (const Line& l : lines) {
        const long r = w.dw_data2.insertrow(0);
        w.dw_data2.setitem(r, "sfhs", l.sfhs ? rt::Value(*l.sfhs) : rt::Value());
        w.dw_data2.setitem(r, "sjje", l.sjje ? rt::Value(dec(l.sjje->c_str())) : rt::Value());
    }
}

rt::Decimal amount(IssuingWindow& w, const char* column) { return w.dw_data1.getitem(1, column).toDecimal(); }

struct AmountsTest : IssuingTest {
    ~AmountsTest() override { gb_test = false; }

    // Runs `body` in an open positive and an open negative window.
    void inBoth(const std::function<void(IssuingWindow&)>& body)
    {
        Probe<w_dzkj_zskj> positive;
        ASSERT_TRUE(openAndLook<w_dzkj_zskj>(positive, [&](w_dzkj_zskj& w) { body(w); }));
        Probe<w_dzkj_fskj> negative;
        ASSERT_TRUE(openAndLook<w_dzkj_fskj>(negative, [&](w_dzkj_fskj& w) { body(w); }));
    }
};

} // namespace

TEST(LineSplit, RoundsTheOneRoundedFigureHalfUp)
{
    struct Case {
        const char* amount;
        bool inclusive;
        const char* rate;
        const char *withoutTax, *tax, *withTax;
    } cases[] = {
        {"100.00", true, "0.11", "90.09", "9.91", "100.00"},
        {"100.00", false, "0.03", "100.00", "3.00", "103.00"},
        {"100.00", true, "0.03", "97.09", "2.91", "100.00"},
        {"0.50", false, "0.01", "0.50", "0.01", "0.51"},    // 0.005 goes up
        {"1.01", true, "0.01", "1.00", "0.01", "1.01"},     // 1.00 exactly
        {"0.01", true, "1", "0.01", "0.00", "0.01"},        // 0.005 goes up
        {"123.45", true, "0", "123.45", "0.00", "123.45"},
        {"123.45", false, "0", "123.45", "0.00", "123.45"},
    };
    for (const Case& c : cases) {
        const fiinvoice::LineAmounts l = fiinvoice::splitLine(dec(c.amount), c.inclusive, dec(c.rate));
        EXPECT_EQ(l.withoutTax, dec(c.withoutTax)) << c.amount << " at " << c.rate;
        EXPECT_EQ(l.tax, dec(c.tax)) << c.amount << " at " << c.rate;
        EXPECT_EQ(l.withTax, dec(c.withTax)) << c.amount << " at " << c.rate;
        EXPECT_EQ(l.withoutTax + l.tax, l.withTax);
    }
}

TEST_F(AmountsTest, TotalsTaxAndWordsCarryTheWindowsSign)
{
    inBoth([&](IssuingWindow& w) {
        const rt::Decimal sign(w.ii_sign);
        for (const fitest::AmountCase& c : fitest::amountCases()) {
            std::vector<Line> lines;
            for (const fitest::FeeLine& l : c.lines) lines.push_back({l.sfhs, l.sjje});
            enter(w, c.slv, lines);
            ASSERT_TRUE(w.wf_dzkj_calculate_hjje(w.dw_data1, w.dw_data2, w.dw_data3, 0)) << c.what;
            EXPECT_EQ(amount(w, "hjje"), dec(c.hjje) * sign) << c.what;
            EXPECT_EQ(amount(w, "xmje1"), dec(c.hjje) * sign) << c.what;
            EXPECT_EQ(amount(w, "se"), dec(c.se) * sign) << c.what;
            EXPECT_EQ(amount(w, "jshj"), dec(c.jshj) * sign) << c.what;
            EXPECT_EQ(w.dw_data1.describe("t_jshj.text"), c.words) << c.what;
            // What was just written passes the check in either window.
            EXPECT_TRUE(w.wf_dzkj_check_hjje(w.dw_data1, w.dw_data2, w.dw_data3)) << c.what;
        }
        EXPECT_EQ(boxes.callCount(), 0u) << boxes.lastCall().text;
    });
}

TEST_F(AmountsTest, LinesAreNormalisedAndAMissingOrNegativeRateWritesNothing)
{
    inBoth([&](IssuingWindow& w) {
        // Kept as the module has always done it: a negative amount is taken as
        // its size, an empty one as 0, an unknown flag as "tax included".
        enter(w, 11, {{"1", "-80.00"}, {std::nullopt, std::nullopt}, {"x", "111.00"}, {"0", "1.00"}});
        ASSERT_TRUE(w.wf_dzkj_calculate_hjje(w.dw_data1, w.dw_data2, w.dw_data3, 0));
        rt::DataWindow& l = w.dw_data2;
        EXPECT_EQ(l.getitem(1, "sjje").toDecimal(), dec("80.00"));
        EXPECT_EQ(l.getitem(1, "bhsje").toDecimal(), dec("72.07"));
        EXPECT_EQ(l.getitem(2, "sjje").toDecimal(), dec("0"));
        EXPECT_EQ(l.getitem(2, "bhsje").toDecimal(), dec("0"));
        EXPECT_EQ(l.getitemstring(2, "sfhs"), "1");
        EXPECT_EQ(l.getitemstring(3, "sfhs"), "1");
        EXPECT_EQ(l.getitem(3, "bhsje").toDecimal(), dec("100.00"));
        EXPECT_EQ(l.getitemstring(4, "sfhs"), "0");
        EXPECT_EQ(amount(w, "jshj"), dec("192.11") * rt::Decimal(w.ii_sign));

        const std::string words = w.dw_data1.describe("t_jshj.text");
        for (std::optional<double> bad : {std::optional<double>(), std::optional<double>(-1)}) {
            enter(w, bad, {{"1", "5.00"}});
            EXPECT_FALSE(w.wf_dzkj_calculate_hjje(w.dw_data1, w.dw_data2, w.dw_data3, 0));
            EXPECT_EQ(amount(w, "jshj"), dec("192.11") * rt::Decimal(w.ii_sign));
            EXPECT_EQ(w.dw_data1.describe("t_jshj.text"), words);
            EXPECT_FALSE(w.wf_dzkj_check_hjje(w.dw_data1, w.dw_data2, w.dw_data3));
        }
        EXPECT_EQ(boxes.callCount(), 0u) << "no message for a missing rate";
    });
}

TEST_F(AmountsTest, SharedFlagFollowsTheNamedLineOnlyUnderTheTestSwitch)
{
    struct Case {
        bool shared;
        std::vector<const char*> flags;
        long row;
        std::vector<const char*> after;
    } cases[] = {
        {true, {"0", "1", "1"}, 0, {"0", "0", "0"}},
        {true, {"0", "1", "1"}, 1, {"0", "0", "0"}},
        {true, {"0", "1", "1"}, 2, {"1", "1", "1"}},
        {true, {"x", "0", "0"}, 0, {"1", "1", "1"}},
        {true, {"0"}, 0, {"0"}},
        {false, {"0", "1", "1"}, 2, {"0", "1", "1"}},
    };
    inBoth([&](IssuingWindow& w) {
        for (const Case& c : cases) {
            gb_test = c.shared;
            std::vector<Line> lines;
            for (const char* f : c.flags) lines.push_back({std::string(f), std::string("10.00")});
            enter(w, 3, lines);
            ASSERT_TRUE(w.wf_dzkj_calculate_hjje(w.dw_data1, w.dw_data2, w.dw_data3, c.row));
            for (size_t i = 0; i < c.after.size(); ++i)
                EXPECT_EQ(w.dw_data2.getitemstring(static_cast<long>(i + 1), "sfhs"), c.after[i])
                    << "line " << i + 1 << " after row " << c.row;
        }
    });
}

TEST_F(AmountsTest, CheckRefusesStoredTotalsThatDoNotMatchTheLines)
{
    struct Case {
        const char* what;
        bool shared;
        std::vector<Line> lines;
        const char* column;                     // stored value changed after the calculation
        std::optional<const char*> stored;      // nullopt: set to null
        const char* message;                    // "" passes
        const char* focus;
    } cases[] = {
        {"total off a cent", false, {{"1", "100.00"}, {"0", "100.00"}}, "hjje", "197.10",
         "发票的合计金额与其他项目金额不一致，请重新输入！", "sjje"},
        {"total rounds to it", false, {{"1", "100.00"}, {"0", "100.00"}}, "hjje", "197.094", "", ""},
        {"tax off a cent", false, {{"1", "100.00"}, {"0", "100.00"}}, "se", "5.92", "发票的税额错误！", "sjje"},
        {"total with tax off a cent", false, {{"1", "100.00"}}, "jshj", "100.01", "发票的价税合计错误！", "sjje"},
        {"null stored values pass", false, {{"1", "100.00"}}, "se", std::nullopt, "", ""},
        {"empty list with a total", false, {}, "hjje", "0.01", "发票的合计金额与其他项目金额不一致，请重新输入！",
         "sjje"},
        {"flags differ under the switch", true, {{"1", "10.00"}, {"0", "10.00"}}, "", "", "是否含税错误！", "sfhs"},
        {"a null flag never differs", true, {{std::nullopt, "10.00"}, {"1", "10.00"}, {"0", "10.00"}}, "", "", "",
         ""},
        {"mixed flags without the switch", false, {{"1", "10.00"}, {"0", "10.00"}}, "", "", "", ""},
    };
    inBoth([&](IssuingWindow& w) {
        for (const Case& c : cases) {
            gb_test = false;
            enter(w, 3, c.lines);
            ASSERT_TRUE(w.wf_dzkj_calculate_hjje(w.dw_data1, w.dw_data2, w.dw_data3, 0));
            gb_test = c.shared;
            // The calculation made the flags alike: put back what the clerk left.
            for (size_t i = 0; i < c.lines.size(); ++i)
                w.dw_data2.setitem(static_cast<long>(i + 1), "sfhs",
                                   c.lines[i].sfhs ? rt::Value(*c.lines[i].sfhs) : rt::Value());
            if (*c.column) {
                const rt::Value v = c.stored ? rt::Value(dec(*c.stored) * rt::Decimal(w.ii_sign)) : rt::Value();
                w.dw_data1.setitem(1, c.column, v);
            }
            boxes.clear();
            const bool passed = w.wf_dzkj_check_hjje(w.dw_data1, w.dw_data2, w.dw_data3);
            if (!*c.message) {
                EXPECT_TRUE(passed) << c.what;
                EXPECT_EQ(boxes.callCount(), 0u) << c.what << ": " << boxes.lastCall().text;
                continue;
            }
            EXPECT_FALSE(passed) << c.what;
            ASSERT_EQ(boxes.callCount(), 1u) << c.what;
            EXPECT_EQ(boxes.lastCall().title, "错误信息");
            EXPECT_EQ(boxes.lastCall().text, c.message) << c.what;
            if (!c.lines.empty()) {
                EXPECT_EQ(w.dw_data2.getrow(), 1) << c.what;
            }
            EXPECT_EQ(w.dw_data2.getcolumnname(), c.focus) << c.what;
            EXPECT_TRUE(w.dw_data2.enabled()) << "the window stays usable";
        }
    });
}
