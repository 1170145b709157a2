#pragma once
// A cell or variable of the run time: null or one typed value.
#include "runtime/datetime.h"
#include "runtime/decimal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace rt {

using Blob = std::vector<std::uint8_t>;

// Column and value types of data windows and SQL results.
enum class ColType { String, Long, Decimal, Number, Date, DateTime, Time, Blob };

class Value {
public:
    using Storage = std::variant<std::monostate, std::string, long long, Decimal, double, Date, DateTime, Time, Blob>;

    Value() = default;                                  // null
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(int i) : v_(static_cast<long long>(i)) {}
    Value(long i) : v_(static_cast<long long>(i)) {}
    Value(long long i) : v_(i) {}
    Value(Decimal d) : v_(d) {}
    Value(double d) : v_(d) {}
    Value(Date d) : v_(d) {}
    Value(DateTime d) : v_(d) {}
    Value(Time t) : v_(t) {}
    Value(Blob b) : v_(std::move(b)) {}
    static Value null() { return Value(); }

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isString() const { return std::holds_alternative<std::string>(v_); }
    bool isNumeric() const;                             // long, decimal or double
    const Storage& storage() const { return v_; }

    // Conversions in the run time's manner: a null gives "" / 0 / 1900-01-01;
    // a text that is not a number gives 0 (dec("abc") = 0).
    std::string toString() const;                       // decimals without trailing zeros
    Decimal toDecimal() const;
    long long toLong() const;
    double toDouble() const;
    Date toDate() const;
    DateTime toDateTime() const;
    Time toTime() const;
    Blob toBlob() const;

    // Converted to the column type (text "12.50" to Decimal 12.5 ...); null stays null.
    // A text that does not convert gives nullopt.
    std::optional<Value> convertTo(ColType t) const;

    // Equality of kind and value; null == null here (for containers and tests).
    // Expression comparisons with null follow the run time (see expression evaluator).
    bool operator==(const Value& o) const;

private:
    Storage v_;
};

} // namespace rt
