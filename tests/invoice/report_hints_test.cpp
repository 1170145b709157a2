// Report data to the tax-reporting disk and the usage hints, on simulated
// disks through the real device session.
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/module_globals.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "sim/disk/state.h"
#include "tests/support/invoice_stores.h"
#include "tests/support/sim_disk_session.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using fitest::kTaxpayer;
const char* const kDisk = fitest::kTaxDisk;
const char* const kReporting = fitest::kReportingDisk;
const char* const kCode = fitest::kInvoiceCode;

struct DayReadLibrary : fidevice::SkpLibrary {
    bool failDays = false;
    int readinvodetaillength(int mode, const std::string& cond, std::string& resp) override
    {
        if (failDays && mode == 1) return -2;
        return fidevice::SkpLibrary::readinvodetaillength(mode, cond, resp);
    }
};

simdisk::DiskSpec spec(int daysToEnd = 3650)
{
    simdisk::DiskSpec s = fitest::stockedDisks();
    s.issueEndDate = rt::Date::today().addDays(daysToEnd).format("YYYYMMDD");
    return s;
}

struct Fixture : ::testing::Test, fitest::SimDiskSession<DayReadLibrary> {
    explicit Fixture(simdisk::DiskSpec s = spec()) : SimDiskSession(s) {}

    void issueToday()
    {
        InvoiceStores s;
        s.fillSample(kCode, "00000001");
        for (const char* col : {"shrdm", "fhrdm", "spfdm", "cyrdm", "dkdwdm"})
            s.header.setitem(1, col, std::string(col[0] == 'c' ? kTaxpayer : "440300000000000002B0"));
        s.datedNow();
        std::string skm, info;
        ASSERT_EQ(codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, std::string("0"), s.span(), skm, false, info), 1)
            << info;
    }

    std::vector<simdisk::DataSet> reportBlocks()
    {
        simdisk::DiskState st;
        EXPECT_TRUE(simdisk::loadState(disks.reporting(), st));
        return st.bins[0];
    }

    nvo_fpmx2skp_ancestor anc{session};
    nvo_fpmx2skp_inherit codec{session};
};

struct ReportData : Fixture {};

} // namespace

TEST_F(ReportData, SignatureBlockThenOneBlockPerDayWithDetails)
{
    issueToday();
    const rt::Date today = rt::Date::today();
    std::string info = "keep";
    ASSERT_EQ(anc.of_write_bssj_fpmx(kTaxpayer, kDisk, kReporting, 1, 9, today.addDays(-2), today.addDays(1),
                                     std::string("SIG"), false, info),
              1)
        << info;
    EXPECT_EQ(info, "keep");
    const auto blocks = reportBlocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].header, std::string(kDisk) + "09" + "00000000");
    EXPECT_EQ(blocks[0].data, rt::toHex("SIG", false));
    EXPECT_EQ(blocks[1].header, std::string(kDisk) + "09" + "00000001");  // no gap for the empty days
    EXPECT_GT(blocks[1].data.size(), 28u);
}

TEST_F(ReportData, NothingToReportAndRefusedArguments)
{
    const rt::Date today = rt::Date::today();
    std::string info;
    // Last day before first: the signature block alone.
    EXPECT_EQ(anc.of_write_bssj_fpmx(kTaxpayer, kDisk, kReporting, 1, 9, today, today.addDays(-1), std::string("S"),
                                     false, info),
              1);
    EXPECT_EQ(reportBlocks().size(), 1u);

    struct Case { std::optional<rt::Date> from, to; std::optional<std::string> sjqm; };
    for (const Case& c : {Case{std::nullopt, today, std::string("S")}, Case{today, std::nullopt, std::string("S")},
                          Case{today, today, std::string("")}, Case{today, today, std::nullopt}})
        EXPECT_EQ(anc.of_write_bssj_fpmx(kTaxpayer, kDisk, kReporting, 1, 9, c.from, c.to, c.sjqm, false, info), 0);
    EXPECT_EQ(boxes.callCount(), 0u);
}

TEST_F(ReportData, ADayThatFailsToReadFailsTheReportWithItsReason)
{
    issueToday();
    library.failDays = true;
    const rt::Date today = rt::Date::today();
    std::string info;
    EXPECT_EQ(anc.of_write_bssj_fpmx(kTaxpayer, kDisk, kReporting, 1, 9, today, today, std::string("SIG"), false,
                                     info),
              0);
    EXPECT_NE(info.find(today.format("YYYY-MM-DD") + "的发票明细失败"), std::string::npos) << info;
    EXPECT_EQ(reportBlocks().size(), 1u);  // the signature block went before
    EXPECT_EQ(boxes.callCount(), 0u);
}

