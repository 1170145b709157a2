#pragma once
// Multi-precision natural numbers (32-bit digits, least significant first,
// room for a 1024-bit modulus plus one digit) and the RSA public operation of
// the device library (export RSAValidate).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace crypto {

inline constexpr std::size_t kRsaBlockBytes = 128;

// base^exponent mod modulus, all big-endian byte strings of at most 128
// significant bytes; the result is written big-endian into outLen bytes with
// leading zeros. nullopt when the modulus is zero, an operand is too wide, or
// the result does not fit outLen.
std::optional<std::vector<std::uint8_t>> ModExp(std::span<const std::uint8_t> base,
                                                std::span<const std::uint8_t> exponent,
                                                std::span<const std::uint8_t> modulus, std::size_t outLen);

// RsaPublicBlock: modulus = key bytes 2..129 (the first two key bytes are
// skipped), public exponent 65537; out = input^65537 mod modulus, 128 bytes.
// false when the input exceeds 128 bytes, the key has fewer than 130 bytes, or
// the input is not smaller than the modulus. No padding is checked or removed.
bool RsaPublicBlock(std::span<const std::uint8_t> input, std::span<const std::uint8_t> key,
                    std::span<std::uint8_t, kRsaBlockBytes> out);

// The logic of the export RSAValidate(block, key, out): block exactly 256 hex
// digits, key a hex text of at least 260 digits (it must supply modulus bytes
// 2..129); out = 256 lower-case hex digits. 0, or -3 on a wrong length or a
// refusal of RsaPublicBlock (out is then emptied).
int RsaValidate(std::string_view blockHex, std::string_view keyHex, std::string& outHex);

} // namespace crypto
