// The reachability test and proxied transfers through real proxies:
// tinyproxy (HTTP CONNECT), microsocks (SOCKS5) and the SOCKS4 responder.
#include "runtime/text.h"
#include "sim/taxserver/socks4_responder.h"
#include "sim/taxserver/tax_server.h"
#include "tests/transfer/transfer_fixture.h"
#include "transfer/control/varn2.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>


namespace fs = std::filesystem;
using transfer_test::ChildProxy;
using transfer_test::readAll;
using transfer_test::todaysLog;
using transfer_test::TempFolder;
using transfer_test::writeAll;

namespace {

class ProxyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GT(server.start(), 0);
        writeAll(at("upload.xml"), "<request>代理</request>");
    }
    std::string at(const std::string& name) const { return (folder / name).string(); }
    std::string log()
    {
        control.flushLog();
        return rt::fromGbk(todaysLog(folder.path()));
    }
    void useProxy(long type, int port, const std::string& user = {}, const std::string& password = {})
    {
        control.SetProxyServerType(type, user, password);
        control.SetProxyIPPort("127.0.0.1", port);
    }
    bool post()
    {
        return control.PostFileTo80AndSaveFile("127.0.0.1", server.port(), "/echo", at("upload.xml"), at("download.xml"));
    }
    TempFolder folder;
    simtax::TaxServer server;
    Varn2 control{folder.path().string()};
};

TEST_F(ProxyTest, DirectReachabilitySendsTheProbeAndLogsNothing)
{
    EXPECT_TRUE(control.IsServerCanConnect("127.0.0.1", server.port()));
    EXPECT_TRUE(control.IsServerCanConnect("localhost", server.port()));
    EXPECT_FALSE(control.IsServerCanConnect("127.0.0.1", transfer_test::freeLoopbackPort()));
    for (const long type : {9L, -1L}) {
        control.SetProxyServerType(type, "", "");
        EXPECT_FALSE(control.IsServerCanConnect("127.0.0.1", server.port())) << type;
    }
    EXPECT_EQ(log(), "");
}

TEST_F(ProxyTest, TypeFourConnectsToTheProxyThenFailsTheTunnel)
{
    useProxy(4, server.port());
    EXPECT_FALSE(control.IsServerCanConnect("127.0.0.1", 443));
    EXPECT_NE(log().find("与服务器连接失败,Server:[127.0.0.1:443]"), std::string::npos) << log();
}

TEST_F(ProxyTest, ALogLineGbkCannotHoldIsKeptAsItCame)
{
    useProxy(4, server.port());
    const std::string name = "税务\xF0\x9F\x98\x80";
    EXPECT_FALSE(control.IsServerCanConnect(name, 443));
    control.flushLog();
    const std::string raw = todaysLog(folder.path());
    EXPECT_NE(raw.find("\t与服务器连接失败,Server:[" + name + ":443]"), std::string::npos) << raw;
}

// Takes one CONNECT request on a loopback port and answers it with `answer`.
class OneShotProxy {
public:
    explicit OneShotProxy(std::string answer) : answer_(std::move(answer))
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 1);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 10000) != 1)
                return;
            const int c = ::accept(fd_, nullptr, nullptr);
            char buf[2048];
            while (request_.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                request_.append(buf, std::size_t(n));
            }
            ::send(c, answer_.data(), answer_.size(), MSG_NOSIGNAL);
            ::close(c);
        });
    }
    ~OneShotProxy()
    {
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    std::string request()
    {
        thread_.join();
        thread_ = std::thread([] {});
        return request_;
    }

private:
    std::string answer_, request_;
    int fd_ = -1, port_ = 0;
    std::thread thread_;
};

TEST_F(ProxyTest, TheConnectRequestCarriesTheCredentialsForTheProxyAloneOnOneLine)
{
    const std::string user(40, 'u'), password(40, 'p');   // encoded longer than one base64 line
    OneShotProxy proxy("HTTP/1.0 200 Connection established\r\n\r\n");
    useProxy(0, proxy.port(), user, password);
    EXPECT_TRUE(control.IsServerCanConnect("tax.example", 443));
    const std::string request = proxy.request();
    const std::string pair = user + ":" + password;
    std::string token = varn2::EncodeBase64(reinterpret_cast<const unsigned char*>(pair.data()), int(pair.size()));
    std::erase(token, '\r');
    std::erase(token, '\n');
    EXPECT_EQ(request, "CONNECT tax.example:443 HTTP/1.1\r\nHost: tax.example:443\r\nProxy-Authorization: Basic " + token
                           + "\r\n\r\n");

    OneShotProxy plain("HTTP/1.1 407 Proxy Authentication Required\r\n\r\n");
    useProxy(0, plain.port());
    EXPECT_FALSE(control.IsServerCanConnect("tax.example", 443));
    EXPECT_EQ(plain.request(), "CONNECT tax.example:443 HTTP/1.1\r\nUser-Agent: MyApp/0.1\r\n\r\n");
    EXPECT_NE(log().find("错误信息:[ConnectByHttp HTTP/1.1 407 Proxy Authentication Required"), std::string::npos);
}

