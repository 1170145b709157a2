// The business transactions of the transfer client end to end: the reply
// readers on small fixtures, the transaction frame failing one step at a
// time, the uploads, queries, purchase and monitoring-data return against the
// simulated tax-authority server and the simulated disk.
#include "base/w_ancestor.h"
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/module_windows.h"
#include "runtime/gui/application.h"
#include "runtime/text.h"
#include "sim/disk/faults.h"
#include "sim/disk/setup.h"
#include "sim/taxserver/tax_server.h"
#include "tests/transfer/client_fixture.h"
#include "transfer/client/uo_internet_ybn.h"
#include "transfer/documents/business_document.h"

#include <algorithm>

namespace fs = std::filesystem;
using transfer_test::writeAll;

namespace {

const char* kDisk = "661000000001";
const char* kTaxpayer = "440300000000000001A0";

class SettingsWindowStub : public w_ancestor {
public:
    SettingsWindowStub() : w_ancestor("w_public_cssz") {}
    long open() override { return 0; }
};

// ---------------------------------------------------------------- readers

class ReaderTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        client = makeClient();
        client->ib_upload_ssl = false;   // the fixtures are bare business documents
        file = *client->exchangeFile("download.xml");
    }
    void reply(const std::string& text) { writeAll(file, rt::toGbk(text)); }
    std::unique_ptr<uo_internet> client;
    std::string file;
};

std::string business(const std::string& id, const std::string& bodies)
{
    return "<?xml version=\"1.0\" encoding=\"GBK\"?><business id=\"" + id + "\" comment=\"x\">" + bodies + "</business>";
}
std::string body(const std::string& skph, const std::string& nsrsbh, const std::string& groups)
{
    return "<body skph=\"" + skph + "\" nsrsbh=\"" + nsrsbh + "\">" + groups + "</body>";
}
std::string group(const std::string& xh, const std::vector<std::pair<std::string, std::string>>& items)
{
    std::string s = "<group xh=\"" + xh + "\">";
    for (const auto& [n, v] : items)
        s += "<data name=\"" + n + "\" value=\"" + v + "\"/>";
    return s + "</group>";
}

