// Posts and fetches over HTTP and HTTPS against the simulated server.
#include "runtime/text.h"
#include "sim/taxserver/tax_server.h"
#include "tests/transfer/transfer_fixture.h"
#include "transfer/control/varn2.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

namespace fs = std::filesystem;
using simtax::Misbehaviour;
using transfer_test::readAll;
using transfer_test::todaysLog;
using transfer_test::TempFolder;
using transfer_test::testPki;
using transfer_test::writeAll;

namespace {

std::string bytesOf(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = char((i * 7 + 3) & 0xFF);
    return s;
}

class HttpTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GT(server.start(), 0); }
    TempFolder folder;
    simtax::TaxServer server;
    Varn2 control{folder.path().string()};
    std::string at(const std::string& name) const { return (folder / name).string(); }
};

TEST_F(HttpTest, PostSendsTheFileAsItIsAndSavesTheWholeReply)
{
    const std::string body = bytesOf(5000);
    writeAll(at("upload.xml"), body);
    ASSERT_TRUE(control.PostFileTo80AndSaveFile("127.0.0.1", server.port(), "/echo", at("upload.xml"), at("download.xml")));
    EXPECT_EQ(readAll(at("download.xml")), body);
    const simtax::Request r = server.requests().back();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.headers.count("authorization"), 0u);
    EXPECT_EQ(r.headers.count("content-type"), 0u);
    EXPECT_EQ(r.headers.at("user-agent"), "HttpSendRequestEx");

    writeAll(at("empty.xml"), "");
    ASSERT_TRUE(control.PostFileTo80AndSaveFile("127.0.0.1", server.port(), "echo", at("empty.xml"), at("download.xml")));
    EXPECT_EQ(readAll(at("download.xml")), "");
}

TEST_F(HttpTest, PostFailuresKeepTheirReason)
{
    writeAll(at("upload.xml"), "x");
    writeAll(at("download.xml"), "old reply");
    EXPECT_FALSE(control.PostFileTo80AndSaveFile("127.0.0.1", server.port(), "/echo", at("missing.xml"), at("download.xml")));
    EXPECT_TRUE(fs::exists(at("download.xml")));
    EXPECT_EQ(readAll(at("download.xml")), "");

    struct Case {
        Misbehaviour m;
        const char* path;
        std::string error;
    };
    const Case cases[] = {
        {Misbehaviour::ErrorPage, "/echo", "HTTP status 500"},
        {Misbehaviour::None, "/nowhere", "HTTP status 404"},
        {Misbehaviour::DropConnection, "/echo", "\nInternetReadFile failed"},
    };
    for (const Case& c : cases) {
        server.misbehave(c.m);
        EXPECT_FALSE(control.PostFileTo80AndSaveFile("127.0.0.1", server.port(), c.path, at("upload.xml"), at("download.xml")))
            << c.path;
        EXPECT_EQ(control.lastError(), c.error);
    }
    server.misbehave(Misbehaviour::ErrorPage);
    control.PostFileTo80AndSaveFile("127.0.0.1", server.port(), "/echo", at("upload.xml"), at("download.xml"));
    EXPECT_NE(readAll(at("download.xml")).find("500 Internal Server Error"), std::string::npos);
    server.misbehave(Misbehaviour::None);

    EXPECT_FALSE(control.PostFileTo80AndSaveFile("127.0.0.1", transfer_test::freeLoopbackPort(), "/echo",
                                                 at("upload.xml"), at("download.xml")));
    EXPECT_EQ(control.lastError(), "connect error");

    control.SetProxyServerType(4, "", "");
    EXPECT_FALSE(control.PostFileTo80AndSaveFile("127.0.0.1", server.port(), "/echo", at("upload.xml"), at("download.xml")));
    EXPECT_EQ(control.lastError(), "Failed to open session\n");
}

TEST_F(HttpTest, ASlowReplyEndsAtTheReceiveTimeOut)
{
    writeAll(at("upload.xml"), "x");
    server.setSlowMs(2500);
    server.misbehave(Misbehaviour::SlowReply, true);
    control.SetRecTimes(1);
    EXPECT_FALSE(control.PostFileTo80AndSaveFile("127.0.0.1", server.port(), "/echo", at("upload.xml"), at("download.xml")));
    EXPECT_EQ(control.lastError(), "\nInternetReadFile failed");
}

