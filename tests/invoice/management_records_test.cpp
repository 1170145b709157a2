// The management-data readers on records laid out field by field, handed in
// by the library in place of the disk's answer, through the real session.
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/dwdef.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "tests/support/sim_disk_session.h"

#include <gtest/gtest.h>

#include <map>

namespace {

const char* const kDisk = fitest::kTaxDisk;

// The real library, with chosen records answering instead of the disk; a
// record number mapped to "" is refused.
struct RecordLibrary : fidevice::SkpLibrary {
    std::map<int, std::string> records;
    std::string clock;  // the 14 digits the clock answers with; "" leaves the disk's
    bool clockFails = false;
    int getclock(int unit, std::string& room) override
    {
        if (clockFails) return -1;
        if (clock.empty()) return fidevice::SkpLibrary::getclock(unit, room);
        room = clock;
        return 0;
    }
    int readmanagedata(int unit, int tag, std::string& room) override
    {
        auto it = records.find(tag);
        if (it == records.end()) return fidevice::SkpLibrary::readmanagedata(unit, tag, room);
        if (it->second.empty()) return -1;
        room = it->second;
        return 0;
    }
};

std::string hexText(const std::string& utf8, std::size_t digits)
{
    std::string h = rt::toHex(rt::toGbk(utf8), false);
    h.resize(digits, '0');
    return h;
}

// Record "01" with the given end date, limit fields, flag byte and days.
std::string monitoring(const std::string& flags, const std::string& days = "005A")
{
    return std::string("000000") + "20240301" + "000000002710" + "0000000F4240" + "000000000000" + "10" +
           "20240301" + "20241231" + "09" + flags + "00" + "000000000000" + days + "00";
}

std::string taxOffice(const std::string& codeField)
{
    return std::string("000000") + codeField + hexText("某某税务局", 160) + hexText("某某运输公司", 160) +
           std::string(16, '0') + std::string(160, '0');
}

struct Records : ::testing::Test, fitest::SimDiskSession<RecordLibrary> {
    nvo_fpmx2skp_ancestor anc{session};
};

} // namespace

TEST_F(Records, MonitoringFieldsAndTheReversedInvoiceCheckBit)
{
    struct Case { const char* flags; int check; };
    for (const Case& c : {Case{"02", 1}, {"03", 1}, {"FF", 1}, {"00", 0}, {"01", 0}, {"FD", 0}}) {
        library.records[1] = monitoring(c.flags);
        rt::DateTime end, start;
        rt::Decimal single, positive, negative;
        long days = 0;
        int check = -1;
        std::string info;
        ASSERT_EQ(anc.of_read_skp_jksj(kDisk, 1, 9, end, single, positive, negative, start, days, check, false, info),
                  1)
            << info;
        EXPECT_EQ(check, c.check) << c.flags;
        EXPECT_EQ(single, rt::Decimal::fromString("100.00"));
        EXPECT_EQ(positive, rt::Decimal::fromString("10000.00"));
        EXPECT_EQ(negative, rt::Decimal(0));
        EXPECT_EQ(days, 90);
        EXPECT_EQ(end, rt::DateTime(rt::Date(2024, 3, 1), rt::Time()));
    }
}

TEST_F(Records, TaxOfficeCodeKeepsElevenMinusItsLeadingDigit)
{
    struct Case { const char* field; const char* code; };
    for (const Case& c : {Case{"214403000001", "403000001"}, {"014403000001", "14403000001"}}) {
        library.records[3] = taxOffice(c.field);
        std::string mc, dm, swmc, swdm, info;
        ASSERT_EQ(anc.of_read_skp_nsrxx(kDisk, 1, 9, mc, dm, swmc, swdm, false, info), 1) << info;
        EXPECT_EQ(swdm, c.code);
        EXPECT_EQ(swmc, "某某税务局");
        EXPECT_EQ(mc, "某某运输公司");
    }
}

TEST_F(Records, SecondRecordFailingLeavesOnlyTheTaxpayerNumber)
{
    library.records[3] = "";
    std::string mc = "keep", dm = "keep", swmc = "keep", swdm = "keep", info;
    EXPECT_EQ(anc.of_read_skp_nsrxx(kDisk, 1, 9, mc, dm, swmc, swdm, false, info), 0);
    EXPECT_EQ(dm, "440300000000000001A0");
    EXPECT_EQ(mc, "keep");
    EXPECT_EQ(swmc, "keep");
    EXPECT_EQ(swdm, "keep");
    EXPECT_NE(info.find("读取管理信息"), std::string::npos) << info;
}

