// The texts of the disk-exchange windows: reported-invoice records, the
// marking of a list by the tax authority's answer, the reporting period and
// the check-detail record.
#include "device/nvo_skpcmd_inherit.h"
#include "functions/exchange/exchange_layouts.h"
#include "functions/exchange/exchange_records.h"
#include "invoice/module_globals.h"

#include <gtest/gtest.h>

using namespace fifunctions;

namespace {

std::string pad(std::size_t n) { return std::string(n, ' '); }

} // namespace

TEST(ReportedRecords, RequestRecordsAreCodeAndNumberRightAligned)
{
    struct Case { const char* code; const char* number; std::string record; };
    const Case cases[] = {
        {"144031100001", "00000001", pad(4) + "144031100001" + pad(4) + "00000001"},
        {"1234567890", "12345678", pad(6) + "1234567890" + pad(4) + "12345678"},
        {"1", "2", pad(15) + "1" + pad(11) + "2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reportedRecord(c.code, c.number), c.record) << c.code;
        EXPECT_EQ(c.record.size(), 28u);
    }
}

TEST(ReportedRecords, AnswersAreCutEveryTwentyEightCharacters)
{
    const std::string a = reportedRecord("144031100001", "00000001");
    const std::string b = pad(2) + "144031100001  " + "00000002" + pad(4);   // blanks on both sides
    struct Case {
        const char* name;
        std::string answer;
        std::vector<std::pair<std::string, std::string>> records;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"one", a, {{"144031100001", "00000001"}}},
        {"blanks on both sides", a + b, {{"144031100001", "00000001"}, {"144031100001", "00000002"}}},
        // A shorter last piece: its first up to 16 and last up to 12 characters.
        {"short tail", a + pad(2) + "14403110000100000003",
         {{"144031100001", "00000001"}, {"14403110000100", "000100000003"}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::string>> got;
        for (const ReportedInvoice& r : reportedRecords(c.answer)) got.emplace_back(r.fpdm, r.fphm);
        EXPECT_EQ(got, c.records) << c.name;
    }
}

TEST(ReportedRecords, TheAnswerMarksRowsByValue)
{
    rt::DataStore list(d_xxjh_fpcx());
    const char* rows[][2] = {{"144031100001", "00000001"}, {"144031100001", "00000002"},
                             {"144031100002", "00000001"}, {"144031100001", "00000004"}};
    for (const auto& r : rows) {
        const long row = list.insertrow(0);
        list.setitem(row, "fpdm", std::string(r[0]));
        list.setitem(row, "fphm", std::string(r[1]));
        list.setitem(row, "fpbz", std::string("0"));
    }
    const std::string answer = reportedRecord("144031100001", "00000002") +
                               pad(1) + "144031100001" + pad(3) + "  00000002" + pad(2) +   // the same, padded
                               reportedRecord("144031100009", "00000001") +              // not in the list
                               reportedRecord("1' or '1'='1", "00000001") +               // text, not a condition
                               reportedRecord("144031100002", "1");                       // number of another length
    markReported(list, answer);
    std::vector<std::string> flags;
    for (long r = 1; r <= list.rowcount(); ++r) flags.push_back(list.getitemstring(r, "fpbz"));
    EXPECT_EQ(flags, (std::vector<std::string>{"0", "1", "0", "0"}));
    EXPECT_EQ(list.rowcount(), 4);
}

namespace {

// Monitoring record "01" as the session hands it back (six-character frame
// first): the reporting window's first day at 53-60, its last at 61-68.
std::string monitoring(const std::string& first, const std::string& last)
{
    std::string rec(96, '0');
    rec.replace(6, 8, "20991231");
    rec.replace(52, 8, first);
    rec.replace(60, 8, last);
    return rec;
}

} // namespace

TEST(ReportingPeriod, EndsAtTheWindowsLastDayOrYesterday)
{
    const rt::Date today(2013, 6, 15);
    struct Case {
        const char* name;
        std::string first, last;
        rt::Date end;
        bool empty;
    };
    const Case cases[] = {
        {"device date before the last day", "20130601", "20130630", rt::Date(2013, 6, 14), false},
        {"device date on the last day", "20130601", "20130615", rt::Date(2013, 6, 14), false},
        {"device date after the last day", "20130501", "20130531", rt::Date(2013, 5, 31), false},
        {"device date on the first day", "20130615", "20130630", rt::Date(2013, 6, 14), true},
        {"one day", "20130614", "20130620", rt::Date(2013, 6, 14), false},
    };
    for (const Case& c : cases) {
        const auto p = reportingPeriod(monitoring(c.first, c.last), today);
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->firstText, c.first.substr(0, 4) + "-" + c.first.substr(4, 2) + "-" + c.first.substr(6)) << c.name;
        EXPECT_EQ(p->last, c.end) << c.name;
        EXPECT_EQ(p->empty(), c.empty) << c.name;
    }
    EXPECT_FALSE(reportingPeriod(monitoring("20130699", "20130630"), today)) << "a first day that is no date";
    EXPECT_FALSE(reportingPeriod(monitoring("20130601", "        "), today)) << "a last day that is no date";
    EXPECT_FALSE(reportingPeriod("000000201306", today)) << "a record cut short";
}

TEST(CheckDetailRecord, DeviceTypeSerialAndSections)
{
    struct Case { int fpbm; std::string sections, record; };
    const Case cases[] = {
        {9, "00", "661000000001" "09" "00000000" "00"},
        {11, "00", "661000000001" "0b" "00000000" "00"},
        {9, "01144031100001000000010000000a", "661000000001" "09" "00000000" "01144031100001000000010000000a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkDetailRecord(gnvo_skpcmd(), "661000000001", c.fpbm, c.sections), c.record) << c.fpbm;
}
