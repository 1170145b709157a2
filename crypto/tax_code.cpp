#include "crypto/tax_code.h"

#include <cstdio>
#include <vector>

#include "crypto/conversions.h"
#include "crypto/crc.h"
#include "crypto/reed_solomon.h"

namespace crypto {
namespace {

constexpr char kPrinted[] = "*+<->/"; // stand for a-f
constexpr char kLowerHex[] = "0123456789abcdef";

std::string Hex4(unsigned v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04x", v & 0xFFFFu);
    return buf;
}

bool ParseHex4(std::string_view s, unsigned& v)
{
    v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return false;
        v = v * 16 + static_cast<unsigned>(d);
    }
    return true;
}

struct CodeLayout {
    int segment;
    int length;
};

bool LayoutOf(int codeType, CodeLayout& out)
{
    switch (codeType) {
    case 2:
    case 9:
        out = {36, 144};
        return true;
    case 3:
        out = {36, 180};
        return true;
    case 5:
        out = {38, 190};
        return true;
    case 6:
    case 7:
        out = {30, 120};
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<std::string> ToPrintedAlphabet(std::string_view hex)
{
    std::string out;
    out.reserve(hex.size());
    for (char c : hex) {
        if (c >= '0' && c <= '9')
            out.push_back(c);
        else if (c >= 'a' && c <= 'f')
            out.push_back(kPrinted[c - 'a']);
        else if (c >= 'A' && c <= 'F')
            out.push_back(kPrinted[c - 'A']);
        else
            return std::nullopt;
    }
    return out;
}

std::string FromPrintedAlphabet(std::string_view code)
{
    std::string out(code);
    for (char& c : out) {
        if (c < '0' || c > '9') c = kLowerHex[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

std::optional<std::string> SkmSegmentCheckChars(std::string_view payloadHex, int codeVersion)
{
    if (codeVersion == 1) return Hex4(Crc16X25(payloadHex));
    const auto bytes = HexToBytes(payloadHex);
    const int rs = RsCheckBytes(bytes);
    if (rs < 0) return std::nullopt;
    return Hex4(static_cast<unsigned>(rs));
}

std::string SkmFillerBytes(std::string_view diskHex, int segmentWidth, std::size_t prefixLength, int invoiceType)
{
    if (segmentWidth <= 0) return {};
    const long d = static_cast<long>(diskHex.size());
    const long n = segmentWidth;
    const long l = d + static_cast<long>(prefixLength) + 2 + ((invoiceType == 2 || invoiceType == 3) ? 4 : 0);
    const long count = (n * (d / n + 1) - l) / 2;
    if (count <= 0) return {};
    const auto data = HexToBytes(diskHex);
    auto at = [&](std::size_t i) -> unsigned { return i < data.size() ? data[i] : 0u; };
    std::vector<std::uint8_t> filler(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < filler.size(); ++i) {
        filler[i] = static_cast<std::uint8_t>(at(2 * i) + at(2 * i + 1));
    }
    return BytesToHex(filler);
}

int SkmFieldLength(int d, int n)
{
    if (d <= 0 || n <= 0) return 0;
    const int segment = n + 4;
    int len = d + 4 * (d / n) + 10;
    // Steps of 2 never reach a multiple of an even segment from an odd length;
    // such a length is raised to the next multiple instead of looping forever.
    if (segment % 2 == 0 && len % 2 == 1) return (len / segment + 1) * segment;
    while (len % segment != 0) len += 2;
    return len;
}

bool IssueDateValid(std::string_view date)
{
    if (date.size() != 8) return false;
    for (char c : date) {
        if (c < '0' || c > '9') return false;
    }
    auto num = [&](std::size_t pos, std::size_t len) {
        int v = 0;
        for (std::size_t i = pos; i < pos + len; ++i) v = v * 10 + (date[i] - '0');
        return v;
    };
    const int year = num(0, 4), month = num(4, 2), day = num(6, 2);
    return year >= 2000 && year <= 2099 && month <= 12 && day <= 31;
}

std::optional<std::string> BuildTaxCodeText(int invoiceType, int segmentWidth, int codeVersion,
                                            std::string_view diskHex, std::string_view prefix, bool type9Flag)
{
    if (segmentWidth <= 0) return std::nullopt;
    std::string filler = SkmFillerBytes(diskHex, segmentWidth, prefix.size(), invoiceType);
    if (invoiceType == 9 && codeVersion == 3) filler = type9Flag ? "09" : "08";
    char version[16];
    std::snprintf(version, sizeof version, "%02d", codeVersion);
    std::string stream = version;
    stream.append(diskHex).append(prefix).append(filler);
    if (invoiceType == 2 || invoiceType == 3) stream += Hex4(Crc16X25(stream));

    const auto n = static_cast<std::size_t>(segmentWidth);
    std::string hex;
    for (std::size_t off = 0; off + n <= stream.size(); off += n) {
        const std::string_view payload = std::string_view(stream).substr(off, n);
        const auto check = SkmSegmentCheckChars(payload, codeVersion);
        if (!check) return std::nullopt;
        hex.append(payload).append(*check);
    }
    return ToPrintedAlphabet(hex);
}

int CheckSkm(int codeType, std::string_view code, std::string& out)
{
    out.clear();
    if (code.size() < 2) return -3;
    int version = 0;
    for (std::size_t i = 0; i < 2 && code[i] >= '0' && code[i] <= '9'; ++i) version = version * 10 + (code[i] - '0');
    if (version < 1 || version > 3) return -3;
    CodeLayout layout;
    if (!LayoutOf(codeType, layout) || code.size() != static_cast<std::size_t>(layout.length)) return -3;

    const std::string mapped = FromPrintedAlphabet(code);
    const auto segLen = static_cast<std::size_t>(layout.segment);
    const std::size_t payloadLen = segLen - 4;
    std::string joined;
    char head[8];
    for (std::size_t s = 0; s * segLen < mapped.size(); ++s) {
        const std::string_view seg = std::string_view(mapped).substr(s * segLen, segLen);
        joined.append(seg.substr(0, payloadLen));
        std::snprintf(head, sizeof head, "%02x", static_cast<unsigned>(s + 1) & 0xFFu);
        if (version == 1) {
            unsigned stored = 0;
            ParseHex4(seg.substr(payloadLen), stored);
            if (stored != Crc16X25(seg.substr(0, payloadLen))) {
                out = std::string(head) + "000002";
                return 1;
            }
        } else if (version == 2) {
            auto bytes = HexToBytes(seg);
            const int r = RsCorrect(bytes);
            if (r != 0) {
                char report[16];
                std::snprintf(report, sizeof report, "%06x", static_cast<unsigned>(r) & 0xFFFFFFu);
                const auto printed = ToPrintedAlphabet(std::string_view(report, 2));
                out = std::string(head) + *printed + (report + 2);
                return 1;
            }
        }
    }
    if (codeType == 2 || codeType == 3) {
        unsigned stored = 0;
        ParseHex4(std::string_view(joined).substr(joined.size() - 4), stored);
        if (stored != Crc16X25(std::string_view(joined).substr(0, joined.size() - 4))) {
            out = "00000000";
            return 2;
        }
    }
    return 0;
}

char PlainCheckDigit(std::string_view text) { return kLowerHex[CrcNibble(text)]; }

} // namespace crypto
