#include "crypto/conversions.h"

#include <algorithm>
#include <cstdio>

namespace crypto {
namespace {

constexpr char kLowerHex[] = "0123456789abcdef";

int StrictHexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Value of one character in a radix kind (0 decimal, 1 letters, 2 base 36,
// 3 base 96); -1 when it is not a digit of that radix.
int RadixDigit(int kind, char ch)
{
    const auto c = static_cast<unsigned char>(ch);
    switch (kind) {
    case 0:
        return (c >= '0' && c <= '9') ? c - '0' : -1;
    case 1:
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a';
        return -1;
    case 2:
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
        if (c >= 'a' && c <= 'z') return c - 'a' + 10;
        return -1;
    case 3:
        return (c >= 0x20 && c < 0x20 + 96) ? c - 0x20 : -1;
    default:
        return -1;
    }
}

// Repeated long division of a digit string (most significant first, values
// below `base`) by `divisor`; remainders least significant first.
std::vector<std::uint64_t> DivideOut(std::vector<std::uint32_t> digits, std::uint64_t base, std::uint64_t divisor)
{
    std::vector<std::uint64_t> groups;
    do {
        std::vector<std::uint32_t> quotient;
        std::uint64_t rem = 0;
        for (std::uint32_t d : digits) {
            const std::uint64_t cur = rem * base + d;
            const auto q = static_cast<std::uint32_t>(cur / divisor);
            rem = cur % divisor;
            if (!quotient.empty() || q != 0) quotient.push_back(q);
        }
        groups.push_back(rem);
        digits = std::move(quotient);
    } while (!digits.empty());
    return groups;
}

// One group of a radix text: `count` digits, or as few as needed (at least
// one) for the leading group.
std::string GroupDigits(std::uint64_t value, int kind, int count)
{
    std::string s;
    const std::uint64_t radix = kind == 1 ? 26 : kind == 2 ? 36 : 96;
    do {
        const auto d = static_cast<int>(value % radix);
        value /= radix;
        char c;
        if (kind == 1) {
            c = static_cast<char>('A' + d);
        } else if (kind == 2) {
            c = static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
        } else {
            c = static_cast<char>(0x20 + d);
        }
        s.insert(s.begin(), c);
    } while (value != 0);
    if (count > 0 && static_cast<int>(s.size()) < count) {
        const char zero = kind == 1 ? 'A' : kind == 2 ? '0' : ' ';
        s.insert(s.begin(), static_cast<std::size_t>(count) - s.size(), zero);
    }
    return s;
}

} // namespace

std::uint8_t LooseHexDigit(char ch)
{
    const auto c = static_cast<unsigned char>(ch);
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    return static_cast<std::uint8_t>(c - 0x37);
}

namespace {

std::string HexWith(const char* digits, std::span<const std::uint8_t> bytes)
{
    std::string s;
    s.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        s.push_back(digits[b >> 4]);
        s.push_back(digits[b & 15]);
    }
    return s;
}

} // namespace

std::string BytesToHex(std::span<const std::uint8_t> bytes) { return HexWith(kLowerHex, bytes); }

std::string BytesToUpperHex(std::span<const std::uint8_t> bytes) { return HexWith("0123456789ABCDEF", bytes); }

std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view hex)
{
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> out(hex.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int hi = StrictHexDigit(hex[2 * i]), lo = StrictHexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return out;
}

std::optional<std::uint64_t> ParseHexNumber(std::string_view hex)
{
    if (hex.empty() || hex.size() > 16) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : hex) {
        const int d = StrictHexDigit(c);
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<std::uint64_t>(d);
    }
    return v;
}

std::string HexNumber(std::uint64_t v, int width)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(v));
    std::string out = buf;
    if (width > 0 && out.size() < static_cast<std::size_t>(width)) {
        out.insert(out.begin(), static_cast<std::size_t>(width) - out.size(), '0');
    }
    return out;
}

std::vector<std::uint8_t> HexToBytes(std::string_view hex)
{
    std::vector<std::uint8_t> out((hex.size() + 1) / 2);
    std::size_t i = 0, o = 0;
    if (hex.size() % 2 == 1) out[o++] = LooseHexDigit(hex[i++]);
    for (; i < hex.size(); i += 2) {
        out[o++] = static_cast<std::uint8_t>(LooseHexDigit(hex[i]) * 16 + LooseHexDigit(hex[i + 1]));
    }
    return out;
}

bool IsHexText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return StrictHexDigit(c) >= 0; });
}

std::uint64_t BytesToNumber(std::span<const std::uint8_t> bytes)
{
    std::uint64_t x = 0;
    for (std::uint8_t b : bytes) x = (x << 8) | b;
    return x;
}

std::string PadText(int kind, std::string_view text, std::size_t width)
{
    if (text.size() >= width) return std::string(text.substr(0, width));
    const std::size_t fill = width - text.size();
    switch (kind) {
    case 0:
    case 4:
        return std::string(fill, '0') + std::string(text);
    case 1:
    case 2:
    case 3:
    case 6:
        return std::string(text) + std::string(fill, ' ');
    case 5:
        return std::string(text) + std::string(fill, 'F');
    default:
        return std::string(text);
    }
}

