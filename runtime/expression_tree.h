#pragma once
// The compiled form of an expression and the value rules that its parser and
// its evaluator share. Only the expression sources include this header; the
// rest of the run time sees runtime/expression.h.
//
// The three parts: expression_parser.cpp (text to tree, sort keys, cache),
// expression_eval.cpp (tree to value, row by row) and expression_values.cpp
// (comparison, arithmetic, like and the conversions the functions apply).
#include "runtime/expression.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace rt::expr {

// Byte length of the UTF-8 character that starts with `c` (1 for a stray byte,
// so malformed text still advances).
size_t utf8Len(unsigned char c);
size_t nextChar(std::string_view s, size_t i);

enum class NumKind { None, Long, Dec, Real };
NumKind numKind(const Value& v);
// A number of any kind (or a text read as dec() reads it) as a decimal or a double.
Decimal asDecimal(const Value& v);
double asDouble(const Value& v);

enum class Op { Add, Sub, Mul, Div, Pow, Eq, Ne, Lt, Gt, Le, Ge };
// + - * / ^ of two values; null when either is null, on overflow or on
// division by zero. + of texts joins them.
Value arithmetic(Op op, const Value& a, const Value& b);

enum class Fn {
    If, IsNull, GetRow, CurrentRow, RowCount, Page, PageCount,
    Len, LenA, Mid, MidA, Left, Right, Pos, Trim, Upper, Lower, Fill, Space,
    String, Number, Dec, Integer, Long, Real, Date, DateTime, Time, Today, Now,
    Year, Month, Day, DaysAfter, RelativeDate, Abs, Round, Truncate, Mod, Bitmap,
    // aggregates (max and min with two arguments are the scalar forms)
    Sum, Count, Max, Min, Avg, First, Last,
};

enum class Range { All, Page, Group };

// `like` over UTF-8 bytes: % any run, _ one whole character.
bool likeBytes(std::string_view s, std::string_view p);

// Conversions used by the functions: a whole number (truncated), one that
// fits [lo, hi] (null otherwise), and a date read from a date, date-time or text.
std::optional<long long> wholeNumber(const Value& v);
Value toIntegerOfRange(const Value& v, long long lo, long long hi);
std::optional<Date> toDateValue(const Value& v);

// Truth of a condition value; nullopt when it is null (neither true nor false).
std::optional<bool> truth(const Value& v);

} // namespace rt::expr

namespace rt {

struct Expression::Node {
    enum class Kind { Literal, Boolean, Column, Neg, Not, Binary, And, Or, Like, In, Between, Call, Aggregate };
    Kind kind = Kind::Literal;
    Value literal;                   // Literal; Boolean holds 0/1
    int column = -1;                 // Column
    long offset = 0;                 // Column: col[offset] names a row relative to the current one
    expr::Op op = expr::Op::Add;     // Binary
    bool negate = false;             // not like / not in / not between
    expr::Fn fn = expr::Fn::If;      // Call, Aggregate
    expr::Range range = expr::Range::All;  // Aggregate
    int groupLevel = 0;
    bool distinct = false;
    int slot = -1;                   // Aggregate: index of its cache in a pass
    std::vector<int> args;           // children
};

} // namespace rt
