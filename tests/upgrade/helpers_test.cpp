// The upgrade program's number and hex helpers.
#include "upgrade/nvo_asc2hex.h"
#include "upgrade/nvo_common.h"
#include "upgrade/uo_internet.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using upgrade::uo_internet;

TEST(NvoCommon, ItozGivesEightUpperCaseHexDigits)
{
    const struct { std::uint32_t n; const char* text; } cases[] = {
        {0, "00000000"}, {16, "00000010"}, {255, "000000FF"}, {0xABCDEF12u, "ABCDEF12"}, {4294967295u, "FFFFFFFF"},
    };
    nvo_common c;
    for (const auto& k : cases)
        EXPECT_EQ(c.of_itoz(k.n), k.text) << k.n;
}

TEST(NvoCommon, ChangejzWritesBaseTwoEightAndSixteen)
{
    const struct { std::int32_t n; int base; const char* text; } cases[] = {
        {10, 2, "1010"}, {10, 8, "12"}, {10, 16, "A"}, {255, 16, "FF"}, {4096, 16, "1000"},
        {1, 2, "1"}, {1, 8, "1"}, {1, 16, "1"},
        {0, 2, ""}, {0, 8, ""}, {0, 16, ""}, {-5, 2, ""}, {-5, 8, ""}, {-5, 16, ""}, {10, 10, ""},
        {2147483647, 2, "1111111111111111111111111111111"}, {2147483647, 8, "17777777777"},
        {2147483647, 16, "7FFFFFFF"}, {64, 8, "100"}, {43981, 16, "ABCD"},
    };
    nvo_common c;
    for (const auto& k : cases)
        EXPECT_EQ(c.of_changejz(k.n, k.base), k.text) << k.n << " base " << k.base;
}

TEST(NvoAsc2hex, ConvertsThroughTheDeviceLibrary)
{
    nvo_asc2hex h;
    EXPECT_EQ(h.of_asc2hex("AB", 8), "41422020");
    EXPECT_EQ(h.of_asc2hex("  AB ", 4), "4142");
    EXPECT_EQ(h.of_hex2asc("4142"), "AB");
    EXPECT_EQ(h.of_hex2asc(" 6f6B "), "ok");
    std::string room(17, ' ');
    h.int2hex("255", 4, room);
    EXPECT_EQ(room, "00ff");
    std::string deci(21, ' ');
    h.hex2int("00ff", deci);
    EXPECT_EQ(deci, "255");
}

TEST(UoInternet, PackageNamePartsThatLeaveTheWorkingFolderAreRefused)
{
    const struct { const char* part; bool ok; } cases[] = {
        {"00000", true}, {"A-1.2", true}, {"", false}, {".", false}, {"..", false}, {"a..b", false},
        {"a/b", false}, {"a\\b", false}, {"c:x", false}, {"a\tb", false}, {"a\x7f", false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(uo_internet::safeNamePart(k.part), k.ok) << k.part;
    EXPECT_FALSE(uo_internet::safeNamePart(std::string("a\0b", 3)));
}

} // namespace
