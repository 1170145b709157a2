#pragma once
// Bit operations on 32-bit (long) and 16-bit (integer) whole numbers in two's
// complement. Bits are numbered from 1, the least significant, to 32 (16).
// A null operand counts as all bits clear; set, clear and flip of a null
// value give null. Bit numbers 0 and 33 and above raise the run time's
// divide-by-zero error, as the arithmetic the callers rely on does.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class nvo_cst_numerical {
public:
    using Long = std::optional<std::int32_t>;
    using Integer = std::optional<std::int16_t>;

    // 32 digits "0"/"1", bit 1 first.
    std::string of_binary(std::int32_t al_decimal) const;
    // The long such a text describes: a shorter text is extended by its last
    // digit, characters after the 32nd are ignored, a character that is not
    // a digit counts 0, sums wrap modulo 2^32.
    std::int32_t of_decimal(std::string_view as_binary) const;
    bool of_getbit(Long al_decimal, std::uint16_t aui_bit) const;

    std::int32_t of_bitwiseand(Long a, Long b) const;
    std::int32_t of_bitwiseor(Long a, Long b) const;
    std::int32_t of_bitwisexor(Long a, Long b) const;
    std::int32_t of_bitwisenot(Long a) const;
    Long of_setbit(Long al_decimal, std::uint16_t aui_bit) const;
    Long of_clearbit(Long al_decimal, std::uint16_t aui_bit) const;
    Long of_flipbit(Long al_decimal, std::uint16_t aui_bit) const;

    std::int16_t of_bitwiseand(Integer a, Integer b) const;
    std::int16_t of_bitwiseor(Integer a, Integer b) const;
    std::int16_t of_bitwisexor(Integer a, Integer b) const;
    std::int16_t of_bitwisenot(Integer a) const;
    Integer of_setbit(Integer ai_decimal, std::uint16_t aui_bit) const;
    Integer of_clearbit(Integer ai_decimal, std::uint16_t aui_bit) const;
    Integer of_flipbit(Integer ai_decimal, std::uint16_t aui_bit) const;
};
