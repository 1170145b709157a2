// The installed-module reader, the package list chains and the proxy set-up.
#include "runtime/messagebox.h"
#include "tests/transfer/transfer_fixture.h"
#include "tests/upgrade/upgrade_fixture.h"
#include "transfer/control/varn2.h"
#include "upgrade/uo_internet.h"
#include "upgrade/upgrade_globals.h"

#include <gtest/gtest.h>

namespace {

using upgrade::uo_internet;
using upgrade_test::QuietRun;

using upgrade_test::Installation;

TEST(UpgradeModules, AModuleCountsOnlyUnderItsOwnName)
{
    Installation inst;
    inst.module("m1.xml", "m1", "7", "2.0");
    inst.module("m2.xml", "m1", "8");             // another module's code
    inst.module("M3.XML", "m3", "9");             // letter case of name and item differ
    inst.module("m4.xml", "-", "10");             // no code at all
    inst.write("iniA/m5.xml", "this is not xml");
    gs_xml_filename.push_back("iniA/gone.xml");   // listed, then removed
    ++gi_xml_total;
    QuietRun u;
    ASSERT_TRUE(u.of_read_config_update(false));
    ASSERT_EQ(u.il_cur_num, 2);
    EXPECT_EQ(u.is_cur_fplx[0], "M3");
    EXPECT_EQ(u.is_cur_id[0], "9");
    EXPECT_EQ(u.is_cur_fplx[1], "M1");
    EXPECT_EQ(u.is_cur_id[1], "7");
    EXPECT_EQ(u.is_cur_version[1], "2.0");
    EXPECT_EQ(u.of_get_filename("iniB\\abc.xml"), "abc.xml");
    EXPECT_EQ(u.of_get_filename("abc.xml"), "");
}

TEST(UpgradeModules, AMissingItemIsEmptyNotThePreviousFilesValue)
{
    Installation inst;
    inst.module("a.xml", "a", "5", "1.5");
    inst.module("b.xml", "b", "-", "-");
    QuietRun u;
    u.of_read_config_update(false);
    ASSERT_EQ(u.il_cur_num, 2);
    EXPECT_EQ(u.is_cur_id[1], "");
    EXPECT_EQ(u.is_cur_version[1], "");
}

struct ChainCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> modules;   // type, installed id
    const char* list;
    std::vector<std::string> queued;                            // type_id in order
};

TEST(UpgradeList, ChainsFollowTheInstalledIdentifier)
{
    const char* twoSteps = "<r><Configure Fplx=\"m1\"><Fplx ID=\"1\"><ID>2</ID><URL>u2</URL><MD5>d2</MD5></Fplx>"
                           "<Fplx ID=\"2\"><ID>3</ID><URL>u3</URL></Fplx></Configure>"
                           "<Configure Fplx=\"M1\"><Fplx ID=\"3\"><ID>9</ID></Fplx></Configure></r>";
    const ChainCase cases[] = {
        {"two steps, type in other case", {{"M1", "1"}}, twoSteps, {"m1_2", "m1_3"}},
        {"already at the end", {{"M1", "3"}}, twoSteps, {}},
        {"two modules of one kind", {{"M1", "2"}, {"M1", "2"}}, twoSteps, {"m1_3", "m1_3"}},
        {"no Configure for the type", {{"M2", "1"}}, twoSteps, {}},
        {"loop of two steps", {{"M1", "a"}},
         "<r><Configure Fplx=\"M1\"><Fplx ID=\"a\"><ID>b</ID></Fplx><Fplx ID=\"b\"><ID>a</ID></Fplx></Configure></r>",
         {"M1_b", "M1_a"}},
        {"step pointing at itself", {{"M1", "a"}},
         "<r><Configure Fplx=\"M1\"><Fplx ID=\"a\"><ID>a</ID></Fplx></Configure></r>", {"M1_a"}},
        {"step without ID element", {{"M1", "a"}},
         "<r><Configure Fplx=\"M1\"><Fplx ID=\"a\"><URL>x</URL></Fplx><Fplx ID=\"\"><ID>z</ID></Fplx></Configure></r>",
         {"M1_", "M1_z"}},
        {"two steps from one identifier: the first counts", {{"M1", "1"}},
         "<r><Configure Fplx=\"M1\"><Fplx ID=\"2\"><ID>4</ID></Fplx><Fplx ID=\"1\"><ID>2</ID></Fplx>"
         "<FPLX id=\"1\"><ID>3</ID></FPLX></Configure></r>",
         {"M1_2", "M1_4"}},
        {"not xml", {{"M1", "1"}}, "garbage", {}},
    };
    for (const ChainCase& c : cases) {
        Installation inst;
        inst.write("list.xml", c.list);
        QuietRun u;
        for (const auto& [type, id] : c.modules) {
            ++u.il_cur_num;
            u.is_cur_fplx.push_back(type);
            u.is_cur_id.push_back(id);
        }
        ASSERT_TRUE(u.of_read_xml_downloadconfig(inst.path() / "list.xml", false)) << c.name;
        std::vector<std::string> got;
        for (long i = 0; i < u.il_update_num; ++i) {
            got.push_back(u.is_update_fplx[i] + "_" + u.is_update_id[i]);
            EXPECT_EQ(u.is_update_state[i], "0");
        }
        EXPECT_EQ(got, c.queued) << c.name;
    }
}

