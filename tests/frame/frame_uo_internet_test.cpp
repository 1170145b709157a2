// The frame's transfer object: its settings from config.ini, the check in
// the upgrade server's words, the proxy and time-out handed to the control,
// the frame's wait window, and the connection test of the upgrade-settings
// window against a loopback listener through the real control.
#include "frame_fixture.h"

#include "frame/uo_internet.h"
#include "runtime/gui/application.h"
#include "runtime/profile.h"
#include "services/nvo_profile.h"
#include "tests/support/loopback_listener.h"
#include "tests/transfer/client_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace {

using Settings = std::map<std::string, std::string>;

struct FrameTransfer : FrameInstallation {
    void SetUp() override
    {
        FrameInstallation::SetUp();
        rt::ensureApplication();
    }
    void configure(const Settings& keys)
    {
        for (const auto& [key, value] : keys)
            ASSERT_TRUE(rt::setProfileString((dir / "ini" / "config.ini").string(), "UPGRADE", key, value));
    }
    // A frame transfer object on the settings, its control a recorder.
    std::unique_ptr<frm::uo_internet> make(const Settings& keys, bool readtimeout = true)
    {
        configure(keys);
        auto o = std::make_unique<frm::uo_internet>(readtimeout);
        auto control = std::make_unique<RecordingControl>();
        recorder = control.get();
        o->ole_object = std::move(control);
        return o;
    }
    RecordingControl* recorder = nullptr;
};

const Settings kComplete = {{"UploadHost", "upgrade.example"}, {"UploadPort", "8080"}, {"UploadType", "1"},
                            {"ProxyType", "直连"}};

Settings with(Settings base, const Settings& more)
{
    for (const auto& [k, v] : more) base[k] = v;
    return base;
}

TEST_F(FrameTransfer, SettingsComeFromConfigIniWithTheFramesFolderAndPath)
{
    auto o = make(with(kComplete, {{"TimeOutSec", " 900 "}, {"Tips", "1"}}));
    EXPECT_TRUE(o->ib_initial);
    EXPECT_EQ(o->is_uploadhost, std::optional<std::string>("upgrade.example"));
    EXPECT_EQ(o->is_timeoutsec, "900");
    EXPECT_EQ(o->ii_timeoutsec, 900);
    EXPECT_EQ(o->is_tips, "1");
    EXPECT_EQ(o->is_urlobj, "/upgradefile");
    EXPECT_TRUE(fs::is_directory(dir / "download"));
    EXPECT_FALSE(fs::exists(dir / "uploadfile"));
    EXPECT_EQ(o->exchangeFile("f.txt"), std::optional<std::string>((dir / "download" / "f.txt").string()));

    // Without an UPGRADE section: direct connection, nothing else.
    fs::remove(dir / "ini" / "config.ini");
    auto bare = make({});
    EXPECT_EQ(bare->is_proxytype, std::optional<std::string>("直连"));
    EXPECT_EQ(bare->is_uploadhost, std::optional<std::string>(""));
}

