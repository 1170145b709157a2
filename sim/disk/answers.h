// What the command families of the simulated disks' session share: the
// refusals they answer with and the packed forms of numbers and dates.
#pragma once

#include "sim/disk/codec.h"
#include "sim/disk/device.h"
#include "sim/disk/state.h"

#include <cstdint>
#include <string>

namespace simdisk::detail {

// Largest transfer of one command block.
constexpr uint32_t kPiece = 65536;

inline Sense refuse(uint8_t key, uint8_t asc, uint8_t ascq) { return Sense{true, key, asc, ascq}; }
// Device codes under sense key 09 (their texts are the command object's).
inline Sense dev(uint16_t code) { return refuse(0x09, uint8_t(code >> 8), uint8_t(code)); }
inline Sense illegal() { return refuse(0x05, 0x20, 0x00); }
inline Sense badParam() { return refuse(0x05, 0x24, 0x00); }
inline Sense noRight() { return dev(0xC000); }

inline uint8_t bcd(int v) { return uint8_t((v / 10) * 16 + v % 10); }
inline int unbcd(uint8_t b) { return (b >> 4) * 10 + (b & 15); }
inline bool isBcd(uint8_t b) { return (b >> 4) < 10 && (b & 15) < 10; }

// The n hex digits at pos as a number; 0 when they are not there or not hex.
uint64_t hexAt(const std::string& s, size_t pos, size_t n);

// A stored invoice as the detail reads hand it out: serial, body length,
// record kind, body.
std::string recordHex(const StoredInvoice& inv);

// Code and number from their disk form; false when they do not decode.
bool parseCodeNumber(const std::string& hex, std::string& code, uint32_t& number);

// Two dates of four packed bytes each, both real days.
bool packedDates(const uint8_t* p, std::string& from, std::string& to);
// The same from bytes 2-9 of a command block, and the first not after the second.
inline bool packedDateRange(const uint8_t cdb[16], std::string& from, std::string& to)
{
    return packedDates(cdb + 2, from, to) && from <= to;
}

// Two-key triple DES in ECB mode, in place, without padding.
bool tripleDes(const Bytes& key16, Bytes& data, bool encrypt);

} // namespace simdisk::detail
