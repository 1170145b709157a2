#include "crypto/des.h"

#include <cstring>

namespace crypto {
namespace {

// Tables of FIPS 46-3, bit positions counted from 1.
constexpr std::uint8_t kIp[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                                  62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                                  57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                                  61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
constexpr std::uint8_t kFp[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                                  38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                                  36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                                  34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
constexpr std::uint8_t kE[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                                 12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                                 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
constexpr std::uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                 2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
constexpr std::uint8_t kPc1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                                   35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                                   46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr std::uint8_t kPc2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                   26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                   51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
constexpr std::uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
constexpr std::uint8_t kS[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8, 14, 6,  11, 3,  4, 9, 7, 2,  13, 12, 0, 5, 10, 3,  13, 4,  7, 15, 2,  8, 14, 12, 0, 1, 10, 6, 9, 11, 5,
     0,  14, 7, 11, 10, 4,  13, 1, 5, 8, 12, 6,  9,  3, 2, 15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6, 7, 12, 0, 5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0, 8, 13, 3,  12, 9, 7, 5, 10, 6, 1, 13, 0,  11, 7, 4, 9, 1,  10, 14, 3, 5, 12, 2,  15, 8, 6,
     1, 4,  11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5,  9, 2, 6,  11, 13, 8, 1, 4, 10, 7,  9,  5, 0, 15, 14, 2,  3, 12},
    {13, 2, 8, 4, 6,  15, 11, 1, 10, 9,  3,  14, 5, 0, 12, 7, 1, 15, 13, 8, 10, 3, 7,  4,  12, 5, 6, 11, 0, 14, 9, 2, 7,
     11, 4, 1, 9, 12, 14, 2,  0, 6,  10, 13, 15, 3, 5, 8,  2, 1, 14, 7,  4, 10, 8, 13, 15, 12, 9, 0, 3,  5, 6,  11}};

constexpr int kFips = 0;
constexpr int kText = 1;

// Position in a big-endian 64-bit word of the byte-array bit that the cipher
// numbers n (1-64) under the given convention.
constexpr int WordPosOfCipherBit(int n, int conv)
{
    const int byte = (n - 1) / 8;
    const int bitInByte = conv == kFips ? 7 - (n - 1) % 8 : (n - 1) % 8;
    return 56 - 8 * byte + bitInByte;
}

using ByteTable = std::array<std::array<std::uint64_t, 256>, 8>;

// Initial permutation from the bytes of a block (as a big-endian word) to
// L||R with cipher bit 1 in the top position; one lookup per input byte.
constexpr ByteTable MakeIpTable(int conv)
{
    ByteTable t{};
    for (int i = 0; i < 8; ++i) {
        for (int v = 0; v < 256; ++v) {
            std::uint64_t out = 0;
            for (int j = 1; j <= 64; ++j) {
                const int pos = WordPosOfCipherBit(kIp[j - 1], conv);
                if (pos / 8 != 7 - i) continue;
                if ((v >> (pos % 8)) & 1) out |= std::uint64_t{1} << (64 - j);
            }
            t[i][v] = out;
        }
    }
    return t;
}

// Final permutation from a pre-output word (cipher bit j at position 64 - j)
// to the bytes of the result as a big-endian word.
constexpr ByteTable MakeFpTable(int conv)
{
    ByteTable t{};
    for (int i = 0; i < 8; ++i) {
        for (int v = 0; v < 256; ++v) {
            std::uint64_t out = 0;
            for (int n = 1; n <= 64; ++n) {
                const int j = kFp[n - 1];
                if ((j - 1) / 8 != i) continue;
                if ((v >> (7 - (j - 1) % 8)) & 1) out |= std::uint64_t{1} << WordPosOfCipherBit(n, conv);
            }
            t[i][v] = out;
        }
    }
    return t;
}

using SpTable = std::array<std::array<std::uint32_t, 64>, 8>;

// S-box g followed by P, indexed by the six input bits b1..b6 (b1 highest).
constexpr SpTable MakeSpTable(int conv)
{
    SpTable t{};
    for (int g = 0; g < 8; ++g) {
        for (int idx = 0; idx < 64; ++idx) {
            const int row = ((idx >> 4) & 2) | (idx & 1);
            const int col = (idx >> 1) & 15;
            const int v = kS[g][row * 16 + col];
            std::uint32_t sOut = 0; // cipher bit k (1-32) at position 32 - k
            for (int q = 0; q < 4; ++q) {
                const int bit = conv == kFips ? (v >> (3 - q)) & 1 : (v >> q) & 1;
                if (bit) sOut |= std::uint32_t{1} << (32 - (4 * g + q + 1));
            }
            std::uint32_t pOut = 0;
            for (int k = 1; k <= 32; ++k) {
                if ((sOut >> (32 - kP[k - 1])) & 1) pOut |= std::uint32_t{1} << (32 - k);
            }
            t[g][idx] = pOut;
        }
    }
    return t;
}

struct Tables {
    ByteTable ip;
    ByteTable fp;
    SpTable sp;
};

constexpr Tables kFipsTables{MakeIpTable(kFips), MakeFpTable(kFips), MakeSpTable(kFips)};
constexpr Tables kTextTables{MakeIpTable(kText), MakeFpTable(kText), MakeSpTable(kText)};

// The expansion E takes for group g the bits 4g .. 4g+5 (bit 0 meaning 32),
// which a left rotation by 4g + 5 brings into the low six positions.
static_assert(kE[0] == 32 && kE[47] == 1 && kE[6] == 4);

inline std::uint32_t F(std::uint32_t r, const std::array<std::uint8_t, 8>& k, const SpTable& sp)
{
    return sp[0][(((r << 5) | (r >> 27)) & 63) ^ k[0]] | sp[1][(((r << 9) | (r >> 23)) & 63) ^ k[1]] |
           sp[2][(((r << 13) | (r >> 19)) & 63) ^ k[2]] | sp[3][(((r << 17) | (r >> 15)) & 63) ^ k[3]] |
           sp[4][(((r << 21) | (r >> 11)) & 63) ^ k[4]] | sp[5][(((r << 25) | (r >> 7)) & 63) ^ k[5]] |
           sp[6][(((r << 29) | (r >> 3)) & 63) ^ k[6]] | sp[7][(((r << 1) | (r >> 31)) & 63) ^ k[7]];
}

// Sixteen rounds (L, R) -> (R, L ^ f(R, K)), forward or with the keys reversed;
// no exchange after the last round.
inline void Rounds(std::uint32_t& l, std::uint32_t& r, const DesSchedule& ks, bool forward, const SpTable& sp)
{
    if (forward) {
        for (int i = 0; i < 16; i += 2) {
            l ^= F(r, ks.round[i], sp);
            r ^= F(l, ks.round[i + 1], sp);
        }
    } else {
        for (int i = 15; i > 0; i -= 2) {
            l ^= F(r, ks.round[i], sp);
            r ^= F(l, ks.round[i - 1], sp);
        }
    }
}

// One DES pass on the state after IP. The FIPS form exchanges the halves
// before the final permutation; the text cipher's form does not, and its
// deciphering runs (L, R) -> (R ^ f(L, K), L) from round 16 down, which is the
// same rounds between two exchanges.
inline void Pass(std::uint32_t& l, std::uint32_t& r, const DesSchedule& ks, bool encipher, DesVariant v,
                 const SpTable& sp)
{
    if (v == DesVariant::Fips) {
        Rounds(l, r, ks, encipher, sp);
        std::swap(l, r);
    } else if (encipher) {
        Rounds(l, r, ks, true, sp);
    } else {
        std::swap(l, r);
        Rounds(l, r, ks, false, sp);
        std::swap(l, r);
    }
}

inline std::uint64_t LoadBe(const std::uint8_t* p)
{
    std::uint64_t x = 0;
    for (int i = 0; i < 8; ++i) x = (x << 8) | p[i];
    return x;
}

inline void StoreBe(std::uint8_t* p, std::uint64_t x)
{
    for (int i = 7; i >= 0; --i) {
        p[i] = static_cast<std::uint8_t>(x);
        x >>= 8;
    }
}

inline std::uint64_t Permute(const ByteTable& t, std::uint64_t x)
{
    return t[0][x >> 56] | t[1][(x >> 48) & 0xFF] | t[2][(x >> 40) & 0xFF] | t[3][(x >> 32) & 0xFF] |
           t[4][(x >> 24) & 0xFF] | t[5][(x >> 16) & 0xFF] | t[6][(x >> 8) & 0xFF] | t[7][x & 0xFF];
}

const Tables& TablesFor(DesVariant v) { return v == DesVariant::Fips ? kFipsTables : kTextTables; }

DesSchedule MakeSchedule(const std::uint8_t* key, DesVariant v)
{
    const int conv = v == DesVariant::Fips ? kFips : kText;
    std::uint64_t k = LoadBe(key);
    auto keyBit = [&](int n) { return static_cast<int>((k >> WordPosOfCipherBit(n, conv)) & 1); };
    std::uint32_t c = 0, d = 0;
    for (int i = 0; i < 28; ++i) c = (c << 1) | keyBit(kPc1[i]);
    for (int i = 28; i < 56; ++i) d = (d << 1) | keyBit(kPc1[i]);
    DesSchedule ks;
    for (int round = 0; round < 16; ++round) {
        for (int s = 0; s < kShifts[round]; ++s) {
            c = ((c << 1) | (c >> 27)) & 0x0FFFFFFF;
            d = ((d << 1) | (d >> 27)) & 0x0FFFFFFF;
        }
        const std::uint64_t cd = (std::uint64_t{c} << 28) | d; // bit 1 of C||D at position 55
        for (int g = 0; g < 8; ++g) {
            std::uint8_t six = 0;
            for (int b = 0; b < 6; ++b) {
                six = static_cast<std::uint8_t>((six << 1) | ((cd >> (56 - kPc2[6 * g + b])) & 1));
            }
            ks.round[round][g] = six;
        }
    }
    return ks;
}

bool CheckLength(std::span<std::uint8_t> data) { return data.size() % kDesBlockSize == 0; }

} // namespace

TripleDes::TripleDes(std::span<const std::uint8_t, 16> key, DesVariant variant)
    : k1_(MakeSchedule(key.data(), variant)),
      k2_(MakeSchedule(key.data() + 8, variant)),
      variant_(variant)
{}

bool TripleDes::ecb(std::span<std::uint8_t> data, CipherDirection dir) const
{
    if (!CheckLength(data)) return false;
    const Tables& t = TablesFor(variant_);
    const bool enc = dir == CipherDirection::Encipher;
    for (std::size_t off = 0; off < data.size(); off += kDesBlockSize) {
        std::uint8_t* p = data.data() + off;
        // The permutations between the three passes cancel out, so the 48 rounds
        // run on one state.
        const std::uint64_t x = Permute(t.ip, LoadBe(p));
        std::uint32_t l = static_cast<std::uint32_t>(x >> 32);
        std::uint32_t r = static_cast<std::uint32_t>(x);
        Pass(l, r, k1_, enc, variant_, t.sp);
        Pass(l, r, k2_, !enc, variant_, t.sp);
        Pass(l, r, k1_, enc, variant_, t.sp);
        StoreBe(p, Permute(t.fp, (std::uint64_t{l} << 32) | r));
    }
    return true;
}

SingleDes::SingleDes(std::span<const std::uint8_t, 8> key, DesVariant variant)
    : k_(MakeSchedule(key.data(), variant)),
      variant_(variant)
{}

bool SingleDes::ecb(std::span<std::uint8_t> data, CipherDirection dir) const
{
    if (!CheckLength(data)) return false;
    const Tables& t = TablesFor(variant_);
    const bool enc = dir == CipherDirection::Encipher;
    for (std::size_t off = 0; off < data.size(); off += kDesBlockSize) {
        std::uint8_t* p = data.data() + off;
        const std::uint64_t x = Permute(t.ip, LoadBe(p));
        std::uint32_t l = static_cast<std::uint32_t>(x >> 32);
        std::uint32_t r = static_cast<std::uint32_t>(x);
        Pass(l, r, k_, enc, variant_, t.sp);
        StoreBe(p, Permute(t.fp, (std::uint64_t{l} << 32) | r));
    }
    return true;
}

bool Des3Ecb(std::span<std::uint8_t> data, std::span<const std::uint8_t, 16> key, CipherDirection dir)
{
    if (!CheckLength(data)) return false;
    return TripleDes(key, DesVariant::Fips).ecb(data, dir);
}

bool DesEcb(std::span<std::uint8_t> data, std::span<const std::uint8_t, 8> key, CipherDirection dir)
{
    if (!CheckLength(data)) return false;
    return SingleDes(key, DesVariant::Fips).ecb(data, dir);
}

bool TextCipherDes3Ecb(std::span<std::uint8_t> data, std::span<const std::uint8_t, 16> key, CipherDirection dir)
{
    if (!CheckLength(data)) return false;
    return TripleDes(key, DesVariant::TextCipher).ecb(data, dir);
}

} // namespace crypto
