#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "crypto/idea.h"

namespace {

using crypto::CipherDirection;
using Bytes = std::vector<std::uint8_t>;

const Bytes kKey = {0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04,
                    0x00, 0x05, 0x00, 0x06, 0x00, 0x07, 0x00, 0x08};
std::span<const std::uint8_t, 16> K(const Bytes& k) { return std::span<const std::uint8_t, 16>(k.data(), 16); }

TEST(Idea, PublishedVectorBothWays) {
  Bytes data = {0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03};
  ASSERT_TRUE(crypto::IdeaEcb(CipherDirection::Encipher, K(kKey), data));
  EXPECT_EQ(data, (Bytes{0x11, 0xFB, 0xED, 0x2B, 0x01, 0x98, 0x6D, 0xE5}));
  ASSERT_TRUE(crypto::IdeaEcb(CipherDirection::Decipher, K(kKey), data));
  EXPECT_EQ(data, (Bytes{0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03}));
}

TEST(Idea, EcbBlocksAreIndependent) {
  Bytes data = {0, 0, 0, 1, 0, 2, 0, 3, 0, 0, 0, 1, 0, 2, 0, 3};
  ASSERT_TRUE(crypto::IdeaEcb(CipherDirection::Encipher, K(kKey), data));
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 8, data.begin() + 8));
}

TEST(Idea, RoundTripsWithZeroAndAllOnesWords) {
  // Zero words stand for 65536 in the multiplication; keys and data full of
  // them and of 0xFFFF exercise both ends of the inverse computation.
  std::mt19937 rng(3);
  const Bytes keys[] = {Bytes(16, 0x00), Bytes(16, 0xFF), Bytes{0, 0, 0xFF, 0xFF, 0, 1, 0, 0, 0xFF, 0xFF, 0, 0, 0, 2, 0, 0}};
  for (const Bytes& key : keys) {
    for (int i = 0; i < 50; ++i) {
      Bytes plain(32);
      for (auto& b : plain) b = static_cast<std::uint8_t>(i % 3 == 0 ? 0 : rng());
      Bytes data = plain;
      crypto::IdeaEcb(CipherDirection::Encipher, K(key), data);
      EXPECT_NE(data, plain);
      crypto::IdeaEcb(CipherDirection::Decipher, K(key), data);
      EXPECT_EQ(data, plain);
    }
  }
}

TEST(Idea, LengthRules) {
  Bytes twelve(12, 0x42);
  EXPECT_FALSE(crypto::IdeaEcb(CipherDirection::Encipher, K(kKey), twelve));
  EXPECT_EQ(twelve, Bytes(12, 0x42));
  Bytes none;
  EXPECT_TRUE(crypto::IdeaEcb(CipherDirection::Encipher, K(kKey), none));
  EXPECT_EQ(crypto::DirectionFromFlag(7), CipherDirection::Decipher);
}

}  // namespace