TEST_F(HttpTest, GetHttpToFileFetchesAndReportsTheLibrarysReason)
{
    server.addFile("url.zip", bytesOf(3000));
    ASSERT_TRUE(control.GetHttpToFile("http://127.0.0.1:" + std::to_string(server.port()) + "/files/url.zip", at("url.zip")));
    EXPECT_EQ(readAll(at("url.zip")), bytesOf(3000));

    EXPECT_FALSE(control.GetHttpToFile("http://127.0.0.1:" + std::to_string(transfer_test::freeLoopbackPort()) + "/x",
                                       at("x")));
    EXPECT_FALSE(control.lastError().empty());
    EXPECT_LE(control.lastError().size(), 499u);

    EXPECT_FALSE(control.GetHttpToFile("file:///etc/passwd", at("passwd")));
    EXPECT_EQ(control.lastError(), "(CHttpFile*)pInternetSession.OpenURL");
    EXPECT_EQ(readAll(at("passwd")), "");

    EXPECT_FALSE(control.GetHttpToFile("http://127.0.0.1:" + std::to_string(server.port()) + "/files/url.zip",
                                       at("no/folder/url.zip")));
    EXPECT_EQ(control.lastError(), "CFileException");
}

class HttpsTest : public ::testing::Test {
protected:
    void startServer(const char* cert, const char* key, bool demandClient = false)
    {
        const simtax::TestPki& pki = testPki();
        simtax::ServerOptions o;
        o.https = true;
        o.certFile = pki.file(cert);
        o.keyFile = pki.file(key);
        if (demandClient)
            o.clientCaFile = pki.file("ca.pem");
        server = std::make_unique<simtax::TaxServer>(o);
        ASSERT_GT(server->start(), 0);
        writeAll(at("upload.xml"), "<request/>");
    }
    bool post()
    {
        return control.PostFileToSSLAndSaveFile("127.0.0.1", server->port(), "/echo", at("upload.xml"), at("download.xml"));
    }
    std::string at(const std::string& name) const { return (folder / name).string(); }
    TempFolder folder;
    std::unique_ptr<simtax::TaxServer> server;
    Varn2 control{folder.path().string()};
};

TEST_F(HttpsTest, PostAndFetchWithTheInstallationsAuthority)
{
    startServer("server.pem", "server.key");
    transfer_test::writeTlsSettings(folder.path(), testPki().file("ca.pem"));
    ASSERT_TRUE(post()) << control.lastError();
    EXPECT_EQ(readAll(at("download.xml")), "<request/>");
    EXPECT_EQ(server->requests().back().headers.at("user-agent"), "qmdvoretal");

    server->addFile("k", bytesOf(5000));
    ASSERT_TRUE(control.GetSSLToFile("127.0.0.1", server->port(), "/files/k", at("k"))) << control.lastError();
    EXPECT_EQ(readAll(at("k")), bytesOf(5000));
    EXPECT_EQ(server->requests().back().method, "POST");
    EXPECT_EQ(server->requests().back().headers.at("user-agent"), "qmvoretal");
}

TEST_F(HttpsTest, ARefusedServerCertificateIsNamedWithItsReasonAndLogged)
{
    struct Case {
        const char* cert;
        const char* key;
        const char* why;
    };
    const Case cases[] = {
        {"self-signed.pem", "self-signed.key", "签发机构不受信任"},
        {"other-server.pem", "other-server.key", "签发机构不受信任"},
        {"expired.pem", "expired.key", "证书已过期"},
        {"wrong-host.pem", "wrong-host.key", "证书与服务器地址不符"},
    };
    for (const Case& c : cases) {
        startServer(c.cert, c.key);
        transfer_test::writeTlsSettings(folder.path(), testPki().file("ca.pem"));
        const std::string refused = std::string("服务器证书未被接受：") + c.why;
        EXPECT_FALSE(post()) << c.cert;
        EXPECT_EQ(control.lastError().rfind("UseHttpSendReqEx(). " + refused, 0), 0u) << control.lastError();
        EXPECT_FALSE(control.GetSSLToFile("127.0.0.1", server->port(), "/echo", at("d"))) << c.cert;
        EXPECT_EQ(control.lastError().rfind("SendHttpsRequest(). " + refused, 0), 0u) << control.lastError();
        EXPECT_FALSE(control.GetHttpToFile("https://127.0.0.1:" + std::to_string(server->port()) + "/files/none",
                                           at("d")))
            << c.cert;
        EXPECT_EQ(control.lastError().rfind(refused, 0), 0u) << control.lastError();
        EXPECT_EQ(control.lastError().find("client"), std::string::npos) << control.lastError();
        server->stop();
    }
    control.flushLog();
    EXPECT_NE(todaysLog(folder.path()).find(rt::toGbk("\tPostFileToSSLAndSaveFile,错误信息:[UseHttpSendReqEx(). "
                                                      "服务器证书未被接受：签发机构不受信任")),
              std::string::npos);

    // Without the installation's authority even the right server is unknown.
    transfer_test::writeTlsSettings(folder.path(), "");
    startServer("server.pem", "server.key");
    EXPECT_FALSE(post());
    EXPECT_NE(control.lastError().find("签发机构不受信任"), std::string::npos) << control.lastError();
}

