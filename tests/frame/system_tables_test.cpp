// The frame's system tables on a real SQLite file: first and second run, a
// newer database refused, an upgrade that keeps its rows, lost tables made
// again, and the DDL as the file records it.
#include "frame/nvo_database.h"
#include "frame_fixture.h"
#include "runtime/transaction.h"

namespace {

class SystemTables : public FrameInstallation {
protected:
    std::string ddl(const std::string& table)
    {
        auto row = rt::sqlca().selectInto("select sql from sqlite_master where type = 'table' and name = ?",
                                          {rt::Value(table)}, {rt::ColType::String});
        return row ? (*row)[0].toString() : std::string();
    }
    long count(const std::string& sql)
    {
        auto row = rt::sqlca().selectInto(sql, {}, {rt::ColType::Long});
        return row ? static_cast<long>((*row)[0].toLong()) : -1;
    }
};

const char* const kOrder[] = {"tn000003", "tn000005", "tn000011", "tn000012",
                               "tn000021", "tn000022", "tn000031", "tn000032"};

TEST_F(SystemTables, FirstRunCreatesAndRecordsTheEightTables)
{
    openDatabase();
    EXPECT_EQ(messages.callCount(), 0u);
    EXPECT_EQ(count("select count(*) from tn000001"), 8);
    for (const char* t : kOrder) {
        EXPECT_TRUE(rt::sqlca().tableExists(t)) << t;
        auto row = rt::sqlca().selectInto("select version, use, visible from tn000001 where tablename = ?",
                                          {rt::Value(std::string(t))},
                                          {rt::ColType::Long, rt::ColType::String, rt::ColType::String});
        ASSERT_TRUE(row) << t;
        EXPECT_EQ((*row)[0].toLong(), 1);
        EXPECT_EQ((*row)[1].toString(), "1");
        EXPECT_EQ((*row)[2].toString(), "0");
    }
    EXPECT_EQ(column("select explain from tn000001 where tablename = ?", "tn000003"), "系统－－用户表");
    EXPECT_EQ(column("select explain from tn000001 where tablename = ?", "tn000032"), "系统－－在线升级网址");
    EXPECT_EQ(ddl("tn000003"),
              "CREATE TABLE tn000003 (\tyhmc VARCHAR(255) not null,\tyhkl VARCHAR(255),\tyhlx CHAR(1),"
              "\tisenter CHAR(1),\tfpsyzs CURRENCY TEXT COLLATE DECIMAL,\tbssyts CURRENCY TEXT COLLATE DECIMAL,"
              "\tisidkl CHAR(2),\txzbz CHAR(1),"
              "\tconstraint PK_tn000003 primary key (yhmc))");
    EXPECT_NE(ddl("tn000022").find("primary key (fpbm,xmlx)"), std::string::npos);
    EXPECT_NE(ddl("tn000011").find("primary key (id,nsrdm)"), std::string::npos);
    EXPECT_NE(ddl("tn000031").find("timeoutsec INTEGER"), std::string::npos);
}

TEST_F(SystemTables, SecondRunChangesNothingAndKeepsRows)
{
    openDatabase();
    addUser("张三", "x", "1", "10");
    frm::nvo_database db;
    EXPECT_TRUE(db.of_database_create());
    EXPECT_EQ(count("select count(*) from tn000003"), 1);
    EXPECT_EQ(count("select count(*) from tn000001"), 8);
}

TEST_F(SystemTables, NewerDatabaseIsRefusedWithItsMessage)
{
    openDatabase();
    rt::sqlca().execute("update tn000001 set version = 2 where tablename = 'tn000031'");
    rt::sqlca().execute("delete from tn000001 where tablename = 'tn000032'");
    rt::sqlca().execute("drop table tn000032");
    ASSERT_EQ(rt::sqlca().commit(), 0);
    frm::nvo_database db;
    EXPECT_FALSE(db.of_database_create());
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().title, "出错信息");
    EXPECT_EQ(messages.lastCall().text, "系统软件版本低于数据库版本！");
    EXPECT_EQ(messages.lastCall().icon, rt::Icon::StopSign);
    EXPECT_FALSE(rt::sqlca().tableExists("tn000032"));   // the run stopped before it
}

