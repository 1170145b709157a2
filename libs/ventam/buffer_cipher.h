#pragma once
// The AES buffer cipher: a 32-byte pseudo-random header, then the buffer
// enciphered with AES-128 block by block (no chaining), its last block
// completed with p bytes of value p (a whole block of 16 when the length is a
// multiple of 16). Only enciphering: whoever reads the output needs the key.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "libs/keyfile/key_file.h"

namespace ventam {

using Key = keyfile::Key;

// "ini/ventam.key" under the installation folder, beside the text cipher's.
std::string KeyFilePath(const std::string& installDir);
// The installation's key; a missing file is created with a key from the
// system's secure random source.
std::optional<Key> LoadKey(const std::string& installDir);

// 32 + 16 * (len / 16 + 1).
constexpr std::size_t OutputSize(std::size_t len) { return 32 + 16 * (len / 16 + 1); }

// Seconds since 1970-01-01 00:00 UTC; replaceable so tests can fix the time.
using Clock = std::int64_t (*)();
void SetClock(Clock clock); // nullptr restores the system clock

// The header's generator: a 32-bit state, seeded afresh by every call of the
// cipher, so calls on several threads never share it; each draw gives bits 16
// to 30 of the next state (0 to 32767). It is no thread-local: hosts load the
// library with dlopen, and the leak checker of the sanitizer build misreads
// the thread-local blocks of such libraries and crashes at exit.
class HeaderRandom {
public:
    explicit HeaderRandom(std::uint32_t seed)
        : state_(seed)
    {}
    int Next();

private:
    std::uint32_t state_;
};

// The whole output for data, seeded from the clock. Empty when the cipher
// cannot be set up.
std::vector<std::uint8_t> EncipherBuffer(std::span<const std::uint8_t> data, const Key& key);

} // namespace ventam
