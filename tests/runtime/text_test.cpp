#include "runtime/text.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// "a中文b€鍀": ASCII, two GB2312 characters, the one-byte euro sign of code
// page 936, and a character that GBK has but GB2312 has not.
const std::string kMixed = "a\xE4\xB8\xAD\xE6\x96\x87" "b\xE2\x82\xAC\xE9\x8D\x80";

} // namespace

TEST(TextEncoding, GbkRoundTripsIncludingCharactersOutsideGb2312)
{
    EXPECT_EQ(rt::toGbk("中"), "\xD6\xD0");
    EXPECT_EQ(rt::toGbk("鍀"), "\xE5\x75"); // GBK extension, trail byte below 0x80
    EXPECT_EQ(rt::toGbk("€"), "\x80");
    EXPECT_EQ(rt::fromGbk("\xD6\xD0" "abc"), "中abc");
    const std::string text = "发票代码 0123456789 货运专用发票 鍀 · ＡＢ " + kMixed;
    EXPECT_EQ(rt::fromGbk(rt::toGbk(text)), text);
    EXPECT_EQ(rt::toGbk("plain ascii"), "plain ascii");
    EXPECT_EQ(rt::toGbk(""), "");

    EXPECT_EQ(rt::toGb2312("中文"), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(rt::fromGb2312("\xD6\xD0\xCE\xC4"), "中文");
    EXPECT_EQ(rt::convertEncoding("中", "utf-8", "gb18030"), "\xD6\xD0");
    EXPECT_EQ(rt::convertEncoding("\xF0\x9F\x98\x80", "UTF-8", "GB18030").size(), 4u);
}

TEST(TextEncoding, RefusesWhatCannotBeConverted)
{
    EXPECT_THROW(rt::toGb2312("鍀"), rt::EncodingError);
    EXPECT_THROW(rt::toGbk("\xF0\x9F\x98\x80"), rt::EncodingError); // emoji: not in GBK
    EXPECT_THROW(rt::toGbk("ok \xFF"), rt::EncodingError);           // not UTF-8
    EXPECT_THROW(rt::toGbk("\xE4\xB8"), rt::EncodingError);          // cut UTF-8 sequence
    EXPECT_THROW(rt::fromGbk("abc\xD6"), rt::EncodingError);         // half a character
    EXPECT_THROW(rt::fromGbk("\xFF\xFF"), rt::EncodingError);
    EXPECT_THROW(rt::fromGb2312("\xE5\x75"), rt::EncodingError);
    EXPECT_THROW(rt::convertEncoding("x", "UTF-8", "NO-SUCH-CODEPAGE"), rt::EncodingError);
    // The non-throwing forms refuse the same texts and convert the same way.
    EXPECT_FALSE(rt::tryToGbk("\xF0\x9F\x98\x80"));
    EXPECT_FALSE(rt::tryToGbk("\xE4\xB8"));
    EXPECT_FALSE(rt::tryFromGbk("abc\xD6"));
    EXPECT_FALSE(rt::tryToGb2312("鍀"));
    EXPECT_EQ(rt::tryToGbk(kMixed), rt::toGbk(kMixed));
    EXPECT_EQ(rt::tryFromGbk(rt::toGbk(kMixed)), std::string(kMixed));
    EXPECT_EQ(rt::tryToGb2312("中文"), rt::toGb2312("中文"));
    EXPECT_EQ(rt::tryToGbk(""), std::string());
    EXPECT_FALSE(rt::tryConvertEncoding("x", "UTF-8", "NO-SUCH-CODEPAGE"));
    EXPECT_EQ(rt::tryConvertEncoding("中", "utf-8", "gb18030"), std::string("\xD6\xD0"));

    EXPECT_TRUE(rt::isGbkRepresentable(kMixed));
    EXPECT_FALSE(rt::isGbkRepresentable("a\xF0\x9F\x98\x80"));
    EXPECT_TRUE(rt::isValidUtf8(kMixed));
    for (const char* bad : {"\xFF", "\xC0\x80", "\xED\xA0\x80", "\xE4\xB8", "\xF4\x90\x80\x80"})
        EXPECT_FALSE(rt::isValidUtf8(bad)) << rt::toHex(bad);
}

TEST(TextEncoding, ConvertersWorkFromSeveralThreads)
{
    const std::string text = "货运专用发票" + kMixed;
    const std::string want = rt::toGbk(text);
    std::vector<std::thread> threads;
    std::vector<int> good(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i)
                good[t] += rt::toGbk(text) == want && rt::fromGbk(want) == text;
        });
    for (auto& th : threads)
        th.join();
    for (int g : good)
        EXPECT_EQ(g, 500);
}

