// The module's database service on a real SQLite file: connection, table
// directory, creation and upgrade of the five tables, lookup lists.
#include "services/datasource.h"
#include "services/module_globals.h"
#include "services/nvo_database.h"
#include "services/str_message.h"
#include "services/table_directory.h"

#include "installation_fixture.h"

#include "runtime/transaction.h"

#include <sys/stat.h>

#include <map>

namespace {

const char* kTables[] = {"ta000101", "ta000102", "ta000103", "tn000201", "tn000203"};

// How SQLite keeps a creation text in sqlite_master: its own spelling of the
// leading keywords, no closing ';', and CURRENCY widened by the shared
// transaction so that amounts stay exact decimals.
std::string storedForm(std::string ddl)
{
    EXPECT_EQ(ddl.rfind("create table ", 0), 0u);
    ddl.replace(0, 12, "CREATE TABLE");
    EXPECT_EQ(ddl.back(), ';');
    ddl.pop_back();
    std::string out;
    std::size_t pos = 0;
    for (std::size_t at; (at = ddl.find(" CURRENCY", pos)) != std::string::npos; pos = at + 9) {
        out += ddl.substr(pos, at - pos);
        out += " CURRENCY TEXT COLLATE DECIMAL";
    }
    return out + ddl.substr(pos);
}

class DatabaseTest : public InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        gs_database_version.clear();
        gs_fpmc = "货运发票";
        rt::Transaction create;
        ASSERT_TRUE(create.connect(path("database/tolvmern.mdb").string(), rt::Transaction::OpenMode::Create));
        create.disconnect();
    }
    void TearDown() override
    {
        rt::sqlca().disconnect();
        InstallationTest::TearDown();
    }

    // Opens the default data source and runs the schema step, as the host window does.
    bool start()
    {
        if (!db.of_database_open())
            return false;
        return db.of_database_create(lists);
    }

    std::string storedSql(const std::string& table)
    {
        auto r = rt::sqlca().selectInto("select sql from sqlite_master where type = 'table' and name = ?", {table});
        return r ? (*r)[0].toString() : std::string("<none>");
    }

    std::map<std::string, long long> registeredVersions()
    {
        std::map<std::string, long long> m;
        auto c = rt::sqlca().query("select tablename, version from tn000001", {}, {rt::ColType::String, rt::ColType::Long});
        while (c.next())
            m[c.value(0).toString()] = c.value(1).isNull() ? -1 : c.value(1).toLong();
        return m;
    }

    nvo_database db;
    str_message lists;
};

TEST_F(DatabaseTest, FirstStartCreatesTheFiveTablesWithTheirExactTextsAndRegistersThem)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(messages.callCount(), 0u);

    for (const char* t : kTables) {
        SCOPED_TRACE(t);
        std::string ddl = svc::createTableSql(t, svc::moduleTableFields(t));
        EXPECT_EQ(storedSql(t), storedForm(ddl));
    }
    // The one creation text written out in full, so the builder itself is checked.
    EXPECT_EQ(svc::createTableSql("tn000201", svc::moduleTableFields("tn000201")),
              "create table tn000201 (\tkpfdm VARCHAR(40) not null,\tbm VARCHAR(30) not null,\tpyjm VARCHAR(60),"
              "\tnsrmc VARCHAR(255),\tnsrdm VARCHAR(40),\tsyrq TIMESTAMP,\tsycs CURRENCY,\txzbz CHAR(1),"
              "\tconstraint PK_tn000201 primary key (kpfdm,bm));");

    auto c = rt::sqlca().query("select tablename, explain, version, use, visible from tn000001 order by tablename");
    std::vector<std::vector<std::string>> rows;
    while (c.next())
        rows.push_back({c.value(0).toString(), c.value(1).toString(), c.value(2).toString(), c.value(3).toString(),
                        c.value(4).toString()});
    std::vector<std::vector<std::string>> expected = {
        {"ta000101", "货运发票－－主表", "1", "1", "1"},
        {"ta000102", "货运发票－－子表１", "1", "1", "1"},
        {"ta000103", "货运发票－－子表２", "1", "1", "1"},
        {"tn000201", "系统－－纳税人信息\t", "1", "1", "1"},
        {"tn000203", "系统－－项目分类信息", "1", "1", "1"},
    };
    EXPECT_EQ(rows, expected);

    // The lookup lists exist, empty and not loaded.
    for (auto* ds : {lists.ds_nsr.get(), lists.ds_qtxm1.get(), lists.ds_qtxm2.get(), lists.ds_slv.get()}) {
        ASSERT_NE(ds, nullptr);
        EXPECT_EQ(ds->rowcount(), 0);
    }
    EXPECT_NE(lists.ds_qtxm1.get(), lists.ds_qtxm2.get());
    EXPECT_EQ(lists.l_nsr_rowcount, -1);
    EXPECT_EQ(lists.l_slv_rowcount, -1);
    EXPECT_EQ(lists.l_qtxm1_rowcount, -1);
    EXPECT_EQ(lists.l_qtxm2_rowcount, -1);
}

