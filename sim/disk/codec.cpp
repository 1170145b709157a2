#include "sim/disk/codec.h"

#include "crypto/conversions.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <stdexcept>

namespace simdisk {

std::string toHex(const uint8_t* p, size_t n) { return crypto::BytesToHex({p, n}); }

bool fromHex(std::string_view hex, Bytes& out)
{
    auto b = crypto::ParseHexBytes(hex);
    out = b ? std::move(*b) : Bytes();
    return b.has_value();
}

Bytes fromHexOrEmpty(std::string_view hex)
{
    Bytes b;
    if (!fromHex(hex, b)) b.clear();
    return b;
}

std::string lower(std::string s)
{
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string hexNumber(uint64_t v, int width) { return crypto::HexNumber(v, width); }

bool parseHex(std::string_view s, uint64_t& v)
{
    auto n = crypto::ParseHexNumber(s);
    if (n) v = *n;
    return n.has_value();
}

bool digitsFromPacked(const uint8_t* p, size_t n, std::string& digits)
{
    digits = toHex(p, n);
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    return true;
}

bool validDate(std::string_view d)
{
    if (d.size() != 8) return false;
    for (char c : d)
        if (c < '0' || c > '9') return false;
    int y = std::stoi(std::string(d.substr(0, 4)));
    int m = std::stoi(std::string(d.substr(4, 2)));
    int day = std::stoi(std::string(d.substr(6, 2)));
    static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 2000 || y > 2099 || m < 1 || m > 12 || day < 1) return false;
    int maxDay = len[m - 1] + ((m == 2 && y % 4 == 0) ? 1 : 0);
    return day <= maxDay;
}

// The disk keeps codes and numbers in the same compact form as the device
// library writes them, so it uses the library's own field conversion.
std::string codeToDisk(std::string_view digits, int hexWidth)
{
    auto hex = crypto::ConvertRadix(0, digits, 3, size_t(hexWidth));
    return hex ? lower(*hex) : std::string();
}

bool codeFromDisk(std::string_view hex, std::string& digits)
{
    if (hex.empty()) return false;
    if (!crypto::IsHexText(hex)) return false;
    auto text = crypto::ConvertRadix(1, hex, 3, 255); // blanks on the right, trimmed below
    if (!text) return false;
    digits = *text;
    while (!digits.empty() && digits.back() == ' ') digits.pop_back();
    if (digits.empty()) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    return true;
}

Bytes keyedStream(std::string_view key, std::string_view data, size_t n)
{
    Bytes out;
    out.reserve(n + 32);
    for (uint32_t counter = 0; out.size() < n; ++counter) {
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int mdLen = 0;
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
        EVP_DigestUpdate(ctx, key.data(), key.size());
        uint8_t c[4] = {uint8_t(counter >> 24), uint8_t(counter >> 16), uint8_t(counter >> 8), uint8_t(counter)};
        EVP_DigestUpdate(ctx, c, 4);
        EVP_DigestUpdate(ctx, data.data(), data.size());
        EVP_DigestFinal_ex(ctx, md, &mdLen);
        EVP_MD_CTX_free(ctx);
        out.insert(out.end(), md, md + mdLen);
    }
    out.resize(n);
    return out;
}

Bytes randomBytes(size_t n)
{
    Bytes b(n);
    if (n && RAND_bytes(b.data(), int(n)) != 1) throw std::runtime_error("no random bytes");
    return b;
}

} // namespace simdisk
