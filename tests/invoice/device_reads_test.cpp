// The device reads of nvo_fpmx2skp_ancestor and the tax-rate reader, through
// the real device session, device library and simulated reader library, on
// simulated disks of the test's own.
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/dwdef.h"
#include "runtime/messagebox.h"
#include "tests/support/sim_disk_session.h"

#include <gtest/gtest.h>

namespace {

const char* const kDisk = fitest::kTaxDisk;
const char* const kReporting = fitest::kReportingDisk;
const char* const kCode = fitest::kInvoiceCode;

simdisk::DiskSpec spec(uint32_t stock)
{
    simdisk::DiskSpec s = fitest::stockedDisks(stock);
    s.firstNumber = 7;
    s.issueEndDate = "20991231";
    s.startDate = "20000101";
    s.singleLimit = 100000000;  // 1,000,000.00
    s.negativeDays = 90;
    s.reversedCheck = true;
    s.ratesThousandths = {110, 30, 170};
    return s;
}

struct DeviceReads : ::testing::Test, fitest::SimDiskSession<> {
    explicit DeviceReads(uint32_t stock = 10) : SimDiskSession(spec(stock)) {}

    nvo_fpmx2skp_ancestor anc{session};
};

struct NoStock : DeviceReads {
    NoStock() : DeviceReads(0) {}
};

} // namespace

TEST_F(DeviceReads, ClockTemplateAndNextNumber)
{
    std::string info;
    rt::DateTime day, time;
    ASSERT_EQ(anc.of_read_skp_clock(kDisk, 1, 9, day, time, true, info), 1) << info;
    EXPECT_EQ(day.date(), time.date());
    EXPECT_EQ(day.time(), rt::Time());
    EXPECT_EQ(day.date(), rt::Date::today());

    int lc = 0, ln = 0, ltc = 0, ltn = 0;
    ASSERT_EQ(anc.of_read_skp_fpmb(kDisk, 1, 9, lc, ln, ltc, ltn, true, info), 1) << info;
    EXPECT_EQ(lc, 12);
    EXPECT_EQ(ln, 8);

    std::string code = "x", number = "x";
    ASSERT_EQ(anc.of_read_skp_fphm(kDisk, 1, 9, code, number, false, true, info), 1) << info;
    EXPECT_EQ(code, kCode);
    EXPECT_EQ(number, "00000007");
    EXPECT_EQ(boxes.callCount(), 0u);
}

TEST_F(NoStock, NoInvoiceLeftIsMinusOneOnlyWhenNoDataCounts)
{
    std::string code = "x", number = "x", info;
    EXPECT_EQ(anc.of_read_skp_fphm(kDisk, 1, 9, code, number, true, false, info), -1);
    EXPECT_EQ(info, "没有可以使用的发票，请购买发票！");
    EXPECT_EQ(code, "");
    EXPECT_EQ(number, "");
    EXPECT_EQ(boxes.callCount(), 0u);

    code = "keep";
    EXPECT_EQ(anc.of_read_skp_fphm(kDisk, 1, 9, code, number, false, false, info), 0);
    EXPECT_EQ(code, "keep");
    EXPECT_NE(info.find("查询发票段信息"), std::string::npos) << info;
}

TEST_F(DeviceReads, MonitoringData)
{
    rt::DateTime end, start;
    rt::Decimal single, positive, negative;
    long days = 0;
    int check = -1;
    std::string info;
    ASSERT_EQ(anc.of_read_skp_jksj(kDisk, 1, 9, end, single, positive, negative, start, days, check, true, info), 1)
        << info;
    EXPECT_EQ(end, rt::DateTime(rt::Date(2099, 12, 31), rt::Time()));
    EXPECT_EQ(start, rt::DateTime(rt::Date(2000, 1, 1), rt::Time()));
    EXPECT_EQ(single, rt::Decimal::fromString("1000000.00"));
    EXPECT_EQ(days, 90);
    EXPECT_EQ(check, 1);

    std::string qs, zz;
    ASSERT_EQ(anc.of_read_skp_sbrq(kDisk, 1, 9, qs, zz), 1);
    EXPECT_EQ(qs, "2000-01-01");
    EXPECT_EQ(zz.size(), 10u);
}