TEST_F(DatabaseTest, CreationTextsHaveTheirKeyListsAndNotNullColumns)
{
    struct Case {
        const char* table;
        const char* keys;
        std::size_t columns;
    } cases[] = {{"ta000101", "(jddm,jdhm)", 63}, {"ta000102", "(jddm,jdhm,xh)", 7}, {"ta000103", "(jddm,jdhm,xh)", 10},
                 {"tn000201", "(kpfdm,bm)", 8},   {"tn000203", "(kpfdm,xmlx,bm)", 8}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.table);
        std::string sql = svc::createTableSql(k.table, svc::moduleTableFields(k.table));
        EXPECT_NE(sql.find(std::string(" primary key ") + k.keys + ");"), std::string::npos);
        EXPECT_EQ(static_cast<std::size_t>(std::count(sql.begin(), sql.end(), '\t')), k.columns + 1);
        EXPECT_EQ(sql.find('\n'), std::string::npos);
    }
    std::string header = svc::createTableSql("ta000101", svc::moduleTableFields("ta000101"));
    std::size_t notNulls = 0;
    for (std::size_t p = 0; (p = header.find(" not null,", p)) != std::string::npos; ++p)
        ++notNulls;
    EXPECT_EQ(notNulls, 2u);
    EXPECT_NE(header.find("\tjddm VARCHAR(100) not null,\tjdhm VARCHAR(100) not null,\tjqbh VARCHAR(100),"),
              std::string::npos);

    // A key list never starts with a comma, also when the first column is no key.
    std::vector<svc::FieldRow> rows = {{"a", "INTEGER", "0", "0"}, {"b", "INTEGER", "1", "1"}, {"c", "INTEGER", std::nullopt, std::nullopt}};
    EXPECT_EQ(svc::createTableSql("t", rows),
              "create table t (\ta INTEGER,\tb INTEGER not null,\tc INTEGER not null,\tconstraint PK_t primary key (b));");
    EXPECT_EQ(svc::createTableSql("t", std::vector<svc::FieldRow>{}), "");
}

TEST_F(DatabaseTest, SecondStartChangesNothingAndKeepsTheRows)
{
    ASSERT_TRUE(start());
    auto& tx = rt::sqlca();
    tx.execute("insert into tn000201 (kpfdm, bm, nsrmc, sycs) values ('K1', '001', '某某运输公司', '12.50')");
    ASSERT_EQ(tx.commit(), 0);
    std::string before = storedSql("tn000201");
    db.of_database_close(lists, false);
    EXPECT_FALSE(tx.isConnected());

    nvo_database again;
    str_message lists2;
    ASSERT_TRUE(again.of_database_open());
    ASSERT_TRUE(again.of_database_create(lists2));
    EXPECT_EQ(storedSql("tn000201"), before);
    auto row = tx.selectInto("select nsrmc, sycs from tn000201 where kpfdm = 'K1'");
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)[0].toString(), "某某运输公司");
    EXPECT_EQ((*row)[1].toDecimal(), rt::Decimal::parse("12.5").value());
}

