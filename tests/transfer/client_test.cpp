// The transfer client: construction, settings and their check, proxy and
// time-out set-up, the wrappers, the exchange in both modes and the envelope.
#include "base/w_ancestor.h"
#include "invoice/module_windows.h"
#include "runtime/gui/application.h"
#include "runtime/registry.h"
#include "runtime/text.h"
#include "services/nvo_auxifunc.h"
#include "services/secret_text.h"
#include "sim/disk/setup.h"
#include "sim/taxserver/tax_server.h"
#include "tests/transfer/client_fixture.h"
#include "transfer/documents/business_document.h"
#include "device/w_public_wait.h"
#include "runtime/gui/window.h"
#include "transfer/client/wait_shown.h"
#include "transfer/control/varn2.h"

namespace fs = std::filesystem;
using transfer_test::readAll;
using transfer_test::writeAll;

namespace {

std::vector<std::string>& settingsOpened()
{
    static std::vector<std::string> v;
    return v;
}

class RecordingSettingsWindow : public w_ancestor {
public:
    RecordingSettingsWindow() : w_ancestor("w_public_cssz") {}
    long open() override
    {
        settingsOpened().push_back(rt::message().stringParm());
        return 0;
    }
};

class UoInternetTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        rt::ensureApplication();
        settingsOpened().clear();
        fiinvoice::registerModuleWindow("w_public_cssz", [] { return std::make_unique<RecordingSettingsWindow>(); });
    }
    void TearDown() override
    {
        fiinvoice::unregisterModuleWindow("w_public_cssz");
        ClientTest::TearDown();
    }
    // A client whose control only records.
    std::unique_ptr<uo_internet> recorded(RecordingControl*& control, bool readtimeout = true)
    {
        auto c = makeClient(readtimeout);
        auto r = std::make_unique<RecordingControl>();
        control = r.get();
        c->ole_object = std::move(r);
        return c;
    }
};

TEST_F(UoInternetTest, ConstructionRegistersTheControlOnceAndNamesTheExchangeFiles)
{
    const std::string key = varn2::propertyPageKey();
    EXPECT_FALSE(rt::registryGet(key, "").has_value());
    auto client = makeClient();
    EXPECT_TRUE(rt::registryGet(key, "").has_value());
    EXPECT_EQ(client->is_uploadzip, "upload.xml");
    EXPECT_EQ(client->is_downloadzip, "download.xml");
    EXPECT_FALSE(client->ib_initial);
    EXPECT_TRUE(fs::is_directory(folder.path() / "uploadfile"));
    EXPECT_EQ(*client->exchangeFile("upload.xml"), (folder.path() / "uploadfile" / "upload.xml").string());
    for (const char* name : {"../../etc/passwd", "../database/x", "sub/a.xml", "..", ""})
        EXPECT_FALSE(client->exchangeFile(name).has_value()) << name;

    EXPECT_TRUE(client->of_initial_value(9, 2, "661", "671", "单位", "440300", "税局", "144"));
    EXPECT_TRUE(client->ib_initial);
    EXPECT_EQ(client->ii_fpbm, 2);
    EXPECT_EQ(client->is_dkdwdm, "440300");
    EXPECT_TRUE(client->of_initial_value(0, 0, "", "", "", "", "", ""));
    EXPECT_EQ(client->is_skpbh, "");
}

