// The display texts the query windows make of the management-data records,
// from the field table, with the session's own hex conversions.
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/management_record.h"

#include <gtest/gtest.h>

namespace {

using fiinvoice::managementRecordField;
using fiinvoice::recordDisplay;

// Record "01" with the fields the case sets; the rest zeros.
std::string monitoring(const std::string& at51_52, const std::string& fplx, const std::string& flags,
                       const std::string& yj = "00", const std::string& days = "00b4", const std::string& kplx = "00")
{
    return std::string("01002b") + "20241231" + "0000000f4240" + "ffffffffffff" + "000000000000" + at51_52 +
           "20240101" + "20240131" + fplx + flags + yj + "00000000007b" + days + kplx;
}

std::string show(const std::string& no, const char* column, const std::string& record)
{
    return recordDisplay(gnvo_skpcmd(), managementRecordField(no, column), record, 9, "货物运输业增值税专用发票");
}

TEST(ManagementRecordDisplay, MonitoringFields)
{
    const std::string r = monitoring("02", "09", "00");
    ASSERT_EQ(r.size(), 92u);
    struct Case { const char* column; const char* text; };
    const Case cases[] = {
        {"kpzzrq", "2024-12-31"},
        {"dzfpkpjexe", "10,000.00"},
        {"zcfpljjexe", "2,814,749,767,106.55"},
        {"tpljjexe", "0.00"},
        {"mxsbbzyskmmybsf", "不报送明细，税控码密钥标识符为：2"},
        {"sbsjqsrq", "2024-01-01"},
        {"sbsjzzrq", "2024-01-31"},
        {"fplx", "货物运输业增值税专用发票"},
        {"fpyjbz", "不验旧"},
        {"szsy", "123"},
        {"tpxdts", "180 天"},
        {"kplx", "自开"},
    };
    for (const Case& c : cases) EXPECT_EQ(show("01", c.column, r), c.text) << c.column;

    EXPECT_EQ(show("01", "mxsbbzyskmmybsf", monitoring("12", "09", "00")), "报送明细，税控码密钥标识符为：2");
    EXPECT_EQ(show("01", "fplx", monitoring("02", "0a", "00")), "") << "another invoice type shows nothing";
    EXPECT_EQ(show("01", "fpyjbz", monitoring("02", "09", "00", "01")), "验旧");
    EXPECT_EQ(show("01", "kplx", monitoring("02", "09", "00", "00", "00b4", "03")), "代开");
    EXPECT_EQ(show("01", "kpzzrq", std::string("01002b") + "00000000"), "0000-00-00") << "digits not checked";
}

TEST(ManagementRecordDisplay, OptionFlagsUseTheTwoLowBitsOnly)
{
    struct Case { const char* flags; const char* bit1; const char* bit0; };
    const Case cases[] = {{"00", "不检查", "不检查"}, {"01", "不检查", "检查"}, {"02", "检查", "不检查"},
                          {"03", "检查", "检查"},     {"fc", "不检查", "不检查"}, {"ff", "检查", "检查"}};
    for (const Case& c : cases) {
        const std::string r = monitoring("02", "09", c.flags);
        EXPECT_EQ(show("01", "kxgnbz1", r), c.bit1) << c.flags;
        EXPECT_EQ(show("01", "kxgnbz2", r), c.bit0) << c.flags;
    }
}

TEST(ManagementRecordDisplay, RegistrationFields)
{
    const std::string basic = std::string("02001a") + "661000000001" + "440300000000001     " + "20230405123456";
    EXPECT_EQ(show("02", "skpbh", basic), "661000000001");
    EXPECT_EQ(show("02", "nsrsbh", basic), "440300000000001");
    EXPECT_EQ(show("02", "qysj", basic), "2023-04-05");
    const std::string none = std::string("02001a") + "661000000001" + "00000000000000000000" + "20230405123456";
    EXPECT_EQ(show("02", "nsrsbh", none), "00000000000000000000");

    // Names: GBK hex up to the first zero byte, blanks around them dropped.
    std::string name = "20" + std::string("c4b3") + "20";   // " 某 "
    name.resize(160, '0');
    const std::string general = std::string("0300fd") + "014403000000" + name + name + "0123456789abcdef" + name;
    EXPECT_EQ(show("03", "zgswjg_dm", general), "14403000000");
    EXPECT_EQ(show("03", "zgswjg_dm", std::string("0300fd") + "200044030000"), "044030000");
    EXPECT_EQ(show("03", "zgswjg_mc", general), "某");
    EXPECT_EQ(show("03", "nsrmc", general), "某");
    EXPECT_EQ(show("03", "nsrbm", general), "0123456789abcdef");
    EXPECT_EQ(show("03", "qtkzxx", general), "某");
}

TEST(ManagementRecordDisplay, RightAlignmentPadsTheShorterTexts)
{
    std::string a = "10,000.00", b = "1,000,000.00", c = "100,000.00";
    std::string* group[] = {&a, &b, &c};
    fiinvoice::alignRight(group);
    EXPECT_EQ(a, "   10,000.00");
    EXPECT_EQ(b, "1,000,000.00");
    EXPECT_EQ(c, "  100,000.00");
}

TEST(ManagementRecordDisplay, HeadingsNameTheFourRecords)
{
    const auto h = fiinvoice::managementRecordHeadings();
    ASSERT_EQ(h.size(), 4u);
    EXPECT_STREQ(h[0].heading, "监控管理数据");
    EXPECT_STREQ(h[3].no, "04");
    EXPECT_TRUE(fiinvoice::managementRecordFields("04").empty());
    EXPECT_THROW(managementRecordField("01", "nosuch"), std::logic_error);
}

} // namespace