std::optional<std::string> ConvertRadix(int direction, std::string_view text, int radixKind, std::size_t width)
{
    if (width >= 256 || text.size() > 255) return std::nullopt;
    if (radixKind < 0 || radixKind > 4 || (direction != 0 && direction != 1)) return std::nullopt;
    if (radixKind == 4) return PadText(direction == 0 ? 0 : 4, text, width);

    if (direction == 0) {
        std::vector<std::uint32_t> digits;
        for (char c : text) {
            const int d = RadixDigit(radixKind, c);
            if (d < 0) return std::nullopt;
            if (!digits.empty() || d != 0) digits.push_back(static_cast<std::uint32_t>(d));
        }
        const std::uint64_t base = radixKind == 0 ? 10 : radixKind == 1 ? 26 : radixKind == 2 ? 36 : 96;
        const auto groups = DivideOut(std::move(digits), base, std::uint64_t{1} << 24);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(groups.back()));
        std::string out = buf;
        for (std::size_t i = groups.size() - 1; i-- > 0;) {
            std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(groups[i]));
            out += buf;
        }
        return PadText(0, out, width);
    }

    std::vector<std::uint32_t> digits;
    for (char c : text) {
        const int d = StrictHexDigit(c);
        if (d < 0) return std::nullopt;
        if (!digits.empty() || d != 0) digits.push_back(static_cast<std::uint32_t>(d));
    }
    static constexpr std::uint64_t kDivisor[4] = {100000000ULL, 11881376ULL, 60466176ULL, 84934656ULL};
    static constexpr int kGroupDigits[4] = {8, 5, 5, 4};
    const auto groups = DivideOut(std::move(digits), 16, kDivisor[radixKind]);
    std::string out;
    for (std::size_t i = groups.size(); i-- > 0;) {
        const bool leading = i == groups.size() - 1;
        if (radixKind == 0) {
            char buf[24];
            std::snprintf(buf, sizeof buf, leading ? "%llu" : "%08llu", static_cast<unsigned long long>(groups[i]));
            out += buf;
        } else {
            out += GroupDigits(groups[i], radixKind, leading ? 0 : kGroupDigits[radixKind]);
        }
    }
    return PadText(radixKind, out, width);
}

bool IsTaxpayerIdText(std::string_view text)
{
    if (text.size() != 20) return false;
    const auto end = text.find(' ');
    if (end != std::string_view::npos && text.find_first_not_of(' ', end) != std::string_view::npos) return false;
    const auto number = text.substr(0, end);
    return std::all_of(number.begin(), number.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

std::optional<std::string> ConvertTaxpayerId(int direction, std::string_view text)
{
    if (direction == 0) {
        if (!IsTaxpayerIdText(text)) return std::nullopt;
        std::string t(text.substr(0, text.find(' ')));
        if (t.empty()) return std::string(26, '0');
        // A leading zero would vanish in the number, and with it the number's
        // length; "Z" keeps its place. For the same reason a number of zeros only
        // is not sent as zero, which stands for no number.
        if (t[0] == '0') t[0] = 'Z';
        return ConvertRadix(0, t, 2, 26);
    }
    if (direction == 1) {
        if (text.size() != 26) return std::nullopt;
        if (text == std::string(26, '0')) return std::string(20, ' ');
        auto out = ConvertRadix(1, text, 2, 20);
        if (out && !out->empty() && (*out)[0] == 'Z') (*out)[0] = '0';
        return out;
    }
    return std::nullopt;
}

std::string Asc2Hex(std::string_view ascii, long len)
{
    if (len <= 0) return {};
    const auto want = static_cast<std::size_t>(len);
    std::string hex = BytesToHex({reinterpret_cast<const std::uint8_t*>(ascii.data()), ascii.size()});
    while (hex.size() < want) hex += "20";
    hex.resize(want);
    return hex;
}

std::string Hex2Asc(std::string_view hex)
{
    std::string out;
    out.reserve((hex.size() + 1) / 2);
    std::size_t i = 0;
    for (; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<char>(LooseHexDigit(hex[i]) * 16 + LooseHexDigit(hex[i + 1])));
    }
    if (i < hex.size()) out.push_back(static_cast<char>(LooseHexDigit(hex[i])));
    return out;
}

std::string Hex2Int(std::string_view hex)
{
    std::size_t zeros = 0;
    while (zeros < hex.size() && hex[zeros] == '0') ++zeros;
    // Keep the byte pairs aligned as they were written.
    const std::size_t start = zeros % 2 == 1 ? zeros - 1 : zeros;
    const auto bytes = HexToBytes(hex.substr(start));
    return std::to_string(BytesToNumber(bytes));
}

std::string Int2Hex(std::string_view deci, long len)
{
    std::size_t i = 0;
    while (i < deci.size() && (deci[i] == ' ' || (deci[i] >= '\t' && deci[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < deci.size() && (deci[i] == '+' || deci[i] == '-')) negative = deci[i++] == '-';
    std::uint64_t v = 0;
    for (; i < deci.size() && deci[i] >= '0' && deci[i] <= '9'; ++i) {
        v = v * 10 + static_cast<std::uint64_t>(deci[i] - '0');
    }
    if (negative) v = 0 - v;
    return HexNumber(v, len > 0x7fffffffL ? 0x7fffffff : static_cast<int>(len));
}

} // namespace crypto