TEST_F(UoInternetTest, SettingsAreReadByTheModuleCodeInAnyLetterCase)
{
    {
        auto client = makeClient();
        EXPECT_FALSE(client->of_read_config_program(true));
        EXPECT_FALSE(client->of_checkparameter(true));
        ASSERT_EQ(messages.callCount(), 1u);
        EXPECT_EQ(messages.lastCall().text, "上传服务器网址不能为空！");
        EXPECT_EQ(messages.lastCall().title, "错误信息");
        EXPECT_EQ(settingsOpened(), std::vector<std::string>{"01"});
    }
    SettingsRow row;
    row.fpbm = "KESR";
    row.timeoutsec.reset();
    putSettings(row);
    auto client = makeClient();
    EXPECT_EQ(*client->is_uploadhost, "127.0.0.1");
    EXPECT_EQ(client->ii_timeoutsec, 0);
    EXPECT_EQ(client->is_timeoutsec, "0");
    EXPECT_EQ(client->is_urlobj, "/velmarFramework/UniVelmarService");
    client->ib_upload_ssl = false;
    EXPECT_TRUE(client->of_read_config_program(false));
    EXPECT_EQ(client->is_urlobj, "/SkpDo");
}

struct CheckCase {
    const char* name;
    std::function<void(SettingsRow&)> change;
    const char* message;   // nullptr: passes
    const char* field;
};

