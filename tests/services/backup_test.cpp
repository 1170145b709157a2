// Compaction and backup of the database file.
#include "services/nvo_profile.h"

#include "installation_fixture.h"

#include "runtime/transaction.h"
#include "tests/support/read_only_folder.h"

namespace fs = std::filesystem;

namespace {

class BackupTest : public InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        makeDatabase("database/tolvmern.mdb", "current");
    }
    void TearDown() override
    {
        svc::backupBeforeRenameHook = nullptr;
        rt::sqlca().disconnect();
        InstallationTest::TearDown();
    }

    void makeDatabase(const std::string& relative, const std::string& marker)
    {
        rt::Transaction tx;
        ASSERT_TRUE(tx.connect(path(relative).string(), rt::Transaction::OpenMode::Create));
        tx.execute("create table t (name VARCHAR(40), amount CURRENCY)");
        for (int i = 0; i < 200; ++i)
            tx.execute("insert into t values (?, '12.34')", {rt::Value(marker)});
        tx.execute("delete from t where rowid % 2 = 0");
        // A dropped table leaves free pages for the compaction to take away.
        tx.execute("create table pad (x VARCHAR(255))");
        for (int i = 0; i < 50; ++i)
            tx.execute("insert into pad values (?)", {rt::Value(std::string(4000, 'p'))});
        tx.execute("drop table pad");
        ASSERT_EQ(tx.commit(), 0);
        tx.disconnect();
    }

    // The marker and row count of a database file, "" when it cannot be read.
    std::string content(const fs::path& file)
    {
        rt::Transaction tx;
        if (!tx.connect(file.string()))
            return "";
        auto r = tx.selectInto("select min(name), count(*) from t");
        return r ? (*r)[0].toString() + "/" + (*r)[1].toString() : "";
    }

    std::vector<std::string> entries(const fs::path& d)
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(d))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    nvo_profile profile;
};

TEST_F(BackupTest, BackupIsACheckedCompactCopyThatReplacesTheOldOne)
{
    fs::create_directories(path("bak"));
    makeDatabase("bak/backup.mdb", "old");
    std::string sourceBytes = readFile("database/tolvmern.mdb");

    ASSERT_TRUE(profile.of_compactandrepairaccessdb(".\\database\\tolvmern.mdb", "pw", path("bak").string(),
                                                    "backup.mdb", "pw", false, false));
    EXPECT_EQ(content(path("bak/backup.mdb")), "current/100");
    EXPECT_LT(fs::file_size(path("bak/backup.mdb")), sourceBytes.size());
    EXPECT_EQ(readFile("database/tolvmern.mdb"), sourceBytes);   // without replace the source stays
    EXPECT_EQ(entries(path("bak")), std::vector<std::string>{"backup.mdb"});
}

TEST_F(BackupTest, BackupInterruptedBeforeTheRenameKeepsTheOldBackup)
{
    fs::create_directories(path("bak"));
    makeDatabase("bak/backup.mdb", "old");
    std::string oldBytes = readFile("bak/backup.mdb");
    bool reached = false;
    svc::backupBeforeRenameHook = [&] {
        reached = true;
        return false;
    };
    EXPECT_FALSE(profile.of_compactandrepairaccessdb("database/tolvmern.mdb", "", "bak", "backup.mdb", "", true, false));
    EXPECT_TRUE(reached);
    EXPECT_EQ(readFile("bak/backup.mdb"), oldBytes);
    EXPECT_EQ(entries(path("bak")), std::vector<std::string>{"backup.mdb"});
    EXPECT_EQ(content(path("database/tolvmern.mdb")), "current/100");
}

