// DES and triple DES of the device library against OpenSSL in the same run.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <random>
#include <vector>

#include "crypto/des.h"

namespace {

using crypto::CipherDirection;
using Bytes = std::vector<std::uint8_t>;

Bytes RandomBytes(std::mt19937& rng, std::size_t n) {
  Bytes b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(rng());
  return b;
}

// ECB through OpenSSL, no padding.
Bytes OpenSslEcb(const char* cipher, const Bytes& key, const Bytes& in, bool encrypt,
                 OSSL_LIB_CTX* ctx = nullptr) {
  EVP_CIPHER* c = EVP_CIPHER_fetch(ctx, cipher, nullptr);
  EXPECT_NE(c, nullptr) << cipher;
  if (c == nullptr) return {};
  EVP_CIPHER_CTX* cc = EVP_CIPHER_CTX_new();
  Bytes out(in.size() + 16);
  int n1 = 0, n2 = 0;
  EXPECT_EQ(EVP_CipherInit_ex(cc, c, nullptr, key.data(), nullptr, encrypt ? 1 : 0), 1);
  EVP_CIPHER_CTX_set_padding(cc, 0);
  EXPECT_EQ(EVP_CipherUpdate(cc, out.data(), &n1, in.data(), static_cast<int>(in.size())), 1);
  EXPECT_EQ(EVP_CipherFinal_ex(cc, out.data() + n1, &n2), 1);
  out.resize(static_cast<std::size_t>(n1 + n2));
  EVP_CIPHER_CTX_free(cc);
  EVP_CIPHER_free(c);
  return out;
}

// Single DES lives in OpenSSL's legacy provider.
class LegacyProvider : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_ = OSSL_LIB_CTX_new();
    legacy_ = OSSL_PROVIDER_load(ctx_, "legacy");
    deflt_ = OSSL_PROVIDER_load(ctx_, "default");
    ASSERT_NE(legacy_, nullptr);
  }
  void TearDown() override {
    if (legacy_) OSSL_PROVIDER_unload(legacy_);
    if (deflt_) OSSL_PROVIDER_unload(deflt_);
    OSSL_LIB_CTX_free(ctx_);
  }
  OSSL_LIB_CTX* ctx_ = nullptr;
  OSSL_PROVIDER* legacy_ = nullptr;
  OSSL_PROVIDER* deflt_ = nullptr;
};

TEST(TripleDes, MatchesOpenSslTwoKeyEcbBothWays) {
  std::mt19937 rng(20261217);
  for (std::size_t blocks : {1u, 2u, 7u, 255u, 1000u}) {
    const Bytes key = RandomBytes(rng, 16);
    const Bytes plain = RandomBytes(rng, blocks * 8);
    Bytes data = plain;
    ASSERT_TRUE(crypto::Des3Ecb(data, std::span<const std::uint8_t, 16>(key.data(), 16),
                                   CipherDirection::Encipher));
    EXPECT_EQ(data, OpenSslEcb("DES-EDE-ECB", key, plain, true)) << blocks << " blocks";
    ASSERT_TRUE(crypto::Des3Ecb(data, std::span<const std::uint8_t, 16>(key.data(), 16),
                                   CipherDirection::Decipher));
    EXPECT_EQ(data, plain);
    // Deciphering arbitrary data must agree too, not only undo our own output.
    Bytes other = plain;
    crypto::Des3Ecb(other, std::span<const std::uint8_t, 16>(key.data(), 16), CipherDirection::Decipher);
    EXPECT_EQ(other, OpenSslEcb("DES-EDE-ECB", key, plain, false));
  }
}

TEST_F(LegacyProvider, SingleDesMatchesOpenSsl) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    const Bytes key = RandomBytes(rng, 8);
    const Bytes plain = RandomBytes(rng, 64);
    Bytes data = plain;
    ASSERT_TRUE(crypto::DesEcb(data, std::span<const std::uint8_t, 8>(key.data(), 8),
                                  CipherDirection::Encipher));
    EXPECT_EQ(data, OpenSslEcb("DES-ECB", key, plain, true, ctx_));
    crypto::DesEcb(data, std::span<const std::uint8_t, 8>(key.data(), 8), CipherDirection::Decipher);
    EXPECT_EQ(data, plain);
  }
}

TEST(TripleDes, EqualHalvesAreSingleDesAndParityBitsDoNotCount) {
  std::mt19937 rng(99);
  const Bytes k = RandomBytes(rng, 8);
  Bytes k16 = k;
  k16.insert(k16.end(), k.begin(), k.end());
  Bytes flipped = k16;
  for (auto& b : flipped) b ^= 0x01;  // the parity bit of every key byte
  const Bytes plain = RandomBytes(rng, 40);
  Bytes triple = plain, single = plain, parity = plain;
  crypto::Des3Ecb(triple, std::span<const std::uint8_t, 16>(k16.data(), 16), CipherDirection::Encipher);
  crypto::DesEcb(single, std::span<const std::uint8_t, 8>(k.data(), 8), CipherDirection::Encipher);
  crypto::Des3Ecb(parity, std::span<const std::uint8_t, 16>(flipped.data(), 16), CipherDirection::Encipher);
  EXPECT_EQ(triple, single);
  EXPECT_EQ(parity, triple);
}

TEST(TripleDes, RefusesPartialBlocksAndLeavesThemAlone) {
  const Bytes key(16, 0x5A);
  for (std::size_t n : {1u, 7u, 9u, 15u}) {
    Bytes data(n, 0x11);
    EXPECT_FALSE(crypto::Des3Ecb(data, std::span<const std::uint8_t, 16>(key.data(), 16),
                                    CipherDirection::Encipher));
    EXPECT_EQ(data, Bytes(n, 0x11));
  }
  Bytes empty;
  EXPECT_TRUE(crypto::Des3Ecb(empty, std::span<const std::uint8_t, 16>(key.data(), 16),
                                 CipherDirection::Encipher));
}

TEST(TripleDes, PublishedSingleDesVector) {
  // The worked example of the standard's literature: key 133457799BBCDFF1.
  const Bytes key = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
  Bytes data = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  crypto::DesEcb(data, std::span<const std::uint8_t, 8>(key.data(), 8), CipherDirection::Encipher);
  EXPECT_EQ(data, (Bytes{0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05}));
}

}  // namespace
