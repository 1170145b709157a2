// Modular exponentiation and the RSA public operation against OpenSSL's BN.
#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "crypto/conversions.h"
#include "crypto/rsa.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes RandomBytes(std::mt19937& rng, std::size_t n) {
  Bytes b(n);
  for (auto& x : b) x = static_cast<std::uint8_t>(rng());
  return b;
}

Bytes BnModExp(const Bytes& base, const Bytes& exp, const Bytes& mod, std::size_t outLen) {
  BN_CTX* ctx = BN_CTX_new();
  BIGNUM* b = BN_bin2bn(base.data(), static_cast<int>(base.size()), nullptr);
  BIGNUM* e = BN_bin2bn(exp.data(), static_cast<int>(exp.size()), nullptr);
  BIGNUM* m = BN_bin2bn(mod.data(), static_cast<int>(mod.size()), nullptr);
  BIGNUM* r = BN_new();
  EXPECT_EQ(BN_mod_exp(r, b, e, m, ctx), 1);
  Bytes out(outLen);
  EXPECT_GE(BN_bn2binpad(r, out.data(), static_cast<int>(outLen)), 0);
  BN_free(b);
  BN_free(e);
  BN_free(m);
  BN_free(r);
  BN_CTX_free(ctx);
  return out;
}

TEST(ModExp, MatchesOpenSslForManyShapes) {
  std::mt19937 rng(42);
  // Moduli of one digit up to 1024 bits, with top digits both small and full,
  // so that normalisation and quotient correction are exercised.
  for (std::size_t modLen : {1u, 3u, 4u, 5u, 8u, 9u, 31u, 64u, 100u, 127u, 128u}) {
    for (int round = 0; round < 12; ++round) {
      Bytes mod = RandomBytes(rng, modLen);
      mod[0] = round % 3 == 0 ? 0x01 : round % 3 == 1 ? 0x80 : static_cast<std::uint8_t>(mod[0] | 1);
      const Bytes base = RandomBytes(rng, std::min<std::size_t>(128, modLen + (round % 2)));
      const Bytes exp = RandomBytes(rng, 1 + round * 5 % 40);
      const auto ours = crypto::ModExp(base, exp, mod, modLen);
      ASSERT_TRUE(ours.has_value());
      EXPECT_EQ(*ours, BnModExp(base, exp, mod, modLen)) << "modulus bytes " << modLen << " round " << round;
    }
  }
}

TEST(ModExp, EdgeOperands) {
  const Bytes mod = {0x01, 0x00, 0x00, 0x00, 0x07};
  EXPECT_EQ(*crypto::ModExp(Bytes{5}, Bytes{}, mod, 5), (Bytes{0, 0, 0, 0, 1}));  // x^0 = 1
  EXPECT_EQ(*crypto::ModExp(Bytes{}, Bytes{3}, mod, 5), Bytes(5, 0));             // 0^3 = 0
  EXPECT_EQ(*crypto::ModExp(Bytes{9}, Bytes{9}, Bytes{1}, 1), Bytes{0});         // mod 1
  EXPECT_FALSE(crypto::ModExp(Bytes{2}, Bytes{2}, Bytes{0, 0}, 4).has_value());   // zero modulus
  EXPECT_FALSE(crypto::ModExp(Bytes{1, 0, 0}, Bytes{2}, mod, 2).has_value());     // 2^32 needs 5 bytes
}

struct RsaCase {
  Bytes key;     // 2 skipped bytes + 128 modulus bytes
  Bytes modulus;
};

RsaCase MakeKey(std::mt19937& rng) {
  RsaCase c;
  c.modulus = RandomBytes(rng, 128);
  c.modulus[0] |= 0x80;
  c.modulus[127] |= 1;
  c.key = {0x30, 0x81};
  c.key.insert(c.key.end(), c.modulus.begin(), c.modulus.end());
  return c;
}

TEST(RsaValidate, MatchesOpenSslAndWritesAllDigits) {
  std::mt19937 rng(2026);
  const Bytes e = {0x01, 0x00, 0x01};
  for (int i = 0; i < 20; ++i) {
    const RsaCase k = MakeKey(rng);
    Bytes block = RandomBytes(rng, 128);
    block[0] = static_cast<std::uint8_t>(k.modulus[0] - 1);  // below the modulus
    if (i == 0) block = Bytes(128, 0), block[127] = 2;      // small result keeps leading zeros
    std::string out;
    ASSERT_EQ(crypto::RsaValidate(crypto::BytesToHex(block), crypto::BytesToHex(k.key), out), 0);
    EXPECT_EQ(out.size(), 256u);
    EXPECT_EQ(out, crypto::BytesToHex(BnModExp(block, e, k.modulus, 128)));
  }
}

TEST(RsaValidate, RefusesWrongLengthsAndBlocksNotBelowTheModulus) {
  std::mt19937 rng(5);
  const RsaCase k = MakeKey(rng);
  const std::string keyHex = crypto::BytesToHex(k.key);
  std::string out = "stale";
  const std::string ok(256, '1');
  EXPECT_EQ(crypto::RsaValidate(ok.substr(0, 255), keyHex, out), -3);
  EXPECT_EQ(out, "");
  EXPECT_EQ(crypto::RsaValidate(ok + "1", keyHex, out), -3);
  // The key must supply modulus bytes 2..129 (260 digits).
  EXPECT_EQ(crypto::RsaValidate(ok, keyHex.substr(0, 258), out), -3);
  EXPECT_EQ(crypto::RsaValidate(crypto::BytesToHex(k.modulus), keyHex, out), -3);  // equal
  const Bytes above(128, 0xFF);
  EXPECT_EQ(crypto::RsaValidate(crypto::BytesToHex(above), keyHex, out), -3);
  Bytes below = k.modulus;
  below[127] = static_cast<std::uint8_t>(below[127] - 1);
  EXPECT_EQ(crypto::RsaValidate(crypto::BytesToHex(below), keyHex + "ffee", out), 0);  // extra key digits ignored
}

}  // namespace
