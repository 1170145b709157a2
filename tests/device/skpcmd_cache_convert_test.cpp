// The PIN cache rows, the hex and decimal conversions through the device
// library's exports, and the text cipher through the cipher library.
#include "device/nvo_skpcmd0.h"
#include "runtime/messagebox.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

struct SkpcmdPinCache : ::testing::Test {
    nvo_skpcmd0 cmd;
    PinCache cache;
    void SetUp() override { cmd.of_other_initial_datastore(cache); }
};

TEST_F(SkpcmdPinCache, EmptyStoreFindsNothing)
{
    std::string pin = "x";
    EXPECT_EQ(cmd.of_other_get_row(*cache, "661000000001", 0, 1), 0);
    EXPECT_FALSE(cmd.of_other_get_passwd(*cache, "661000000001", 0, 1, pin));
    EXPECT_EQ(pin, "");
    EXPECT_FALSE(cmd.of_other_delete_passwd(*cache, "661000000001", 0, 1));
}

TEST_F(SkpcmdPinCache, KeyIsDiskNumberAndTaxApplication)
{
    cmd.of_other_insert_row(*cache, "661000000001", 0, 1, "11111111");
    cmd.of_other_insert_row(*cache, "661000000001", 0, 2, "22222222");
    cmd.of_other_insert_row(*cache, "671000000001", 1, 1, "33333333");
    std::string pin;
    struct Case {
        const char* disk;
        std::optional<int> type, app;
        int row;
    } cases[] = {
        {"661000000001", 0, 1, 1},
        {"661000000001", 1, 1, 1},               // the device type takes no part
        {"661000000001", 0, 2, 2},
        {"661000000001 ", 0, 1, 0},              // a trailing blank is another key
        {"661000000001", 0, std::nullopt, 0},
        {"671000000001", 0, 1, 3},
        {"6610000000%", 0, 1, 0},                // a wildcard is only a character
        {"' or '1'='1", 0, 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(cmd.of_other_get_row(*cache, c.disk, c.type, c.app), c.row) << c.disk;
    ASSERT_TRUE(cmd.of_other_get_passwd(*cache, "661000000001", 1, 2, pin));
    EXPECT_EQ(pin, "22222222");
}

TEST_F(SkpcmdPinCache, DuplicatesAreFoundOldestFirst)
{
    cmd.of_other_insert_row(*cache, "661000000001", 0, 1, "first");
    cmd.of_other_insert_row(*cache, "661000000001", 0, 1, "second");
    EXPECT_EQ(cache->rowcount(), 2);
    std::string pin;
    ASSERT_TRUE(cmd.of_other_get_passwd(*cache, "661000000001", 0, 1, pin));
    EXPECT_EQ(pin, "first");
    ASSERT_TRUE(cmd.of_other_delete_passwd(*cache, "661000000001", 0, 1));
    ASSERT_TRUE(cmd.of_other_get_passwd(*cache, "661000000001", 0, 1, pin));
    EXPECT_EQ(pin, "second");
    // A removed PIN is gone from memory too: nothing waits in a delete buffer.
    EXPECT_EQ(cache->deletedcount(), 0);
}

TEST_F(SkpcmdPinCache, PreparingAgainKeepsTheRows)
{
    cmd.of_other_insert_row(*cache, "661000000001", 0, 1, "11111111");
    rt::DataStore* before = cache.get();
    cmd.of_other_initial_datastore(cache);
    EXPECT_EQ(cache.get(), before);
    EXPECT_EQ(cache->rowcount(), 1);
    EXPECT_EQ(cache->def().name, "d_diskno_data");
    EXPECT_EQ(cache->getitemstring(1, "disknumber"), "661000000001");
    EXPECT_EQ(cache->getitem(1, "disktype").toLong(), 0);
    EXPECT_EQ(cache->getitem(1, "taxapp").toLong(), 1);
}

TEST_F(SkpcmdPinCache, NullCodesAreStoredAsNull)
{
    cmd.of_other_insert_row(*cache, "661000000001", std::nullopt, std::nullopt, "p");
    EXPECT_TRUE(cache->getitem(1, "disktype").isNull());
    EXPECT_TRUE(cache->getitem(1, "taxapp").isNull());
    EXPECT_EQ(cmd.of_other_get_row(*cache, "661000000001", 0, std::nullopt), 0);
}

TEST(SkpcmdConversions, TextAndHex)
{
    nvo_skpcmd0 cmd;
    struct Case {
        const char* text;
        long len;
        const char* hex;
    } cases[] = {
        {"AB", 8, "41422020"},
        {"ABCDE", 6, "414243"},
        {"  AB", 4, "4142"},
        {"税", 6, "cbb020"},
        {"", 4, "2020"},
    };
    for (const Case& c : cases) EXPECT_EQ(cmd.of_other_switch_asc2hex(c.text, c.len), c.hex) << c.text;
    EXPECT_EQ(cmd.of_other_switch_hex2asc("41422020"), "AB");
    EXPECT_EQ(cmd.of_other_switch_hex2asc("4142"), "AB");
    EXPECT_EQ(cmd.of_other_switch_hex2asc("CBB0"), "税");
    EXPECT_EQ(cmd.of_other_switch_hex2asc("41004200"), "A");
    EXPECT_EQ(cmd.of_other_switch_hex2asc(""), "");
}

TEST(SkpcmdConversions, DecimalAndHex)
{
    nvo_skpcmd0 cmd;
    struct Case {
        const char* number;
        int decimals, len;
        const char* hex;
    } cases[] = {
        {"12.34", 2, 8, "000004d2"},
        {"255", 0, 4, "00ff"},
        {"-1", 0, 4, "ffffffffffffffff"},
        {"0.005", 2, 2, "01"},     // rounded half away from zero
        {"65536", 0, 2, "10000"},  // never cut
        {"3", 0, 0, "3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cmd.of_other_switch_dec2hex(rt::Decimal::fromString(c.number), c.decimals, c.len), c.hex)
            << c.number;
    EXPECT_EQ(cmd.of_other_switch_hex2dec("000004d2", 2), rt::Decimal::fromString("12.34"));
    EXPECT_EQ(cmd.of_other_switch_hex2dec("0001E240", 0), rt::Decimal(123456));
    EXPECT_EQ(cmd.of_other_switch_hex2dec("", 0), rt::Decimal(0));
    EXPECT_EQ(cmd.of_other_switch_hex2dec("ffffffffffffffff", 0), rt::Decimal::fromString("18446744073709551615"));
    EXPECT_EQ(cmd.of_other_switch_hex2dec("1", 3), rt::Decimal::fromString("0.001"));
}

struct SkpcmdCipher : ::testing::Test {
    fitest::TempInstallation dir{"fi_skpcmd_cipher_"};
};

TEST_F(SkpcmdCipher, EnciphersAndDeciphersInPlace)
{
    nvo_skpcmd0 cmd;
    std::string text = "口令88888888";   // 12 GBK bytes: two blocks
    ASSERT_TRUE(cmd.of_other_cipher_enc(text));
    EXPECT_EQ(text.size(), 32u);
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
    ASSERT_TRUE(cmd.of_other_cipher_des(text));
    EXPECT_EQ(text, "口令88888888");

    std::string empty;
    ASSERT_TRUE(cmd.of_other_cipher_enc(empty));
    EXPECT_EQ(empty, "");
}

TEST_F(SkpcmdCipher, TooLongOrBadTextStaysUnchanged)
{
    nvo_skpcmd0 cmd;
    std::string longest(504, 'a'), tooLong(505, 'a');
    EXPECT_TRUE(cmd.of_other_cipher_enc(longest));   // 63 blocks fill the room of 1024
    const std::string before = tooLong;
    EXPECT_FALSE(cmd.of_other_cipher_enc(tooLong));
    EXPECT_EQ(tooLong, before);
    std::string notHex = "zz";
    EXPECT_FALSE(cmd.of_other_cipher_des(notHex));
    EXPECT_EQ(notHex, "zz");
}

}  // namespace
