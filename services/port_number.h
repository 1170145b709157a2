#pragma once
// A port typed into a settings window: digits only, from 1 to 65535.
#include <optional>
#include <string_view>

namespace svc {

inline std::optional<long> portNumber(std::string_view text)
{
    if (text.empty() || text.size() > 5) return std::nullopt;
    long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < 1 || v > 65535) return std::nullopt;
    return v;
}

} // namespace svc
