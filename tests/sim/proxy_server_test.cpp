// The simulated security proxy on its own: it answers only requests whose
// check value verifies, and only after an identification.
#include "sim/proxy/proxy_server.h"
#include "tests/support/temp_folder.h"

#include "crypto/proxy_check.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class RawClient {
public:
    explicit RawClient(uint16_t port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(port);
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ok_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        timeval tv{3, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~RawClient() { ::close(fd_); }
    bool ok() const { return ok_; }

    std::string exchange(const std::string& text)
    {
        if (::send(fd_, text.data(), text.size(), 0) != ssize_t(text.size())) return {};
        std::string reply;
        char buf[4096];
        while (reply.find("<!--OVER-->") == std::string::npos) {
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) break;
            reply.append(buf, size_t(n));
        }
        return reply;
    }

private:
    int fd_ = -1;
    bool ok_ = false;
};

std::string message(const std::string& kind, const std::string& body, const std::string& check)
{
    return "<?XML VERSION=\"1.0\"?>\r\n<" + kind + ">\r\n<TAG>0123456789ABCDEF</TAG>\r\n" + body + "</" + kind +
           ">\r\n<!--CLIENTVERIFY:" + check + ">\r\n<!--OVER-->";
}

class SimProxy : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(dir_ + "/key") << std::string(256, '1');
        server_ = std::make_unique<simproxy::Server>(dir_ + "/key");
        ASSERT_TRUE(server_->start());
        key_.fill(0);  // eight equal rows fold to zero
    }
    void TearDown() override
    {
        server_.reset();
    }
    fitest::TempFolder folder_{"fi_simproxy_"};
    std::string dir_ = folder_.string();
    std::unique_ptr<simproxy::Server> server_;
    std::array<uint8_t, 16> key_{};
};

TEST_F(SimProxy, AnswersOnlyVerifiedRequestsOfAnIdentifiedClient)
{
    RawClient c(server_->port());
    ASSERT_TRUE(c.ok());
    const std::string rand = std::string(32, 'C');
    const std::string idBody = "<CLIENTIP>127.0.0.1</CLIENTIP>\r\n<CLIENTRAND>" + rand + "</CLIENTRAND>\r\n";

    // A wrong check value: an error answer, counted.
    std::string reply = c.exchange(message("CLIENTIDENTIFY", idBody, std::string(32, '0')));
    EXPECT_NE(reply.find(">90000002<"), std::string::npos) << reply;
    EXPECT_EQ(reply.find("<PROXYRAND>"), std::string::npos);
    EXPECT_EQ(server_->rejected(), 1);

    // The right one: the proxy's random, and an answer checked under both.
    const std::string head = message("CLIENTIDENTIFY", idBody, "");
    const std::string covered = head.substr(0, head.find("<!--CLIENTVERIFY:"));
    auto cv = crypto::ProxyCheckValue(covered, rand, "", key_);
    ASSERT_TRUE(cv);
    reply = c.exchange(message("CLIENTIDENTIFY", idBody, *cv));
    const size_t a = reply.find("<PROXYRAND>");
    ASSERT_NE(a, std::string::npos) << reply;
    const std::string proxyRand = reply.substr(a + 11, 32);
    const size_t m = reply.find("<!--CLIENTVERIFY:");
    auto back = crypto::ProxyCheckValue(reply.substr(0, m), rand, proxyRand, key_);
    ASSERT_TRUE(back);
    EXPECT_EQ(reply.substr(m + 17, 32), *back);
    EXPECT_NE(reply.find("<TAG>0123456789ABCDEF</TAG>"), std::string::npos) << "the request's tag comes back";
}

TEST_F(SimProxy, RequestsBeforeAnIdentificationAreRefused)
{
    RawClient c(server_->port());
    ASSERT_TRUE(c.ok());
    const std::string reply = c.exchange(message("QUERY", "<X>1</X>\r\n", std::string(32, '0')));
    EXPECT_NE(reply.find(">90000001<"), std::string::npos) << reply;
}

TEST_F(SimProxy, ElementNamesThatAreNoGbkAreKeptWholeNotCutToAKnownName)
{
    RawClient c(server_->port());
    ASSERT_TRUE(c.ok());
    const std::string data = "\xca\xfd\xbe\xdd";  // GBK of the field name the answers read
    const std::string bad = data + "\xff";           // the same with a byte GBK has no character for
    const std::string body = "<" + data + ">AB</" + data + ">\r\n<" + bad + ">CD</" + bad + ">\r\n";
    c.exchange(message("\xb0\xb2\xc8\xab\xc3\xfc\xc1\xee", body, std::string(32, '0')));
    const auto seen = server_->requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, "安全命令");
    ASSERT_EQ(seen[0].fields.size(), 2u);
    EXPECT_EQ(seen[0].fields.at("数据"), "AB");
    EXPECT_EQ(seen[0].fields.at(bad), "CD");
}

}  // namespace
