// Whole invoices through the record writer, the device session, the device
// library and a simulated tax-control disk, and back through the reading
// functions and the record reader.
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/messagebox.h"
#include "tests/support/invoice_stores.h"
#include "tests/support/sim_disk_session.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using rt::Decimal;

using fitest::kTaxpayer;
const char* const kDisk = fitest::kTaxDisk;
const char* const kCode = fitest::kInvoiceCode;

// The real device library, except for the read-back of chosen days or a
// damaged answer, which the simulated disk never gives.
struct Library : fidevice::SkpLibrary {
    std::set<std::string> failingDays;
    bool damageFirstRecord = false;
    int readinvodetaillength(int mode, const std::string& condition, std::string& room) override
    {
        for (const auto& d : failingDays)
            if (condition.find(d) != std::string::npos) return -2;
        return SkpLibrary::readinvodetaillength(mode, condition, room);
    }
    int readinvodetail(int mode, const std::string& condition, std::string& room) override
    {
        const int r = SkpLibrary::readinvodetail(mode, condition, room);
        if (r == 0 && damageFirstRecord && room.size() > 14) room.replace(12, 2, "09");
        return r;
    }
};

struct ReadBack : ::testing::Test, fitest::SimDiskSession<Library> {
    ReadBack() : SimDiskSession(fitest::stockedDisks(20)) {}
    void SetUp() override
    {
        std::string fpmb, info;
        ASSERT_EQ(session.of_skp_querycurinvotemp(true, true, kDisk, 1, 9, fpmb, false, info), 1) << info;
        ASSERT_TRUE(nvo_fpmx2skp_inherit::of_template_widths(fpmb, w[0], w[1], w[2], w[3]));
    }
    void TearDown() override
    {
        session.nvo_skpcmd0::of_public_closedisk(0);
    }

    // Writes the invoice, issues it (kind 0 positive, 1 negative) and returns the device's answer.
    std::string issue(InvoiceStores& s, int kind)
    {
        std::string record, info, skm;
        EXPECT_TRUE(codec.of_fpmx2skp_switch_fpmx(w[0], w[1], w[2], w[3], s.span(), "0", record, false, info)) << info;
        EXPECT_EQ(session.of_skp_makeoutinvo(true, true, kTaxpayer, kDisk, 1, 9, kind, "0", record, skm, false, info), 1)
            << info;
        return skm;
    }
    void sample(InvoiceStores& s, const std::string& number)
    {
        s.fillSample(kCode, number);
        s.datedNow();
    }
    int byCode(InvoiceStores& into, const char* first, const char* last, std::string& info)
    {
        return codec.of_read_fpmx_code(kDisk, 1, 9, "0", "代开单位", "440300000000000009", "深圳市国家税务局",
                                       "14403000000", kCode, first, last, into.span(), false, info);
    }
    int byDate(InvoiceStores& into, std::optional<rt::Date> from, std::optional<rt::Date> to, std::string& info)
    {
        return codec.of_read_fpmx_date(kDisk, 1, 9, "0", "代开单位", "440300000000000009", "深圳市国家税务局",
                                       "14403000000", from, to, into.span(), false, info);
    }

    nvo_fpmx2skp_inherit codec{session};
    int w[4] = {0, 0, 0, 0};
};

TEST_F(ReadBack, PositiveAndNegativeInvoicesComeBackWhole)
{
    EXPECT_EQ(w[0], 12);
    EXPECT_EQ(w[1], 8);

    InvoiceStores positive;
    sample(positive, "00000001");
    positive.addCargo("水泥", "3", "12.50", "80", "37.50", "33.78");
    const std::string answer = issue(positive, 0);
    ASSERT_GT(answer.size(), 20u);

    InvoiceStores negative;
    sample(negative, "00000002");
    negative.header.setitem(1, "tpdm", kCode);
    negative.header.setitem(1, "tphm", "00000001");
    for (const char* col : {"hjje", "se", "jshj", "xmje1"})
        negative.header.setitem(1, col, -negative.header.getitemdecimal(1, col));
    issue(negative, 1);

    InvoiceStores back;
    std::string info;
    ASSERT_EQ(byCode(back, "00000001", "00000002", info), 1) << info;
    ASSERT_EQ(back.header.rowcount(), 2);
    rt::DataStore& h = back.header;
    const char* texts[] = {"jddm", "jqbh", "shrmc", "shrdm", "fhrmc", "fhrdm", "spfmc", "spfdm", "cyrmc", "cyrdm",
                           "swjgmc", "swjgdm", "qyd", "jyd", "ddd", "dz", "qtxm1", "czch", "ccdw", "bz",
                           "skr", "fhr", "kpr", "dkbz", "fplx"};
    for (const char* col : texts) EXPECT_EQ(h.getitemstring(1, col), positive.header.getitemstring(1, col)) << col;
    EXPECT_EQ(h.getitemstring(1, "jdhm"), "00000001");
    EXPECT_EQ(h.getitemstring(1, "fpbz"), "0");
    EXPECT_EQ(h.getitemdecimal(1, "hjje"), Decimal(1250));
    EXPECT_EQ(h.getitemdecimal(1, "jshj"), Decimal::fromString("1387.50"));
    EXPECT_EQ(h.getitemdecimal(1, "slv"), Decimal(11));
    EXPECT_EQ(h.getitemdatetime(1, "kpsj"), positive.header.getitemdatetime(1, "kpsj"));
    EXPECT_FALSE(h.getitemstring(1, "skm").empty());
    EXPECT_EQ(h.getitemstring(1, "tpdm"), "");

    EXPECT_EQ(h.getitemstring(2, "fpbz"), "2");
    EXPECT_EQ(h.getitemdecimal(2, "hjje"), Decimal(-1250));
    EXPECT_EQ(h.getitemdecimal(2, "se"), Decimal::fromString("-137.50"));
    EXPECT_EQ(h.getitemstring(2, "tphm"), "00000001");

    ASSERT_EQ(back.fees.rowcount(), 4);
    EXPECT_EQ(back.fees.getitemstring(2, "xmmc"), "装卸费");
    EXPECT_EQ(back.fees.getitemstring(2, "sfhs"), "0");
    ASSERT_EQ(back.cargo.rowcount(), 3);
    EXPECT_EQ(back.cargo.getitemstring(2, "xmmc"), "水泥");
    EXPECT_EQ(back.cargo.getitemdecimal(2, "bhsje"), Decimal::fromString("33.78"));
    EXPECT_EQ(back.cargo.getitemnumber(2, "xh"), 2);
    EXPECT_EQ(back.cargo.getitemstring(3, "jdhm"), "00000002");

    // By date: today's two invoices, one device read.
    InvoiceStores day;
    const rt::Date today = rt::Date::today();
    ASSERT_EQ(byDate(day, today, today, info), 1) << info;
    EXPECT_EQ(day.header.rowcount(), 2);
    EXPECT_EQ(day.fees.rowcount(), 4);
}

