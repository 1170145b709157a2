#include "crypto/idea.h"

namespace crypto {
namespace {

// Multiplication modulo 65537 with 0 standing for 65536.
inline std::uint16_t Mul(std::uint16_t a, std::uint16_t b)
{
    const std::uint32_t x = a == 0 ? 65536u : a;
    const std::uint32_t y = b == 0 ? 65536u : b;
    const std::uint64_t p = static_cast<std::uint64_t>(x) * y % 65537u;
    return static_cast<std::uint16_t>(p); // 65536 becomes 0
}

std::uint16_t MulInverse(std::uint16_t a)
{
    // 65537 is prime: a^(65537 - 2) is the inverse; 0 (65536) is its own inverse.
    if (a <= 1) return a;
    std::uint64_t base = a, result = 1;
    for (std::uint32_t e = 65535; e != 0; e >>= 1) {
        if (e & 1) result = result * base % 65537u;
        base = base * base % 65537u;
    }
    return static_cast<std::uint16_t>(result);
}

inline std::uint16_t AddInverse(std::uint16_t a) { return static_cast<std::uint16_t>(0x10000u - a); }

void Crypt(std::uint8_t* p, const std::array<std::uint16_t, 52>& k)
{
    std::uint16_t x1 = static_cast<std::uint16_t>(p[0] << 8 | p[1]);
    std::uint16_t x2 = static_cast<std::uint16_t>(p[2] << 8 | p[3]);
    std::uint16_t x3 = static_cast<std::uint16_t>(p[4] << 8 | p[5]);
    std::uint16_t x4 = static_cast<std::uint16_t>(p[6] << 8 | p[7]);
    const std::uint16_t* z = k.data();
    for (int round = 0; round < 8; ++round, z += 6) {
        x1 = Mul(x1, z[0]);
        x2 = static_cast<std::uint16_t>(x2 + z[1]);
        x3 = static_cast<std::uint16_t>(x3 + z[2]);
        x4 = Mul(x4, z[3]);
        const std::uint16_t t0 = Mul(static_cast<std::uint16_t>(x1 ^ x3), z[4]);
        const std::uint16_t t1 = Mul(static_cast<std::uint16_t>(t0 + (x2 ^ x4)), z[5]);
        const std::uint16_t t2 = static_cast<std::uint16_t>(t0 + t1);
        x1 ^= t1;
        x4 ^= t2;
        const std::uint16_t a = x2 ^ t2;
        x2 = x3 ^ t1;
        x3 = a;
    }
    // Output transformation; the middle words are exchanged back.
    const std::uint16_t y1 = Mul(x1, z[0]);
    const std::uint16_t y2 = static_cast<std::uint16_t>(x3 + z[1]);
    const std::uint16_t y3 = static_cast<std::uint16_t>(x2 + z[2]);
    const std::uint16_t y4 = Mul(x4, z[3]);
    const std::uint16_t out[4] = {y1, y2, y3, y4};
    for (int i = 0; i < 4; ++i) {
        p[2 * i] = static_cast<std::uint8_t>(out[i] >> 8);
        p[2 * i + 1] = static_cast<std::uint8_t>(out[i]);
    }
}

} // namespace

Idea::Idea(std::span<const std::uint8_t, 16> key)
{
    // Eight words from the key, then the 128-bit key rotated left by 25 bits
    // for each further group of eight.
    std::uint64_t hi = 0, lo = 0;
    for (int i = 0; i < 8; ++i) hi = (hi << 8) | key[i];
    for (int i = 8; i < 16; ++i) lo = (lo << 8) | key[i];
    for (int i = 0; i < 52; ++i) {
        const int w = i % 8;
        if (i > 0 && w == 0) {
            const std::uint64_t nhi = (hi << 25) | (lo >> 39);
            const std::uint64_t nlo = (lo << 25) | (hi >> 39);
            hi = nhi;
            lo = nlo;
        }
        enc_[i] = static_cast<std::uint16_t>(w < 4 ? hi >> (48 - 16 * w) : lo >> (48 - 16 * (w - 4)));
    }
    // Decryption keys in the standard order.
    for (int r = 0; r < 9; ++r) {
        const int e = 6 * (8 - r); // encryption keys of the mirrored round
        const int d = 6 * r;
        dec_[d] = MulInverse(enc_[e]);
        if (r == 0 || r == 8) {
            dec_[d + 1] = AddInverse(enc_[e + 1]);
            dec_[d + 2] = AddInverse(enc_[e + 2]);
        } else {
            dec_[d + 1] = AddInverse(enc_[e + 2]);
            dec_[d + 2] = AddInverse(enc_[e + 1]);
        }
        dec_[d + 3] = MulInverse(enc_[e + 3]);
        if (r < 8) {
            dec_[d + 4] = enc_[e - 2];
            dec_[d + 5] = enc_[e - 1];
        }
    }
}

bool Idea::ecb(std::span<std::uint8_t> data, CipherDirection dir) const
{
    if (data.size() % 8 != 0) return false;
    const auto& k = dir == CipherDirection::Encipher ? enc_ : dec_;
    for (std::size_t off = 0; off < data.size(); off += 8) Crypt(data.data() + off, k);
    return true;
}

bool IdeaEcb(CipherDirection dir, std::span<const std::uint8_t, 16> key, std::span<std::uint8_t> data)
{
    if (data.size() % 8 != 0) return false;
    return Idea(key).ecb(data, dir);
}

} // namespace crypto
