#include "runtime/value.h"

#include "runtime/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace rt {

namespace {

template <class... Fs> struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

std::string_view trimmed(std::string_view s) { return trimView(s, true); }

std::string doubleText(double d)
{
    if (std::isnan(d) || std::isinf(d))
        return std::isnan(d) ? "NaN" : (d > 0 ? "Infinity" : "-Infinity");
    // Fifteen significant digits, as the run time prints a double.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

std::optional<double> parseDouble(std::string_view text)
{
    std::string_view s = trimmed(text);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return std::nullopt;
    double d = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// An integer text, or a decimal one cut toward zero, as long() reads it.
std::optional<long long> parseLong(std::string_view text)
{
    auto d = Decimal::parse(text);
    if (!d)
        return std::nullopt;
    return d->tryToLongLong();
}

long long doubleToLong(double d)
{
    if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18)
        return 0;
    return static_cast<long long>(d);
}

Decimal doubleToDecimal(double d)
{
    if (!std::isfinite(d))
        return Decimal();
    return Decimal::fromDouble(d, Decimal::kMaxScale);
}

} // namespace

bool Value::isNumeric() const
{
    return std::holds_alternative<long long>(v_) || std::holds_alternative<Decimal>(v_) ||
           std::holds_alternative<double>(v_);
}

std::string Value::toString() const
{
    return std::visit(Overloaded{
                          [](std::monostate) { return std::string(); },
                          [](const std::string& s) { return s; },
                          [](long long i) { return std::to_string(i); },
                          [](const Decimal& d) { return d.toString(); },
                          [](double d) { return doubleText(d); },
                          [](const Date& d) { return d.format("YYYY-MM-DD"); },
                          [](const DateTime& d) { return d.format("YYYY-MM-DD HH:MM:SS"); },
                          [](const Time& t) { return t.format("HH:MM:SS"); },
                          [](const Blob& b) { return std::string(b.begin(), b.end()); },
                      },
                      v_);
}

Decimal Value::toDecimal() const
{
    return std::visit(Overloaded{
                          [](const std::string& s) { return Decimal::fromString(s); },
                          [](long long i) { return Decimal(i); },
                          [](const Decimal& d) { return d; },
                          [](double d) { return doubleToDecimal(d); },
                          [](const auto&) { return Decimal(); },
                      },
                      v_);
}

long long Value::toLong() const
{
    return std::visit(Overloaded{
                          [](const std::string& s) { return parseLong(s).value_or(0); },
                          [](long long i) { return i; },
                          [](const Decimal& d) { return d.tryToLongLong().value_or(0LL); },
                          [](double d) { return doubleToLong(d); },
                          [](const auto&) { return 0LL; },
                      },
                      v_);
}

double Value::toDouble() const
{
    return std::visit(Overloaded{
                          [](const std::string& s) { return parseDouble(s).value_or(0.0); },
                          [](long long i) { return double(i); },
                          [](const Decimal& d) { return d.toDouble(); },
                          [](double d) { return d; },
                          [](const auto&) { return 0.0; },
                      },
                      v_);
}

Date Value::toDate() const
{
    return std::visit(Overloaded{
                          [](const std::string& s) { return Date::fromString(s); },
                          [](const Date& d) { return d; },
                          [](const DateTime& d) { return d.date(); },
                          [](const auto&) { return Date(); },
                      },
                      v_);
}

DateTime Value::toDateTime() const
{
    return std::visit(Overloaded{
                          [](const std::string& s) { return DateTime::parse(s).value_or(DateTime()); },
                          [](const Date& d) { return DateTime(d, Time()); },
                          [](const DateTime& d) { return d; },
                          [](const Time& t) { return DateTime(Date(), t); },
                          [](const auto&) { return DateTime(); },
                      },
                      v_);
}

Time Value::toTime() const
{
    return std::visit(Overloaded{
                          [](const std::string& s) {
                              if (auto t = Time::parse(s))
                                  return *t;
                              if (auto dt = DateTime::parse(s))
                                  return dt->time();
                              return Time();
                          },
                          [](const DateTime& d) { return d.time(); },
                          [](const Time& t) { return t; },
                          [](const auto&) { return Time(); },
                      },
                      v_);
}

Blob Value::toBlob() const
{
    return std::visit(Overloaded{
                          [](std::monostate) { return Blob(); },
                          [](const Blob& b) { return b; },
                          [this](const auto&) {
                              const std::string s = toString();
                              return Blob(s.begin(), s.end());
                          },
                      },
                      v_);
}

std::optional<Value> Value::convertTo(ColType t) const
{
    if (isNull())
        return Value();
    if (t == ColType::String)
        return Value(toString());
    if (t == ColType::Blob)
        return Value(toBlob());

    if (const auto* s = std::get_if<std::string>(&v_)) {
        // An emptied edit leaves the cell null rather than zero or 1900-01-01.
        if (trimmed(*s).empty())
            return Value();
        switch (t) {
        case ColType::Long:
            if (auto d = Decimal::parse(*s)) {
                if (d->truncate(0) != *d)
                    return std::nullopt;
                if (auto n = d->tryToLongLong())
                    return Value(*n);
                return std::nullopt;
            }
            return std::nullopt;
        case ColType::Decimal:
            if (auto d = Decimal::parse(*s))
                return Value(*d);
            return std::nullopt;
        case ColType::Number:
            if (auto d = parseDouble(*s))
                return Value(*d);
            return std::nullopt;
        case ColType::Date:
            if (auto d = Date::parse(*s))
                return Value(*d);
            return std::nullopt;
        case ColType::DateTime:
            if (auto d = DateTime::parse(*s))
                return Value(*d);
            return std::nullopt;
        case ColType::Time:
            if (auto tm = Time::parse(*s))
                return Value(*tm);
            if (auto dt = DateTime::parse(*s))
                return Value(dt->time());
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }

    switch (t) {
    case ColType::Long:
        if (std::holds_alternative<long long>(v_))
            return *this;
        if (const auto* d = std::get_if<Decimal>(&v_)) {
            if (auto n = d->tryToLongLong())
                return Value(*n);
            return std::nullopt;
        }
        if (const auto* d = std::get_if<double>(&v_)) {
            if (!std::isfinite(*d) || std::fabs(*d) >= 9.2e18)
                return std::nullopt;
            return Value(static_cast<long long>(*d));
        }
        return std::nullopt;
    case ColType::Decimal:
        if (const auto* d = std::get_if<double>(&v_)) {
            if (auto n = Decimal::tryFromDouble(*d, Decimal::kMaxScale))
                return Value(*n);
            return std::nullopt; // not finite, or beyond what a decimal holds
        }
        if (isNumeric())
            return Value(toDecimal());
        return std::nullopt;
    case ColType::Number:
        if (isNumeric())
            return Value(toDouble());
        return std::nullopt;
    case ColType::Date:
        if (std::holds_alternative<Date>(v_) || std::holds_alternative<DateTime>(v_))
            return Value(toDate());
        return std::nullopt;
    case ColType::DateTime:
        if (std::holds_alternative<Date>(v_) || std::holds_alternative<DateTime>(v_))
            return Value(toDateTime());
        return std::nullopt;
    case ColType::Time:
        if (std::holds_alternative<Time>(v_) || std::holds_alternative<DateTime>(v_))
            return Value(toTime());
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

bool Value::operator==(const Value& o) const
{
    return v_ == o.v_;
}

} // namespace rt
