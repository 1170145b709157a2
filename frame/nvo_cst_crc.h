#pragma once
// CRC-16 (polynomial 0x1021) and CRC-32 (polynomial 0x04C11DB7) of a text,
// table-driven, most significant bit first, without reflection or final
// inversion, from a start value the caller gives. Each UTF-16 code unit of
// the text enters with its low byte. Results also come as a seven-character
// base-36 text ("A" to "Z" for 0 to 25, "0" to "9" for 26 to 35).
#include "frame/nvo_cst_numerical.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class nvo_cst_crc {
public:
    // Rebuild the shared tables from their polynomials (they start filled).
    void of_initcrc16();
    void of_initcrc32();
    std::uint32_t of_crc32(std::string_view as_data, std::int32_t al_crc) const;
    std::uint16_t of_crc16(std::string_view as_data, std::int16_t ai_crc) const;
    std::string of_hex_crc16(std::string_view as_data, std::int16_t ai_crc) const;
    // The seven lowest base-36 digits of n; a negative n is read as its
    // 64-bit two's-complement pattern, so -1 gives the digits of 2^64 - 1.
    std::string of_itoz(std::int64_t n) const;
    std::string of_hex_crc32(std::string_view as_data, std::int32_t al_crc) const;

    static const std::array<std::int16_t, 256>& crc16Table();
    static const std::array<std::int32_t, 256>& crc32Table();

private:
    static nvo_cst_numerical snv_numerical;
};
