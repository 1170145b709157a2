#include "crypto/proxy_check.h"

#include <algorithm>
#include <cctype>

#include "crypto/conversions.h"
#include "crypto/idea.h"
#include "crypto/md5.h"

namespace crypto {

std::optional<std::string> ProxyCheckValue(std::string_view text, std::string_view r1Hex, std::string_view r2Hex,
                                           std::span<const std::uint8_t, 16> messageKey)
{
    auto b = HexToBytes(r1Hex);
    if (!r2Hex.empty()) {
        const auto r2 = HexToBytes(r2Hex);
        for (std::size_t i = 0; i < r2.size() && i < b.size(); ++i) b[i] ^= r2[i];
    }
    if (b.size() < 16 || b.size() % 8 != 0) return std::nullopt;
    if (!IdeaEcb(CipherDirection::Encipher, messageKey, b)) return std::nullopt;
    auto d = HexToBytes(Md5OfUpperText(text));
    if (!IdeaEcb(CipherDirection::Encipher, std::span<const std::uint8_t, 16>(b.data(), 16), d)) {
        return std::nullopt;
    }
    std::string out = BytesToHex(d);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

} // namespace crypto
