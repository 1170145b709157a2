#include "crypto/reed_solomon.h"

#include <array>

namespace crypto {
namespace {

constexpr int kN = 255;       // symbols of the full code word
constexpr int kDataMax = 253; // data symbols
constexpr int kFirstRoot = 5; // generator roots alpha^5 and alpha^6
constexpr int kLogZero = kN;  // marker: logarithm of zero

struct Field {
    std::array<std::uint8_t, 256> exp{}; // alpha^i, i = 0..254 (255 wraps to 1)
    std::array<int, 256> log{};
    int g0 = 0; // log of the generator's x^0 coefficient
    int g1 = 0; // log of its x^1 coefficient
};

constexpr Field MakeField()
{
    Field f{};
    int x = 1;
    for (int i = 0; i < kN; ++i) {
        f.exp[i] = static_cast<std::uint8_t>(x);
        f.log[x] = i;
        x <<= 1;
        if (x & 0x100) x ^= 0x11D;
    }
    f.exp[kN] = f.exp[0];
    f.log[0] = kLogZero;
    // (x - a^5)(x - a^6) = x^2 + (a^5 + a^6) x + a^11
    f.g0 = (2 * kFirstRoot + 1) % kN;
    f.g1 = f.log[f.exp[kFirstRoot] ^ f.exp[kFirstRoot + 1]];
    return f;
}

// Built at compile time, so there is nothing to build on first use and no
// flag to race on.
constexpr Field kField = MakeField();

inline int Mod255(int x)
{
    x %= kN;
    return x < 0 ? x + kN : x;
}

inline std::uint8_t Mul(std::uint8_t a, std::uint8_t b)
{
    if (a == 0 || b == 0) return 0;
    return kField.exp[Mod255(kField.log[a] + kField.log[b])];
}

inline std::uint8_t Div(std::uint8_t a, std::uint8_t b)
{ // b nonzero
    if (a == 0) return 0;
    return kField.exp[Mod255(kField.log[a] - kField.log[b])];
}

inline std::uint8_t Pow(int e) { return kField.exp[Mod255(e)]; }

} // namespace

int RsCheckBytes(std::span<const std::uint8_t> data)
{
    if (data.size() > static_cast<std::size_t>(kDataMax)) return -1;
    std::array<std::uint8_t, kDataMax> block{};
    for (std::size_t i = 0; i < data.size(); ++i) block[i] = data[i];
    int bb0 = 0, bb1 = 0;
    for (int i = kDataMax - 1; i >= 0; --i) {
        const int fb = block[static_cast<std::size_t>(i)] ^ bb1;
        if (fb == 0) {
            bb1 = bb0;
            bb0 = 0;
        } else {
            const int lf = kField.log[fb];
            bb1 = bb0 ^ Pow(kField.g1 + lf);
            bb0 = Pow(kField.g0 + lf);
        }
    }
    return bb0 * 256 + bb1;
}

int RsCorrect(std::span<std::uint8_t> received, std::FILE* locationLog)
{
    const int len = static_cast<int>(received.size());
    if (len < 2 || len > kN) return 2;
    // Code word position of each received byte: the two check bytes are
    // positions 0 and 1, data byte k is position k + 2.
    auto posToIndex = [len](int pos) { return pos < 2 ? len - 2 + pos : pos - 2; };
    auto symbol = [&](int pos) { return received[static_cast<std::size_t>(posToIndex(pos))]; };

    std::uint8_t syn[2] = {0, 0};
    for (int r = 0; r < 2; ++r) {
        std::uint8_t s = 0;
        for (int pos = 0; pos < len; ++pos) {
            s ^= Mul(symbol(pos), Pow((kFirstRoot + r) * pos));
        }
        syn[r] = s;
    }
    if (syn[0] == 0 && syn[1] == 0) return 0;

    // Berlekamp-Massey over the two syndromes.
    std::uint8_t lambda[3] = {1, 0, 0}, prev[3] = {1, 0, 0};
    int l = 0, m = 1;
    std::uint8_t b = 1;
    for (int r = 0; r < 2; ++r) {
        std::uint8_t d = syn[r];
        for (int i = 1; i <= l; ++i) d ^= Mul(lambda[i], syn[r - i]);
        if (d == 0) {
            ++m;
            continue;
        }
        std::uint8_t t[3] = {lambda[0], lambda[1], lambda[2]};
        const std::uint8_t coef = Div(d, b);
        for (int i = 0; i + m < 3; ++i) lambda[i + m] ^= Mul(coef, prev[i]);
        if (2 * l <= r) {
            l = r + 1 - l;
            for (int i = 0; i < 3; ++i) prev[i] = t[i];
            b = d;
            m = 1;
        } else {
            ++m;
        }
    }
    int degree = 0;
    for (int i = 2; i > 0; --i) {
        if (lambda[i] != 0) {
            degree = i;
            break;
        }
    }
    if (degree != 1) return 2;

    // Chien search: position p is in error when Lambda(alpha^-p) = 0.
    int roots[kN];
    int count = 0;
    for (int pos = 0; pos < kN; ++pos) {
        if ((lambda[0] ^ Mul(lambda[1], Pow(-pos))) == 0) roots[count++] = pos;
    }
    if (locationLog != nullptr) {
        std::fputs("\r\nComputed Error Locations\n", locationLog);
        for (int i = 0; i < count; ++i) std::fprintf(locationLog, "%d ", roots[i]);
        std::fputs("\n", locationLog);
    }
    if (count != degree) return 2;
    const int pos = roots[0];
    if (pos >= len) return 2;
    // Forney for one error: S1 = e * X^5 with X = alpha^pos.
    const std::uint8_t e = Div(syn[0], Pow(kFirstRoot * pos));
    const int index = posToIndex(pos);
    auto& byte = received[static_cast<std::size_t>(index)];
    byte = static_cast<std::uint8_t>(byte ^ e);
    return (static_cast<int>(byte) << 16) + (index << 8) + 1;
}

} // namespace crypto
