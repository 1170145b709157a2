// The shared transaction on a real SQLite file in a temporary folder.
#include "runtime/transaction.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

namespace fs = std::filesystem;
using rt::ColType;
using rt::Decimal;
using rt::Transaction;
using rt::Value;

namespace {

// The module's own CREATE TABLE texts are written with tabs and these type words.
const char* kInvoiceDdl =
    "create table tx_invoice (\tfpdm VARCHAR(10) not null,\tfphm VARCHAR(10) not null,\tkprq TIMESTAMP,"
    "\thjje CURRENCY,\tse CURRENCY,\tslv DOUBLE,\tsl INTEGER,\tzfbz CHAR(1),\tqm LONGBINARY,"
    "\tconstraint PK_tx_invoice primary key (fpdm,fphm));";

class TransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = (dir / "tolvmern.db").string();
        ASSERT_TRUE(tx.connect(db, Transaction::OpenMode::Create)) << tx.sqlerrtext;
    }
    void TearDown() override
    {
        if (tx.isConnected())
            tx.disconnect();
    }

    void createInvoices()
    {
        ASSERT_EQ(tx.execute(kInvoiceDdl), 0) << tx.sqlerrtext;
        ASSERT_EQ(tx.commit(), 0);
    }

    // What another program sees: a connection of its own.
    long countFromOutside(const std::string& table)
    {
        Transaction other;
        EXPECT_TRUE(other.connect(db)) << other.sqlerrtext;
        auto r = other.selectInto("select count(*) from " + table, {}, {ColType::Long});
        return r ? (*r)[0].toLong() : -1;
    }

    long count(const std::string& where = "1=1")
    {
        auto r = tx.selectInto("select count(*) from tx_invoice where " + where, {}, {ColType::Long});
        return r ? (*r)[0].toLong() : -1;
    }

    void insert(const std::string& fphm, Value hjje = Decimal(1))
    {
        ASSERT_EQ(tx.execute("insert into tx_invoice (fpdm, fphm, hjje) values (?, ?, ?)",
                             {"0012", Value(fphm), hjje}),
                  0)
            << tx.sqlerrtext;
    }

    fitest::TempFolder tmp{"fi_tx_"};
    const fs::path& dir = tmp.path();
    std::string db;
    Transaction tx;
};

TEST_F(TransactionTest, WorkIsPendingUntilCommitAndRollbackDiscardsIt)
{
    EXPECT_FALSE(tx.inTransaction());
    createInvoices();
    EXPECT_FALSE(tx.inTransaction());

    insert("1");
    EXPECT_TRUE(tx.inTransaction()) << "the first statement opens the unit of work";
    EXPECT_EQ(countFromOutside("tx_invoice"), 0) << "nothing is visible before commit";
    ASSERT_EQ(tx.commit(), 0);
    EXPECT_FALSE(tx.inTransaction());
    EXPECT_EQ(countFromOutside("tx_invoice"), 1);

    insert("2");
    insert("3");
    ASSERT_EQ(tx.rollback(), 0);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(countFromOutside("tx_invoice"), 1);

    // Commit and rollback with nothing pending are no errors.
    EXPECT_EQ(tx.commit(), 0);
    EXPECT_EQ(tx.rollback(), 0);
}

TEST_F(TransactionTest, DdlIsPartOfTheUnitOfWork)
{
    ASSERT_EQ(tx.execute(kInvoiceDdl), 0);
    EXPECT_TRUE(tx.tableExists("TX_INVOICE")) << "table names compare without letter case";
    tx.rollback();
    EXPECT_FALSE(tx.tableExists("tx_invoice"));
}

TEST_F(TransactionTest, DisconnectDiscardsPendingWork)
{
    createInvoices();
    insert("1");
    insert("2");
    rt::Cursor open = tx.query("select fphm from tx_invoice");
    ASSERT_TRUE(open.next());
    ASSERT_TRUE(tx.disconnect());
    EXPECT_EQ(countFromOutside("tx_invoice"), 0);
    EXPECT_FALSE(open.next()) << "a cursor of a closed connection ends";
    EXPECT_EQ(tx.sqlcode, -1);
    open.close();
    EXPECT_FALSE(tx.disconnect());
    EXPECT_EQ(tx.sqlcode, -1);
    EXPECT_EQ(tx.execute("select 1"), -1) << "statements need a connection";
}

