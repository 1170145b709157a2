#pragma once
// The text cipher of DesEn and DesDe on a given key.

#include <optional>
#include <string>
#include <string_view>

#include "libs/mordax/key_setting.h"

namespace mordax {

// Lower-case hex cipher text of the bytes, zero bytes completing the last block.
std::string EncipherText(std::string_view text, const Key& key);

// The deciphered bytes up to the first zero byte; nullopt when a character
// is not a hex digit.
std::optional<std::string> DecipherText(std::string_view hex, const Key& key);

} // namespace mordax
