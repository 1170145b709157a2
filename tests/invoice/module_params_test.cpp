// The module parameter string: the frame's writer and the module's reader
// must agree byte for byte, lengths counted in GBK bytes.
#include "invoice/module_params.h"
#include "runtime/text.h"

#include <gtest/gtest.h>

using fiinvoice::ModuleParams;
using fiinvoice::ParamRefusal;

namespace {

ModuleParams sample()
{
    ModuleParams p;
    p.skpbh = "123456789012";
    p.swyy = "1";
    p.passwd = "";
    p.fpbm = "7";
    p.yhmc = "开票员";
    p.classname = "00010001";
    p.classparam = "";
    return p;
}

} // namespace

TEST(ModuleParams, WriterMatchesTheWorkedExampleByteForByte)
{
    const std::string expected = "60  12  123456789012" "1   1" "0   " "1   7" "6   开票员" "16  " "8   00010001" "0   ";
    EXPECT_EQ(fiinvoice::formatModuleParams(sample()), expected);
    const std::string gbk = fiinvoice::formatModuleParamsGbk(sample());
    EXPECT_EQ(gbk.size(), 64u);
    EXPECT_EQ(rt::len(expected), 61u);
}

TEST(ModuleParams, AllEmptyGivesTheShortest36ByteString)
{
    EXPECT_EQ(fiinvoice::formatModuleParams(ModuleParams{}), "32  0   0   0   0   0   8   0   0   ");
}

TEST(ModuleParams, LengthFieldWidths)
{
    struct Case { std::size_t n; const char* field; };
    for (const Case& c : {Case{0, "0   "}, {9, "9   "}, {10, "10  "}, {99, "99  "}, {100, "100 "}, {999, "999 "},
                          {1000, "1000"}, {9999, "9999"}})
        EXPECT_EQ(fiinvoice::lengthField(c.n), c.field) << c.n;
}

TEST(ModuleParams, RoundTripKeepsEveryValue)
{
    const ModuleParams cases[] = {
        sample(),
        {"661000000001", "1", "88888888", "9", "张三丰", "00080003", "01                  1"},
        {" 12 ", "  ", "pin with 4   blanks", "12 34", "", "00050015", "参数"},
        {},
    };
    for (const ModuleParams& p : cases) {
        const auto r = fiinvoice::parseModuleParamsGbk(fiinvoice::formatModuleParamsGbk(p));
        ASSERT_TRUE(r.ok()) << fiinvoice::refusalText(r.refusal);
        EXPECT_EQ(r.params.skpbh, p.skpbh);
        EXPECT_EQ(r.params.swyy, p.swyy);
        EXPECT_EQ(r.params.passwd, p.passwd);
        EXPECT_EQ(r.params.fpbm, p.fpbm);
        EXPECT_EQ(r.params.yhmc, p.yhmc);
        EXPECT_EQ(r.params.classname, p.classname);
        EXPECT_EQ(r.params.classparam, p.classparam);
    }
}

TEST(ModuleParams, ReaderRefusesOrCutsAsTheTableSays)
{
    struct Case {
        const char* name;
        std::string utf8;
        ParamRefusal refusal;
        const char* skpbh;
        const char* yhmc;
        const char* classname;
        const char* classparam;
    };
    const Case cases[] = {
        // 24 bytes, length field "20": passes both checks, fields read from the 20 bytes.
        {"exactly 24", "20  4   abcd0   0   0   ", ParamRefusal::None, "abcd", "", "", ""},
        {"23 bytes", "19  4   abcd0   0   0  ", ParamRefusal::TooShort, "", "", "", ""},
        {"empty", "", ParamRefusal::TooShort, "", "", "", ""},
        {"length field one short", "19  4   abcd0   0   0   ", ParamRefusal::LengthMismatch, "", "", "", ""},
        {"length field not a number", "x   4   abcd0   0   0   ", ParamRefusal::LengthMismatch, "", "", "", ""},
        // Counted in characters the user name "开票员" would be 3: the reader wants bytes.
        {"characters counted instead of bytes", "57  12  1234567890121   10   1   73   开票员16  8   000100010   ",
         ParamRefusal::LengthMismatch, "", "", "", ""},
        {"outer field in bytes but name field in characters",
         "60  12  1234567890121   10   1   73   开票员16  8   000100010   ", ParamRefusal::NotText, "", "", "", ""},
        {"module block 1: code only", "44  0   0   0   0   0   1   8   000100014   abcd", ParamRefusal::None, "", "",
         "00010001", ""},
        {"module block 0: nothing", "44  0   0   0   0   0   0   8   000100014   abcd", ParamRefusal::None, "", "",
         "", ""},
        {"module block 2: code and parameter", "44  0   0   0   0   0   2   8   000100014   abcd", ParamRefusal::None,
         "", "", "00010001", "abcd"},
        {"field runs past the end", "30  30  abcdefghij0   0   0   0   ", ParamRefusal::None,
         "abcdefghij0   0   0   0   ", "", "", ""},
    };
    for (const Case& c : cases) {
        const auto r = fiinvoice::parseModuleParams(c.utf8);
        EXPECT_EQ(r.refusal, c.refusal) << c.name;
        if (!r.ok()) continue;
        EXPECT_EQ(r.params.skpbh, c.skpbh) << c.name;
        EXPECT_EQ(r.params.yhmc, c.yhmc) << c.name;
        EXPECT_EQ(r.params.classname, c.classname) << c.name;
        EXPECT_EQ(r.params.classparam, c.classparam) << c.name;
    }
}

TEST(ModuleParams, CutInsideACharacterIsRefusedNotGarbled)
{
    // The device-number field says 1 byte where "开" takes 2.
    std::string gbk = "1   " + rt::toGbk("开") + "0   0   0   0   0   ";
    gbk = fiinvoice::lengthField(gbk.size()) + gbk;
    const auto r = fiinvoice::parseModuleParamsGbk(gbk);
    EXPECT_EQ(r.refusal, ParamRefusal::NotText);
    EXPECT_TRUE(r.params.passwd.empty());
}

TEST(ModuleParams, NumericFieldsFollowTheRunTimesInteger)
{
    struct Case { const char* text; std::optional<int> value; };
    for (const Case& c : {Case{"1", 1}, {" 12 ", 12}, {"007", 7}, {"-3", -3}, {"", std::nullopt},
                          {"x1", std::nullopt}, {"1x", std::nullopt}, {"-", std::nullopt}, {"32767", 32767},
                          {"32768", std::nullopt}, {"-32768", -32768}, {"99999999999", std::nullopt}}) {
        EXPECT_EQ(fiinvoice::fieldInteger(c.text), c.value) << c.text;
        EXPECT_EQ(fiinvoice::fieldToInteger(c.text), c.value.value_or(0)) << c.text;
    }
}

TEST(ModuleParams, WriterRefusesTextGbkCannotHold)
{
    ModuleParams p = sample();
    p.yhmc = "😀";
    EXPECT_THROW(fiinvoice::formatModuleParams(p), rt::EncodingError);
}
