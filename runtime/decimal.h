#pragma once
// Exact fixed-point numbers for money, quantities and rates.
// A Decimal is a signed 128-bit coefficient with a decimal scale (digits after
// the point), so values such as 0.1 are held exactly. Money never goes
// through binary floating point.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

class Decimal {
public:
    static constexpr int kMaxScale = 18;     // digits after the point kept at most
    static constexpr int kDivisionScale = 18; // scale of a quotient before trimming

    Decimal() = default;
    Decimal(int v) : Decimal(static_cast<long long>(v)) {}
    Decimal(long v) : Decimal(static_cast<long long>(v)) {}
    Decimal(long long v);
    static Decimal fromScaled(__int128 coefficient, int scale);

    // Strict parse: optional sign, digits, optional point and digits, optional
    // surrounding blanks; nullopt for anything else (empty text included).
    static std::optional<Decimal> parse(std::string_view text);
    // The run time's dec(): a text that is not a number gives 0.
    static Decimal fromString(std::string_view text);
    // Only for values declared as floating point; rounds to `scale` places.
    // Throws std::domain_error for a value that is not finite and
    // std::overflow_error for one beyond what a Decimal holds.
    static Decimal fromDouble(double v, int scale = 8);
    // The same, nullopt where fromDouble throws.
    static std::optional<Decimal> tryFromDouble(double v, int scale = 8);

    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    // Division by zero throws std::domain_error; the quotient keeps up to
    // kDivisionScale places, rounded half away from zero.
    Decimal operator/(const Decimal& o) const;
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }
    Decimal& operator/=(const Decimal& o) { return *this = *this / o; }

    std::strong_ordering operator<=>(const Decimal& o) const;
    bool operator==(const Decimal& o) const { return (*this <=> o) == 0; }

    // Round to `places` digits after the point, half away from zero
    // (2.345 -> 2.35, -2.345 -> -2.35). Negative places round to tens, hundreds...
    Decimal round(int places) const;
    // Drop digits beyond `places` (toward zero).
    Decimal truncate(int places) const;
    Decimal abs() const;

    bool isZero() const { return coeff_ == 0; }
    int sign() const { return coeff_ < 0 ? -1 : (coeff_ > 0 ? 1 : 0); }
    int scale() const { return scale_; }
    __int128 coefficient() const { return coeff_; }

    // The run time's string(dec): plain digits, no trailing zeros ("12.5", "-3", "0").
    std::string toString() const;
    // Exactly `places` digits after the point, rounded half away from zero.
    std::string toFixed(int places) const;
    // Display formats: "###,##0.00", "#####0.00", "0.00", "0", "00", "[general]", "#,##0.0000" ...
    std::string format(std::string_view fmt) const;

    double toDouble() const;
    // Truncates toward zero; std::overflow_error beyond 64 bits.
    long long toLongLong() const;
    // The same, nullopt beyond 64 bits.
    std::optional<long long> tryToLongLong() const;

private:
    __int128 coeff_ = 0;
    int scale_ = 0;
};

} // namespace rt
