// The business documents byte for byte, and the reply walk on small replies.
#include "runtime/dwdef.h"
#include "runtime/text.h"
#include "tests/transfer/client_fixture.h"
#include "transfer/documents/business_document.h"

namespace {

using transfer_test::readAll;
using transfer_test::writeAll;

class DocumentsTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        client = makeClient();
        client->ib_upload_ssl = false;
    }
    std::string file(const std::string& name) const { return (folder / name).string(); }
    // The file's bytes must be the GBK form of the expected text.
    void expectFile(const std::string& name, const std::string& expected)
    {
        EXPECT_EQ(readAll(file(name)), rt::toGbk(expected));
    }
    std::unique_ptr<uo_internet> client;
};

TEST(TypeCodeText, PadsToThreeDigits)
{
    const std::pair<int, const char*> cases[] = {{1, "001"}, {5, "005"}, {12, "012"}, {45, "045"}, {123, "123"},
                                                 {1234, "1234"}, {4096, "4096"}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(fitransfer::typeCodeText(code), text);
}

TEST_F(DocumentsTest, TextBuiltQueryIsEightLinesEndedByCarriageReturns)
{
    ASSERT_TRUE(client->of_xml_write_findfpsj(file("q.xml"), std::string("D"), std::string("N"), 5, false));
    expectFile("q.xml", "<?xml version=\"1.0\" encoding=\"gbk\"?>\r"
                        "<business id=\"CXKPRQ\" comment=\"查询开票日期\">\r"
                        "\t<body count=\"1\" skph=\"D\" nsrsbh=\"N\">\r"
                        "\t\t<group xh=\"1\">\r"
                        "\t\t\t<data name=\"fplx_dm\" value=\"005\"/>\r"
                        "\t\t</group>\r"
                        "\t</body>\r"
                        "</business>\r");
}

TEST_F(DocumentsTest, InvoiceUploadEscapesEveryValueDetailAndVersionIncluded)
{
    ASSERT_TRUE(client->of_xml_write_uploadfpmx(file("u.xml"), std::string("66<1&"), std::string("N&'1"), 45,
                                                std::string("2009030120090310"), std::string("a<b"),
                                                std::string("sec"), std::string("sig"), std::string("blk"),
                                                std::string(""), false));
    const std::string text = fileText(file("u.xml"));
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"gbk\"?>\r"
                    "<business id=\"KPXXSC\" comment=\"开票信息上传\">\r"
                    "\t<body count=\"1\" skph=\"66&lt;1&amp;\" nsrsbh=\"N&amp;&apos;1\" version=\"1.0.3\">\r"
                    "\t\t<group xh=\"1\">\r"
                    "\t\t\t<data name=\"fplx_dm\" value=\"045\"/>\r"
                    "\t\t\t<data name=\"sq\" value=\"2009030120090310\"/>\r"
                    "\t\t\t<data name=\"fpmx\" value=\"a&lt;b\"/>\r"
                    "\t\t\t<data name=\"fpdxx\" value=\"sec\"/>\r"
                    "\t\t\t<data name=\"fphz\" value=\"sig\"/>\r"
                    "\t\t\t<data name=\"szfphz\" value=\"blk\"/>\r"
                    "\t\t\t<data name=\"qtxx\" value=\"\"/>\r"
                    "\t\t</group>\r"
                    "\t</body>\r"
                    "</business>\r");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 14);
    EXPECT_EQ(text.find('\n'), std::string::npos);

    // The kit-built form carries the same content in the kit's layout.
    ASSERT_TRUE(client->of_xml_write_uploadfpmx1(file("u1.xml"), std::string("D"), std::string("N"), 1, {}, {}, {},
                                                 {}, {}, {}, false));
    const std::string kit = fileText(file("u1.xml"));
    EXPECT_EQ(kit.rfind("<?XML version=\"1.0\" encoding=\"gbk\"?>\r\n<business id=\"KPXXSC\"", 0), 0u);
    EXPECT_NE(kit.find("\t\t\t<data name=\"fplx_dm\" value=\"001\"/>\r\n"), std::string::npos);
    EXPECT_EQ(kit.substr(kit.size() - 11), "</business>");
}