TEST_F(TransactionTest, TwoProgramsShareTheFile)
{
    createInvoices();
    Transaction other;
    ASSERT_TRUE(other.connect(db));
    other.setBusyTimeout(50);

    // Reading leaves nothing pending that could block the other program.
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(tx.inTransaction());
    ASSERT_EQ(other.execute("insert into tx_invoice (fpdm, fphm) values ('0012', 'other')"), 0);
    ASSERT_EQ(other.commit(), 0);
    EXPECT_EQ(count(), 1) << "the next read sees the other program's commit";

    // While this program has pending changes the other one's write fails
    // after its busy timeout and leaves it holding nothing.
    insert("mine");
    EXPECT_EQ(other.execute("insert into tx_invoice (fpdm, fphm) values ('0012', 'late')"), -1);
    EXPECT_EQ(other.sqldbcode & 0xff, SQLITE_BUSY) << other.sqlerrtext;
    EXPECT_FALSE(other.inTransaction());
    ASSERT_EQ(tx.commit(), 0) << tx.sqlerrtext;
    ASSERT_EQ(other.execute("insert into tx_invoice (fpdm, fphm) values ('0012', 'late')"), 0) << other.sqlerrtext;
    ASSERT_EQ(other.commit(), 0);
    EXPECT_EQ(count(), 3);
}

TEST_F(TransactionTest, WritingWhileACursorReads)
{
    createInvoices();
    for (const char* n : {"1", "2", "3"})
        insert(n);
    tx.commit();
    rt::Cursor c = tx.query("select fphm from tx_invoice order by fphm");
    ASSERT_TRUE(c.next());
    ASSERT_EQ(tx.execute("update tx_invoice set zfbz = '1' where fphm = ?", {c.value(0)}), 0) << tx.sqlerrtext;
    EXPECT_TRUE(tx.inTransaction());
    while (c.next()) {
    }
    tx.rollback();
    EXPECT_EQ(count("zfbz = '1'"), 0);
}