TEST_F(UoInternetTest, TheCheckNamesTheFirstFaultyFieldAndOpensTheSettingsWindowThere)
{
    auto text = [](const char* s) { return std::optional<std::string>(s); };
    const CheckCase cases[] = {
        {"all good, direct", [](SettingsRow&) {}, nullptr, ""},
        {"no host", [&](SettingsRow& r) { r.uploadhost.reset(); }, "上传服务器网址不能为空！", "01"},
        {"port letters", [&](SettingsRow& r) { r.uploadport = text("abc"); }, "上传服务器端口号不能为空！", "03"},
        {"port empty", [&](SettingsRow& r) { r.uploadport = text(""); }, "上传服务器端口号不能为空！", "03"},
        {"port 0", [&](SettingsRow& r) { r.uploadport = text("0"); }, "上传服务器端口号不能为空！", "03"},
        {"port 65536", [&](SettingsRow& r) { r.uploadport = text("65536"); }, "上传服务器端口号不能为空！", "03"},
        {"port 65535", [&](SettingsRow& r) { r.uploadport = text("65535"); }, nullptr, ""},
        {"type 3", [&](SettingsRow& r) { r.uploadtype = text("3"); }, "上传服务器端口号类型错误！", "09"},
        {"type blank 1", [&](SettingsRow& r) { r.uploadtype = text(" 1"); }, "上传服务器端口号类型错误！", "09"},
        {"type null passes", [&](SettingsRow& r) { r.uploadtype.reset(); }, nullptr, ""},
        {"proxy type empty", [&](SettingsRow& r) { r.proxytype = text(""); }, "代理服务器类型错误！", "04"},
        {"proxy type FTP", [&](SettingsRow& r) { r.proxytype = text("FTP"); }, "代理服务器类型错误！", "04"},
        {"http no host", [&](SettingsRow& r) { r.proxytype = text("HTTP"); }, "代理服务器网址不能为空！", "05"},
        {"http bad port",
         [&](SettingsRow& r) {
             r.proxytype = text("HTTP");
             r.proxyhost = text("127.0.0.1");
             r.proxyport = text("x");
         },
         "代理服务器端口号不能为空！", "06"},
        {"http without user passes",
         [&](SettingsRow& r) {
             r.proxytype = text("HTTP");
             r.proxyhost = text("127.0.0.1");
             r.proxyport = text("3128");
         },
         nullptr, ""},
        {"sock5 no user",
         [&](SettingsRow& r) {
             r.proxytype = text(" sock5 ");
             r.proxyhost = text("127.0.0.1");
             r.proxyport = text("1080");
         },
         "用户名称不能为空！", "07"},
        {"sock5 null password",
         [&](SettingsRow& r) {
             r.proxytype = text("sock5");
             r.proxyhost = text("127.0.0.1");
             r.proxyport = text("1080");
             r.username = text("u");
             r.userpasswd.reset();
         },
         "用户密码错误！", "08"},
        {"sock5 empty password passes",
         [&](SettingsRow& r) {
             r.proxytype = text("sock5");
             r.proxyhost = text("127.0.0.1");
             r.proxyport = text("1080");
             r.username = text("u");
         },
         nullptr, ""},
    };
    for (const CheckCase& c : cases) {
        SettingsRow row;
        c.change(row);
        putSettings(row);
        messages.clear();
        settingsOpened().clear();
        auto client = makeClient();
        EXPECT_EQ(client->of_checkparameter(false), c.message == nullptr) << c.name;
        EXPECT_EQ(messages.callCount(), 0u) << c.name;
        EXPECT_EQ(client->of_checkparameter(true), c.message == nullptr) << c.name;
        if (c.message == nullptr) {
            EXPECT_EQ(messages.callCount(), 0u) << c.name;
            EXPECT_TRUE(settingsOpened().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(messages.callCount(), 1u) << c.name;
        EXPECT_EQ(messages.lastCall().text, c.message) << c.name;
        EXPECT_EQ(messages.lastCall().icon, rt::Icon::StopSign) << c.name;
        EXPECT_EQ(settingsOpened(), std::vector<std::string>{c.field}) << c.name;
    }
}

TEST_F(UoInternetTest, TheProxyPasswordIsOpenedFromItsSealedFormAndADamagedOneIsReported)
{
    SettingsRow row;
    row.proxytype = "SOCK5";
    row.proxyhost = "127.0.0.1";
    row.proxyport = "1080";
    row.username = "clerk";
    const auto sealed = svc::sealSecret("s3cret", kProxyPasswordPurpose);
    ASSERT_TRUE(sealed.has_value());
    row.userpasswd = *sealed;
    putSettings(row);
    EXPECT_EQ(*makeClient()->is_userpasswd, "s3cret");

    row.userpasswd = "plain-old";
    putSettings(row);
    EXPECT_EQ(*makeClient()->is_userpasswd, "plain-old");

    std::string damaged = *sealed;
    const std::size_t at = damaged.size() / 2;
    damaged[at] = damaged[at] == 'A' ? 'B' : 'A';
    row.userpasswd = damaged;
    putSettings(row);
    auto client = makeClient();
    EXPECT_FALSE(client->is_userpasswd.has_value());
    EXPECT_FALSE(client->of_checkparameter(true));
    EXPECT_EQ(messages.lastCall().text, svc::secretFailureText(svc::SecretStatus::Damaged, "代理密码"));
    EXPECT_EQ(settingsOpened(), std::vector<std::string>{"08"});
}

TEST_F(UoInternetTest, ProxySetUpGivesCredentialsToSock5OnlyAndTheTimeOutRules)
{
    struct Case {
        const char* type;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"SOCK5", {"SetProxyServerType(2,u,p)", "SetProxyIPPort(10.0.0.5,1080)", "SetRecTimes(900)"}},
        {"http", {"SetProxyServerType(0,,)", "SetProxyIPPort(10.0.0.5,1080)", "SetRecTimes(900)"}},
        {" Sock4 ", {"SetProxyServerType(1,,)", "SetProxyIPPort(10.0.0.5,1080)", "SetRecTimes(900)"}},
        {"直连", {"SetProxyServerType(3,,)", "SetRecTimes(900)"}},
        {"FTP", {"SetProxyServerType(-1,,)", "SetRecTimes(900)"}},
    };
    RecordingControl* control = nullptr;
    auto client = recorded(control);
    client->is_timeoutsec = "900";
    for (const Case& c : cases) {
        control->calls.clear();
        EXPECT_TRUE(client->of_setproxyservertype(std::string(c.type), std::string("10.0.0.5"), std::string("1080"),
                                                  std::string("u"), std::string("p"), true, false));
        EXPECT_EQ(control->calls, c.calls) << c.type;
    }

    const std::pair<const char*, long> timeouts[] = {{"900", 900}, {"30", 600}, {"-5", 600}, {"", 600}, {"abc", 600}};
    for (const auto& [configured, given] : timeouts) {
        control->calls.clear();
        client->is_timeoutsec = configured;
        client->of_setproxyservertype(std::string("直连"), {}, {}, {}, {}, false, false);
        EXPECT_EQ(control->calls.back(), "SetRecTimes(" + std::to_string(given) + ")") << configured;
    }
    RecordingControl* fixed = nullptr;
    auto issuing = recorded(fixed, false);
    issuing->is_timeoutsec = "900";
    issuing->of_setproxyservertype(std::string("直连"), {}, {}, {}, {}, false, false);
    EXPECT_EQ(fixed->calls.back(), "SetRecTimes(1)");

    control->ipport = false;
    messages.clear();
    EXPECT_FALSE(client->of_setproxyservertype(std::string("HTTP"), std::string("h"), std::string("1"), {}, {}, false, true));
    EXPECT_EQ(messages.callCount(), 0u);
    EXPECT_FALSE(client->of_setproxyservertype(std::string("HTTP"), std::string("h"), std::string("1"), {}, {}, true, true));
    EXPECT_EQ(messages.lastCall().text, "代理方式连接服务器参数设置错误！");
    EXPECT_EQ(rt::setpointer(rt::Pointer::Arrow), rt::Pointer::Arrow);
}

TEST_F(UoInternetTest, ExchangeCallsTheControlInOrderInBothModes)
{
    SettingsRow row;
    row.uploadport = "8080";
    putSettings(row);
    RecordingControl* control = nullptr;
    auto client = recorded(control);
    const std::string up = *client->exchangeFile("upload.xml"), down = *client->exchangeFile("download.xml");
    ASSERT_TRUE(client->of_interactivehttpdata(up, up, down, client->exchangeFolder(), true, true));
    EXPECT_EQ(control->calls,
              (std::vector<std::string>{"SetProxyServerType(3,,)", "SetRecTimes(900)", "IsServerCanConnect(127.0.0.1,8080)",
                                        "PostFileTo80AndSaveFile(127.0.0.1,8080,/velmarFramework/UniVelmarService," + up
                                            + "," + down + ")"}));

    client->ib_upload_ssl = false;
    client->of_read_config_program(false);
    control->calls.clear();
    const std::string zip = *client->exchangeFile("upload.zip"), dzip = *client->exchangeFile("download.zip");
    ASSERT_TRUE(client->of_interactivessldata(up, zip, dzip, client->exchangeFolder(), true, true));
    EXPECT_EQ(control->calls,
              (std::vector<std::string>{"SetProxyServerType(3,,)", "SetRecTimes(900)", "IsServerCanConnect(127.0.0.1,8080)",
                                        "AddOneFile(" + up + "," + zip + ")",
                                        "PostFileToSSLAndSaveFile(127.0.0.1,8080,/SkpDo," + zip + "," + dzip + ")",
                                        "ExtraceFile(" + dzip + "," + client->exchangeFolder() + ",)"}));

    // Unreachable: nothing is posted and the only message is the wrapper's.
    control->calls.clear();
    control->reachable = false;
    messages.clear();
    EXPECT_FALSE(client->of_interactivehttpdata(up, zip, dzip, client->exchangeFolder(), true, false));
    EXPECT_EQ(control->calls.size(), 3u);
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().text, "无法连接服务器！");

    // Settings that fail the check call nothing at all.
    row.uploadhost.reset();
    putSettings(row);
    client->of_read_config_program(false);
    control->calls.clear();
    EXPECT_FALSE(client->of_interactivehttpdata(up, zip, dzip, client->exchangeFolder(), false, false));
    EXPECT_TRUE(control->calls.empty());
}

