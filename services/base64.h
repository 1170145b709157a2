#pragma once
// Standard base64 (with '=' padding, no line breaks) for the stored forms of
// the ciphers: printable, no NUL, safe in an INI value or a text column.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace svc {

std::string base64Encode(const std::vector<std::uint8_t>& bytes);
// nullopt for anything that is not exactly such a text (empty included).
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

} // namespace svc