TEST_F(TransactionTest, ResultCodesAndRowCounts)
{
    createInvoices();
    for (const char* n : {"1", "2", "3"})
        insert(n);
    // What triggers write elsewhere is no row of the statement's own.
    ASSERT_EQ(tx.execute("create table tx_log (fphm VARCHAR(10), op CHAR(1))"), 0);
    ASSERT_EQ(tx.execute("create trigger tx_log_u after update on tx_invoice begin "
                         "insert into tx_log values (old.fphm, 'U'); insert into tx_log values (new.fphm, 'U'); end"),
              0);
    ASSERT_EQ(tx.execute("create trigger tx_log_d after delete on tx_invoice begin "
                         "insert into tx_log values (old.fphm, 'D'); end"),
              0);

    struct Case {
        const char* sql;
        rt::Params params;
        long sqlcode;
        long sqlnrows;
    };
    const Case cases[] = {
        {"update tx_invoice set zfbz = '1' where fphm <> ?", {"3"}, 0, 2},
        {"create index ix_tx_invoice_zfbz on tx_invoice (zfbz)", {}, 0, 0},
        {"insert into tx_log select fphm, 'S' from tx_invoice", {}, 0, 3},
        {"update tx_invoice set zfbz = '1' where fphm = ?", {"9"}, 0, 0},
        {"delete from tx_invoice where fphm = ?", {"3"}, 0, 1},
        {"delete from tx_invoice where fphm = ?", {"3"}, 0, 0},
        {"insert into tx_invoice (fpdm, fphm) values (?, ?)", {"0012", "1"}, -1, 0},   // key taken
        {"update no_such_table set a = 1", {}, -1, 0},
        {"update tx_invoice set zfbz = ? where fphm = ?", {"1"}, -1, 0},               // one value missing
        {"delete from tx_invoice; delete from tn000001", {}, -1, 0},                    // one statement at a time
        {"", {}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        tx.sqlnrows = 99;
        EXPECT_EQ(tx.execute(c.sql, c.params), c.sqlcode);
        EXPECT_EQ(tx.sqlcode, c.sqlcode);
        EXPECT_EQ(tx.sqlnrows, c.sqlnrows);
        EXPECT_EQ(tx.sqlerrtext.empty(), c.sqlcode == 0) << tx.sqlerrtext;
    }
    // A failed statement leaves the pending work as it was.
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(count("zfbz = '1'"), 2);
}

TEST_F(TransactionTest, SelectIntoFindsOneRowNoneOrTooMany)
{
    createInvoices();
    insert("1", Decimal::fromString("12.5"));
    insert("2");

    auto one = tx.selectInto("select fphm, hjje from tx_invoice where fphm = ?", {"1"});
    ASSERT_TRUE(one);
    EXPECT_EQ(tx.sqlcode, 0);
    EXPECT_EQ(tx.sqlnrows, 1);
    EXPECT_EQ((*one)[0], Value("1"));
    EXPECT_EQ((*one)[1], Value(Decimal::fromString("12.5")));

    EXPECT_FALSE(tx.selectInto("select fphm from tx_invoice where fphm = ?", {"7"}));
    EXPECT_EQ(tx.sqlcode, 100);
    EXPECT_EQ(tx.sqlnrows, 0);
    EXPECT_TRUE(tx.sqlerrtext.empty());

    EXPECT_FALSE(tx.selectInto("select fphm from tx_invoice"));
    EXPECT_EQ(tx.sqlcode, -1) << "an into-select that finds two rows is an error";
    EXPECT_FALSE(tx.sqlerrtext.empty());

    EXPECT_FALSE(tx.selectInto("select nosuchcolumn from tx_invoice"));
    EXPECT_EQ(tx.sqlcode, -1);
    EXPECT_NE(tx.sqlerrtext.find("nosuchcolumn"), std::string::npos) << tx.sqlerrtext;
}

TEST_F(TransactionTest, ReleasedSavepointStaysInTheOuterUnitOfWork)
{
    createInvoices();
    for (bool commitOuter : {false, true}) {
        SCOPED_TRACE(commitOuter ? "outer committed" : "outer rolled back");
        tx.execute("delete from tx_invoice");
        tx.commit();
        insert("outer");   // e.g. an invoice still waiting for the device
        {
            rt::Savepoint sp(tx);
            ASSERT_TRUE(sp.ok()) << tx.sqlerrtext;
            insert("service");
            ASSERT_TRUE(sp.release()) << tx.sqlerrtext;
        }
        EXPECT_TRUE(tx.inTransaction()) << "releasing must not commit";
        EXPECT_EQ(countFromOutside("tx_invoice"), 0);
        if (commitOuter)
            tx.commit();
        else
            tx.rollback();
        EXPECT_EQ(countFromOutside("tx_invoice"), commitOuter ? 2 : 0);
    }
}

TEST_F(TransactionTest, SavepointWithNothingPendingDoesNotCommitOnRelease)
{
    createInvoices();
    ASSERT_TRUE(tx.savepoint("catalogue_save"));
    insert("1");
    ASSERT_TRUE(tx.release("catalogue_save"));
    EXPECT_EQ(countFromOutside("tx_invoice"), 0);
    tx.rollback();
    EXPECT_EQ(count(), 0);
}

TEST_F(TransactionTest, ServiceRollbackKeepsTheCallersPendingRows)
{
    createInvoices();
    insert("caller");
    {
        rt::Savepoint sp(tx);
        insert("service-1");
        insert("service-2");
        ASSERT_TRUE(sp.rollback());
    }
    {
        rt::Savepoint abandoned(tx);   // an early return: undone when it goes out of scope
        insert("service-3");
    }
    EXPECT_TRUE(tx.inTransaction());
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(count("fphm = 'caller'"), 1);
    tx.commit();
    EXPECT_EQ(countFromOutside("tx_invoice"), 1);

    EXPECT_FALSE(tx.savepoint("bad name; commit"));
    EXPECT_EQ(tx.sqlcode, -1);
    EXPECT_FALSE(tx.release("never_begun"));
}

TEST_F(TransactionTest, CurrencyStaysExact)
{
    createInvoices();
    const char* amounts[] = {"0.1", "0.2", "12345678901234.56", "-0.01"};
    int n = 0;
    for (const char* a : amounts)
        insert(std::to_string(++n), Decimal::fromString(a));
    // A text and a literal written in SQL count as the same exact amounts.
    insert("5", "12.50");
    ASSERT_EQ(tx.execute("insert into tx_invoice (fpdm, fphm, hjje) values ('0012', '6', 0.7)"), 0);

    auto raw = tx.selectInto("select typeof(hjje), hjje from tx_invoice where fphm = '3'", {},
                             {ColType::String, ColType::String});
    ASSERT_TRUE(raw);
    EXPECT_EQ((*raw)[0], Value("text")) << "no binary double in a CURRENCY column";
    EXPECT_EQ((*raw)[1], Value("12345678901234.56"));

    n = 0;
    for (const char* a : amounts) {
        auto r = tx.selectInto("select hjje from tx_invoice where fphm = ?", {std::to_string(++n)});
        ASSERT_TRUE(r);
        ASSERT_TRUE(std::holds_alternative<Decimal>((*r)[0].storage())) << "declared type reads as Decimal";
        EXPECT_EQ(std::get<Decimal>((*r)[0].storage()), Decimal::fromString(a)) << a;
    }

    auto sum = tx.selectInto("select sum(hjje) from tx_invoice where fphm in ('1', '2')", {}, {ColType::Decimal});
    ASSERT_TRUE(sum);
    EXPECT_EQ((*sum)[0], Value(Decimal::fromString("0.3")));
    sum = tx.selectInto("select sum(hjje) from tx_invoice", {}, {ColType::Decimal});
    ASSERT_TRUE(sum);
    EXPECT_EQ((*sum)[0], Value(Decimal::fromString("12345678901248.05")));
    sum = tx.selectInto("select sum(hjje) from tx_invoice where fphm = 'none'", {}, {ColType::Decimal});
    ASSERT_TRUE(sum);
    EXPECT_TRUE((*sum)[0].isNull());
    // Whole numbers still sum to a whole number.
    auto isum = tx.selectInto("select sum(x), typeof(sum(x)) from (select 2 as x union all select 3)");
    ASSERT_TRUE(isum);
    EXPECT_EQ((*isum)[0], Value(5LL));
    EXPECT_EQ((*isum)[1], Value("integer"));

    // Comparisons and order go by value, not by the characters of the text.
    auto big = tx.selectInto("select count(*) from tx_invoice where hjje > ?", {Decimal(1)}, {ColType::Long});
    ASSERT_TRUE(big);
    EXPECT_EQ((*big)[0], Value(2LL)) << "12.50 and 12345678901234.56";
    auto lit = tx.selectInto("select count(*) from tx_invoice where hjje < 0.5", {}, {ColType::Long});
    ASSERT_TRUE(lit);
    EXPECT_EQ((*lit)[0], Value(3LL));
    auto eq = tx.selectInto("select fphm from tx_invoice where hjje = ?", {"12.5"});
    ASSERT_TRUE(eq) << "12.50 equals 12.5";
    EXPECT_EQ((*eq)[0], Value("5"));

    std::vector<std::string> order;
    rt::Cursor c = tx.query("select fphm from tx_invoice order by hjje desc");
    while (c.next())
        order.push_back(c.value(0).toString());
    EXPECT_EQ(order, (std::vector<std::string>{"3", "5", "6", "2", "1", "4"}));
    auto mx = tx.selectInto("select max(hjje), min(hjje) from tx_invoice", {}, {ColType::Decimal, ColType::Decimal});
    ASSERT_TRUE(mx);
    EXPECT_EQ((*mx)[0], Value(Decimal::fromString("12345678901234.56")));
    EXPECT_EQ((*mx)[1], Value(Decimal::fromString("-0.01")));
}

TEST_F(TransactionTest, TypeWordsKeepTheirValues)
{
    createInvoices();
    rt::DateTime when(rt::Date(2024, 2, 29), rt::Time(13, 45, 7));
    rt::Blob sig = {0x00, 0xFF, 0x27, 0x00, 0x3B};
    ASSERT_EQ(tx.execute("insert into tx_invoice (fpdm, fphm, kprq, slv, sl, zfbz, qm) values (?,?,?,?,?,?,?)",
                         {"0012", "00000007", when, 0.11, 3, "0", sig}),
              0)
        << tx.sqlerrtext;
    ASSERT_EQ(tx.execute("insert into tx_invoice (fpdm, fphm, qm) values ('0012', '8', ?)", {rt::Blob{}}), 0);

    auto r = tx.selectInto("select fpdm, fphm, kprq, slv, sl, zfbz, qm, typeof(fpdm) from tx_invoice "
                           "where fphm = ?",
                           {"00000007"});
    ASSERT_TRUE(r) << tx.sqlerrtext;
    const rt::Row& row = *r;
    EXPECT_EQ(row[0], Value("0012")) << "text codes keep their leading zeros";
    EXPECT_EQ(row[1], Value("00000007"));
    EXPECT_EQ(row[2], Value(when));
    EXPECT_EQ(row[3], Value(0.11));
    EXPECT_EQ(row[4], Value(3LL));
    EXPECT_EQ(row[5], Value("0"));
    EXPECT_EQ(row[6], Value(sig));
    EXPECT_EQ(row[7], Value("text"));

    auto stored = tx.selectInto("select kprq from tx_invoice where fphm = ?", {"00000007"}, {ColType::String});
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)[0], Value("2024-02-29 13:45:07"));

    // A code typed as a number still matches the text column by its digits only
    // when they are the same text: "0012" is not 12.
    auto byNumber = tx.selectInto("select count(*) from tx_invoice where fpdm = ?", {12}, {ColType::Long});
    ASSERT_TRUE(byNumber);
    EXPECT_EQ((*byNumber)[0], Value(0LL));

    auto empty = tx.selectInto("select qm from tx_invoice where fphm = '8'");
    ASSERT_TRUE(empty);
    EXPECT_FALSE((*empty)[0].isNull()) << "an empty blob is not null";
    EXPECT_EQ((*empty)[0], Value(rt::Blob{}));
}

