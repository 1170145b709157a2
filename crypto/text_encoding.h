#pragma once
// Conversion of texts between the encodings iconv knows (UTF-8 in memory,
// GBK / GB2312 on files and wires). The one converter of the system: the run
// time's text functions and the C libraries (device library, simulated disks
// and proxy) all use it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace crypto {

struct EncodingFailure {
    enum Kind { UnknownEncoding, InvalidCharacter, IncompleteCharacter } kind = UnknownEncoding;
    std::size_t at = 0; // byte offset of the character that did not convert
};

// `text` from encoding `from` to encoding `to`; nullopt (with the reason in
// `why` when given) for an encoding iconv does not know, or a character that
// is invalid in the source or has no form in the target. Never throws for
// what the text holds.
std::optional<std::string> ConvertEncoding(std::string_view text, const std::string& from, const std::string& to,
                                           EncodingFailure* why = nullptr);

inline std::optional<std::string> Utf8ToGbk(std::string_view utf8) { return ConvertEncoding(utf8, "UTF-8", "GBK"); }
inline std::optional<std::string> GbkToUtf8(std::string_view gbk) { return ConvertEncoding(gbk, "GBK", "UTF-8"); }

} // namespace crypto
