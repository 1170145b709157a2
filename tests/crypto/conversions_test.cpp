// Conversions and checksums of the device library, as tables of cases.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "crypto/conversions.h"
#include "crypto/crc.h"

namespace {

using namespace crypto;

TEST(Checksums, KnownValues) {
  EXPECT_EQ(Crc16X25("123456789"), 0x906E);
  EXPECT_EQ(Crc16X25(""), 0x0000);
  // Without the final inversion the register is 0x6F91; its nibbles fold to 1.
  EXPECT_EQ(CrcNibble("123456789"), 1);
  EXPECT_EQ(CrcNibble(""), 0);  // fold of 0xFFFF
  const std::uint8_t bytes[] = {0xFF, 0xFF, 0x02};
  EXPECT_EQ(ByteSum(bytes), 0x200u);
}

TEST(HexText, BytesAndDigits) {
  const std::uint8_t b[] = {0x00, 0xAB, 0x7F};
  EXPECT_EQ(BytesToHex(b), "00ab7f");
  struct Case {
    std::string hex;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"", {}},
      {"a1", {0xA1}},
      {"A1", {0xA1}},
      {"abc", {0x0A, 0xBC}},  // odd length: a "0" in front
      {"0G", {0x10}},         // G counts 0x47 - 0x37 = 16
      {"ZZ", {0x53}},         // 35 * 16 + 35, modulo 256
  };
  for (const auto& c : cases) EXPECT_EQ(HexToBytes(c.hex), c.bytes) << c.hex;
  EXPECT_TRUE(IsHexText("09afAF"));
  EXPECT_FALSE(IsHexText("0g"));
  const std::uint8_t nine[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(BytesToNumber(nine), 0x0203040506070809ull);  // modulo 2^64
}

TEST(PadText, EveryKind) {
  struct Case {
    int kind;
    std::string text;
    std::size_t width;
    std::string want;
  } cases[] = {
      {0, "12", 5, "00012"}, {4, "ab", 4, "00ab"}, {1, "AB", 4, "AB  "}, {2, "x", 3, "x  "},
      {3, "x", 2, "x "},     {6, "x", 2, "x "},    {5, "12", 4, "12FF"}, {7, "12", 4, "12"},
      {0, "123456", 4, "1234"}, {5, "1234", 4, "1234"},
  };
  for (const auto& c : cases) EXPECT_EQ(PadText(c.kind, c.text, c.width), c.want) << c.kind << " " << c.text;
}

TEST(ExportConversions, Examples) {
  EXPECT_EQ(Asc2Hex("AB", 8), "41422020");
  EXPECT_EQ(Asc2Hex("ABCDE", 6), "414243");
  EXPECT_EQ(Asc2Hex("A", 3), "412");
  EXPECT_EQ(Asc2Hex("A", -1), "");
  EXPECT_EQ(Hex2Asc("414"), std::string("\x41\x04", 2));
  EXPECT_EQ(Hex2Asc("4142"), "AB");
  struct IntCase {
    std::string hex;
    std::string deci;
  } ints[] = {
      {"000000ff", "255"},
      {"", "0"},
      {"0000", "0"},
      {"00ff", "255"},
      {"000ff", "255"},
      {"ffffffffffffffff", "18446744073709551615"},
      {"10000000000000000", "0"},  // only the last 16 significant digits count
      {"1ffffffffffffffff", "18446744073709551615"},
  };
  for (const auto& c : ints) EXPECT_EQ(Hex2Int(c.hex), c.deci) << c.hex;
  struct HexCase {
    std::string deci;
    long len;
    std::string hex;
  } hexes[] = {
      {"255", 4, "00ff"}, {"-1", 4, "ffffffffffffffff"}, {"255", 1, "ff"}, {"0", 0, "0"},
      {" +16", 2, "10"},  {"12abc", 0, "c"},              {"", 3, "000"},
      {"9223372036854775807", 0, "7fffffffffffffff"},     {"-9223372036854775808", 0, "8000000000000000"},
  };
  for (const auto& c : hexes) EXPECT_EQ(Int2Hex(c.deci, c.len), c.hex) << c.deci;
}

TEST(FieldConversion, ExamplesAndGroups) {
  struct Case {
    int direction;
    std::string text;
    int kind;
    std::size_t width;
    std::optional<std::string> want;
  } cases[] = {
      {0, "100", 0, 10, "0000000064"},
      {1, "64", 0, 12, "000000000100"},
      {0, "16777216", 0, 8, "01000000"},  // exactly one 2^24 group
      {1, "1000000", 0, 8, "16777216"},
      {1, "5F5E100", 0, 10, "0100000000"},  // 10^8: a group of eight digits after "1"
      {0, "0", 0, 4, "0000"},
      {0, "BA", 1, 4, "001A"},
      {0, "ba", 1, 4, "001A"},
      {1, "1A", 1, 5, "BA   "},
      {1, "B54BA0", 1, 6, "BAAAAA"},  // 26^5: a leading "B" and a full group of five "A"
      {0, "Z", 2, 2, "23"},
      {1, "23", 2, 3, "Z  "},
      {0, " !", 3, 2, "01"},
      {1, "61", 3, 3, "!! "},  // 97 = 1 * 96 + 1 in base 96 (value + 0x20)
      {0, "abcd", 4, 6, "00abcd"},
      {1, "abcd", 4, 2, "ab"},
      {0, "12a", 0, 4, std::nullopt},   // not a decimal digit
      {1, "0g", 0, 4, std::nullopt},    // not a hex digit
      {0, "1", 0, 256, std::nullopt},   // width too large
      {0, std::string(256, '1'), 0, 10, std::nullopt},
      {2, "1", 0, 4, std::nullopt},
      {0, "1", 5, 4, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertRadix(c.direction, c.text, c.kind, c.width), c.want)
        << c.direction << " " << c.text << " kind " << c.kind;
  }
}

std::string HexOf(unsigned __int128 v) {
  std::string s;
  do {
    s.insert(s.begin(), "0123456789ABCDEF"[static_cast<int>(v & 15)]);
    v >>= 4;
  } while (v != 0);
  return s;
}

TEST(FieldConversion, Base36AgreesWithWideArithmetic) {
  const std::string digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::string samples[] = {"Z1234567890ABCDEFGHI", "ZZZZZZZZZZZZZZZZZZZZ", "1", "10000", "A0000B0000C0000D0000"};
  for (const auto& s : samples) {
    unsigned __int128 v = 0;
    for (char c : s) v = v * 36 + static_cast<unsigned>(digits.find(c));
    std::string want = HexOf(v);
    want.insert(want.begin(), 26 - want.size(), '0');
    EXPECT_EQ(ConvertRadix(0, s, 2, 26), want) << s;
    auto back = ConvertRadix(1, want, 2, 20);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, PadText(2, s, 20)) << s;
  }
}

