// The upgrade run end to end against the simulated upgrade server on
// loopback HTTPS: list, chains, downloads, digests, staged
// unpacking and the rename-in with rollback.
#include "tests/transfer/transfer_fixture.h"
#include "tests/upgrade/upgrade_fixture.h"
#include "upgrade/frame_processes.h"
#include "transfer/control/varn2.h"
#include "upgrade/uo_internet.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

using simupgrade::EntryKind;
using simupgrade::PackageFile;
using upgrade::uo_internet;
using upgrade_test::QuietRun;
using upgrade_test::Installation;
using upgrade_test::Server;

using upgrade_test::Demo;

std::vector<std::string> states(const uo_internet& u)
{
    return {u.is_update_state.begin(), u.is_update_state.begin() + u.il_update_num};
}

TEST(UpgradeRun, AFullRunUpgradesTheInstallationAlongTheChain)
{
    Demo s;
    s.server->addPackage("00000", "1", "2", {{"bin/app.txt", "app 2"}, {"new/dir/file.txt", "fresh"}});
    s.server->addPackage("00000", "2", "3", {{"bin/app.txt", "app 3"}});
    s.server->addPackage("99999", "1", "2", {{"other.txt", "not ours"}});
    ASSERT_TRUE(s.server->publishList());
    QuietRun u;
    EXPECT_EQ(u.of_internet_upgrade_program(), 1);
    EXPECT_EQ(u.is_upgrade_state, "9");
    EXPECT_EQ(states(u), (std::vector<std::string>{"2", "2"}));
    EXPECT_EQ(s.inst.read("bin/app.txt"), "app 3");
    EXPECT_EQ(s.inst.read("new/dir/file.txt"), "fresh");
    EXPECT_EQ(s.inst.read("keep.txt"), "untouched");
    EXPECT_FALSE(fs::exists(s.inst / "other.txt"));
    EXPECT_FALSE(fs::exists(s.inst / "upgradefile/staging"));
    EXPECT_TRUE(fs::exists(s.inst / "upgradefile/00000_3.zip"));
    // A later call has nothing more to do.
    EXPECT_EQ(u.of_upgrade_program(false), 1);
}

TEST(UpgradeRun, NothingInstalledOrNothingOfferedEndsAtOnce)
{
    {
        Installation inst;
        inst.module("00000.xml", "11111", "1");   // not its own name
        QuietRun u;
        EXPECT_EQ(u.of_upgrade_program(false), 1);
        EXPECT_EQ(u.is_upgrade_state, "9");
    }
    Demo s;
    s.server->addPackage("00000", "7", "8", {{"x.txt", "x"}});
    ASSERT_TRUE(s.server->publishList());
    QuietRun u;
    EXPECT_EQ(u.of_upgrade_program(false), 1);
    EXPECT_EQ(u.il_update_num, 0);
    EXPECT_TRUE(fs::exists(s.inst / "upgradefile/upgrade.xml"));
}

TEST(UpgradeRun, TheConfirmationIsAskedAndARefusalKeepsTheQueue)
{
    Demo s("1");
    s.server->addPackage("00000", "1", "2", {{"bin/app.txt", "app 2"}});
    ASSERT_TRUE(s.server->publishList());
    QuietRun u;
    int asked = 0;
    std::string answer = "0";
    u.openTips = [&] {
        ++asked;
        return answer;
    };
    EXPECT_EQ(u.of_upgrade_program(false), 0);
    EXPECT_EQ(u.is_upgrade_state, "3");
    EXPECT_EQ(s.inst.read("bin/app.txt"), "old app");
    answer = "1";
    EXPECT_EQ(u.of_upgrade_program(false), 1);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(s.inst.read("bin/app.txt"), "app 2");
}

