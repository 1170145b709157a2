#include "runtime/text.h"

#include "crypto/conversions.h"
#include "crypto/text_encoding.h"

#include <charconv>
#include <cstring>
#include <utility>

namespace rt {

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte length of the UTF-8 character starting at s[i]. A malformed sequence
// counts as one byte so that scans always advance and never run past the end.
std::size_t charLen(std::string_view s, std::size_t i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = 1;
    if (c >= 0xF0 && c <= 0xF7)
        n = 4;
    else if (c >= 0xE0)
        n = c <= 0xEF ? 3 : 1;
    else if (c >= 0xC0)
        n = 2;
    if (i + n > s.size())
        return 1;
    for (std::size_t k = 1; k < n; ++k)
        if (!isContinuation(static_cast<unsigned char>(s[i + k])))
            return 1;
    return n;
}

// GBK byte count of the character at s[i] of byte length n. Code page 936
// holds the euro sign (E2 82 AC) in the single byte 0x80.
std::size_t gbkWidth(std::string_view s, std::size_t i, std::size_t n)
{
    if (n == 1)
        return static_cast<unsigned char>(s[i]) < 0x80 ? 1 : 2;
    if (n == 3 && s[i] == '\xE2' && s[i + 1] == '\x82' && s[i + 2] == '\xAC')
        return 1;
    return 2;
}

bool allAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::string convert(std::string_view text, const std::string& from, const std::string& to)
{
    crypto::EncodingFailure why;
    if (auto out = crypto::ConvertEncoding(text, from, to, &why))
        return std::move(*out);
    switch (why.kind) {
    case crypto::EncodingFailure::UnknownEncoding:
        throw EncodingError("unknown encoding: " + from + " -> " + to);
    case crypto::EncodingFailure::InvalidCharacter:
        throw EncodingError("cannot convert " + from + " to " + to + ": unrepresentable or invalid character at byte " +
                            std::to_string(why.at));
    case crypto::EncodingFailure::IncompleteCharacter:
        break;
    }
    throw EncodingError("cannot convert " + from + " to " + to + ": incomplete character at byte " +
                        std::to_string(why.at));
}

// Byte offset of character number `index` (0-based); s.size() when past the end.
std::size_t offsetOfChar(std::string_view s, std::size_t index)
{
    std::size_t i = 0;
    while (index > 0 && i < s.size()) {
        i += charLen(s, i);
        --index;
    }
    return i;
}

// Start of the character that ends just before byte offset `end`.
std::size_t previousChar(std::string_view s, std::size_t end)
{
    std::size_t b = end - 1;
    std::size_t back = 0;
    while (b > 0 && back < 3 && isContinuation(static_cast<unsigned char>(s[b]))) {
        --b;
        ++back;
    }
    if (charLen(s, b) == end - b)
        return b;
    return end - 1;
}

bool isTrimmed(char c, bool all)
{
    return c == ' ' || (all && (c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'));
}

} // namespace

// ---- encodings ----

std::string toGbk(std::string_view utf8) { return convert(utf8, "UTF-8", "GBK"); }
std::string fromGbk(std::string_view gbkBytes) { return convert(gbkBytes, "GBK", "UTF-8"); }
std::string toGb2312(std::string_view utf8) { return convert(utf8, "UTF-8", "GB2312"); }
std::string fromGb2312(std::string_view gb2312Bytes) { return convert(gb2312Bytes, "GB2312", "UTF-8"); }

std::optional<std::string> tryToGbk(std::string_view utf8) { return crypto::ConvertEncoding(utf8, "UTF-8", "GBK"); }
std::optional<std::string> tryFromGbk(std::string_view gbkBytes) { return crypto::ConvertEncoding(gbkBytes, "GBK", "UTF-8"); }
std::optional<std::string> tryToGb2312(std::string_view utf8) { return crypto::ConvertEncoding(utf8, "UTF-8", "GB2312"); }

std::string convertEncoding(std::string_view text, std::string_view from, std::string_view to)
{
    return convert(text, upper(from), upper(to));
}

std::optional<std::string> tryConvertEncoding(std::string_view text, std::string_view from, std::string_view to)
{
    return crypto::ConvertEncoding(text, upper(from), upper(to));
}

bool isGbkRepresentable(std::string_view utf8)
{
    if (allAscii(utf8))
        return true;
    return tryToGbk(utf8).has_value();
}

bool isValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t n;
        unsigned cp;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if (!isContinuation(cc))
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n;
    }
    return true;
}

// ---- counts ----

