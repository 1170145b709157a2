#include "tools/mordax/text_cipher.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "crypto/conversions.h"
#include "crypto/des.h"

namespace mordax {
namespace {

std::size_t RoundUp8(std::size_t n) { return (n + 7) / 8 * 8; }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;  // only reached for A-F: the caller checked the text
}

}  // namespace

std::string EncipherText(std::string_view text, const Key& key) {
  std::vector<std::uint8_t> work(RoundUp8(text.size()), 0);
  std::memcpy(work.data(), text.data(), text.size());
  crypto::TextCipherDes3Ecb(work, key, crypto::CipherDirection::Encipher);
  return crypto::BytesToHex(work);
}

std::optional<std::string> DecipherText(std::string_view hex, const Key& key) {
  if (!crypto::IsHexText(hex)) return std::nullopt;
  const std::size_t m = hex.size();
  const std::size_t blocks = RoundUp8(m / 2);
  // Zero everywhere the digits and the deciphered blocks do not reach, so the
  // copy below always meets a zero byte.
  std::vector<std::uint8_t> work(std::max(blocks, (m + 1) / 2) + 1, 0);
  for (std::size_t i = 0; i < m; ++i) {
    auto& b = work[i / 2];
    b = static_cast<std::uint8_t>(b * 16 + DigitValue(hex[i]));
  }
  if (blocks > 0) {
    crypto::TextCipherDes3Ecb(std::span<std::uint8_t>(work.data(), blocks), key,
                                 crypto::CipherDirection::Decipher);
  }
  const auto end = std::find(work.begin(), work.end(), std::uint8_t{0});
  return std::string(work.begin(), end);
}

}  // namespace mordax