TEST_F(DatabaseTest, UpgradeFromVersionZeroRebuildsEveryTableAndKeepsEveryRow)
{
    // An older file: tables of an earlier layout (a column less, a column more,
    // no key), registered at version 0, one under another letter case.
    auto& tx = rt::sqlca();
    ASSERT_TRUE(tx.connect(path("database/tolvmern.mdb").string()));
    tx.execute(svc::createTableSql("tn000001", svc::registerFields()));
    tx.execute("create table ta000102 (jddm VARCHAR(100), jdhm VARCHAR(100), xh INTEGER, xmmc VARCHAR(255), "
               "sjje CURRENCY, oldcol VARCHAR(20))");
    tx.execute("create table tn000201 (kpfdm VARCHAR(40), bm VARCHAR(30), nsrmc VARCHAR(255), sycs CURRENCY)");
    for (int i = 1; i <= 50; ++i)
        tx.execute("insert into ta000102 (jddm, jdhm, xh, xmmc, sjje, oldcol) values ('1100', ?, ?, ?, ?, 'x')",
                   {rt::Value(std::to_string(1000 + i)), rt::Value(i), rt::Value("运费" + std::to_string(i)),
                    rt::Value(rt::Decimal::parse("1234567.89").value())});
    tx.execute("insert into tn000201 values ('K1', '001', '甲公司', '3')");
    tx.execute("insert into tn000201 values ('K1', '002', '乙公司', '0.1')");
    tx.execute("insert into tn000001 values ('TA000102', 'old', 0, '1', '1')");
    tx.execute("insert into tn000001 values ('tn000201', 'old', 0, '1', '1')");
    tx.execute("insert into tn000001 values ('tn000099', 'someone else', 7, '1', '0')");
    tx.execute("create view v_fees as select jddm, jdhm, sjje from ta000102");
    ASSERT_EQ(tx.sqlcode, 0);
    ASSERT_EQ(tx.commit(), 0);
    tx.disconnect();

    ASSERT_TRUE(start());
    EXPECT_EQ(messages.callCount(), 0u);

    for (const char* t : {"ta000102", "tn000201"})
        EXPECT_EQ(storedSql(t), storedForm(svc::createTableSql(t, svc::moduleTableFields(t)))) << t;
    auto count = tx.selectInto("select count(*), sum(sjje) from ta000102 where xmmc like '运费%'");
    ASSERT_TRUE(count);
    EXPECT_EQ((*count)[0].toLong(), 50);
    EXPECT_EQ((*count)[1].toDecimal(), rt::Decimal::parse("61728394.50").value());
    auto cat = tx.selectInto("select nsrmc, sycs from tn000201 where kpfdm = 'K1' and bm = '002'");
    ASSERT_TRUE(cat);
    EXPECT_EQ((*cat)[0].toString(), "乙公司");
    EXPECT_EQ((*cat)[1].toDecimal(), rt::Decimal::parse("0.1").value());
    EXPECT_FALSE(tx.tableExists("ta000102_rebuild"));
    auto view = tx.selectInto("select count(*) from v_fees");   // still names the rebuilt table
    ASSERT_TRUE(view) << tx.sqlerrtext;
    EXPECT_EQ((*view)[0].toLong(), 50);

    auto versions = registeredVersions();
    EXPECT_EQ(versions.count("TA000102"), 0u);   // re-registered under the directory's spelling
    for (const char* t : kTables)
        EXPECT_EQ(versions[t], 1) << t;
    EXPECT_EQ(versions["tn000099"], 7);          // other rows of the register stay
}

