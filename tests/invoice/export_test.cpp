// The invoice XML export document and the spreadsheet export hand-off.
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/module_globals.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/dwdef.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

rt::DataWindowDefPtr headerDef()
{
    rt::DataWindowDef d;
    d.name = "d_test_export_header";
    for (const char* c : {"jddm", "jdhm", "jqbh", "skm", "shrmc", "shrsbh", "fhrmc", "fhrsbh", "spfmc", "spfsbh",
                          "cyrmc", "cyrsbh", "swjgmc", "swjgdm", "dz", "qtxm1", "czch", "ccdw", "bz", "skr", "fhr",
                          "kpr", "fpbz", "zfr", "tpdm", "tphm"})
        d.columns.push_back(rt::ColumnDef::text(c, 255));
    for (const char* c : {"kprq", "kpsj", "zfrq", "zfsj"}) d.columns.push_back(rt::ColumnDef::datetime(c));
    for (const char* c : {"hjje", "se", "jshj"}) d.columns.push_back(rt::ColumnDef::decimal(c, 2));
    d.columns.push_back(rt::ColumnDef::number("slv"));
    return rt::makeDef(d);
}

rt::DataWindowDefPtr itemDef()
{
    rt::DataWindowDef d;
    d.name = "d_test_export_items";
    d.columns = {rt::ColumnDef::text("jddm", 100), rt::ColumnDef::text("jdhm", 100), rt::ColumnDef::text("xmmc", 255),
                 rt::ColumnDef::decimal("bhsje", 2), rt::ColumnDef::decimal("sjje", 2), rt::ColumnDef::text("sfhs", 20)};
    return rt::makeDef(d);
}

struct Export : ::testing::Test {
    Export() : header(headerDef()), items(itemDef()), third(itemDef()) {}

    void addHeader(const std::string& code, const std::string& number, const std::string& bz = "")
    {
        const long r = header.insertrow(0);
        header.setitem(r, "jddm", code);
        header.setitem(r, "jdhm", number);
        header.setitem(r, "kprq", rt::DateTime(rt::Date(2009, 3, 5), rt::Time()));
        header.setitem(r, "kpsj", rt::DateTime(rt::Date(2009, 3, 5), rt::Time(14, 7, 9)));
        header.setitem(r, "hjje", rt::Decimal::fromString("1250.00"));
        header.setitem(r, "slv", 11.0);
        header.setitem(r, "dz", "深圳－广州");
        header.setitem(r, "qtxm1", "钢材");
        if (!bz.empty()) header.setitem(r, "bz", bz);
    }
    void addItem(const std::string& code, const std::string& number, const std::string& name)
    {
        const long r = items.insertrow(0);
        items.setitem(r, "jddm", code);
        items.setitem(r, "jdhm", number);
        items.setitem(r, "xmmc", name);
        items.setitem(r, "bhsje", rt::Decimal::fromString("100.50"));
        items.setitem(r, "sjje", rt::Decimal::fromString("100"));
        items.setitem(r, "sfhs", "1");
    }

    rt::DataStore header, items, third;
    nvo_skpcmd_inherit session;
    nvo_fpmx2skp_inherit codec{session};
};

} // namespace

TEST_F(Export, EmptyListIsDeclarationAndRootOnly)
{
    std::string xml = "old";
    EXPECT_TRUE(codec.of_xml_fpmx_write(&header, &items, &third, xml));
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"gb2312\" ?> \r\r<fpmx>\r</fpmx>\r");
    for (int missing = 0; missing < 3; ++missing) {
        xml = "old";
        EXPECT_FALSE(codec.of_xml_fpmx_write(missing == 0 ? nullptr : &header, missing == 1 ? nullptr : &items,
                                             missing == 2 ? nullptr : &third, xml));
        EXPECT_EQ(xml, "");
    }
}