TEST_F(BackupTest, FailedCopyBackIsReportedAndLeavesTheDatabaseAsItWas)
{
    fs::create_directories(path("bak"));
    const std::string sourceBytes = readFile("database/tolvmern.mdb");
    const int code = fitest::inReadOnlyFolder(path("database"), [&] {
        return profile.of_compactandrepairaccessdb("database/tolvmern.mdb", "", "bak", "backup.mdb", "", true, false)
                   ? 1
                   : 0;
    });
    if (code == fitest::kCannotMakeReadOnly)
        GTEST_SKIP() << "no way to make a folder read-only here";
    EXPECT_EQ(code, 0);   // false: the copy back did not happen
    EXPECT_EQ(readFile("database/tolvmern.mdb"), sourceBytes);
    EXPECT_EQ(entries(path("database")), std::vector<std::string>{"tolvmern.mdb"});
    EXPECT_EQ(content(path("bak/backup.mdb")), "current/100");   // the backup itself was made

    // Where the folder takes the journal, the compacted copy goes back in.
    ASSERT_TRUE(profile.of_compactandrepairaccessdb("database/tolvmern.mdb", "", "bak", "backup.mdb", "", true, false));
    EXPECT_LT(fs::file_size(path("database/tolvmern.mdb")), sourceBytes.size());
    EXPECT_EQ(content(path("database/tolvmern.mdb")), "current/100");
    EXPECT_EQ(entries(path("database")), std::vector<std::string>{"tolvmern.mdb"});
}

TEST_F(BackupTest, TargetThatIsTheSourceIsRefused)
{
    std::string bytes = readFile("database/tolvmern.mdb");
    for (const char* dir : {"database", ".\\database\\", "database/../database/"}) {
        EXPECT_FALSE(profile.of_compactandrepairaccessdb("database/tolvmern.mdb", "", dir, "tolvmern.mdb", "", true,
                                                         false))
            << dir;
    }
    EXPECT_EQ(readFile("database/tolvmern.mdb"), bytes);
    EXPECT_EQ(entries(path("database")), std::vector<std::string>{"tolvmern.mdb"});
}

TEST_F(BackupTest, MissingSourceTouchesNothing)
{
    for (bool tip : {true, false}) {
        messages.clear();
        EXPECT_FALSE(profile.of_compactandrepairaccessdb("database/none.mdb", "", "newdir", "backup.mdb", "", false, tip));
        EXPECT_FALSE(fs::exists(path("newdir")));
        ASSERT_EQ(messages.callCount(), tip ? 1u : 0u);
        if (tip) {
            EXPECT_EQ(messages.lastCall().title, "错误信息");
            EXPECT_EQ(messages.lastCall().text, "源数据库文件不存在！");
            EXPECT_EQ(messages.lastCall().icon, rt::Icon::StopSign);
        }
    }
}

TEST_F(BackupTest, FolderIsMadeAndJoinedWithOneSeparator)
{
    for (const char* dir : {"a\\b\\", "a/b/", "a/b"}) {
        fs::remove_all(path("a"));
        ASSERT_TRUE(profile.of_compactandrepairaccessdb("database/tolvmern.mdb", "", dir, "backup.mdb", "", false, false))
            << dir;
        EXPECT_EQ(entries(path("a/b")), std::vector<std::string>{"backup.mdb"}) << dir;
    }
}

TEST_F(BackupTest, DatabaseBackupGoesToTheBackupFolderAndCompactsTheOpenDatabase)
{
    EXPECT_FALSE(profile.of_backup_database());   // no BackupPath: nothing to do

    fs::create_directories(path("bak"));
    ASSERT_TRUE(profile.of_setprofilestring("ini/config.ini", "TOLVMERN", "BackupPath", " " + path("bak").string() + " "));
    auto& tx = rt::sqlca();
    ASSERT_TRUE(tx.connect(path("database/tolvmern.mdb").string()));
    ASSERT_TRUE(tx.selectInto("select count(*) from t"));
    tx.commit();

    ASSERT_TRUE(profile.of_backup_database());
    EXPECT_EQ(content(path("bak/backup.mdb")), "current/100");
    // The program's own connection goes on working on the compacted file.
    tx.execute("insert into t values ('later', '1')");
    ASSERT_EQ(tx.commit(), 0);
    auto n = tx.selectInto("select count(*) from t");
    ASSERT_TRUE(n);
    EXPECT_EQ((*n)[0].toLong(), 101);
    tx.disconnect();
    EXPECT_EQ(content(path("database/tolvmern.mdb")), "current/101");
}

} // namespace