TEST(TextLengths, CharactersAndGbkBytes)
{
    struct Case {
        std::string s;
        std::size_t chars, bytes;
    } cases[] = {
        {"", 0, 0}, {"abc", 3, 3}, {"中文", 2, 4}, {"a中b", 3, 4}, {"€", 1, 1}, {kMixed, 6, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(rt::len(c.s), c.chars);
        EXPECT_EQ(rt::lena(c.s), c.bytes);
        EXPECT_EQ(rt::displayWidth(c.s), c.bytes);
        EXPECT_EQ(rt::lena(c.s), rt::toGbk(c.s).size());
    }
}

TEST(TextLengths, EveryGbkCharacterRoundTripsAndCountsAsTheConverterDoes)
{
    // The fast count assumes every non-ASCII GBK character takes two bytes
    // except the euro sign; check that against the converter itself, and that
    // no character comes back as another one.
    int checked = 0;
    for (unsigned cp = 0x80; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const std::string ch = rt::char_(cp);
        std::string gbk;
        try {
            gbk = rt::toGbk(ch);
        } catch (const rt::EncodingError&) {
            continue;
        }
        ASSERT_EQ(rt::lena(ch), gbk.size()) << "U+" << std::hex << cp;
        ASSERT_EQ(rt::fromGbk(gbk), ch) << "U+" << std::hex << cp;
        ++checked;
    }
    EXPECT_GT(checked, 20000); // the GBK repertoire was really there
}

TEST(TextCuts, ByteCutsNeverSplitACharacter)
{
    struct Case {
        std::string s;
        long n;
        std::string lefta, righta;
    } cases[] = {
        {"中文abc", 3, "中", "abc"},   {"中文abc", 4, "中文", "abc"}, {"中文abc", 5, "中文a", "文abc"},
        {"a中文", 2, "a", "文"},       {"a中文", 3, "a中", "文"},      {"中文a", 2, "中", "a"},
        {"中文a", 3, "中", "文a"},     {"中文", 1, "", ""},            {"中文", 0, "", ""},
        {"中文", -1, "", ""},          {"中文", 99, "中文", "中文"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s + " / " + std::to_string(c.n));
        EXPECT_EQ(rt::lefta(c.s, c.n), c.lefta);
        EXPECT_EQ(rt::righta(c.s, c.n), c.righta);
    }
    // Every cut of a mixed text is valid text and the longest whole-character prefix.
    const std::string gbk = rt::toGbk(kMixed);
    for (long n = 0; n <= long(gbk.size()) + 1; ++n) {
        SCOPED_TRACE(n);
        const std::string cut = rt::toGbk(rt::lefta(kMixed, n));
        EXPECT_LE(long(cut.size()), n);
        EXPECT_GE(long(cut.size()), std::min<long>(n, long(gbk.size())) - 1);
        EXPECT_EQ(gbk.compare(0, cut.size(), cut), 0);
        const std::string tail = rt::toGbk(rt::righta(kMixed, n));
        EXPECT_LE(long(tail.size()), n);
        EXPECT_EQ(gbk.compare(gbk.size() - tail.size(), tail.size(), tail), 0);
    }
}

TEST(TextCuts, MidaKeepsOnlyWholeCharactersInTheByteRange)
{
    struct Case {
        long start, n;
        const char* out;
    } cases[] = {
        {2, 2, "中"}, {2, 4, "中文"}, {3, 2, ""}, {3, 3, "文"}, {1, -1, "a中文b"},
        {4, -1, "文b"}, {3, -1, "文b"}, {6, 1, "b"}, {7, 1, ""}, {0, 3, ""}, {1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.n));
        EXPECT_EQ(rt::mida("a中文b", c.start, c.n), c.out);
    }
}

TEST(TextCuts, CharacterCuts)
{
    const std::string s = "中文ab字";
    EXPECT_EQ(rt::left(s, 2), "中文");
    EXPECT_EQ(rt::left(s, 0), "");
    EXPECT_EQ(rt::left(s, 99), s);
    EXPECT_EQ(rt::right(s, 2), "b字");
    EXPECT_EQ(rt::right(s, 99), s);
    EXPECT_EQ(rt::mid(s, 2, 2), "文a");
    EXPECT_EQ(rt::mid(s, 3), "ab字");
    EXPECT_EQ(rt::mid(s, 5, 9), "字");
    EXPECT_EQ(rt::mid(s, 6), "");
    EXPECT_EQ(rt::mid(s, 0, 2), "");

    EXPECT_EQ(rt::pos("中文中文", "文"), 2);
    EXPECT_EQ(rt::pos("中文中文", "文", 3), 4);
    EXPECT_EQ(rt::pos("中文中文", "文", 5), 0);
    EXPECT_EQ(rt::pos("abc", "d"), 0);
    EXPECT_EQ(rt::pos("abc", ""), 0);
    EXPECT_EQ(rt::pos("abc", "a", 0), 0);

    EXPECT_EQ(rt::replace("中文abc", 2, 1, "X"), "中Xabc");
    EXPECT_EQ(rt::replace("中文abc", 1, 2, ""), "abc");
    EXPECT_EQ(rt::replace("ab", 9, 1, "中"), "ab中");
    EXPECT_EQ(rt::replace("ab", 0, 1, "X"), "ab");
}