TEST_F(FrameTransfer, TheCheckStopsAtTheFirstGapInTheUpgradeServersWords)
{
    const struct {
        const char* what;
        Settings keys;
        const char* message;   // nullptr: the check passes
    } cases[] = {
        {"no section", {}, "升级服务器网址不能为空！"},
        {"no port", {{"UploadHost", "h"}}, "升级服务器端口号不能为空！"},
        {"port 0", {{"UploadHost", "h"}, {"UploadPort", "0"}}, "升级服务器端口号不能为空！"},
        {"port 65536", {{"UploadHost", "h"}, {"UploadPort", "65536"}}, "升级服务器端口号不能为空！"},
        {"port not a number", {{"UploadHost", "h"}, {"UploadPort", "80a"}}, "升级服务器端口号不能为空！"},
        {"no port type", {{"UploadHost", "h"}, {"UploadPort", "80"}}, "升级服务器端口号类型错误！"},
        {"port type 3", {{"UploadHost", "h"}, {"UploadPort", "80"}, {"UploadType", "3"}}, "升级服务器端口号类型错误！"},
        {"unknown proxy type", with(kComplete, {{"ProxyType", "FTP"}}), "代理服务器类型错误！"},
        {"proxy without address", with(kComplete, {{"ProxyType", " http "}}), "代理服务器网址不能为空！"},
        {"proxy without port", with(kComplete, {{"ProxyType", "HTTP"}, {"ProxyHost", "p"}}), "代理服务器端口号不能为空！"},
        {"proxy port 70000",
         with(kComplete, {{"ProxyType", "HTTP"}, {"ProxyHost", "p"}, {"ProxyPort", "70000"}}),
         "代理服务器端口号不能为空！"},
        {"SOCK5 without user",
         with(kComplete, {{"ProxyType", "SOCK5"}, {"ProxyHost", "p"}, {"ProxyPort", "1080"}}), "用户名称不能为空！"},
        {"SOCK5 with user, no password",
         with(kComplete, {{"ProxyType", "SOCK5"}, {"ProxyHost", "p"}, {"ProxyPort", "1080"}, {"UserName", "u"}}),
         nullptr},
        {"HTTP complete", with(kComplete, {{"ProxyType", "HTTP"}, {"ProxyHost", "p"}, {"ProxyPort", "3128"}}), nullptr},
        {"direct", kComplete, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir / "ini" / "config.ini");
        messages.clear();
        auto o = make(c.keys);
        EXPECT_EQ(o->of_checkparameter(true), c.message == nullptr);
        if (c.message) {
            ASSERT_EQ(messages.callCount(), 1u);
            EXPECT_EQ(messages.lastCall().title, "错误信息");
            EXPECT_EQ(messages.lastCall().text, c.message);
            EXPECT_EQ(messages.lastCall().icon, rt::Icon::StopSign);
        } else {
            EXPECT_EQ(messages.callCount(), 0u);
        }
        // No settings window follows a failed check.
        for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        messages.clear();
        EXPECT_EQ(o->of_checkparameter(false), c.message == nullptr);
        EXPECT_EQ(messages.callCount(), 0u);
    }
}

TEST_F(FrameTransfer, APasswordThatCannotBeDecipheredFailsTheCheck)
{
    const Settings socks = with(kComplete, {{"ProxyType", "SOCK5"}, {"ProxyHost", "p"}, {"ProxyPort", "1080"},
                                            {"UserName", "u"}});
    configure(socks);
    ASSERT_TRUE(nvo_profile().of_upgrade_write_userpasswd("s3cret"));
    {
        auto o = make({});
        EXPECT_EQ(o->is_userpasswd, std::optional<std::string>("s3cret"));
        EXPECT_TRUE(o->of_checkparameter(true));
    }
    const std::string ini = (dir / "ini" / "config.ini").string();
    std::string stored = rt::profileString(ini, "UPGRADE", "UserPasswd", "");
    ASSERT_FALSE(stored.empty());
    stored.back() = stored.back() == 'A' ? 'B' : 'A';
    ASSERT_TRUE(rt::setProfileString(ini, "UPGRADE", "UserPasswd", stored));
    auto o = make({});
    EXPECT_FALSE(o->is_userpasswd.has_value());
    EXPECT_FALSE(o->of_checkparameter(true));
    EXPECT_EQ(messages.lastCall().text, "用户密码错误！");
}

