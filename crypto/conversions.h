#pragma once
// Text, hex and number conversions of the device library. The four exports
// Asc2Hex, Hex2Asc, Hex2Int and Int2Hex of Quillet wrap the functions of the
// same names below (the export copies the result into the caller's room).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace crypto {

// The device library's digit value: 0-9 and a-f as usual, any other character
// its code minus 0x37 (so A-F read as 10-15 and nothing is refused).
std::uint8_t LooseHexDigit(char c);

// Two lower-case hex digits per byte, high half first.
std::string BytesToHex(std::span<const std::uint8_t> bytes);
// The same with upper-case digits.
std::string BytesToUpperHex(std::span<const std::uint8_t> bytes);

// Strict reading: an even number of 0-9, a-f, A-F; nullopt for anything else.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view hex);

// Strict reading of 1 to 16 hex digits (either case) as a number; nullopt
// for an empty text, a longer one or any other character.
std::optional<std::uint64_t> ParseHexNumber(std::string_view hex);

// Lower-case hex of v, zeros on the left up to `width` digits (never cut).
std::string HexNumber(std::uint64_t v, int width);

// Digits 0-9 -> 0-9, a-f -> 10-15, any other character c -> c - 0x37 (so A-F
// give 10-15); pairs give one byte (high * 16 + low, modulo 256). An odd length
// reads as if a "0" stood in front. (length + 1) / 2 bytes.
std::vector<std::uint8_t> HexToBytes(std::string_view hex);

// True when every character is 0-9, a-f or A-F.
bool IsHexText(std::string_view text);

// Big-endian number, modulo 2^64.
std::uint64_t BytesToNumber(std::span<const std::uint8_t> bytes);

// A text of `width` or more characters is cut to width; a shorter one is
// filled: kinds 0 and 4 with "0" on the left, 1, 2, 3 and 6 with blanks on the
// right, 5 with "F" on the right; other kinds leave it short.
std::string PadText(int kind, std::string_view text, std::size_t width);

// Field conversion. Direction 0: text in radix kind (0 decimal, 1 letters,
// 2 base 36, 3 base 96, 4 hex passed through) -> upper-case hex padded or cut
// to width. Direction 1: hex -> radix text, padded by the radix kind.
// nullopt (the library's failure 1) for a width of 256 or more, a text of more
// than 255 characters, a digit outside the radix, or another direction/kind.
std::optional<std::string> ConvertRadix(int direction, std::string_view text, int radixKind, std::size_t width);

// A taxpayer number in its 20-character form: letters and digits (0-9, A-Z,
// a-z) followed by blanks only. Real numbers have 15, 17, 18 or 20
// characters and callers fill shorter ones with blanks on the right; twenty
// blanks stand for no number (an optional identifier left empty).
bool IsTaxpayerIdText(std::string_view text);

// Taxpayer number: direction 0 = the 20-character form -> 26 hex digits,
// direction 1 back. The number is read without its blanks, so it comes back
// with as many characters as it had (letters in upper case) and filled with
// blanks to 20; no number is twenty-six "0" digits and comes back as twenty
// blanks. nullopt on failure.
std::optional<std::string> ConvertTaxpayerId(int direction, std::string_view text);

// Export Asc2Hex: lower-case hex of the bytes, then "20" pairs up to len
// characters; always exactly len characters (a longer hex text is cut).
// A negative len gives an empty text.
std::string Asc2Hex(std::string_view ascii, long len);

// Export Hex2Asc: the bytes of the digits; an odd final digit becomes a last
// byte with that digit as its low half.
std::string Hex2Asc(std::string_view hex);

// Export Hex2Int: unsigned decimal text of the hex value, modulo 2^64; "0" for
// an empty text or zeros only.
std::string Hex2Int(std::string_view hex);

// Export Int2Hex: deci read as a signed 64-bit decimal (optional blanks and
// sign, digits up to the first non-digit, wrapping modulo 2^64), lower-case
// hex (two's complement, 16 digits when negative), "0" added on the left up to
// len characters; a longer text is not cut.
std::string Int2Hex(std::string_view deci, long len);

} // namespace crypto