TEST_F(DatabaseTest, IssueDateIndexIsCreatedWithTheTableAndAfterARebuild)
{
    auto& tx = rt::sqlca();
    auto indexOn = [&](const char* table) {
        auto r = tx.selectInto("select sql from sqlite_master where type = 'index' and name = 'ta000101_kprq' and tbl_name = ?",
                               {rt::Value(table)});
        return r ? (*r)[0].toString() : std::string();
    };
    ASSERT_TRUE(start());
    EXPECT_EQ(indexOn("ta000101"), "CREATE INDEX ta000101_kprq ON ta000101 (kprq)");
    auto count = tx.selectInto("select count(*) from sqlite_master where type = 'index' and tbl_name = 'ta000101' "
                               "and name like 'ta000101_kprq%'");
    ASSERT_TRUE(count);
    EXPECT_EQ((*count)[0].toLong(), static_cast<long>(svc::moduleIndexes().size()));
    EXPECT_EQ(storedSql("ta000101"), storedForm(svc::createTableSql("ta000101", svc::moduleTableFields("ta000101"))));
    // An older layout registered at version 0 is rebuilt; the index comes back.
    tx.execute("update tn000001 set version = 0 where tablename = 'ta000101'");
    ASSERT_EQ(tx.commit(), 0);
    tx.disconnect();
    ASSERT_TRUE(start());
    EXPECT_EQ(indexOn("ta000101"), "CREATE INDEX ta000101_kprq ON ta000101 (kprq)");
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST_F(DatabaseTest, FailedRebuildLeavesTheOldTableAndItsRegistration)
{
    auto& tx = rt::sqlca();
    ASSERT_TRUE(tx.connect(path("database/tolvmern.mdb").string()));
    tx.execute(svc::createTableSql("tn000001", svc::registerFields()));
    // A row without the key value the new layout requires: it cannot be copied.
    tx.execute("create table tn000201 (kpfdm VARCHAR(40), bm VARCHAR(30), nsrmc VARCHAR(255))");
    tx.execute("insert into tn000201 values ('K1', null, '甲公司')");
    tx.execute("insert into tn000201 values ('K1', '002', '乙公司')");
    tx.execute("insert into tn000001 values ('tn000201', 'old', 0, '1', '1')");
    ASSERT_EQ(tx.commit(), 0);
    std::string oldSql = storedSql("tn000201");
    tx.disconnect();

    EXPECT_FALSE(start());
    EXPECT_EQ(storedSql("tn000201"), oldSql);
    auto n = tx.selectInto("select count(*) from tn000201");
    ASSERT_TRUE(n);
    EXPECT_EQ((*n)[0].toLong(), 2);
    EXPECT_FALSE(tx.tableExists("tn000201_rebuild"));
    EXPECT_EQ(registeredVersions()["tn000201"], 0);
    // The tables before it in the list were created and registered.
    EXPECT_EQ(registeredVersions()["ta000103"], 1);
    EXPECT_FALSE(tx.tableExists("tn000203"));
}

TEST_F(DatabaseTest, NewerDatabaseIsRefusedAndLaterTablesAreNotExamined)
{
    auto& tx = rt::sqlca();
    ASSERT_TRUE(tx.connect(path("database/tolvmern.mdb").string()));
    tx.execute(svc::createTableSql("tn000001", svc::registerFields()));
    tx.execute("insert into tn000001 values ('ta000102', 'new', 2, '1', '1')");
    ASSERT_EQ(tx.commit(), 0);
    tx.disconnect();

    EXPECT_FALSE(start());
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().title, "出错信息");
    EXPECT_EQ(messages.lastCall().text, "系统软件版本低于当前数据库版本！");
    EXPECT_EQ(messages.lastCall().icon, rt::Icon::StopSign);
    EXPECT_TRUE(tx.tableExists("ta000101"));
    EXPECT_FALSE(tx.tableExists("ta000103"));
    EXPECT_EQ(lists.ds_nsr, nullptr);   // no lookup lists after a failed start
}

TEST_F(DatabaseTest, NullRegisteredVersionCountsAsCurrent)
{
    auto& tx = rt::sqlca();
    ASSERT_TRUE(tx.connect(path("database/tolvmern.mdb").string()));
    tx.execute(svc::createTableSql("tn000001", svc::registerFields()));
    tx.execute("create table ta000101 (jddm VARCHAR(100))");
    tx.execute("insert into tn000001 values ('ta000101', 'x', null, '1', '1')");
    ASSERT_EQ(tx.commit(), 0);
    tx.disconnect();

    ASSERT_TRUE(start());
    EXPECT_EQ(storedSql("ta000101"), "CREATE TABLE ta000101 (jddm VARCHAR(100))");
    EXPECT_EQ(registeredVersions()["ta000101"], -1);
}