TEST_F(UoInternetTest, DownloadsGoToTheUploadServerAndLandInTheExchangeFolder)
{
    SettingsRow row;
    row.uploadport = "8443";
    putSettings(row);
    RecordingControl* control = nullptr;
    auto client = recorded(control);
    ASSERT_TRUE(client->of_downloadsslfile("url.zip", true, false));
    const std::string target = (folder.path() / "uploadfile" / "url.zip").string();
    EXPECT_EQ(control->calls.back(),
              "GetSSLToFile(127.0.0.1,8443,/velmarFramework/UniVelmarService," + target + ")");
    ASSERT_TRUE(client->of_downloadhttpfile("http://127.0.0.1:1/x.zip", "url.zip", true, false));
    EXPECT_EQ(control->calls.back(), "GetHttpToFile(http://127.0.0.1:1/x.zip," + target + ")");
    EXPECT_EQ(control->calls[control->calls.size() - 2], "IsServerCanConnect(127.0.0.1,8443)");

    // A name that would leave the exchange folder fetches nothing.
    control->calls.clear();
    EXPECT_FALSE(client->of_downloadhttpfile("http://127.0.0.1:1/x.zip", "../../escape.zip", true, false));
    EXPECT_EQ(messages.lastCall().text, "文件下载失败！");
    for (const std::string& call : control->calls)
        EXPECT_EQ(call.rfind("GetHttpToFile", 0), std::string::npos);

    // The reachability of the upload server comes first, whatever the URL names.
    control->reachable = false;
    control->calls.clear();
    EXPECT_FALSE(client->of_downloadhttpfile("http://127.0.0.1:1/x.zip", "url.zip", false, false));
    EXPECT_EQ(control->calls.back(), "IsServerCanConnect(127.0.0.1,8443)");
}

