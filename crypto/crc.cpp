#include "crypto/crc.h"

#include <array>

namespace crypto {
namespace {

constexpr std::array<std::uint16_t, 256> MakeTable() {
  std::array<std::uint16_t, 256> t{};
  for (unsigned i = 0; i < 256; ++i) {
    std::uint16_t r = static_cast<std::uint16_t>(i);
    for (int b = 0; b < 8; ++b) r = (r & 1) ? static_cast<std::uint16_t>((r >> 1) ^ 0x8408) : r >> 1;
    t[i] = r;
  }
  return t;
}

constexpr auto kTable = MakeTable();

std::uint16_t Register(std::span<const std::uint8_t> data) {
  std::uint16_t r = 0xFFFF;
  for (std::uint8_t b : data) r = static_cast<std::uint16_t>((r >> 8) ^ kTable[(r ^ b) & 0xFF]);
  return r;
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::uint16_t Crc16X25(std::span<const std::uint8_t> data) {
  return static_cast<std::uint16_t>(~Register(data));
}

std::uint16_t Crc16X25(std::string_view text) { return Crc16X25(Bytes(text)); }

std::uint8_t CrcNibble(std::span<const std::uint8_t> data) {
  const std::uint16_t h = Register(data);
  return static_cast<std::uint8_t>((h ^ (h >> 4) ^ (h >> 8) ^ (h >> 12)) & 0x0F);
}

std::uint8_t CrcNibble(std::string_view text) { return CrcNibble(Bytes(text)); }

std::uint32_t ByteSum(std::span<const std::uint8_t> data) {
  std::uint32_t s = 0;
  for (std::uint8_t b : data) s += b;
  return s;
}

}  // namespace crypto
