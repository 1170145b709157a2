#include "runtime/expression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>

using rt::Date;
using rt::Decimal;
using rt::Value;

namespace {

Decimal dec(const char* s) { return *Decimal::parse(s); }

// Rows in memory, numbered from 1; pages of `pageSize` rows; group level 1 is
// a run of equal values in `groupColumn`. Counts cell reads so that a test can
// see how often an evaluation pass touches the rows.
class Table : public rt::ExprContext {
public:
    Table(std::vector<std::string> names, std::vector<std::vector<Value>> rows)
        : names_(std::move(names)), rows_(std::move(rows)) {}

    int columnIndex(std::string_view name) const override {
        for (size_t i = 0; i < names_.size(); ++i) {
            if (names_[i].size() == name.size() &&
                std::equal(name.begin(), name.end(), names_[i].begin(),
                           [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
                return static_cast<int>(i);
        }
        return -1;
    }
    int columnCount() const override { return static_cast<int>(names_.size()); }
    long rowCount() const override { return static_cast<long>(rows_.size()); }
    const Value& item(long row, int column) const override {
        ++reads;
        return rows_.at(static_cast<size_t>(row - 1)).at(static_cast<size_t>(column));
    }
    long currentRow() const override { return current; }
    long page(long row) const override { return pageSize ? (row - 1) / pageSize + 1 : 1; }
    long pageCount() const override { return pageSize ? (rowCount() + pageSize - 1) / pageSize : 1; }
    std::pair<long, long> pageRange(long row) const override {
        if (!pageSize) return {1, rowCount()};
        long first = (page(row) - 1) * pageSize + 1;
        return {first, std::min(rowCount(), first + pageSize - 1)};
    }
    std::pair<long, long> groupRange(int, long row) const override {
        long first = row, last = row;
        auto same = [&](long a, long b) { return rows_[a - 1][groupColumn] == rows_[b - 1][groupColumn]; };
        while (first > 1 && same(first - 1, row)) --first;
        while (last < rowCount() && same(last + 1, row)) ++last;
        return {first, last};
    }

    std::vector<std::vector<Value>>& rows() { return rows_; }

    long current = 0;
    long pageSize = 0;
    int groupColumn = 0;
    mutable long reads = 0;

private:
    std::vector<std::string> names_;
    std::vector<std::vector<Value>> rows_;
};

// Four invoice lines: number, amount, count, date, item name (Chinese), note
// (null, "x", empty, a text with a percent sign), group.
Table invoices() {
    Table t({"fphm", "je", "sl", "kprq", "xm", "bz", "groupname"},
            {
                {"0001", dec("12.50"), 3LL, Date(2012, 1, 1), "运输费", Value(), "A"},
                {"0002", dec("0.10"), 0LL, Date(2012, 2, 15), "装卸费abc", "x", "A"},
                {"0003", dec("0.20"), Value(), Date(2012, 3, 31), "仓储费 ", "", "B"},
                {"0010", Value(), 7LL, Value(), "Zg", "y%z", "B"},
            });
    t.groupColumn = 6;
    t.current = 2;
    return t;
}

// The value as text, "<null>" for null, "<error: ...>" when it does not compile.
std::string eval(const rt::ExprContext& ctx, std::string_view text, long row) {
    std::string error;
    auto e = rt::Expression::parse(text, ctx, &error);
    if (!e) return "<error: " + error + ">";
    Value v = e->evaluate(ctx, row);
    return v.isNull() ? "<null>" : rt::expressionText(v);
}

std::vector<long> matchingRows(const rt::ExprContext& ctx, std::string_view text) {
    std::string error;
    auto e = rt::Expression::parse(text, ctx, &error);
    EXPECT_TRUE(e) << text << ": " << error;
    std::vector<long> rows;
    if (!e) return rows;
    rt::ExprEvaluation pass(*e, ctx);
    for (long r = 1; r <= ctx.rowCount(); ++r)
        if (pass.test(r)) rows.push_back(r);
    return rows;
}

struct Case {
    const char* expr;
    long row;
    const char* expected;
};

void runCases(const rt::ExprContext& ctx, const std::vector<Case>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(eval(ctx, c.expr, c.row), c.expected) << c.expr << " at row " << c.row;
}

TEST(Expression, ArithmeticIsExactAndNullPropagates) {
    Table t = invoices();
    runCases(t, {
                    {"0.1 + 0.2", 1, "0.3"},
                    {"0.1 + 0.2 = 0.3", 1, "1"},
                    {"je + 1", 1, "13.5"},
                    {"je * sl", 1, "37.5"},
                    {"7 / 2", 1, "3.5"},
                    {"1 / 4", 1, "0.25"},
                    {"1 + 2 * 3", 1, "7"},
                    {"(1 + 2) * 3", 1, "9"},
                    {"10 - 2 - 3", 1, "5"},
                    {"2 ^ 10", 1, "1024"},
                    {"-2 ^ 2", 1, "-4"},
                    {"2 ^ -1", 1, "0.5"},
                    {"-je", 1, "-12.5"},
                    {"9223372036854775807 + 1", 1, "9223372036854775808"},
                    {"40 * 0.5", 1, "20"},
                    {"35 * 0.5", 1, "17.5"},
                    {"je + 1", 4, "<null>"},
                    {"sl * 2", 3, "<null>"},
                    {"1 / 0", 1, "<null>"},
                    {"je / sl", 2, "<null>"},
                });
}

TEST(Expression, TextJoinsAndComparesByCode) {
    Table t = invoices();
    runCases(t, {
                    {"fphm + '-' + xm", 1, "0001-运输费"},
                    {"\"a~\"b\" + 'c~'d' + '~~'", 1, "a\"bc'd~"},
                    {"bz + 'a'", 1, "<null>"},
                    {"'abc' < 'abd'", 1, "1"},
                    {"'a' = 'a '", 1, "0"},
                    {"'A' = 'a'", 1, "0"},
                    {"'B' < 'a'", 1, "1"},
                    {"xm = '仓储费'", 3, "0"},
                    {"xm = '仓储费 '", 3, "1"},
                    {"fphm > '0009'", 4, "1"},
                    // A number met with a text reads the text as a number.
                    {"sl = '3'", 1, "1"},
                    {"fphm = 1", 1, "1"},
                    {"fphm = 10", 4, "1"},
                    {"kprq > date('2012-01-31')", 2, "1"},
                    {"kprq = '2012-01-01'", 1, "1"},
                    {"kprq < '2012-01-01'", 1, "0"},
                });
}

TEST(Expression, NullComparisonsAreNeitherTrueNorFalse) {
    Table t = invoices();
    runCases(t, {
                    {"bz = 'x'", 1, "<null>"},
                    {"bz <> 'x'", 1, "<null>"},
                    {"not (bz = 'x')", 1, "<null>"},
                    {"bz = 'x' or 1 = 1", 1, "1"},
                    {"1 = 1 or bz = 'x'", 1, "1"},
                    {"bz = 'x' and 1 = 0", 1, "0"},
                    {"bz = 'x' and 1 = 1", 1, "<null>"},
                    {"if(bz = 'x', 'yes', 'no')", 1, "no"},
                    {"if(bz = 'x', 'yes', 'no')", 2, "yes"},
                    {"if(isnull(bz), 'none', bz)", 1, "none"},
                    {"if(isnull(bz), 'none', bz)", 2, "x"},
                    {"isnull(je)", 4, "1"},
                    {"sl in (3, 7)", 4, "1"},
                    {"sl in (3, 7)", 2, "0"},
                    {"sl not in (3, 7)", 2, "1"},
                    {"sl in (3, 7)", 3, "<null>"},
                    {"je between 0.1 and 0.2", 3, "1"},
                    {"je not between 0.1 and 0.2", 1, "1"},
                    {"je between 0.1 and 0.2", 4, "<null>"},
                });
    // A condition that meets null matches neither way.
    EXPECT_EQ(matchingRows(t, "bz = 'x'"), (std::vector<long>{2}));
    EXPECT_EQ(matchingRows(t, "bz <> 'x'"), (std::vector<long>{3, 4}));
    EXPECT_EQ(matchingRows(t, "not (bz = 'x')"), (std::vector<long>{3, 4}));
    EXPECT_EQ(matchingRows(t, "je > 1 or je <= 1"), (std::vector<long>{1, 2, 3}));
}

TEST(Expression, LikePatterns) {
    struct {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"ZGYS", "%GY%", true},  {"ZGYS", "GY%", false},      {"ZGYS", "Z_YS", true},  {"ZGYS", "z%", false},
        {"", "%", true},         {"", "_", false},            {"运输费", "运_费", true}, {"运输费", "__费", true},
        {"运输费", "_费", false}, {"运输费", "%输%", true},     {"abc", "a%%c", true},   {"abc", "%b", false},
        {"aXbXc", "a%b%c", true}, {"mississippi", "%iss%pi", true}, {"abc ", "abc", false}, {"a%b", "a%b", true},
    };
    for (const auto& c : cases) EXPECT_EQ(rt::likeMatch(c.text, c.pattern), c.match) << c.text << " like " << c.pattern;

    // Against a plain recursive matcher over whole characters, on short random
    // texts and patterns, to catch mistakes in the backtracking after a %.
    std::function<bool(const std::vector<std::string>&, size_t, const std::vector<std::string>&, size_t)> reference =
        [&](const std::vector<std::string>& s, size_t i, const std::vector<std::string>& p, size_t j) -> bool {
        if (j == p.size()) return i == s.size();
        if (p[j] == "%") return reference(s, i, p, j + 1) || (i < s.size() && reference(s, i + 1, p, j));
        if (i == s.size()) return false;
        return (p[j] == "_" || p[j] == s[i]) && reference(s, i + 1, p, j + 1);
    };
    const char* letters[] = {"a", "b", "运", "%", "_"};
    unsigned seed = 7;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int i = 0; i < 5000; ++i) {
        std::vector<std::string> s, p;
        std::string st, pt;
        for (unsigned k = next() % 7; k > 0; --k) s.push_back(letters[next() % 3]), st += s.back();
        for (unsigned k = next() % 6; k > 0; --k) p.push_back(letters[next() % 5]), pt += p.back();
        ASSERT_EQ(rt::likeMatch(st, pt), reference(s, 0, p, 0)) << st << " like " << pt;
    }

    Table t = invoices();
    // The empty-text filter of the lookup lists: a value passes, an empty text too, null does not.
    EXPECT_EQ(matchingRows(t, "bz like '%'"), (std::vector<long>{2, 3, 4}));
    EXPECT_EQ(matchingRows(t, "xm like '%费'"), (std::vector<long>{1}));
    EXPECT_EQ(matchingRows(t, "xm not like '%费%'"), (std::vector<long>{4}));
    EXPECT_EQ(matchingRows(t, "fphm like '000_'"), (std::vector<long>{1, 2, 3}));
}

TEST(Expression, TextFunctionsCountCharactersAndGbkBytes) {
    Table t = invoices();
    runCases(t, {
                    {"len(xm)", 1, "3"},
                    {"lena(xm)", 1, "6"},
                    {"lena(xm)", 2, "9"},
                    {"mid(xm, 2, 1)", 1, "输"},
                    {"mid(xm, 2)", 2, "卸费abc"},
                    {"mida(xm, 3, 2)", 1, "输"},
                    {"left(xm, 2)", 1, "运输"},
                    {"right(xm, 3)", 2, "abc"},
                    {"pos(xm, '费')", 1, "3"},
                    {"pos(xm, 'q')", 1, "0"},
                    {"trim(xm) + '|'", 3, "仓储费|"},
                    {"upper(xm)", 4, "ZG"},
                    {"lower(xm)", 4, "zg"},
                    {"fill('ab', 5)", 1, "ababa"},
                    {"space(2) + 'x'", 1, "  x"},
                    {"LEN(Xm)", 1, "3"},
                    {"len(bz)", 1, "<null>"},
                });
}

TEST(Expression, ConversionsAndDates) {
    Table t = invoices();
    runCases(t, {
                    {"string(je)", 1, "12.5"},
                    {"string(je, '###,##0.00')", 1, "12.50"},
                    {"string(12345.5, '###,##0.00')", 1, "12,345.50"},
                    {"string(40 * 0.5)", 1, "20"},
                    {"string(sl) + '张'", 1, "3张"},
                    {"string(kprq, 'yyyy-mm-dd')", 2, "2012-02-15"},
                    {"dec('abc')", 1, "0"},
                    {"dec('12.50') + 1", 1, "13.5"},
                    {"number('2.5') * 2", 1, "5"},
                    {"long('')", 1, "0"},
                    {"long('123')", 1, "123"},
                    {"integer('70000')", 1, "<null>"},
                    {"integer(je)", 1, "12"},
                    {"year(kprq)", 1, "2012"},
                    {"month(kprq)", 2, "2"},
                    {"day(kprq)", 3, "31"},
                    {"daysafter(date('2012-01-01'), kprq)", 2, "45"},
                    {"relativedate(kprq, 1)", 3, "2012-04-01"},
                    {"date('2012-13-01')", 1, "1900-01-01"},
                    {"date(2012, 2, 29)", 1, "2012-02-29"},
                    {"abs(-3)", 1, "3"},
                    {"abs(-je)", 1, "12.5"},
                    {"round(2.345, 2)", 1, "2.35"},
                    {"round(-2.345, 2)", 1, "-2.35"},
                    {"truncate(2.349, 2)", 1, "2.34"},
                    {"mod(7, 3)", 1, "1"},
                    {"mod(7.5, 2)", 1, "1.5"},
                    {"mod(7, 0)", 1, "<null>"},
                    {"max(3, sl)", 4, "7"},
                    {"min(3, sl)", 4, "3"},
                });
}

TEST(Expression, RowFunctionsAndRelativeRows) {
    Table t = invoices();
    t.pageSize = 3;
    runCases(t, {
                    {"getrow()", 3, "3"},
                    {"rowcount()", 1, "4"},
                    {"currentrow()", 1, "2"},
                    {"page()", 4, "2"},
                    {"pagecount()", 1, "2"},
                    {"fphm[-1]", 2, "0001"},
                    {"fphm[1]", 2, "0003"},
                    {"fphm[-1]", 1, "<null>"},
                    {"#1", 2, "0002"},
                    {"#2[1]", 1, "0.1"},
                });
    // One row per group in group order.
    EXPECT_EQ(matchingRows(t, "(groupname <> groupname[-1]) OR GetRow() = 1"), (std::vector<long>{1, 3}));
}

TEST(Expression, AggregatesOverAllRowsPagesAndGroups) {
    Table t = invoices();
    t.pageSize = 3;
    runCases(t, {
                    {"sum(je for all)", 1, "12.8"},
                    {"sum(  je  for all )", 4, "12.8"},
                    {"sum(je)", 1, "12.8"},
                    {"sum(sl for all)", 1, "10"},
                    {"count(sl for all)", 1, "3"},
                    {"count(groupname for all distinct)", 1, "2"},
                    {"Count( GroupName FOR ALL DISTINCT)", 3, "2"},
                    {"sum(sl for all distinct)", 1, "10"},
                    {"max(fphm for all)", 1, "0010"},
                    {"min(je for all)", 1, "0.1"},
                    {"max(kprq for all)", 1, "2012-03-31"},
                    {"avg(sl for all)", 1, "3.333333333333333333"},
                    {"first(fphm for all)", 3, "0001"},
                    {"last(getrow() for all)", 1, "4"},
                    {"sum(je for group 1)", 4, "0.2"},
                    {"sum(sl for group 1)", 1, "3"},
                    {"count(fphm for group 1)", 2, "2"},
                    {"sum(je for page)", 2, "12.8"},
                    {"sum(je for page)", 4, "0"},
                    {"first(getrow() for page)", 2, "1"},
                    {"last(getrow() for page)", 2, "3"},
                    {"first(getrow() for page)", 4, "4"},
                    {"je / sum(je for all) * 100", 2, "0.78125"},
                    {"avg(je for all)", 1, "4.266666666666666667"},
                });

    Table empty({"je"}, {});
    runCases(empty, {{"sum(je for all)", 1, "0"}, {"count(je for all)", 1, "0"}, {"max(je for all)", 1, "<null>"}});
}

TEST(Expression, EvaluationPassComputesAnAggregateOnce) {
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= 200; ++i) rows.push_back({Value(static_cast<long long>(i % 17))});
    Table t({"n"}, rows);
    auto e = rt::Expression::parse("n = max(n for all)", t);
    ASSERT_TRUE(e);
    rt::ExprEvaluation pass(*e, t);
    long matches = 0;
    for (long r = 1; r <= t.rowCount(); ++r) matches += pass.test(r);
    EXPECT_EQ(matches, 11);  // 16 = 16, 33, ... 186
    // Every row read once for the test and once for the single max.
    EXPECT_EQ(t.reads, 2 * t.rowCount());
}

TEST(Expression, SyntaxAndNameErrorsAreReported) {
    Table t = invoices();
    struct {
        const char* text;
        const char* messagePart;
    } cases[] = {
        {"", "empty"},
        {"   ", "empty"},
        {"fphm = ", "incomplete"},
        {"nosuch = 1", "unknown column 'nosuch'"},
        {"mid(xm)", "'mid' takes 2 to 3"},
        {"if(1, 2)", "'if' takes 3"},
        {"getrow(1)", "'getrow' takes 0"},
        {"foo(1)", "unknown function 'foo'"},
        {"'abc", "not closed"},
        {"sum(je for )", "all, page or group"},
        {"sum(je for group 0)", "group number"},
        {"(1 + 2", "expected ')'"},
        {"1 2", "unexpected '2'"},
        {"#99 = 1", "no column #99"},
        {"#0 = 1", "no column #0"},
        {"fphm @ 1", "unexpected character '@'"},
        {"fphm = 'a' and", "incomplete"},
        {"fphm[x]", "whole number"},
        {"je between 1", "'and'"},
        {"sl not 3", "unexpected"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(rt::Expression::parse(c.text, t, &error)) << c.text;
        EXPECT_NE(error.find(c.messagePart), std::string::npos) << c.text << " gave: " << error;
    }
    // Deep nesting is refused, not followed into a stack overflow.
    std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    std::string error;
    EXPECT_FALSE(rt::Expression::parse(deep, t, &error));
    EXPECT_NE(error.find("nested"), std::string::npos) << error;
    EXPECT_FALSE(rt::Expression::parse(std::string(100000, '-') + "1", t, &error));
    EXPECT_FALSE(rt::Expression::parse(std::string(100000, ' ') + "not", t, &error));
    // A long flat chain is as deep for the evaluator as nesting is.
    std::string chain = "1";
    for (int i = 0; i < 100000; ++i) chain += i % 2 ? " + 1" : " and 1";
    EXPECT_FALSE(rt::Expression::parse(chain, t, &error));
    EXPECT_NE(error.find("nested"), std::string::npos) << error;
    std::string sum = "0";
    for (int i = 0; i < 500; ++i) sum += " + 1";
    EXPECT_EQ(eval(t, sum, 1), "500");
}

// Malformed text of every shape gives an error or a value, never a crash or a hang.
TEST(Expression, ArbitraryTokenSequencesAreSafe) {
    Table t = invoices();
    t.pageSize = 3;
    const char* vocabulary[] = {"fphm", "je", "sl", "xm", "bz", "#2", "#9", "'a'", "'运", "\"x\"", "~", "1", "0",
                                "2.5", ".", "(", ")", ",", "[", "]", "[-1]", "+", "-", "*", "/", "^", "=", "<>",
                                "<", ">=", "and", "or", "not", "like", "in", "between", "if(", "mid(", "sum(",
                                "count(", "for", "all", "page", "group", "1", "distinct", "getrow()", "/*", "*/",
                                "max(", "string(", "'%'", "'_'", "len(", "date(", "round(", "mod("};
    unsigned seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    int compiled = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        int n = 1 + static_cast<int>(next() % 12);
        for (int k = 0; k < n; ++k) {
            text += vocabulary[next() % std::size(vocabulary)];
            text += ' ';
        }
        std::string error;
        auto e = rt::Expression::parse(text, t, &error);
        if (!e) {
            EXPECT_FALSE(error.empty()) << text;
            continue;
        }
        ++compiled;
        rt::ExprEvaluation pass(*e, t);
        for (long r = 0; r <= t.rowCount() + 1; ++r) pass.evaluate(r);
        rt::describeEvaluate("'" + text + "', 1", t);
    }
    EXPECT_GT(compiled, 100);  // the generator does reach the evaluator
}

TEST(Expression, ConditionTruth) {
    Table t = invoices();
    struct {
        const char* text;
        long row;
        bool holds;
    } cases[] = {
        {"1", 1, true},          {"0", 1, false},         {"sl", 1, true},         {"sl", 2, false},
        {"sl", 3, false},        {"je", 2, true},         {"'true'", 1, true},     {"'yes'", 1, false},
        {"bz", 2, false},        {"true", 1, true},       {"FALSE", 1, false},     {"not false", 1, true},
    };
    for (const auto& c : cases) {
        auto e = rt::Expression::parse(c.text, t);
        ASSERT_TRUE(e) << c.text;
        EXPECT_EQ(e->test(t, c.row), c.holds) << c.text << " at row " << c.row;
    }
}

// Expressions as the system's windows and lists write them.
TEST(Expression, ExpressionsOfTheSystem) {
    Table nav({"yhlx", "AppTax", "AppCode", "AppName", "Use", "code", "name", "disknumber", "taxapp", "bm", "slv",
               "jddm", "jdhm", "pyjm", "GroupName", "bitmapname", "fpsl", "hjje", "se", "jshj"},
              {
                  {"1", "1", "6", "货运发票", "1", "w_a", "开具", "499000000001", 1LL, "001", dec("11"), "2100", "00000001",
                   "ZG", "常用", "a.bmp", 2LL, dec("100.00"), dec("11.00"), dec("111.00")},
                  {"1", "2", "6", "货运发票", "0", "w_b", "作废", "499000000001", 2LL, "002", dec("7"), "2100", "00000002",
                   Value(), "常用", "b.bmp", 1LL, dec("50.50"), dec("5.56"), dec("56.06")},
                  {"2", "1", "12", "机动车发票", "1", "w_c", "查询", "499000000002", 1LL, "003", dec("17"), "2200",
                   "00000001", "", "统计", Value(), 3LL, dec("0.01"), dec("0.00"), dec("0.01")},
              });
    nav.groupColumn = 14;
    nav.current = 1;
    nav.pageSize = 2;
    runCases(nav, {
                      {"getrow()", 2, "2"},
                      {"sum(  fpsl  for all )", 1, "6"},
                      {"sum(  hjje  for all )", 1, "150.51"},
                      {"sum(  se  for all )", 1, "16.56"},
                      {"sum(  jshj  for all )", 1, "167.07"},
                      {"Count( GroupName FOR ALL DISTINCT)", 1, "2"},
                      {"Bitmap( bitmapname )", 1, "a.bmp"},
                      {"Bitmap( bitmapname )", 3, "<null>"},
                      {"IF (GetRow() <> 1 AND GetRow() = First(GetRow() FOR Page), 1, 0)", 3, "1"},
                      {"IF (GetRow() <> 1 AND GetRow() = First(GetRow() FOR Page), 1, 0)", 1, "0"},
                      {"IF (GetRow() <> 1 AND GetRow() = First(GetRow() FOR Page), 1, 0)", 2, "0"},
                      {"IF (GetRow() <> RowCount() AND GetRow() = Last(GetRow() FOR Page), 1, 0)", 2, "1"},
                      {"IF (GetRow() <> RowCount() AND GetRow() = Last(GetRow() FOR Page), 1, 0)", 3, "0"},
                      {"IF (CurrentRow() = GetRow(), 5, 0)", 1, "5"},
                      {"IF (CurrentRow() = GetRow(), 5, 0)", 2, "0"},
                      {"/* Display if first visible row */ GetRow() = 1", 1, "1"},
                  });

    struct {
        const char* filter;
        std::vector<long> rows;
    } filters[] = {
        {"pyjm like '%'", {1, 3}},
        {"pyjm like '%ZG%'", {1}},
        {"AppTax = '1'  AND  AppCode = '6'", {1}},
        {"AppTax = '2'  AND  AppCode = '06'", {}},
        {"Use = '1'  AND  AppName = '货运发票'", {1}},
        {"code = 'w_b'", {2}},
        {"name = '查询'  AND code = 'w_c'", {3}},
        {"disknumber = '499000000001' AND taxapp = 2", {2}},
        {"slv = 17", {3}},
        {"slv = 11.00", {1}},
        {"jddm = '2100'  AND  jdhm  = '00000002'", {2}},
        {"bm = '003'", {3}},
        {"GroupName = '常用'", {1, 2}},
        {"groupname = '统计'", {3}},
        {"(groupname <> groupname[-1]) OR GetRow() = 1", {1, 3}},
    };
    for (const auto& f : filters) EXPECT_EQ(matchingRows(nav, f.filter), f.rows) << f.filter;

    auto picture = rt::Expression::parse("Bitmap( bitmapname )", nav);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->yieldsPicture());
    EXPECT_TRUE(rt::Expression::parse("if(getrow() = 1, bitmap('a.bmp'), bitmap('b.bmp'))", nav)->yieldsPicture());
    EXPECT_FALSE(rt::Expression::parse("bitmapname", nav)->yieldsPicture());

