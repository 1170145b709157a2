// The invoice-number state and monitoring checks of both issuing windows,
// against a simulated disk whose clock, limits and stock the cases set.
#include "tests/issuing/issuing_fixture.h"

#include "sim/disk/faults.h"
#include "tests/support/limit_cases.h"

using namespace issuingtest;

namespace {

rt::Decimal dec(const char* s) { return rt::Decimal::fromString(s); }

simdisk::DiskSpec onDay(const char* ymd, const char* endDate, const char* startDate = "20000101")
{
    simdisk::DiskSpec s = stockedDisk();
    simdisk::clockOffsetFor(std::string(ymd) + "100000", s.clockOffset);
    s.issueEndDate = endDate;
    s.startDate = startDate;
    s.singleLimit = 100000;   // 1,000.00
    s.positiveLimit = 50000;  //   500.00
    s.negativeLimit = 50000;
    s.negativeDays = 30;
    return s;
}

struct Expect {
    int result;
    const char* message;   // the last box; "" none shown by the check
};

void expectBox(IssuingGround& g, std::size_t before, const char* message)
{
    if (!*message) {
        EXPECT_EQ(g.boxes.callCount(), before) << g.boxes.lastCall().text;
        return;
    }
    ASSERT_EQ(g.boxes.callCount(), before + 1);
    EXPECT_EQ(g.boxes.lastCall().title, "提示信息");
    EXPECT_EQ(g.boxes.lastCall().text, message);
}

} // namespace

