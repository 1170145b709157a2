// Small conversions the simulated disks need for their own storage forms:
// hex, packed date digits, and the compact disk form of invoice codes and
// numbers that the invoice template announces (radix 96, see template.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace simdisk {

using Bytes = std::vector<uint8_t>;

std::string toHex(const uint8_t* p, size_t n);
inline std::string toHex(const Bytes& b) { return toHex(b.data(), b.size()); }
// Either case; false on a character that is not a hex digit or an odd length.
bool fromHex(std::string_view hex, Bytes& out);
Bytes fromHexOrEmpty(std::string_view hex);
std::string lower(std::string s);

// "%0*x"
std::string hexNumber(uint64_t v, int width);
// Parses hex digits; false when empty or not hex.
bool parseHex(std::string_view s, uint64_t& v);

// Date digits travel in command blocks and records as the digit text read as
// hex: 20100506 -> 20 10 05 06.
bool digitsFromPacked(const uint8_t* p, size_t n, std::string& digits);
bool validDate(std::string_view yyyymmdd);

// Invoice code / number in the disk's compact form: the digit text read as a
// number in radix 96 (character code minus 0x20), written as hex digits.
std::string codeToDisk(std::string_view digits, int hexWidth);
// Back to the digit text; false when the hex does not decode to plain digits.
bool codeFromDisk(std::string_view hex, std::string& digits);

// Bytes of a keyed digest stream: deterministic pseudo-cipher output that
// stands in for the disk's enciphering (SHA-256 in counter mode).
Bytes keyedStream(std::string_view key, std::string_view data, size_t n);
Bytes randomBytes(size_t n);

} // namespace simdisk
