// The companion program: the server list fetch and choice, the daily gate
// and draw, and the program's start (argument, single instance).
#include "runtime/single_instance.h"
#include "tests/transfer/transfer_fixture.h"
#include "tests/upgrade/upgrade_fixture.h"
#include "upgrade/companion/companion_internet.h"
#include "upgrade/companion/companion_update.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

using upgrade_test::Installation;
using upgrade_test::Server;

struct Companion {
    Installation inst;
    Server server;
    explicit Companion(const std::string& extra = {})
    {
        inst.config("ListHost=127.0.0.1\r\nListPort=" + std::to_string(server->port()) + "\r\n" + extra);
    }
    std::string setting(const char* key) const
    {
        nvo_profile p;
        return p.of_profilestring("ini/config.ini", "UPGRADE", key, "<none>");
    }
};

struct ChoiceCase {
    const char* name;
    const char* code;
    const char* list;
    int result;
    const char* host;   // "<none>": nothing written
    const char* port;
};

TEST(CompanionFetch, ChoosesTheServerThatFitsTheTaxAuthorityCode)
{
    const char* both = "<list><url>default.host</url><port>8080</port>"
                       "<Data Code=\"23\" Url=\"two.host\" Port=\"2002\"/>"
                       "<Data Code=\"2345\" Url=\"four.host\" Port=\"4004\"/>"
                       "<Data code=\"ab\" url=\"letters.host\" port=\"3003\"/>"
                       "<Data Code=\"2345\" Url=\"second.host\" Port=\"5005\"/></list>";
    const ChoiceCase cases[] = {
        {"four characters win over two", "123456789", both, 1, "four.host", "4004"},
        {"two characters when four do not fit", "123999", both, 1, "two.host", "2002"},
        {"letters in either case", "xAB99", both, 1, "letters.host", "3003"},
        {"no entry: the default", "199999", both, 1, "default.host", "8080"},
        {"one character: empty keys match an empty Code", "1",
         "<l><url>d</url><port>1</port><Data Url=\"nocode\" Port=\"1\"/><Data Code=\"\" Url=\"empty.code\" Port=\"9\"/></l>",
         1, "empty.code", "9"},
        {"letters for a port write nothing", "123456",
         "<l><url>d.host</url><port>80</port><Data Code=\"2345\" Url=\"x.host\" Port=\"abc\"/></l>", 1, "<none>",
         "<none>"},
        {"no entries", "123456", "<l><url>d.host</url><port>80</port></l>", 0, "<none>", "<none>"},
        {"default port not a number", "123456", "<l><url>d.host</url><port>eighty</port><Data Code=\"9\"/></l>", 1,
         "<none>", "<none>"},
        {"no default host at all", "123456", "<l><port>80</port><Data Code=\"9\"/></l>", 1, "<none>", "<none>"},
    };
    for (const ChoiceCase& c : cases) {
        Companion s;
        ASSERT_TRUE(s.server->publishServerList(c.list));
        companion::gs_swjgdm = c.code;
        companion::uo_internet u;
        EXPECT_EQ(u.of_internet_upgrade_program(), c.result) << c.name;
        EXPECT_EQ(s.setting("UploadHost"), c.host) << c.name;
        EXPECT_EQ(s.setting("UploadPort"), c.port) << c.name;
        EXPECT_EQ(s.setting("UploadType"), std::string(c.host) == "<none>" ? "<none>" : "1") << c.name;
    }
}

TEST(CompanionFetch, RefusesHostsAndPortsThatAreNotPlain)
{
    const struct { const char* host; const char* port; bool written; } cases[] = {
        {"upgrade.example", "443", true}, {"10.0.0.7", "65535", true}, {"h", "1", true},
        {"http://x.host", "80", false}, {"x.host/path", "80", false}, {"", "80", false}, {"   ", "80", false},
        {"x host", "80", false}, {"x.host\x01", "80", false}, {"x.host", "0", false}, {"x.host", "65536", false},
        {"x.host", "-1", false}, {"x.host", "8.5", false}, {"x.host", "", false},
    };
    for (const auto& k : cases) {
        Companion s;
        companion::uo_internet u;
        u.of_write_xml_ini(std::string(k.host), std::string(k.port));
        EXPECT_EQ(s.setting("UploadHost") != "<none>", k.written) << k.host << " " << k.port;
    }
    Companion s;
    companion::uo_internet u;
    u.of_write_xml_ini(std::nullopt, std::string("80"));
    EXPECT_EQ(s.setting("UploadHost"), "<none>");
}