TEST(TextFunctions, BlanksFillCaseAndCodes)
{
    EXPECT_EQ(rt::trim("  a b \t"), "a b \t");
    EXPECT_EQ(rt::trim("  a b \t", true), "a b");
    EXPECT_EQ(rt::lefttrim("  中 "), "中 ");
    EXPECT_EQ(rt::righttrim("  中 "), "  中");
    EXPECT_EQ(rt::trim("   "), "");
    EXPECT_EQ(rt::trimView("\r\n 12 \t", true), "12");
    EXPECT_EQ(rt::trimView("\t12 ", false), "\t12");

    EXPECT_EQ(rt::fill("ab", 5), "ababa");
    EXPECT_EQ(rt::fill("中", 3), "中中中");
    EXPECT_EQ(rt::fill("", 3), "");
    EXPECT_EQ(rt::space(3), "   ");
    EXPECT_EQ(rt::space(-1), "");

    EXPECT_EQ(rt::upper("abcXyz中é"), "ABCXYZ中é");
    EXPECT_EQ(rt::lower("ABCxYZ中É"), "abcxyz中É");
    // Only ASCII letters fold: é and É, or two GBK lead bytes 0x20 apart, stay different.
    EXPECT_TRUE(rt::equalsNoCase("Detail", "dETAIL"));
    EXPECT_FALSE(rt::equalsNoCase("é", "É"));
    EXPECT_FALSE(rt::equalsNoCase("\xC1", "\xE1"));
    EXPECT_FALSE(rt::equalsNoCase("ab", "abc"));
    EXPECT_FALSE(rt::equalsNoCase("[", "{")) << "only letters fold, not every byte 0x20 apart";

    EXPECT_EQ(rt::asc("中"), 0x4E2Du);
    EXPECT_EQ(rt::asc("A"), 65u);
    EXPECT_EQ(rt::asc(""), 0u);
    EXPECT_EQ(rt::char_(0x4E2D), "中");
    EXPECT_EQ(rt::char_(65), "A");
    EXPECT_EQ(rt::char_(0xD800), "");
    EXPECT_EQ(rt::char_(0x110000), "");
    EXPECT_EQ(rt::asc(rt::char_(0x1F600)), 0x1F600u);
}

TEST(TextFunctions, PaddingCountsGbkBytes)
{
    EXPECT_EQ(rt::padRightBytes("中a", 5), "中a  ");
    EXPECT_EQ(rt::padLeftBytes("中", 4), "  中");
    EXPECT_EQ(rt::padLeftBytes("7", 3, '0'), "007");
    EXPECT_EQ(rt::padRightBytes("中文", 3), "中文");
    EXPECT_EQ(rt::toGbk(rt::padRightBytes("货运", 10)).size(), 10u);
}

TEST(TextHex, EncodesAndRefusesBadDigits)
{
    const std::string bytes("\x00\xAB\xFF\x10", 4);
    EXPECT_EQ(rt::toHex(bytes), "00ABFF10");
    EXPECT_EQ(rt::toHex(bytes, false), "00abff10");
    EXPECT_EQ(rt::toHex(std::vector<std::uint8_t>{0x01, 0xFE}), "01FE");
    EXPECT_EQ(rt::fromHex("00abFF10"), bytes);
    EXPECT_EQ(rt::fromHex(""), std::string());
    EXPECT_EQ(rt::fromHexBytes("01fe"), (std::vector<std::uint8_t>{0x01, 0xFE}));
    for (const char* bad : {"0", "0G", "0 1", "abc", "zz", "-1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(rt::fromHex(bad).has_value());
        EXPECT_FALSE(rt::fromHexBytes(bad).has_value());
    }
}

// The non-throwing number readers answer what std::stoi and std::stol answer
// wherever those do not throw, and nothing where they do.
TEST(TextNumbers, LeadingNumbersReadAsTheStandardReadersDo)
{
    const char* const texts[] = {"42", "  -7x", "+5", "\t\n12.5 ", "007", "-0", "12 34", "2147483647", "-2147483648",
                                 "2147483648", "-2147483649", "9223372036854775807", "9223372036854775808", "", "   ",
                                 "abc", "x1", "-", "+", "+-5", "-+5", "- 5", "++1", "\xE4\xB8\xAD" "1", "0x1A"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::optional<int> asInt;
        std::size_t intUsed = 0;
        try {
            asInt = std::stoi(text, &intUsed);
        } catch (const std::exception&) {
        }
        std::size_t used = 99;
        EXPECT_EQ(rt::leadingInt(text, &used), asInt);
        if (asInt) {
            EXPECT_EQ(used, intUsed);
        }
        std::optional<long> asLong;
        std::size_t longUsed = 0;
        try {
            asLong = std::stol(text, &longUsed);
        } catch (const std::exception&) {
        }
        used = 99;
        EXPECT_EQ(rt::leadingLong(text, &used), asLong);
        if (asLong) {
            EXPECT_EQ(used, longUsed);
        }
    }
    EXPECT_EQ(rt::leadingInt(" 12 "), 12);
}