TEST_F(DatabaseTest, UnregisteredTableWithRowsIsKeptAndRegistered)
{
    auto& tx = rt::sqlca();
    ASSERT_TRUE(tx.connect(path("database/tolvmern.mdb").string()));
    tx.execute(svc::createTableSql("tn000203", svc::moduleTableFields("tn000203")));
    tx.execute("insert into tn000203 (kpfdm, xmlx, bm, xmmc) values ('K1', '1', '01', '装卸费')");
    // An empty leftover of an earlier start is dropped and created anew.
    tx.execute("create table tn000201 (junk INTEGER)");
    ASSERT_EQ(tx.commit(), 0);
    tx.disconnect();

    ASSERT_TRUE(start());   // the register is made as well
    auto row = tx.selectInto("select xmmc from tn000203");
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)[0].toString(), "装卸费");
    EXPECT_EQ(storedSql("tn000201"), storedForm(svc::createTableSql("tn000201", svc::moduleTableFields("tn000201"))));
    EXPECT_EQ(registeredVersions()["tn000203"], 1);
    EXPECT_EQ(registeredVersions()["tn000201"], 1);
}

TEST_F(DatabaseTest, RefusedCreationTextLeavesNoRegisterRow)
{
    ASSERT_TRUE(db.of_database_open());
    auto& tx = rt::sqlca();
    ASSERT_TRUE(db.of_database_modify());
    tx.execute("delete from tn000001 where tablename = 'tn000203'");
    tx.execute("drop table tn000203");
    ASSERT_EQ(tx.commit(), 0);
    EXPECT_FALSE(db.of_table_create("tn000203", "create table tn000203 (oops"));
    EXPECT_FALSE(tx.tableExists("tn000203"));
    EXPECT_FALSE(db.of_table_create("x; drop table ta000101", "create table x (a INTEGER);"));
    EXPECT_TRUE(tx.tableExists("ta000101"));
}