TEST_F(DocumentsTest, KitBuiltDocumentsPrintTheKitsLayout)
{
    ASSERT_TRUE(client->of_xml_write_uploadjksj_response(file("j.xml"), std::string("N"), std::string("D"), 5, false));
    expectFile("j.xml", "<?XML version=\"1.0\" encoding=\"GBK\"?>\r\n"
                        "<business id=\"JKHCCG\" comment=\"监控回传成功\">\r\n"
                        "\t<body count=\"1\" skph=\"D\" nsrsbh=\"N\">\r\n"
                        "\t\t<group xh=\"1\">\r\n"
                        "\t\t\t<data name=\"fplx_dm\" value=\"005\"/>\r\n"
                        "\t\t</group>\r\n"
                        "\t</body>\r\n"
                        "</business>");

    ASSERT_TRUE(client->of_xml_write_uploadjksj_request(file("jq.xml"), std::string("N"), std::string("D"), 7,
                                                        std::string("x"), std::string("y"), false));
    EXPECT_NE(fileText(file("jq.xml")).find("id=\"JKHCQQ\" comment=\"监控回传请求\""), std::string::npos);
    EXPECT_EQ(fileText(file("jq.xml")).find("\"x\""), std::string::npos);

    ASSERT_TRUE(client->of_xml_write_downloadconfig(file("c.xml"), false));
    expectFile("c.xml", "<?XML version=\"1.0\" encoding=\"GBK\"?>\r\n<business id=\"XZPZWJ\" comment=\"下载配置文件\"/>");
    client->ib_upload_ssl = true;
    ASSERT_TRUE(client->of_xml_write_downloadconfig(file("c2.xml"), false));
    EXPECT_EQ(readAll(file("c2.xml")), readAll(file("c.xml")));

    client->ib_upload_ssl = false;
    ASSERT_TRUE(client->of_xml_write_downloadtzmx(file("n.xml"), std::string(""), false));
    expectFile("n.xml", "<?XML version=\"1.0\" encoding=\"GBK\"?>\r\n"
                        "<business id=\"HQTZNR\" comment=\"获取通知内容\">\r\n"
                        "\t<group>\r\n"
                        "\t\t<data name=\"ID\" value=\"\"/>\r\n"
                        "\t</group>\r\n"
                        "</business>");
}

TEST_F(DocumentsTest, PurchaseRequestAndConfirmationDifferOnlyInIdCommentAndPurchaser)
{
    ASSERT_TRUE(client->of_xml_write_uploadgpgl_request(file("g.xml"), std::string("N"), std::string("D&"), 5,
                                                        std::string("144031100001"), std::string("00000101"),
                                                        std::string("00000150"), 50, std::string(""), false));
    expectFile("g.xml", "<?XML version=\"1.0\" encoding=\"GBK\"?>\r\n"
                        "<business id=\"GPXPQQ\" comment=\"购票写盘请求\">\r\n"
                        "\t<body count=\"1\" skph=\"D&amp;\" nsrsbh=\"N\">\r\n"
                        "\t\t<group xh=\"1\">\r\n"
                        "\t\t\t<data name=\"fplx_dm\" value=\"005\"/>\r\n"
                        "\t\t\t<data name=\"fpdm\" value=\"144031100001\"/>\r\n"
                        "\t\t\t<data name=\"qshm\" value=\"00000101\"/>\r\n"
                        "\t\t\t<data name=\"zzhm\" value=\"00000150\"/>\r\n"
                        "\t\t\t<data name=\"fs\" value=\"50\"/>\r\n"
                        "\t\t\t<data name=\"lgry\" value=\"\"/>\r\n"
                        "\t\t</group>\r\n"
                        "\t</body>\r\n"
                        "</business>");
    ASSERT_TRUE(client->of_xml_write_uploadgpgl_response(file("c.xml"), std::string("N"), std::string("D&"), 5,
                                                         std::string("144031100001"), std::string("00000101"),
                                                         std::string("00000150"), -3, false));
    std::string confirm = fileText(file("c.xml"));
    EXPECT_NE(confirm.find("id=\"GPXPCG\" comment=\"购票写盘成功\""), std::string::npos);
    EXPECT_NE(confirm.find("<data name=\"fs\" value=\"-3\"/>"), std::string::npos);
    EXPECT_EQ(confirm.find("lgry"), std::string::npos);
}

