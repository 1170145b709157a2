// One field of the device invoice record, both ways: cell value to record
// text and record text back into a cell.
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/text.h"
#include "tests/support/invoice_stores.h"

#include <gtest/gtest.h>

namespace {

using rt::Decimal;
using rt::DateTime;

std::string entry(const std::string& flagsAndName) { return flagsAndName + std::string(20 - flagsAndName.size(), ' '); }

struct Fields : ::testing::Test {
    nvo_skpcmd_inherit session;
    nvo_fpmx2skp_inherit codec{session};
    InvoiceStores s;
    long row = s.header.insertrow(0);

    std::string write(const std::string& e, const std::string& p, std::optional<DateTime> dt, const std::string& str,
                      const char* dec = "0")
    {
        return codec.of_fpmx2skp_write_switchdata(entry(e), p, dt, str, Decimal::fromString(dec));
    }
};

TEST_F(Fields, WrittenPieces)
{
    const DateTime issued(rt::Date(2013, 7, 8), rt::Time(14, 5, 9));
    struct Case {
        const char* entry;
        const char* param;
        std::optional<DateTime> dt;
        const char* str;
        const char* dec;
        const char* piece;
    } cases[] = {
        {"1100kprq", "18  0 ", issued, "", "0", "20130708"},
        {"1100kprq", "18  0 ", std::nullopt, "", "0", "00000000"},
        {"1100kpsj", "26  0 ", issued, "", "0", "140509"},
        {"1100zfsj", "26  0 ", std::nullopt, "", "0", "000000"},
        {"1300hjje", "412 2 ", std::nullopt, "", "100.00", "000000002710"},
        {"1300hjje", "412 2 ", std::nullopt, "", "1234.50", "00000001e23a"},
        {"1301jshj", "412 2 ", std::nullopt, "", "100.00", "06000000002710"},
        {"1301slv", "412 2 ", std::nullopt, "", "0.005", "06000000000001"},   // half a cent rounds up
        {"0300len_qtxm", "42  0 ", std::nullopt, "", "3", "03"},
        {"1211jqbh", "30  0 ", std::nullopt, "123", "0", "03313233"},
        {"1211shrmc", "30  0 ", std::nullopt, "AB", "0", "024142"},
        {"1211shrmc", "30  0 ", std::nullopt, "", "0", "00"},
        {"1211shrmc", "30  0 ", std::nullopt, " AB", "0", "03414220"},   // blanks counted, trimmed, padded
        {"1211shrmc", "30  0 ", std::nullopt, "中", "0", "02d6d0"},
        {"1200zfr", "340 0 ", std::nullopt, "", "0", "2020202020202020202020202020202020202020"},
        {"1200cyrdm", "520 0 ", std::nullopt, "440300000000000001", "0", "440300000000000001  "},
        {"1200swjgdm", "712 0 ", std::nullopt, "1234567", "0", "400001234567"},
        {"1200swjgdm", "712 0 ", std::nullopt, "14403000000", "0", "014403000000"},
        {"1200swjgdm", "712 0 ", std::nullopt, "144030000", "0", "200144030000"},
        {"1200swjgdm", "712 0 ", std::nullopt, "", "0", "b00000000000"},
        {"0200bbh2", "64  0 ", std::nullopt, "399", "0", "0399"},
        {"1200jdhm", "88  0 ", std::nullopt, "123", "0", "00000123"},
        {"1200dkbz", "92  0 ", std::nullopt, "1", "0", "01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(write(c.entry, c.param, c.dt, c.str, c.dec), c.piece) << c.entry << " " << c.str << " " << c.dec;
}

TEST_F(Fields, AFixedWidthTextIsNeverCutInsideACharacter)
{
    // 19 ASCII bytes then a double-byte character: the 20 bytes of zfr
    // hold the ASCII and a blank, not half of the character.
    const std::string piece = write("1200zfr", "340 0 ", std::nullopt, std::string(19, 'a') + "中");
    ASSERT_EQ(piece.size(), 40u);
    EXPECT_EQ(piece.substr(38), "20");
    const auto bytes = rt::fromHex(piece);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(rt::fromGbk(*bytes), std::string(19, 'a') + " ");
}

TEST_F(Fields, FieldReadTakesTheValueOfItsType)
{
    s.header.setitem(row, "hjje", Decimal::fromString("-1234.50"));
    s.header.setitem(row, "bz", "备注");
    s.header.setitem(row, "kprq", DateTime(rt::Date(2013, 7, 8), rt::Time()));
    std::optional<DateTime> dt;
    std::string str = "old";
    Decimal dec(7);

    codec.of_fpmx2skp_write_readdata(s.header, row, entry("1300hjje"), dt, str, dec, "1");
    EXPECT_EQ(dec, Decimal::fromString("1234.50"));   // no sign in the record
    EXPECT_EQ(str, "old");
    codec.of_fpmx2skp_write_readdata(s.header, row, entry("0300qtxx_sz0"), dt, str, dec, "");
    EXPECT_EQ(dec, Decimal::fromString("1234.50"));
    codec.of_fpmx2skp_write_readdata(s.header, row, entry("0300qtxx_sz"), dt, str, dec, "");
    EXPECT_EQ(dec, Decimal(0));
    codec.of_fpmx2skp_write_readdata(s.header, row, entry("0200bbh1"), dt, str, dec, "");
    EXPECT_EQ(str, "9912");
    codec.of_fpmx2skp_write_readdata(s.header, row, entry("1211bz"), dt, str, dec, "");
    EXPECT_EQ(str, "备注");
    codec.of_fpmx2skp_write_readdata(s.header, row, entry("1100kprq"), dt, str, dec, "");
    ASSERT_TRUE(dt);
    EXPECT_EQ(dt->date(), rt::Date(2013, 7, 8));
    codec.of_fpmx2skp_write_readdata(s.header, row, entry("1100zfrq"), dt, str, dec, "");   // null cell
    EXPECT_FALSE(dt);
    codec.of_fpmx2skp_write_readdata(s.header, row, entry("1300xmje2"), dt, str, dec, "");  // null decimal
    EXPECT_EQ(dec, Decimal(0));
}

TEST_F(Fields, PiecesReadBackIntoTheirColumns)
{
    std::string text = "20130708" "140509" "00000000" "400001234567" "01" "440300000000000001  " "9912" "tail";
    codec.of_fpmx2skp_read_switchdata(s.header, row, entry("1100kprq"), "18  0 ", text);
    codec.of_fpmx2skp_read_switchdata(s.header, row, entry("1100kpsj"), "26  0 ", text);
    codec.of_fpmx2skp_read_switchdata(s.header, row, entry("1100zfrq"), "18  0 ", text);
    codec.of_fpmx2skp_read_switchdata(s.header, row, entry("1200swjgdm"), "712 0 ", text);
    codec.of_fpmx2skp_read_switchdata(s.header, row, entry("1200dkbz"), "92  0 ", text);
    codec.of_fpmx2skp_read_switchdata(s.header, row, entry("1200cyrdm"), "520 0 ", text);
    codec.of_fpmx2skp_read_switchdata(s.header, row, entry("0200bbh1"), "64  0 ", text);
    EXPECT_EQ(text, "tail");
    EXPECT_EQ(s.header.getitemdatetime(row, "kprq"), DateTime(rt::Date(2013, 7, 8), rt::Time()));
    EXPECT_EQ(s.header.getitemdatetime(row, "kpsj"), DateTime(rt::Date::today(), rt::Time(14, 5, 9)));
    EXPECT_TRUE(s.header.getitem(row, "zfrq").isNull());
    EXPECT_EQ(s.header.getitemstring(row, "swjgdm"), "1234567");
    EXPECT_EQ(s.header.getitemstring(row, "dkbz"), "1");
    EXPECT_EQ(s.header.getitemstring(row, "cyrdm"), "440300000000000001");

    text = "06" "00000001e23a" "04d6d0b9fa" "00" "rest";
    codec.of_fpmx2skp_read_writedata(s.header, row, entry("1301jshj"), "412 2 ", text);
    codec.of_fpmx2skp_read_writedata(s.header, row, entry("1211shrmc"), "30  0 ", text);
    codec.of_fpmx2skp_read_writedata(s.header, row, entry("1211fhrmc"), "30  0 ", text);
    EXPECT_EQ(text, "rest");
    EXPECT_EQ(s.header.getitemdecimal(row, "jshj"), Decimal::fromString("1234.50"));
    EXPECT_EQ(s.header.getitemstring(row, "shrmc"), "中国");
    EXPECT_EQ(s.header.getitemstring(row, "fhrmc"), "");
}

TEST_F(Fields, CountFieldsConsumeTheirPieceWhateverTheirKind)
{
    std::string text = "03ff";
    EXPECT_EQ(codec.of_fpmx2skp_read_qtxmnum(entry("0300len_qtxm"), "42  0 ", text), 3);
    EXPECT_EQ(text, "ff");
    EXPECT_EQ(codec.of_fpmx2skp_read_qtxmnum(entry("0300len_qtxm"), "32  0 ", text), 0);
    EXPECT_EQ(text, "");
}

}  // namespace