TEST(UpgradeList, AStepsMissingElementsAreEmpty)
{
    Installation inst;
    inst.write("list.xml", "<r><Configure Fplx=\"M\"><Fplx ID=\"1\"><ID>2</ID><URL>u</URL><MD5>d</MD5></Fplx>"
                           "<Fplx ID=\"2\"><ID>3</ID></Fplx></Configure></r>");
    QuietRun u;
    u.il_cur_num = 1;
    u.is_cur_fplx = {"M"};
    u.is_cur_id = {"1"};
    ASSERT_TRUE(u.of_read_xml_downloadconfig(inst.path() / "list.xml", false));
    ASSERT_EQ(u.il_update_num, 2);
    EXPECT_EQ(u.is_update_url[1], "");
    EXPECT_EQ(u.is_update_md5[1], "");
    EXPECT_FALSE(u.of_read_xml_downloadconfig(inst.path() / "none.xml", false));
}

TEST(UpgradeSettings, ProxySetUpFollowsTheProxyTable)
{
    const struct { const char* type; long value; bool hostSet; } cases[] = {
        {"HTTP", 0, true}, {"SOCK4", 1, true}, {"SOCK5", 2, true}, {"直连", 3, false},
        {"http", 3, false}, {"", 3, false},
    };
    for (const auto& k : cases) {
        Installation inst;
        inst.config("ProxyType=" + std::string(k.type) + "\r\nProxyHost=127.0.0.1\r\nProxyPort=3128\r\n");
        QuietRun u;
        EXPECT_TRUE(u.of_setproxyservertype(u.is_proxytype, u.is_proxyhost, u.is_proxyport, u.is_username,
                                            u.is_userpasswd, false)) << k.type;
        // Unknown types leave the control at its start value (no proxy).
        if (k.value != 3) {
            EXPECT_EQ(u.control().proxyType(), k.value) << k.type;
        }
        EXPECT_EQ(u.control().recvTimeOutS(), 200) << k.type;
    }
}

// The hosted control's own boxes reach the program's message service: a
// failed test through the proxy whose log line cannot be written says so.
TEST(UpgradeSettings, TheControlsOwnBoxesAreShown)
{
    Installation inst;
    inst.write("LOG", "not a folder");
    inst.config("ProxyType=HTTP\r\nProxyHost=127.0.0.1\r\nProxyPort="
                + std::to_string(transfer_test::freeLoopbackPort()) + "\r\n");
    rt::ScriptedMessageService messages;
    rt::ScopedMessageService scope(messages);
    QuietRun u;
    ASSERT_TRUE(u.of_setproxyservertype(u.is_proxytype, u.is_proxyhost, u.is_proxyport, u.is_username,
                                        u.is_userpasswd, false));
    EXPECT_FALSE(u.of_isservercanconnect("127.0.0.1", 80, true));
    const std::vector<rt::MessageRequest> shown = messages.calls();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "不能打开日志文件");
    EXPECT_EQ(shown[0].text, "错误");
    EXPECT_EQ(shown[1].text, "无法连接服务器！");
}

TEST(UpgradeSettings, ParameterTestNeedsAPlainHostAndDefaultsTheTip)
{
    const struct { const char* host; bool ok; } cases[] = {
        {"127.0.0.1", true}, {"upgrade.example", true}, {"", false}, {"a/b", false},
        {"http://x", false}, {"x y", false}, {"x:1", false},
    };
    for (const auto& k : cases) {
        Installation inst;
        inst.config("UploadHost=" + std::string(k.host) + "\r\n");
        QuietRun u;
        EXPECT_EQ(u.of_checkparameter(false), k.ok) << k.host;
        if (k.ok) {
            EXPECT_EQ(u.is_tips, "1");
        }
    }
    Installation inst;
    inst.config("UploadHost=h\r\nUploadPort=8443\r\n");
    QuietRun u;
    EXPECT_EQ(u.listUrl(), "https://h:8443/download/upgrade.zip");
}

} // namespace
