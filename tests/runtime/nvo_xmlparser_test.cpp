#include "runtime/nvo_xmlparser.h"

#include "runtime/text.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using rt::nvo_xmlparser;
using fitest::readBytes;
using fitest::writeBytes;

namespace {

TEST(XmlParser, KitBuiltDocumentPrintsInTheKitsLayout)
{
    nvo_xmlparser root;
    root.settag("business");
    root.settext("");
    root.setxmlencoding("GBK");
    root.addattribute("id", "JKHCCG");
    root.addattribute("comment", "监控回传成功");
    nvo_xmlparser body = root.addelement("body");
    body.addattribute("count", "1");
    body.addattribute("skph", "A&B<1>\"q\" 'x'");
    nvo_xmlparser group = body.addelement("group");
    group.addattribute("xh", "1");
    nvo_xmlparser data = group.addelement("data");
    data.addattribute("name", "fplx_dm");
    data.addattribute("value", "006");
    group.addelement("note", "a<b & c");

    const std::string expected =
        "<?XML version=\"1.0\" encoding=\"GBK\"?>\r\n"
        "<business id=\"JKHCCG\" comment=\"监控回传成功\">\r\n"
        "\t<body count=\"1\" skph=\"A&amp;B&lt;1&gt;&quot;q&quot; &apos;x&apos;\">\r\n"
        "\t\t<group xh=\"1\">\r\n"
        "\t\t\t<data name=\"fplx_dm\" value=\"006\"/>\r\n"
        "\t\t\t<note>a&lt;b &amp; c</note>\r\n"
        "\t\t</group>\r\n"
        "\t</body>\r\n"
        "</business>";
    EXPECT_EQ(root.generatexml(true), expected);
    EXPECT_EQ(root.generatexml(false), expected.substr(expected.find("<business")));
    EXPECT_EQ(root.gettotalelements(), 1);

    // An attribute set twice keeps one entry with the last value.
    data.addattribute("VALUE", "007");
    EXPECT_NE(root.generatexml(false).find("<data name=\"fplx_dm\" value=\"007\"/>"), std::string::npos);

    // What the kit prints, it reads back.
    nvo_xmlparser again;
    ASSERT_TRUE(again.loadxml(expected));
    EXPECT_EQ(again.tag(), "business");
    EXPECT_EQ(again.xmlencoding(), "GBK");
    EXPECT_EQ(again.getattributevalue("comment"), "监控回传成功");
    EXPECT_EQ(again.findelement("body").getattributevalue("skph"), "A&B<1>\"q\" 'x'");
    EXPECT_EQ(again.findelement("BODY/group/note").text(), "a<b & c");
    EXPECT_EQ(again.generatexml(true), expected);
}

TEST(XmlParser, WalksChildrenByTagWithoutLetterCase)
{
    const char* text = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n"
                       "<Module>\n"
                       "  <Data Name=\"Version\" Value=\"2.0\"/>\n"
                       "  <Auxi id=\"a1\"><Data name=\"x\"/><data name=\"y\"/></Auxi>\n"
                       "  <DATA name=\"Date\" value=\"20240101\"/>\n"
                       "  <Other/>\n"
                       "  <Auxi id=\"a2\"><Data name=\"z\"/></Auxi>\n"
                       "  <data name=\"Command\" value=\"kesrmodule\"/>\n"
                       "</Module>";
    nvo_xmlparser root;
    ASSERT_TRUE(root.loadxml(text));
    EXPECT_EQ(root.tag(), "Module");
    EXPECT_EQ(root.xmlencoding(), "gb2312");
    EXPECT_EQ(root.gettotalelements(), 6);

    std::vector<std::string> names;
    for (nvo_xmlparser d = root.getelementnamed("data"); d.isvalid(); d = root.getnextelement())
        names.push_back(d.getattributevalue("NAME"));
    EXPECT_EQ(names, (std::vector<std::string>{"Version", "Date", "Command"}));
    EXPECT_FALSE(root.getnextelement().isvalid()) << "stays at the end";

    // Walks over different parents nest without disturbing each other.
    std::vector<std::string> walk;
    for (nvo_xmlparser a = root.getelementnamed("AUXI"); a.isvalid(); a = root.getnextelement()) {
        for (nvo_xmlparser d = a.getelementnamed("Data"); d.isvalid(); d = a.getnextelement())
            walk.push_back(a.getattributevalue("id") + ":" + d.getattributevalue("name"));
    }
    EXPECT_EQ(walk, (std::vector<std::string>{"a1:x", "a1:y", "a2:z"}));

    nvo_xmlparser first = root.getelementnamed("Data");
    EXPECT_EQ(first.getattributevalue("missing"), "");
    EXPECT_FALSE(root.getelementnamed("Nothing").isvalid());
    EXPECT_FALSE(root.getnextelement().isvalid()) << "a failed search has no place to go on from";
    EXPECT_FALSE(root.findelement("Auxi/Nothing").isvalid());
}

TEST(XmlParser, FailedLoadLeavesNoElements)
{
    const std::string broken[] = {"<body><returnCode>0</returnCode>", "", "not xml at all", "<a></b>"};
    for (const std::string& t : broken) {
        nvo_xmlparser p;
        p.settag("old");
        EXPECT_FALSE(p.loadxml(t)) << t;
        EXPECT_FALSE(p.isvalid());
        EXPECT_EQ(p.tag(), "") << "a half-read text must not look like a reply";
        EXPECT_FALSE(p.getelementnamed("returnCode").isvalid());
        EXPECT_EQ(p.getattributevalue("id"), "");
    }
    nvo_xmlparser reply;
    ASSERT_TRUE(reply.loadxml("<body><returnCode>0000</returnCode><returnMessage>成功</returnMessage></body>"));
    EXPECT_EQ(reply.getelementnamed("returncode").text(), "0000");
    EXPECT_EQ(reply.getelementnamed("returnMessage").text(), "成功");
}

// Nesting deeper than the kit takes is refused at the door: a text that
// deep does not load, a tree is never built that deep, and what does load
// prints back without a call per level.
TEST(XmlParser, DeepNestingIsRefusedAndWhatLoadsWritesBack)
{
    auto nested = [](std::size_t levels) {
        std::string t;
        for (std::size_t i = 0; i < levels; ++i) t += "<e" + std::to_string(i % 7) + " n=\"" + std::to_string(i) + "\">";
        t += "deepest";
        for (std::size_t i = levels; i-- > 0;) t += "</e" + std::to_string(i % 7) + ">";
        return t;
    };
    fitest::TempFolder tmp("fi_xml_");
    const fs::path& dir = tmp.path();

    writeBytes(dir / "deep.xml", nested(100000));
    nvo_xmlparser deep;
    EXPECT_FALSE(deep.loadfile((dir / "deep.xml").string()));
    EXPECT_FALSE(deep.isvalid());
    ASSERT_TRUE(deep.savefile((dir / "back.xml").string()));
    EXPECT_EQ(readBytes(dir / "back.xml"), "<?XML version=\"1.0\"?>\r\n");

    // The deepest tree the kit keeps: the root and kMaxXmlDepth levels below it.
    const std::size_t levels = rt::kMaxXmlDepth + 1;
    writeBytes(dir / "limit.xml", "<?xml version=\"1.0\" encoding=\"GBK\"?>" + nested(levels));
    nvo_xmlparser limit;
    ASSERT_TRUE(limit.loadfile((dir / "limit.xml").string()));
    ASSERT_TRUE(limit.savefile((dir / "limit-back.xml").string()));
    nvo_xmlparser again;
    ASSERT_TRUE(again.loadfile((dir / "limit-back.xml").string()));
    EXPECT_EQ(again.generatexml(true), limit.generatexml(true));
    nvo_xmlparser e = again;
    for (std::size_t i = 1; i < levels; ++i) e = e.getelementnamed("e" + std::to_string(i % 7));
    ASSERT_TRUE(e.isvalid());
    EXPECT_EQ(e.getattributevalue("n"), std::to_string(levels - 1));
    EXPECT_EQ(e.text(), "deepest");
    // Each level's line carries one TAB per level above it, and no more.
    const std::string printed = again.generatexml(false);
    EXPECT_NE(printed.find("\r\n" + std::string(levels - 1, '\t') + "<e"), std::string::npos);
    EXPECT_EQ(printed.find(std::string(levels, '\t')), std::string::npos);
    EXPECT_FALSE(e.addelement("below").isvalid());
    EXPECT_FALSE(again.loadxml(nested(levels + 1)));

    // Built by hand, a tree stops at the same level.
    nvo_xmlparser built;
    built.settag("root");
    nvo_xmlparser at = built;
    std::size_t made = 0;
    for (std::size_t i = 0; i < 100000; ++i) {
        nvo_xmlparser child = at.addelement("c");
        if (!child.isvalid())
            break;
        at = child;
        ++made;
    }
    EXPECT_EQ(made, rt::kMaxXmlDepth);
    ASSERT_TRUE(built.savefile((dir / "built.xml").string()));
    nvo_xmlparser reread;
    EXPECT_TRUE(reread.loadfile((dir / "built.xml").string()));
}

TEST(XmlParser, Gb2312FilesConvertAtTheEdge)
{
    fitest::TempFolder tmp("fi_xml_");
    const fs::path& dir = tmp.path();
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n"
                             "<upgrade><item name=\"开票系统\">货物运输业增值税专用发票</item></upgrade>";
    writeBytes(dir / "in.xml", rt::toGbk(utf8));
    nvo_xmlparser doc;
    ASSERT_TRUE(doc.loadfile((dir / "in.xml").string()));
    EXPECT_EQ(doc.xmlencoding(), "GB2312");
    nvo_xmlparser item = doc.getelementnamed("item");
    EXPECT_EQ(item.getattributevalue("name"), "开票系统");
    EXPECT_EQ(item.text(), "货物运输业增值税专用发票");

    doc.addelement("item", "税控盘").addattribute("name", "设备");
    ASSERT_TRUE(doc.savefile((dir / "out.xml").string()));
    std::string bytes = readBytes(dir / "out.xml");
    EXPECT_EQ(bytes, rt::toGbk(doc.generatexml(true))) << "written in the declared encoding";

    nvo_xmlparser back;
    ASSERT_TRUE(back.loadfile((dir / "out.xml").string()));
    nvo_xmlparser first = back.getelementnamed("item");
    nvo_xmlparser second = back.getnextelement();
    EXPECT_EQ(first.text(), "货物运输业增值税专用发票");
    EXPECT_EQ(second.text(), "税控盘");
    EXPECT_EQ(second.getattributevalue("name"), "设备");

    // A character that GB2312 cannot hold is refused, not written as garbage.
    back.addelement("x", "\xF0\x9F\x98\x80");
    EXPECT_FALSE(back.savefile((dir / "bad.xml").string()));

    // A file without declaration that is no UTF-8 is read as GBK.
    writeBytes(dir / "plain.xml", rt::toGbk("<a b=\"直连\"/>"));
    nvo_xmlparser plain;
    ASSERT_TRUE(plain.loadfile((dir / "plain.xml").string()));
    EXPECT_EQ(plain.getattributevalue("b"), "直连");
    EXPECT_FALSE(plain.loadfile((dir / "missing.xml").string()));
}

} // namespace
