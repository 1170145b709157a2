// The plain-text XML helpers that the request writers, the batch import and
// the invoice export rely on.
#include "invoice/xml_text.h"
#include "runtime/datastore.h"
#include "runtime/dwdef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fiinvoice;

TEST(XmlText, EscapeAndUnescape)
{
    struct Case { const char* plain; const char* escaped; };
    const Case cases[] = {
        {"", ""},
        {"开票员\r\n第二行", "开票员\r\n第二行"},
        {"a&b", "a&amp;b"},
        {"&lt;", "&amp;lt;"},
        {"<x y='1'>", "&lt;x y=&apos;1&apos;&gt;"},
        {"say \"hi\"", "say &quot;hi&quot;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xmlEscape(c.plain), c.escaped) << c.plain;
        EXPECT_EQ(xmlUnescape(c.escaped), c.plain) << c.escaped;
    }
}

TEST(XmlText, UnescapeIsOnePassAndKnowsOnlyTheFiveEntities)
{
    struct Case { const char* in; const char* out; };
    for (const Case& c : {Case{"&lt;b&gt;", "<b>"}, {"&amp;amp;", "&amp;"}, {"&LT;", "&LT;"}, {"&#60;", "&#60;"},
                          {"&nbsp;", "&nbsp;"}, {"a & b", "a & b"}, {"x&am", "x&am"}})
        EXPECT_EQ(xmlUnescape(c.in), c.out) << c.in;
}

TEST(XmlText, AnalyzeWalksRepeatedElements)
{
    std::string doc = "<a>1</a><a>2</a>";
    std::string content = "stale";
    EXPECT_TRUE(xmlAnalyze(doc, "a", content, true));
    EXPECT_EQ(content, "1");
    EXPECT_EQ(doc, "<a>2</a>");
    EXPECT_TRUE(xmlAnalyze(doc, "a", content, true));
    EXPECT_EQ(content, "2");
    EXPECT_EQ(doc, "");
    EXPECT_FALSE(xmlAnalyze(doc, "a", content, true));
    EXPECT_EQ(content, "");
}

TEST(XmlText, AnalyzeCases)
{
    struct Case {
        const char* doc;
        const char* field;
        bool alter;
        bool found;
        const char* content;
        const char* docAfter;
    };
    const Case cases[] = {
        {"<a></a>", "a", true, false, "", "<a></a>"},
        {"<a>   </a>", "a", true, true, "", ""},
        {"<a id='1'>x</a>", "a", true, false, "", "<a id='1'>x</a>"},
        {"<A>x</A>", "a", true, false, "", "<A>x</A>"},
        {"<a><a>x</a></a>", "a", false, true, "<a>x", "<a><a>x</a></a>"},
        {"</a><a>x</a>", "a", true, false, "", "</a><a>x</a>"},
        {"head<a>x</a>tail", "a", true, true, "x", "tail"},
        {"<a> x &amp;lt; </a>", "a", false, true, "x &lt;", "<a> x &amp;lt; </a>"},
        {"<fpmx_row><jddm>1&amp;2</jddm></fpmx_row>", "jddm", false, true, "1&2",
         "<fpmx_row><jddm>1&amp;2</jddm></fpmx_row>"},
    };
    for (const Case& c : cases) {
        std::string doc = c.doc, content;
        EXPECT_EQ(xmlAnalyze(doc, c.field, content, c.alter), c.found) << c.doc;
        EXPECT_EQ(content, c.content) << c.doc;
        EXPECT_EQ(doc, c.docAfter) << c.doc;
        // The walking form, behind a part already read, finds the same and
        // moves on to where the cut text would begin.
        const std::string whole = std::string("<a>0</a>") + c.doc;
        std::size_t at = 8;
        content = "stale";
        EXPECT_EQ(xmlAnalyzeAt(whole, at, c.field, content, c.alter), c.found) << c.doc;
        EXPECT_EQ(content, c.content) << c.doc;
        EXPECT_EQ(whole.substr(at), c.docAfter) << c.doc;
    }
}

TEST(XmlText, AnalyzeAtWalksWithoutCutting)
{
    const std::string doc = "<a>1</a><b>x</b><a>2</a>";
    std::size_t at = 0;
    std::string content;
    std::vector<std::string> got;
    while (xmlAnalyzeAt(doc, at, "a", content, true)) got.push_back(content);
    EXPECT_EQ(got, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(at, doc.size());
    EXPECT_EQ(content, "");
}

TEST(XmlText, ValueByKind)
{
    rt::DataWindowDef def;
    def.name = "d_xml_value_test";
    def.columns = {rt::ColumnDef::text("t", 40), rt::ColumnDef::datetime("d"), rt::ColumnDef::decimal("n", 2),
                   rt::ColumnDef::number("r")};
    rt::DataStore ds(rt::makeDef(def));
    ds.insertrow(0);
    ds.insertrow(0);
    ds.setitem(1, "t", rt::Value(" A&B <1> "));
    ds.setitem(1, "d", rt::Value(rt::DateTime(rt::Date(2009, 3, 5), rt::Time(14, 7, 9))));
    ds.setitem(1, "n", rt::Value(rt::Decimal::fromString("1234.50")));
    ds.setitem(1, "r", rt::Value(100.0));

    EXPECT_EQ(xmlValue(3, ds, 1, "t"), " A&amp;B &lt;1&gt; ");
    EXPECT_EQ(xmlValue(1, ds, 1, "d"), "2009-03-05");
    EXPECT_EQ(xmlValue(2, ds, 1, "d"), "14:07:09");
    EXPECT_EQ(xmlValue(4, ds, 1, "n"), "1234.5");
    EXPECT_EQ(xmlValue(4, ds, 1, "r"), "100");
    for (int kind : {0, 5}) EXPECT_EQ(xmlValue(kind, ds, 1, "t"), "") << kind;
    for (int kind : {1, 2, 3, 4}) EXPECT_EQ(xmlValue(kind, ds, 2, kind == 3 ? "t" : kind == 4 ? "n" : "d"), "");
}