TEST(TaxpayerNumber, BothDirections) {
  const std::string ids[] = {"01234567890123456789", "110105ABCDEFGHIJ9999", "00000000000000000001",
                             "yzzzzzzzzzzzzzzzzzzz"};
  for (const auto& id : ids) {
    const auto hex = ConvertTaxpayerId(0, id);
    ASSERT_TRUE(hex.has_value()) << id;
    EXPECT_EQ(hex->size(), 26u);
    const auto back = ConvertTaxpayerId(1, *hex);
    ASSERT_TRUE(back.has_value());
    std::string upper = id;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(*back, upper);  // letters come back in upper case
  }
}

TEST(TaxpayerNumber, ShorterNumbersFilledWithBlanksComeBackWithTheirLength) {
  // Real numbers have 15, 17, 18 or 20 characters; callers fill them with
  // blanks to 20. Twenty blanks are an identifier left empty.
  struct Case {
    const char* name;
    std::string id;
  } cases[] = {
      {"15 digits", "440301123456789"},
      {"15 with a leading zero", "012345678901234"},
      {"15 zeros", "000000000000000"},
      {"17", "44030119800101123"},
      {"18 credit code", "91440300MA5DXYZ47Q"},
      {"18 lower case", "91440300ma5dxyz47q"},
      {"20", "440300000000000001A0"},
      {"20 zeros", "00000000000000000000"},
      {"empty", ""},
  };
  std::set<std::string> stored;
  for (const auto& c : cases) {
    const std::string padded = PadText(6, c.id, 20);
    ASSERT_TRUE(IsTaxpayerIdText(padded)) << c.name;
    const auto hex = ConvertTaxpayerId(0, padded);
    ASSERT_TRUE(hex.has_value()) << c.name;
    EXPECT_EQ(hex->size(), 26u) << c.name;
    const auto back = ConvertTaxpayerId(1, *hex);
    ASSERT_TRUE(back.has_value()) << c.name;
    std::string upper = padded;
    for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(*back, upper) << c.name;
    if (upper == padded) {
      EXPECT_TRUE(stored.insert(*hex).second) << c.name << " stored like another number";
    }
  }
  // No number is stored as zero and nothing else is.
  EXPECT_EQ(ConvertTaxpayerId(0, std::string(20, ' ')), std::string(26, '0'));
  EXPECT_EQ(ConvertTaxpayerId(1, std::string(26, '0')), std::string(20, ' '));
}

