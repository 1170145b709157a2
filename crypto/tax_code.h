#pragma once
// The printed tax-control code: alphabet, segments and their check
// characters, filler, printed field length, issue-date check, and the local
// check of a typed or scanned code (export CheckSKM) and the plain check digit
// (export GetPlainCheck).
//
// Printed alphabet: digits as they are, hex letters a-f as * + < - > /.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace crypto {

// Hex text -> printed alphabet; nullopt when a character is neither a digit nor
// a-f/A-F (a failed build).
std::optional<std::string> ToPrintedAlphabet(std::string_view hex);

// Printed alphabet -> hex: digits stay, every other character becomes the
// lower-case hex digit of its low four bits (so * + < - > / read a-f, and "a"
// or "A" reads 1).
std::string FromPrintedAlphabet(std::string_view code);

// The 4 check characters of one segment payload (hex text), as lower-case hex
// (not yet in the printed alphabet). Version 1: CRC-16/X-25 of the payload
// characters; any other version (2 and 3 in practice): the Reed-Solomon check
// bytes of the payload read as hex. nullopt for a payload over 253 bytes.
std::optional<std::string> SkmSegmentCheckChars(std::string_view payloadHex, int codeVersion);

// Filler of the payload stream as hex text: (n * (D / n + 1) - L) / 2 bytes,
// with D = diskHex.size(), n = segmentWidth, L = D + prefixLength + 2 (+ 4 for
// invoice types 2 and 3); byte i = data byte 2i + data byte 2i+1 (mod 256).
// Empty when the count is not positive.
std::string SkmFillerBytes(std::string_view diskHex, int segmentWidth, std::size_t prefixLength, int invoiceType);

// Printed length of a template field with d payload digits and segment width
// n: d + 4 * (d / n) + 10, raised in steps of 2 to a multiple of n + 4; 0 when
// d or n is 0.
int SkmFieldLength(int d, int n);

// Exactly 8 digits, year 2000-2099, month at most 12, day at most 31.
bool IssueDateValid(std::string_view date);

// BuildTaxCodeText: the printed code from the disk's enciphered data H and the
// prefix text S, for invoice type t, segment width n and code version.
// type9Flag is the flag of management record 1 for invoice type 9.
// nullopt when a character cannot be printed or n is not positive.
std::optional<std::string> BuildTaxCodeText(int invoiceType, int segmentWidth, int codeVersion,
                                            std::string_view diskHex, std::string_view prefix, bool type9Flag);

// The logic of the export CheckSKM(code type, code, out): -3 bad argument,
// 0 clean, 1 a segment failed (out = segment number and report, 8 characters),
// 2 the overall CRC failed (out = "00000000"). out is emptied otherwise.
int CheckSkm(int codeType, std::string_view code, std::string& out);

// Export GetPlainCheck: the CrcNibble of the text as one lower-case hex digit.
char PlainCheckDigit(std::string_view text);

} // namespace crypto
