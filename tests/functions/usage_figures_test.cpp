// Figures of the usage report: the three months of a reference date, the
// invoice details and segments read from their texts, the backward pass.
#include "functions/usage_report/usage_figures.h"

#include <gtest/gtest.h>

using namespace fifunctions;
using rt::Date;

namespace {

const std::string C = "144031100001";

// A detail record of `bodyBytes` bytes holding the code and number at 251.
std::string detail(const std::string& state, const std::string& number, int bodyBytes = 128)
{
    char len[5];
    std::snprintf(len, sizeof len, "%04x", bodyBytes);
    std::string body(std::size_t(bodyBytes) * 2, '0');
    body.replace(250 - 14, C.size(), C);
    body.replace(250 - 14 + C.size(), number.size(), number);
    return "00000000" + std::string(len) + state + body;
}

std::string segment(const std::string& date, const std::string& first, int total, int unused)
{
    char counts[9];
    std::snprintf(counts, sizeof counts, "%04x%04x", total, unused);
    return date + std::string(40, '0') + C + first + counts;
}

std::string segments(std::initializer_list<std::string> records)
{
    char n[3];
    std::snprintf(n, sizeof n, "%02zx", records.size());
    std::string out = C + "00000001" + "00000064" + n;
    for (const auto& r : records) out += r;
    return out;
}

std::string entry(std::int64_t first, std::int64_t last) { return *rangelist::Format{12, 8}.entry(C, first, last); }

struct Figures : ::testing::Test {
    Figures() { f.setFormat({12, 8}); }
    UsageFigures f{Date(2013, 5, 9)};
};

} // namespace

TEST(UsageMonths, ThreeMonthsOfAReferenceDate)
{
    const struct {
        Date ref;
        Date m1a, m1z, m2a, m2z, m3a;
    } cases[] = {
        {Date(2013, 1, 15), Date(2012, 11, 1), Date(2012, 11, 30), Date(2012, 12, 1), Date(2012, 12, 31), Date(2013, 1, 1)},
        {Date(2013, 2, 20), Date(2012, 12, 1), Date(2012, 12, 31), Date(2013, 1, 1), Date(2013, 1, 31), Date(2013, 2, 1)},
        {Date(2013, 3, 1), Date(2013, 1, 1), Date(2013, 1, 31), Date(2013, 2, 1), Date(2013, 2, 28), Date(2013, 3, 1)},
        {Date(2012, 3, 10), Date(2012, 1, 1), Date(2012, 1, 31), Date(2012, 2, 1), Date(2012, 2, 29), Date(2012, 3, 1)},
        {Date(2013, 12, 31), Date(2013, 10, 1), Date(2013, 10, 31), Date(2013, 11, 1), Date(2013, 11, 30), Date(2013, 12, 1)},
    };
    for (const auto& c : cases) {
        UsageFigures f(c.ref);
        EXPECT_EQ(f.month(1).first, c.m1a) << c.ref.toString();
        EXPECT_EQ(f.month(1).last, c.m1z);
        EXPECT_EQ(f.month(2).first, c.m2a);
        EXPECT_EQ(f.month(2).last, c.m2z);
        EXPECT_EQ(f.month(3).first, c.m3a);
        EXPECT_EQ(f.month(3).last, c.ref);
    }
}

TEST_F(Figures, DetailsCountIssuedAndVoided)
{
    const std::string day = detail("00", "00000007") + detail("01", "00000008", 0x90) + detail("03", "00000009");
    ASSERT_TRUE(f.addDetails(2, day));
    ASSERT_TRUE(f.addDetails(2, ""));
    const UsageMonth& m = f.month(2);
    EXPECT_EQ(m.count[std::size_t(UsageSection::Issued)], 3);
    EXPECT_EQ(m.count[std::size_t(UsageSection::Voided)], 1);
    EXPECT_EQ(m.list[std::size_t(UsageSection::Issued)], entry(7, 7) + entry(8, 8) + entry(9, 9));
    EXPECT_EQ(m.list[std::size_t(UsageSection::Voided)], entry(9, 9));
    // Figures already there are added to.
    ASSERT_TRUE(f.addDetails(2, detail("02", "00000010")));
    EXPECT_EQ(f.month(2).count[std::size_t(UsageSection::Voided)], 2);
}

