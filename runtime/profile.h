#pragma once
// The run time's profile calls over ini files.
//
// The files are GBK on disk; names and values cross this API as UTF-8.
// Section and key names compare without ASCII letter case, as the Windows
// profile functions do. Lines starting with ';' or '#' are comments. When a
// section or key appears twice, the first one counts.
//
// A read returns the text after the first '=' of the key's line exactly as it
// stands (blanks included; only the line end is dropped), or the default when
// the file, the section or the key is missing. Reads never create anything.
//
// A write changes one key and leaves every other byte of the file as it was
// (comments, blank lines, order, GBK text, CRLF or LF line ends). A missing
// key goes after the last entry of its section, a missing section to the end
// of the file, a missing file is created (without byte-order mark, CRLF line
// ends). The new content goes to a temporary file in the same folder that is
// then renamed over the old one, all under an flock on "<file>.lock" beside
// it: a crash leaves the old or the new file, never half of one, and two
// programs writing different keys at the same moment both keep their key.
// Reads take no lock: a rename is atomic.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

std::string profileString(const std::string& file, std::string_view section, std::string_view key,
                          std::string_view defaultValue);

// The same read, telling a missing file, section or key (nullopt) from an empty value.
std::optional<std::string> profileValue(const std::string& file, std::string_view section, std::string_view key);

// The value as a whole number (optional sign and digits, blanks around them
// allowed); the default when the file, section or key is missing or the value
// is no whole number.
int profileInt(const std::string& file, std::string_view section, std::string_view key, int defaultValue);

// True when the key was stored. False when the folder does not exist (no
// folder is created), the file cannot be written, or a name or the value
// cannot be written in GBK or would break the line structure (line breaks,
// '=' or ']' in a key, ']' in a section name).
bool setProfileString(const std::string& file, std::string_view section, std::string_view key,
                      std::string_view value);

// Several keys of one section in one write: either every key is stored, or
// (a name or value refused, the file not writable) none is and the file stays
// as it was. Each key is placed as setProfileString would place it.
bool setProfileStrings(const std::string& file, std::string_view section,
                       const std::vector<std::pair<std::string, std::string>>& keysAndValues);

} // namespace rt