TEST_F(DocumentsTest, NoticeListRequestHasItsGroupUnderTheRoot)
{
    ASSERT_TRUE(client->of_xml_write_downloadtzlb(file("l.xml"), std::string("N"), 1, std::string("144"), {}, {}, {},
                                                  {}, false));
    expectFile("l.xml", "<?XML version=\"1.0\" encoding=\"GBK\"?>\r\n"
                        "<business id=\"HQTZLB\" comment=\"获取通知列表\">\r\n"
                        "\t<group>\r\n"
                        "\t\t<data name=\"NSRSBH\" value=\"N\"/>\r\n"
                        "\t\t<data name=\"FPLX_DM\" value=\"001\"/>\r\n"
                        "\t\t<data name=\"ZGSWJG_DM\" value=\"144\"/>\r\n"
                        "\t\t<data name=\"HQLBFS\" value=\"\"/>\r\n"
                        "\t\t<data name=\"KHDZXID\" value=\"\"/>\r\n"
                        "\t\t<data name=\"QSRQ\" value=\"\"/>\r\n"
                        "\t\t<data name=\"ZZRQ\" value=\"\"/>\r\n"
                        "\t</group>\r\n"
                        "</business>");
}

TEST_F(DocumentsTest, QueriesByRangeNumberAndTime)
{
    ASSERT_TRUE(client->of_xml_write_findfpsl(file("s.xml"), std::string("D"), std::string("N"), 9,
                                              rt::Date(2009, 3, 1), rt::Date(2009, 3, 31), false));
    const std::string s = fileText(file("s.xml"));
    EXPECT_NE(s.find("\t\t\t<data name=\"kpqssj\" value=\"20090301\"/>\r\t\t\t<data name=\"kpzzsj\" value=\"20090331\"/>\r"),
              std::string::npos);
    EXPECT_NE(s.find("comment=\"按时间查询抄报发票数量\""), std::string::npos);

    ASSERT_TRUE(client->of_xml_write_findfpmx(file("m.xml"), std::string("D"), std::string("N"), 9, std::string("2"),
                                              std::string("12345678"), std::string("2009030120090331"), false));
    const std::string m = fileText(file("m.xml"));
    EXPECT_NE(m.find("id=\"SJCXFP\""), std::string::npos);
    EXPECT_NE(m.find("name=\"kpqssj\" value=\"20090301\""), std::string::npos);
    EXPECT_NE(m.find("name=\"kpzzsj\" value=\"20090331\""), std::string::npos);
    EXPECT_EQ(m.find("12345678"), std::string::npos);

    ASSERT_TRUE(client->of_xml_write_findfpmx(file("m.xml"), std::string("D"), std::string("N"), 9, std::string("1"),
                                              std::string("1&2"), {}, false));
    const std::string h = fileText(file("m.xml"));
    EXPECT_NE(h.find("id=\"HMCXFP\" comment=\"按号码查询抄报信息\""), std::string::npos);
    EXPECT_NE(h.find("name=\"fphm\" value=\"1&amp;2\""), std::string::npos);
    EXPECT_EQ(h.find("kpqssj"), std::string::npos);

    const std::string before = readAll(file("m.xml"));
    EXPECT_FALSE(client->of_xml_write_findfpmx(file("m.xml"), std::string("D"), std::string("N"), 9, std::string("3"),
                                               {}, {}, false));
    EXPECT_EQ(readAll(file("m.xml")), before);
}