TEST_F(Figures, CutOrOverrunningDetailsAreAFailedRead)
{
    const std::string good = detail("00", "00000007");
    for (const std::string& bad : {good.substr(0, good.size() - 2),         // body overruns the text
                                   detail("00", "00000007", 120),           // too short to hold code and number
                                   good + detail("00", "0000000x"),         // number not digits
                                   good.substr(0, 8) + "zzzz" + good.substr(12)}) {
        UsageFigures g(Date(2013, 5, 9));
        g.setFormat({12, 8});
        EXPECT_FALSE(g.addDetails(3, bad));
        EXPECT_EQ(g.month(3).count[std::size_t(UsageSection::Issued)], 0);
        EXPECT_EQ(g.month(3).list[std::size_t(UsageSection::Issued)], "");
    }
}

TEST_F(Figures, SegmentsGiveStockBoughtAndTheBackwardPass)
{
    // Issued in May: 1001..1010 (the first ten numbers of the April segment).
    std::string may;
    for (int n = 1001; n <= 1010; ++n) may += detail("00", "0000" + std::to_string(n));
    ASSERT_TRUE(f.addDetails(3, may));
    // Bought 15 April 2013: 1001..1100, 30 unused (1071..1100).
    ASSERT_TRUE(f.addSegments(segments({segment("20130415", "00001001", 100, 30)})));
    f.normalise();
    auto count = [&](int m, UsageSection s) { return f.month(m).count[std::size_t(s)]; };
    auto lst = [&](int m, UsageSection s) { return f.month(m).list[std::size_t(s)]; };
    EXPECT_EQ(count(3, UsageSection::Closing), 30);
    EXPECT_EQ(lst(3, UsageSection::Closing), entry(1071, 1100));
    EXPECT_EQ(count(2, UsageSection::Bought), 100);
    EXPECT_EQ(lst(2, UsageSection::Bought), entry(1001, 1100));
    // Month 3: opening = issued + closing - bought(0) = 40: 1001..1010 and 1071..1100.
    EXPECT_EQ(count(3, UsageSection::Opening), 40);
    EXPECT_EQ(lst(3, UsageSection::Opening), entry(1001, 1010) + entry(1071, 1100));
    // Month 2 closes with month 3's opening and opened with nothing of it.
    EXPECT_EQ(count(2, UsageSection::Closing), 40);
    EXPECT_EQ(count(2, UsageSection::Opening), -60);
    EXPECT_EQ(lst(2, UsageSection::Opening), "");
    EXPECT_EQ(count(1, UsageSection::Closing), -60);
}

TEST_F(Figures, EmptySegmentTextAndFailures)
{
    ASSERT_TRUE(f.addDetails(3, detail("00", "00000002") + detail("00", "00000001")));
    ASSERT_TRUE(f.addSegments(""));
    EXPECT_EQ(f.month(3).count[std::size_t(UsageSection::Opening)], 2);
    EXPECT_EQ(f.month(3).list[std::size_t(UsageSection::Opening)], entry(1, 2));
    UsageFigures g(Date(2013, 5, 9));
    g.setFormat({12, 8});
    const std::string whole = segments({segment("20130415", "00001001", 100, 30)});
    EXPECT_FALSE(g.addSegments(whole.substr(0, whole.size() - 1)));
    EXPECT_EQ(g.month(3).count[std::size_t(UsageSection::Closing)], 0);
    // A fully used segment bought in another year adds to no bought figure.
    ASSERT_TRUE(g.addSegments(segments({segment("20120415", "00000001", 50, 0)})));
    EXPECT_EQ(g.month(2).count[std::size_t(UsageSection::Bought)], 0);
    EXPECT_EQ(g.month(3).count[std::size_t(UsageSection::Closing)], 0);
}