TEST_F(ReaderTest, TheWalkTakesOnlyTheMatchingBodyAndGroupOneAndTheLastValueWins)
{
    const std::string ok = body("661", "440", group("1", {{"fplx_dm", "009"}, {"returnCode", "00"},
                                                           {"returnMessage", "成功"}, {"gpxxmw", "AB"}}));
    struct Case {
        const char* name;
        std::string text;
        int type;
        const char* gpxxmw;
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"plain", business("GPXPQQ", ok), 9, "AB", "00", "成功"},
        {"root in capitals", "<BUSINESS id=\"GPXPQQ\">" + ok + "</BUSINESS>", fitransfer::kNoInvoiceType, "", "", ""},
        {"child and attribute in capitals",
         "<business ID=\"GPXPQQ\"><BODY SKPH=\"661\" NSRSBH=\"440\"><Group XH=\"1\"><DATA NAME=\"gpxxmw\" "
         "VALUE=\"CD\"/></Group></BODY></business>",
         fitransfer::kNoInvoiceType, "CD", "", ""},
        {"other business", business("GPXPCG", ok), fitransfer::kNoInvoiceType, "", "", ""},
        {"first body for another device",
         business("GPXPQQ", body("662", "440", group("1", {{"gpxxmw", "XX"}})) + ok), 9, "AB", "00", "成功"},
        {"right device, other taxpayer",
         business("GPXPQQ", body("661", "441", group("1", {{"returnCode", "99"}}))), fitransfer::kNoInvoiceType, "",
         "", ""},
        {"group 2 before group 1",
         business("GPXPQQ", body("661", "440", group("2", {{"gpxxmw", "TWO"}}) + group("1", {{"gpxxmw", "ONE"}}))),
         fitransfer::kNoInvoiceType, "ONE", "", ""},
        {"later group wins",
         business("GPXPQQ", body("661", "440", group("1", {{"gpxxmw", "A"}}) + group("1", {{"gpxxmw", "B"}}))),
         fitransfer::kNoInvoiceType, "B", "", ""},
        {"ReturnCode is not returnCode", business("GPXPQQ", body("661", "440", group("1", {{"ReturnCode", "00"}}))),
         fitransfer::kNoInvoiceType, "", "", ""},
        {"letters as type code", business("GPXPQQ", body("661", "440", group("1", {{"fplx_dm", "x9"}}))),
         fitransfer::kNoInvoiceType, "", "", ""},
        {"general reply",
         "<business id=\"RESPONES\"><result><data name=\"returnCode\" value=\"91\"/><data name=\"gpxxmw\" "
         "value=\"NO\"/><data name=\"returnMessage\" value=\"拒绝\"/></result></business>",
         fitransfer::kNoInvoiceType, "", "91", "拒绝"},
        {"no XML", "this is no document", fitransfer::kNoInvoiceType, "", "", ""},
        {"zero bytes", "", fitransfer::kNoInvoiceType, "", "", ""},
    };
    for (const Case& c : cases) {
        reply(c.text);
        int type = 5;
        std::string gpxxmw = "keep", code = "keep", message = "keep";
        ASSERT_TRUE(client->of_xml_read_uploadgpgl_request(file, "440", "661", type, gpxxmw, code, message, true))
            << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(gpxxmw, c.gpxxmw) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
    }
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST_F(ReaderTest, EachReaderTakesItsOwnItemsAndTheConfirmationsCheckNoBody)
{
    const auto items = group("1", {{"fplx_dm", "009"}, {"fphm", "F"}, {"kprq", "20090315"}, {"fpjkmw", "M1"},
                                   {"szjkmw", "M2"}, {"returnCode", "00"}, {"returnMessage", "好"}});
    int type = 0;
    std::string code, message, a, b;

    reply(business("CBXXCX", body("661", "440", items)));
    ASSERT_TRUE(client->of_xml_read_findfpmx(file, "661", "440", type, a, code, message, false));
    EXPECT_EQ(type, 9);
    EXPECT_EQ(a, "F");

    reply(business("JKHCQQ", body("661", "440", items)));
    ASSERT_TRUE(client->of_xml_read_uploadjksj_request(file, "440", "661", type, a, b, code, message, false));
    EXPECT_EQ(a, "M1");
    EXPECT_EQ(b, "M2");

    reply(business("KPXXSC", body("661", "440", items)));
    type = 0;
    ASSERT_TRUE(client->of_xml_read_uploadfpmx(file, "661", "440", type, code, message, false));
    EXPECT_EQ(type, 9);
    EXPECT_EQ(message, "好");

    // The confirmations read every body, whatever device it names.
    for (const char* id : {"GPXPCG", "JKHCCG"}) {
        reply(business(id, body("999", "888", items)));
        code.clear();
        const bool read = std::string(id) == "GPXPCG"
                              ? client->of_xml_read_uploadgpgl_response(file, code, message, false)
                              : client->of_xml_read_uploadjksj_response(file, code, message, false);
        ASSERT_TRUE(read) << id;
        EXPECT_EQ(code, "00") << id;
    }
}

TEST_F(ReaderTest, TheIssueDateNeedsEightCharactersThatMakeADate)
{
    struct Case {
        const char* kprq;
        std::optional<rt::Date> date;
    };
    const Case cases[] = {
        {"", std::nullopt},           {"2009031", std::nullopt},   {"20090230", std::nullopt},
        {"abcdefgh", std::nullopt},   {"20090315", rt::Date(2009, 3, 15)},
    };
    for (const Case& c : cases) {
        reply(business("CXKPRQ", body("661", "440", group("1", {{"kprq", c.kprq}}))));
        std::optional<rt::Date> date = rt::Date(2000, 1, 1);
        int type = 0;
        std::string code, message;
        ASSERT_TRUE(client->of_xml_read_findfpsj(file, "661", "440", type, date, code, message, false)) << c.kprq;
        EXPECT_EQ(date.has_value(), c.date.has_value()) << c.kprq;
        if (date && c.date) {
            EXPECT_EQ(date->format("YYYYMMDD"), c.date->format("YYYYMMDD")) << c.kprq;
        }
    }
}