TEST(UpgradeRun, ResumesAfterTheThirdOfFiveDownloadsIsCut)
{
    Demo s;
    for (int i = 1; i <= 5; ++i)
        s.server->addPackage("00000", std::to_string(i), std::to_string(i + 1),
                             {{"bin/app.txt", "app " + std::to_string(i + 1)}, {"p" + std::to_string(i), "x"}});
    ASSERT_TRUE(s.server->publishList());
    s.server->server().misbehave(simtax::Misbehaviour::DropConnection, true, "/download/packages/00000_4.zip");
    QuietRun u;
    EXPECT_EQ(u.of_upgrade_program(false), -1);
    EXPECT_EQ(u.is_upgrade_state, "3");
    EXPECT_EQ(states(u), (std::vector<std::string>{"1", "1", "0", "0", "0"}));
    EXPECT_EQ(s.inst.read("bin/app.txt"), "old app");

    const auto before = s.server->server().requests().size();
    EXPECT_EQ(u.of_upgrade_program(false), 1);
    EXPECT_EQ(states(u), (std::vector<std::string>(5, "2")));
    EXPECT_EQ(s.server->server().requests().size() - before, 3u);   // only the third to fifth again
    EXPECT_EQ(s.inst.read("bin/app.txt"), "app 6");
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(fs::exists(s.inst / ("p" + std::to_string(i))));
}

TEST(UpgradeRun, AWrongDigestIsNeverUnpacked)
{
    Demo s;
    s.server->addPackage("00000", "1", "2", {{"bin/app.txt", "app 2"}});
    s.server->steps()[0].md5 = std::string(32, '0');
    ASSERT_TRUE(s.server->publishList());
    QuietRun u;
    EXPECT_EQ(u.of_upgrade_program(false), -1);
    EXPECT_EQ(u.is_upgrade_state, "3");
    EXPECT_EQ(states(u), (std::vector<std::string>{"0"}));
    EXPECT_EQ(s.inst.read("bin/app.txt"), "old app");
}

TEST(UpgradeRun, ADigestChangedAfterTheDownloadStopsTheUnpacking)
{
    Demo s;
    s.server->addPackage("00000", "1", "2", {{"bin/app.txt", "app 2"}});
    ASSERT_TRUE(s.server->publishList());
    QuietRun u;
    // Held at the frame wait, the downloaded archive is changed under the run.
    bool tampered = false;
    u.frameRunning = [&] {
        if (!tampered) {
            tampered = true;
            s.inst.write("upgradefile/00000_2.zip", "changed");
            return true;
        }
        return false;
    };
    u.wait = [](int) {};
    EXPECT_EQ(u.of_upgrade_program(false), -1);
    EXPECT_EQ(u.is_upgrade_state, "3");
    EXPECT_EQ(states(u), (std::vector<std::string>{"0"}));
    EXPECT_EQ(s.inst.read("bin/app.txt"), "old app");
}

TEST(UpgradeRun, ArchivesWithLinkClimbingOrAbsoluteEntriesAreRefused)
{
    const struct { const char* name; EntryKind kind; } cases[] = {
        {"link", EntryKind::Link}, {"climbing", EntryKind::Climbing}, {"absolute", EntryKind::Absolute},
    };
    for (const auto& k : cases) {
        Demo s;
        const std::string outside = (s.inst.path().parent_path() / ("fi_upg_outside_" + std::string(k.name))).string();
        const std::string entry = k.kind == EntryKind::Absolute ? outside.substr(1)
            : k.kind == EntryKind::Climbing ? "../" + fs::path(outside).filename().string()
            : "bin/link";
        s.server->addPackage("00000", "1", "2",
                             {{"bin/app.txt", "app 2"}, {entry, k.kind == EntryKind::Link ? "/etc/passwd" : "bad",
                                                         k.kind == EntryKind::Climbing ? EntryKind::Plain : k.kind}});
        ASSERT_TRUE(s.server->publishList());
        QuietRun u;
        EXPECT_EQ(u.of_upgrade_program(false), -1) << k.name;
        EXPECT_EQ(u.is_upgrade_state, "3") << k.name;
        EXPECT_EQ(s.inst.read("bin/app.txt"), "old app") << k.name;
        EXPECT_FALSE(fs::exists(fs::symlink_status(s.inst / "bin/link"))) << k.name;
        EXPECT_FALSE(fs::exists(outside)) << k.name;
        EXPECT_FALSE(fs::exists(s.inst / "upgradefile" / fs::path(outside).filename())) << k.name;
    }
}