TEST_F(ProxyTest, TinyproxyTunnelsWithGoodCredentialsOnly)
{
    ChildProxy proxy;
    if (!proxy.startTinyproxy(folder.path(), "clerk", "s3cret"))
        GTEST_SKIP() << "tinyproxy could not start: " << proxy.why();
    useProxy(0, proxy.port(), "clerk", "s3cret");
    EXPECT_TRUE(control.IsServerCanConnect("127.0.0.1", server.port()));
    EXPECT_TRUE(control.IsServerCanConnect("localhost", server.port()));

    for (const auto& [user, password] : {std::pair<std::string, std::string>{"", ""}, {"clerk", "wrong"}}) {
        useProxy(0, proxy.port(), user, password);
        EXPECT_FALSE(control.IsServerCanConnect("127.0.0.1", server.port())) << user << password;
    }
    const std::string text = log();
    EXPECT_NE(text.find("错误信息:[ConnectByHttp HTTP/1.0 407"), std::string::npos) << text;
    EXPECT_EQ(text.find("s3cret"), std::string::npos);

    // A plain post and an HTTPS post through the same proxy; the server never
    // sees the proxy's credentials.
    useProxy(0, proxy.port(), "clerk", "s3cret");
    ASSERT_TRUE(post()) << control.lastError();
    EXPECT_EQ(readAll(at("download.xml")), readAll(at("upload.xml")));
    EXPECT_EQ(server.requests().back().headers.count("authorization"), 0u);
    EXPECT_EQ(server.requests().back().headers.count("proxy-authorization"), 0u);

    useProxy(0, proxy.port(), "clerk", "wrong");
    EXPECT_FALSE(post());
}

TEST_F(ProxyTest, TinyproxyCarriesHttpsWithoutCredentials)
{
    ChildProxy proxy;
    if (!proxy.startTinyproxy(folder.path()))
        GTEST_SKIP() << "tinyproxy could not start: " << proxy.why();
    const simtax::TestPki& pki = transfer_test::testPki();
    simtax::TaxServer tls({true, pki.file("server.pem"), pki.file("server.key"), {}});
    ASSERT_GT(tls.start(), 0);
    transfer_test::writeTlsSettings(folder.path(), pki.file("ca.pem"));
    useProxy(0, proxy.port());
    EXPECT_TRUE(control.IsServerCanConnect("127.0.0.1", tls.port()));
    ASSERT_TRUE(control.PostFileToSSLAndSaveFile("127.0.0.1", tls.port(), "/echo", at("upload.xml"), at("download.xml")))
        << control.lastError();
    EXPECT_EQ(readAll(at("download.xml")), readAll(at("upload.xml")));
}

TEST_F(ProxyTest, MicrosocksWithAndWithoutAuthentication)
{
    ChildProxy open;
    if (!open.startMicrosocks())
        GTEST_SKIP() << "microsocks could not start: " << open.why();
    useProxy(2, open.port());
    EXPECT_TRUE(control.IsServerCanConnect("127.0.0.1", server.port()));
    // A host name goes to the proxy as a name, never as 255.255.255.255.
    EXPECT_TRUE(control.IsServerCanConnect("localhost", server.port()));
    ASSERT_TRUE(post()) << control.lastError();

    ChildProxy locked;
    ASSERT_TRUE(locked.startMicrosocks("clerk", "s3cret")) << locked.why();
    useProxy(2, locked.port(), "clerk", "s3cret");
    EXPECT_TRUE(control.IsServerCanConnect("127.0.0.1", server.port()));
    ASSERT_TRUE(post()) << control.lastError();
    EXPECT_EQ(server.requests().back().headers.count("authorization"), 0u);

    useProxy(2, locked.port(), "clerk", "wrong");
    EXPECT_FALSE(control.IsServerCanConnect("127.0.0.1", server.port()));
    EXPECT_FALSE(post());
    useProxy(2, locked.port());
    EXPECT_FALSE(control.IsServerCanConnect("127.0.0.1", server.port()));
    const std::string text = log();
    EXPECT_NE(text.find("ConnectBySock5: authans->Ver=1,authans->Status="), std::string::npos) << text;
    EXPECT_NE(text.find("ConnectBySock5: proxyans1->Ver=5,proxyans1->Method=-1"), std::string::npos) << text;
}

TEST_F(ProxyTest, Socks4ResponderTunnelsAndRefuses)
{
    simtax::Socks4Responder socks;
    const int port = socks.start();
    ASSERT_GT(port, 0);
    useProxy(1, port);
    EXPECT_TRUE(control.IsServerCanConnect("127.0.0.1", server.port()));
    // The name is resolved here: the proxy gets an address.
    EXPECT_TRUE(control.IsServerCanConnect("localhost", server.port()));
    ASSERT_TRUE(post()) << control.lastError();
    EXPECT_EQ(readAll(at("download.xml")), readAll(at("upload.xml")));
    const auto seen = socks.requests();
    ASSERT_GE(seen.size(), 3u);
    for (const std::string& r : seen)
        EXPECT_EQ(r, "127.0.0.1:" + std::to_string(server.port()));

    socks.refuse(true);
    EXPECT_FALSE(control.IsServerCanConnect("127.0.0.1", server.port()));
    EXPECT_NE(log().find("ConnectBySock4: proxyans->VN=0,proxyans->CD=91"), std::string::npos);
    EXPECT_FALSE(post());
    EXPECT_EQ(control.lastError(), "connect error");
}

} // namespace