TEST_F(FrameTransfer, ProxyTypesReachTheControlAsTheTableSays)
{
    const struct {
        const char* type;
        const char* port;
        bool ipportAnswer;
        bool result;
        std::vector<std::string> calls;
    } cases[] = {
        {"直连", "", true, true, {"SetProxyServerType(3,,)", "SetRecTimes(600)"}},
        {"HTTP", "3128", true, true, {"SetProxyServerType(0,,)", "SetProxyIPPort(p,3128)", "SetRecTimes(600)"}},
        {" sock4 ", "1080", true, true, {"SetProxyServerType(1,,)", "SetProxyIPPort(p,1080)", "SetRecTimes(600)"}},
        {"SOCK5", "1080", true, true, {"SetProxyServerType(2,u,pw)", "SetProxyIPPort(p,1080)", "SetRecTimes(600)"}},
        {"FTP", "1", true, true, {"SetProxyServerType(-1,,)", "SetRecTimes(600)"}},
        {"HTTP", "x", true, true, {"SetProxyServerType(0,,)", "SetProxyIPPort(p,0)", "SetRecTimes(600)"}},
        {"HTTP", "3128", false, false, {"SetProxyServerType(0,,)", "SetProxyIPPort(p,3128)", "SetRecTimes(600)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.port);
        messages.clear();
        auto o = make(kComplete);
        recorder->ipport = c.ipportAnswer;
        EXPECT_EQ(o->of_setproxyservertype(std::string(c.type), std::string("p"), std::string(c.port),
                                           std::string("u"), std::string("pw"), true, true),
                  c.result);
        EXPECT_EQ(recorder->calls, c.calls);
        EXPECT_EQ(messages.callCount(), c.result ? 0u : 1u);
        if (!c.result) {
            EXPECT_EQ(messages.lastCall().text, "代理方式连接服务器参数设置错误！");
        }
    }
}

TEST_F(FrameTransfer, ReceiveTimeOutIsTheConfiguredOneAtLeastTenMinutes)
{
    const struct {
        const char* configured;
        bool readtimeout;
        const char* call;
    } cases[] = {{"900", true, "SetRecTimes(900)"}, {"30", true, "SetRecTimes(600)"},
                 {"-5", true, "SetRecTimes(600)"},  {"abc", true, "SetRecTimes(600)"},
                 {"", true, "SetRecTimes(600)"},    {"900", false, "SetRecTimes(1)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.configured) + (c.readtimeout ? "" : " without read time-out"));
        auto o = make(with(kComplete, {{"TimeOutSec", c.configured}}), c.readtimeout);
        ASSERT_TRUE(o->of_setproxyservertype(std::string("直连"), std::string(), std::string(), std::string(),
                                             std::string(), true, false));
        EXPECT_EQ(recorder->calls.back(), c.call);
    }
}

// Notes whether the frame's wait window is up while the control works.
struct WatchingControl : RecordingControl {
    std::vector<bool> waitShown;
    bool waitUp() const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "w_system_wait" && w->isVisible()) return true;
        return false;
    }
    bool SetProxyIPPort(const std::string& ip, long port) override
    {
        waitShown.push_back(waitUp());
        return RecordingControl::SetProxyIPPort(ip, port);
    }
    bool IsServerCanConnect(const std::string& s, long port) override
    {
        waitShown.push_back(waitUp());
        return RecordingControl::IsServerCanConnect(s, port);
    }
};

TEST_F(FrameTransfer, WrappersShowTheFramesWaitWindowAndTheProxySetUpOnlyTheHourglass)
{
    auto o = make(with(kComplete, {{"ProxyType", "HTTP"}, {"ProxyHost", "p"}, {"ProxyPort", "3128"}}));
    auto control = std::make_unique<WatchingControl>();
    WatchingControl* watching = control.get();
    o->ole_object = std::move(control);
    EXPECT_TRUE(o->of_setproxyservertype(o->is_proxytype, o->is_proxyhost, o->is_proxyport, o->is_username,
                                         o->is_userpasswd, true, true));
    EXPECT_TRUE(o->of_ocx_isservercanconnect("upgrade.example", 8080, true, true));
    EXPECT_EQ(watching->waitShown, (std::vector<bool>{false, true}));
    EXPECT_FALSE(watching->waitUp());

    // A download runs the check, the set-up and the test first, into download/.
    watching->calls.clear();
    EXPECT_TRUE(o->of_downloadhttpfile("http://upgrade.example:8080/upgradefile/list.txt", "list.txt", true, false));
    EXPECT_EQ(watching->calls,
              (std::vector<std::string>{"SetProxyServerType(0,,)", "SetProxyIPPort(p,3128)", "SetRecTimes(600)",
                                        "IsServerCanConnect(upgrade.example,8080)",
                                        "GetHttpToFile(http://upgrade.example:8080/upgradefile/list.txt," +
                                            (dir / "download" / "list.txt").string() + ")"}));
}

TEST_F(FrameTransfer, TheSettingsWindowsConnectionTestAgainstALoopbackServer)
{
    configure(kComplete);
    frm::uo_internet o;   // the real control
    fitest::LoopbackListener server;
    ASSERT_GT(server.port(), 0);
    // As the upgrade-settings window tests: the proxy of the window first,
    // then the server, each only after the step before succeeded.
    ASSERT_TRUE(o.of_setproxyservertype(std::string("直连"), std::string(), std::string(), std::string(),
                                        std::string(), true, false));
    EXPECT_TRUE(o.of_ocx_isservercanconnect("127.0.0.1", server.port(), true, false));
    EXPECT_EQ(messages.callCount(), 0u);

    const int closed = transfer_test::freeLoopbackPort();
    EXPECT_FALSE(o.of_ocx_isservercanconnect("127.0.0.1", closed, true, false));
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().title, "错误信息");
    EXPECT_EQ(messages.lastCall().text, "无法连接服务器！");
}

} // namespace
