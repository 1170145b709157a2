// The settings file config.ini, the proxy-type table and the stored proxy
// password, through a real file and the real cipher library.
#include "services/control_adapter.h"
#include "services/nvo_profile.h"

#include "installation_fixture.h"

#include "runtime/gui/application.h"
#include "runtime/gui/controls.h"
#include "runtime/text.h"

#include <sys/stat.h>

#include <functional>

namespace fs = std::filesystem;

namespace {

class ProfileTest : public InstallationTest {
protected:
    std::string config() const { return readFile("ini/config.ini"); }
    nvo_profile profile;
};

TEST_F(ProfileTest, EveryReadOfAMissingFileGivesItsDefaultAndCreatesNothing)
{
    using Read = std::string (nvo_profile::*)() const;
    struct Case {
        const char* key;
        Read read;
        const char* expected;
    } cases[] = {
        {"PortType", &nvo_profile::of_upgrade_read_porttype, "2"},
        {"ProxyType", &nvo_profile::of_upgrade_read_proxytype, "直连"},
        {"ProxyHost", &nvo_profile::of_upgrade_read_proxyhost, ""},
        {"ProxyPort", &nvo_profile::of_upgrade_read_proxyport, ""},
        {"TimeOutSec", &nvo_profile::of_upgrade_read_timeoutsec, ""},
        {"UserName", &nvo_profile::of_upgrade_read_username, ""},
        {"UploadHost", &nvo_profile::of_upgrade_read_uploadhost, ""},
        {"UploadPort", &nvo_profile::of_upgrade_read_uploadport, ""},
        {"UploadType", &nvo_profile::of_upgrade_read_uploadtype, ""},
        {"Tips", &nvo_profile::of_upgrade_read_tips, ""},
        {"BackupPath", &nvo_profile::of_tolvmern_read_backuppath, ""},
        {"Style", &nvo_profile::of_tolvmern_read_style, ""},
        {"Upload", &nvo_profile::of_tolvmern_read_upload, ""},
        {"Upgrade", &nvo_profile::of_tolvmern_read_upgrade, ""},
        {"Auto", &nvo_profile::of_tolvmern_read_auto, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ((profile.*c.read)(), c.expected) << c.key;
    std::string password = "left over", info = "left over";
    EXPECT_TRUE(profile.of_upgrade_read_userpasswd(password, info));
    EXPECT_EQ(password, "");
    EXPECT_EQ(info, "");
    EXPECT_FALSE(fs::exists(path("ini/config.ini")));
}

TEST_F(ProfileTest, WriteChangesOneKeyAndKeepsEveryOtherByte)
{
    // GBK text, CRLF line ends, a comment, a blank line and keys of other programs.
    std::string before = rt::toGbk("; 设置\r\n[UPGRADE]\r\nProxyHost=10.0.0.1\r\nProxyPort=8080\r\n"
                                   "UserPasswd=00112233\r\nProxyType=直连\r\n\r\n[TOLVMERN]\r\nStyle=0\r\n"
                                   "Auto=20260101\r\nBackupPath=D:\\备份\r\n");
    writeFile("ini/config.ini", before);

    ASSERT_TRUE(profile.of_upgrade_write_proxyhost("proxy.example"));
    std::string expected = before;
    expected.replace(expected.find("10.0.0.1"), 8, "proxy.example");
    EXPECT_EQ(config(), expected);

    nvo_profile other;   // made before the next write, reads it all the same
    ASSERT_TRUE(profile.of_tolvmern_write_upload("20261217"));
    EXPECT_EQ(other.of_tolvmern_read_upload(), "20261217");
    EXPECT_EQ(other.of_tolvmern_read_auto(), "20260101");
    EXPECT_EQ(other.of_tolvmern_read_backuppath(), "D:\\备份");
    EXPECT_EQ(other.of_upgrade_read_proxyport(), "8080");
    // The new key goes after the last entry of its section; nothing else moves.
    EXPECT_EQ(config(), expected + "Upload=20261217\r\n");
}

TEST_F(ProfileTest, ReadsTrimBlanksWritesKeepThem)
{
    ASSERT_TRUE(profile.of_upgrade_write_username("  clerk 1  "));
    EXPECT_NE(config().find("UserName=  clerk 1  "), std::string::npos);
    EXPECT_EQ(profile.of_upgrade_read_username(), "clerk 1");
}

TEST_F(ProfileTest, WriteCreatesAMissingFileButNoFolder)
{
    ASSERT_TRUE(profile.of_tolvmern_write_upgrade("20261217"));
    std::string text = config();
    EXPECT_NE(text.find("[TOLVMERN]"), std::string::npos);
    EXPECT_NE(text.find("Upgrade=20261217"), std::string::npos);
    EXPECT_EQ(text.find("UPGRADE]"), std::string::npos);

    fs::remove_all(path("ini"));
    EXPECT_FALSE(profile.of_tolvmern_write_upgrade("20261218"));
    EXPECT_FALSE(fs::exists(path("ini")));
}

// The password as read, or "!" + the clerk's text when the read failed.
std::string readPassword(const nvo_profile& profile)
{
    std::string password, info;
    if (!profile.of_upgrade_read_userpasswd(password, info)) {
        EXPECT_EQ(password, "");
        return "!" + info;
    }
    EXPECT_EQ(info, "");
    return password;
}

TEST_F(ProfileTest, ProxyPasswordIsStoredSealedAndReadsBack)
{
    for (const std::string& password : {std::string(""), std::string("12345678"), std::string("密码12345"),
                                        std::string("trailing  "), std::string(512, 'x'), std::string(2000, 'y')}) {
        SCOPED_TRACE(password);
        ASSERT_TRUE(profile.of_upgrade_write_userpasswd(password));
        std::string stored = profile.of_profilestring("ini/config.ini", "UPGRADE", "UserPasswd", "?");
        if (password.empty()) {
            EXPECT_EQ(stored, "");
        } else {
            EXPECT_EQ(stored.rfind("sec1:", 0), 0u);
            EXPECT_EQ(stored.find(password), std::string::npos);
            EXPECT_EQ(stored.find(rt::toGbk(password)), std::string::npos);
        }
        EXPECT_EQ(readPassword(profile), password);
        EXPECT_EQ(readPassword(nvo_profile()), password);
    }
    // The key is the installation's own, kept owner-only; Mordax's is not used.
    struct stat st {};
    ASSERT_EQ(::stat(path("ini/secret.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(path("ini/mordax.key")));
}

TEST_F(ProfileTest, APasswordStoredTheOldWayIsReadOnceAndStoredSealed)
{
    // Key and cipher text worked out by hand from the library's triple-DES variant.
    writeFile("ini/mordax.key", "0123456789abcdeffedcba9876543210\n");
    ASSERT_EQ(::chmod(path("ini/mordax.key").c_str(), 0600), 0);
    writeFile("ini/config.ini", "[UPGRADE]\r\nProxyHost=10.0.0.1\r\nUserPasswd=C25827090C92C3F4\r\nUserName=u\r\n");

    EXPECT_EQ(readPassword(profile), "Mordax");
    std::string text = config();
    EXPECT_EQ(text.find("C25827090C92C3F4"), std::string::npos);
    EXPECT_NE(text.find("UserPasswd=sec1:"), std::string::npos);
    EXPECT_EQ(text.rfind("[UPGRADE]\r\nProxyHost=10.0.0.1\r\nUserPasswd=sec1:", 0), 0u);
    EXPECT_NE(text.find("\r\nUserName=u\r\n"), std::string::npos);

    // From now on the old key plays no part.
    fs::remove(path("ini/mordax.key"));
    EXPECT_EQ(readPassword(profile), "Mordax");
    EXPECT_EQ(config(), text);
}

TEST_F(ProfileTest, APasswordThatCannotBeDecipheredIsAnErrorNotAnEmptyPassword)
{
    const std::string damaged = "!代理密码无法解密或已被改动，请重新设置代理密码！";
    ASSERT_TRUE(profile.of_upgrade_write_userpasswd("secret"));
    std::string sealed = profile.of_profilestring("ini/config.ini", "UPGRADE", "UserPasswd", "");
    std::string tampered = sealed;
    tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
    for (const std::string& stored : {tampered, sealed.substr(0, sealed.size() - 2), std::string("not hex at all"),
                                      std::string("0123456789abcdeg"), std::string("zz")}) {
        ASSERT_TRUE(profile.of_setprofilestring("ini/config.ini", "UPGRADE", "UserPasswd", stored));
        EXPECT_EQ(readPassword(profile), damaged) << stored;
        // Nothing is written over a value that did not open.
        EXPECT_EQ(profile.of_profilestring("ini/config.ini", "UPGRADE", "UserPasswd", ""), stored);
    }
    std::string password = "x";
    EXPECT_FALSE(profile.of_cipher_des(tampered));
    password = sealed;
    ASSERT_TRUE(profile.of_cipher_des(password));
    EXPECT_EQ(password, "secret");
}

TEST_F(ProfileTest, WithoutAUsableKeyNothingIsStoredAndTheReadIsAnError)
{
    ASSERT_TRUE(profile.of_upgrade_write_userpasswd("secret"));   // makes the key file
    const std::string before = config();
    ASSERT_EQ(::chmod(path("ini/secret.key").c_str(), 0644), 0);   // open to others: refused
    std::string password = "secret";
    EXPECT_FALSE(profile.of_cipher_enc(password));
    EXPECT_EQ(password, "secret");
    EXPECT_FALSE(profile.of_upgrade_write_userpasswd("other"));
    EXPECT_EQ(config(), before);
    std::string read = readPassword(profile);
    EXPECT_EQ(read.rfind("!代理密码无法解密", 0), 0u) << read;
    EXPECT_NE(read.find("ini/secret.key"), std::string::npos);
}

TEST_F(ProfileTest, ProxyTypesMatchWithoutCaseOrBlanks)
{
    struct Case {
        const char* text;
        int state, value;
        bool use;
    } cases[] = {
        {"HTTP", 0, 0, true},   {" http ", 0, 0, true},  {"hTtP", 0, 0, true},   {"SOCK4", 0, 1, true},
        {"sock5", 1, 2, true},  {"直连", 0, 3, false},   {" 直连 ", 0, 3, false}, {"SOCKS5", -1, -1, false},
        {"FTP", -1, -1, false}, {"", -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(profile.of_proxy_get_state(c.text), c.state);
        EXPECT_EQ(profile.of_proxy_get_value(c.text), c.value);
        EXPECT_EQ(profile.of_proxy_get_use(c.text), c.use);
    }
}

struct Form : rt::Window {
    Form() : rt::Window("w_form") {}
};

TEST_F(ProfileTest, DropDownAlwaysHoldsTheFourTypesAndShowsTheNamedOne)
{
    rt::ensureApplication();
    Form w;
    rt::DropDownListBox ddlb(w, "ddlb_proxytype");
    ddlb.additem("left over");
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {{"sOcK4", "SOCK4"}, {"", "直连"}, {"SOCKS5", "直连"}, {" http", "HTTP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        svc::controls::of_proxy_set_value(profile, ddlb, c.text);
        ASSERT_EQ(ddlb.totalitems(), 4);
        EXPECT_EQ(ddlb.item(1), "HTTP");
        EXPECT_EQ(ddlb.item(2), "SOCK4");
        EXPECT_EQ(ddlb.item(3), "SOCK5");
        EXPECT_EQ(ddlb.item(4), "直连");
        EXPECT_EQ(ddlb.text(), c.shown);
    }
}

} // namespace

namespace {

TEST_F(ProfileTest, TheConnectionKeysAreWrittenTogetherOrNotAtAll)
{
    fs::create_directories(path("ini"));
    writeFile("ini/config.ini", "[UPGRADE]\r\nTimeOutSec=900\r\n");
    nvo_profile::UpgradeConnection c;
    c.uploadhost = "upgrade.example";
    c.uploadport = "8080";
    c.uploadtype = "1";
    c.proxytype = "SOCK5";
    c.proxyhost = "p";
    c.proxyport = "1080";
    c.username = "u";
    c.tips = "0";
    // No password at all (one that could not be opened) is never written as an empty one.
    EXPECT_FALSE(profile.of_upgrade_write_connection(c));
    EXPECT_EQ(config(), "[UPGRADE]\r\nTimeOutSec=900\r\n");
    c.userpasswd = "pw";
    ASSERT_TRUE(profile.of_upgrade_write_connection(c));
    const nvo_profile::UpgradeConnection back = profile.of_upgrade_read_connection();
    EXPECT_EQ(back.uploadhost, "upgrade.example");
    EXPECT_EQ(back.proxytype, "SOCK5");
    EXPECT_EQ(back.userpasswd, std::optional<std::string>("pw"));
    EXPECT_EQ(back.tips, "0");
    EXPECT_EQ(config().rfind("[UPGRADE]\r\nTimeOutSec=900\r\nUploadHost=upgrade.example\r\n", 0), 0u) << config();
    EXPECT_EQ(config().find("pw\r\n"), std::string::npos);
}

} // namespace