TEST_F(ReadBack, DaysThatFailToReadAreReported)
{
    InvoiceStores s;
    sample(s, "00000001");
    issue(s, 0);
    const rt::Date today = rt::Date::today();
    const rt::Date yesterday = today.addDays(-1);
    library.failingDays = {yesterday.format("YYYYMMDD")};

    InvoiceStores back;
    std::string info;
    EXPECT_EQ(byDate(back, yesterday, today, info), -1);
    EXPECT_NE(info.find("以下日期的发票未能从税控盘读出：" + yesterday.format("YYYY-MM-DD")), std::string::npos)
        << info;
    EXPECT_EQ(back.header.rowcount(), 1);   // today's invoice is still there
    EXPECT_EQ(boxes.callCount(), 0u);

    // A range that ends before it starts reads nothing and succeeds.
    EXPECT_EQ(byDate(back, today, yesterday, info), 1);
    EXPECT_EQ(back.header.rowcount(), 0);
    EXPECT_EQ(byDate(back, std::nullopt, today, info), 0);
}

// The disk answers "no data" for a day without invoices and for numbers it
// holds nothing for: those reads were made and found no rows.
TEST_F(ReadBack, EmptyDaysAndEmptyNumberRangesAreReadsWithoutRows)
{
    const rt::Date today = rt::Date::today();
    const rt::Date before = today.addDays(-2);
    InvoiceStores early, late;
    sample(early, "00000001");
    early.header.setitem(1, "kprq", rt::DateTime(before, rt::Time()));
    early.header.setitem(1, "kpsj", rt::DateTime(before, rt::Time(9, 30, 0)));
    issue(early, 0);
    sample(late, "00000002");
    issue(late, 0);

    InvoiceStores back;
    std::string info = "old";
    ASSERT_EQ(byDate(back, before, today, info), 1) << info;   // the day between holds nothing
    EXPECT_EQ(info, "");
    ASSERT_EQ(back.header.rowcount(), 2);
    EXPECT_EQ(back.header.getitemstring(1, "jdhm"), "00000001");
    EXPECT_EQ(back.header.getitemstring(2, "jdhm"), "00000002");
    EXPECT_EQ(byDate(back, today.addDays(-1), today.addDays(-1), info), 1) << info;
    EXPECT_EQ(back.header.rowcount(), 0);

    struct Case {
        const char* first;
        const char* last;
        long rows;
    } cases[] = {
        {"00000001", "00000002", 2},
        {"00000005", "00000009", 0},   // numbers never issued
        {"00000002", "00000001", 0},   // a range without a number in it
    };
    for (const Case& c : cases) {
        info = "old";
        EXPECT_EQ(byCode(back, c.first, c.last, info), 1) << c.first << " " << info;
        EXPECT_EQ(info, "") << c.first;
        EXPECT_EQ(back.header.rowcount(), c.rows) << c.first;
    }
    EXPECT_EQ(boxes.callCount(), 0u);

    // A day whose read fails for another reason is still named.
    library.failingDays = {today.addDays(-1).format("YYYYMMDD")};
    EXPECT_EQ(byDate(back, before, today, info), -1);
    EXPECT_NE(info.find(today.addDays(-1).format("YYYY-MM-DD")), std::string::npos) << info;
    EXPECT_EQ(info.find(before.format("YYYY-MM-DD")), std::string::npos) << info;
    EXPECT_EQ(back.header.rowcount(), 2);
}

TEST_F(ReadBack, DamagedRecordsAndFailedReadsAreReported)
{
    InvoiceStores a, b;
    sample(a, "00000001");
    sample(b, "00000002");
    issue(a, 0);
    issue(b, 0);

    library.damageFirstRecord = true;
    InvoiceStores back;
    std::string info;
    EXPECT_EQ(byCode(back, "00000001", "00000002", info), -1);
    EXPECT_EQ(info, "税控盘返回的发票数据中有1条记录数据异常，未能读出！");
    ASSERT_EQ(back.header.rowcount(), 1);   // the sound record is read all the same
    EXPECT_EQ(back.header.getitemstring(1, "jdhm"), "00000002");

    library.damageFirstRecord = false;
    library.failingDays = {kCode};   // the code condition carries the invoice code
    EXPECT_EQ(byCode(back, "00000001", "00000002", info), -1);
    EXPECT_EQ(back.header.rowcount(), 0);
    EXPECT_FALSE(info.empty());
}

}  // namespace
