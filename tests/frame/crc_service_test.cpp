// The bit and CRC services against the worked examples, both tables, and
// the continuation property.
#include "crypto/crc.h"
#include "frame/nvo_cst_crc.h"
#include "frame/nvo_cst_numerical.h"
#include "runtime/gui/runtime_error.h"

#include <gtest/gtest.h>

namespace {

using L = nvo_cst_numerical::Long;
using I = nvo_cst_numerical::Integer;

TEST(Numerical, BitTexts)
{
    nvo_cst_numerical n;
    EXPECT_EQ(n.of_binary(0), std::string(32, '0'));
    EXPECT_EQ(n.of_binary(5), "101" + std::string(29, '0'));
    EXPECT_EQ(n.of_binary(-1), std::string(32, '1'));
    EXPECT_EQ(n.of_binary(INT32_MIN), std::string(31, '0') + "1");
    const std::pair<const char*, std::int32_t> decimals[] = {{"1", -1}, {"10", 1}, {"01", -2}, {"101", -3}, {"0", 0},
                                                             {"", 0}};
    for (const auto& [text, value] : decimals) EXPECT_EQ(n.of_decimal(text), value) << text;
    for (std::int32_t v : {0, 1, -1, 5, -6, INT32_MIN, INT32_MAX, 123456789})
        EXPECT_EQ(n.of_decimal(n.of_binary(v)), v) << v;
    EXPECT_EQ(n.of_decimal(std::string(32, '0') + "11111111"), 0);   // past the 32nd: ignored
    EXPECT_EQ(n.of_decimal(std::string(31, '0') + "2"), 0);          // 2 * 2^31 wraps away
}

TEST(Numerical, BitsOfLongsIncludingNegatives)
{
    nvo_cst_numerical n;
    EXPECT_TRUE(n.of_getbit(5, 1));
    EXPECT_FALSE(n.of_getbit(5, 2));
    EXPECT_TRUE(n.of_getbit(5, 3));
    EXPECT_TRUE(n.of_getbit(INT32_MIN, 32));
    EXPECT_FALSE(n.of_getbit(INT32_MAX, 32));
    EXPECT_TRUE(n.of_getbit(-1, 1));     // bit 1 of a negative value, true to its pattern
    EXPECT_FALSE(n.of_getbit(-2, 1));
    EXPECT_FALSE(n.of_getbit(L(), 1));
    for (std::uint16_t bad : {0, 33, 65535}) EXPECT_THROW(n.of_getbit(5, bad), rt::RuntimeError) << bad;
    EXPECT_THROW(n.of_setbit(L(5), 0), rt::RuntimeError);

    EXPECT_EQ(n.of_setbit(L(5), 1), 5);
    EXPECT_EQ(n.of_setbit(L(5), 2), 7);
    EXPECT_EQ(n.of_setbit(L(0), 32), INT32_MIN);
    EXPECT_EQ(n.of_clearbit(L(5), 2), 5);
    EXPECT_EQ(n.of_clearbit(L(7), 2), 5);
    EXPECT_EQ(n.of_clearbit(L(INT32_MIN), 32), 0);
    EXPECT_EQ(n.of_flipbit(L(5), 1), 4);
    EXPECT_EQ(n.of_flipbit(L(4), 1), 5);
    EXPECT_EQ(n.of_flipbit(L(-1), 1), -2);
    EXPECT_EQ(n.of_setbit(L(), 3), std::nullopt);
    EXPECT_EQ(n.of_clearbit(L(), 3), std::nullopt);
    EXPECT_EQ(n.of_flipbit(L(), 3), std::nullopt);

    EXPECT_EQ(n.of_bitwiseand(L(12), L(10)), 8);
    EXPECT_EQ(n.of_bitwiseor(L(12), L(10)), 14);
    EXPECT_EQ(n.of_bitwisexor(L(12), L(10)), 6);
    EXPECT_EQ(n.of_bitwisenot(L(0)), -1);
    EXPECT_EQ(n.of_bitwisenot(L(5)), -6);
    EXPECT_EQ(n.of_bitwiseand(L(-1), L(-3)), -3);
    EXPECT_EQ(n.of_bitwisexor(L(-1), L(1)), -2);
    EXPECT_EQ(n.of_bitwiseand(L(), L(7)), 0);
    EXPECT_EQ(n.of_bitwisenot(L()), -1);
    EXPECT_EQ(n.of_bitwiseor(L(), L(9)), 9);
    EXPECT_EQ(n.of_bitwisexor(L(), L(9)), 9);
}

TEST(Numerical, BitsOfIntegers)
{
    nvo_cst_numerical n;
    EXPECT_EQ(n.of_bitwisenot(I(0)), -1);
    EXPECT_EQ(n.of_bitwisexor(I(12), I(10)), 6);
    EXPECT_EQ(n.of_bitwiseand(I(-1), I(-32768)), -32768);
    EXPECT_EQ(n.of_setbit(I(0), 16), -32768);
    EXPECT_EQ(n.of_clearbit(I(-32768), 16), 0);
    EXPECT_EQ(n.of_setbit(I(5), 20), 5);
    EXPECT_EQ(n.of_clearbit(I(-5), 20), -5);
    EXPECT_EQ(n.of_flipbit(I(-1), 1), -2);
    EXPECT_THROW(n.of_setbit(I(5), 33), rt::RuntimeError);
}

TEST(Crc, WorkedExamples)
{
    nvo_cst_crc c;
    EXPECT_EQ(c.of_crc16("123456789", 0), 12739);
    EXPECT_EQ(c.of_crc16("123456789", -1), 10673);
    EXPECT_EQ(c.of_crc32("123456789", -1), 58124007u);
    EXPECT_EQ(c.of_crc32("123456789", 0), 2309065087u);
    EXPECT_EQ(c.of_crc16("", -1), 65535);
    EXPECT_EQ(c.of_crc32("", -1), 4294967295u);
    // Continuing from a result.
    EXPECT_EQ(c.of_crc16("56789", static_cast<std::int16_t>(c.of_crc16("1234", 0))), 12739);
    EXPECT_EQ(c.of_crc32("56789", static_cast<std::int32_t>(c.of_crc32("1234", -1))), 58124007u);
    // A code unit above 255 counts by its low byte: U+4E2D as "-".
    EXPECT_EQ(c.of_crc16("中", 0), 62927);
    EXPECT_EQ(c.of_crc16("-", 0), 62927);
    // The same arithmetic as the description check over bytes below 256.
    EXPECT_EQ(c.of_crc16("ABC xyz 09", 0), crypto::Crc16Xmodem(std::string_view("ABC xyz 09")));

    const std::pair<std::uint32_t, const char*> z[] = {{0, "AAAAAAA"},  {1, "AAAAAAB"},  {25, "AAAAAAZ"},
                                                       {26, "AAAAAA0"}, {35, "AAAAAA9"}, {36, "AAAAABA"},
                                                       {4294967295u, "B9BEB9D"}};
    for (const auto& [n, text] : z) EXPECT_EQ(c.of_itoz(n), text) << n;
    EXPECT_EQ(c.of_hex_crc16("123456789", 0), "AAAAJ35");
    EXPECT_EQ(c.of_hex_crc32("123456789", -1), "AA8V211");
}

TEST(Crc, TablesAreThePublishedOnesAndRebuildUnchanged)
{
    const auto t16 = nvo_cst_crc::crc16Table();
    const auto t32 = nvo_cst_crc::crc32Table();
    EXPECT_EQ(t16[0], 0);
    EXPECT_EQ(t16[1], 4129);
    EXPECT_EQ(t16[128], -28280);
    EXPECT_EQ(t16[255], 7920);
    EXPECT_EQ(t32[1], 79764919);
    EXPECT_EQ(t32[255], -1309196108);
    nvo_cst_crc c;
    c.of_initcrc16();
    c.of_initcrc32();
    EXPECT_EQ(nvo_cst_crc::crc16Table(), t16);
    EXPECT_EQ(nvo_cst_crc::crc32Table(), t32);
    EXPECT_EQ(c.of_crc16("123456789", 0), 12739);
}

} // namespace
