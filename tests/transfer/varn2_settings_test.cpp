// The control's settings, system proxy reading, base64 and its daily log.
#include "runtime/registry.h"
#include "tests/transfer/transfer_fixture.h"
#include "runtime/text.h"
#include "transfer/control/varn2.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using transfer_test::readAll;
using transfer_test::TempFolder;
using transfer_test::writeAll;

namespace {

std::string b64(const std::string& s)
{
    return varn2::EncodeBase64(reinterpret_cast<const unsigned char*>(s.data()), int(s.size()));
}

TEST(Base64, MatchesTheRfcVectorsAndBreaksLinesAfter76Characters)
{
    EXPECT_EQ(b64(""), "");
    EXPECT_EQ(b64("f"), "Zg==");
    EXPECT_EQ(b64("fo"), "Zm8=");
    EXPECT_EQ(b64("foo"), "Zm9v");
    EXPECT_EQ(b64("foobar"), "Zm9vYmFy");
    EXPECT_EQ(b64("user:secret"), "dXNlcjpzZWNyZXQ=");
    EXPECT_EQ(varn2::EncodeBase64(reinterpret_cast<const unsigned char*>("abc"), -1), "");

    struct Case {
        int bytes;
        std::size_t length;
        std::vector<std::size_t> breaks;   // positions of "\r\n"
    };
    const Case cases[] = {{56, 76, {}}, {57, 78, {76}}, {58, 82, {76}}, {114, 156, {76, 154}}};
    for (const Case& c : cases) {
        const std::string out = b64(std::string(std::size_t(c.bytes), 'x'));
        EXPECT_EQ(out.size(), c.length) << c.bytes;
        std::vector<std::size_t> found;
        for (std::size_t p = out.find("\r\n"); p != std::string::npos; p = out.find("\r\n", p + 1))
            found.push_back(p);
        EXPECT_EQ(found, c.breaks) << c.bytes;
    }
    EXPECT_EQ(b64(std::string(58, 'x')).substr(78), "eA==");
}

class ProxyInfoTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("FI_REGISTRY_FILE", (folder / "registry.ini").c_str(), 1); }
    void TearDown() override { unsetenv("FI_REGISTRY_FILE"); }
    void systemProxy(const std::string& value)
    {
        ASSERT_TRUE(rt::registrySet(
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", "ProxyServer",
            value));
    }
    TempFolder folder;
};

TEST_F(ProxyInfoTest, OneProxyForEverythingSetsHttpAndHttpsButNotSocks)
{
    Varn2 control(folder.path().string());
    control.SetProxyIPPort("1.2.3.4", 99);
    systemProxy("10.1.1.1:8080");
    ASSERT_TRUE(control.GetProxyInfo());
    EXPECT_EQ(control.httpProxy(), "10.1.1.1:8080");
    EXPECT_EQ(control.httpHost(), "10.1.1.1");
    EXPECT_EQ(control.httpPort(), 8080);
    EXPECT_EQ(control.httpsHost(), "10.1.1.1");
    EXPECT_EQ(control.httpsPort(), 8080);
    EXPECT_EQ(control.socksHost(), "1.2.3.4");
    EXPECT_EQ(control.socksPort(), 99);
    EXPECT_EQ(control.socksProxy(), "1.2.3.4:99");
}

TEST_F(ProxyInfoTest, PerSchemeEntriesAreTakenCaseSensitively)
{
    Varn2 control(folder.path().string());
    systemProxy("http=a:81;https=b:82;ftp=c:83;socks=d:1080");
    ASSERT_TRUE(control.GetProxyInfo());
    EXPECT_EQ(control.httpProxy(), "a:81");
    EXPECT_EQ(control.httpHost(), "a");
    EXPECT_EQ(control.httpPort(), 81);
    EXPECT_EQ(control.httpsHost(), "b");
    EXPECT_EQ(control.httpsPort(), 82);
    EXPECT_EQ(control.socksProxy(), "d:1080");
    EXPECT_EQ(control.socksHost(), "d");
    EXPECT_EQ(control.socksPort(), 1080);

    Varn2 upper(folder.path().string());
    systemProxy("HTTP=a:81");
    ASSERT_TRUE(upper.GetProxyInfo());
    EXPECT_EQ(upper.httpProxy(), "");

    Varn2 bare(folder.path().string());
    bare.SetProxyIPPort("old", 1);
    systemProxy("http=proxyhost");
    ASSERT_TRUE(bare.GetProxyInfo());
    EXPECT_EQ(bare.httpProxy(), "proxyhost");
    EXPECT_EQ(bare.httpHost(), "old");
    EXPECT_EQ(bare.httpPort(), 1);
}

TEST_F(ProxyInfoTest, MissingOrOverlongValueChangesNothing)
{
    Varn2 control(folder.path().string());
    control.SetProxyIPPort("10.0.0.5", 3128);
    EXPECT_FALSE(control.GetProxyInfo());
    systemProxy(std::string(300, 'a') + ":1");
    EXPECT_FALSE(control.GetProxyInfo());
    EXPECT_EQ(control.httpProxy(), "10.0.0.5:3128");
    EXPECT_EQ(control.socksProxy(), "10.0.0.5:3128");
    EXPECT_EQ(control.httpsHost(), "10.0.0.5");
}

TEST(Varn2Settings, InitialStateAndSetters)
{
    TempFolder folder;
    Varn2 control(folder.path().string());
    EXPECT_EQ(control.proxyType(), 3);
    EXPECT_EQ(control.recvTimeOutS(), 900);
    EXPECT_TRUE(control.SetProxyServerType(7, "", ""));
    EXPECT_EQ(control.proxyType(), 7);
    control.SetRecTimes(0);
    EXPECT_EQ(control.recvTimeOutS(), 0);
    control.SetRecvTimeOutS(30);
    EXPECT_EQ(control.recvTimeOutS(), 30);
}

