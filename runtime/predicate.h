#pragma once
// Typed row conditions for DataStore::setfilter / find.
//
// Rule of this code base: a filter or find whose values come from outside the
// program (typed text, files, device or server replies) is built from these
// predicates, never by pasting the value into expression text. The value is held
// as a typed Value and compared as data: a quote, '%' or '_' in it is an ordinary
// character, so it can neither change the condition nor act as a wildcard.
// Expression text passed to setfilter/find is always a constant of the code.
//
// Logic follows the run time: a comparison that meets a null is neither true nor
// false (so NOT of it is still not true), and a row matches only when the whole
// condition is true.
//
//   using namespace rt::pred;
//   ds.setfilter(startsWith("nsrmc", typed) || contains("pyjm", typed));
//   long row = ds.find(eq("bm", code) && !isNull("nsrdm"), 1, ds.rowcount());
#include "runtime/value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rt {

struct DataWindowDef;

class Predicate {
public:
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Contains, StartsWith, IsNull, NotNull, And, Or, Not, True };

    Predicate();                     // always true (matches every row)

    // Resolves column names against a definition: the column index and the value
    // converted to the column's type. Returns false (with a message) when a column
    // is unknown or a value does not convert to its column's type.
    struct Bound;
    std::shared_ptr<const Bound> bind(const DataWindowDef& def, std::string* error = nullptr) const;

    // Three-valued result over one row of the bound definition: nullopt = unknown.
    static std::optional<bool> test(const Bound& b, const std::vector<Value>& row);
    static bool matches(const Bound& b, const std::vector<Value>& row) { return test(b, row).value_or(false); }

    // Readable form for logs and describe ("nsrmc starts with 'ab'"); never parsed.
    std::string toString() const;

    Op op() const;

    friend Predicate operator&&(const Predicate& a, const Predicate& b);
    friend Predicate operator||(const Predicate& a, const Predicate& b);
    friend Predicate operator!(const Predicate& a);

    struct Node;
    explicit Predicate(std::shared_ptr<const Node> n) : node_(std::move(n)) {}
    const std::shared_ptr<const Node>& node() const { return node_; }

private:
    std::shared_ptr<const Node> node_;
};

namespace pred {
Predicate eq(std::string column, Value v);
Predicate ne(std::string column, Value v);
Predicate lt(std::string column, Value v);
Predicate le(std::string column, Value v);
Predicate gt(std::string column, Value v);
Predicate ge(std::string column, Value v);
// Literal text inside / at the start of the column's text (case-sensitive, by code).
Predicate contains(std::string column, std::string text);
Predicate startsWith(std::string column, std::string text);
Predicate isNull(std::string column);
Predicate notNull(std::string column);
Predicate always();
} // namespace pred

} // namespace rt