TEST_F(UoInternetTest, WrappersShowTheirMessageOnlyWhenAsked)
{
    RecordingControl* control = nullptr;
    auto client = recorded(control);
    control->posted = false;
    control->zipped = false;
    control->unzipped = false;
    const std::pair<std::function<bool(bool)>, const char*> cases[] = {
        {[&](bool tip) { return client->of_ocx_addonefile("a", "b", tip, true); }, "文件压缩失败！"},
        {[&](bool tip) { return client->of_ocx_extracefile("a", "b", "", tip, true); }, "文件解压失败！"},
        {[&](bool tip) { return client->of_ocx_gethttptofile("u", "f", tip, false); }, "文件下载失败！"},
        {[&](bool tip) { return client->of_ocx_getssltofile("s", 1, "o", "f", tip, false); }, "文件下载失败！"},
        {[&](bool tip) { return client->of_ocx_postfileto80andsavefile("s", 1, "o", "a", "b", tip, false); },
         "客户端与服务器交互信息失败！"},
        {[&](bool tip) { return client->of_ocx_postfiletosslandsavefile("s", 1, "o", "a", "b", tip, false); },
         "客户端与服务器交互信息失败！"},
    };
    for (const auto& [call, text] : cases) {
        messages.clear();
        EXPECT_FALSE(call(false));
        EXPECT_EQ(messages.callCount(), 0u) << text;
        EXPECT_FALSE(call(true));
        ASSERT_EQ(messages.callCount(), 1u) << text;
        EXPECT_EQ(messages.lastCall().text, text);
        EXPECT_EQ(messages.lastCall().title, "错误信息");
    }
    EXPECT_EQ(rt::setpointer(rt::Pointer::Arrow), rt::Pointer::Arrow);
}

// A text GBK cannot hold never reaches the envelope library: the upload is
// refused with its own words, a reply is one that cannot be read.
TEST_F(UoInternetTest, TextsWithoutAGbkFormAreRefusedAtTheEnvelope)
{
    auto client = makeClient();
    const std::string noGbk = "<business>\xF0\x9F\x98\x80</business>";
    for (bool tip : {false, true}) {
        messages.clear();
        std::string xml = "kept";
        EXPECT_FALSE(client->of_xml_ssl_write("app", "svc", "KPXXSC", "440300000000000001A0", noGbk, xml, tip));
        EXPECT_EQ(xml, "kept");
        ASSERT_EQ(messages.callCount(), tip ? 1u : 0u);
        if (tip) {
            EXPECT_EQ(messages.lastCall().text, "报文中含有无法按GBK编码的字符，无法上传！");
        }
        messages.clear();
        std::string business = "old", code, message;
        EXPECT_FALSE(client->of_xml_ssl_read(noGbk, business, code, message, tip));
        EXPECT_EQ(business, "");
        EXPECT_EQ(code, "-1");
        EXPECT_EQ(message, "服务器返回的信息无法解析！");
        EXPECT_EQ(messages.callCount(), tip ? 1u : 0u);
    }
}