TEST_F(DeviceReads, EnablingDateCheck)
{
    struct Case { rt::Date device; int result; };
    for (const Case& c : {Case{rt::Date(2000, 1, 1), 1}, {rt::Date(2024, 3, 1), 1}, {rt::Date(1999, 12, 31), -1}}) {
        std::string info = "keep";
        const rt::DateTime at(c.device, rt::Time(23, 59, 59));
        EXPECT_EQ(anc.of_check_skp_qysj(kDisk, 1, 9, rt::DateTime(c.device, rt::Time()), at, false, info), c.result);
        EXPECT_EQ(info, c.result == 1 ? "keep" : "未到启用时间(2000-01-01)！");
    }
    std::string info;
    EXPECT_EQ(anc.of_check_skp_qysj(kDisk, 1, 9, std::nullopt, std::nullopt, false, info), 1);
    EXPECT_EQ(boxes.callCount(), 0u);
}

TEST_F(DeviceReads, EnterpriseDataOfThisDiskOnly)
{
    std::string mc, dm, swmc, swdm, info;
    ASSERT_EQ(anc.of_read_skp_nsrxx(kDisk, 1, 9, mc, dm, swmc, swdm, true, info), 1) << info;
    EXPECT_EQ(mc, "深圳示例运输有限公司");
    EXPECT_EQ(dm, "440300000000000001A0");
    EXPECT_EQ(swmc, "深圳市国家税务局");
    EXPECT_EQ(swdm, "14403000000");

    std::string nsrdm;
    ASSERT_EQ(anc.of_read_csp_nsrxx(kReporting, 1, 9, nsrdm, true, info), 1) << info;
    EXPECT_EQ(nsrdm, "440300000000000001A0");
}

TEST_F(DeviceReads, TaxRatesComeInPercent)
{
    rt::DataWindowDef def;
    def.name = "d_slv_test";
    def.columns = {rt::ColumnDef::number("slv")};
    rt::DataStore rates(rt::makeDef(def));
    rates.insertrow(0);  // an old row goes
    std::string info;
    nvo_fpmx2skp_inherit codec(session);
    ASSERT_EQ(codec.of_read_skp_szsm(kDisk, 1, 9, rates, true, info), 1) << info;
    ASSERT_EQ(rates.rowcount(), 3);
    EXPECT_EQ(rates.getitemdecimal(1, "slv"), rt::Decimal(11));
    EXPECT_EQ(rates.getitemdecimal(2, "slv"), rt::Decimal(3));
    EXPECT_EQ(rates.getitemdecimal(3, "slv"), rt::Decimal(17));
}

TEST_F(DeviceReads, AnotherDiskFailsEveryReadWithTheSessionsText)
{
    const std::string other = "661000000009";
    std::string info;
    rt::DateTime d = rt::DateTime(rt::Date(2001, 2, 3), rt::Time()), t = d;
    EXPECT_EQ(anc.of_read_skp_clock(other, 1, 9, d, t, false, info), 0);
    EXPECT_EQ(d, rt::DateTime(rt::Date(2001, 2, 3), rt::Time()));
    EXPECT_FALSE(info.empty());

    std::string mc = "keep", dm = "keep", swmc, swdm;
    info.clear();
    EXPECT_EQ(anc.of_read_skp_nsrxx(other, 1, 9, mc, dm, swmc, swdm, false, info), 0);
    EXPECT_EQ(dm, "keep");
    EXPECT_FALSE(info.empty());
    EXPECT_EQ(boxes.callCount(), 0u);
}