TEST_F(DatabaseTest, ConnectionFailuresShowOneMessageWithoutThePassword)
{
    const std::string password = "abcdefgh12345";
    struct Case {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        {"missing database file",
         [&] { ASSERT_TRUE(svc::setDataSource("tolvmern", "database/none.mdb", password)); }},
        {"settings open to others",
         [&] {
             ASSERT_TRUE(svc::setDataSource("tolvmern", "database/tolvmern.mdb", password));
             ::chmod(path(svc::kDataSourceFile).c_str(), 0644);
         }},
        {"database path leaving the installation",
         [&] { ASSERT_TRUE(svc::setDataSource("tolvmern", "../elsewhere.mdb", password)); }},
        {"not a database", [&] {
             writeFile("database/tolvmern.mdb", "this is not a database file, just text that is long enough......");
             ASSERT_TRUE(svc::setDataSource("tolvmern", "database/tolvmern.mdb", password));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        std::filesystem::remove(path(svc::kDataSourceFile));
        c.arrange();
        nvo_database d;
        EXPECT_FALSE(d.of_database_open());
        ASSERT_EQ(messages.callCount(), 1u);
        EXPECT_EQ(messages.lastCall().title, "出错信息");
        EXPECT_EQ(messages.lastCall().text.rfind("不能连接数据库：", 0), 0u);
        EXPECT_GT(messages.lastCall().text.size(), std::string("不能连接数据库：").size());
        EXPECT_EQ(messages.lastCall().text.find(password), std::string::npos);
        EXPECT_FALSE(rt::sqlca().isConnected());
    }
}

TEST_F(DatabaseTest, DataSourceNameCarriesTheVersionAndItsPasswordSetting)
{
    rt::Transaction other;
    ASSERT_TRUE(other.connect(path("database/v2.mdb").string(), rt::Transaction::OpenMode::Create));
    other.disconnect();
    ASSERT_TRUE(svc::setDataSource("tolvmernV2", "database/v2.mdb", "abcdefgh12345"));
    struct stat st {};
    ASSERT_EQ(::stat(path(svc::kDataSourceFile).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    gs_database_version = "V2";
    ASSERT_TRUE(db.of_database_open());
    EXPECT_EQ(std::filesystem::path(rt::sqlca().path()).filename(), "v2.mdb");
    rt::sqlca().disconnect();

    // The driver checks a password against the data source's.
    rt::Transaction t;
    EXPECT_FALSE(svc::connectDataSource(t, "DSN=tolvmernV2;UID=tolvmern;PWD=wrong"));
    EXPECT_EQ(t.sqlcode, -1);
    EXPECT_EQ(t.sqlerrtext.find("abcdefgh12345"), std::string::npos);
    EXPECT_TRUE(svc::connectDataSource(t, "DSN=tolvmernv2;UID=tolvmern;PWD=abcdefgh12345"));
}

TEST_F(DatabaseTest, CloseRollsBackPendingWorkAndFreesTheLists)
{
    ASSERT_TRUE(start());
    auto& tx = rt::sqlca();
    tx.execute("insert into tn000201 (kpfdm, bm) values ('K1', '001')");
    ASSERT_EQ(tx.sqlcode, 0);
    rt::DataStore window(rt::findDef("d_datastore_nsr"));
    lists.ds_nsr->sharedata(window);

    db.of_database_close(lists, false);
    EXPECT_FALSE(tx.isConnected());
    EXPECT_EQ(lists.ds_nsr, nullptr);
    EXPECT_EQ(lists.ds_slv, nullptr);
    EXPECT_EQ(lists.ds_qtxm1, nullptr);
    EXPECT_EQ(lists.ds_qtxm2, nullptr);
    EXPECT_EQ(window.rowcount(), 0);
    EXPECT_TRUE(db.of_datastore_close(lists));   // a second close finds nothing

    ASSERT_TRUE(db.of_database_open());
    auto n = tx.selectInto("select count(*) from tn000201");
    ASSERT_TRUE(n);
    EXPECT_EQ((*n)[0].toLong(), 0);

    // A store without a layout is still a store.
    std::unique_ptr<rt::DataStore> bare;
    EXPECT_TRUE(db.of_datastore_create(bare, ""));
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->hasDef());

    // Closing what was never opened shows nothing and returns.
    tx.disconnect();
    nvo_database unused;
    str_message none;
    unused.of_database_close(none, false);
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST_F(DatabaseTest, CloseWithHaltEndsTheProgram)
{
    ASSERT_TRUE(start());
    EXPECT_EXIT(db.of_database_close(lists, true), ::testing::ExitedWithCode(0), "");
}

TEST_F(DatabaseTest, ColumnListOnlyForTheExactTableNames)
{
    rt::DataStore fields(svc::d_database_field());
    struct Case {
        std::optional<std::string_view> name;
        long rows;
    } cases[] = {{"ta000101", 63}, {"ta000102", 7}, {"ta000103", 10}, {"tn000201", 8}, {"tn000203", 8},
                 {"TA000101", 0},  {"ta000101 ", 0}, {"", 0},          {std::nullopt, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? std::string(*c.name) : std::string("<null>"));
        messages.clear();
        db.of_initial_table(fields, "tn000203");   // rows left from before go
        bool ok = db.of_initial_table(fields, c.name);
        EXPECT_EQ(ok, c.rows > 0);
        EXPECT_EQ(fields.rowcount(), c.rows);
        if (c.rows == 0) {
            ASSERT_EQ(messages.callCount(), 1u);
            EXPECT_EQ(messages.lastCall().title, "错误信息");
            EXPECT_EQ(messages.lastCall().text, "表名错误！");
        } else {
            EXPECT_EQ(messages.callCount(), 0u);
            EXPECT_EQ(fields.getitem(c.rows, "number").toLong(), c.rows);
        }
    }
    db.of_initial_table(fields, "ta000101");
    std::vector<std::string> enc;
    for (long r = 1; r <= fields.rowcount(); ++r)
        if (fields.getitemstring(r, "encrypt") == "1")
            enc.push_back(fields.getitemstring(r, "fieldname"));
    EXPECT_EQ(enc, (std::vector<std::string>{"jqbh", "shrmc", "shrdm", "fhrmc", "fhrdm", "spfmc", "spfdm", "cyrmc",
                                             "cyrdm", "dkdwmc", "dkdwdm", "swjgmc", "swjgdm", "qyd", "jyd", "ddd", "dz",
                                             "czch", "ccdw", "skr", "fhr", "wspzhm", "tzdh"}));
}

TEST_F(DatabaseTest, TableListFollowsTheModuleName)
{
    rt::DataStore tables(svc::d_database_table());
    gs_fpmc.clear();
    ASSERT_TRUE(db.of_initial_table(tables));
    ASSERT_EQ(tables.rowcount(), 5);
    EXPECT_EQ(tables.getitemstring(1, "explain"), "－－主表");
    EXPECT_EQ(tables.getitemstring(5, "tablename"), "tn000203");
    EXPECT_EQ(tables.getitem(5, "number").toLong(), 5);
}

} // namespace