// Notes whether the wait window and the hour-glass were still there when a message came.
class WaitWatchingMessages : public rt::MessageService {
public:
    int show(const rt::MessageRequest&) override
    {
        waitOpenAtMessage = fitransfer::publicWait().isOpen();
        const rt::Pointer shown = rt::setpointer(rt::Pointer::Arrow);
        rt::setpointer(shown);
        hourGlassAtMessage = shown == rt::Pointer::HourGlass;
        ++count;
        return 1;
    }
    bool waitOpenAtMessage = true, hourGlassAtMessage = true;
    int count = 0;
};

TEST_F(UoInternetTest, TheMessageComesAfterTheWaitWindowHasClosed)
{
    RecordingControl* control = nullptr;
    auto client = recorded(control);
    control->reachable = false;
    WaitWatchingMessages watcher;
    rt::ScopedMessageService scope(watcher);
    fitransfer::publicWait();
    EXPECT_FALSE(client->of_ocx_isservercanconnect("127.0.0.1", 80, true, true));
    ASSERT_EQ(watcher.count, 1);
    EXPECT_FALSE(watcher.waitOpenAtMessage);
    EXPECT_FALSE(watcher.hourGlassAtMessage);
    // Opened by the caller before: the wrapper's close still removes it.
    rt::open(fitransfer::publicWait());
    control->reachable = true;
    EXPECT_TRUE(client->of_ocx_isservercanconnect("127.0.0.1", 80, false, true));
    EXPECT_FALSE(fitransfer::publicWait().isOpen());
}

// A failed exchange whose log line cannot be written (a file stands where the
// log folder should be) says so once, before the exchange's own message.
TEST_F(UoInternetTest, AnExchangeWhoseLogCannotBeWrittenSaysSoOnce)
{
    writeAll(folder.path() / "LOG", "not a folder");
    SettingsRow row;
    row.proxytype = "HTTP";
    row.proxyhost = "127.0.0.1";
    row.proxyport = std::to_string(transfer_test::freeLoopbackPort());
    putSettings(row);
    auto client = makeClient();
    const std::string up = *client->exchangeFile("upload.xml"), down = *client->exchangeFile("download.xml");
    for (int exchange = 1; exchange <= 2; ++exchange) {
        SCOPED_TRACE(exchange);
        messages.clear();
        EXPECT_FALSE(client->of_interactivehttpdata(up, up, down, client->exchangeFolder(), true, false));
        const std::vector<rt::MessageRequest> shown = messages.calls();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].title, "不能打开日志文件");
        EXPECT_EQ(shown[0].text, "错误");
        EXPECT_EQ(shown[1].text, "无法连接服务器！");
    }
}

// ---- against the simulated server, through the real control

class ServerExchangeTest : public UoInternetTest {
protected:
    void SetUp() override
    {
        UoInternetTest::SetUp();
        ASSERT_GT(server.start(), 0);
        SettingsRow row;
        row.uploadport = std::to_string(server.port());
        putSettings(row);
        client = makeClient();
        client->of_initial_value(1, 9, "661000000001", "", "单位", "440300000000000001A0", "", "");
        up = *client->exchangeFile("upload.xml");
        down = *client->exchangeFile("download.xml");
    }
    bool exchange() { return client->of_interactivehttpdata(up, up, down, client->exchangeFolder(), true, false); }
    simtax::TaxServer server;
    std::unique_ptr<uo_internet> client;
    std::string up, down;
};