    // The taxpayer drop-down shows the id padded with blanks to 22 GBK bytes, then the name.
    Table taxpayers({"nsrdm", "nsrmc"}, {{"110101199001011234", "北京运输公司"},
                                         {"1101011990010112345678901", "长名"},
                                         {Value(), "无号"}});
    const char* padded = "nsrdm + space(22 - lena(nsrdm)) + nsrmc";
    runCases(taxpayers, {
                            {padded, 1, "110101199001011234    北京运输公司"},
                            {padded, 2, "1101011990010112345678901长名"},
                            {padded, 3, "<null>"},
                            {"string(lena(nsrmc), '[general]')", 1, "12"},
                        });

    // The pie label of the statistics graphs, over the names a graph provides.
    Table graph({"seriescount", "series", "percentofseries"},
                {{1LL, "正数发票", 0.25}, {2LL, "负数发票", 0.125}});
    runCases(graph, {
                        {"if(seriescount > 1, series,string(percentofseries,\"0.00%\"))", 1, "25.00%"},
                        {"if(seriescount > 1, series,string(percentofseries,\"0.00%\"))", 2, "负数发票"},
                    });
}

TEST(Expression, DescribeEvaluate) {
    Table t = invoices();
    EXPECT_EQ(rt::describeEvaluate("'sum(  je  for all )',1", t), "12.8");
    EXPECT_EQ(rt::describeEvaluate("Evaluate('sum(  je  for all )',1)", t), "12.8");
    EXPECT_EQ(rt::describeEvaluate("evaluate( 'getrow()' , 3 )", t), "3");
    EXPECT_EQ(rt::describeEvaluate("'fphm + ~'-~'',2", t), "0002-");
    EXPECT_EQ(rt::describeEvaluate("'bz',1", t), "");
    EXPECT_EQ(rt::describeEvaluate("'nosuch',1", t), "!");
    EXPECT_EQ(rt::describeEvaluate("'getrow()'", t), "!");
    EXPECT_EQ(rt::describeEvaluate("'getrow(),1", t), "!");
    EXPECT_EQ(rt::describeEvaluate("'getrow()',x", t), "!");
    EXPECT_EQ(rt::describeEvaluate("", t), "!");
}