std::size_t len(std::string_view s)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += charLen(s, i))
        ++n;
    return n;
}

std::size_t lena(std::string_view s)
{
    std::size_t total = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++total;
            ++i;
            continue;
        }
        const std::size_t n = charLen(s, i);
        total += gbkWidth(s, i, n);
        i += n;
    }
    return total;
}

std::size_t displayWidth(std::string_view s) { return lena(s); }

// ---- cuts ----

std::string left(std::string_view s, long n)
{
    if (n <= 0)
        return std::string();
    return std::string(s.substr(0, offsetOfChar(s, std::size_t(n))));
}

std::string lefta(std::string_view s, long nBytes)
{
    std::size_t total = 0, i = 0;
    while (i < s.size()) {
        const std::size_t n = charLen(s, i);
        const std::size_t w = gbkWidth(s, i, n);
        if (nBytes < 0 || total + w > std::size_t(nBytes))
            break;
        total += w;
        i += n;
    }
    return std::string(s.substr(0, i));
}

std::string right(std::string_view s, long n)
{
    std::size_t start = s.size();
    while (n > 0 && start > 0) {
        start = previousChar(s, start);
        --n;
    }
    return std::string(s.substr(start));
}

std::string righta(std::string_view s, long nBytes)
{
    std::size_t start = s.size(), total = 0;
    while (start > 0 && nBytes > 0) {
        const std::size_t b = previousChar(s, start);
        const std::size_t w = gbkWidth(s, b, start - b);
        if (total + w > std::size_t(nBytes))
            break;
        total += w;
        start = b;
    }
    return std::string(s.substr(start));
}

std::string mid(std::string_view s, long start, long n)
{
    if (start < 1 || n == 0)
        return std::string();
    const std::size_t from = offsetOfChar(s, std::size_t(start - 1));
    if (from >= s.size())
        return std::string();
    if (n < 0)
        return std::string(s.substr(from));
    const std::size_t to = from + offsetOfChar(s.substr(from), std::size_t(n));
    return std::string(s.substr(from, to - from));
}

std::string mida(std::string_view s, long startByte, long nBytes)
{
    if (startByte < 1 || nBytes == 0)
        return std::string();
    const std::size_t first = std::size_t(startByte);                  // 1-based, inclusive
    const bool unbounded = nBytes < 0;
    const std::size_t last = unbounded ? 0 : first + std::size_t(nBytes) - 1; // inclusive
    std::size_t bytePos = 1; // GBK position of the current character
    std::size_t i = 0, from = std::string_view::npos, to = 0;
    while (i < s.size()) {
        const std::size_t n = charLen(s, i);
        const std::size_t w = gbkWidth(s, i, n);
        if (!unbounded && bytePos + w - 1 > last)
            break;
        if (bytePos >= first) {
            if (from == std::string_view::npos)
                from = i;
            to = i + n;
        }
        bytePos += w;
        i += n;
    }
    if (from == std::string_view::npos)
        return std::string();
    return std::string(s.substr(from, to - from));
}

long pos(std::string_view s, std::string_view sub, long start)
{
    if (sub.empty() || start < 1)
        return 0;
    const std::size_t from = offsetOfChar(s, std::size_t(start - 1));
    if (from >= s.size())
        return 0;
    const std::size_t at = s.find(sub, from);
    if (at == std::string_view::npos)
        return 0;
    return long(len(s.substr(0, at))) + 1;
}

// ---- blanks, filling, case ----

std::string trim(std::string_view s, bool allWhitespace)
{
    return std::string(trimView(s, allWhitespace));
}

std::string_view trimView(std::string_view s, bool allWhitespace)
{
    while (!s.empty() && isTrimmed(s.front(), allWhitespace))
        s.remove_prefix(1);
    while (!s.empty() && isTrimmed(s.back(), allWhitespace))
        s.remove_suffix(1);
    return s;
}

std::string lefttrim(std::string_view s, bool allWhitespace)
{
    std::size_t b = 0;
    while (b < s.size() && isTrimmed(s[b], allWhitespace))
        ++b;
    return std::string(s.substr(b));
}

std::string righttrim(std::string_view s, bool allWhitespace)
{
    std::size_t e = s.size();
    while (e > 0 && isTrimmed(s[e - 1], allWhitespace))
        --e;
    return std::string(s.substr(0, e));
}