TEST_F(TransactionTest, ColumnsAndTableLookupForTheUpgrade)
{
    createInvoices();
    std::vector<rt::ColumnInfo> cols = tx.columns("tx_invoice");
    ASSERT_EQ(cols.size(), 9u);
    EXPECT_EQ(cols[0].name, "fpdm");
    EXPECT_EQ(cols[0].type, "VARCHAR(10)");
    EXPECT_TRUE(cols[0].notNull);
    EXPECT_EQ(cols[0].primaryKey, 1);
    EXPECT_EQ(cols[1].primaryKey, 2);
    EXPECT_EQ(cols[3].name, "hjje");
    EXPECT_EQ(cols[3].type, "CURRENCY") << "the type as the creation text wrote it";
    EXPECT_FALSE(cols[3].notNull);
    EXPECT_EQ(cols[3].primaryKey, 0);
    EXPECT_EQ(cols[8].type, "LONGBINARY");
    EXPECT_TRUE(tx.columns("no_such_table").empty());

    // A column that is merely named "currency" stays an ordinary column.
    ASSERT_EQ(tx.execute("create table tx_rate (currency VARCHAR(3), rate CURRENCY)"), 0) << tx.sqlerrtext;
    ASSERT_EQ(tx.execute("alter table tx_rate add column fee CURRENCY"), 0) << tx.sqlerrtext;
    cols = tx.columns("tx_rate");
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(cols[0].type, "VARCHAR(3)");
    EXPECT_EQ(cols[1].type, "CURRENCY");
    EXPECT_EQ(cols[2].type, "CURRENCY");
    ASSERT_EQ(tx.execute("insert into tx_rate values ('CNY', ?, ?)", {"0.30", "12.50"}), 0);
    auto r = tx.selectInto("select typeof(rate), typeof(fee) from tx_rate");
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (rt::Row{"text", "text"}));
    // Outside column definitions the word is left alone (here an alias).
    ASSERT_EQ(tx.execute("create view tx_rate_v as select rate, fee currency from tx_rate"), 0) << tx.sqlerrtext;
    r = tx.selectInto("select currency from tx_rate_v", {}, {ColType::Decimal});
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)[0], Value(Decimal::fromString("12.5")));
}