TEST_F(SystemTables, UpgradeKeepsRowsAndLostTablesComeBack)
{
    openDatabase();
    rt::sqlca().execute("insert into tn000022 (fpbm, xmlx, xmxx) values ('0009', '01', 12.5)");
    // tn000021 is registered (mixed case) but its table is gone.
    rt::sqlca().execute("update tn000001 set version = 0 where tablename = 'tn000022'");
    rt::sqlca().execute("update tn000001 set tablename = 'TN000021' where tablename = 'tn000021'");
    rt::sqlca().execute("drop table tn000021");
    ASSERT_EQ(rt::sqlca().commit(), 0);
    frm::nvo_database db;
    EXPECT_TRUE(db.of_database_create());
    EXPECT_EQ(count("select count(*) from tn000022 where fpbm = '0009' and xmlx = '01'"), 1);
    EXPECT_EQ(count("select version from tn000001 where tablename = 'tn000022'"), 1);
    EXPECT_TRUE(rt::sqlca().tableExists("tn000021"));
    EXPECT_EQ(count("select count(*) from tn000001"), 8);
}

TEST_F(SystemTables, UnregisteredTableWithRowsIsKeptAndRegistered)
{
    openDatabase();
    addUser("张三", "x", "1", "10");
    rt::sqlca().execute("delete from tn000001 where tablename = 'tn000003'");
    ASSERT_EQ(rt::sqlca().commit(), 0);
    frm::nvo_database db;
    EXPECT_TRUE(db.of_database_create());
    EXPECT_EQ(count("select count(*) from tn000003"), 1);
    EXPECT_EQ(count("select version from tn000001 where tablename = 'tn000003'"), 1);
}

TEST_F(SystemTables, MissingRegisterIsCreated)
{
    frm::nvo_database db;
    ASSERT_TRUE(db.of_database_open());
    ASSERT_FALSE(rt::sqlca().tableExists("tn000001"));
    EXPECT_TRUE(db.of_database_create());
    EXPECT_EQ(count("select count(*) from tn000001"), 8);
}

TEST_F(SystemTables, ColumnListsByNameRegardlessOfCase)
{
    frm::nvo_database db;
    rt::DataStore fields(svc::d_database_field());
    struct Case { const char* name; long rows; };
    const Case cases[] = {{"tn000003", 8}, {"TN000003", 8}, {"Tn000003", 8}, {"tn000001", 5},
                          {"ta000101", 0}, {"tn000201", 0}, {" tn000003", 0}, {"", 0}};
    for (const Case& c : cases) {
        messages.clear();
        const bool ok = db.of_initial_table(fields, std::string_view(c.name));
        EXPECT_EQ(ok, c.rows > 0) << c.name;
        EXPECT_EQ(fields.rowcount(), c.rows) << c.name;
        if (c.rows == 0) {
            ASSERT_EQ(messages.callCount(), 1u) << c.name;
            EXPECT_EQ(messages.lastCall().text, "表名错误！");
            EXPECT_EQ(messages.lastCall().title, "错误信息");
        }
    }
    ASSERT_TRUE(db.of_initial_table(fields, std::string_view("tn000003")));
    EXPECT_EQ(fields.getitemstring(7, "fieldname"), "isidkl");
    EXPECT_EQ(fields.getitemstring(7, "fieldtype"), "CHAR(2)");
    EXPECT_EQ(fields.getitemstring(7, "explain"), "");
    EXPECT_EQ(fields.getitemstring(8, "number"), "8");
    rt::DataStore tables(svc::d_database_table());
    ASSERT_TRUE(db.of_initial_table(tables));
    ASSERT_EQ(tables.rowcount(), 8);
    for (long r = 1; r <= 8; ++r) {
        EXPECT_EQ(tables.getitemstring(r, "tablename"), kOrder[r - 1]);
        EXPECT_EQ(tables.getitemstring(r, "visible"), "0");
    }
}

TEST_F(SystemTables, CloseRollsBackAndDisconnects)
{
    openDatabase();
    rt::sqlca().execute("insert into tn000021 (fpbm, path) values ('x', '/tmp')");
    bool halted = false;
    svc::DatabaseService::setHaltHandler([&] { halted = true; });
    frm::nvo_database db;
    db.of_database_close(true);
    svc::DatabaseService::setHaltHandler(nullptr);
    EXPECT_TRUE(halted);
    EXPECT_FALSE(rt::sqlca().isConnected());
    ASSERT_TRUE(db.of_database_open());
    EXPECT_EQ(count("select count(*) from tn000021"), 0);
}

} // namespace