TEST_F(Records, RecordOfAnotherDiskIsMinusOneWithNothingAssignedAndSaysSo)
{
    library.records[2] = std::string("000000") + "661000000099" + "440300000000000001A0" + std::string(14, '0');
    const std::string said = "税控盘中的企业信息不属于本税控盘（" + std::string(kDisk) + "），不能使用！";
    std::string mc = "keep", dm = "keep", swmc = "keep", swdm = "keep", info = "keep";
    EXPECT_EQ(anc.of_read_skp_nsrxx(kDisk, 1, 9, mc, dm, swmc, swdm, false, info), -1);
    EXPECT_EQ(dm, "keep");
    EXPECT_EQ(info, said);
    EXPECT_EQ(boxes.callCount(), 0u);
    info.clear();
    EXPECT_EQ(anc.of_read_skp_nsrxx(kDisk, 1, 9, mc, dm, swmc, swdm, true, info), -1);
    EXPECT_EQ(info, said);
    ASSERT_EQ(boxes.callCount(), 1u);
    EXPECT_EQ(boxes.lastCall().text, said);
    EXPECT_EQ(boxes.lastCall().title, "错误信息");
    // The disk's own number passes.
    library.records[2] = std::string("000000") + "661000000001" + "440300000000000001A0" + std::string(14, '0');
    EXPECT_EQ(anc.of_read_skp_nsrxx(kDisk, 1, 9, mc, dm, swmc, swdm, true, info), 1);
}

TEST_F(Records, RateTableTakesWholeEntriesOnly)
{
    auto entry = [](const char* rate6) { return std::string(8, '0') + rate6 + std::string(160, '0'); };
    rt::DataWindowDef def;
    def.name = "d_rates_records_test";
    def.columns = {rt::ColumnDef::number("slv")};
    rt::DataStore rates(rt::makeDef(def));
    nvo_fpmx2skp_inherit codec(session);
    std::string info;

    library.records[4] = "000000" + entry("0000AA") + entry("00001E") + std::string(173, '0');
    ASSERT_EQ(codec.of_read_skp_szsm(kDisk, 1, 9, rates, false, info), 1) << info;
    ASSERT_EQ(rates.rowcount(), 2);
    EXPECT_EQ(rates.getitemdecimal(1, "slv"), rt::Decimal(17));
    EXPECT_EQ(rates.getitemdecimal(2, "slv"), rt::Decimal(3));

    library.records[4] = "000000";
    ASSERT_EQ(codec.of_read_skp_szsm(kDisk, 1, 9, rates, false, info), 1);
    EXPECT_EQ(rates.rowcount(), 0);

    rates.insertrow(0);
    library.records[4] = "";
    EXPECT_EQ(codec.of_read_skp_szsm(kDisk, 1, 9, rates, false, info), 0);
    EXPECT_EQ(rates.rowcount(), 1);  // left as it was
}

TEST_F(Records, ClockThatIsNoDateIsRefusedAndLeavesTheValues)
{
    library.clock = "20131308164704";  // month 13
    const rt::DateTime before(rt::Date(2001, 2, 3), rt::Time(4, 5, 6));
    rt::DateTime day = before, time = before;
    std::string info;
    EXPECT_EQ(anc.of_read_skp_clock(kDisk, 1, 9, day, time, false, info), 0);
    EXPECT_EQ(info, "税控盘时钟异常：20131308164704 ！！");
    EXPECT_EQ(day, before);
    EXPECT_EQ(time, before);
    EXPECT_EQ(boxes.callCount(), 0u);
    EXPECT_EQ(anc.of_read_skp_clock(kDisk, 1, 9, day, time, true, info), 0);
    EXPECT_EQ(boxes.lastCall().title, "错误信息");

    library.clock = "20130708164704";
    ASSERT_EQ(anc.of_read_skp_clock(kDisk, 1, 9, day, time, false, info), 1) << info;
    EXPECT_EQ(day, rt::DateTime(rt::Date(2013, 7, 8), rt::Time()));
    EXPECT_EQ(time, rt::DateTime(rt::Date(2013, 7, 8), rt::Time(16, 47, 4)));
}

TEST_F(Records, HintsShowNothingWhenALaterReadFails)
{
    // Ten invoices are left, so the invoices warning is ready when the clock fails.
    library.records[1] = monitoring("00");
    library.clockFails = true;
    EXPECT_FALSE(anc.of_hint_info(kDisk, 1, 9, 100, true, 100, true));
    EXPECT_EQ(boxes.callCount(), 0u);
    library.clockFails = false;
    EXPECT_TRUE(anc.of_hint_info(kDisk, 1, 9, 100, true, 0, false));  // the same invoices warning does show
    EXPECT_EQ(boxes.lastCall().text, "发票剩余张数为 10 张！");
    boxes.clear();

    // A clock text that is no date: its own box, then the hints go on with 1900-01-01.
    library.clockFails = false;
    library.clock = "20131308164704";
    EXPECT_TRUE(anc.of_hint_info(kDisk, 1, 9, 0, false, 100, true));
    ASSERT_EQ(boxes.callCount(), 1u);
    EXPECT_EQ(boxes.lastCall().text, "税控盘时钟异常：20131308164704 ！！");
}