TEST_F(HttpsTest, RedirectsAreFollowedOnlyToSchemesAsSafeAsTheRequests)
{
    startServer("server.pem", "server.key");
    transfer_test::writeTlsSettings(folder.path(), testPki().file("ca.pem"));
    simtax::TaxServer plain;
    ASSERT_GT(plain.start(), 0);
    const std::string secure = "https://127.0.0.1:" + std::to_string(server->port());
    const std::string clear = "http://127.0.0.1:" + std::to_string(plain.port());
    server->addFile("k", bytesOf(3000));
    plain.addFile("k", bytesOf(2000));
    server->redirect("/down", clear + "/files/k");
    server->redirect("/along", secure + "/files/k");
    plain.redirect("/up", secure + "/files/k");

    EXPECT_FALSE(control.GetHttpToFile(secure + "/down", at("down")));
    EXPECT_EQ(control.lastError(), "服务器将请求转向了不允许的地址，已拒绝：" + clear + "/files/k");
    EXPECT_TRUE(plain.requests().empty());

    ASSERT_TRUE(control.GetHttpToFile(secure + "/along", at("along"))) << control.lastError();
    EXPECT_EQ(readAll(at("along")), bytesOf(3000));
    ASSERT_TRUE(control.GetHttpToFile(clear + "/up", at("up"))) << control.lastError();
    EXPECT_EQ(readAll(at("up")), bytesOf(3000));
}

TEST_F(HttpsTest, RepliesPastTheBoundAreRefusedByEveryTransfer)
{
    startServer("server.pem", "server.key");
    simtax::TaxServer plain;
    ASSERT_GT(plain.start(), 0);
    writeAll(folder / "ini" / "config.ini",
             "[VARN2]\r\nCAFile=" + testPki().file("ca.pem") + "\r\nMaxReplyKB=64\r\n");
    const std::size_t bound = 64 * 1024;
    for (simtax::TaxServer* s : {server.get(), &plain}) {
        s->addFile("fits", bytesOf(bound));
        s->addFile("big", bytesOf(bound + 1));
    }
    writeAll(at("fits.bin"), bytesOf(bound));
    writeAll(at("big.bin"), bytesOf(bound + 1));
    const std::string secure = "https://127.0.0.1:" + std::to_string(server->port());
    const std::string clear = "http://127.0.0.1:" + std::to_string(plain.port());
    const std::string refused = "服务器返回的数据超过了64 KB的上限，已拒绝接收";

    struct Case {
        const char* what;
        std::function<bool(const std::string& name)> transfer;   // name: "fits" or "big"
        std::string prefix;
    };
    const Case cases[] = {
        {"GetHttpToFile https", [&](const std::string& n) { return control.GetHttpToFile(secure + "/files/" + n, at("r")); }, ""},
        {"GetHttpToFile http", [&](const std::string& n) { return control.GetHttpToFile(clear + "/files/" + n, at("r")); }, ""},
        {"GetSSLToFile",
         [&](const std::string& n) { return control.GetSSLToFile("127.0.0.1", server->port(), "/files/" + n, at("r")); },
         "SendHttpsRequest(). "},
        {"PostFileToSSLAndSaveFile",
         [&](const std::string& n) {
             return control.PostFileToSSLAndSaveFile("127.0.0.1", server->port(), "/echo", at(n + ".bin"), at("r"));
         },
         "UseHttpSendReqEx(). "},
        {"PostFileTo80AndSaveFile",
         [&](const std::string& n) {
             return control.PostFileTo80AndSaveFile("127.0.0.1", plain.port(), "/echo", at(n + ".bin"), at("r"));
         },
         ""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.transfer("fits")) << c.what << ": " << control.lastError();
        EXPECT_EQ(readAll(at("r")), bytesOf(bound)) << c.what;
        EXPECT_FALSE(c.transfer("big")) << c.what;
        EXPECT_EQ(control.lastError(), c.prefix + refused) << c.what;
        EXPECT_LE(fs::file_size(at("r")), bound) << c.what;
    }
}