TEST_F(ReportData, FailedWriteStopsTheReport)
{
    std::string info;
    // A reporting disk that is not attached: block 0 already fails.
    EXPECT_EQ(anc.of_write_bssj_fpmx(kTaxpayer, kDisk, "671000000009", 1, 9, rt::Date::today(), rt::Date::today(),
                                     std::string("SIG"), false, info),
              0);
    EXPECT_TRUE(reportBlocks().empty());
}

namespace {

struct Hints : Fixture {
    explicit Hints(int daysToEnd = 5) : Fixture(spec(daysToEnd))
    {
        db = (fs::path(disks.root()) / "hints.db").string();
        rt::Transaction& tx = rt::sqlca();
        EXPECT_TRUE(tx.connect(db, rt::Transaction::OpenMode::Create));
        tx.execute("CREATE TABLE tn000003 (yhmc VARCHAR(40) PRIMARY KEY, fpsyzs INTEGER, bssyts INTEGER)");
        tx.execute("INSERT INTO tn000003 VALUES ('Clerk', 10, 5), ('nulls', NULL, -3)");
        tx.commit();
    }
    ~Hints() override { rt::sqlca().disconnect(); }
    std::string db;
};

} // namespace

TEST_F(Hints, ThresholdsOfTheUser)
{
    long fp = -7, bs = -7;
    EXPECT_TRUE(anc.of_read_hint_info("CLERK", fp, bs));
    EXPECT_EQ(fp, 10);
    EXPECT_EQ(bs, 5);
    EXPECT_TRUE(anc.of_read_hint_info("nulls", fp, bs));
    EXPECT_EQ(fp, 0);
    EXPECT_EQ(bs, 0);
    fp = bs = 42;
    EXPECT_FALSE(anc.of_read_hint_info("nobody", fp, bs));
    EXPECT_EQ(fp, 42);
    EXPECT_EQ(bs, 42);
}

TEST_F(Hints, WarningsAtTheirThresholds)
{
    const rt::Date end = rt::Date::today().addDays(5);
    const std::string invoices = "发票剩余张数为 10 张！";
    const std::string days = "现在离开票终止时间 " + end.format("YYYY年MM月DD日") + " 还有 5 天！";
    struct Case {
        long fpsyzs;
        bool onInvoices;
        long bssyts;
        bool onDays;
        std::string box;  // "" for no box
    };
    const Case cases[] = {
        {10, true, 0, false, invoices},
        {9, true, 0, false, ""},
        {0, false, 5, true, days},
        {0, false, 4, true, ""},
        {10, true, 5, true, invoices + days},
        {10, false, 5, false, ""},
    };
    for (const Case& c : cases) {
        boxes.clear();
        EXPECT_TRUE(anc.of_hint_info(kDisk, 1, 9, c.fpsyzs, c.onInvoices, c.bssyts, c.onDays));
        if (c.box.empty()) {
            EXPECT_EQ(boxes.callCount(), 0u) << c.fpsyzs << " " << c.bssyts;
        } else {
            ASSERT_EQ(boxes.callCount(), 1u) << c.box;
            EXPECT_EQ(boxes.lastCall().title, "提示信息");
            EXPECT_EQ(boxes.lastCall().text, c.box);
        }
    }
    // A device that cannot be read: false and nothing shown, whatever is switched on.
    boxes.clear();
    EXPECT_FALSE(anc.of_hint_info("661000000009", 1, 9, 100, true, 100, true));
    EXPECT_FALSE(anc.of_hint_info("661000000009", 1, 9, 100, false, 100, false));
    EXPECT_EQ(boxes.callCount(), 0u);
}

namespace {
struct HintsOnEndDay : Hints {
    HintsOnEndDay() : Hints(0) {}
};
} // namespace

TEST_F(HintsOnEndDay, EndDateTodayWarnsWithZeroDays)
{
    EXPECT_TRUE(anc.of_hint_info(kDisk, 1, 9, 0, false, 0, true));
    ASSERT_EQ(boxes.callCount(), 1u);
    EXPECT_NE(boxes.lastCall().text.find(" 还有 0 天！"), std::string::npos) << boxes.lastCall().text;
}
