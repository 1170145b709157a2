// Value rules of expressions: comparison, arithmetic, like and the
// conversions that the functions of the evaluator share.
#include "runtime/expression_tree.h"

#include "runtime/text.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace rt {

namespace expr {

// ---------------------------------------------------------------------------
// Small helpers

size_t utf8Len(unsigned char c)
{
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

size_t nextChar(std::string_view s, size_t i)
{
    return std::min(s.size(), i + utf8Len(static_cast<unsigned char>(s[i])));
}

NumKind numKind(const Value& v)
{
    const auto& s = v.storage();
    if (std::holds_alternative<long long>(s)) return NumKind::Long;
    if (std::holds_alternative<Decimal>(s)) return NumKind::Dec;
    if (std::holds_alternative<double>(s)) return NumKind::Real;
    return NumKind::None;
}

Decimal asDecimal(const Value& v)
{
    const auto& s = v.storage();
    if (auto p = std::get_if<long long>(&s)) return Decimal(*p);
    if (auto p = std::get_if<Decimal>(&s)) return *p;
    if (auto p = std::get_if<double>(&s)) return Decimal::fromDouble(*p);
    if (auto p = std::get_if<std::string>(&s)) return Decimal::fromString(*p);
    return Decimal();
}

double asDouble(const Value& v)
{
    const auto& s = v.storage();
    if (auto p = std::get_if<long long>(&s)) return static_cast<double>(*p);
    if (auto p = std::get_if<Decimal>(&s)) return p->toDouble();
    if (auto p = std::get_if<double>(&s)) return *p;
    if (auto p = std::get_if<std::string>(&s)) return Decimal::fromString(*p).toDouble();
    return 0;
}

template <class T>
int cmp3(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareNumbers(const Value& a, const Value& b)
{
    NumKind ka = numKind(a), kb = numKind(b);
    if (ka == NumKind::Long && kb == NumKind::Long)
        return cmp3(std::get<long long>(a.storage()), std::get<long long>(b.storage()));
    if (ka == NumKind::Real || kb == NumKind::Real) return cmp3(asDouble(a), asDouble(b));
    auto o = asDecimal(a) <=> asDecimal(b);
    return o < 0 ? -1 : (o > 0 ? 1 : 0);
}

int compareBytes(std::string_view a, std::string_view b)
{
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A number taken from a text for a comparison with a number: the text's value
// when it is a number, else 0 (as dec() reads it).
Value numberFromText(const std::string& s) { return Value(Decimal::fromString(s)); }

std::optional<DateTime> asDateTime(const Value& v)
{
    const auto& s = v.storage();
    if (auto p = std::get_if<DateTime>(&s)) return *p;
    if (auto p = std::get_if<Date>(&s)) return DateTime(*p, Time());
    if (auto p = std::get_if<std::string>(&s)) return DateTime::parse(*p);
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Arithmetic

Value decimalPower(Decimal base, long long exp)
{
    bool negative = exp < 0;
    unsigned long long e = negative ? static_cast<unsigned long long>(-exp) : static_cast<unsigned long long>(exp);
    Decimal result(1);
    while (e) {
        if (e & 1) result = result * base;
        e >>= 1;
        if (e) base = base * base;
    }
    if (negative) {
        if (result.isZero()) return Value();
        result = Decimal(1) / result;
    }
    return Value(result);
}

Value arithmetic(Op op, const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull()) return Value();
    if (op == Op::Add && (a.isString() || b.isString())) {
        if (a.isString() && b.isString())
            return Value(std::get<std::string>(a.storage()) + std::get<std::string>(b.storage()));
        return Value(expressionText(a) + expressionText(b));
    }
    NumKind ka = numKind(a), kb = numKind(b);
    if (ka == NumKind::None || kb == NumKind::None) return Value();
    try {
        if (ka == NumKind::Real || kb == NumKind::Real) {
            double x = asDouble(a), y = asDouble(b);
            switch (op) {
            case Op::Add:
                return Value(x + y);
            case Op::Sub:
                return Value(x - y);
            case Op::Mul:
                return Value(x * y);
            case Op::Div:
                return y == 0 ? Value() : Value(x / y);
            case Op::Pow:
                return Value(std::pow(x, y));
            default:
                return Value();
            }
        }
        if (ka == NumKind::Long && kb == NumKind::Long) {
            long long x = std::get<long long>(a.storage()), y = std::get<long long>(b.storage()), r = 0;
            switch (op) {
            case Op::Add:
                if (!__builtin_add_overflow(x, y, &r)) return Value(r);
                break;
            case Op::Sub:
                if (!__builtin_sub_overflow(x, y, &r)) return Value(r);
                break;
            case Op::Mul:
                if (!__builtin_mul_overflow(x, y, &r)) return Value(r);
                break;
            default:
                break;
            }
        }
        Decimal x = asDecimal(a), y = asDecimal(b);
        switch (op) {
        case Op::Add:
            return Value(x + y);
        case Op::Sub:
            return Value(x - y);
        case Op::Mul:
            return Value(x * y);
        case Op::Div:
            return y.isZero() ? Value() : Value(x / y);
        case Op::Pow:
            // Whole exponents stay exact; anything else goes through floating point.
            if (y.truncate(0) == y && y.abs() <= Decimal(64)) return decimalPower(x, y.toLongLong());
            return Value(std::pow(x.toDouble(), y.toDouble()));
        default:
            return Value();
        }
    } catch (const std::exception&) {
        return Value(); // overflow or division by zero: no value
    }
}

// ---------------------------------------------------------------------------
// like

bool likeBytes(std::string_view s, std::string_view p)
{
    size_t si = 0, pi = 0;
    size_t starP = std::string_view::npos, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == '%') {
            starP = ++pi;
            starS = si;
            continue;
        }
        if (pi < p.size() && p[pi] == '_') {
            si = nextChar(s, si);
            ++pi;
            continue;
        }
        if (pi < p.size()) {
            size_t n = utf8Len(static_cast<unsigned char>(p[pi]));
            if (s.substr(si, n) == p.substr(pi, n) && n <= p.size() - pi) {
                si += n;
                pi += n;
                continue;
            }
        }
        if (starP == std::string_view::npos) return false;
        // Let the last % swallow one more character and retry from there.
        starS = nextChar(s, starS);
        si = starS;
        pi = starP;
    }
    while (pi < p.size() && p[pi] == '%') ++pi;
    return pi == p.size();
}

// ---------------------------------------------------------------------------
// Conversions used by the functions

std::optional<long long> wholeNumber(const Value& v)
{
    if (v.isNull()) return std::nullopt;
    switch (numKind(v)) {
    case NumKind::Long:
        return std::get<long long>(v.storage());
    case NumKind::Dec:
        return std::get<Decimal>(v.storage()).toLongLong();
    case NumKind::Real: {
        double d = std::trunc(std::get<double>(v.storage()));
        if (!(std::fabs(d) < 9.2e18)) return std::nullopt;
        return static_cast<long long>(d);
    }
    default:
        break;
    }
    if (v.isString()) return Decimal::fromString(std::get<std::string>(v.storage())).toLongLong();
    return std::nullopt;
}

Value toIntegerOfRange(const Value& v, long long lo, long long hi)
{
    auto n = wholeNumber(v);
    if (!n || *n < lo || *n > hi) return Value();
    return Value(*n);
}

std::optional<Date> toDateValue(const Value& v)
{
    const auto& s = v.storage();
    if (auto p = std::get_if<Date>(&s)) return *p;
    if (auto p = std::get_if<DateTime>(&s)) return p->date();
    if (auto p = std::get_if<std::string>(&s)) return Date::fromString(*p);
    return std::nullopt;
}

std::optional<bool> truth(const Value& v)
{
    if (v.isNull()) return std::nullopt;
    switch (numKind(v)) {
    case NumKind::Long:
        return std::get<long long>(v.storage()) != 0;
    case NumKind::Dec:
        return !std::get<Decimal>(v.storage()).isZero();
    case NumKind::Real:
        return std::get<double>(v.storage()) != 0;
    default:
        break;
    }
    if (v.isString()) {
        const auto& s = std::get<std::string>(v.storage());
        if (equalsNoCase(s, "true")) return true;
        if (equalsNoCase(s, "false")) return false;
    }
    return std::nullopt;
}

} // namespace expr

using namespace expr;

// ---------------------------------------------------------------------------
// Public helpers

bool likeMatch(std::string_view text, std::string_view pattern) { return likeBytes(text, pattern); }

std::optional<int> compareValues(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull()) return std::nullopt;
    const auto& sa = a.storage();
    const auto& sb = b.storage();
    auto ta = std::get_if<std::string>(&sa);
    auto tb = std::get_if<std::string>(&sb);
    if (ta && tb) return compareBytes(*ta, *tb);
    bool na = a.isNumeric(), nb = b.isNumeric();
    if (na && nb) return compareNumbers(a, b);
    // A number met with a text: the text is read as a number (0 when it is none).
    if (na && tb) return compareNumbers(a, numberFromText(*tb));
    if (ta && nb) return compareNumbers(numberFromText(*ta), b);
    auto tma = std::get_if<Time>(&sa);
    auto tmb = std::get_if<Time>(&sb);
    if (tma && tmb) return cmp3(*tma, *tmb);
    if (tma && tb) {
        if (auto t = Time::parse(*tb)) return cmp3(*tma, *t);
    } else if (ta && tmb) {
        if (auto t = Time::parse(*ta)) return cmp3(*t, *tmb);
    } else if (!tma && !tmb) {
        auto da = asDateTime(a), db = asDateTime(b);
        bool dateA = std::holds_alternative<Date>(sa) || std::holds_alternative<DateTime>(sa);
        bool dateB = std::holds_alternative<Date>(sb) || std::holds_alternative<DateTime>(sb);
        if ((dateA || dateB) && da && db) return cmp3(*da, *db);
    }
    auto ba = std::get_if<Blob>(&sa);
    auto bb = std::get_if<Blob>(&sb);
    if (ba && bb) return cmp3(*ba, *bb);
    return compareBytes(expressionText(a), expressionText(b));
}

int compareForSort(const Value& a, const Value& b)
{
    if (a.isNull()) return b.isNull() ? 0 : -1;
    if (b.isNull()) return 1;
    return *compareValues(a, b);
}

std::string expressionText(const Value& v)
{
    if (v.isNull()) return std::string();
    return v.toString();
}

} // namespace rt
