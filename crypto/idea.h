#pragma once
// IDEA in ECB mode (key 16 bytes as eight big-endian 16-bit words, blocks of
// four big-endian words). Used for the security-proxy check value.

#include <array>
#include <cstdint>
#include <span>

#include "crypto/cipher_direction.h"

namespace crypto {

class Idea {
public:
    explicit Idea(std::span<const std::uint8_t, 16> key);
    // false, data untouched, when data.size() is not a multiple of 8.
    bool ecb(std::span<std::uint8_t> data, CipherDirection dir) const;

private:
    std::array<std::uint16_t, 52> enc_{};
    std::array<std::uint16_t, 52> dec_{};
};

// The device library's IdeaEcb: expands the key and transforms each 8-byte
// block in place. Refuses (false, data untouched) a length not a multiple of 8;
// 0 bytes succeed without change.
bool IdeaEcb(CipherDirection dir, std::span<const std::uint8_t, 16> key, std::span<std::uint8_t> data);

} // namespace crypto
