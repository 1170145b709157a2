#pragma once
// The windows count a text in UTF-16 units (each half of a surrogate pair is a
// character of its own). These two conversions let the utility service walk a
// UTF-8 text unit by unit and build one back. Lone surrogate halves (from a
// cut made in the middle of a pair) become U+FFFD on the way back.
#include <string>
#include <string_view>

namespace svc {

std::u16string toUnits(std::string_view utf8);
std::string fromUnits(std::u16string_view units);
inline std::string unitText(char16_t u) { return fromUnits(std::u16string_view(&u, 1)); }

} // namespace svc