TEST(UpgradeRun, AReplacementFailingHalfwayLeavesTheInstallationUnchanged)
{
    Demo s;
    s.inst.write("b.txt/inside", "a folder where the package has a file");
    s.server->addPackage("00000", "1", "2",
                         {{"a.txt", "new a"}, {"bin/app.txt", "app 2"}, {"b.txt", "new b"}, {"c/d.txt", "new d"}});
    ASSERT_TRUE(s.server->publishList());
    s.inst.write("a.txt", "old a");
    QuietRun u;
    EXPECT_EQ(u.of_upgrade_program(false), -1);
    EXPECT_EQ(u.is_upgrade_state, "3");
    EXPECT_EQ(states(u), (std::vector<std::string>{"0"}));
    EXPECT_EQ(s.inst.read("a.txt"), "old a");
    EXPECT_EQ(s.inst.read("bin/app.txt"), "old app");
    EXPECT_EQ(s.inst.read("b.txt/inside"), "a folder where the package has a file");
    EXPECT_FALSE(fs::exists(s.inst / "c"));
}

TEST(UpgradeRun, TransfersThatCannotBeTrustedFail)
{
    {   // the server's authority is not known
        Demo s;
        s.inst.config(s.server.settings(), false);
        s.server->addPackage("00000", "1", "2", {{"bin/app.txt", "app 2"}});
        ASSERT_TRUE(s.server->publishList());
        QuietRun u;
        EXPECT_EQ(u.of_upgrade_program(false), -1);
        EXPECT_EQ(u.is_upgrade_state, "1");
    }
    {   // no list on the server, then an error page in its place
        Demo s;
        QuietRun u;
        EXPECT_EQ(u.of_upgrade_program(false), -1);
        EXPECT_EQ(u.is_upgrade_state, "1");
        s.server->addPackage("00000", "1", "2", {{"bin/app.txt", "app 2"}});
        ASSERT_TRUE(s.server->publishList());
        s.server->server().misbehave(simtax::Misbehaviour::ErrorPage, true);
        EXPECT_EQ(u.of_upgrade_program(false), -1);
        EXPECT_EQ(u.is_upgrade_state, "1");
        EXPECT_EQ(u.of_upgrade_program(false), 1);
        EXPECT_EQ(s.inst.read("bin/app.txt"), "app 2");
    }
    {   // a package named by plain HTTP or another scheme
        for (const char* scheme : {"http", "ftp", "file"}) {
            Demo s;
            s.server->addPackage("00000", "1", "2", {{"bin/app.txt", "app 2"}});
            std::string& url = s.server->steps()[0].url;
            url = scheme + url.substr(url.find(':'));
            ASSERT_TRUE(s.server->publishList());
            QuietRun u;
            EXPECT_EQ(u.of_upgrade_program(false), -1) << scheme;
            EXPECT_EQ(u.is_upgrade_state, "3") << scheme;
            EXPECT_EQ(s.inst.read("bin/app.txt"), "old app") << scheme;
        }
    }
}

TEST(UpgradeRun, PlainHttpOnlyWhenTheInstallationAllowsIt)
{
    Installation inst;
    Server server(false);
    inst.module("00000.xml", "00000", "1");
    server->addPackage("00000", "1", "2", {{"bin/app.txt", "app 2"}});
    ASSERT_TRUE(server->publishList());
    inst.config(server.settings());
    {
        QuietRun u;
        EXPECT_EQ(u.of_upgrade_program(false), -1);
        EXPECT_EQ(u.is_upgrade_state, "1");
    }
    inst.config(server.settings() + "AllowPlainHttp=1\r\n");
    QuietRun u;
    EXPECT_EQ(u.of_upgrade_program(false), 1);
    EXPECT_EQ(inst.read("bin/app.txt"), "app 2");
}

TEST(UpgradeRun, APackageAddressMovedToPlainHttpIsNotFollowed)
{
    Demo s;
    Server plain(false);
    const simupgrade::Step step = s.server->addPackage("00000", "1", "2", {{"bin/app.txt", "app 2"}});
    plain->addPackage("00000", "1", "2", {{"bin/app.txt", "app 2"}});
    s.server->steps()[0].url = s.server->baseUrl() + "/moved/00000_2.zip";
    s.server->server().redirect("/moved/00000_2.zip", plain->baseUrl() + "/download/packages/00000_2.zip");
    ASSERT_TRUE(s.server->publishList());
    QuietRun u;
    EXPECT_EQ(u.of_upgrade_program(false), -1);
    EXPECT_EQ(u.is_upgrade_state, "3");
    EXPECT_EQ(u.control().lastError(), "服务器将请求转向了不允许的地址，已拒绝：" + plain->baseUrl()
                                           + "/download/packages/00000_2.zip");
    EXPECT_TRUE(plain->server().requests().empty());
    EXPECT_EQ(s.inst.read("bin/app.txt"), "old app");

    // Moved to another HTTPS address, it is followed.
    s.server->server().redirect("/moved/00000_2.zip", step.url);
    EXPECT_EQ(u.of_upgrade_program(false), 1);
    EXPECT_EQ(s.inst.read("bin/app.txt"), "app 2");
}