TEST_F(DocumentsTest, WithTheEnvelopeTheFileHoldsTheUploadTextAndAFailedWriteLeavesNothing)
{
    client->ib_upload_ssl = true;
    ASSERT_TRUE(client->of_xml_write_findfpsj(file("e.xml"), std::string("D"), std::string("N<"), 5, false));
    const std::string text = readAll(file("e.xml"));
    EXPECT_EQ(text.rfind("TOLVQENDAR/1 ", 0), 0u);
    EXPECT_FALSE(client->of_xml_write_findfpsj(file("no/such/folder/e.xml"), std::string("D"), std::string("N"), 5, false));
    EXPECT_EQ(messages.callCount(), 0u);
}

// ---- the reply walk

const char* kReplyHead = "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n";

struct ReplyCase {
    const char* name;
    std::string reply;
    int type;
    long count;
    const char* code;
    const char* message;
};

TEST_F(DocumentsTest, CountReplyWalk)
{
    auto body = [](const char* skph, const char* xh, const char* fpsl) {
        return std::string("<body skph=\"") + skph + "\" nsrsbh=\"N\"><group xh=\"" + xh
            + "\"><data name=\"fplx_dm\" value=\"009\"/><data name=\"fpsl\" value=\"" + fpsl
            + "\"/><data name=\"returnCode\" value=\"00\"/><data name=\"returnMessage\" value=\"成功\"/></group></body>";
    };
    // No type code read: a type no invoice has.
    const int kNone = fitransfer::kNoInvoiceType;
    const ReplyCase cases[] = {
        {"match", std::string(kReplyHead) + "<business id=\"SJCXSL\">" + body("D", "1", "7") + "</business>", 9, 7,
         "00", "成功"},
        {"later body wins", "<business id=\"SJCXSL\">" + body("D", "1", "7") + body("D", "1", "8") + "</business>", 9,
         8, "00", "成功"},
        {"other device", "<business id=\"SJCXSL\">" + body("X", "1", "7") + "</business>", kNone, 0, "", ""},
        {"group 2", "<business id=\"SJCXSL\">" + body("D", "2", "7") + "</business>", kNone, 0, "", ""},
        {"upper child tags",
         "<business id=\"SJCXSL\"><BODY skph=\"D\" nsrsbh=\"N\"><GROUP xh=\"1\"><DATA name=\"fpsl\" value=\"3\"/>"
         "</GROUP></BODY></business>",
         kNone, 3, "", ""},
        {"upper root", "<BUSINESS id=\"SJCXSL\">" + body("D", "1", "7") + "</BUSINESS>", kNone, 0, "", ""},
        {"upper item name",
         "<business id=\"SJCXSL\"><body skph=\"D\" nsrsbh=\"N\"><group xh=\"1\"><data name=\"RETURNCODE\" value=\"00\"/>"
         "</group></body></business>",
         kNone, 0, "", ""},
        {"respones",
         "<business id=\"RESPONES\"><result><data name=\"returnCode\" value=\"91\"/><data name=\"fpsl\" value=\"5\"/>"
         "<data name=\"returnMessage\" value=\"拒绝\"/></result></business>",
         kNone, 0, "91", "拒绝"},
        {"no xml", "garbage", kNone, 0, "", ""},
        {"another id", "<business id=\"CXKPRQ\">" + body("D", "1", "7") + "</business>", kNone, 0, "", ""},
    };
    for (const ReplyCase& c : cases) {
        writeAll(file("download.xml"), rt::toGbk(c.reply));
        int type = -1;
        long count = -1;
        std::string code = "x", message = "x";
        ASSERT_TRUE(client->of_xml_read_findfpsl(file("download.xml"), "D", "N", type, count, code, message, false))
            << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
    }
    int type = -1;
    long count = -1;
    std::string code = "keep", message = "keep";
    EXPECT_FALSE(client->of_xml_read_findfpsl(file("missing.xml"), "D", "N", type, count, code, message, false));
    EXPECT_EQ(code, "keep");
    EXPECT_EQ(count, -1);
}