TEST_F(HttpsTest, ATricklingServerIsCutOffAtTheExchangesDeadline)
{
    startServer("server.pem", "server.key");
    transfer_test::writeTlsSettings(folder.path(), testPki().file("ca.pem"));
    simtax::TaxServer plain;
    ASSERT_GT(plain.start(), 0);
    plain.addFile("k", bytesOf(100));
    // A byte every 0.4 s never lets the 1 s receive time-out fire; a whole
    // reply would take over 25 s, the deadline is three time-outs.
    for (simtax::TaxServer* s : {server.get(), &plain}) {
        s->setSlowMs(400);
        s->misbehave(Misbehaviour::Trickle);
    }
    const std::string cut = "与服务器的交互超过了3秒的总时限，已中断";
    const std::string clear = "http://127.0.0.1:" + std::to_string(plain.port());
    struct Case {
        const char* what;
        std::function<bool(Varn2&)> transfer;
        std::string error;
    };
    const Case cases[] = {
        {"PostFileToSSLAndSaveFile",
         [&](Varn2& c) { return c.PostFileToSSLAndSaveFile("127.0.0.1", server->port(), "/echo", at("upload.xml"), at("a")); },
         "UseHttpSendReqEx(). " + cut},
        {"PostFileTo80AndSaveFile",
         [&](Varn2& c) { return c.PostFileTo80AndSaveFile("127.0.0.1", plain.port(), "/echo", at("upload.xml"), at("b")); },
         cut},
        {"GetHttpToFile", [&](Varn2& c) { return c.GetHttpToFile(clear + "/files/k", at("c")); }, cut},
    };
    // The three wait side by side, each on a control of its own.
    std::vector<std::unique_ptr<Varn2>> controls;
    std::vector<std::future<bool>> results;
    const auto started = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        controls.push_back(std::make_unique<Varn2>(folder.path().string()));
        controls.back()->SetRecTimes(1);
        results.push_back(std::async(std::launch::async, c.transfer, std::ref(*controls.back())));
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_FALSE(results[i].get()) << cases[i].what;
        EXPECT_EQ(controls[i]->lastError(), cases[i].error) << cases[i].what;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
}

TEST_F(HttpsTest, ADemandedClientCertificateComesFromTheInstallationSetting)
{
    startServer("server.pem", "server.key", true);
    const simtax::TestPki& pki = testPki();
    transfer_test::writeTlsSettings(folder.path(), pki.file("ca.pem"));
    EXPECT_FALSE(post());
    EXPECT_EQ(control.lastError(), "UseHttpSendReqEx().Cannot perform http request, client authentication needed but "
                                   "couldnt detect required client certificate");
    EXPECT_FALSE(control.GetSSLToFile("127.0.0.1", server->port(), "/echo", at("d")));
    EXPECT_EQ(control.lastError(), "SendHttpsRequest(). Cannot perform http request, client authentication needed but "
                                   "couldnt detect required client certificate");

    // A setting that names a file that is not there offers nothing either.
    transfer_test::writeTlsSettings(folder.path(), pki.file("ca.pem"), at("gone.pem"));
    EXPECT_FALSE(post());
    EXPECT_EQ(control.lastError(), "UseHttpSendReqEx().Cannot perform http request, client authentication needed but "
                                   "couldnt detect required client certificate");

    transfer_test::writeTlsSettings(folder.path(), pki.file("ca.pem"), pki.file("client.pem"), pki.file("client.key"));
    EXPECT_TRUE(post()) << control.lastError();
    transfer_test::writeTlsSettings(folder.path(), pki.file("ca.pem"), pki.file("client.p12"));
    EXPECT_TRUE(post()) << control.lastError();
}

TEST_F(HttpsTest, ProxyTypeOutsideTheSessionsFailsAndSlowRepliesTimeOut)
{
    startServer("server.pem", "server.key");
    transfer_test::writeTlsSettings(folder.path(), testPki().file("ca.pem"));
    control.SetProxyServerType(5, "", "");
    EXPECT_FALSE(post());
    EXPECT_EQ(control.lastError(), "ConnectToHttpsServer(). Cannot open internet");

    control.SetProxyServerType(3, "", "");
    server->setSlowMs(2500);
    server->misbehave(Misbehaviour::SlowReply, true);
    control.SetRecTimes(1);
    EXPECT_FALSE(post());
    server->misbehave(Misbehaviour::ErrorPage);
    EXPECT_FALSE(post());
    EXPECT_NE(control.lastError().find("status 500"), std::string::npos) << control.lastError();
}

} // namespace
