// Hex texts, field and identifier conversions, checksums and ciphers (true =
// done), as the commands' bytes need them. Nothing here is visible outside
// libQuillet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::detail {

// Hex text forms of byte strings (lower-case out; either case and odd
// lengths in).
std::string toHex(const uint8_t* bytes, size_t n);
inline std::string toHex(const std::vector<uint8_t>& v) { return toHex(v.data(), v.size()); }
std::vector<uint8_t> fromHex(std::string_view hex);
// Every character 0-9, a-f or A-F.
bool isHexText(std::string_view text);
// The number written in the `len` hex digits at `pos`; false when they run
// past the text or a character among them is no hex digit.
bool hexNumber(std::string_view text, size_t pos, size_t len, unsigned long& value);

bool convertRadix(int direction, std::string_view text, int kind, std::string& out, int width);
bool convertTaxpayerId(int direction, std::string_view text, std::string& out);
// A taxpayer number shorter than 20 characters gets blanks on the right, the
// form the conversion takes; a longer one is left as it is (and refused there).
inline std::string padTaxpayerId(std::string id)
{
    if (id.size() < 20) id.resize(20, ' ');
    return id;
}
// The 26 hex digits of a taxpayer number given to the proxy-backed commands:
// 1 to 20 letters or digits (padded with blanks before the conversion).
bool taxpayerId26(std::string_view id, std::string& out);
int crcNibble(const uint8_t* bytes, size_t n);
unsigned byteSum(const uint8_t* bytes, size_t n);
bool des3EcbEncrypt(uint8_t* blocks, const uint8_t key[16], size_t blockCount);
bool issueDateValid(std::string_view date);
int skmFieldLength(int d, int n);

}  // namespace quillet::detail
