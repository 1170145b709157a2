#pragma once
// Text in memory is UTF-8. Files and wire texts are GBK (code page 936) or
// GB2312 and are converted at the edge with the functions below.
//
// Conversions never guess: a character the target cannot hold, or bytes that
// are not valid in the source encoding, throw rt::EncodingError. Nothing is
// dropped or replaced silently.
//
// The string functions mirror the run time's: the plain ones count characters,
// the ones ending in "a" count GBK bytes (ASCII 1, every other character 2,
// except the euro sign, which code page 936 holds in one byte). A byte-based
// cut never splits a character: it keeps only whole characters. A character
// that GBK cannot hold is counted as 2 bytes (it could not be written anyway).
// Positions are 1-based, as in the run time.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ---- encodings (throw EncodingError) ----
std::string toGbk(std::string_view utf8);
std::string fromGbk(std::string_view gbkBytes);
std::string toGb2312(std::string_view utf8);
std::string fromGb2312(std::string_view gb2312Bytes);
// ---- the same conversions for callers that only ask whether a text
// converts: nullopt where the forms above throw ----
std::optional<std::string> tryToGbk(std::string_view utf8);
std::optional<std::string> tryFromGbk(std::string_view gbkBytes);
std::optional<std::string> tryToGb2312(std::string_view utf8);
// Any pair of iconv encoding names ("UTF-8", "GBK", "GB2312", "GB18030", ...).
std::string convertEncoding(std::string_view text, std::string_view from, std::string_view to);
std::optional<std::string> tryConvertEncoding(std::string_view text, std::string_view from, std::string_view to);
// True when every character of the UTF-8 text can be written in GBK.
bool isGbkRepresentable(std::string_view utf8);
// True when the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);

// ---- character and byte counts ----
std::size_t len(std::string_view s);          // characters
std::size_t lena(std::string_view s);         // GBK bytes
std::size_t displayWidth(std::string_view s); // columns: ASCII 1, CJK 2 (equals lena for GBK text)

// ---- cuts (n < 0 counts as 0) ----
std::string left(std::string_view s, long n);
std::string lefta(std::string_view s, long nBytes);
std::string right(std::string_view s, long n);
std::string righta(std::string_view s, long nBytes);
// From character `start` (1-based), n characters; n < 0 means to the end.
// A start below 1 or past the end gives "".
std::string mid(std::string_view s, long start, long n = -1);
// Bytes start..start+n-1 of the GBK form (n < 0: to the end); only the
// characters lying wholly inside that range are kept.
std::string mida(std::string_view s, long startByte, long nBytes = -1);

// 1-based character position of `sub` at or after character `start`; 0 when
// absent (or when sub is empty or start is out of range).
long pos(std::string_view s, std::string_view sub, long start = 1);

// ---- blanks, filling, case ----
// The run time trims blanks; with allWhitespace also tabs, returns and line feeds.
std::string trim(std::string_view s, bool allWhitespace = false);
std::string lefttrim(std::string_view s, bool allWhitespace = false);
std::string righttrim(std::string_view s, bool allWhitespace = false);
// `chars` repeated to n characters ("ab", 5 -> "ababa"); "" when chars is empty.
std::string fill(std::string_view chars, long n);
std::string space(long n);
std::string upper(std::string_view s); // ASCII letters only
std::string lower(std::string_view s); // ASCII letters only
// Equal but for the case of ASCII letters (names, keywords, encoding labels).
bool equalsNoCase(std::string_view a, std::string_view b);
// trim() without a copy: a view into s.
std::string_view trimView(std::string_view s, bool allWhitespace = false);

// Code point of the first character (0 for ""); char_ makes the character of a code
// point ("" for a code that is no character).
unsigned asc(std::string_view s);
std::string char_(unsigned code);

// Replaces n characters from character `start` (1-based) with `replacement`.
// A start past the end appends; a start below 1 leaves s unchanged.
std::string replace(std::string_view s, long start, long n, std::string_view replacement);

// Pads with blanks (or `fillChar`) until the GBK byte length reaches n; a longer
// text is returned unchanged (cut it first with lefta for a fixed width).
std::string padRightBytes(std::string_view s, std::size_t n, char fillChar = ' ');
std::string padLeftBytes(std::string_view s, std::size_t n, char fillChar = ' ');

// ---- hex ----
std::string toHex(std::string_view bytes, bool upper = true);
std::string toHex(const std::vector<std::uint8_t>& bytes, bool upper = true);
// Two hex digits per byte, either case; nullopt for an odd length or a bad digit.
std::optional<std::string> fromHex(std::string_view text);
std::optional<std::vector<std::uint8_t>> fromHexBytes(std::string_view text);

// ---- whole numbers in text ----
// The whole number a text starts with, read as std::stoi and std::stol read it
// (white space, an optional sign, then decimal digits up to the first other
// character), for callers that take a bad number as an ordinary answer:
// nullopt where those throw, for a text that starts with no number or one out
// of range. `used`, when given, receives the count of characters read.
std::optional<int> leadingInt(std::string_view s, std::size_t* used = nullptr);
std::optional<long> leadingLong(std::string_view s, std::size_t* used = nullptr);

// ---- secrets ----
// Overwrites every byte the text's buffer holds (its whole capacity, so bytes
// left over from a longer earlier value go too) in a way the compiler cannot
// drop, then empties it. For PINs, passwords and the strings that carry them.
void wipeText(std::string& s);

} // namespace rt