// RecvTimeOutS is write-only: reading it through the library's export always
// fails with the automation error and leaves the caller's value as it was.
TEST(Varn2Settings, ReadingRecvTimeOutSFailsAsWriteOnly)
{
    // Varn2::GetRecvTimeOutS(long&) const, as the library exports it.
    void* symbol = dlsym(RTLD_DEFAULT, "_ZNK5Varn215GetRecvTimeOutSERl");
    ASSERT_NE(symbol, nullptr);
    Dl_info where{};
    ASSERT_NE(dladdr(symbol, &where), 0);
    EXPECT_EQ(fs::path(where.dli_fname).filename().string().rfind("libVARN2.so", 0), 0u) << where.dli_fname;

    TempFolder folder;
    Varn2 control(folder.path().string());
    for (const long set : {900L, 0L, 45L}) {
        control.SetRecvTimeOutS(set);
        long value = -7;
        EXPECT_EQ(control.GetRecvTimeOutS(value), 0x800A018AL) << set;
        EXPECT_EQ(value, -7) << set;
        EXPECT_EQ(control.recvTimeOutS(), set);
    }
}

TEST(Varn2Registration, WritesThePropertyPageKey)
{
    TempFolder folder;
    setenv("FI_REGISTRY_FILE", (folder.path() / "registry.ini").c_str(), 1);
    EXPECT_FALSE(rt::registryGet(varn2::propertyPageKey(), "").has_value());
    EXPECT_EQ(DllRegisterServer(), 0);
    EXPECT_TRUE(rt::registryGet(varn2::propertyPageKey(), "").has_value());
    unsetenv("FI_REGISTRY_FILE");
}

TEST(TransferLog, AProxyFailureLineIsTimedGbkInTodaysFile)
{
    TempFolder folder;
    const int closedPort = transfer_test::freeLoopbackPort();
    {
        Varn2 control(folder.path().string());
        control.SetProxyServerType(0, "", "");
        control.SetProxyIPPort("127.0.0.1", closedPort);
        EXPECT_FALSE(control.IsServerCanConnect("127.0.0.1", 80));
        control.flushLog();
    }
    const std::string text = transfer_test::todaysLog(folder.path());
    const std::string head = rt::toGbk("与代理连接失败,ProxyServer:[127.0.0.1:" + std::to_string(closedPort) + "],错误代码:[");
    ASSERT_GE(text.size(), 20u);
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[10], ' ');
    EXPECT_EQ(text[19], '\t');
    EXPECT_EQ(text.substr(20, head.size()), head);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

// A log file that cannot be opened (a file where the folder should be, or a
// folder where today's file should be: neither can be written, not even by
// root) costs its line, and the failed call says so once; the log picks up
// again once the file can be opened.
TEST(TransferLog, ALineItsFileCannotTakeIsToldOncePerFailedCall)
{
    enum class Blocker { FileForFolder, FolderForFile };
    for (const Blocker blocker : {Blocker::FileForFolder, Blocker::FolderForFile}) {
        SCOPED_TRACE(int(blocker));
        TempFolder folder;
        const fs::path logs = folder.path() / "LOG";
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char name[32];
        std::strftime(name, sizeof name, "%Y-%m-%d.LOG", &tm);
        const fs::path today = logs / name;
        if (blocker == Blocker::FileForFolder)
            writeAll(logs, "not a folder");
        else
            fs::create_directories(today);
        const int closedPort = transfer_test::freeLoopbackPort();
        Varn2 control(folder.path().string());
        std::vector<std::pair<std::string, std::string>> boxes;
        control.messageHook = [&](const std::string& caption, const std::string& text) {
            boxes.emplace_back(caption, text);
        };
        control.SetProxyServerType(0, "", "");
        control.SetProxyIPPort("127.0.0.1", closedPort);

        EXPECT_FALSE(control.IsServerCanConnect("127.0.0.1", 80));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], std::make_pair(std::string("不能打开日志文件"), std::string("错误")));
        EXPECT_FALSE(control.IsServerCanConnect("127.0.0.1", 80));
        EXPECT_EQ(boxes.size(), 2u);

        fs::remove_all(blocker == Blocker::FileForFolder ? logs : today);
        EXPECT_FALSE(control.IsServerCanConnect("127.0.0.1", 80));
        EXPECT_EQ(boxes.size(), 2u);
        control.flushLog();
        const std::string text = transfer_test::todaysLog(folder.path());
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    }
}

TEST(TransferLog, StartKeepsTheThirtyNewestLogFilesAndNothingElseGoes)
{
    for (const int count : {30, 31, 35}) {
        TempFolder folder;
        const fs::path logs = folder.path() / "LOG";
        for (int i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "2001-01-%02d.LOG", i + 1);
            writeAll(logs / name, "x");
        }
        writeAll(logs / "keep.txt", "mine");
        fs::create_directories(logs / "sub");
        {
            Varn2 control(folder.path().string());
            control.flushLog();
        }
        int left = 0;
        for (const auto& e : fs::directory_iterator(logs))
            left += e.path().extension() == ".LOG";
        EXPECT_EQ(left, 30) << count;
        EXPECT_EQ(fs::exists(logs / "2001-01-01.LOG"), count == 30) << count;
        EXPECT_EQ(fs::exists(logs / "2001-01-05.LOG"), count < 35) << count;
        EXPECT_TRUE(fs::exists(logs / "2001-01-06.LOG")) << count;
        EXPECT_TRUE(fs::exists(logs / "keep.txt"));
        EXPECT_TRUE(fs::exists(logs / "sub"));
    }
}

} // namespace
