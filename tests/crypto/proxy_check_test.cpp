// Check value of the security-proxy messages, assembled here from OpenSSL's
// MD5 and the published-vector-tested IDEA, step by step.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "crypto/conversions.h"
#include "crypto/idea.h"
#include "crypto/proxy_check.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
const Bytes kMessageKey = crypto::HexToBytes("00112233445566778899aabbccddeeff");
std::span<const std::uint8_t, 16> K(const Bytes& b) { return std::span<const std::uint8_t, 16>(b.data(), 16); }

std::string Expected(const std::string& upperText, const std::string& r1, const std::string& r2) {
  Bytes b = crypto::HexToBytes(r1);
  const Bytes x = crypto::HexToBytes(r2);
  for (std::size_t i = 0; i < x.size(); ++i) b[i] ^= x[i];
  crypto::IdeaEcb(crypto::CipherDirection::Encipher, K(kMessageKey), b);
  Bytes d(16);
  unsigned n = 0;
  EVP_Digest(upperText.data(), upperText.size(), d.data(), &n, EVP_md5(), nullptr);
  crypto::IdeaEcb(crypto::CipherDirection::Encipher, K(b), d);
  std::string hex = crypto::BytesToHex(d);
  for (auto& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return hex;
}

TEST(ProxyCheckValue, BothRandomsAndUpperCasedText) {
  const std::string r1 = "0123456789abcdef0011223344556677";
  const std::string r2 = "ffeeddccbbaa99887766554433221100";
  const std::string text = "<?xml?>\r\n<clientidentify>\xc5\xcc\xb1\xe0\xba\xc5</clientidentify>\r\n";
  const std::string upper = "<?XML?>\r\n<CLIENTIDENTIFY>\xc5\xcc\xb1\xe0\xba\xc5</CLIENTIDENTIFY>\r\n";
  EXPECT_EQ(crypto::ProxyCheckValue(text, r1, r2, K(kMessageKey)), Expected(upper, r1, r2));
  EXPECT_EQ(crypto::ProxyCheckValue(upper, r1, r2, K(kMessageKey)), Expected(upper, r1, r2));
  // Identification: the client's random alone.
  EXPECT_EQ(crypto::ProxyCheckValue(text, r1, "", K(kMessageKey)), Expected(upper, r1, ""));
  EXPECT_NE(crypto::ProxyCheckValue(text, r1, "", K(kMessageKey)), crypto::ProxyCheckValue(text, r1, r2, K(kMessageKey)));
}

TEST(ProxyCheckValue, RandomsTooShortOrNotWholeBlocks) {
  EXPECT_EQ(crypto::ProxyCheckValue("x", "0123456789abcdef", "", K(kMessageKey)), std::nullopt);
  EXPECT_EQ(crypto::ProxyCheckValue("x", std::string(36, '1'), "", K(kMessageKey)), std::nullopt);
}

}  // namespace