TEST_F(ReaderTest, AMissingFileIsTheOnlyFailureAndLeavesTheCallersValues)
{
    fs::remove(file);
    int type = 5;
    std::string gpxxmw = "keep", code = "keep", message = "keep";
    EXPECT_FALSE(client->of_xml_read_uploadgpgl_request(file, "440", "661", type, gpxxmw, code, message, false));
    EXPECT_EQ(messages.callCount(), 0u);
    EXPECT_FALSE(client->of_xml_read_uploadgpgl_request(file, "440", "661", type, gpxxmw, code, message, true));
    EXPECT_EQ(messages.lastCall().text, "文件不存在！");
    EXPECT_EQ(type, 5);
    EXPECT_EQ(code, "keep");
    EXPECT_EQ(gpxxmw, "keep");
}

// ---------------------------------------------------------------- transactions

std::string daysAgo(int n) { return rt::Date::today().addDays(-n).format("YYYYMMDD"); }

simdisk::DiskSpec diskSpec()
{
    simdisk::DiskSpec s;
    s.diskNumber = kDisk;
    s.taxpayerId = kTaxpayer;
    s.startDate = daysAgo(3);
    s.stock = 5;
    return s;
}

class BusinessTest : public ClientTest {
protected:
    explicit BusinessTest(simtax::ServerOptions options = {}) : disks(diskSpec()), server(options) {}
    void SetUp() override
    {
        ClientTest::SetUp();
        rt::ensureApplication();
        fiinvoice::registerModuleWindow("w_public_cssz", [] { return std::make_unique<SettingsWindowStub>(); });
        disks.useForThisProcess();
        gnvo_skpcmd().setPinPrompt([](str_opendisk& r, const std::string&) { r.value = -1; });
        gnvo_skpcmd().of_initial_datastore();
        gnvo_skpcmd().of_insert_row(kDisk, 0, 1, "88888888");
        ASSERT_GT(server.start(), 0);
        row.uploadport = std::to_string(server.port());
        putSettings(row);
        client = makeClient();
        client->of_initial_value(1, 9, kDisk, "", "单位", kTaxpayer, "", "");
    }
    void TearDown() override
    {
        fiinvoice::unregisterModuleWindow("w_public_cssz");
        ClientTest::TearDown();
    }
    std::vector<std::string> exchangeFiles() const
    {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(client->exchangeFolder()))
            v.push_back(e.path().filename().string());
        return v;
    }
    std::string sections()
    {
        std::string s, info;
        EXPECT_EQ(gnvo_skpcmd().of_skp_queryinvosection(true, true, kDisk, 1, 9, s, true, false, info), 1) << info;
        return s;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> v;
        for (const rt::MessageRequest& m : messages.calls())
            v.push_back(m.text);
        return v;
    }

    simdisk::TempSimDisk disks;
    simtax::TaxServer server;
    SettingsRow row;
    std::unique_ptr<uo_internet> client;
};

TEST_F(BusinessTest, EachFailingStepFailsTheQueryWithItsOwnWordsOnlyWhenAsked)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* text;
    };
    const Case cases[] = {
        {"uninitialised", [this] { client->ib_initial = false; }, "OCX参数未被初始化！"},
        {"no server address",
         [this] {
             row.uploadhost.reset();
             putSettings(row);
         },
         "上传服务器网址不能为空！"},
        {"port that is no number",
         [this] {
             row.uploadport = "80a";
             putSettings(row);
         },
         "上传服务器端口号不能为空！"},
        {"unreachable server",
         [this] {
             row.uploadport = std::to_string(transfer_test::freeLoopbackPort());
             putSettings(row);
         },
         "无法连接服务器！"},
        {"no exchange kind",
         [this] {
             row.uploadtype.reset();
             putSettings(row);
         },
         "参数错误！"},
        {"unreadable reply", [this] { server.misbehave(simtax::Misbehaviour::BadBody, true); },
         "服务器返回的信息无法解析！"},
        {"refused", [this] { server.misbehave(simtax::Misbehaviour::OtherCode, true); }, "业务处理失败"},
        {"general refusal", [this] { server.misbehave(simtax::Misbehaviour::Respones, true); },
         "服务器拒绝了请求"},
        {"other type code", [this] { server.misbehave(simtax::Misbehaviour::OtherType, true); },
         "返回的发票类型代码错误！"},
    };
    for (bool tip : {true, false}) {
        for (const Case& c : cases) {
            row = SettingsRow();
            row.uploadport = std::to_string(server.port());
            putSettings(row);
            client = makeClient();
            client->of_initial_value(1, 9, kDisk, "", "单位", kTaxpayer, "", "");
            c.arrange();
            messages.clear();
            long count = 77;
            EXPECT_FALSE(client->of_findfpmx(rt::Date(2009, 3, 1), rt::Date(2009, 3, 31), count, tip, false)) << c.name;
            EXPECT_EQ(count, 77) << c.name;
            server.misbehave(simtax::Misbehaviour::None);
            const bool boxExpected = tip || std::string(c.name) == "uninitialised";
            if (!boxExpected) {
                EXPECT_EQ(messages.callCount(), 0u) << c.name;
                continue;
            }
            ASSERT_EQ(messages.callCount(), 1u) << c.name << " " << (messages.callCount() ? messages.lastCall().text : "");
            EXPECT_EQ(messages.lastCall().text, c.text) << c.name;
            EXPECT_EQ(messages.lastCall().title, "错误信息") << c.name;
            EXPECT_EQ(messages.lastCall().icon, rt::Icon::StopSign) << c.name;
        }
    }
}

