// The security-proxy client against the simulated proxy: message text,
// sessions, reply checks and the refusal of fields that would change a
// message.
#include "tests/device/quillet_proxy_fixture.h"

#include "crypto/text_encoding.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace proxytest;

namespace {

std::string gbk(const std::string& utf8) { return crypto::Utf8ToGbk(utf8).value(); }

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t p = 0;
    for (;;) {
        size_t e = text.find("\r\n", p);
        if (e == std::string::npos) {
            out.push_back(text.substr(p));
            return out;
        }
        out.push_back(text.substr(p, e - p));
        p = e + 2;
    }
}

int queryState(const char* disk, std::string* result = nullptr)
{
    char out[64] = "";
    int r = QueryState(disk, out, sizeof out);
    if (result) *result = out;
    return r;
}

TEST(ProxyClientAlone, RequestBeforeAnyAddressFailsToConnect)
{
    // In a child, so that no address set by another test is in place.
    pid_t pid = fork();
    if (pid == 0) {
        char out[64] = "";
        int r = QueryState("661000000001", out, sizeof out);
        char err[64] = "";
        GetLastErr(err, sizeof err);
        _exit(r == -4 && std::strcmp(err, "80000000") == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

class ProxyClient : public ProxyTest {};

TEST_F(ProxyClient, MessagesAreUpperCasedCheckedAndEndWithTheEndMark)
{
    std::string result;
    ASSERT_EQ(queryState("66100000000a", &result), 0) << lastErr();
    EXPECT_EQ(result, "0");
    const auto all = proxy_->requests();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].kind, "CLIENTIDENTIFY");
    EXPECT_EQ(all[1].kind, "取盘状态");
    EXPECT_EQ(proxy_->rejected(), 0) << "both check values verify on the proxy's side";

    const std::vector<std::string> l = lines(all[1].text);
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[0], "<?XML VERSION=\"1.0\"?>");
    EXPECT_EQ(l[1], "<" + gbk("取盘状态") + ">");
    ASSERT_EQ(l[2].size(), 5 + 16 + 6u);
    EXPECT_EQ(l[2].substr(0, 5), "<TAG>");
    EXPECT_EQ(l[2].substr(5, 16).find_first_not_of("0123456789ABCDEF"), std::string::npos) << l[2];
    EXPECT_EQ(l[3], "<" + gbk("盘编号") + ">000066100000000A</" + gbk("盘编号") + ">") << "upper-cased";
    EXPECT_EQ(l[4], "</" + gbk("取盘状态") + ">");
    ASSERT_EQ(l[5].size(), 17 + 32 + 1u);
    EXPECT_EQ(l[5].substr(0, 17), "<!--CLIENTVERIFY:");
    EXPECT_EQ(l[5].substr(17, 32).find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(l[5].back(), '>');
    EXPECT_EQ(l[6], "<!--OVER-->") << "no line end after the end mark";

    const std::vector<std::string> id = lines(all[0].text);
    ASSERT_EQ(id.size(), 8u);
    EXPECT_EQ(id[1], "<CLIENTIDENTIFY>");
    EXPECT_EQ(id[4].substr(0, 12), "<CLIENTRAND>");
    EXPECT_EQ(id[4].size(), 12 + 32 + 13u);
}

TEST_F(ProxyClient, OneIdentificationPerSessionAndANewRandomAfterDisconnect)
{
    ASSERT_EQ(queryState("661000000001"), 0) << lastErr();
    ASSERT_EQ(queryState("661000000001"), 0) << lastErr();
    EXPECT_EQ(ofKind(proxy_->requests(), "CLIENTIDENTIFY").size(), 1u);

    EXPECT_EQ(DisconnectProxy(), 0);
    ASSERT_EQ(queryState("661000000001"), 0) << lastErr();
    const auto ids = ofKind(proxy_->requests(), "CLIENTIDENTIFY");
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0].fields.at("CLIENTRAND"), ids[1].fields.at("CLIENTRAND"));

    // Opening a disk ends the session that belonged to the disk before.
    char serial[64];
    ASSERT_EQ(OpenDisk(0, serial, sizeof serial), 0);
    ASSERT_EQ(queryState("661000000001"), 0) << lastErr();
    EXPECT_EQ(ofKind(proxy_->requests(), "CLIENTIDENTIFY").size(), 3u);
}

