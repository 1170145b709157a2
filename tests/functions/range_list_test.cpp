// Range lists of the usage report: entries, sort, merge, subtract and the
// rows written to the grid, with the worked examples (code length 12,
// number length 8) and 12-digit numbers.
#include "functions/usage_report/range_list.h"

#include <gtest/gtest.h>

using namespace fifunctions::rangelist;

namespace {

const Format k128{12, 8};
const std::string A = "144031100001", B = "144031100002";

std::string run(const std::string& code, std::int64_t first, std::int64_t last, const Format& f = k128)
{
    return f.entry(code, first, last).value();
}

std::string list(std::initializer_list<std::string> entries)
{
    std::string out;
    for (const auto& e : entries) out += e;
    return out;
}

} // namespace

TEST(RangeList, EntryLayoutAndItsChecks)
{
    EXPECT_EQ(run(A, 101, 200), A + "    00000101    00000200    ");
    EXPECT_EQ(run(A, 7, 7).size(), kEntryWidth);
    const Format twelve{12, 12};
    EXPECT_EQ(run(A, 999999999999, 999999999999, twelve), A + "    999999999999999999999999");
    // Fields that would not fit are refused where the entry is built.
    EXPECT_FALSE(k128.entry("14403110000", 1, 1));            // code shorter than the template's
    EXPECT_FALSE(k128.entry("14403110000X", 1, 1));           // not digits
    EXPECT_FALSE(k128.entry(A, 1, 123456789));                // nine digits
    EXPECT_FALSE(k128.entry(A, 5, 4));                        // reversed
    EXPECT_FALSE((Format{17, 8}.entry(std::string(17, '1'), 1, 1)));
    EXPECT_FALSE((Format{12, 13}.entry(A, 1, 1)));
    EXPECT_TRUE(wellFormed(list({run(A, 1, 5), run(B, 3, 3)})));
    EXPECT_FALSE(wellFormed(run(A, 1, 5).substr(0, 39)));
    EXPECT_FALSE(wellFormed(A + "    0000000x    00000001    "));
    EXPECT_EQ(entryCount(std::string(85, ' ')), 2);
}

TEST(RangeList, SortOrdersByCodeThenNumbers)
{
    EXPECT_EQ(sortList(list({run(A, 7, 7), run(B, 3, 3), run(A, 5, 5), run(A, 1, 1)})),
              list({run(A, 1, 1), run(A, 5, 5), run(A, 7, 7), run(B, 3, 3)}));
    EXPECT_EQ(sortList(""), "");
}

TEST(RangeList, MergeJoinsOnlyAdjacentNeighbours)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {run(A, 1, 5), run(A, 1, 5)},
        {list({run(A, 1, 5), run(A, 6, 9)}), run(A, 1, 9)},
        {list({run(A, 1, 5), run(A, 6, 9), run(A, 10, 12)}), run(A, 1, 12)},
        {list({run(A, 1, 5), run(A, 7, 9)}), list({run(A, 1, 5), run(A, 7, 9)})},
        {list({run(A, 1, 5), run(A, 3, 8)}), list({run(A, 1, 5), run(A, 3, 8)})},
        {list({run(A, 1, 5), run(B, 6, 9)}), list({run(A, 1, 5), run(B, 6, 9)})},
    };
    for (const auto& c : cases) EXPECT_EQ(mergeList(c.in), c.out) << c.in;
}

TEST(RangeList, SubtractRemovesNumbersOccurrenceByOccurrence)
{
    const std::string all = run(A, 1, 10);
    const struct {
        std::string from, less, out;
    } cases[] = {
        {all, run(A, 4, 6), list({run(A, 1, 3), run(A, 7, 10)})},
        {all, run(A, 1, 10), ""},
        {all, run(A, 1, 3), run(A, 4, 10)},
        {all, run(A, 8, 12), run(A, 1, 7)},
        {all, run(A, 11, 20), all},
        {all, run(B, 4, 6), all},
        {all, list({run(A, 2, 3), run(A, 6, 7)}), list({run(A, 1, 1), run(A, 4, 5), run(A, 8, 10)})},
        {list({run(A, 1, 5), run(A, 1, 5)}), run(A, 3, 3), list({run(A, 1, 2), run(A, 1, 5), run(A, 4, 5)})},
        {list({run(A, 6, 9), run(A, 1, 5)}), "", run(A, 1, 9)},
        {"", run(A, 1, 1), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(subtractList(c.from, c.less), c.out) << c.from << " - " << c.less;
}

TEST(RangeList, TwelveDigitNumbersBeyond32Bits)
{
    const Format f{12, 12};
    const std::int64_t big = 5000000000;
    const std::string l = list({run(A, big + 5, big + 9, f), run(A, big, big + 4, f)});
    EXPECT_EQ(mergeList(sortList(l)), run(A, big, big + 9, f));
    EXPECT_EQ(subtractList(l, run(A, big + 2, big + 2, f)), list({run(A, big, big + 1, f), run(A, big + 3, big + 9, f)}));
    const auto rows = writtenRuns(run(A, big, big + 9, f));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].count, 10);
    EXPECT_EQ(rows[0].first, "005000000000");
}

TEST(RangeList, WrittenRowsTakeCountAndPaddedFirstNumber)
{
    const auto rows = writtenRuns(list({run(A, 101, 200), run(B, 7, 7)}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].count, 100);
    EXPECT_EQ(rows[0].first, "00000101");
    EXPECT_EQ(rows[1].count, 1);
    EXPECT_TRUE(writtenRuns("").empty());
}
