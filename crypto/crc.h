#pragma once
// The small checksums of the device records, clock-module frames and the
// printed tax-control code.

#include <cstdint>
#include <span>
#include <string_view>

namespace crypto {

// CRC-16/X-25: reflected polynomial 0x1021 (0x8408), start 0xFFFF, final
// inversion. Check value of "123456789" = 0x906E.
std::uint16_t Crc16X25(std::span<const std::uint8_t> data);
std::uint16_t Crc16X25(std::string_view text);

// The same register without the final inversion, folded to four bits:
// h ^ (h >> 4) ^ (h >> 8) ^ (h >> 12), lowest four bits.
std::uint8_t CrcNibble(std::span<const std::uint8_t> data);
std::uint8_t CrcNibble(std::string_view text);

// Sum of the bytes.
std::uint32_t ByteSum(std::span<const std::uint8_t> data);

}  // namespace crypto