std::string fill(std::string_view chars, long n)
{
    if (chars.empty() || n <= 0)
        return std::string();
    std::string out;
    const std::size_t count = len(chars);
    const std::size_t whole = std::size_t(n) / count;
    out.reserve(chars.size() * (whole + 1));
    for (std::size_t k = 0; k < whole; ++k)
        out.append(chars);
    out += left(chars, long(std::size_t(n) % count));
    return out;
}

std::string space(long n) { return n > 0 ? std::string(std::size_t(n), ' ') : std::string(); }

std::string upper(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return r;
}

std::string lower(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return r;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    auto low = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (low(a[i]) != low(b[i]))
            return false;
    return true;
}

unsigned asc(std::string_view s)
{
    if (s.empty())
        return 0;
    const std::size_t n = charLen(s, 0);
    const unsigned char c = static_cast<unsigned char>(s[0]);
    if (n == 1)
        return c;
    unsigned cp = n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < n; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
    return cp;
}

std::string char_(unsigned code)
{
    std::string r;
    if (code < 0x80) {
        r += char(code);
    } else if (code < 0x800) {
        r += char(0xC0 | (code >> 6));
        r += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        if (code >= 0xD800 && code <= 0xDFFF)
            return std::string();
        r += char(0xE0 | (code >> 12));
        r += char(0x80 | ((code >> 6) & 0x3F));
        r += char(0x80 | (code & 0x3F));
    } else if (code <= 0x10FFFF) {
        r += char(0xF0 | (code >> 18));
        r += char(0x80 | ((code >> 12) & 0x3F));
        r += char(0x80 | ((code >> 6) & 0x3F));
        r += char(0x80 | (code & 0x3F));
    }
    return r;
}

std::string replace(std::string_view s, long start, long n, std::string_view replacement)
{
    if (start < 1)
        return std::string(s);
    const std::size_t from = offsetOfChar(s, std::size_t(start - 1));
    const std::size_t to = n > 0 ? from + offsetOfChar(s.substr(from), std::size_t(n)) : from;
    std::string out;
    out.reserve(s.size() + replacement.size());
    out.append(s.substr(0, from));
    out.append(replacement);
    out.append(s.substr(to));
    return out;
}

std::string padRightBytes(std::string_view s, std::size_t n, char fillChar)
{
    std::string out(s);
    const std::size_t have = lena(s);
    if (have < n)
        out.append(n - have, fillChar);
    return out;
}

std::string padLeftBytes(std::string_view s, std::size_t n, char fillChar)
{
    const std::size_t have = lena(s);
    if (have >= n)
        return std::string(s);
    std::string out(n - have, fillChar);
    out.append(s);
    return out;
}

// ---- hex ----

std::string toHex(std::string_view bytes, bool upper)
{
    const std::span<const std::uint8_t> b(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return upper ? crypto::BytesToUpperHex(b) : crypto::BytesToHex(b);
}

std::string toHex(const std::vector<std::uint8_t>& bytes, bool upper)
{
    return upper ? crypto::BytesToUpperHex(bytes) : crypto::BytesToHex(bytes);
}

std::optional<std::string> fromHex(std::string_view text)
{
    auto b = crypto::ParseHexBytes(text);
    if (!b)
        return std::nullopt;
    return std::string(b->begin(), b->end());
}

std::optional<std::vector<std::uint8_t>> fromHexBytes(std::string_view text) { return crypto::ParseHexBytes(text); }

// ---- whole numbers in text ----

namespace {

template <class T>
std::optional<T> leadingNumber(std::string_view s, std::size_t* used)
{
    std::size_t i = s.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string_view::npos)
        return std::nullopt;
    // from_chars reads a minus sign itself but no plus sign; a sign takes
    // digits right after it.
    if (s[i] == '+') {
        if (i + 1 == s.size() || s[i + 1] < '0' || s[i + 1] > '9')
            return std::nullopt;
        ++i;
    }
    T value{};
    const auto [end, ec] = std::from_chars(s.data() + i, s.data() + s.size(), value);
    if (ec != std::errc())
        return std::nullopt;
    if (used)
        *used = static_cast<std::size_t>(end - s.data());
    return value;
}

} // namespace

std::optional<int> leadingInt(std::string_view s, std::size_t* used) { return leadingNumber<int>(s, used); }
std::optional<long> leadingLong(std::string_view s, std::size_t* used) { return leadingNumber<long>(s, used); }

// ---- secrets ----

void wipeText(std::string& s)
{
    // The capacity beyond size() belongs to the buffer as well; what a
    // shorter value left there is the same secret.
    s.resize(s.capacity());
    if (!s.empty())
        explicit_bzero(s.data(), s.size());
    s.clear();
}

} // namespace rt
