// MD5 against OpenSSL's in the same run, and the two modes of the MD5 export.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "crypto/conversions.h"
#include "crypto/md5.h"
#include "tests/support/temp_folder.h"

namespace {

std::string OpenSslMd5Hex(const std::string& data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(data.data(), data.size(), md, &n, EVP_md5(), nullptr);
  return crypto::BytesToHex({md, n});
}

class TempDir : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& content) {
    const auto p = dir_ / name;
    fitest::writeBytes(p, content);
    return p.string();
  }
  fitest::TempFolder dir_{"fi_md5_"};
};

TEST(Md5, MatchesOpenSslAcrossBlockBoundaries) {
  std::mt19937 rng(1);
  // Every length around the padding edges (55, 56, 63, 64, ...) and a long one.
  for (std::size_t n = 0; n <= 200; ++n) {
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    EXPECT_EQ(crypto::BytesToHex(crypto::Md5Digest(s)), OpenSslMd5Hex(s)) << n;
  }
  std::string big(1 << 20, '\0');
  for (auto& c : big) c = static_cast<char>(rng());
  EXPECT_EQ(crypto::BytesToHex(crypto::Md5Digest(big)), OpenSslMd5Hex(big));
}

TEST(Md5, PiecewiseUpdatesEqualOneShotAndFinishStartsAfresh) {
  const std::string text = "The quick brown fox jumps over the lazy dog, again and again and again";
  crypto::Md5 m;
  for (std::size_t i = 0; i < text.size(); i += 5) m.update(text.substr(i, 5));
  EXPECT_EQ(crypto::BytesToHex(m.finish()), OpenSslMd5Hex(text));
  m.update(std::string_view("abc"));
  EXPECT_EQ(crypto::BytesToHex(m.finish()), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, TextModeUpperCasesAsciiOnly) {
  std::string out;
  ASSERT_EQ(crypto::Md5OfInput(0, "abc", out), 0);
  EXPECT_EQ(out, OpenSslMd5Hex("ABC"));
  // GBK bytes of "发票" pass unchanged; the ASCII around them is upper-cased.
  const std::string gbk = "x\xb7\xa2\xc6\xb1y";
  ASSERT_EQ(crypto::Md5OfInput(0, gbk.c_str(), out), 0);
  EXPECT_EQ(out, OpenSslMd5Hex("X\xb7\xa2\xc6\xb1Y"));
  out = "untouched";
  EXPECT_EQ(crypto::Md5OfInput(0, "", out), -3);
  EXPECT_EQ(crypto::Md5OfInput(0, nullptr, out), -3);
  EXPECT_EQ(out, "untouched");
}

TEST_F(TempDir, FileModeDigestsRawBytes) {
  std::string out;
  ASSERT_EQ(crypto::Md5OfInput(1, Write("abc.bin", "abc").c_str(), out), 0);
  EXPECT_EQ(out, "900150983cd24fb0d6963f7d28e17f72");  // no upper-casing in file mode
  ASSERT_EQ(crypto::Md5OfInput(2, Write("empty.bin", "").c_str(), out), 0);
  EXPECT_EQ(out, "d41d8cd98f00b204e9800998ecf8427e");
  std::string big(200000, 'q');
  big[123456] = '\0';
  ASSERT_EQ(crypto::Md5OfInput(1, Write("big.bin", big).c_str(), out), 0);
  EXPECT_EQ(out, OpenSslMd5Hex(big));
  EXPECT_EQ(crypto::Md5OfInput(1, (dir_ / "missing.bin").c_str(), out), -3);
}

}  // namespace
