// Input checks, amount in capital characters and text layout of the utility service.
#include "services/nvo_auxifunc.h"

#include "runtime/messagebox.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Text = std::optional<std::string>;
const Text kNull = std::nullopt;

struct AuxifuncChecks : ::testing::Test {
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};
    nvo_auxifunc f;
};

TEST_F(AuxifuncChecks, DigitChecks)
{
    struct Case { Text text; bool fphm; };
    const Case cases[] = {
        {"0012345678", true}, {"123 45", false}, {"123-45", false}, {"12a45", false},
        {"", true}, {kNull, true}, {std::string(30, '7'), true}, {"１２", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("<null>"));
        EXPECT_EQ(f.of_isfphm(c.text), c.fphm);
        EXPECT_EQ(f.of_isfpdm(c.text), c.fphm);
        EXPECT_EQ(f.of_isnumber(c.text), c.fphm);
    }
}

TEST_F(AuxifuncChecks, BoundedCodeChecks)
{
    struct Case { Text text; std::optional<int> lo, hi; bool swjg, nsr; };
    const Case cases[] = {
        {"12345678901", 1, 11, true, true},
        {"123456789012", 1, 11, false, false},
        {"", 1, 11, false, false},
        {"1234567890A", 1, 11, false, true},
        {kNull, 1, 11, true, true},
        {"123456789012", std::nullopt, 11, false, false},   // only the upper bound
        {"", std::nullopt, 11, true, true},
        {"91440101ABCDEFG", 15, 20, false, true},
        {"91440101abcdEFG12345", 15, 20, false, true},
        {"91440101ABCDEF", 15, 20, false, false},            // 14
        {"91440101ABCDEFG123456", 15, 20, false, false},     // 21
        {"9144010-1234567", 15, 20, false, false},
        {"91440101ABCDEF中", 15, 20, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("<null>"));
        EXPECT_EQ(f.of_isswjgdm(c.text, c.lo, c.hi), c.swjg);
        EXPECT_EQ(f.of_isnsrdm(c.text, c.lo, c.hi), c.nsr);
    }
}

TEST_F(AuxifuncChecks, DisplayWidthCountsCodesAbove255Twice)
{
    struct Case { Text text; long width; };
    const Case cases[] = {{"", 0}, {kNull, 0}, {"中文abc", 7}, {"é", 1}, {"ＡＢ", 4}, {"·", 1}};
    for (const auto& c : cases) EXPECT_EQ(f.of_string_len(c.text), c.width) << c.text.value_or("<null>");
}

TEST_F(AuxifuncChecks, IllegalCharactersAreTheLatin1Block)
{
    struct Case { Text text; bool ok; std::string info; };
    const Case cases[] = {
        {"广州（南沙）运输有限公司", true, ""},
        {"阿卜杜·买买提", false, "含有非法字符：·"},
        {"3×4÷2", false, "含有非法字符：×"},
        {"Café", false, "含有非法字符：é"},
        {"\x7f tab\t", true, ""},
        {"", true, ""},
        {kNull, true, ""},
        {"\xef\xbf\xbd\xf0\x9f\x98\x80", true, ""},   // U+FFFD and a surrogate pair
    };
    for (const auto& c : cases) {
        std::string info = "stale";
        EXPECT_EQ(f.of_isalpha(c.text, false, info), c.ok) << c.text.value_or("<null>");
        EXPECT_EQ(info, c.info);
    }
    EXPECT_EQ(boxes.callCount(), 0u);

    std::string info;
    EXPECT_FALSE(f.of_isalpha("a±b", true, info));
    ASSERT_EQ(boxes.callCount(), 1u);
    EXPECT_EQ(boxes.lastCall(), (rt::MessageRequest{"错误信息", "含有非法字符：±", rt::Icon::StopSign, rt::Buttons::OK, 1}));
    EXPECT_TRUE(f.of_isalpha("", true, info));
    EXPECT_FALSE(f.of_isalpha("é", std::nullopt, info));
    EXPECT_EQ(boxes.callCount(), 1u);
}

TEST_F(AuxifuncChecks, TaxpayerIdGuardCountsGbkBytesAfterTrimming)
{
    struct Case { Text id; bool ok; };
    const Case cases[] = {
        {"  440101123456789  ", true}, {"44010112345678", false}, {"", false},
        {"     ", false}, {kNull, false}, {"广州市天河运输", false} /* 14 bytes */, {"广州市天河运输公", true},
    };
    for (const auto& c : cases) {
        boxes.clear();
        EXPECT_EQ(f.of_check_nsrdm(c.id), c.ok) << c.id.value_or("<null>");
        if (c.ok) {
            EXPECT_EQ(boxes.callCount(), 0u);
        } else {
            ASSERT_EQ(boxes.callCount(), 1u);
            EXPECT_EQ(boxes.lastCall().text, "此税控盘目前无法使用本功能！");
            EXPECT_EQ(boxes.lastCall().title, "错误信息");
            EXPECT_EQ(boxes.lastCall().icon, rt::Icon::StopSign);
        }
    }
}

