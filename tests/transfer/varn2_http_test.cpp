// Posts and fetches over HTTP and HTTPS against the simulated server.
#include "runtime/text.h"
#include "sim/taxserver/tax_server.h"
#include "tests/transfer/transfer_fixture.h"
#include "transfer/control/varn2.h"

#include <gtest/gtest.h>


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

TEST_F(HttpsTest, AnUntrustedOrExpiredServerIsRefusedAndLogged)
{
    startServer("other-server.pem", "other-server.key");
    transfer_test::writeTlsSettings(folder.path(), testPki().file("ca.pem"));
    EXPECT_FALSE(post());
    EXPECT_EQ(control.lastError(),
              "UseHttpSendReqEx(). Cannot perform http request, client authentication needed, invalid client certificate is used");
    control.flushLog();
    EXPECT_NE(todaysLog(folder.path()).find(rt::toGbk("\tPostFileToSSLAndSaveFile,错误信息:[UseHttpSendReqEx().")),
              std::string::npos);

    // Without the installation's authority even the right server is unknown.
    transfer_test::writeTlsSettings(folder.path(), "");
    server->stop();
    startServer("server.pem", "server.key");
    EXPECT_FALSE(post());

    transfer_test::writeTlsSettings(folder.path(), testPki().file("ca.pem"));
    server->stop();
    startServer("expired.pem", "expired.key");
    EXPECT_FALSE(control.GetSSLToFile("127.0.0.1", server->port(), "/echo", at("d")));
    EXPECT_EQ(control.lastError(), "SendHttpsRequest(). Cannot perform http request, ERROR_INTERNET_SEC_CERT_DATE_INVALID");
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
