#include "libs/mordax/text_cipher.h"

#include <algorithm>
#include <vector>

#include "crypto/conversions.h"
#include "crypto/des.h"

namespace mordax {
namespace {

std::size_t RoundUp8(std::size_t n) { return (n + 7) / 8 * 8; }

} // namespace

std::string EncipherText(std::string_view text, const Key& key)
{
    std::vector<std::uint8_t> work(RoundUp8(text.size()), 0);
    std::copy(text.begin(), text.end(), work.begin());
    crypto::TextCipherDes3Ecb(work, key, crypto::CipherDirection::Encipher);
    return crypto::BytesToHex(work);
}

std::optional<std::string> DecipherText(std::string_view hex, const Key& key)
{
    if (!crypto::IsHexText(hex)) return std::nullopt;
    const std::size_t blocks = RoundUp8(hex.size() / 2);
    // Zero everywhere the digits and the deciphered blocks do not reach, so the
    // search below always meets a zero byte.
    const std::string packed = crypto::Hex2Asc(hex);
    std::vector<std::uint8_t> work(std::max(blocks, packed.size()) + 1, 0);
    std::copy(packed.begin(), packed.end(), work.begin());
    if (blocks > 0) {
        crypto::TextCipherDes3Ecb(std::span<std::uint8_t>(work.data(), blocks), key, crypto::CipherDirection::Decipher);
    }
    const auto end = std::find(work.begin(), work.end(), std::uint8_t{0});
    return std::string(work.begin(), end);
}

} // namespace mordax