TEST(Expression, SortSpecificationsAndOrder) {
    Table t = invoices();
    std::vector<rt::SortKey> keys;
    std::string error;
    ASSERT_TRUE(rt::parseSortSpec("groupname D, #2 A", t, keys, &error)) << error;
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_FALSE(keys[0].ascending);
    EXPECT_TRUE(keys[1].ascending);

    std::vector<long> order(4);
    std::iota(order.begin(), order.end(), 1L);
    std::stable_sort(order.begin(), order.end(), [&](long a, long b) {
        for (const auto& k : keys) {
            int c = rt::compareForSort(k.expr->evaluate(t, a), k.expr->evaluate(t, b));
            if (c) return k.ascending ? c < 0 : c > 0;
        }
        return false;
    });
    // Group B first; within it the null amount sorts before 0.20.
    EXPECT_EQ(order, (std::vector<long>{4, 3, 2, 1}));

    ASSERT_TRUE(rt::parseSortSpec("bm", t, keys, &error) == false);
    ASSERT_TRUE(rt::parseSortSpec("fphm", t, keys, &error)) << error;
    EXPECT_TRUE(keys.size() == 1 && keys[0].ascending);
    ASSERT_TRUE(rt::parseSortSpec("len(xm) d", t, keys, &error)) << error;
    EXPECT_FALSE(keys[0].ascending);
    ASSERT_TRUE(rt::parseSortSpec("  ", t, keys, &error));
    EXPECT_TRUE(keys.empty());
    EXPECT_FALSE(rt::parseSortSpec("fphm A,", t, keys, &error));
    EXPECT_FALSE(rt::parseSortSpec("nosuch A", t, keys, &error));
    EXPECT_NE(error.find("nosuch"), std::string::npos);

    struct {
        Value a, b;
        int sign;
    } pairs[] = {
        {Value(), Value(1LL), -1},       {Value(), Value(), 0},          {Value(2LL), Value(dec("1.5")), 1},
        {Value(dec("2.0")), Value(2LL), 0}, {Value(0.5), Value(dec("0.5")), 0}, {Value("b"), Value("a"), 1},
        {Value(Date(2012, 1, 2)), Value(Date(2012, 1, 1)), 1},
    };
    for (const auto& p : pairs) {
        int c = rt::compareForSort(p.a, p.b);
        EXPECT_EQ((c > 0) - (c < 0), p.sign) << rt::expressionText(p.a) << " vs " << rt::expressionText(p.b);
    }
}

TEST(Expression, CacheKeepsCompiledExpressionsAndErrors) {
    Table t = invoices();
    rt::ExpressionCache cache;
    std::string error;
    auto a = cache.get("fphm = '0001'", t, &error);
    auto b = cache.get("fphm = '0001'", t, &error);
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(cache.get("nosuch = 1", t, &error));
    EXPECT_NE(error.find("nosuch"), std::string::npos);
    error.clear();
    EXPECT_FALSE(cache.get("nosuch = 1", t, &error));
    EXPECT_NE(error.find("nosuch"), std::string::npos);
    cache.clear();
    EXPECT_NE(cache.get("fphm = '0001'", t).get(), a.get());
}

TEST(Expression, DependsOnOtherRows) {
    Table t = invoices();
    EXPECT_FALSE(rt::Expression::parse("je * 2 + len(xm)", t)->dependsOnOtherRows());
    for (const char* text : {"getrow()", "sum(je for all)", "fphm[-1]", "currentrow() = 1", "page()"})
        EXPECT_TRUE(rt::Expression::parse(text, t)->dependsOnOtherRows()) << text;
}

} // namespace
