#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "crypto/reed_solomon.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes CodeWord(const Bytes& data) {
  const int rs = crypto::RsCheckBytes(data);
  EXPECT_GE(rs, 0);
  Bytes word = data;
  word.push_back(static_cast<std::uint8_t>(rs >> 8));  // first check byte first
  word.push_back(static_cast<std::uint8_t>(rs));
  return word;
}

TEST(ReedSolomon, CheckBytesLimitsAndZeroBlock) {
  EXPECT_EQ(crypto::RsCheckBytes(Bytes(254, 1)), -1);
  EXPECT_GE(crypto::RsCheckBytes(Bytes(253, 1)), 0);
  EXPECT_EQ(crypto::RsCheckBytes(Bytes(16, 0)), 0);
  EXPECT_EQ(crypto::RsCheckBytes(Bytes{}), 0);
  // A single 1 in the lowest data position: the remainder of x^2 by the
  // generator x^2 + g1 x + g0 is g1 x + g0, i.e. (alpha^5 + alpha^6, alpha^11).
  EXPECT_EQ(crypto::RsCheckBytes(Bytes{1}), 0xE860);
}

TEST(ReedSolomon, CleanWordsPass) {
  std::mt19937 rng(11);
  for (std::size_t n : {0u, 1u, 16u, 100u, 253u}) {
    Bytes data(n);
    for (auto& b : data) b = static_cast<std::uint8_t>(rng());
    Bytes word = CodeWord(data);
    EXPECT_EQ(crypto::RsCorrect(word, nullptr), 0) << n;
  }
}

TEST(ReedSolomon, CorrectsEverySingleByteErrorOfACodeWord) {
  std::mt19937 rng(12);
  for (std::size_t n : {18u, 253u}) {
    Bytes data(n);
    for (auto& b : data) b = static_cast<std::uint8_t>(rng());
    const Bytes word = CodeWord(data);
    for (std::size_t idx = 0; idx < word.size(); ++idx) {
      for (int err = 1; err < 256; ++err) {
        Bytes bad = word;
        bad[idx] = static_cast<std::uint8_t>(bad[idx] ^ err);
        const int r = crypto::RsCorrect(bad, nullptr);
        const int want = (word[idx] << 16) | (static_cast<int>(idx) << 8) | 1;
        ASSERT_EQ(r, want) << "length " << word.size() << " index " << idx << " error " << err;
        ASSERT_EQ(bad, word);
      }
    }
  }
}

TEST(ReedSolomon, TwoErrorsAreRefusedOrMisread) {
  // Distance 3: two errors are either seen as uncorrectable or land on a
  // different code word; they never pass as clean.
  std::mt19937 rng(13);
  Bytes data(30);
  for (auto& b : data) b = static_cast<std::uint8_t>(rng());
  const Bytes word = CodeWord(data);
  int refused = 0;
  for (int i = 0; i < 500; ++i) {
    Bytes bad = word;
    const std::size_t a = rng() % bad.size();
    std::size_t b = rng() % bad.size();
    if (b == a) b = (a + 1) % bad.size();
    bad[a] ^= static_cast<std::uint8_t>(1 + rng() % 255);
    bad[b] ^= static_cast<std::uint8_t>(1 + rng() % 255);
    const int r = crypto::RsCorrect(bad, nullptr);
    ASSERT_NE(r, 0);
    if (r == 2) {
      ++refused;
    } else {
      EXPECT_EQ(r & 0xFF, 1);
      EXPECT_EQ(crypto::RsCorrect(bad, nullptr), 0);  // a false correction yields a code word
    }
  }
  EXPECT_GT(refused, 0);
}

TEST(ReedSolomon, LocationPastTheShortenedWordIsRefusedAndLogged) {
  // Two errors whose syndromes look like one error at a position that the
  // shortened word does not have: logged, refused, nothing changed.
  const Bytes word = CodeWord(Bytes(4, 0x33));
  bool found = false;
  for (int e1 = 1; e1 < 256 && !found; ++e1) {
    for (int e2 = 1; e2 < 256 && !found; ++e2) {
      Bytes bad = word;
      bad[0] ^= static_cast<std::uint8_t>(e1);
      bad[1] ^= static_cast<std::uint8_t>(e2);
      const Bytes before = bad;
      char* text = nullptr;
      std::size_t size = 0;
      std::FILE* log = open_memstream(&text, &size);
      const int r = crypto::RsCorrect(bad, log);
      std::fclose(log);
      const std::string logged(text, size);
      std::free(text);
      if (r != 2 || logged.empty()) continue;
      found = true;
      EXPECT_EQ(bad, before);
      const std::string head = "\r\nComputed Error Locations\n";
      ASSERT_EQ(logged.rfind(head, 0), 0u) << logged;
      EXPECT_GE(std::stoi(logged.substr(head.size())), static_cast<int>(word.size())) << logged;
    }
  }
  EXPECT_TRUE(found);
}

TEST(ReedSolomon, CorrectionWritesLocationsOnlyToAGivenStream) {
  // The library runs inside windowed programs: a correction made with the
  // default arguments must leave standard output alone, while a caller that
  // asks for the diagnostic gets the location line.
  const Bytes word = CodeWord(Bytes(12, 0x5a));
  Bytes bad = word;
  bad[3] ^= 0x40;
  ::testing::internal::CaptureStdout();
  const int quiet = crypto::RsCorrect(bad);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(quiet & 0xFFFF, (3 << 8) | 1);
  EXPECT_EQ(bad, word);

  bad[3] ^= 0x40;
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* log = open_memstream(&text, &size);
  EXPECT_EQ(crypto::RsCorrect(bad, log), quiet);
  std::fclose(log);
  const std::string logged(text, size);
  std::free(text);
  // Data byte 3 is code-word position 5 (the two check bytes come first).
  EXPECT_EQ(logged.rfind("\r\nComputed Error Locations\n5 ", 0), 0u) << logged;
}

}  // namespace