TEST(PositiveChecks, NumberStatesAndLimits)
{
    IssuingGround g(onDay("20100630", "20100701"));
    g.storeInvoice(simdisk::kPositive, 9);
    g.storeInvoice(simdisk::kVoidedNegative, 8);
    Probe<w_dzkj_zskj> w;
    w.inspect = [&](w_dzkj_zskj& win) {
        struct Case {
            const char* name;
            const char* number;
            bool limits;
            std::optional<rt::Decimal> total;
            Expect expect;
        };
        const Case cases[] = {
            {"unused, no limits", "00000002", false, dec("5000"), {0, ""}},
            {"unused, within the limits", "00000002", true, dec("500.00"), {0, ""}},
            {"issued", "00000009", true, dec("1"),
             {2, "发票代码为：144031100001  发票号码为：00000009 的发票已经开具，不能对此张发票再次开具！"}},
            {"voided", "00000008", true, dec("1"),
             {2, "发票代码为：144031100001  发票号码为：00000008 的发票已经作废，不能开具此张发票！"}},
            {"another disk's", "99999999", true, dec("1"),
             {2, "发票代码为：144031100001  发票号码为：99999999 的发票不在本税控盘中，不能开具此张发票！"}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::size_t before = g.boxes.callCount();
            EXPECT_EQ(win.wf_dzkj_compare_skpxx(kCode, c.number, c.limits, c.total), c.expect.result);
            expectBox(g, before, c.expect.message);
        }
        // A check that names no rule passes without asking the device.
        simdisk::injectTransportFailure(g.disks.taxControl(), 0x06);
        EXPECT_TRUE(win.wf_dzkj_compare_jksj("9", dec("1")));
        simdisk::clearFaults(g.disks.taxControl());
        // The state cannot be read: the device layer speaks, the result is 1.
        simdisk::injectRefusal(g.disks.taxControl(), 0x15, 0x09, 0xD1, 0x01);
        const std::size_t before = g.boxes.callCount();
        EXPECT_EQ(win.wf_dzkj_compare_skpxx(kCode, "00000002", true, dec("1")), 1);
        EXPECT_EQ(g.boxes.callCount(), before + 1);
    };
    rt::open(w);
    EXPECT_TRUE(w.inspected);
}

TEST(PositiveChecks, TheEndDateItselfIsRefused)
{
    struct Case {
        const char* end;
        bool opens;
    };
    for (const Case& c : {Case{"20100630", false}, Case{"20100701", true}}) {
        SCOPED_TRACE(c.end);
        IssuingGround g(onDay("20100630", c.end));
        Probe<w_dzkj_zskj> w;
        w.inspect = [&](w_dzkj_zskj& win) { EXPECT_EQ(win.pb_make.enabled(), c.opens); };
        rt::open(w);
        EXPECT_TRUE(w.inspected);
        if (!c.opens) {
            ASSERT_EQ(g.boxes.callCount(), 1u);
            EXPECT_EQ(g.boxes.lastCall().text, "当前日期已经超过开票终止日期，请到税务机关修改监控管理数据！");
        } else {
            EXPECT_EQ(g.boxes.callCount(), 0u) << g.boxes.lastCall().text;
        }
    }
}

TEST(NegativeChecks, AgeMonthAndCumulativeRules)
{
    IssuingGround g(onDay("20100630", "20991231", "20100601"));
    Probe<w_dzkj_fskj> w;
    w.inspect = [&](w_dzkj_fskj& win) {
        struct Case {
            const char* name;
            const char* check;
            const char* issued;
            const char* total;
            bool passes;
            const char* message;
        };
        const Case cases[] = {
            {"issued 30 days before", "1", "2010-05-31", "0", true, ""},
            {"issued 31 days before", "1", "2010-05-30", "0", false,
             "此张发票已经超过开负数发票限定天数，不能对此张发票开具负数发票！"},
            {"this month, after the reporting start", "1", "2010-06-03", "0", false,
             "当月开具的正数发票不能开具负数发票！"},
            {"no reversed invoice yet", "1", "", "0", true, ""},
            {"a date that is none", "1", "--", "0", false, "原始发票的开具日期 -- 有误，不能对此张发票开具负数发票！"},
            {"within the negative limit", "2", "", "-500.00", true, ""},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::size_t before = g.boxes.callCount();
            EXPECT_EQ(win.wf_dzkj_compare_jksj(c.check, dec(c.total), c.issued), c.passes);
            expectBox(g, before, c.message);
        }
        // Both checks of an unused number, with the reversed invoice's date.
        EXPECT_EQ(win.wf_dzkj_compare_skpxx(kCode, "00000002", true, dec("-10"), "2010-05-31"), 0);
    };
    rt::open(w);
    EXPECT_TRUE(w.inspected);
}

// The boundary table of the amount limits through both windows' number and
// monitoring check: a refusal is the amount check's result, in a box.
TEST(SingleIssuingLimits, TheBoundaryTable)
{
    IssuingGround g(fitest::withTableLimits(onDay("20100630", "20991231")));
    using Total = std::optional<rt::Decimal>;
    const auto run = [&](bool negative, const std::function<int(const Total&)>& compare) {
        for (const fitest::LimitCase& c : fitest::limitCases()) {
            if (c.negative != negative) continue;
            SCOPED_TRACE(c.what);
            fitest::putPeriodTotals(g.disks.taxControl(), c);
            const std::size_t before = g.boxes.callCount();
            EXPECT_EQ(compare(c.total ? Total(dec(c.total)) : std::nullopt), *c.refusal ? 4 : 0);
            expectBox(g, before, c.refusal);
        }
    };
    Probe<w_dzkj_zskj> positive;
    EXPECT_TRUE(g.openAndLook<w_dzkj_zskj>(positive, [&](w_dzkj_zskj& win) {
        run(false, [&](const Total& t) { return win.wf_dzkj_compare_skpxx(kCode, "00000002", true, t); });
    }));
    Probe<w_dzkj_fskj> negative;
    EXPECT_TRUE(g.openAndLook<w_dzkj_fskj>(negative, [&](w_dzkj_fskj& win) {
        run(true, [&](const Total& t) { return win.wf_dzkj_compare_skpxx(kCode, "00000002", true, t, ""); });
    }));
}

TEST(NegativeChecks, AReportingPeriodThatIsNoDateFailsTheRead)
{
    IssuingGround g(onDay("20100630", "20991231", "20100601"));
    Probe<w_dzkj_fskj> w;
    w.inspect = [&](w_dzkj_fskj& win) {
        std::string start = "keep", end = "keep";
        ASSERT_TRUE(win.wf_dzkj_read_sbrq(start, end));
        EXPECT_EQ(start, "2010-06-01");
        EXPECT_EQ(end, "2099-12-31");
        for (const char* broken : {"short", "letters"}) {
            SCOPED_TRACE(broken);
            g.editDisk([&](simdisk::DiskState& st) {
                if (std::string(broken) == "short")
                    st.manage[1].resize(60);
                else
                    st.manage[1].replace(60, 8, "2010ab01");
            });
            std::string qs = "keep", zz = "keep";
            const std::size_t before = g.boxes.callCount();
            EXPECT_FALSE(win.wf_dzkj_read_sbrq(qs, zz));
            EXPECT_EQ(qs, "keep");
            // Refused with a message (the device library already refuses
            // such records; the check below stands behind it).
            EXPECT_EQ(g.boxes.callCount(), before + 1);
            // The limits read refuses the same record.
            rt::DateTime endDate;
            rt::Decimal a, b, c;
            long days = 7;
            EXPECT_FALSE(win.wf_dzkj_read_jksj(endDate, a, b, c, days));
            EXPECT_EQ(days, 7);
        }
    };
    rt::open(w);
    EXPECT_TRUE(w.inspected);
}

TEST(MonitoringRecord, HoldsEveryFieldWithRealDates)
{
    const std::string good = std::string("000000") + "20240301" + "000000002710" + "0000000F4240" +
                             "000000000000" + "10" + "20240301" + "20241231" + "09" + "02" + "00" + "000000000000" +
                             "005A" + "00";
    EXPECT_TRUE(fiinvoice::monitoringRecordUsable(good));
    struct Case {
        const char* name;
        std::string record;
    };
    const Case cases[] = {
        {"short of the day limit", good.substr(0, 89)},
        {"no record", ""},
        {"end date of letters", std::string(good).replace(6, 8, "2024ab01")},
        {"reporting start not a day", std::string(good).replace(52, 8, "20240231")},
        {"reporting end blank", std::string(good).replace(60, 8, "        ")},
        {"amount not hexadecimal", std::string(good).replace(20, 1, "g")},
        {"day limit not hexadecimal", std::string(good).replace(86, 1, "-")},
    };
    for (const Case& c : cases) EXPECT_FALSE(fiinvoice::monitoringRecordUsable(c.record)) << c.name;
}