rt::DataWindowDefPtr noticeDef()
{
    rt::DataWindowDef d{.name = "d_tzlb",
                        .columns = {rt::ColumnDef::text("id", 255), rt::ColumnDef::text("bt", 255),
                                    rt::ColumnDef::datetime("fbrq"), rt::ColumnDef::text("sfbd", 1)}};
    return rt::makeDef(std::move(d));
}

TEST_F(DocumentsTest, NoticeListReaderGivesOneRowPerNoticeEachFromEmptyTexts)
{
    rt::DataStore ds(noticeDef());
    writeAll(file("l.xml"), rt::toGbk(std::string(kReplyHead)
                                      + "<business id=\"HQTZLB\"><jbxx><data name=\"NSRSBH\" value=\"A\"/></jbxx>"
                                        "<jbxx><data name=\"NSRSBH\" value=\"B\"/><data name=\"FPLX_DM\" value=\"009\"/></jbxx>"
                                        "<tzlbs><tz><data name=\"ID\" value=\"1\"/><data name=\"TITLE\" value=\"第一\"/>"
                                        "<data name=\"FBRQ\" value=\"2013-06-27 10:15:02\"/><data name=\"SFBD\" value=\"1\"/></tz>"
                                        "<tz><data name=\"ID\" value=\"2\"/></tz></tzlbs>"
                                        "<result><data name=\"returnCode\" value=\"00\"/></result></business>"));
    std::string nsrsbh, zgswjg, code, message;
    int type = 0;
    ASSERT_TRUE(client->of_xml_read_downloadtzlb(file("l.xml"), nsrsbh, type, zgswjg, ds, code, message, false));
    EXPECT_EQ(nsrsbh, "B");
    EXPECT_EQ(type, 9);
    EXPECT_EQ(code, "00");
    ASSERT_EQ(ds.rowcount(), 2);
    EXPECT_EQ(ds.getitemstring(1, "bt"), "第一");
    EXPECT_EQ(ds.getitemstring(2, "id"), "2");
    EXPECT_EQ(ds.getitemstring(2, "bt"), "");
    EXPECT_EQ(ds.getitemstring(2, "sfbd"), "");

    // An unreadable file leaves the rows; another message collects nothing.
    EXPECT_FALSE(client->of_xml_read_downloadtzlb(file("none.xml"), nsrsbh, type, zgswjg, ds, code, message, false));
    EXPECT_EQ(ds.rowcount(), 2);
    writeAll(file("o.xml"), "<business id=\"HQTZNR\"><tzlbs><tz><data name=\"ID\" value=\"9\"/></tz></tzlbs></business>");
    ASSERT_TRUE(client->of_xml_read_downloadtzlb(file("o.xml"), nsrsbh, type, zgswjg, ds, code, message, false));
    EXPECT_EQ(ds.rowcount(), 0);
    EXPECT_EQ(nsrsbh, "");
    EXPECT_EQ(type, 0);
}

TEST_F(DocumentsTest, NoticeTextReaderOverwritesEveryArgument)
{
    writeAll(file("t.xml"), rt::toGbk("<business id=\"HQTZNR\"><tznr><data name=\"ID\" value=\"7\"/>"
                                      "<data name=\"CONTENT\" value=\"请按期申报。\"/></tznr>"
                                      "<result><data name=\"returnMessage\" value=\"好\"/></result></business>"));
    std::string a[10];
    for (auto& s : a)
        s = "old";
    ASSERT_TRUE(client->of_xml_read_downloadtzmx(file("t.xml"), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8],
                                                 a[9], false));
    EXPECT_EQ(a[0], "7");
    EXPECT_EQ(a[1], "");
    EXPECT_EQ(a[2], "请按期申报。");
    EXPECT_EQ(a[7], "");
    EXPECT_EQ(a[8], "");
    EXPECT_EQ(a[9], "好");
    writeAll(file("t.xml"), "<business id=\"HQTZLB\"/>");
    ASSERT_TRUE(client->of_xml_read_downloadtzmx(file("t.xml"), a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8],
                                                 a[9], false));
    for (const auto& s : a)
        EXPECT_EQ(s, "");
}

} // namespace