TEST_F(AuxifuncChecks, AmountInCapitalCharacters)
{
    struct Case { const char* amount; const char* text; };
    const Case cases[] = {
        {"0", "零元整"}, {"0.004", "零元整"}, {"-0.004", "零元整"}, {"0.005", "壹分"}, {"0.05", "伍分"},
        {"0.5", "伍角"}, {"0.55", "伍角伍分"}, {"1", "壹元整"}, {"1.01", "壹元零壹分"}, {"10", "壹拾元整"},
        {"10.1", "壹拾元壹角"}, {"100.5", "壹佰元伍角"}, {"1001", "壹仟零壹元整"}, {"10050", "壹万零伍拾元整"},
        {"200000", "贰拾万元整"}, {"10000000", "壹仟万元整"}, {"100000000", "壹亿元整"},
        {"100000000.01", "壹亿元零壹分"}, {"100000001", "壹亿壹元整"}, {"100001000", "壹亿壹仟元整"},
        {"100050000", "壹亿伍万元整"}, {"1000000000000", "壹万亿元整"},
        {"9999999999999.99", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {"9999999999999.994", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {"9999999999999.995", "Infinity"}, {"10000000000000", "Infinity"}, {"-10000000000000", "Infinity"},
        {"-3.2", "负数：叁元贰角"}, {"-0.005", "负数：壹分"}, {"1000.10", "壹仟元壹角"},
        {"10000.01", "壹万元零壹分"}, {"101000", "壹拾万壹仟元整"},
    };
    for (const auto& c : cases) {
        const std::string got = f.of_numtocap(rt::Decimal::parse(c.amount));
        EXPECT_EQ(got, c.text) << c.amount;
        EXPECT_EQ(got.find("零零"), std::string::npos) << c.amount;
    }
    EXPECT_EQ(f.of_numtocap(std::nullopt), "负数：");
}

TEST_F(AuxifuncChecks, TextLaidOutInLinesOfPlaces)
{
    struct Case { Text text; std::optional<long> width; std::string laid; };
    const Case cases[] = {
        {"abcdef", 4, "abcd\r\nef"},
        {"abc", 3, "abc\r\n"},
        {"ab中文", 4, "ab中\r\n文"},
        {"abc中", 4, "abc\r\n中"},
        {"abc\r\nde", 3, "abc\r\nde"},
        {"\r\n\r\nab\r\n\r\n\r\ncd", 0, "ab\r\ncd"},
        {"\r\n\r\nab\r\n\r\n\r\ncd", 10, "ab\r\ncd"},
        {"ab", 1, "a\r\nb\r\n"},
        {"中文", 1, "中\r\n文\r\n"},
        {" a b ", 0, "a b"},
        {" a b ", -5, "a b"},
        {" a b ", std::nullopt, "a b"},
        {kNull, 8, ""},
        {"a\rb\nc", 0, "a\rb\nc"},   // a lone CR or LF is an ordinary character
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.of_get_string(c.text, c.width), c.laid) << c.text.value_or("<null>") << " / " << c.width.value_or(-99);
}

TEST_F(AuxifuncChecks, PaddingToGbkBytes)
{
    struct Case { Text text; std::optional<int> type; std::optional<long> len; Text fill; std::string out; };
    const Case cases[] = {
        {"12", 0, 5, "0", "00012"},
        {"12", 1, 5, "0", "12000"},
        {"12", std::nullopt, 5, "0", "12000"},
        {"123456", 0, 5, "0", "123456"},
        {"中文", 1, 6, " ", "中文  "},
        {"12", 0, 5, "xyz", "xxx12"},
        {"12", 0, 5, "", "12"},
        {"12", 0, 5, kNull, "12"},
        {kNull, 0, 3, "*", "***"},
        {"12", 0, std::nullopt, "0", "12"},
        {"12", 0, -3, "0", "12"},
        {"12", 0, 5, "中", "12"},   // half a double-byte character pads nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.of_fill_character(c.text, c.type, c.len, c.fill), c.out) << c.text.value_or("<null>");
}

TEST_F(AuxifuncChecks, LeadingCodePrefixes)
{
    struct Case { bool swjg; Text text; std::optional<long> len; std::string out; };
    const Case cases[] = {
        {true, "123456AB", 20, "123456"}, {true, "123456", 4, "1234"}, {true, "A123", 10, ""},
        {false, "12345678901234X-9", 20, "12345678901234X"}, {false, "ab12", 2, "ab"},
        {true, kNull, 5, ""}, {false, kNull, 5, ""}, {true, "123", 0, ""}, {false, "ab", -1, ""},
        {true, "12a", std::nullopt, "12"}, {false, "12a", std::nullopt, "12a"}, {true, "１２", 5, ""},
    };
    for (const auto& c : cases) {
        const std::string got = c.swjg ? f.of_get_swjgdm(c.text, c.len) : f.of_get_nsrdm(c.text, c.len);
        EXPECT_EQ(got, c.out) << c.text.value_or("<null>");
    }
}

} // namespace