TEST_F(ProxyClient, SessionRandomsAndTagsComeFromTheRandomSource)
{
    quillet::setProxyRandomSource([](uint8_t* p, size_t n) { std::memset(p, 0xA5, n); });
    DisconnectProxy();
    const int r = queryState("661000000001");
    quillet::setProxyRandomSource(nullptr);
    ASSERT_EQ(r, 0) << lastErr();
    const auto all = proxy_->requests();
    ASSERT_EQ(all.size(), 2u);
    std::string a5;
    for (int i = 0; i < 16; ++i) a5 += "A5";
    EXPECT_EQ(all[0].fields.at("CLIENTRAND"), a5);
    EXPECT_NE(all[1].text.find("<TAG>A5A5A5A5A5A5A5A5</TAG>"), std::string::npos);
}

struct ReplyFault {
    const char* name;
    simproxy::Fault fault;
    const char* text;
    int result;
    const char* lastError;
};

TEST_F(ProxyClient, RepliesAreVerifiedBeforeAnyFieldIsUsed)
{
    const ReplyFault cases[] = {
        {"check value off by one digit", simproxy::Fault::BadCheckValue, "", -4, "80020002"},
        {"answer to another request", simproxy::Fault::ForeignTag, "", -4, "80020002"},
        {"empty result element", simproxy::Fault::EmptyResult, "", -4, "80020003"},
        {"proxy's own error", simproxy::Fault::ErrorElement, "DISKLOCKED", -4, "DISKLOCKED"},
        {"end mark in a later piece", simproxy::Fault::SplitEnd, "", 0, ""},
        {"no check mark", simproxy::Fault::NoCheckMark, "", -4, "80020004"},
        {"longer than its buffer", simproxy::Fault::Oversized, "", -4, "80020000"},
        {"connection closed", simproxy::Fault::Hangup, "", -4, "80020000"},
    };
    ASSERT_EQ(queryState("661000000001"), 0) << lastErr();
    for (const ReplyFault& c : cases) {
        proxy_->inject(c.fault, c.text);
        std::string out = "untouched";
        char room[64] = "untouched";
        const int r = QueryState("661000000001", room, sizeof room);
        out = room;
        EXPECT_EQ(r, c.result) << c.name;
        if (c.result != 0) {
            EXPECT_EQ(lastErr(), c.lastError) << c.name;
            EXPECT_EQ(out, "untouched") << c.name << ": nothing of a refused reply reaches the caller";
        } else {
            EXPECT_EQ(out, "0") << c.name;
        }
    }
    // After the dropped connection the next request starts a new session.
    proxy_->clearRequests();
    ASSERT_EQ(queryState("661000000001"), 0) << lastErr();
    EXPECT_EQ(ofKind(proxy_->requests(), "CLIENTIDENTIFY").size(), 1u);
}

TEST_F(ProxyClient, AFailedIdentificationIsNotKeptAsASession)
{
    proxy_->inject(simproxy::Fault::ShortResult);  // PROXYRAND two digits short
    EXPECT_EQ(queryState("661000000001"), -4);
    EXPECT_EQ(lastErr(), "80020005");
    ASSERT_EQ(queryState("661000000001"), 0) << lastErr();
    EXPECT_EQ(ofKind(proxy_->requests(), "CLIENTIDENTIFY").size(), 2u);
}

TEST_F(ProxyClient, AProxyErrorInChineseIsHandedOnWhole)
{
    ASSERT_EQ(queryState("661000000001"), 0);
    proxy_->inject(simproxy::Fault::ErrorElement, "盘已注销");
    EXPECT_EQ(queryState("661000000001"), -4);
    EXPECT_EQ(lastErr(), gbk("盘已注销"));
}

TEST_F(ProxyClient, FieldsThatWouldChangeTheMessageAreRefusedBeforeSending)
{
    char out[64];
    struct Case {
        const char* name;
        std::function<int()> call;
    } cases[] = {
        {"disk number with markup", [&] { return QueryState("6610<TAG>001", out, sizeof out); }},
        {"enterprise type with markup",
         [&] { return RegCompType(1, "440300000000000001A0", "A<B>C1", out, sizeof out); }},
        {"tax authority code with a line end",
         [&] {
             return VerifyShortSKM("661000000001", "20240105", 1, "440300000000000001A0", "1440\r\n<X>",
                                   "", "000400000000", "0212", out, sizeof out);
         }},
    };
    for (auto& c : cases) EXPECT_EQ(c.call(), -3) << c.name;
    EXPECT_TRUE(proxy_->requests().empty()) << "nothing was sent, not even an identification";
}

