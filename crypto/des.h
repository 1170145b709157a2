#pragma once
// DES and two-key triple DES in ECB mode.
//
// Two bit conventions live here:
//  - DesVariant::Fips: DES exactly as FIPS 46-3 (bit 1 is the most significant
//    bit of byte 0). Used by the device library (clock setting) and interoperable
//    with any standard implementation.
//  - DesVariant::TextCipher: the cipher of the text cipher library Mordax. Same
//    tables, but bits are numbered from the least significant bit of each byte
//    (key, data and result), each S-box's four output bits are taken least
//    significant first, and the halves are not exchanged before the final
//    permutation. Values stored by Mordax can only be read back with this form.
//
// Keys are 16 bytes for triple DES (K1 = bytes 0-7, K2 = bytes 8-15, K3 = K1)
// and 8 bytes for single DES; parity bits are ignored. Data are processed in
// place; a length that is not a multiple of 8 is refused and left untouched.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "crypto/cipher_direction.h"

namespace crypto {

inline constexpr std::size_t kDesBlockSize = 8;

enum class DesVariant { Fips, TextCipher };

// One DES key schedule: 16 round keys, each as eight 6-bit groups.
struct DesSchedule {
    std::array<std::array<std::uint8_t, 8>, 16> round{};
};

// Triple DES with the schedules built once; use this for bulk data.
class TripleDes {
public:
    TripleDes(std::span<const std::uint8_t, 16> key, DesVariant variant = DesVariant::Fips);
    // Enciphering: E_K1(D_K2(E_K1(b))); deciphering: D_K1(E_K2(D_K1(b))).
    bool ecb(std::span<std::uint8_t> data, CipherDirection dir) const;

private:
    DesSchedule k1_;
    DesSchedule k2_;
    DesVariant variant_;
};

// Single DES with the schedule built once.
class SingleDes {
public:
    SingleDes(std::span<const std::uint8_t, 8> key, DesVariant variant = DesVariant::Fips);
    bool ecb(std::span<std::uint8_t> data, CipherDirection dir) const;

private:
    DesSchedule k_;
    DesVariant variant_;
};

// The device library's Des3Ecb: blocks in place, FIPS bit order. The export
// layer passes its block count as data.size() / 8 (1-255 there).
bool Des3Ecb(std::span<std::uint8_t> data, std::span<const std::uint8_t, 16> key, CipherDirection dir);

// Single DES, FIPS bit order, ECB.
bool DesEcb(std::span<std::uint8_t> data, std::span<const std::uint8_t, 8> key, CipherDirection dir);

// The text cipher library's triple DES (DesVariant::TextCipher), ECB.
bool TextCipherDes3Ecb(std::span<std::uint8_t> data, std::span<const std::uint8_t, 16> key, CipherDirection dir);

} // namespace crypto