TEST_F(ServerExchangeTest, AnEnvelopeRoundTripUploadsAnInvoiceAndTheCountQuerySeesIt)
{
    ASSERT_TRUE(client->of_xml_write_uploadfpmx(up, client->is_skpbh, client->is_dkdwdm, client->ii_fpbm,
                                                std::string("2009030120090310"), std::string("DETAIL"), {}, {}, {}, {},
                                                true));
    ASSERT_TRUE(exchange());
    std::string reply, code, message, business;
    ASSERT_TRUE(client->invo_auxifunc.of_readblobfile(down, reply, true));
    ASSERT_TRUE(client->of_xml_ssl_read(reply, business, code, message, true));
    EXPECT_EQ(code, "0");
    EXPECT_NE(business.find("<business id=\"KPXXSC\""), std::string::npos);
    EXPECT_NE(business.find("value=\"上传成功\""), std::string::npos);
    ASSERT_EQ(server.uploads().size(), 1u);
    EXPECT_EQ(server.uploads()[0].fpmx, "DETAIL");
    EXPECT_EQ(server.uploads()[0].version, "1.0.3");

    ASSERT_TRUE(client->of_xml_write_findfpsl(up, client->is_skpbh, client->is_dkdwdm, client->ii_fpbm,
                                              rt::Date(2009, 3, 1), rt::Date(2009, 3, 31), true));
    ASSERT_TRUE(exchange());
    int type = 0;
    long count = 0;
    ASSERT_TRUE(client->of_xml_read_findfpsl(down, client->is_skpbh, client->is_dkdwdm, type, count, code, message, true));
    EXPECT_EQ(type, 9);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(code, "00");
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST_F(ServerExchangeTest, RefusedOrUnreadableEnvelopesAreRefusalsWithAMessage)
{
    ASSERT_TRUE(client->of_xml_write_findfpsj(up, client->is_skpbh, client->is_dkdwdm, 9, true));
    int type = 0;
    long count = 0;
    std::string code, message;

    server.misbehave(simtax::Misbehaviour::EnvelopeRefusal, true);
    ASSERT_TRUE(exchange());
    EXPECT_FALSE(client->of_xml_read_findfpsl(down, "x", "y", type, count, code, message, true));
    EXPECT_EQ(code, "9");
    EXPECT_EQ(message, "纳税人未登记");
    EXPECT_EQ(messages.lastCall().text, "纳税人未登记");

    server.misbehave(simtax::Misbehaviour::BadBody, true);
    ASSERT_TRUE(exchange());
    messages.clear();
    EXPECT_FALSE(client->of_xml_read_findfpsl(down, "x", "y", type, count, code, message, true));
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().text, "服务器返回的信息无法解析！");

    // An empty reply is no envelope at all: accepted with nothing in it.
    server.misbehave(simtax::Misbehaviour::EmptyBody, true);
    ASSERT_TRUE(exchange());
    EXPECT_TRUE(client->of_xml_read_findfpsl(down, "x", "y", type, count, code, message, false));
    EXPECT_EQ(code, "");

    server.misbehave(simtax::Misbehaviour::ErrorPage, true);
    messages.clear();
    EXPECT_FALSE(exchange());
    EXPECT_EQ(messages.lastCall().text, "客户端与服务器交互信息失败！");
}

