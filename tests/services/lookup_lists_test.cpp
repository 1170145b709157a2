// The cached lookup lists on a real SQLite file: loading, narrowing, sorting,
// deleting, adding and changing entries, the issue-time upkeep, and the
// guarantee that a catalogue write never ends other pending work.
#include "services/lookup_layouts.h"
#include "services/nvo_database.h"
#include "services/str_message.h"
#include "services/nvo_datastore.h"

#include "runtime/datastore.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* kCreate201 =
    "create table tn000201 (\tkpfdm VARCHAR(40) not null,\tbm VARCHAR(30) not null,\tpyjm VARCHAR(60),"
    "\tnsrmc VARCHAR(255),\tnsrdm VARCHAR(40),\tsyrq TIMESTAMP,\tsycs CURRENCY,\txzbz CHAR(1),"
    "\tconstraint PK_tn000201 primary key (kpfdm,bm));";
const char* kCreate203 =
    "create table tn000203 (\tkpfdm VARCHAR(40) not null,\txmlx VARCHAR(30) not null,\tbm VARCHAR(30) not null,"
    "\tpyjm VARCHAR(60),\txmmc VARCHAR(255),\tsyrq TIMESTAMP,\tsycs CURRENCY,\txzbz CHAR(1),"
    "\tconstraint PK_tn000203 primary key (kpfdm,xmlx,bm));";

const rt::DateTime kUsed(rt::Date(2026, 1, 5), rt::Time(9, 30, 0));
const rt::DateTime kNow(rt::Date(2026, 3, 9), rt::Time(14, 0, 0));

struct LookupLists : ::testing::Test {
    fitest::TempFolder dir{"fi_lists_"};
    rt::Transaction tx;
    rt::DataStore nsr, xmlb;
    long nsrState = -1, xmlbState = -1;
    std::unique_ptr<nvo_datastore> svc;

    void SetUp() override
    {
        ASSERT_TRUE(tx.connect((dir / "tolvmern.db").string(), rt::Transaction::OpenMode::Create));
        ASSERT_EQ(tx.execute(kCreate201), 0) << tx.sqlerrtext;
        ASSERT_EQ(tx.execute(kCreate203), 0) << tx.sqlerrtext;
        ASSERT_EQ(tx.execute("create table pending_invoice (fphm VARCHAR(8))"), 0);
        ASSERT_EQ(tx.commit(), 0);
        svc = std::make_unique<nvo_datastore>(tx);
        nsr.setDataObject("d_datastore_nsr");
        nsr.settransobject(tx);
        xmlb.setDataObject("d_datastore_xmlb");
        xmlb.settransobject(tx);
    }
    void TearDown() override
    {
        tx.disconnect();
    }

