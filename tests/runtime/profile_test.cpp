// ini profile calls on real files in a temporary folder.
#include "runtime/profile.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
using namespace rt;
using fitest::readBytes;
using fitest::writeBytes;

namespace {

// "直连" and "匽" in GBK; the second byte of 匽 is ']'.
const std::string kDirect = "\xd6\xb1\xc1\xac";
const std::string kYan = "\x85\x5d";

// A config.ini as the Windows programs leave it: GBK, CRLF, comments, blank lines.
const std::string kConfig = "; settings shared by the programs\r\n"
                            "[UPGRADE]\r\n"
                            "ProxyHost=10.0.0.1\r\n"
                            "ProxyType=" + kDirect + "\r\n"
                            ";UploadHost=commented.example\r\n"
                            "UploadPort= 8080 \r\n"
                            "Tips=\r\n"
                            "Note=a" + kYan + "b\r\n"
                            "\r\n"
                            "[TOLVMERN]\r\n"
                            "Style=0\r\n"
                            "Upload=20240101\r\n";

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ini = (dir / "config.ini").string();
        writeBytes(ini, kConfig);
    }
    fitest::TempFolder tmp{"fi_ini_"};
    const fs::path& dir = tmp.path();
    std::string ini;
};

TEST_F(ProfileTest, ReadsByNameWithoutLetterCase)
{
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        std::string expected;
    };
    const Case cases[] = {
        {"UPGRADE", "ProxyHost", "", "10.0.0.1"},
        {"upgrade", "PROXYHOST", "", "10.0.0.1"},
        {"UPGRADE", "ProxyType", "x", "直连"},          // GBK on disk, UTF-8 here
        {"UPGRADE", "UploadPort", "", " 8080 "},       // the value as it stands
        {"UPGRADE", "Tips", "default", ""},             // present but empty
        {"UPGRADE", "Note", "", "a匽b"},
        {"UPGRADE", "UploadHost", "none", "none"},      // only in a comment
        {"UPGRADE", "Upload", "none", "none"},          // a key of another section
        {"TOLVMERN", "Upload", "", "20240101"},
        {"NOSECTION", "Style", "2", "2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(profileString(ini, c.section, c.key, c.def), c.expected) << c.section << "/" << c.key;

    std::string missing = (dir / "missing.ini").string();
    EXPECT_EQ(profileString(missing, "UPGRADE", "PortType", "2"), "2");
    EXPECT_FALSE(fs::exists(missing)) << "a read never creates the file";

    writeBytes(ini, "\xEF\xBB\xBF[A]\r\nx=1\r\n");
    EXPECT_EQ(profileString(ini, "A", "x", ""), "1") << "a byte-order mark is not part of the first section";
}

TEST_F(ProfileTest, ReadsWholeNumbers)
{
    writeBytes(ini, "[N]\nplain=42\nspaced= -7 \nmixed=12abc\nempty=\nhuge=99999999999\n");
    struct Case {
        const char* key;
        int expected;
    };
    const Case cases[] = {{"plain", 42}, {"spaced", -7}, {"mixed", 5}, {"empty", 5}, {"huge", 5}, {"absent", 5}};
    for (const Case& c : cases)
        EXPECT_EQ(profileInt(ini, "N", c.key, 5), c.expected) << c.key;
}

TEST_F(ProfileTest, WriteChangesOneKeyAndKeepsEveryOtherByte)
{
    ASSERT_TRUE(setProfileString(ini, "upgrade", "proxyhost", "代理.example"));
    std::string expected = kConfig;
    expected.replace(expected.find("10.0.0.1"), 8, "\xb4\xfa\xc0\xed.example");
    EXPECT_EQ(readBytes(ini), expected);
    EXPECT_EQ(profileString(ini, "UPGRADE", "ProxyHost", ""), "代理.example");

    // A value keeps its blanks on the way in.
    ASSERT_TRUE(setProfileString(ini, "TOLVMERN", "Style", "  1 "));
    expected.replace(expected.find("Style=0"), 7, "Style=  1 ");
    EXPECT_EQ(readBytes(ini), expected);
}

TEST_F(ProfileTest, MissingKeyAndSectionAreAdded)
{
    ASSERT_TRUE(setProfileString(ini, "UPGRADE", "TimeOutSec", "30"));
    ASSERT_TRUE(setProfileString(ini, "TOLVMERN", "Auto", "20240102"));
    ASSERT_TRUE(setProfileString(ini, "新节", "键", "值"));
    std::string expected = kConfig;
    expected.insert(expected.find("\r\n\r\n[TOLVMERN]") + 2, "TimeOutSec=30\r\n");
    expected += "Auto=20240102\r\n";
    expected += "[\xd0\xc2\xbd\xda]\r\n\xbc\xfc=\xd6\xb5\r\n";
    EXPECT_EQ(readBytes(ini), expected);
    EXPECT_EQ(profileString(ini, "新节", "键", ""), "值");

    // 匽 ends in the byte ']': the section line must still be read whole.
    ASSERT_TRUE(setProfileString(ini, "匽节", "a", "1"));
    ASSERT_TRUE(setProfileString(ini, "匽节", "b", "2"));
    EXPECT_EQ(profileString(ini, "匽节", "a", ""), "1");
    EXPECT_EQ(readBytes(ini), expected + "[\x85\x5d\xbd\xda]\r\na=1\r\nb=2\r\n");

    // A file with LF line ends and no final line end stays LF.
    writeBytes(ini, "[A]\nx=1");
    ASSERT_TRUE(setProfileString(ini, "A", "y", "2"));
    ASSERT_TRUE(setProfileString(ini, "B", "z", "3"));
    EXPECT_EQ(readBytes(ini), "[A]\nx=1\ny=2\n[B]\nz=3\n");
}

TEST_F(ProfileTest, SeveralKeysGoInOneWriteOrNotAtAll)
{
    // Changed, added after the section's last entry, and written twice (the last one counts).
    ASSERT_TRUE(setProfileStrings(ini, "upgrade",
                                  {{"ProxyHost", "p.example"}, {"TimeOutSec", "30"}, {"Tips", "0"}, {"tips", "1"},
                                   {"Note", ""}}));
    std::string expected = kConfig;
    expected.replace(expected.find("10.0.0.1"), 8, "p.example");
    expected.replace(expected.find("Tips=\r\n"), 7, "Tips=1\r\n");
    const std::string note = "Note=a" + kYan + "b\r\n";
    expected.replace(expected.find(note), note.size(), "Note=\r\nTimeOutSec=30\r\n");
    EXPECT_EQ(readBytes(ini), expected);

    // One refused value: none of the keys is written.
    EXPECT_FALSE(setProfileStrings(ini, "UPGRADE", {{"ProxyHost", "q"}, {"UserName", "a\nb"}}));
    EXPECT_FALSE(setProfileStrings(ini, "UPGRADE", {{"ProxyHost", "q"}, {"Bad=Key", "x"}}));
    EXPECT_EQ(readBytes(ini), expected);

    // A missing section comes whole at the end, its keys in the order given.
    ASSERT_TRUE(setProfileStrings(ini, "新节", {{"a", "1"}, {"b", "值"}}));
    EXPECT_EQ(readBytes(ini), expected + "[\xd0\xc2\xbd\xda]\r\na=1\r\nb=\xd6\xb5\r\n");

    // A missing file is made when its folder exists.
    const std::string fresh = (dir / "fresh.ini").string();
    ASSERT_TRUE(setProfileStrings(fresh, "S", {{"x", "1"}, {"y", "2"}}));
    EXPECT_EQ(readBytes(fresh), "[S]\r\nx=1\r\ny=2\r\n");
}

TEST_F(ProfileTest, MissingFileIsCreatedButNoFolder)
{
    fs::path created = dir / "ini" / "config.ini";
    EXPECT_FALSE(setProfileString(created.string(), "UPGRADE", "Tips", "1"));
    EXPECT_FALSE(fs::exists(dir / "ini")) << "no folder is made";

    fs::create_directory(dir / "ini");
    ASSERT_TRUE(setProfileString(created.string(), "UPGRADE", "ProxyType", "直连"));
    EXPECT_EQ(readBytes(created), "[UPGRADE]\r\nProxyType=" + kDirect + "\r\n");
}

TEST_F(ProfileTest, RefusesWhatWouldBreakTheFile)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"UPGRADE", "ProxyHost", "a\r\n[TOLVMERN]\r\nStyle=9"},   // a line break would forge entries
        {"UPGRADE", "Proxy=Host", "x"},
        {"UP]GRADE", "ProxyHost", "x"},
        {"", "ProxyHost", "x"},
        {"UPGRADE", "", "x"},
        {"UPGRADE", "ProxyHost", "\xF0\x9F\x98\x80"},              // no GBK form
    };
    for (const Case& c : cases)
        EXPECT_FALSE(setProfileString(ini, c.section, c.key, c.value)) << c.section << "/" << c.key;
    EXPECT_EQ(readBytes(ini), kConfig);
}