TEST_F(BusinessTest, TheDetailUploadIsSilentAndTheQueriesFindWhatItSent)
{
    const std::string key = "    144031100001    00000001";
    ASSERT_TRUE(client->of_uploadfpmx(std::string("DETAIL")));
    ASSERT_EQ(server.uploads().size(), 1u);
    EXPECT_EQ(server.uploads()[0].fpmx, "DETAIL");
    EXPECT_EQ(server.uploads()[0].sq, "");
    EXPECT_TRUE(exchangeFiles().empty());   // a successful transaction cleans up

    std::string value = key;
    ASSERT_TRUE(client->of_findfpmx("1", key, "", value, true, true));
    EXPECT_EQ(value, key);
    ASSERT_TRUE(client->of_findfpmx("2", "", "2009030120090331", value, true, false));
    EXPECT_EQ(value, "");
    long count = -1;
    ASSERT_TRUE(client->of_findfpmx(rt::Date(2009, 3, 1), rt::Date(2009, 3, 31), count, true, false));
    EXPECT_EQ(count, 1);
    std::optional<rt::Date> date;
    ASSERT_TRUE(client->of_findfpmx(date, false, false));
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(date->format("YYYYMMDD"), rt::Date::today().format("YYYYMMDD"));
    EXPECT_EQ(messages.callCount(), 0u);

    // A query kind of neither kind writes nothing and says nothing.
    value = key;
    EXPECT_FALSE(client->of_findfpmx("3", key, "", value, true, false));
    EXPECT_EQ(value, key);
    EXPECT_EQ(messages.callCount(), 0u);

    // A refused upload stays silent; its request stays behind.
    server.misbehave(simtax::Misbehaviour::OtherCode, true);
    EXPECT_FALSE(client->of_uploadfpmx(std::string("DETAIL2")));
    EXPECT_EQ(messages.callCount(), 0u);
    EXPECT_TRUE(fs::exists(*client->exchangeFile("upload.xml")));

    EXPECT_TRUE(client->of_internet_download_tzlb(true, true));
    EXPECT_TRUE(client->of_internet_download_tzmx("009", "1", "", "", "", true, true));
    EXPECT_EQ(server.businessIds().size(), 6u);   // the notice downloads sent nothing
}

TEST_F(BusinessTest, APurchaseLandsOnTheDiskAndIsConfirmed)
{
    ASSERT_EQ(sections().find("144031100002"), std::string::npos);
    ASSERT_TRUE(client->of_internet_buy_invoice("144031100002", "00000101", "00000150", "", true, true, true, true));
    EXPECT_EQ(texts(), std::vector<std::string>{"网上购买发票成功！"});
    EXPECT_EQ(messages.lastCall().title, "提示信息");
    EXPECT_EQ(server.businessIds(), (std::vector<std::string>{"GPXPQQ", "GPXPCG"}));
    EXPECT_NE(sections().find("144031100002"), std::string::npos) << sections();
    EXPECT_TRUE(exchangeFiles().empty());
}