    void taxpayer(const char* kpfdm, const char* bm, rt::Value pyjm, const char* nsrmc, const char* nsrdm,
                  rt::Value sycs = rt::Value(3), const char* xzbz = "1")
    {
        ASSERT_EQ(tx.execute("INSERT INTO tn000201 VALUES (?,?,?,?,?,?,?,?)",
                             {kpfdm, bm, pyjm, nsrmc, nsrdm, kUsed, sycs, xzbz}), 0) << tx.sqlerrtext;
        ASSERT_EQ(tx.commit(), 0);
    }
    void feeItem(const char* bm, rt::Value pyjm, const char* xmmc, rt::Value sycs = rt::Value(3),
                 const char* kpfdm = "440101", const char* xmlx = "01")
    {
        ASSERT_EQ(tx.execute("INSERT INTO tn000203 VALUES (?,?,?,?,?,?,?,?)",
                             {kpfdm, xmlx, bm, pyjm, xmmc, kUsed, sycs, "0"}), 0) << tx.sqlerrtext;
        ASSERT_EQ(tx.commit(), 0);
    }
    static std::vector<std::string> column(const rt::DataStore& ds, const char* col)
    {
        std::vector<std::string> out;
        for (long r = 1; r <= ds.rowcount(); ++r) {
            const rt::Value v = ds.getitem(r, col);
            out.push_back(v.isNull() ? "<null>" : v.toString());
        }
        return out;
    }
    std::vector<std::string> tableColumn(const char* sql)
    {
        std::vector<std::string> out;
        auto c = tx.query(sql);
        while (c.next()) out.push_back(c.isNull(0) ? "<null>" : c.value(0).toString());
        return out;
    }
    void loadFeeItems()
    {
        ASSERT_TRUE(svc->of_data_initial_xmlb("440101", "01", xmlb, xmlbState, "pyjm", "bm"));
    }
    // A deferred foreign key that the named write breaks: its statement
    // succeeds and only the commit fails.
    void failCommitsOf(const char* trigger)
    {
        const std::string sql = std::string("PRAGMA foreign_keys=ON;"
                                            "CREATE TABLE guard_parent (k TEXT PRIMARY KEY);"
                                            "CREATE TABLE guard (k TEXT REFERENCES guard_parent(k) DEFERRABLE INITIALLY DEFERRED);") +
                                trigger;
        ASSERT_EQ(sqlite3_exec(tx.dbhandle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(tx.dbhandle());
    }
};

TEST_F(LookupLists, LoadReadsOnceSortsAndUnticks)
{
    taxpayer("440101", "003", "GZYS", "广州运输", "440101000000003");
    taxpayer("440101", "001", "SZWL", "深圳物流", "440101000000001");
    taxpayer("440101", "002", "FSHY", "佛山货运", "440101000000002");
    taxpayer("440102", "009", "QT", "其他单位", "440102000000009");

    ASSERT_TRUE(svc->of_data_initial_nsrdm("440101", nsr, nsrState, "pyjm", "bm"));
    EXPECT_EQ(nsrState, 1);
    EXPECT_EQ(column(nsr, "bm"), (std::vector<std::string>{"001", "002", "003"}));
    EXPECT_EQ(column(nsr, "xzbz"), (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_EQ(nsr.modifiedcount(), 0);

    // Loaded: another unit does not replace the list, and the table is not read again.
    taxpayer("440101", "004", "XJ", "新加", "440101000000004");
    EXPECT_TRUE(svc->of_data_initial_nsrdm("440102", nsr, nsrState, "pyjm", "bm"));
    EXPECT_EQ(column(nsr, "bm"), (std::vector<std::string>{"001", "002", "003"}));

    // Narrowed (state 0): a load shows every row again, sorted by the given column.
    svc->of_data_filter(nsr, nsrState, "pyjm", "S", "nsrmc");
    EXPECT_EQ(nsrState, 0);
    EXPECT_TRUE(svc->of_data_initial_nsrdm("440101", nsr, nsrState, "pyjm", "bm"));
    EXPECT_EQ(nsrState, 1);
    EXPECT_EQ(column(nsr, "bm"), (std::vector<std::string>{"001", "002", "003"}));
}

TEST_F(LookupLists, LoadFailureLeavesTheStateForARetry)
{
    rt::DataStore unbound;
    unbound.setDataObject("d_datastore_nsr");
    long state = -1;
    EXPECT_FALSE(svc->of_data_initial_nsrdm("440101", unbound, state, "pyjm", "bm"));
    EXPECT_EQ(state, -1);
    EXPECT_FALSE(svc->of_data_initial_nsrdm("440101", nsr, nsrState, "pyjm", "no_such_column"));
    EXPECT_EQ(nsrState, -1);
    long odd = 7;   // any other value counts as not loaded
    EXPECT_TRUE(svc->of_data_initial_nsrdm("440199", nsr, odd, "pyjm", "bm"));
    EXPECT_EQ(odd, 1);
    EXPECT_EQ(nsr.rowcount(), 0);
}

TEST_F(LookupLists, TypedTextNarrowsLiterally)
{
    feeItem("001", "ZGYS", "中国运输");
    feeItem("002", "AB%C", "百分");
    feeItem("003", "A_BC", "下划");
    feeItem("004", "X'Y", "引号");
    feeItem("005", rt::Value(), "无简码");
    feeItem("006", "ABXC", "普通");
    feeItem("007", "", "空简码");
    loadFeeItems();
    ASSERT_EQ(xmlb.rowcount(), 7);

    struct Case { std::optional<std::string> text; std::vector<std::string> codes; long state; };
    const Case cases[] = {
        {"ZG", {"001"}, 0},
        {"%", {"002"}, 0},
        {"_", {"003"}, 0},
        {"'", {"004"}, 0},
        {"X'Y", {"004"}, 0},
        {"B%", {"002"}, 0},
        {"A", {"002", "003", "006"}, 0},
        {"' or 1=1 --", {}, 0},
        {"", {"001", "002", "003", "004", "006", "007"}, 1},   // a null code is hidden even then
        {"YG", {}, 0},
        {std::nullopt, {}, 0},                               // null keeps the filter in force
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("<null>"));
        svc->of_data_filter(xmlb, xmlbState, "pyjm", c.text, "bm");
        EXPECT_EQ(xmlbState, c.state);
        EXPECT_EQ(column(xmlb, "bm"), c.codes);
        EXPECT_EQ(xmlb.rowcount() + xmlb.filteredcount(), 7);
    }
}

TEST_F(LookupLists, EmptyTextInStateOneLeavesOrderAndFilterAlone)
{
    feeItem("001", "C", "丙");
    feeItem("002", "A", "甲");
    feeItem("003", "B", "乙");
    loadFeeItems();
    svc->of_data_filter(xmlb, xmlbState, "pyjm", "", "xmmc");   // state 1 already: nothing happens
    EXPECT_EQ(column(xmlb, "bm"), (std::vector<std::string>{"001", "002", "003"}));
    svc->of_data_filter(xmlb, xmlbState, "pyjm", "A", "pyjm");
    svc->of_data_filter(xmlb, xmlbState, "pyjm", "", "pyjm");
    EXPECT_EQ(xmlbState, 1);
    EXPECT_EQ(column(xmlb, "bm"), (std::vector<std::string>{"002", "003", "001"}));
    svc->of_data_filter(xmlb, xmlbState, "pyjm", "", "bm");     // state 1: still ordered by pyjm
    EXPECT_EQ(column(xmlb, "bm"), (std::vector<std::string>{"002", "003", "001"}));
}

TEST_F(LookupLists, DropDownSharesTheListInItsFilterAndOrder)
{
    taxpayer("440101", "001", "GZYS", "广州运输", "440101123456789");
    taxpayer("440101", "002", "ZGWL", "中国物流", "4401011234567890123456");
    taxpayer("440101", "003", "ZGTL", "中国铁路", "中国1234");
    ASSERT_TRUE(svc->of_data_initial_nsrdm("440101", nsr, nsrState, "pyjm", "bm"));
    rt::DataStore dropDown;
    ASSERT_EQ(dropDown.setDataObject("d_dzkj_nsr"), 1);
    ASSERT_EQ(nsr.sharedata(dropDown), 1);
    svc->of_data_filter(nsr, nsrState, "pyjm", "ZG", "bm");
    EXPECT_EQ(column(dropDown, "bm"), (std::vector<std::string>{"002", "003"}));

    svc->of_data_filter(nsr, nsrState, "pyjm", "", "bm");
    const auto* compute = svc::d_dzkj_nsr()->findObject("compute_1");
    ASSERT_NE(compute, nullptr);
    EXPECT_EQ(compute->format, "[GENERAL]");
    const std::vector<std::string> shown = {
        "440101123456789" + std::string(7, ' ') + "广州运输",
        "4401011234567890123456中国物流",
        "中国1234" + std::string(14, ' ') + "中国铁路",
    };
    for (long r = 1; r <= 3; ++r)
        EXPECT_EQ(dropDown.evaluate(compute->expression, r).toString(), shown[static_cast<std::size_t>(r - 1)]);
    nsr.sharedataoff();
}

TEST_F(LookupLists, DeleteTickedRowsFromTableAndList)
{
    for (const char* bm : {"001", "002", "003", "004", "005", "006"}) feeItem(bm, "X", (std::string("项目") + bm).c_str());
    loadFeeItems();
    EXPECT_TRUE(svc->of_data_delete_xmlb(xmlb));   // nothing ticked: nothing changes
    EXPECT_EQ(xmlb.rowcount(), 6);
    xmlb.setitem(2, "xzbz", "1");
    xmlb.setitem(5, "xzbz", "1");
    ASSERT_TRUE(svc->of_data_delete_xmlb(xmlb));
    EXPECT_EQ(column(xmlb, "bm"), (std::vector<std::string>{"001", "003", "004", "006"}));
    EXPECT_EQ(tableColumn("SELECT bm FROM tn000203 ORDER BY bm"), (std::vector<std::string>{"001", "003", "004", "006"}));
    EXPECT_EQ(xmlb.deletedcount(), 0);
    EXPECT_EQ(xmlbState, 1);
    EXPECT_FALSE(tx.inTransaction());

    rt::DataStore empty;
    empty.setDataObject("d_datastore_xmlb");
    EXPECT_TRUE(svc->of_data_delete_xmlb(empty));
}

TEST_F(LookupLists, DeleteStopsAtARowTheTableDoesNotHold)
{
    taxpayer("440101", "001", "A", "甲", "1", rt::Value(1), "0");
    taxpayer("440101", "002", "B", "乙", "2", rt::Value(1), "0");
    taxpayer("440101", "003", "C", "丙", "3", rt::Value(1), "0");
    ASSERT_TRUE(svc->of_data_initial_nsrdm("440101", nsr, nsrState, "pyjm", "bm"));
    nsr.setitem(1, "xzbz", "1");
    nsr.setitem(3, "xzbz", "1");
    nsr.setitem(3, "nsrmc", "丙（改名）");   // the table still holds the old name
    EXPECT_FALSE(svc->of_data_delete_nsrdm(nsr));
    EXPECT_EQ(tableColumn("SELECT bm FROM tn000201 ORDER BY bm"), (std::vector<std::string>{"001", "002", "003"}));
    EXPECT_EQ(column(nsr, "bm"), (std::vector<std::string>{"001", "002", "003"}));
    EXPECT_EQ(column(nsr, "xzbz"), (std::vector<std::string>{"1", "0", "1"}));

    // A ticked row that the filter hides is neither deleted nor visited.
    nsr.setitem(3, "xzbz", "0");
    nsr.setitem(2, "xzbz", "1");
    svc->of_data_filter(nsr, nsrState, "pyjm", "A", "bm");
    ASSERT_TRUE(svc->of_data_delete_nsrdm(nsr));
    EXPECT_EQ(tableColumn("SELECT bm FROM tn000201 ORDER BY bm"), (std::vector<std::string>{"002", "003"}));
    EXPECT_EQ(nsr.rowcount() + nsr.filteredcount(), 2);
}

TEST_F(LookupLists, DeleteWhoseCommitFailsChangesNothing)
{
    taxpayer("440101", "001", "A", "甲", "1", rt::Value(1), "0");
    taxpayer("440101", "FAILDEL", "B", "乙", "2", rt::Value(1), "0");
    failCommitsOf("CREATE TRIGGER g AFTER DELETE ON tn000201 WHEN OLD.bm = 'FAILDEL' BEGIN INSERT INTO guard VALUES ('x'); END;");
    ASSERT_TRUE(svc->of_data_initial_nsrdm("440101", nsr, nsrState, "pyjm", "bm"));
    nsr.setitem(1, "xzbz", "1");
    nsr.setitem(2, "xzbz", "1");
    EXPECT_FALSE(svc->of_data_delete_nsrdm(nsr));
    EXPECT_FALSE(tx.inTransaction());
    EXPECT_EQ(tableColumn("SELECT bm FROM tn000201 ORDER BY bm"), (std::vector<std::string>{"001", "FAILDEL"}));
    EXPECT_EQ(nsr.rowcount(), 2);
}

str_xmlb fee(const char* bm, const char* xmmc, const char* pyjm = "XM")
{
    str_xmlb e;
    e.kpfdm = "440101";
    e.xmlx = "01";
    e.bm = bm;
    e.xmmc = xmmc;
    e.pyjm = pyjm;
    e.syrq = kNow;
    e.sycs = 9;
    e.xzbz = "1";
    return e;
}

TEST_F(LookupLists, SavedEntryTakesItsPlaceInCodeOrder)
{
    feeItem("001", "A", "甲");
    feeItem("002", "B", "乙");
    feeItem("004", "D", "丁");
    loadFeeItems();

    // New entry: one table row with all eight columns, list row before 004.
    ASSERT_TRUE(svc->of_cyxx_modify_xmlb(xmlb, str_xmlb{}, fee("003", "丙", "B")));
    EXPECT_EQ(column(xmlb, "bm"), (std::vector<std::string>{"001", "002", "003", "004"}));
    EXPECT_EQ(tableColumn("SELECT kpfdm||'|'||xmlx||'|'||pyjm||'|'||xmmc||'|'||syrq||'|'||sycs||'|'||xzbz FROM tn000203 WHERE bm='003'"),
              (std::vector<std::string>{"440101|01|B|丙|2026-03-09 14:00:00|9|0"}));
    EXPECT_EQ(xmlb.getitemstring(3, "xzbz"), "0");
    EXPECT_EQ(xmlb.modifiedcount(), 0);   // the list row mirrors the table; nothing left for an update

    // Changed code: the table row chosen by the old values takes the new code, the list row moves.
    ASSERT_TRUE(svc->of_cyxx_modify_xmlb(xmlb, fee("001", "甲"), fee("009", "甲（新）", "JX")));
    EXPECT_EQ(column(xmlb, "bm"), (std::vector<std::string>{"002", "003", "004", "009"}));
    EXPECT_EQ(column(xmlb, "xmmc").back(), "甲（新）");
    // The table row keeps its last use and use count; the list shows the new entry's.
    EXPECT_EQ(tableColumn("SELECT syrq||'|'||sycs FROM tn000203 WHERE bm='009'"),
              (std::vector<std::string>{"2026-01-05 09:30:00|3"}));
    EXPECT_EQ(xmlb.getitemdecimal(4, "sycs"), rt::Decimal(9));

    // Same code: changed in place.
    ASSERT_TRUE(svc->of_cyxx_modify_xmlb(xmlb, fee("003", "丙"), fee("003", "丙丙")));
    EXPECT_EQ(column(xmlb, "bm"), (std::vector<std::string>{"002", "003", "004", "009"}));
    EXPECT_EQ(xmlb.getitemstring(2, "xmmc"), "丙丙");
    EXPECT_EQ(tableColumn("SELECT xmmc FROM tn000203 ORDER BY bm"),
              (std::vector<std::string>{"乙", "丙丙", "丁", "甲（新）"}));

    // A reload puts every row where the saves put it.
    long fresh = -1;
    rt::DataStore reloaded;
    reloaded.setDataObject("d_datastore_xmlb");
    reloaded.settransobject(tx);
    ASSERT_TRUE(svc->of_data_initial_xmlb("440101", "01", reloaded, fresh, "pyjm", "bm"));
    EXPECT_EQ(column(reloaded, "bm"), column(xmlb, "bm"));
}

TEST_F(LookupLists, SaveIntoAnEmptyListAndAfterTheLastCode)
{
    loadFeeItems();
    ASSERT_TRUE(svc->of_cyxx_modify_xmlb(xmlb, str_xmlb{}, fee("005", "戊")));
    ASSERT_TRUE(svc->of_cyxx_modify_xmlb(xmlb, str_xmlb{}, fee("100", "子")));
    EXPECT_EQ(column(xmlb, "bm"), (std::vector<std::string>{"005", "100"}));
    // A code that sorts after every code goes last.
    ASSERT_TRUE(svc->of_cyxx_modify_xmlb(xmlb, str_xmlb{}, fee("A01", "丑")));
    EXPECT_EQ(column(xmlb, "bm").back(), "A01");
}

TEST_F(LookupLists, FailedSaveLeavesTableAndListAsTheyWere)
{
    feeItem("001", "A", "甲");
    feeItem("002", "B", "乙");
    failCommitsOf("CREATE TRIGGER g AFTER INSERT ON tn000203 WHEN NEW.bm = 'FAIL' BEGIN INSERT INTO guard VALUES ('x'); END;"
                  "CREATE TRIGGER g2 AFTER UPDATE ON tn000203 WHEN NEW.bm = 'FAIL' BEGIN INSERT INTO guard VALUES ('x'); END;");
    loadFeeItems();
    const auto tableBefore = tableColumn("SELECT bm||'|'||xmmc FROM tn000203 ORDER BY bm");
    const auto listBefore = column(xmlb, "xmmc");

    struct Case { const char* what; str_xmlb old, fresh; };
    const Case cases[] = {
        {"new code collides with the key", str_xmlb{}, fee("002", "重复")},
        {"changed code collides with the key", fee("001", "甲"), fee("002", "甲")},
        {"the table row's name differs", fee("001", "不是甲"), fee("001", "甲二")},
        {"commit of an insert fails", str_xmlb{}, fee("FAIL", "提交失败")},
        {"commit of a change fails", fee("001", "甲"), fee("FAIL", "提交失败")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(svc->of_cyxx_modify_xmlb(xmlb, c.old, c.fresh));
        EXPECT_FALSE(tx.inTransaction());
        EXPECT_EQ(tableColumn("SELECT bm||'|'||xmmc FROM tn000203 ORDER BY bm"), tableBefore);
        EXPECT_EQ(column(xmlb, "xmmc"), listBefore);
    }
}

TEST_F(LookupLists, CatalogueWriteNeverEndsPendingInvoiceWork)
{
    taxpayer("440101", "001", "A", "甲", "440101000000001");
    ASSERT_TRUE(svc->of_data_initial_nsrdm("440101", nsr, nsrState, "pyjm", "bm"));

    // An invoice saved and waiting for the device.
    ASSERT_EQ(tx.execute("INSERT INTO pending_invoice VALUES ('00012345')"), 0);
    ASSERT_TRUE(tx.inTransaction());

    str_xmlb fresh;
    fresh.kpfdm = "440101";
    fresh.bm = "002";
    fresh.nsrmc = "乙";
    fresh.nsrdm = "440101000000002";
    EXPECT_TRUE(svc->of_cyxx_modify_nsrdm(nsr, str_xmlb{}, fresh));
    EXPECT_TRUE(tx.inTransaction());   // nothing committed
    str_xmlb clash = fresh;
    EXPECT_FALSE(svc->of_cyxx_modify_nsrdm(nsr, str_xmlb{}, clash));   // key collision
    EXPECT_TRUE(tx.inTransaction());   // nothing rolled back but its own statement
    EXPECT_EQ(tableColumn("SELECT fphm FROM pending_invoice"), (std::vector<std::string>{"00012345"}));
    EXPECT_EQ(column(nsr, "bm"), (std::vector<std::string>{"001", "002"}));

    // The device refuses the invoice: its owner rolls back, and the
    // catalogue change made inside that unit of work goes with it.
    ASSERT_EQ(tx.rollback(), 0);
    EXPECT_TRUE(tableColumn("SELECT fphm FROM pending_invoice").empty());

    // The same with a delete and the upkeep, this time committed by the owner.
    ASSERT_EQ(tx.execute("INSERT INTO pending_invoice VALUES ('00012346')"), 0);
    nsr.setitem(1, "xzbz", "1");
    EXPECT_TRUE(svc->of_data_delete_nsrdm(nsr));
    str_xmlb used;
    used.kpfdm = "440101";
    used.bm = "003";
    used.nsrmc = "丙";
    used.nsrdm = "440101000000003";
    used.syrq = kNow;
    EXPECT_TRUE(svc->of_fpkj_modify_nsrdm(nsr, used));
    EXPECT_TRUE(tx.inTransaction());
    ASSERT_EQ(tx.commit(), 0);
    EXPECT_EQ(tableColumn("SELECT fphm FROM pending_invoice"), (std::vector<std::string>{"00012346"}));
    EXPECT_EQ(tableColumn("SELECT bm FROM tn000201 ORDER BY bm"), (std::vector<std::string>{"003"}));
}

TEST_F(LookupLists, UpkeepCountsAUseOrAddsTheEntry)
{
    feeItem("001", "YS", "运输费", rt::Value(4));
    feeItem("002", "ZX", "装卸费", rt::Value());
    feeItem("003", "BX", "保险费", rt::Value(rt::Decimal::fromString("-2")));
    feeItem("004", "CC", "仓储费", rt::Value(rt::Decimal::fromString("2.75")));
    loadFeeItems();

    struct Case { const char* name; long expectedCount; };
    const Case used[] = {{"  运输费 ", 5}, {"装卸费", 1}, {"保险费", 1}, {"仓储费", 3}};
    for (const auto& c : used) {
        SCOPED_TRACE(c.name);
        str_xmlb e = fee("0XX", c.name, "IGNORED");
        e.bm = std::nullopt;
        // The caller's code replaces the stored one only for fee items; keep it as it is.
        const long row = xmlb.find(rt::pred::eq("xmmc", rt::trim(c.name)), 1, xmlb.rowcount());
        e.bm = xmlb.getitemstring(row, "bm");
        ASSERT_TRUE(svc->of_fpkj_modify_xmlb(xmlb, e));
        EXPECT_EQ(xmlb.getitemdecimal(row, "sycs"), rt::Decimal(c.expectedCount));
        EXPECT_EQ(xmlb.getitemdatetime(row, "syrq"), kNow);
        EXPECT_NE(xmlb.getitemstring(row, "pyjm"), "IGNORED");
        EXPECT_EQ(tableColumn(("SELECT sycs FROM tn000203 WHERE bm='" + e.bm.value() + "'").c_str()),
                  (std::vector<std::string>{std::to_string(c.expectedCount)}));
    }

    // A new name: initials of the name, count 1, tick "0", the caller's code, in code order.
    ASSERT_TRUE(svc->of_fpkj_modify_xmlb(xmlb, fee("0025", " 过路费's ")));
    EXPECT_EQ(column(xmlb, "bm"), (std::vector<std::string>{"001", "002", "0025", "003", "004"}));
    EXPECT_EQ(tableColumn("SELECT pyjm||'|'||xmmc||'|'||sycs||'|'||xzbz||'|'||syrq FROM tn000203 WHERE bm='0025'"),
              (std::vector<std::string>{"GLF|过路费's|1|0|2026-03-09 14:00:00"}));

    // Null or blank names change nothing.
    const auto before = tableColumn("SELECT bm||sycs FROM tn000203 ORDER BY bm");
    EXPECT_TRUE(svc->of_fpkj_modify_xmlb(xmlb, fee("0099", "   ")));
    str_xmlb none = fee("0098", "x");
    none.xmmc = std::nullopt;
    EXPECT_TRUE(svc->of_fpkj_modify_xmlb(xmlb, none));
    EXPECT_EQ(tableColumn("SELECT bm||sycs FROM tn000203 ORDER BY bm"), before);
    EXPECT_EQ(xmlb.rowcount(), 5);

    // A name only a hidden row holds counts as new (and here its code collides).
    svc->of_data_filter(xmlb, xmlbState, "pyjm", "YS", "bm");
    EXPECT_FALSE(svc->of_fpkj_modify_xmlb(xmlb, fee("002", "装卸费")));
    EXPECT_EQ(xmlb.rowcount() + xmlb.filteredcount(), 5);
}

TEST_F(LookupLists, UpkeepOfTaxpayers)
{
    taxpayer("440101", "001", "GZYS", "广州运输", "440101000000001", rt::Value(2), "0");
    ASSERT_TRUE(svc->of_data_initial_nsrdm("440101", nsr, nsrState, "pyjm", "bm"));
    str_xmlb e;
    e.kpfdm = "440101";
    e.bm = "999";   // taken from the list row for a known taxpayer
    e.nsrmc = " 广州运输 ";
    e.nsrdm = "440101000000001";
    e.syrq = kNow;
    ASSERT_TRUE(svc->of_fpkj_modify_nsrdm(nsr, e));
    EXPECT_EQ(tableColumn("SELECT bm||'|'||sycs FROM tn000201"), (std::vector<std::string>{"001|3"}));

    // Same name, another id: a new entry.
    e.bm = "002";
    e.nsrdm = "440101000000009";
    ASSERT_TRUE(svc->of_fpkj_modify_nsrdm(nsr, e));
    EXPECT_EQ(column(nsr, "nsrdm"), (std::vector<std::string>{"440101000000001", "440101000000009"}));
    EXPECT_EQ(nsr.getitemstring(2, "pyjm"), "GZYS");

    // A blank id changes nothing.
    e.nsrdm = "  ";
    EXPECT_TRUE(svc->of_fpkj_modify_nsrdm(nsr, e));
    EXPECT_EQ(nsr.rowcount(), 2);
}

TEST_F(LookupLists, UpdateByRowNumber)
{
    feeItem("001", "YS", "运输费");
    loadFeeItems();
    str_xmlb e = fee("001", "运输费", "YSF");
    e.sycs = 7;
    for (std::optional<long> row : {std::optional<long>(0), std::optional<long>(-1), std::optional<long>(),
                                    std::optional<long>(5)}) {
        ASSERT_TRUE(svc->of_fpkj_update_xmlb(xmlb, e, row));
        EXPECT_EQ(xmlb.getitemstring(1, "pyjm"), "YS");   // list unchanged
    }
    EXPECT_EQ(tableColumn("SELECT pyjm||sycs FROM tn000203"), (std::vector<std::string>{"YSF7"}));
    ASSERT_TRUE(svc->of_fpkj_update_xmlb(xmlb, e, 1));
    EXPECT_EQ(xmlb.getitemstring(1, "pyjm"), "YSF");

    // The entry is gone from the table: no row matches, false, list unchanged.
    ASSERT_EQ(tx.execute("DELETE FROM tn000203"), 0);
    ASSERT_EQ(tx.commit(), 0);
    e.pyjm = "NEW";
    EXPECT_FALSE(svc->of_fpkj_update_xmlb(xmlb, e, 1));
    EXPECT_EQ(xmlb.getitemstring(1, "pyjm"), "YSF");
    // Inserting a code the kind already holds fails the same way.
    feeItem("001", "YS", "运输费");
    EXPECT_FALSE(svc->of_fpkj_insert_xmlb(xmlb, fee("001", "别的")));
    EXPECT_EQ(xmlb.rowcount(), 1);
}

TEST_F(LookupLists, ListsMadeByTheDatabaseServiceLoadAndNarrow)
{
    taxpayer("440101", "002", "ZGWL", "中国物流", "440101000000002");
    taxpayer("440101", "001", "GZYS", "广州运输", "440101000000001");
    feeItem("001", "YSF", "运输费");
    nvo_database db(tx);
    str_message lists;
    ASSERT_TRUE(db.of_datastore_open(lists));
    ASSERT_TRUE(lists.ds_nsr && lists.ds_qtxm1 && lists.ds_qtxm2 && lists.ds_slv);
    ASSERT_TRUE(svc->of_data_initial_nsrdm("440101", *lists.ds_nsr, lists.l_nsr_rowcount, "pyjm", "bm"));
    ASSERT_TRUE(svc->of_data_initial_xmlb("440101", "01", *lists.ds_qtxm1, lists.l_qtxm1_rowcount, "pyjm", "bm"));
    EXPECT_EQ(column(*lists.ds_nsr, "nsrmc"), (std::vector<std::string>{"广州运输", "中国物流"}));
    svc->of_data_filter(*lists.ds_nsr, lists.l_nsr_rowcount, "nsrdm", "0002", "bm");
    EXPECT_EQ(column(*lists.ds_nsr, "bm"), (std::vector<std::string>{"002"}));
    EXPECT_EQ(lists.ds_qtxm1->rowcount(), 1);
    EXPECT_EQ(lists.ds_qtxm2->rowcount(), 0);
    EXPECT_EQ(lists.l_slv_rowcount, -1);
    EXPECT_EQ(lists.l_qtxm2_rowcount, -1);
    EXPECT_EQ(lists.ds_slv->describe("slv_t.text"), "税率：");
    db.of_datastore_close(lists);
}

} // namespace
