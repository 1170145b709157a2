#include "crypto/rsa.h"

#include <algorithm>

#include "crypto/conversions.h"

namespace crypto {
namespace {

// Natural numbers as 32-bit digits, least significant first, without leading
// zero digits (zero is the empty vector).
using Digits = std::vector<std::uint32_t>;

// Room of a 1024-bit modulus plus one digit of headroom.
constexpr std::size_t kMaxDigits = 33;

void Trim(Digits& a)
{
    while (!a.empty() && a.back() == 0) a.pop_back();
}

Digits FromBytes(std::span<const std::uint8_t> bytes)
{
    Digits a((bytes.size() + 3) / 4, 0);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t fromEnd = bytes.size() - 1 - i;
        a[fromEnd / 4] |= std::uint32_t{bytes[i]} << (8 * (fromEnd % 4));
    }
    Trim(a);
    return a;
}

bool ToBytes(const Digits& a, std::span<std::uint8_t> out)
{
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    for (std::size_t i = 0; i < a.size() * 4; ++i) {
        const auto b = static_cast<std::uint8_t>(a[i / 4] >> (8 * (i % 4)));
        if (i >= out.size()) {
            if (b != 0) return false;
            continue;
        }
        out[out.size() - 1 - i] = b;
    }
    return true;
}

int Compare(const Digits& a, const Digits& b)
{
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

Digits Multiply(const Digits& a, const Digits& b)
{
    if (a.empty() || b.empty()) return {};
    Digits p(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            const std::uint64_t t = std::uint64_t{a[i]} * b[j] + p[i + j] + carry;
            p[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        p[i + b.size()] = static_cast<std::uint32_t>(carry);
    }
    Trim(p);
    return p;
}

// Remainder of a by m (m nonzero): the divisor is normalised so that its top
// bit is set, each quotient digit is estimated from the top two remainder
// digits and corrected, and the remainder is shifted back.
Digits Remainder(const Digits& a, const Digits& m)
{
    if (Compare(a, m) < 0) return a;
    if (m.size() == 1) {
        std::uint64_t rem = 0;
        for (std::size_t i = a.size(); i-- > 0;) rem = ((rem << 32) | a[i]) % m[0];
        Digits r{static_cast<std::uint32_t>(rem)};
        Trim(r);
        return r;
    }
    const std::size_t n = m.size();
    const int s = __builtin_clz(m.back());
    Digits v(n), u(a.size() + 1, 0);
    for (std::size_t i = n; i-- > 0;) {
        v[i] = (m[i] << s) | (s != 0 && i > 0 ? m[i - 1] >> (32 - s) : 0);
    }
    u[a.size()] = s != 0 ? a.back() >> (32 - s) : 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        u[i] = (a[i] << s) | (s != 0 && i > 0 ? a[i - 1] >> (32 - s) : 0);
    }
    constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
    for (std::size_t j = a.size() - n + 1; j-- > 0;) {
        const std::uint64_t num = (std::uint64_t{u[j + n]} << 32) | u[j + n - 1];
        std::uint64_t qhat = num / v[n - 1];
        std::uint64_t rhat = num % v[n - 1];
        while (qhat >= kBase || qhat * v[n - 2] > ((rhat << 32) | u[j + n - 2])) {
            --qhat;
            rhat += v[n - 1];
            if (rhat >= kBase) break;
        }
        // Multiply and subtract.
        std::int64_t k = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t p = qhat * v[i];
            const std::int64_t t = static_cast<std::int64_t>(u[i + j]) - k - static_cast<std::int64_t>(p & 0xFFFFFFFFu);
            u[i + j] = static_cast<std::uint32_t>(t);
            k = static_cast<std::int64_t>(p >> 32) - (t >> 32);
        }
        const std::int64_t t = static_cast<std::int64_t>(u[j + n]) - k;
        u[j + n] = static_cast<std::uint32_t>(t);
        if (t < 0) { // the estimate was one too large: add back
            std::uint64_t carry = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint64_t w = std::uint64_t{u[i + j]} + v[i] + carry;
                u[i + j] = static_cast<std::uint32_t>(w);
                carry = w >> 32;
            }
            u[j + n] = static_cast<std::uint32_t>(u[j + n] + carry);
        }
    }
    Digits r(n);
    for (std::size_t i = 0; i < n; ++i) {
        r[i] = s != 0 ? (u[i] >> s) | (u[i + 1] << (32 - s)) : u[i];
    }
    Trim(r);
    return r;
}

Digits MulMod(const Digits& a, const Digits& b, const Digits& m) { return Remainder(Multiply(a, b), m); }

// Left-to-right exponentiation on 2-bit windows with b, b^2 and b^3 ready.
Digits PowMod(const Digits& base, const Digits& exp, const Digits& m)
{
    Digits one{1};
    Digits result = Remainder(one, m);
    if (exp.empty()) return result;
    Digits pw[4];
    pw[1] = Remainder(base, m);
    pw[2] = MulMod(pw[1], pw[1], m);
    pw[3] = MulMod(pw[2], pw[1], m);
    bool started = false;
    for (std::size_t i = exp.size(); i-- > 0;) {
        for (int shift = 30; shift >= 0; shift -= 2) {
            const unsigned group = (exp[i] >> shift) & 3;
            if (!started) {
                if (group == 0) continue; // leading zero pairs of the top digit
                started = true;
            }
            result = MulMod(result, result, m);
            result = MulMod(result, result, m);
            if (group != 0) result = MulMod(result, pw[group], m);
        }
    }
    return result;
}

} // namespace

std::optional<std::vector<std::uint8_t>> ModExp(std::span<const std::uint8_t> base,
                                                std::span<const std::uint8_t> exponent,
                                                std::span<const std::uint8_t> modulus, std::size_t outLen)
{
    const Digits b = FromBytes(base), e = FromBytes(exponent), m = FromBytes(modulus);
    if (m.empty() || m.size() > kMaxDigits - 1 || b.size() > kMaxDigits - 1 || e.size() > kMaxDigits - 1) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(outLen);
    if (!ToBytes(PowMod(b, e, m), out)) return std::nullopt;
    return out;
}

bool RsaPublicBlock(std::span<const std::uint8_t> input, std::span<const std::uint8_t> key,
                    std::span<std::uint8_t, kRsaBlockBytes> out)
{
    if (input.size() > kRsaBlockBytes || key.size() < 2 + kRsaBlockBytes) return false;
    const Digits m = FromBytes(key.subspan(2, kRsaBlockBytes));
    const Digits x = FromBytes(input);
    if (Compare(x, m) >= 0) return false;
    const Digits e{65537};
    return ToBytes(PowMod(x, e, m), out);
}

int RsaValidate(std::string_view blockHex, std::string_view keyHex, std::string& outHex)
{
    outHex.clear();
    if (blockHex.size() != 2 * kRsaBlockBytes || keyHex.size() < 2 * (2 + kRsaBlockBytes)) return -3;
    const auto block = HexToBytes(blockHex);
    const auto key = HexToBytes(keyHex);
    std::uint8_t out[kRsaBlockBytes];
    if (!RsaPublicBlock(block, key, out)) return -3;
    outHex = BytesToHex(out);
    return 0;
}

} // namespace crypto