TEST_F(BusinessTest, ARefusedPurchaseOrDiskRecordsNothingAndConfirmsNothing)
{
    const std::string before = sections();
    // Refused by the tax authority, also when only applying.
    for (bool download : {true, false}) {
        server.refuseBusiness("GPXPQQ");
        messages.clear();
        EXPECT_FALSE(client->of_internet_buy_invoice("144031100002", "00000101", "00000150", "", true, download, true,
                                                     false));
        EXPECT_EQ(texts(), std::vector<std::string>{"业务处理失败"});
        server.refuseBusiness("GPXPQQ", false);
    }
    EXPECT_EQ(sections(), before);

    // The disk refuses the recording: no confirmation, no success box.
    simdisk::injectRefusal(disks.taxControl(), 0x0B, 0x09, 0xD1, 0x01);
    messages.clear();
    const std::size_t sent = server.businessIds().size();
    EXPECT_FALSE(client->of_internet_buy_invoice("144031100002", "00000101", "00000150", "", true, true, false, false));
    EXPECT_EQ(server.businessIds().size(), sent + 1);
    EXPECT_EQ(server.businessIds().back(), "GPXPQQ");
    EXPECT_EQ(messages.callCount(), 0u);
    EXPECT_EQ(sections(), before);

    // Run on its own with the download only, the request reads no reply left by another exchange.
    EXPECT_FALSE(client->of_uploadgpgl_request("144031100002", "00000101", "00000150", "", false, true, false, false));
    EXPECT_EQ(sections(), before);
}

TEST_F(BusinessTest, AFailedConfirmationIsReportedAndTheStockStays)
{
    server.refuseBusiness("GPXPCG");
    EXPECT_FALSE(client->of_internet_buy_invoice("144031100002", "00000101", "00000150", "", true, true, true, false));
    EXPECT_EQ(texts(), std::vector<std::string>{"发票领购信息已写入税控盘，但向税务机关确认写盘失败！"});
    EXPECT_NE(sections().find("144031100002"), std::string::npos);

    // Download only: the confirmation with empty code and numbers is all there is.
    messages.clear();
    EXPECT_FALSE(client->of_internet_buy_invoice("", "", "", "", false, true, true, false));
    EXPECT_EQ(texts(), std::vector<std::string>{"向税务机关确认发票领购信息失败！"});
    server.refuseBusiness("GPXPCG", false);
    messages.clear();
    EXPECT_TRUE(client->of_internet_buy_invoice("", "", "", "", false, true, true, false));
    EXPECT_EQ(texts(), std::vector<std::string>{"下载发票领购信息成功！"});

    messages.clear();
    EXPECT_FALSE(client->of_internet_buy_invoice("", "", "", "", false, false, true, true));
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST_F(BusinessTest, MonitoringDataComesBackOntoTheDisk)
{
    ASSERT_TRUE(client->of_internet_upload_fpmx(false, true, true, false));
    EXPECT_EQ(texts(), std::vector<std::string>{"下载监控管理数据成功！"});
    EXPECT_EQ(server.businessIds(), (std::vector<std::string>{"JKHCQQ", "JKHCCG"}));
    std::string block, record, info;
    ASSERT_EQ(gnvo_skpcmd().of_skp_readrtcinvoice(true, true, kDisk, 1, 9, block, false, info), 1) << info;
    EXPECT_EQ(rt::upper(block), rt::upper(simdisk::monitorBlockHex(1, 9)));
    ASSERT_EQ(gnvo_skpcmd().of_public_readmanagedata(true, true, kDisk, 0, 1, 9, "01", record, false, info), 1) << info;
    EXPECT_NE(rt::upper(record).find("00000001000000A5"), std::string::npos) << record;
}

TEST_F(BusinessTest, AMonitoringWriteRefusedHalfWayIsReportedAsThePartialWriteItIs)
{
    simdisk::injectRefusal(disks.taxControl(), 0x10, 0x09, 0xD1, 0x01);
    EXPECT_FALSE(client->of_internet_upload_fpmx(false, true, false, false));
    EXPECT_EQ(texts(), std::vector<std::string>{"发票监控信息块已写入税控盘，但监控管理数据写入失败！"});
    EXPECT_EQ(server.businessIds(), std::vector<std::string>{"JKHCQQ"});   // no confirmation

    // A refused confirmation: the data is on the disk, the clerk is told so.
    server.refuseBusiness("JKHCCG");
    messages.clear();
    EXPECT_FALSE(client->of_internet_upload_fpmx(false, true, true, false));
    EXPECT_EQ(texts(), std::vector<std::string>{"监控管理数据已写入税控盘，但向税务机关确认回传失败！"});
}

TEST_F(BusinessTest, TheCopyReportGathersTheSixBlocksFromTheDisk)
{
    ASSERT_TRUE(client->of_internet_upload_fpmx(true, true, true, false)) << messages.lastCall().text;
    EXPECT_EQ(texts(), std::vector<std::string>{"网上抄报数据成功！"});
    ASSERT_EQ(server.uploads().size(), 1u);
    const simtax::Upload u = server.uploads()[0];
    EXPECT_EQ(u.sq, daysAgo(3) + rt::Date::today().format("YYYYMMDD"));
    EXPECT_FALSE(u.fpdxx.empty());
    EXPECT_FALSE(u.fphz.empty());
    EXPECT_FALSE(u.szfphz.empty());

    // A day whose details cannot be read stops the upload before anything is sent.
    simdisk::injectRefusal(disks.taxControl(), 0x0E, 0x09, 0xD1, 0x01);
    messages.clear();
    const std::size_t sent = server.businessIds().size();
    EXPECT_FALSE(client->of_internet_upload_fpmx(true, true, true, false));
    EXPECT_EQ(server.businessIds().size(), sent);
    EXPECT_EQ(messages.callCount(), 1u);
}

class HttpsBusinessTest : public BusinessTest {
protected:
    static simtax::ServerOptions options()
    {
        simtax::ServerOptions o;
        o.https = true;
        o.certFile = transfer_test::testPki().file("server.pem");
        o.keyFile = transfer_test::testPki().file("server.key");
        return o;
    }
    HttpsBusinessTest() : BusinessTest(options()) {}
    void SetUp() override
    {
        BusinessTest::SetUp();
        transfer_test::writeTlsSettings(folder.path(), transfer_test::testPki().file("ca.pem"), "", "");
        row.uploadtype = "2";
        putSettings(row);
        client = makeClient();
        client->of_initial_value(1, 9, kDisk, "", "单位", kTaxpayer, "", "");
    }
};

TEST_F(HttpsBusinessTest, UploadAndCountGoOverHttps)
{
    ASSERT_TRUE(client->of_uploadfpmx(std::string("DETAIL")));
    long count = 0;
    ASSERT_TRUE(client->of_findfpmx(rt::Date(2009, 3, 1), rt::Date(2009, 3, 31), count, true, false))
        << messages.lastCall().text;
    EXPECT_EQ(count, 1);
}

} // namespace