TEST(TaxpayerNumber, RefusedTexts) {
  const struct {
    int direction;
    std::string text;
  } refused[] = {
      {0, "1234567890 234567890"},    // blank inside the number
      {0, " 234567890123456789 "},    // blank in front
      {0, "4403011234567890123"},     // 19 characters, not filled
      {0, "123456789012345678901"},   // 21 characters
      {0, "1234567890123456789-"},
      {0, "44030112345678\xb2\xe2    "},  // not a letter or digit
      {1, std::string(25, '1')},
      {1, std::string(27, '0')},
      {1, "0000000000000000000000000g"},
  };
  for (const auto& r : refused) EXPECT_EQ(ConvertTaxpayerId(r.direction, r.text), std::nullopt) << r.text;
  EXPECT_FALSE(IsTaxpayerIdText("1234567890 234567890"));
  EXPECT_TRUE(IsTaxpayerIdText("1234567890abcdefghiZ"));
  EXPECT_TRUE(IsTaxpayerIdText("440301123456789     "));
}

}  // namespace

namespace {

TEST(StrictHex, BytesAndNumbersReadOnlyWholeHexTexts) {
  EXPECT_EQ(crypto::ParseHexBytes("00fFa1"), (std::optional<std::vector<std::uint8_t>>{{0x00, 0xff, 0xa1}}));
  EXPECT_EQ(crypto::ParseHexBytes(""), (std::optional<std::vector<std::uint8_t>>{std::vector<std::uint8_t>{}}));
  for (const char* bad : {"abc", "0g", " 0", "0x"}) EXPECT_FALSE(crypto::ParseHexBytes(bad)) << bad;

  EXPECT_EQ(crypto::ParseHexNumber("ffffffffffffffff"), 0xffffffffffffffffull);
  EXPECT_EQ(crypto::ParseHexNumber("0A"), 10u);
  for (const char* bad : {"", "10000000000000000", "1g", "+1"}) EXPECT_FALSE(crypto::ParseHexNumber(bad)) << bad;

  EXPECT_EQ(crypto::HexNumber(255, 4), "00ff");
  EXPECT_EQ(crypto::HexNumber(0x12345, 2), "12345") << "never cut";
  EXPECT_EQ(crypto::HexNumber(0, 0), "0");
  const std::vector<std::uint8_t> b = {0xab, 0x01};
  EXPECT_EQ(crypto::BytesToUpperHex(b), "AB01");
}

}  // namespace
