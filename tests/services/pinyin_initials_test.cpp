// Pinyin initials: the documented examples, every boundary character, the
// characters general-purpose collations misplace, and GB2312 level 1 (which
// the standard itself orders by pinyin) walked character by character.
#include "services/nvo_auxifunc.h"

#include "runtime/text.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

const nvo_auxifunc f;

TEST(PinyinInitials, Examples)
{
    struct Case { std::optional<std::string> text; const char* initials; };
    const Case cases[] = {
        {"", ""}, {std::nullopt, ""}, {"ABC-123", ""}, {"运输公司", "YSGS"}, {"ABC运输公司", "YSGS"},
        {"广州运输公司", "GZYSGS"}, {"张三", "ZS"}, {"3吨", "D"}, {"（中国）·物流", "ZGWL"}, {"。，、“”！", ""},
        {"ＡＢＣ１２３", ""}, {"é中ü国", "ZG"},
        // General-purpose collations put 吖 among yā and 夻 among huà; the
        // order the initials rest on does not.
        {"画黄会火", "HHHH"}, {"啊阿", "AA"}, {"安", "A"}, {"佳", "J"},
        // Several readings: the one by which GB2312 places the character.
        {"长", "C"}, {"厦", "X"}, {"曾", "Z"},
        // Outside GB2312 level 1: level 2 and GBK-only characters.
        {"鑫犇淼", "XBM"}, {"珺昇燚", "JSY"}, {"喆堃", "ZK"}, {"亍", "C"},
        {"\xf0\xa0\x80\x80", ""},   // a character beyond the 16-bit range: two halves, no letter
    };
    for (const auto& c : cases) EXPECT_EQ(f.of_get_initialspell(c.text), c.initials) << c.text.value_or("<null>");
}

TEST(PinyinInitials, EachBoundaryCharacterGivesItsOwnLetter)
{
    const char* boundaries[][2] = {
        {"匝", "Z"}, {"丫", "Y"}, {"夕", "X"}, {"哇", "W"}, {"他", "T"}, {"仨", "S"}, {"呥", "R"}, {"七", "Q"},
        {"皅", "P"}, {"噢", "O"}, {"拿", "N"}, {"呣", "M"}, {"垃", "L"}, {"咔", "K"}, {"夻", "J"}, {"哈", "H"},
        {"旮", "G"}, {"发", "F"}, {"妸", "E"}, {"咑", "D"}, {"嚓", "C"}, {"八", "B"}, {"吖", "A"},
    };
    for (const auto& b : boundaries) EXPECT_EQ(f.of_get_initialspell(b[0]), b[1]) << b[0];
}

TEST(PinyinInitials, CutToTwentyFiveLettersAfterTheWholeWalk)
{
    const std::string unit = "运输";
    std::string name;
    for (int i = 0; i < 15; ++i) name += unit;   // 30 characters
    EXPECT_EQ(f.of_get_initialspell(name), "YSYSYSYSYSYSYSYSYSYSYSYSY");
    std::string exact;
    for (int i = 0; i < 25; ++i) exact += "张";
    EXPECT_EQ(f.of_get_initialspell(exact), std::string(25, 'Z'));
    EXPECT_EQ(f.of_get_initialspell("abc" + exact + "---"), std::string(25, 'Z'));
}

// GB2312 level 1 (B0A1..D7F9) stands in pinyin order, so walking it in code
// order must give letters that never go back, every letter but I, U and V,
// and a letter for every character.
TEST(PinyinInitials, Gb2312LevelOneInStandardOrder)
{
    char last = 'A';
    std::set<char> seen;
    int characters = 0;
    for (int hi = 0xB0; hi <= 0xD7; ++hi) {
        for (int lo = 0xA1; lo <= 0xFE; ++lo) {
            if (hi == 0xD7 && lo > 0xF9) break;
            const std::string bytes{static_cast<char>(hi), static_cast<char>(lo)};
            const std::string ch = rt::fromGb2312(bytes);
            const std::string letter = f.of_get_initialspell(ch);
            ASSERT_EQ(letter.size(), 1u) << ch;
            EXPECT_GE(letter[0], last) << ch << " after " << last;
            last = std::max(last, letter[0]);
            seen.insert(letter[0]);
            ++characters;
        }
    }
    EXPECT_EQ(characters, 3755);
    EXPECT_EQ(seen, (std::set<char>{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'J', 'K', 'L', 'M',
                                    'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'W', 'X', 'Y', 'Z'}));
}

// The letter table is generated from the Unihan readings of the installed
// unicode-data package; the copy in the source tree must be what the
// generator makes of them.
TEST(PinyinInitials, TableMatchesItsGenerator)
{
    const char* source = std::getenv("FI_SOURCE_DIR");
    if (!source || std::system("python3 -c pass >/dev/null 2>&1") != 0 ||
        !std::filesystem::exists("/usr/share/unicode/Unihan_Readings.txt.bz2"))
        GTEST_SKIP() << "python3 or the Unihan readings are not installed";
    const std::filesystem::path src(source);
    const fitest::TempFolder tmp("fi_pinyin_");
    const std::filesystem::path out = tmp / "table.inc";
    const std::string cmd = "python3 '" + (src / "scripts/gen_pinyin_initials.py").string() + "' > '" + out.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(fitest::readBytes(out) == fitest::readBytes(src / "services/pinyin_initials_table.inc"));
}

} // namespace
