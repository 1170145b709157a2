#include "runtime/decimal.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace rt {

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

constexpr i128 kI128Max = static_cast<i128>(~u128(0) >> 1);

constexpr std::array<u128, 39> makePow10()
{
    std::array<u128, 39> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
    return p;
}
constexpr std::array<u128, 39> kPow10 = makePow10();

u128 magnitude(i128 v) { return v < 0 ? u128(0) - u128(v) : u128(v); }

// Unsigned 256-bit intermediate, so that products and scaled dividends of two
// 128-bit coefficients are exact before they are rounded back.
struct U256 {
    u128 hi = 0, lo = 0;
    bool fitsI128() const { return hi == 0 && lo <= u128(kI128Max); }
};

U256 mul(u128 a, u128 b)
{
    const std::uint64_t a0 = std::uint64_t(a), a1 = std::uint64_t(a >> 64);
    const std::uint64_t b0 = std::uint64_t(b), b1 = std::uint64_t(b >> 64);
    const u128 p00 = u128(a0) * b0, p01 = u128(a0) * b1;
    const u128 p10 = u128(a1) * b0, p11 = u128(a1) * b1;
    const u128 mid = (p00 >> 64) + std::uint64_t(p01) + std::uint64_t(p10);
    U256 r;
    r.lo = (mid << 64) | std::uint64_t(p00);
    r.hi = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
    return r;
}

// Quotient and remainder of a 256-bit number by a divisor below 2^127.
U256 divmod(const U256& n, u128 d, u128& rem)
{
    if (n.hi == 0) {
        rem = n.lo % d;
        return U256{0, n.lo / d};
    }
    if (d <= std::numeric_limits<std::uint64_t>::max()) {
        const std::uint64_t limbs[4] = {std::uint64_t(n.hi >> 64), std::uint64_t(n.hi),
                                        std::uint64_t(n.lo >> 64), std::uint64_t(n.lo)};
        std::uint64_t q[4];
        u128 r = 0;
        for (int i = 0; i < 4; ++i) {
            const u128 cur = (r << 64) | limbs[i];
            q[i] = std::uint64_t(cur / d);
            r = cur % d;
        }
        rem = r;
        return U256{(u128(q[0]) << 64) | q[1], (u128(q[2]) << 64) | q[3]};
    }
    U256 q;
    u128 r = 0;
    for (int bit = 255; bit >= 0; --bit) {
        const u128 word = bit >= 128 ? n.hi : n.lo;
        r = (r << 1) | ((word >> (bit & 127)) & 1);
        if (r >= d) {
            r -= d;
            if (bit >= 128)
                q.hi |= u128(1) << (bit - 128);
            else
                q.lo |= u128(1) << bit;
        }
    }
    rem = r;
    return q;
}

// n / 10^k rounded half away from zero (on the magnitude).
U256 divPow10Round(const U256& n, int k)
{
    if (k <= 0)
        return n;
    u128 rem = 0;
    U256 y = n;
    if (k > 1)
        y = divmod(n, kPow10[k - 1], rem);
    U256 q = divmod(y, 10, rem);
    if (rem >= 5) {
        if (++q.lo == 0)
            ++q.hi;
    }
    return q;
}

i128 signedOf(u128 mag, bool negative) { return negative ? -i128(mag) : i128(mag); }

// Brings an exact magnitude at `scale` into a coefficient that fits, giving up
// fraction digits (rounded) only when the value would not fit otherwise.
Decimal fitResult(U256 mag, int scale, bool negative)
{
    if (scale > Decimal::kMaxScale) {
        mag = divPow10Round(mag, scale - Decimal::kMaxScale);
        scale = Decimal::kMaxScale;
    }
    if (!mag.fitsI128()) {
        for (int drop = 1; drop <= scale; ++drop) {
            const U256 r = divPow10Round(mag, drop);
            if (r.fitsI128())
                return Decimal::fromScaled(signedOf(r.lo, negative), scale - drop);
        }
        throw std::overflow_error("decimal overflow");
    }
    return Decimal::fromScaled(signedOf(mag.lo, negative), scale);
}

bool scaleUp(i128 c, int by, i128& out)
{
    if (by == 0) {
        out = c;
        return true;
    }
    return !__builtin_mul_overflow(c, i128(kPow10[by]), &out);
}