// An ini file the program may not read (another user's, mode 0200) sits in a
// folder it may write. Reading it as empty and renaming a one-key file over it
// would lose every other key: the write is refused and the file stays.
TEST_F(ProfileTest, FileThatCannotBeReadIsNeverReplaced)
{
    fs::permissions(dir, fs::perms::all);
    fs::permissions(ini, fs::perms::owner_write);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Root reads anything: the check needs an ordinary user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        const bool wrote = setProfileString(ini, "UPGRADE", "ProxyHost", "10.9.9.9");
        const bool readDefault = profileString(ini, "UPGRADE", "ProxyHost", "none") == "none";
        _exit(!wrote && readDefault ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "cannot become an ordinary user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readBytes(ini), kConfig);
}

TEST_F(ProfileTest, ConcurrentWritersNeverLoseAKey)
{
    constexpr int kWriters = 4, kKeys = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int k = 0; k < kKeys; ++k)
                ok = setProfileString(ini, "W" + std::to_string(w % 2), "k" + std::to_string(w) + "_" + std::to_string(k),
                                      std::to_string(k)) && ok;
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(profileString(ini, "W" + std::to_string(w % 2), "k" + std::to_string(w) + "_" + std::to_string(k), "lost"),
                      std::to_string(k));
    EXPECT_EQ(profileString(ini, "TOLVMERN", "Upload", ""), "20240101");
    // Only the file and its lock file remain: no temporary left behind.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"config.ini", "config.ini.lock"}));
}

} // namespace
