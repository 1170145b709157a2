// The printed tax-control code: built from the disk's data, then checked the
// way a typed or scanned code is checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "crypto/conversions.h"
#include "crypto/crc.h"
#include "crypto/tax_code.h"

namespace {

using namespace crypto;

std::string RandomHex(std::mt19937& rng, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back("0123456789abcdef"[rng() % 16]);
  return s;
}

// Segments of n payload characters plus their check characters, printed.
std::string Assemble(const std::string& stream, int n, int version) {
  std::string hex;
  for (std::size_t off = 0; off + n <= stream.size(); off += n) {
    hex += stream.substr(off, n) + *SkmSegmentCheckChars(stream.substr(off, n), version);
  }
  return *ToPrintedAlphabet(hex);
}

TEST(PrintedCode, Alphabet) {
  EXPECT_EQ(ToPrintedAlphabet("0123456789abcdefABCDEF"), "0123456789*+<->/*+<->/");
  EXPECT_EQ(ToPrintedAlphabet("12g"), std::nullopt);
  EXPECT_EQ(FromPrintedAlphabet("09*+<->/aA"), "09abcdef11");
}

TEST(PrintedCode, IssueDates) {
  struct Case {
    const char* date;
    bool ok;
  } cases[] = {{"20991231", true},  {"20000101", true},  {"21000101", false}, {"19991231", false},
               {"20261301", false}, {"20260132", false}, {"2026010", false},  {"202601011", false},
               {"2026o101", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IssueDateValid(c.date), c.ok) << c.date;
}

TEST(PrintedCode, FieldLengthAndFiller) {
  EXPECT_EQ(SkmFieldLength(0, 32), 0);
  EXPECT_EQ(SkmFieldLength(100, 0), 0);
  EXPECT_EQ(SkmFieldLength(100, 32), 144);  // 122 raised to a multiple of 36
  EXPECT_EQ(SkmFieldLength(96, 32), 144);   // 96 + 12 + 10 = 118 -> 144
  EXPECT_EQ(SkmFieldLength(64, 31), 140);   // 64 + 8 + 10 = 82; odd segment 35: 105 is skipped, 140 reached
  EXPECT_EQ(SkmFieldLength(101, 32), 144);  // odd length, even segment: no endless loop
  // D = 10, n = 8, S of 2, type 5: L = 14, (16 - 14) / 2 = one byte = 01 + 02.
  EXPECT_EQ(SkmFillerBytes("0102030405", 8, 2, 5), "03");
  EXPECT_EQ(SkmFillerBytes("0102030405", 8, 2, 2), "");  // the CRC leaves no room
  EXPECT_EQ(SkmFillerBytes("ff80", 8, 0, 5), "7f");      // (8 - 6) / 2 = 1 byte: ff + 80 mod 256
}

TEST(PrintedCode, PlainCheckDigit) {
  EXPECT_EQ(PlainCheckDigit(""), '0');
  EXPECT_EQ(PlainCheckDigit("123456789"), '1');
}

struct BuildCase {
  int type;
  int n;        // segment payload width
  int version;
  std::size_t diskDigits;
  std::string prefix;
};

class BuiltCodes : public ::testing::TestWithParam<BuildCase> {};

TEST_P(BuiltCodes, PassTheirOwnCheck) {
  const BuildCase c = GetParam();
  std::mt19937 rng(static_cast<unsigned>(c.type * 10 + c.version));
  const auto code = BuildTaxCodeText(c.type, c.n, c.version, RandomHex(rng, c.diskDigits), c.prefix, false);
  ASSERT_TRUE(code.has_value());
  std::string out = "x";
  EXPECT_EQ(CheckSkm(c.type, *code, out), 0) << *code;
  EXPECT_EQ(out, "");
  EXPECT_EQ(code->substr(0, 2), "0" + std::to_string(c.version));
}

INSTANTIATE_TEST_SUITE_P(
    Types, BuiltCodes,
    ::testing::Values(BuildCase{2, 32, 1, 100, "21abcd"}, BuildCase{2, 32, 2, 110, "21"},
                      BuildCase{2, 32, 3, 96, "11"}, BuildCase{3, 32, 2, 140, "21abcd"},
                      BuildCase{5, 34, 2, 150, "01"}, BuildCase{6, 26, 1, 80, "01"},
                      BuildCase{7, 26, 2, 90, "01"}, BuildCase{9, 32, 2, 100, "21"},
                      BuildCase{9, 32, 3, 120, "0101"}));

TEST(PrintedCode, TypeNineVersionThreeUsesTheFlagAsFiller) {
  const std::string disk(120, 'a');
  const auto off = BuildTaxCodeText(9, 32, 3, disk, "0101", false);
  const auto on = BuildTaxCodeText(9, 32, 3, disk, "0101", true);
  ASSERT_TRUE(off && on);
  // Stream: "03" + 120 digits + "0101" + filler "08"/"09" = 128 characters;
  // the filler ends the fourth segment's payload.
  EXPECT_EQ(FromPrintedAlphabet(*off).substr(3 * 36, 32).substr(28, 4), "0108");
  EXPECT_EQ(FromPrintedAlphabet(*on).substr(3 * 36, 32).substr(28, 4), "0109");
}

TEST(PrintedCode, BadCharactersFailTheBuild) {
  EXPECT_EQ(BuildTaxCodeText(2, 32, 1, std::string(100, 'a'), "2x", false), std::nullopt);
  EXPECT_EQ(BuildTaxCodeText(2, 0, 1, std::string(100, 'a'), "21", false), std::nullopt);
}

TEST(CheckSkm, ArgumentsRefused) {
  std::mt19937 rng(1);
  const std::string good = *BuildTaxCodeText(2, 32, 1, RandomHex(rng, 100), "21abcd", false);
  std::string out;
  struct Case {
    int type;
    std::string code;
  } cases[] = {{4, good}, {8, good}, {3, good}, {2, good.substr(0, 143)}, {2, good + "0"},
               {2, "00" + good.substr(2)}, {2, "04" + good.substr(2)}, {2, "a1" + good.substr(2)}, {2, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(CheckSkm(c.type, c.code, out), -3) << c.type << " " << c.code.substr(0, 2);
    EXPECT_EQ(out, "");
  }
}

TEST(CheckSkm, VersionOneSegmentAndOverallChecks) {
  std::mt19937 rng(2);
  std::string code = *BuildTaxCodeText(2, 32, 1, RandomHex(rng, 100), "21abcd", false);
  std::string out;
  // A wrong check character in segment 2.
  std::string bad = code;
  bad[36 + 35] = bad[36 + 35] == '0' ? '1' : '0';
  EXPECT_EQ(CheckSkm(2, bad, out), 1);
  EXPECT_EQ(out, "02000002");
  // Segment checks right, overall CRC wrong: rebuild the segments over a
  // stream whose last four digits do not match.
  std::string stream = "01" + RandomHex(rng, 122);
  const unsigned crc = Crc16X25(stream);
  char tail[8];
  std::snprintf(tail, sizeof tail, "%04x", (crc + 1) & 0xFFFF);
  EXPECT_EQ(CheckSkm(2, Assemble(stream + tail, 32, 1), out), 2);
  EXPECT_EQ(out, "00000000");
  std::snprintf(tail, sizeof tail, "%04x", crc);
  EXPECT_EQ(CheckSkm(2, Assemble(stream + tail, 32, 1), out), 0);
  // Types without the overall CRC do not look at it.
  EXPECT_EQ(CheckSkm(9, Assemble(stream + "0000", 32, 1), out), 0);
}

TEST(CheckSkm, VersionTwoNamesTheWrongByteOfASegment) {
  std::mt19937 rng(3);
  const std::string code = *BuildTaxCodeText(2, 32, 2, RandomHex(rng, 110), "21", false);
  std::string out;
  for (int k = 0; k < 18; ++k) {  // every byte of segment 3, check bytes included
    std::string bad = code;
    const std::size_t at = 2 * 36 + 2 * static_cast<std::size_t>(k);
    const std::string right = code.substr(at, 2);
    bad[at] = bad[at] == '7' ? '8' : '7';
    char index[4];
    std::snprintf(index, sizeof index, "%02x", k);
    EXPECT_EQ(CheckSkm(2, bad, out), 1) << k;
    EXPECT_EQ(out, "03" + right + index + "01") << k;
  }
  // Two wrong bytes in one segment: refused or misread, never clean.
  std::string two = code;
  two[72] = two[72] == '7' ? '8' : '7';
  two[80] = two[80] == '7' ? '8' : '7';
  EXPECT_EQ(CheckSkm(2, two, out), 1);
  EXPECT_EQ(out.substr(0, 2), "03");
}

TEST(CheckSkm, VersionThreeSkipsSegmentChecksButNotTheOverallOne) {
  std::mt19937 rng(4);
  std::string code = *BuildTaxCodeText(2, 32, 3, RandomHex(rng, 96), "11", false);
  std::string out;
  code[35] = code[35] == '0' ? '1' : '0';  // a check character of segment 1
  EXPECT_EQ(CheckSkm(2, code, out), 0);
  code[5] = code[5] == '0' ? '1' : '0';  // a payload character
  EXPECT_EQ(CheckSkm(2, code, out), 2);
  EXPECT_EQ(out, "00000000");
}

}  // namespace
