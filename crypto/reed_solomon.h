#pragma once
// Shortened RS(255,253) over GF(2^8) (field polynomial 0x11D, alpha = 2),
// generator (x - alpha^5)(x - alpha^6): two check bytes that let one wrong
// byte be located and corrected. Protects the segments of the printed
// tax-control code.

#include <cstdint>
#include <cstdio>
#include <span>

namespace crypto {

// The two check bytes of up to 253 data bytes, first check byte in the high
// half. Appended to the data, the first check byte comes first.
// -1 when the data exceed 253 bytes.
int RsCheckBytes(std::span<const std::uint8_t> data);

// received = data followed by its two check bytes (at most 255 bytes).
// 0: clean. 2: not correctable (also for an empty or too long string).
// Otherwise (correct value << 16) + (byte index << 8) + 1, and the byte at that
// index is corrected in place. When a diagnostic stream is given, the computed
// error locations are written to it ("\r\nComputed Error Locations\n", then
// "%d " per location and a line end). The library runs inside GUI programs
// whose standard output nobody reads, so by default nothing is written.
int RsCorrect(std::span<std::uint8_t> received, std::FILE* locationLog = nullptr);

} // namespace crypto
