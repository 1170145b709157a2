#include "crypto/md5.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "crypto/conversions.h"

namespace crypto {
namespace {

constexpr std::uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

inline std::uint32_t Rotl(std::uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

inline std::uint32_t LoadLe(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

#define MD5_STEP(f, a, b, c, d, x, t, s)                                                                               \
    a += f(b, c, d) + (x) + (t);                                                                                       \
    a = Rotl(a, s) + b;

inline std::uint32_t Ff(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); }
inline std::uint32_t Fg(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (z & (x ^ y)); }
inline std::uint32_t Fh(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
inline std::uint32_t Fi(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

} // namespace

void Md5::reset()
{
    h_ = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    bytes_ = 0;
    used_ = 0;
    buf_.fill(0);
}

void Md5::block(const std::uint8_t* p)
{
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = LoadLe(p + 4 * i);
    std::uint32_t a = h_[0], b = h_[1], c = h_[2], d = h_[3];
    for (int i = 0; i < 16; i += 4) {
        MD5_STEP(Ff, a, b, c, d, x[i], kT[i], 7)
        MD5_STEP(Ff, d, a, b, c, x[i + 1], kT[i + 1], 12)
        MD5_STEP(Ff, c, d, a, b, x[i + 2], kT[i + 2], 17)
        MD5_STEP(Ff, b, c, d, a, x[i + 3], kT[i + 3], 22)
    }
    for (int i = 16; i < 32; i += 4) {
        MD5_STEP(Fg, a, b, c, d, x[(5 * i + 1) % 16], kT[i], 5)
        MD5_STEP(Fg, d, a, b, c, x[(5 * i + 6) % 16], kT[i + 1], 9)
        MD5_STEP(Fg, c, d, a, b, x[(5 * i + 11) % 16], kT[i + 2], 14)
        MD5_STEP(Fg, b, c, d, a, x[(5 * i + 16) % 16], kT[i + 3], 20)
    }
    for (int i = 32; i < 48; i += 4) {
        MD5_STEP(Fh, a, b, c, d, x[(3 * i + 5) % 16], kT[i], 4)
        MD5_STEP(Fh, d, a, b, c, x[(3 * i + 8) % 16], kT[i + 1], 11)
        MD5_STEP(Fh, c, d, a, b, x[(3 * i + 11) % 16], kT[i + 2], 16)
        MD5_STEP(Fh, b, c, d, a, x[(3 * i + 14) % 16], kT[i + 3], 23)
    }
    for (int i = 48; i < 64; i += 4) {
        MD5_STEP(Fi, a, b, c, d, x[(7 * i) % 16], kT[i], 6)
        MD5_STEP(Fi, d, a, b, c, x[(7 * i + 7) % 16], kT[i + 1], 10)
        MD5_STEP(Fi, c, d, a, b, x[(7 * i + 14) % 16], kT[i + 2], 15)
        MD5_STEP(Fi, b, c, d, a, x[(7 * i + 21) % 16], kT[i + 3], 21)
    }
    h_[0] += a;
    h_[1] += b;
    h_[2] += c;
    h_[3] += d;
}

void Md5::update(std::span<const std::uint8_t> data)
{
    const std::uint8_t* p = data.data();
    std::size_t n = data.size();
    bytes_ += n;
    if (used_ > 0) {
        const std::size_t take = std::min(n, 64 - used_);
        std::memcpy(buf_.data() + used_, p, take);
        used_ += take;
        p += take;
        n -= take;
        if (used_ < 64) return;
        block(buf_.data());
        used_ = 0;
    }
    for (; n >= 64; n -= 64, p += 64) block(p);
    if (n > 0) std::memcpy(buf_.data(), p, n);
    used_ = n;
}

void Md5::update(std::string_view text)
{
    update(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Md5Value Md5::finish()
{
    const std::uint64_t bits = bytes_ * 8;
    std::uint8_t pad[72] = {0x80};
    const std::size_t padLen = (used_ < 56 ? 56 - used_ : 120 - used_);
    for (int i = 0; i < 8; ++i) pad[padLen + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    update(std::span<const std::uint8_t>(pad, padLen + 8));
    Md5Value out;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<std::uint8_t>(h_[i] >> (8 * j));
    }
    reset();
    return out;
}

Md5Value Md5Digest(std::span<const std::uint8_t> data)
{
    Md5 m;
    m.update(data);
    return m.finish();
}

Md5Value Md5Digest(std::string_view text)
{
    Md5 m;
    m.update(text);
    return m.finish();
}

std::string Md5OfUpperText(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return BytesToHex(Md5Digest(upper));
}

int Md5OfInput(std::uint8_t mode, const char* input, std::string& outHex)
{
    if (input == nullptr) return -3;
    if (mode == 0) {
        if (*input == '\0') return -3;
        outHex = Md5OfUpperText(input);
        return 0;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(input, "rb"), &std::fclose);
    if (!f) return -3;
    Md5 m;
    std::vector<std::uint8_t> buf(1 << 16);
    for (;;) {
        const std::size_t n = std::fread(buf.data(), 1, buf.size(), f.get());
        if (n > 0) m.update(std::span<const std::uint8_t>(buf.data(), n));
        if (n < buf.size()) break;
    }
    if (std::ferror(f.get())) return -3;
    outHex = BytesToHex(m.finish());
    return 0;
}

} // namespace crypto