TEST_F(TransactionTest, UcaseAndUpperInSql)
{
    ASSERT_EQ(tx.execute("create table tn000001 (tablename VARCHAR(40), version INTEGER)"), 0);
    ASSERT_EQ(tx.execute("insert into tn000001 values ('Ta000101', 1)"), 0);
    for (const char* sql : {"select version from tn000001 where UCASE(tablename) = UCASE(?)",
                            "select version from tn000001 where ucase(tablename) = upper(?)"}) {
        SCOPED_TRACE(sql);
        auto r = tx.selectInto(sql, {"ta000101"});
        ASSERT_TRUE(r) << tx.sqlerrtext;
        EXPECT_EQ((*r)[0], Value(1LL));
    }
    auto r = tx.selectInto("select UCASE('abc中文x'), LCASE('ABC'), UCASE(null)");
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)[0], Value("ABC中文X"));
    EXPECT_EQ((*r)[1], Value("abc"));
    EXPECT_TRUE((*r)[2].isNull());
}

TEST_F(TransactionTest, ValuesNeverBecomeSqlText)
{
    createInvoices();
    const std::string nasty = "x'); delete from tx_invoice; --";
    insert("keep");
    insert(nasty);
    auto r = tx.selectInto("select fphm from tx_invoice where fphm = ?", {nasty});
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)[0], Value(nasty));
    EXPECT_EQ(count(), 2);
}

