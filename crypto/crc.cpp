#include "crypto/crc.h"

#include <array>

namespace crypto {
namespace {

constexpr std::array<std::uint16_t, 256> MakeTable()
{
    std::array<std::uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t r = static_cast<std::uint16_t>(i);
        for (int b = 0; b < 8; ++b) r = (r & 1) ? static_cast<std::uint16_t>((r >> 1) ^ 0x8408) : r >> 1;
        t[i] = r;
    }
    return t;
}

constexpr auto kTable = MakeTable();

std::uint16_t Register(std::span<const std::uint8_t> data)
{
    std::uint16_t r = 0xFFFF;
    for (std::uint8_t b : data) r = static_cast<std::uint16_t>((r >> 8) ^ kTable[(r ^ b) & 0xFF]);
    return r;
}

std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

std::uint16_t Crc16X25(std::span<const std::uint8_t> data) { return static_cast<std::uint16_t>(~Register(data)); }

std::uint16_t Crc16X25(std::string_view text) { return Crc16X25(Bytes(text)); }

std::uint8_t CrcNibble(std::span<const std::uint8_t> data)
{
    const std::uint16_t h = Register(data);
    return static_cast<std::uint8_t>((h ^ (h >> 4) ^ (h >> 8) ^ (h >> 12)) & 0x0F);
}

std::uint8_t CrcNibble(std::string_view text) { return CrcNibble(Bytes(text)); }

std::uint32_t ByteSum(std::span<const std::uint8_t> data)
{
    std::uint32_t s = 0;
    for (std::uint8_t b : data) s += b;
    return s;
}

namespace {

template <typename T, T Poly>
constexpr std::array<T, 256> msbTable()
{
    constexpr int width = sizeof(T) * 8;
    std::array<T, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        T r = static_cast<T>(static_cast<T>(i) << (width - 8));
        for (int b = 0; b < 8; ++b)
            r = (r & (T(1) << (width - 1))) ? static_cast<T>((r << 1) ^ Poly) : static_cast<T>(r << 1);
        t[i] = r;
    }
    return t;
}

constexpr auto kCrc16Msb = msbTable<std::uint16_t, 0x1021>();
constexpr auto kCrc32Msb = msbTable<std::uint32_t, 0x04C11DB7u>();
static_assert(kCrc16Msb[1] == 0x1021 && kCrc16Msb[128] == 0x9188 && kCrc16Msb[255] == 0x1EF0);
static_assert(kCrc32Msb[1] == 0x04C11DB7u && kCrc32Msb[255] == 0xB1F740B4u);

} // namespace

const std::array<std::uint16_t, 256>& Crc16MsbTable() { return kCrc16Msb; }
const std::array<std::uint32_t, 256>& Crc32MsbTable() { return kCrc32Msb; }

std::uint16_t Crc16Xmodem(std::span<const std::uint8_t> data, std::uint16_t start)
{
    std::uint16_t r = start;
    for (std::uint8_t b : data) r = static_cast<std::uint16_t>(kCrc16Msb[((r >> 8) ^ b) & 0xFF] ^ (r << 8));
    return r;
}

std::uint16_t Crc16Xmodem(std::string_view bytes, std::uint16_t start)
{
    return Crc16Xmodem(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), start);
}

} // namespace crypto