TEST_F(ServerExchangeTest, TheCountReaderHandsBackWhatAMisbehavingServerSays)
{
    struct Case {
        simtax::Misbehaviour m;
        int type;
        const char* code;
    };
    const Case cases[] = {
        {simtax::Misbehaviour::None, 9, "00"},
        {simtax::Misbehaviour::OtherCode, 9, "99"},
        {simtax::Misbehaviour::OtherType, 999, "00"},
        // No type code in the reply: a type no invoice has.
        {simtax::Misbehaviour::OtherDevice, fitransfer::kNoInvoiceType, ""},
        {simtax::Misbehaviour::Respones, fitransfer::kNoInvoiceType, "91"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(client->of_xml_write_findfpsl(up, client->is_skpbh, client->is_dkdwdm, 9, rt::Date(2009, 3, 1),
                                                  rt::Date(2009, 3, 31), true));
        server.misbehave(c.m, true);
        ASSERT_TRUE(exchange());
        int type = -1;
        long count = -1;
        std::string code, message;
        ASSERT_TRUE(client->of_xml_read_findfpsl(down, client->is_skpbh, client->is_dkdwdm, type, count, code, message,
                                                 true));
        EXPECT_EQ(type, c.type) << int(c.m);
        EXPECT_EQ(code, c.code) << int(c.m);
        EXPECT_EQ(count, 0) << int(c.m);
    }
}

TEST_F(ServerExchangeTest, PurchaseAndMonitoringRepliesCarryWhatTheDiskTakes)
{
    ASSERT_TRUE(client->of_xml_write_uploadgpgl_request(up, client->is_dkdwdm, client->is_skpbh, 9,
                                                        std::string("144031100001"), std::string("00000101"),
                                                        std::string("00000150"), 50, std::string(""), true));
    ASSERT_TRUE(exchange());
    std::map<std::string, std::string> values;
    const fitransfer::ReplyQuery purchase{fitransfer::businessMessage("GPXPQQ"), {"fplx_dm", "gpxxmw"}, true,
                                          client->is_skpbh, client->is_dkdwdm};
    ASSERT_TRUE(fitransfer::readReply(*client, down, purchase, values, true));
    EXPECT_EQ(values["returnCode"], "00");
    EXPECT_EQ(values["gpxxmw"], simdisk::sectionListHex(std::string(48, '0'), {{"144031100001", 101, 50}}));

    ASSERT_TRUE(client->of_xml_write_uploadjksj_request(up, client->is_dkdwdm, client->is_skpbh, 9, {}, {}, true));
    ASSERT_TRUE(exchange());
    const fitransfer::ReplyQuery monitoring{fitransfer::businessMessage("JKHCQQ"), {"fplx_dm", "fpjkmw", "szjkmw"},
                                            true, client->is_skpbh, client->is_dkdwdm};
    ASSERT_TRUE(fitransfer::readReply(*client, down, monitoring, values, true));
    EXPECT_EQ(values["fplx_dm"], "009");
    EXPECT_EQ(values["szjkmw"], simdisk::monitorBlockHex(1, 9));
    EXPECT_EQ(values["fpjkmw"].substr(0, 6), "01002b");
}

TEST_F(ServerExchangeTest, ZipModePacksPostsAndUnpacksAndRefusesAClimbingEntry)
{
    client->ib_upload_ssl = false;
    client->of_read_config_program(false);
    const std::string zip = *client->exchangeFile("upload.zip"), dzip = *client->exchangeFile("download.zip");
    ASSERT_TRUE(client->of_xml_write_findfpsl(up, client->is_skpbh, client->is_dkdwdm, 9, rt::Date(2009, 3, 1),
                                              rt::Date(2009, 3, 31), true));
    fs::remove(down);
    ASSERT_TRUE(client->of_interactivehttpdata(up, zip, dzip, client->exchangeFolder(), true, false));
    EXPECT_EQ(server.requests().back().path, "/SkpDo");
    int type = 0;
    long count = -1;
    std::string code, message;
    ASSERT_TRUE(client->of_xml_read_findfpsl(down, client->is_skpbh, client->is_dkdwdm, type, count, code, message, true));
    EXPECT_EQ(code, "00");
    EXPECT_EQ(count, 0);

    server.misbehave(simtax::Misbehaviour::ClimbingZip, true);
    EXPECT_FALSE(client->of_interactivehttpdata(up, zip, dzip, client->exchangeFolder(), true, false));
    EXPECT_EQ(messages.lastCall().text, "文件解压失败！");
    EXPECT_FALSE(fs::exists(folder.path() / "download.xml"));
}

} // namespace