TEST_F(TransactionTest, CursorsReadManyRowsTypedAsAsked)
{
    createInvoices();
    for (int i = 0; i < 500; ++i)
        insert(std::to_string(i), Decimal::fromScaled(i, 2));

    // Two cursors over the same text at once must not share a statement.
    const char* sql = "select fphm, hjje from tx_invoice where hjje >= ? order by hjje";
    rt::Cursor a = tx.query(sql, {Decimal(0)}, {ColType::Long, ColType::String});
    rt::Cursor b = tx.query(sql, {Decimal(4)});
    ASSERT_TRUE(a.valid() && b.valid());
    EXPECT_EQ(a.columnType(0), ColType::Long);
    EXPECT_EQ(b.columnType(1), ColType::Decimal);
    ASSERT_TRUE(a.next());
    ASSERT_TRUE(b.next());
    EXPECT_EQ(a.value(0), Value(0LL));
    EXPECT_EQ(a.value(1), Value("0"));
    EXPECT_EQ(b.value(0), Value("400"));
    EXPECT_EQ(b.value(1), Value(Decimal(4)));
    long rows = 1;
    while (a.next())
        ++rows;
    EXPECT_EQ(rows, 500);
    EXPECT_EQ(tx.sqlcode, 100) << "the end of the rows";
    rows = 1;
    while (b.next())
        ++rows;
    EXPECT_EQ(rows, 100);

    // The cached statement is reused with new values.
    rt::Cursor c = tx.query(sql, {Decimal::fromString("4.98")});
    rows = 0;
    while (c.next())
        ++rows;
    EXPECT_EQ(rows, 2);

    rt::Cursor bad = tx.query("select * from nowhere");
    EXPECT_FALSE(bad.valid());
    EXPECT_EQ(tx.sqlcode, -1);
    EXPECT_FALSE(bad.next());
}

TEST(TransactionConnect, RefusesMissingAndForeignFiles)
{
    fitest::TempFolder tmp("fi_tx_");
    const fs::path& dir = tmp.path();
    Transaction tx;
    EXPECT_FALSE(tx.connect((dir / "missing.db").string()));
    EXPECT_EQ(tx.sqlcode, -1);
    EXPECT_FALSE(tx.sqlerrtext.empty());
    EXPECT_FALSE(fs::exists(dir / "missing.db")) << "connecting never creates the database";

    fitest::writeBytes(dir / "notes.db", "this is no database file, just some text that is long enough");
    EXPECT_FALSE(tx.connect((dir / "notes.db").string()));
    EXPECT_EQ(tx.sqlcode, -1);
    EXPECT_FALSE(tx.isConnected());

    ASSERT_TRUE(tx.connect((dir / "new.db").string(), Transaction::OpenMode::Create));
    EXPECT_EQ(tx.sqlcode, 0);
    ASSERT_NE(tx.dbhandle(), nullptr);
    // The handle serves the backup API.
    sqlite3* copy = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "copy.db").string().c_str(), &copy), SQLITE_OK);
    tx.execute("create table t (a INTEGER)");
    tx.execute("insert into t values (1)");
    tx.commit();
    sqlite3_backup* b = sqlite3_backup_init(copy, "main", tx.dbhandle(), "main");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(sqlite3_backup_step(b, -1), SQLITE_DONE);
    sqlite3_backup_finish(b);
    sqlite3_close(copy);
    tx.disconnect();
    ASSERT_TRUE(tx.connect((dir / "copy.db").string()));
    auto r = tx.selectInto("select a from t");
    ASSERT_TRUE(r);
    EXPECT_EQ((*r)[0], Value(1LL));
    tx.disconnect();
}

} // namespace