std::string digitsOf(u128 v)
{
    if (v == 0)
        return "0";
    char buf[48];
    int i = sizeof buf;
    while (v != 0) {
        buf[--i] = char('0' + int(v % 10));
        v /= 10;
    }
    return std::string(buf + i, sizeof buf - i);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The digits of a coefficient written with `scale` of them after the point
// ("5", 2 -> "0.05").
std::string pointed(bool negative, std::string digits, int scale)
{
    std::string out = negative ? "-" : "";
    if (scale == 0)
        return out + digits;
    if (int(digits.size()) <= scale)
        digits.insert(0, std::size_t(scale - int(digits.size()) + 1), '0');
    out += digits.substr(0, digits.size() - scale);
    out += '.';
    out += digits.substr(digits.size() - scale);
    return out;
}

} // namespace

Decimal::Decimal(long long v) : coeff_(v), scale_(0) {}

Decimal Decimal::fromScaled(__int128 coefficient, int scale)
{
    Decimal d;
    if (scale < 0) {
        if (-scale > 38 || !scaleUp(coefficient, -scale, d.coeff_))
            throw std::overflow_error("decimal overflow");
        d.scale_ = 0;
        return d;
    }
    if (scale > kMaxScale) {
        if (scale - kMaxScale > 38)
            return d; // below the last kept place whatever the coefficient
        const bool neg = coefficient < 0;
        const U256 r = divPow10Round(U256{0, magnitude(coefficient)}, scale - kMaxScale);
        d.coeff_ = signedOf(r.lo, neg);
        d.scale_ = kMaxScale;
        return d;
    }
    d.coeff_ = coefficient;
    d.scale_ = scale;
    return d;
}