TEST_F(ProxyClient, KeyTableSettings)
{
    // A table of the proxy's that differs from ours: the proxy refuses our
    // check values and we never believe its answers.
    std::string other = keyHex_;
    other[0] = other[0] == '0' ? '1' : '0';
    quillet::setProxyKeyFile(writeKeyFile(dir_, other));
    SetAddr("127.0.0.1", proxy_->port());
    EXPECT_EQ(queryState("661000000001"), -4);
    EXPECT_EQ(lastErr(), "80020002");

    // Without a table of the installation's, or with one others may read or
    // that is cut short, every request is refused before anything is sent:
    // the all-zero table is never used in its place.
    proxy_->clearRequests();
    const int rejectedBefore = proxy_->rejected();
    struct Refusal {
        const char* what;
        std::function<std::string()> keyFile;
        const char* text;
    } refusals[] = {
        {"missing", [&] { return dir_ + "/none/proxykey.tab"; }, "NO proxykey.tab"},
        {"open to others", [&] { return writeKeyFile(dir_, keyHex_, 0644); }, "BADproxykey.tab"},
        {"cut short", [&] { return writeKeyFile(dir_, keyHex_.substr(2)); }, "BADproxykey.tab"},
        {"a pipe", [&] {
             const std::string fifo = dir_ + "/pipe/proxykey.tab";
             std::filesystem::create_directory(dir_ + "/pipe");
             ::mkfifo(fifo.c_str(), 0600);
             return fifo;
         }, "BADproxykey.tab"},
    };
    for (const Refusal& r : refusals) {
        quillet::setProxyKeyFile(r.keyFile());
        EXPECT_EQ(SetAddr("127.0.0.1", proxy_->port()), 16);
        EXPECT_EQ(queryState("661000000001"), -4) << r.what;
        EXPECT_EQ(lastErr(), r.text) << r.what;
    }
    EXPECT_TRUE(proxy_->requests().empty()) << "nothing was sent, not even an identification";
    EXPECT_EQ(proxy_->rejected(), rejectedBefore);

    // Without a file of its own the library reads the installation's.
    const std::string install = dir_ + "/install";
    std::filesystem::create_directories(install + "/ini");
    writeKeyFile(install + "/ini", keyHex_);
    setenv("FI_INSTALL_DIR", install.c_str(), 1);
    quillet::setProxyKeyFile("");
    SetAddr("127.0.0.1", proxy_->port());
    EXPECT_EQ(queryState("661000000001"), 0) << lastErr();
    unsetenv("FI_INSTALL_DIR");

    // An all-zero table folds to an all-zero key, the same on both sides.
    const std::string zeroDir = dir_ + "/zero";
    std::filesystem::create_directory(zeroDir);
    const std::string zero = writeKeyFile(zeroDir, std::string(256, '0'));
    simproxy::Server zeroProxy(zero);
    ASSERT_TRUE(zeroProxy.start());
    quillet::setProxyKeyFile(zero);
    SetAddr("127.0.0.1", zeroProxy.port());
    EXPECT_EQ(queryState("661000000001"), 0) << lastErr();
    EXPECT_EQ(zeroProxy.rejected(), 0);
    DisconnectProxy();
}

TEST_F(ProxyClient, DataEncipheringGoesInPiecesOf16384Digits)
{
    openTaxControl();
    struct Case {
        size_t digits;
        std::vector<size_t> pieces;
        std::string lastTail;
    } cases[] = {
        {16384, {16384}, "ab"},
        {16386, {16384, 16}, "ab80808080808080"},
        {10, {16}, "abab808080"},
    };
    int type = 20;
    for (const Case& c : cases) {
        proxy_->clearRequests();
        std::string data;
        while (data.size() < c.digits) data += "ab";
        ASSERT_EQ(UpdateInvoType(type++, 0, data.c_str()), 0) << c.digits << ": " << lastErr();
        const auto enc = ofKind(proxy_->requests(), "数据加密");
        ASSERT_EQ(enc.size(), c.pieces.size()) << c.digits;
        for (size_t i = 0; i < enc.size(); ++i) EXPECT_EQ(enc[i].fields.at("数据").size(), c.pieces[i]) << c.digits;
        const std::string last = enc.back().fields.at("数据");
        std::string tail = c.lastTail;
        for (char& ch : tail) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(last.substr(last.size() - tail.size()), tail) << c.digits;
    }
}

}  // namespace