TEST(UpgradeRun, PackagesPastTheInstallationsBoundsAreRefused)
{
    struct Case {
        const char* what;
        std::string content;
        std::string error;
    };
    std::mt19937 random(42);
    std::string noise(100 * 1024, '\0');
    for (char& c : noise)
        c = char(random());   // does not deflate below the bound
    const Case cases[] = {
        {"download", noise, "服务器返回的数据超过了64 KB的上限，已拒绝接收"},
        {"unpacked", std::string(1024 * 1024, '\0'), "压缩文件解压后超过了64 KB的上限，已拒绝解压"},
    };
    for (const Case& c : cases) {
        Demo s;
        s.server->addPackage("00000", "1", "2", {{"bin/app.txt", c.content}});
        ASSERT_TRUE(s.server->publishList());
        s.inst.write("ini/config.ini", "[VARN2]\r\nCAFile=" + transfer_test::testPki().file("ca.pem")
                                           + "\r\nMaxReplyKB=64\r\nMaxUnpackedKB=64\r\n[UPGRADE]\r\n"
                                           + s.server.settings());
        QuietRun u;
        EXPECT_EQ(u.of_upgrade_program(false), -1) << c.what;
        EXPECT_EQ(u.is_upgrade_state, "3") << c.what;
        EXPECT_EQ(u.control().lastError(), c.error) << c.what;
        EXPECT_EQ(s.inst.read("bin/app.txt"), "old app") << c.what;
    }
}

TEST(UpgradeRun, PackageNamesThatLeaveTheWorkingFolderAreRefused)
{
    Demo s;
    const simupgrade::Step good = s.server->addPackage("00000", "1", "2", {{"bin/app.txt", "app 2"}});
    s.server->steps()[0].id = "../../evil";
    ASSERT_TRUE(s.server->publishList());
    QuietRun u;
    EXPECT_EQ(u.of_upgrade_program(false), -1);
    EXPECT_EQ(u.is_upgrade_state, "3");
    EXPECT_FALSE(fs::exists(s.inst.path().parent_path() / "evil.zip"));
    EXPECT_EQ(s.inst.read("bin/app.txt"), "old app");
}

} // namespace

namespace {

// The old entry points answer true and touch nothing: no file, no state, no digest.
TEST(UpgradeRun, TheInertEntriesAnswerTrueAndChangeNothing)
{
    Installation inst;
    QuietRun u;
    const std::string target = (inst / "fetched.txt").string();
    std::string md5 = "untouched";
    EXPECT_TRUE(u.of_interactivehttpdata0000("a.xml", "a.zip", "b.zip", (inst / "").string(), true));
    EXPECT_TRUE(u.of_interactivessldata0000("a.xml", "a.zip", "b.zip", (inst / "").string(), true));
    EXPECT_TRUE(u.of_downloadhttpfile0000("http://127.0.0.1:1/x", target, true));
    EXPECT_TRUE(u.of_downloadsslfile0000(target, true));
    EXPECT_TRUE(u.of_addonefile0000(target, target + ".2", true));
    EXPECT_TRUE(u.of_getssltofile0000("127.0.0.1", 1, "/x", target, true));
    EXPECT_TRUE(u.of_postfileto80andsavefile0000("127.0.0.1", 1, "/x", target, target, true));
    EXPECT_TRUE(u.of_postfiletosslandsavefile0000("127.0.0.1", 1, "/x", target, target, true));
    EXPECT_TRUE(u.of_get_md5_0000(1, "abc", md5));
    EXPECT_EQ(md5, "untouched");
    EXPECT_EQ(u.is_upgrade_state, "0");
    EXPECT_FALSE(fs::exists(target));
}

} // namespace
