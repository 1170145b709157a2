#pragma once
// Expressions of data windows: filters, finds, sort keys, computed columns and
// describe("Evaluate('expr', row)").
//
// An expression is compiled once against the columns of a store (names are
// resolved to column indices at that moment) and then evaluated row by row
// without re-parsing. Expression text is always a constant of our own code, so
// the interpreter needs no sandbox; it is still bounded (no loops, a nesting
// limit) and malformed text gives an error, never a crash.
//
// Rows are numbered from 1 as the run time numbers them; columns from 0.
#include "runtime/value.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rt {

// Name lookup used while compiling. The data store implements it.
class ExprColumnResolver {
public:
    virtual ~ExprColumnResolver() = default;
    // Index of the column (0-based) named `name`, compared case-insensitively;
    // -1 when there is none.
    virtual int columnIndex(std::string_view name) const = 0;
    // Number of columns; `#n` names column n-1 and must be 1..columnCount().
    virtual int columnCount() const = 0;
};

// What an expression sees while it runs: the rows of the primary buffer.
class ExprContext : public ExprColumnResolver {
public:
    // Rows in the primary buffer (what rowcount() answers).
    virtual long rowCount() const = 0;
    // Cell of the primary buffer, row 1..rowCount(), column 0..columnCount()-1.
    // The reference must stay valid while the expression is evaluated; the
    // data store answers with its stored cell, so no copy is made per row.
    virtual const Value& item(long row, int column) const = 0;
    // currentrow(): the row that has the focus, 0 when none.
    virtual long currentRow() const { return 0; }
    // page() of a row and pagecount(); a store that is not laid out on pages
    // has everything on page 1.
    virtual long page(long /*row*/) const { return 1; }
    virtual long pageCount() const { return 1; }
    // First and last row of the page, and of group `level` (1 = outermost),
    // that hold `row`. Used by aggregates "for page" and "for group n".
    virtual std::pair<long, long> pageRange(long /*row*/) const { return {1, rowCount()}; }
    virtual std::pair<long, long> groupRange(int /*level*/, long /*row*/) const { return {1, rowCount()}; }
};

class ExprEvaluation;

class Expression {
public:
    // Compiles `text`. On error answers nullptr and, when `error` is given,
    // sets a readable message (unknown column, syntax, wrong number of arguments).
    static std::shared_ptr<const Expression> parse(std::string_view text, const ExprColumnResolver& columns,
                                                   std::string* error = nullptr);

    // Value at `row` (null when a part of it is null, as the run time has it).
    // Where the run time would stop with an error at run time (division by
    // zero, a number too large for integer()/long(), an invalid date) the value
    // is null instead, so a filter simply does not match. Conditions come back
    // as the numbers 1 and 0. Each call is its own pass: aggregates are computed
    // afresh. Use ExprEvaluation to evaluate many rows of one unchanging store.
    Value evaluate(const ExprContext& ctx, long row) const;
    // A condition: true only when the value is true (a true boolean, or a
    // number other than 0); null, false and anything else count as false.
    bool test(const ExprContext& ctx, long row) const;

    const std::string& text() const { return text_; }
    // True when the value is a picture: bitmap(file) at the top, or an if()
    // whose branches are pictures. Its value is then the file name.
    bool yieldsPicture() const { return picture_; }
    // True when it uses aggregates, getrow(), currentrow() or page data, so
    // a store knows to recompute it when other rows change.
    bool dependsOnOtherRows() const { return otherRows_; }

    struct Node;
    ~Expression();
    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;

private:
    Expression();
    friend class ExprEvaluation;
    std::string text_;
    std::vector<Node> nodes_;  // nodes_[root_] is the top of the tree
    int root_ = -1;
    int aggregateCount_ = 0;
    bool picture_ = false;
    bool otherRows_ = false;
};

// One evaluation pass over a store that does not change meanwhile (a filter(),
// a find(), a sort(), painting a page). Aggregates are computed once per range
// and reused for every row, so a filter over n rows stays O(n).
class ExprEvaluation {
public:
    // Both must outlive the pass (hold the shared_ptr of the expression).
    ExprEvaluation(const Expression& expr, const ExprContext& ctx);
    Value evaluate(long row);
    bool test(long row);

private:
    const Expression& expr_;
    const ExprContext& ctx_;
    std::vector<std::unordered_map<std::uint64_t, Value>> aggregates_;  // per aggregate node, by range
    friend struct ExprEvaluator;
};

// Compiled expressions of one store, keyed by text (the columns of a store do
// not change, so a text compiles to the same thing every time). Errors are
// remembered as well, so a bad find() text is not re-parsed on every call.
class ExpressionCache {
public:
    std::shared_ptr<const Expression> get(std::string_view text, const ExprColumnResolver& columns,
                                          std::string* error = nullptr);
    void clear();

private:
    struct Entry {
        std::shared_ptr<const Expression> expr;
        std::string error;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

// One key of a sort order text such as "fphm A, #2 D, len(xm) A".
struct SortKey {
    std::shared_ptr<const Expression> expr;
    bool ascending = true;
};
// Parses a sort order text ("A"/"D" after each key, ascending when left
// out); an empty text gives no keys. On failure answers false and sets `error`.
bool parseSortSpec(std::string_view spec, const ExprColumnResolver& columns, std::vector<SortKey>& keys,
                   std::string* error = nullptr);

// Order of two values for sorting: null before everything else, numbers by
// value across long/decimal/double, texts by code, dates and times in time order.
// Answers <0, 0 or >0.
int compareForSort(const Value& a, const Value& b);

// Comparison as an expression makes it: nullopt when either side is null (the
// comparison is then neither true nor false). Texts compare by code, case and
// trailing blanks significant; numbers by value, exactly between long and
// decimal (a double is compared as a double). A number met with a text compares
// the text's numeric value (a text that is no number counts as 0, as dec()
// reads it); a date or time met with a text reads the text as a date or time.
std::optional<int> compareValues(const Value& a, const Value& b);

// `text like pattern`: % matches any run of characters, _ exactly one
// character (a whole UTF-8 character, not a byte); case-sensitive.
bool likeMatch(std::string_view text, std::string_view pattern);

// The text describe() answers for "Evaluate('expr', row)": `argument` is what
// stands between the parentheses. Answers "!" when it is not well formed or the
// expression does not compile; a null value gives "".
std::string describeEvaluate(std::string_view argument, const ExprContext& ctx);

// The text form of a value in describe() answers and string(x) without format.
std::string expressionText(const Value& v);

} // namespace rt