// ---------------------------------------------------------------- without the envelope

namespace {

class YbnTest : public BusinessTest {
protected:
    void SetUp() override
    {
        BusinessTest::SetUp();
        row.uploadwebpos = "/elsewhere";   // not used: the path is fixed
        putSettings(row);
        client = std::make_unique<uo_internet_ybn>();
        client->of_initial_value(1, 9, kDisk, "", "单位", kTaxpayer, "", "");
    }
};

TEST_F(YbnTest, AnUploadAndAQueryTravelAsZipsToSkpDo)
{
    EXPECT_FALSE(client->ib_upload_ssl);
    EXPECT_EQ(client->is_urlobj, "/SkpDo");
    EXPECT_EQ(client->is_uploadzip, "upload.zip");

    ASSERT_TRUE(client->of_uploadfpmx(std::string("DETAIL")));
    ASSERT_EQ(server.uploads().size(), 1u);
    EXPECT_EQ(server.uploads()[0].fpmx, "DETAIL");
    long count = 0;
    ASSERT_TRUE(client->of_findfpmx(rt::Date(2009, 3, 1), rt::Date(2009, 3, 31), count, true, false));
    EXPECT_EQ(count, 1);
    for (const simtax::Request& r : server.requests()) {
        EXPECT_EQ(r.path, "/SkpDo");
        EXPECT_EQ(r.body.substr(0, 2), "PK");   // a zip, not a document
    }
    EXPECT_TRUE(exchangeFiles().empty());   // zips and documents all cleaned up

    // A refusal keeps the exchange's files, zips included, and says why.
    server.misbehave(simtax::Misbehaviour::OtherCode, true);
    EXPECT_FALSE(client->of_findfpmx(rt::Date(2009, 3, 1), rt::Date(2009, 3, 31), count, true, false));
    EXPECT_EQ(messages.lastCall().text, "业务处理失败");
    auto files = exchangeFiles();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"download.xml", "download.zip", "upload.xml", "upload.zip"}));
}

} // namespace