TEST_F(Export, ItemsGoUnderTheirOwnInvoiceInRowOrder)
{
    addHeader("1440", "0001", "a<b & 'c'");
    addHeader("1440", "0002");
    addItem("1440", "0002", "second-1");
    addItem("1440", "0001", "first-1");
    addItem("9999", "0001", "nobody");
    addItem("1440", "0001", "first-2");  // the last row is written too
    third.insertrow(0);
    std::string xml;
    ASSERT_TRUE(codec.of_xml_fpmx_write(&header, &items, &third, xml));
    EXPECT_EQ(xml.find('\n'), std::string::npos);

    const std::size_t inv1 = xml.find("<jdhm>0001</jdhm>"), inv2 = xml.find("<jdhm>0002</jdhm>");
    ASSERT_NE(inv1, std::string::npos);
    ASSERT_LT(inv1, inv2);
    const std::size_t f1 = xml.find("first-1"), f2 = xml.find("first-2"), s1 = xml.find("second-1");
    EXPECT_TRUE(inv1 < f1 && f1 < f2 && f2 < inv2 && inv2 < s1) << xml;
    EXPECT_EQ(xml.find("nobody"), std::string::npos);

    // Values escaped, nulls empty, kinds rendered, renamed elements.
    EXPECT_NE(xml.find("<bz>a&lt;b &amp; &apos;c&apos;</bz>\r"), std::string::npos);
    EXPECT_NE(xml.find("<bz></bz>\r"), std::string::npos);
    EXPECT_NE(xml.find("<kprq>2009-03-05</kprq>\r<kpsj>14:07:09</kpsj>\r"), std::string::npos);
    EXPECT_NE(xml.find("<hjje>1250</hjje>\r<slv>11</slv>\r"), std::string::npos);
    EXPECT_NE(xml.find("<dzmc>深圳－广州</dzmc>\r"), std::string::npos);
    EXPECT_NE(xml.find("<yshwxx>钢材</yshwxx>\r"), std::string::npos);
    EXPECT_NE(xml.find("<child_qtxm>\r<xmmc>first-1</xmmc>\r<bhsje>100.5</bhsje>\r<sjje>100</sjje>\r<sfhs>1</sfhs>\r"
                       "</child_qtxm>\r"),
              std::string::npos);
    EXPECT_NE(xml.find("</child_row_qtxm>\r</fpmx_row>\r</fpmx>\r"), std::string::npos);

    // The stored form is GB2312.
    const auto bytes = nvo_fpmx2skp_inherit::of_xml_fpmx_bytes(xml);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(rt::fromGb2312(*bytes), xml);
}

TEST_F(Export, InvoiceWithoutItemsKeepsItsEmptyList)
{
    addHeader("1440", "0003");
    std::string xml;
    ASSERT_TRUE(codec.of_xml_fpmx_write(&header, &items, &third, xml));
    EXPECT_NE(xml.find("<child_row_qtxm>\r</child_row_qtxm>\r"), std::string::npos);
}

TEST(ExportHeader, PackedLastPairFirstInGbkBytes)
{
    struct Case { std::vector<std::string> pairs; std::string packed; };
    const Case cases[] = {
        {{}, ""},
        {{"开票人：", "张三丰"}, "8   开票人：6   张三丰"},
        {{"A", "a", "B", "b"}, "1   B1   b1   A1   a"},
        {{"L", ""}, "1   L0   "},
        {{"L", std::string(12, 'x')}, "1   L12  " + std::string(12, 'x')},
        {{"L", std::string(1000, 'x')}, "1   L1000" + std::string(1000, 'x')},
        {{"A", "a", "trailing label"}, "1   A1   a"},
    };
    for (const Case& c : cases) EXPECT_EQ(fiinvoice::packExportHeader(c.pairs), c.packed);
}

TEST(SpreadsheetHandOff, AskFirstPackThenHandOver)
{
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope(boxes);
    nvo_skpcmd_inherit session;
    nvo_fpmx2skp_ancestor anc(session);
    nvo_fpmx2skp_inherit codec(session);
    rt::DataStore list(itemDef());
    int calls = 0;
    std::string header, title;
    fiinvoice::setSpreadsheetExport([&](rt::DataStore&, const std::string& t, const std::string& h) {
        ++calls;
        title = t;
        header = h;
        return false;  // a failed export still answers 1
    });

    boxes.queueAnswer(2);  // No
    EXPECT_EQ(anc.of_fpmx_saveexcel(list, "清单", {"A", "a"}), 0);
    EXPECT_EQ(boxes.lastCall().text, "是否保存为Excel文件？");
    EXPECT_EQ(boxes.lastCall().defaultButton, 2);
    EXPECT_EQ(calls, 0);

    const fitest::TempFolder folder("fi_export_");
    const std::string dir = folder.string();
    const std::filesystem::path before = std::filesystem::current_path();
    gs_systemdir = dir;
    boxes.queueAnswer(1);
    EXPECT_EQ(anc.of_fpmx_saveexcel(list, "清单", {"A", "a", "B", "b"}), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(title, "清单");
    EXPECT_EQ(header, "1   B1   b1   A1   a");
    EXPECT_EQ(std::filesystem::current_path().string(), std::filesystem::path(dir).string());

    boxes.queueAnswer(1);
    EXPECT_EQ(codec.of_fpmx_saveexcel(list, "x", {}), 1);
    EXPECT_EQ(header, "");
    fiinvoice::setSpreadsheetExport(nullptr);
    std::filesystem::current_path(before);  // the folder goes with the test
}