TEST(CompanionFetch, FailuresLeaveTheSettingsAlone)
{
    {   // no list on the server
        Companion s;
        companion::gs_swjgdm = "123456";
        companion::uo_internet u;
        EXPECT_EQ(u.of_upgrade_program(false), -1);
    }
    {   // an error page in its place
        Companion s;
        ASSERT_TRUE(s.server->publishServerList("<l><url>d.host</url><port>80</port><Data Code=\"2345\"/></l>"));
        s.server->server().misbehave(simtax::Misbehaviour::ErrorPage);
        companion::uo_internet u;
        EXPECT_EQ(u.of_upgrade_program(false), -1);
        EXPECT_EQ(s.setting("UploadHost"), "<none>");
    }
    {   // no list host configured, or plain HTTP not allowed
        Installation inst;
        inst.config("");
        companion::uo_internet u;
        EXPECT_EQ(u.of_upgrade_program(false), -1);
        Server plain(false);
        ASSERT_TRUE(plain->publishServerList("<l><url>d.host</url><port>80</port><Data Code=\"x\"/></l>"));
        inst.config("ListHost=127.0.0.1\r\nListPort=" + std::to_string(plain->port()) + "\r\n");
        companion::uo_internet v;
        EXPECT_EQ(v.of_upgrade_program(false), -1);
        inst.config("ListHost=127.0.0.1\r\nListPort=" + std::to_string(plain->port()) + "\r\nAllowPlainHttp=1\r\n");
        companion::uo_internet w;
        EXPECT_EQ(w.of_upgrade_program(false), 1);
    }
}

TEST(CompanionWindow, RunsOncePerDayAndDrawsWhenAServerIsKnown)
{
    Companion s;
    ASSERT_TRUE(s.server->publishServerList("<l><url>d.host</url><port>8080</port></l>"));
    s.inst.write("upgradexml/foreign.txt", "x");
    s.inst.write("upgradexml/sub/kept.txt", "y");
    companion::gs_swjgdm = "123456";
    companion::w_update w;
    w.today = [] { return std::string("20261217"); };
    int draws = 0, drawn = 1;
    w.draw = [&] {
        ++draws;
        return drawn;
    };
    std::vector<int> waits;
    w.wait = [&](int ms) { waits.push_back(ms); };
    nvo_profile p;

    // No server known: no draw, the fetch runs and the day is recorded.
    EXPECT_TRUE(w.ue_open());
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(waits, std::vector<int>{companion::w_update::kPauseMs});
    EXPECT_EQ(p.of_tolvmern_read_auto(), "20261217");
    EXPECT_FALSE(fs::exists(s.inst / "upgradexml/foreign.txt"));
    EXPECT_FALSE(fs::exists(s.inst / "upgradexml/upgrade.zip"));
    EXPECT_TRUE(fs::exists(s.inst / "upgradexml/sub/kept.txt"));
    const auto requests = s.server->server().requests().size();

    // The same day again: nothing.
    EXPECT_FALSE(w.ue_open());
    EXPECT_EQ(s.server->server().requests().size(), requests);

    // A new day with a server known: only the draw of 8 runs the fetch.
    p.of_tolvmern_write_auto(" 20261216 ");
    p.of_upgrade_write_uploadhost("known.host");
    EXPECT_FALSE(w.ue_open());
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(p.of_tolvmern_read_auto(), "20261216");
    drawn = companion::w_update::kLuckyDraw;
    EXPECT_TRUE(w.ue_open());
    EXPECT_EQ(p.of_tolvmern_read_auto(), "20261217");
    EXPECT_EQ(s.server->server().requests().size(), requests + 1);
}

TEST(CompanionWindow, TheDrawIsOneToTen)
{
    companion::w_update w;
    std::vector<int> seen(11, 0);
    for (int i = 0; i < 2000; ++i) {
        const int d = w.draw();
        ASSERT_GE(d, 1);
        ASSERT_LE(d, 10);
        ++seen[std::size_t(d)];
    }
    for (int d = 1; d <= 10; ++d)
        EXPECT_GT(seen[std::size_t(d)], 0) << d;
}

TEST(CompanionProgram, EndsWithoutArgumentAndAsSecondInstance)
{
    Companion s;
    ASSERT_TRUE(s.server->publishServerList("<l><url>d.host</url><port>8080</port><Data Code=\"x\"/></l>"));
    ::setenv("FI_INSTALL_DIR", s.inst.path().c_str(), 1);
    const std::string exe = std::string(std::getenv("FI_BIN_DIR")) + "/tolvxml";

    EXPECT_EQ(transfer_test::runProgram({exe}), 0);
    EXPECT_FALSE(fs::exists(s.inst / "ini/tolvxml.lock"));
    EXPECT_TRUE(s.server->server().requests().empty());
    {
        const rt::SingleInstance first((s.inst / "ini/tolvxml.lock").string());
        ASSERT_TRUE(first.first());
        EXPECT_EQ(transfer_test::runProgram({exe, "123456"}), 0);
        EXPECT_TRUE(s.server->server().requests().empty());
        const rt::SingleInstance second((s.inst / "ini/tolvxml.lock").string());
        EXPECT_FALSE(second.first());
    }
    EXPECT_EQ(transfer_test::runProgram({exe, "123456"}), 0);
    EXPECT_EQ(s.server->server().requests().size(), 1u);
    EXPECT_EQ(s.setting("UploadHost"), "d.host");
    EXPECT_EQ(s.setting("UploadPort"), "8080");
    ::unsetenv("FI_INSTALL_DIR");
}

} // namespace
