#pragma once
// The small checksums of the device records, clock-module frames and the
// printed tax-control code.

#include <array>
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

// CRC-16/XMODEM: polynomial 0x1021, most significant bit first, no
// reflection, no final inversion, register start `start` (0 for XMODEM).
// Check value of "123456789" = 0x31C3.
std::uint16_t Crc16Xmodem(std::span<const std::uint8_t> data, std::uint16_t start = 0);
std::uint16_t Crc16Xmodem(std::string_view bytes, std::uint16_t start = 0);

// The byte-at-a-time tables of the two most-significant-bit-first CRCs:
// polynomial 0x1021 (16 bits) and 0x04C11DB7 (32 bits, CRC-32/MPEG-2).
const std::array<std::uint16_t, 256>& Crc16MsbTable();
const std::array<std::uint32_t, 256>& Crc32MsbTable();

// Sum of the bytes.
std::uint32_t ByteSum(std::span<const std::uint8_t> data);

} // namespace crypto