std::optional<Decimal> Decimal::parse(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    if (b == e)
        return std::nullopt;
    bool negative = false;
    if (text[b] == '+' || text[b] == '-') {
        negative = text[b] == '-';
        ++b;
    }
    u128 mag = 0;
    int scale = 0;
    int digits = 0;
    bool point = false;
    bool roundUp = false;
    bool dropping = false;
    for (std::size_t i = b; i < e; ++i) {
        const char c = text[i];
        if (c == '.') {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        ++digits;
        if (dropping)
            continue;
        if (point && scale == kMaxScale) {
            // Digits beyond what is kept decide the rounding of the last one.
            roundUp = c >= '5';
            dropping = true;
            continue;
        }
        if (mag > (u128(kI128Max) - 9) / 10)
            return std::nullopt;
        mag = mag * 10 + u128(c - '0');
        if (point)
            ++scale;
    }
    if (digits == 0)
        return std::nullopt;
    if (roundUp) {
        if (mag == u128(kI128Max))
            return std::nullopt;
        ++mag;
    }
    return fromScaled(signedOf(mag, negative), scale);
}

Decimal Decimal::fromString(std::string_view text)
{
    return parse(text).value_or(Decimal());
}

Decimal Decimal::fromDouble(double v, int scale)
{
    if (v != v || v == std::numeric_limits<double>::infinity() || v == -std::numeric_limits<double>::infinity())
        throw std::domain_error("not a finite number");
    if (auto d = tryFromDouble(v, scale))
        return *d;
    throw std::overflow_error("decimal overflow");
}

std::optional<Decimal> Decimal::tryFromDouble(double v, int scale)
{
    if (v != v || v == std::numeric_limits<double>::infinity() || v == -std::numeric_limits<double>::infinity())
        return std::nullopt;
    if (scale < 0)
        scale = 0;
    if (scale > kMaxScale)
        scale = kMaxScale;
    // The shortest text that reads back as the same double (0.1 stays 0.1,
    // 2.675 stays 2.675), then our own rounding, half away from zero.
    char buf[512];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    std::optional<Decimal> d;
    if (ec == std::errc())
        d = parse(std::string_view(buf, std::size_t(ptr - buf)));
    if (!d)
        return std::nullopt;
    return d->round(scale);  // to no fewer than 0 places: never overflows
}

Decimal Decimal::operator+(const Decimal& o) const
{
    const int s = scale_ > o.scale_ ? scale_ : o.scale_;
    i128 a, b, r;
    if (!scaleUp(coeff_, s - scale_, a) || !scaleUp(o.coeff_, s - o.scale_, b) || __builtin_add_overflow(a, b, &r))
        throw std::overflow_error("decimal overflow");
    return fromScaled(r, s);
}

Decimal Decimal::operator-(const Decimal& o) const
{
    return *this + (-o);
}

Decimal Decimal::operator-() const
{
    if (coeff_ == -kI128Max - 1)
        throw std::overflow_error("decimal overflow");
    return fromScaled(-coeff_, scale_);
}

Decimal Decimal::operator*(const Decimal& o) const
{
    const int s = scale_ + o.scale_;
    i128 r;
    if (s <= kMaxScale && !__builtin_mul_overflow(coeff_, o.coeff_, &r))
        return fromScaled(r, s);
    const bool negative = (coeff_ < 0) != (o.coeff_ < 0);
    return fitResult(mul(magnitude(coeff_), magnitude(o.coeff_)), s, negative);
}

Decimal Decimal::operator/(const Decimal& o) const
{
    if (o.coeff_ == 0)
        throw std::domain_error("division by zero");
    const bool negative = (coeff_ < 0) != (o.coeff_ < 0);
    const int e = kDivisionScale + o.scale_ - scale_; // scales never exceed kMaxScale, so e >= 0
    const u128 d = magnitude(o.coeff_);
    u128 rem = 0;
    U256 q = divmod(mul(magnitude(coeff_), kPow10[e]), d, rem);
    int scale = kDivisionScale;
    if (q.fitsI128()) {
        if (rem >= d - rem) { // remainder at least half the divisor
            if (++q.lo == 0)
                ++q.hi;
        }
    }
    Decimal r = fitResult(q, scale, negative);
    // A quotient such as 10 / 4 reads 2.5, not 2.500000000000000000.
    while (r.scale_ > 0 && r.coeff_ % 10 == 0) {
        r.coeff_ /= 10;
        --r.scale_;
    }
    return r;
}

std::strong_ordering Decimal::operator<=>(const Decimal& o) const
{
    if (scale_ == o.scale_)
        return coeff_ <=> o.coeff_;
    const int s = scale_ > o.scale_ ? scale_ : o.scale_;
    i128 a, b;
    const bool okA = scaleUp(coeff_, s - scale_, a);
    const bool okB = scaleUp(o.coeff_, s - o.scale_, b);
    if (okA && okB)
        return a <=> b;
    // Only one side can overflow (the other was not scaled); it then lies
    // beyond every 128-bit value, so its sign decides.
    if (!okA)
        return coeff_ < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    return o.coeff_ < 0 ? std::strong_ordering::greater : std::strong_ordering::less;
}

Decimal Decimal::round(int places) const
{
    if (places >= scale_)
        return *this;
    const int drop = scale_ - places;
    if (drop > 38)
        return Decimal();
    const U256 r = divPow10Round(U256{0, magnitude(coeff_)}, drop);
    const i128 c = signedOf(r.lo, coeff_ < 0);
    return fromScaled(c, places); // a negative place count scales back to tens, hundreds...
}

Decimal Decimal::truncate(int places) const
{
    if (places >= scale_)
        return *this;
    const int drop = scale_ - places;
    if (drop > 38)
        return Decimal();
    const i128 c = coeff_ / i128(kPow10[drop]);
    return fromScaled(c, places);
}

Decimal Decimal::abs() const
{
    return coeff_ < 0 ? -*this : *this;
}

std::string Decimal::toString() const
{
    std::string digits = digitsOf(magnitude(coeff_));
    int scale = scale_;
    while (scale > 0 && digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        --scale;
    }
    if (scale > 0 && digits == "0")
        scale = 0;
    return pointed(coeff_ < 0 && digits != "0", std::move(digits), scale);
}

std::string Decimal::toFixed(int places) const
{
    if (places < 0)
        places = 0;
    const Decimal r = round(places);
    std::string digits = digitsOf(magnitude(r.coeff_));
    // round() keeps a smaller scale as it is; pad to the places asked for.
    if (r.scale_ < places)
        digits.append(std::size_t(places - r.scale_), '0');
    return pointed(r.coeff_ < 0, std::move(digits), places);
}

namespace {

// One section of a display format: literal text around a numeric picture.
struct Picture {
    std::string prefix, suffix;
    int minInt = 0;     // '0' placeholders before the point
    int intSlots = 0;   // '0' and '#' placeholders before the point
    int minFrac = 0;    // '0' placeholders after the point
    int maxFrac = 0;    // '0' and '#' placeholders after the point
    bool grouping = false;
    bool point = false;
    bool percent = false;
    bool numeric = false;
};

Picture parsePicture(std::string_view s)
{
    Picture p;
    std::size_t i = 0;
    auto isPic = [](char c) { return c == '#' || c == '0' || c == ',' || c == '.'; };
    auto literal = [&](std::string& out, bool toEnd) {
        while (i < s.size() && (toEnd || !isPic(s[i]))) {
            const char c = s[i];
            if (c == '\\' && i + 1 < s.size()) {
                out += s[i + 1];
                i += 2;
                continue;
            }
            if (c == '"') {
                const std::size_t end = s.find('"', i + 1);
                const std::size_t stop = end == std::string_view::npos ? s.size() : end;
                out.append(s.substr(i + 1, stop - i - 1));
                i = stop == s.size() ? stop : stop + 1;
                continue;
            }
            if (c == '%')
                p.percent = true;
            out += c;
            ++i;
        }
    };
    literal(p.prefix, false);
    while (i < s.size() && isPic(s[i])) {
        const char c = s[i++];
        if (c == '.') {
            p.point = true;
        } else if (c == ',') {
            if (!p.point)
                p.grouping = true;
        } else if (!p.point) {
            p.numeric = true;
            ++p.intSlots;
            if (c == '0')
                ++p.minInt;
        } else {
            p.numeric = true;
            ++p.maxFrac;
            if (c == '0')
                p.minFrac = p.maxFrac;
        }
    }
    literal(p.suffix, true); // whatever follows the picture is text, points included
    return p;
}

std::string applyPicture(const Picture& p, const Decimal& magnitudeValue)
{
    Decimal v = magnitudeValue;
    if (p.percent)
        v = v * Decimal(100);
    const std::string fixed = v.toFixed(p.maxFrac);
    const std::size_t dot = fixed.find('.');
    std::string intPart = fixed.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : fixed.substr(dot + 1);
    while (int(frac.size()) > p.minFrac && !frac.empty() && frac.back() == '0')
        frac.pop_back();
    if (intPart == "0" && p.minInt == 0)
        intPart.clear();
    if (int(intPart.size()) < p.minInt)
        intPart.insert(0, std::size_t(p.minInt - int(intPart.size())), '0');
    if (p.grouping && intPart.size() > 3) {
        std::string g;
        const std::size_t n = intPart.size();
        for (std::size_t k = 0; k < n; ++k) {
            if (k > 0 && (n - k) % 3 == 0)
                g += ',';
            g += intPart[k];
        }
        intPart = g;
    }
    std::string out = p.prefix + intPart;
    if (!frac.empty())
        out += '.' + frac;
    if (intPart.empty() && frac.empty())
        out = p.prefix + "0";
    return out + p.suffix;
}

} // namespace

std::string Decimal::format(std::string_view fmt) const
{
    std::string_view f = fmt;
    while (!f.empty() && isBlank(f.front()))
        f.remove_prefix(1);
    while (!f.empty() && isBlank(f.back()))
        f.remove_suffix(1);
    if (f.empty())
        return toString();
    if (f.size() == 9) {
        std::string lower(f);
        for (char& c : lower)
            c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (lower == "[general]")
            return toString();
    }
    // Sections: positive; negative; zero.
    std::string_view sections[3];
    int count = 0;
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i <= f.size() && count < 3; ++i) {
        if (i < f.size() && f[i] == '"')
            quoted = !quoted;
        if (i == f.size() || (f[i] == ';' && !quoted)) {
            sections[count++] = f.substr(start, i - start);
            start = i + 1;
        }
    }
    const Picture pos = parsePicture(sections[0]);
    if (!pos.numeric)
        return toString();
    const Decimal mag = abs();
    // The sign follows the value as shown: -0.001 in "0.00" is "0.00".
    const bool shownZero = round(pos.maxFrac + (pos.percent ? 2 : 0)).isZero();
    if (shownZero && count >= 3) {
        const Picture z = parsePicture(sections[2]);
        return z.numeric ? applyPicture(z, Decimal()) : z.prefix + z.suffix;
    }
    if (sign() < 0 && !shownZero) {
        if (count >= 2) {
            const Picture n = parsePicture(sections[1]);
            if (n.numeric)
                return applyPicture(n, mag);
        }
        return "-" + applyPicture(pos, mag);
    }
    return applyPicture(pos, mag);
}

double Decimal::toDouble() const
{
    return std::strtod(toString().c_str(), nullptr);
}

long long Decimal::toLongLong() const
{
    if (auto n = tryToLongLong())
        return *n;
    throw std::overflow_error("decimal out of the range of a 64-bit integer");
}

std::optional<long long> Decimal::tryToLongLong() const
{
    const i128 c = coeff_ / i128(kPow10[scale_]);
    if (c > std::numeric_limits<long long>::max() || c < std::numeric_limits<long long>::min())
        return std::nullopt;
    return static_cast<long long>(c);
}

} // namespace rt
