#include "runtime/datastore.h"
#include "runtime/transaction.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

using namespace rt;
namespace fs = std::filesystem;

namespace {

// An invoice-like table with a two-column key, and a log table that triggers
// fill so the tests can see which statements reached the database, in order.
class DataStoreDb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tx_.connect((dir_ / "fp.db").string(), Transaction::OpenMode::Create));
        exec("CREATE TABLE fp (kpfdm VARCHAR(20) NOT NULL, fphm VARCHAR(8) NOT NULL, je CURRENCY, "
             "kprq DATE, zt VARCHAR(1) CHECK (zt <> 'X'), PRIMARY KEY (kpfdm, fphm))");
        exec("CREATE TABLE log (n INTEGER PRIMARY KEY AUTOINCREMENT, op TEXT, k TEXT)");
        exec("CREATE TRIGGER fp_i AFTER INSERT ON fp BEGIN INSERT INTO log (op, k) VALUES ('I', new.fphm); END");
        exec("CREATE TRIGGER fp_u AFTER UPDATE ON fp BEGIN INSERT INTO log (op, k) VALUES ('U', old.fphm || '>' || new.fphm); END");
        exec("CREATE TRIGGER fp_d AFTER DELETE ON fp BEGIN INSERT INTO log (op, k) VALUES ('D', old.fphm); END");
        const char* rows[][5] = {
            {"A", "0001", "100", "2024-03-01", "0"}, {"A", "0002", "99.5", "2024-01-15", "1"},
            {"A", "0003", "20.25", "2024-02-10", "0"}, {"B", "0004", "7", "2024-02-01", "0"},
        };
        for (auto& r : rows) exec("INSERT INTO fp VALUES (?, ?, ?, ?, ?)", {r[0], r[1], Decimal::fromString(r[2]), Date::fromString(r[3]), r[4]});
        exec("DELETE FROM log");
        ASSERT_EQ(tx_.commit(), 0);
    }
    void TearDown() override {
        tx_.disconnect();
    }
    void exec(const std::string& sql, const Params& p = {}) { ASSERT_EQ(tx_.execute(sql, p), 0) << sql << ": " << tx_.sqlerrtext; }
    std::vector<std::string> log() {
        std::vector<std::string> out;
        auto c = tx_.query("SELECT op || ' ' || k FROM log ORDER BY n");
        while (c.next()) out.push_back(c.value(0).toString());
        return out;
    }

    static DataWindowDefPtr def(KeyUpdate mode = KeyUpdate::InPlace) {
        DataWindowDef d{
            .name = "d_fp",
            .columns = {
                ColumnDef::text("kpfdm", 20).db("fp.kpfdm").asKey(),
                ColumnDef::text("fphm", 8).db("fp.fphm").asKey(),
                ColumnDef::decimal("je", 2).db("fp.je"),
                ColumnDef::date("kprq").db("fp.kprq"),
                ColumnDef::text("zt", 1).db("fp.zt").init("0"),
            },
            .select = "SELECT kpfdm, fphm, je, kprq, zt FROM fp WHERE kpfdm = ? ORDER BY fphm",
            .arguments = {{"as_kpfdm", ColType::String}},
            .updateTable = "fp",
            .keyUpdate = mode,
        };
        return makeDef(std::move(d));
    }

    fitest::TempFolder tmp_{"fi_ds_"};
    const fs::path& dir_ = tmp_.path();
    Transaction tx_;
};

std::vector<std::string> column(const DataStore& ds, const char* col, Buffer b = Buffer::Primary) {
    std::vector<std::string> out;
    for (long r = 1; r <= ds.bufferCount(b); ++r) out.push_back(ds.getitemstring(r, col, b));
    return out;
}

using V = std::vector<std::string>;

} // namespace

TEST_F(DataStoreDb, RetrieveBindsArgumentsAndReadsTypedRows) {
    DataStore ds(def());
    ds.settransobject(tx_);
    EXPECT_EQ(ds.retrieve("A"), 3);
    EXPECT_EQ(column(ds, "fphm"), (V{"0001", "0002", "0003"}));
    EXPECT_EQ(ds.getitemdecimal(2, "je"), Decimal::fromString("99.5"));
    EXPECT_EQ(ds.getitemdate(1, "kprq"), Date(2024, 3, 1));
    EXPECT_EQ(ds.getitemstatus(1, 0), RowStatus::NotModified);
    EXPECT_EQ(ds.modifiedcount(), 0);
    EXPECT_EQ(ds.getrow(), 1);

    // A quote in an argument is data, not SQL.
    EXPECT_EQ(ds.retrieve("A' OR '1'='1"), 0);
    EXPECT_EQ(ds.rowcount(), 0);
    // Wrong number of arguments, and no transaction.
    EXPECT_EQ(ds.retrieve(), -1);
    DataStore noTx(def());
    EXPECT_EQ(noTx.retrieve("A"), -1);
}

TEST_F(DataStoreDb, RetrieveAppliesCurrentFilterAndSortAndCanAppend) {
    DataStore ds(def());
    ds.settransobject(tx_);
    ASSERT_EQ(ds.setfilter("je > 20"), 1);
    ASSERT_EQ(ds.setsort("je A"), 1);
    EXPECT_EQ(ds.retrieve("A"), 3);
    EXPECT_EQ(column(ds, "fphm"), (V{"0003", "0002", "0001"}));  // 20.25 < 99.5 < 100 by value, not text
    ASSERT_EQ(ds.setfilter("je > 50"), 1);
    EXPECT_EQ(ds.retrieve("A"), 2);
    EXPECT_EQ(ds.filteredcount(), 1);

    ds.setfilter("");
    ds.setsort("");
    EXPECT_EQ(ds.retrieve("A"), 3);
    ds.setRetrieveAppends(true);
    EXPECT_EQ(ds.retrieve("B"), 4);
    EXPECT_EQ(ds.getitemstring(4, "kpfdm"), "B");
}

TEST_F(DataStoreDb, UpdateWritesDeletesFirstThenRowsInOrderWithOriginalKeys) {
    DataStore ds(def());
    ds.settransobject(tx_);
    ASSERT_EQ(ds.retrieve("A"), 3);

    ASSERT_EQ(ds.setitem(1, "fphm", "0009"), 1);          // key changed: where clause uses 0001
    ASSERT_EQ(ds.setitem(1, "je", Decimal::fromString("1.10")), 1);
    ASSERT_EQ(ds.deleterow(2), 1);                         // 0002
    EXPECT_EQ(ds.insertrow(0), 3);                         // new, nothing set: never inserted
    EXPECT_EQ(ds.insertrow(1), 1);                         // newmodified at the top
    ds.setitem(1, "kpfdm", "A");
    ds.setitem(1, "fphm", "0005");
    ds.setitem(1, "je", "12.30");
    EXPECT_EQ(ds.getitemstatus(1, 0), RowStatus::NewModified);
    EXPECT_EQ(ds.getitemstatus(4, 0), RowStatus::New);
    EXPECT_EQ(ds.getitemstring(2, "fphm", Buffer::Primary, true), "0001");
    EXPECT_EQ(ds.modifiedcount(), 2);

    ASSERT_EQ(ds.update(), 1) << ds.errorText();
    EXPECT_EQ(log(), (V{"D 0002", "I 0005", "U 0001>0009"}));
    auto row = tx_.selectInto("SELECT je, zt FROM fp WHERE fphm = '0005'");
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)[0].toDecimal(), Decimal::fromString("12.3"));
    EXPECT_EQ((*row)[1].toString(), "0");                 // the initial value was written
    EXPECT_TRUE(tx_.inTransaction());                     // update never commits

    EXPECT_EQ(ds.deletedcount(), 0);
    EXPECT_EQ(ds.modifiedcount(), 0);
    EXPECT_EQ(ds.getitemstatus(2, "fphm"), RowStatus::NotModified);
    EXPECT_EQ(ds.getitemstatus(4, 0), RowStatus::New);
    // After success the originals are the written values: a second change finds the row.
    ds.setitem(2, "je", 5);
    ASSERT_EQ(ds.update(), 1) << ds.errorText();
    EXPECT_EQ(log().back(), "U 0009>0009");
}

// Rows the filter hides are still the store's rows: update() writes them too.
TEST_F(DataStoreDb, UpdateWritesRowsTheFilterHides) {
    DataStore ds(def());
    ds.settransobject(tx_);
    ASSERT_EQ(ds.retrieve("A"), 3);
    ASSERT_EQ(ds.setitem(2, "je", 42), 1);                 // 0002
    long added = ds.insertrow(0);
    ds.setitem(added, "kpfdm", "A");
    ds.setitem(added, "fphm", "0006");
    ASSERT_EQ(ds.setfilter("fphm <> '0002' and fphm <> '0006'"), 1);
    ASSERT_EQ(ds.filter(), 1);
    ASSERT_EQ(ds.filteredcount(), 2);
    EXPECT_EQ(ds.modifiedcount(), 2);

    ASSERT_EQ(ds.update(), 1) << ds.errorText();
    EXPECT_EQ(log(), (V{"U 0002>0002", "I 0006"}));
    EXPECT_EQ(ds.modifiedcount(), 0);
    for (long r = 1; r <= ds.filteredcount(); ++r)
        EXPECT_EQ(ds.getitemstatus(r, 0, Buffer::Filter), RowStatus::NotModified) << r;
    EXPECT_EQ(ds.getitemdecimal(1, "je", Buffer::Filter, true), Decimal(42)) << "the written value is the new original";
}

TEST_F(DataStoreDb, KeyChangeCanBeWrittenAsDeleteThenInsert) {
    DataStore ds(def(KeyUpdate::DeleteThenInsert));
    ds.settransobject(tx_);
    ds.retrieve("B");
    ds.setitem(1, "fphm", "0044");
    ASSERT_EQ(ds.update(), 1) << ds.errorText();
    EXPECT_EQ(log(), (V{"D 0004", "I 0044"}));
}

TEST_F(DataStoreDb, FailedUpdateLeavesStatusesAndDatabaseAsTheyWere) {
    DataStore ds(def());
    ds.settransobject(tx_);
    ds.retrieve("A");
    std::vector<DbError> seen;
    ds.setDbErrorHandler([&](const DbError& e) { seen.push_back(e); return 1; });
    ds.deleterow(3);
    ds.setitem(1, "je", 1);
    ds.setitem(2, "zt", "X");  // violates the CHECK: second statement of three fails
    EXPECT_EQ(ds.update(), -1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].text, "");
    EXPECT_EQ(seen[0].row, 2);
    EXPECT_NE(seen[0].sql.find("UPDATE fp"), std::string::npos);
    EXPECT_EQ(ds.errorText(), seen[0].text);
    EXPECT_TRUE(log().empty());  // the delete and first update were undone too
    EXPECT_EQ(ds.deletedcount(), 1);
    EXPECT_EQ(ds.getitemstatus(1, "je"), RowStatus::DataModified);
    EXPECT_EQ(ds.getitemstatus(2, 0), RowStatus::DataModified);

    // Mended, the same update goes through.
    ds.setitem(2, "zt", "1");
    ASSERT_EQ(ds.update(), 1) << ds.errorText();
    EXPECT_EQ(log(), (V{"D 0003", "U 0001>0001", "U 0002>0002"}));
}

TEST_F(DataStoreDb, UpdateOfARowChangedMeanwhileFails) {
    DataStore ds(def());
    ds.settransobject(tx_);
    ds.retrieve("A");
    exec("UPDATE fp SET fphm = '0007' WHERE fphm = '0001'");
    ds.setitem(1, "je", 3);
    EXPECT_EQ(ds.update(), -1);
    EXPECT_NE(ds.errorText().find("changed"), std::string::npos);
    EXPECT_EQ(ds.getitemstatus(1, 0), RowStatus::DataModified);
}

TEST_F(DataStoreDb, DatabaseFailuresAnswerMinusOneAndReachTheHook) {
    auto bad = std::make_shared<DataWindowDef>(*def());
    bad->select = "SELECT kpfdm, fphm, je, kprq, zt FROM nosuch WHERE kpfdm = ?";
    DataStore ds(bad);
    ds.settransobject(tx_);
    int calls = 0;
    ds.setDbErrorHandler([&](const DbError& e) {
        ++calls;
        EXPECT_NE(e.text.find("nosuch"), std::string::npos);
        return 1;
    });
    EXPECT_EQ(ds.retrieve("A"), -1);
    EXPECT_EQ(calls, 1);

    auto readOnly = std::make_shared<DataWindowDef>(*def());
    readOnly->updateTable.clear();
    DataStore ro(readOnly);
    ro.settransobject(tx_);
    ro.retrieve("A");
    ro.setitem(1, "je", 1);
    EXPECT_EQ(ro.update(), -1);

    auto keyless = std::make_shared<DataWindowDef>(*def());
    for (auto& c : keyless->columns) c.key = false;
    DataStore kl(keyless);
    kl.settransobject(tx_);
    kl.retrieve("A");
    kl.deleterow(1);
    EXPECT_EQ(kl.update(), -1);  // would delete every row of the table without a key
    EXPECT_TRUE(log().empty());
}

TEST_F(DataStoreDb, RowsCopiedToAnotherStoreAreInsertedByItsUpdate) {
    DataStore src(def()), dst(def());
    src.settransobject(tx_);
    dst.settransobject(tx_);
    src.retrieve("A");
    ASSERT_EQ(src.rowscopy(1, 1, Buffer::Primary, dst, 1, Buffer::Primary), 1);
    dst.setitem(1, "fphm", "0100");
    ASSERT_EQ(dst.update(), 1) << dst.errorText();
    EXPECT_EQ(log(), (V{"I 0100"}));
}

// ----------------------------------------------------------------- in memory

namespace {

DataWindowDefPtr memDef() {
    return makeDef({
        .name = "d_mem",
        .columns = {
            ColumnDef::text("bm", 10),
            ColumnDef::text("mc", 40),
            ColumnDef::decimal("je", 2),
            ColumnDef::date("rq"),
            ColumnDef::integer("sl"),
            ColumnDef::compute("je2", ColType::Decimal, "je * 2"),
            ColumnDef::compute("zje", ColType::Decimal, "sum(je for all)"),
        },
        .objects = {
            ObjectDef::label("mc_t", "header", "名称", 10, 4, 300, 60),
            ObjectDef::column("mc", "detail", 10, 4, 300, 60),
            ObjectDef::column("bm", "detail", 320, 4, 100, 60).hidden(),
            ObjectDef::compute("c_sum", "summary", "sum(je for all)", 10, 4, 300, 60),
        },
        .print = {.marginLeft = 110, .marginTop = 97},
    });
}

struct MemRow {
    const char* bm;
    const char* mc;
    const char* je;
    const char* rq;
    long sl;
};

void fill(DataStore& ds, std::initializer_list<MemRow> rows) {
    for (auto& r : rows) {
        long n = ds.insertrow(0);
        ds.setitem(n, "bm", r.bm);
        if (r.mc) ds.setitem(n, "mc", r.mc);
        ds.setitem(n, "je", r.je);
        ds.setitem(n, "rq", r.rq);
        ds.setitem(n, "sl", r.sl);
    }
}

class DataStoreMem : public ::testing::Test {
protected:
    void SetUp() override {
        fill(ds, {{"01", "a'b%c", "100", "2024-02-01", 3},
                  {"02", "ab_c", "9.5", "2024-01-01", 1},
                  {"03", "xyz", "20", "2023-12-31", 2},
                  {"04", nullptr, "9.5", "2024-03-01", 1},
                  {"05", "abc", "-1", "2024-01-01", 5}});
    }
    DataStore ds{memDef()};
};

} // namespace

TEST_F(DataStoreMem, SortOrdersByColumnTypeAndIsStable) {
    struct Case {
        const char* spec;
        V order;
    } cases[] = {
        {"je A", {"05", "02", "04", "03", "01"}},            // numbers by value; ties keep their order
        {"je D, bm D", {"01", "03", "04", "02", "05"}},
        {"rq A, bm A", {"03", "02", "05", "01", "04"}},      // dates by date
        {"mc A", {"04", "01", "02", "05", "03"}},            // null first, then by code: "a'b" < "ab_" < "abc"
        {"#5 D", {"05", "01", "03", "02", "04"}},
        {"je2 D", {"01", "03", "02", "04", "05"}},           // a computed column
        {"sl * -1 A, bm A", {"05", "01", "03", "02", "04"}}, // an expression key
    };
    for (auto& c : cases) {
        ASSERT_EQ(ds.setsort(c.spec), 1) << c.spec;
        ASSERT_EQ(ds.sort(), 1) << c.spec;
        EXPECT_EQ(column(ds, "bm"), c.order) << c.spec;
        ds.setsort("bm A");
        ds.sort();
    }
    EXPECT_EQ(ds.setsort("nosuch A"), -1);
}

TEST_F(DataStoreMem, FilterMovesRowsBetweenBuffersAndBack) {
    ASSERT_EQ(ds.setfilter("je >= 20 or isnull(mc)"), 1);
    ASSERT_EQ(ds.filter(), 1);
    EXPECT_EQ(column(ds, "bm"), (V{"01", "03", "04"}));
    EXPECT_EQ(column(ds, "bm", Buffer::Filter), (V{"02", "05"}));
    // A null in a comparison matches neither the condition nor its negation.
    ds.setfilter("not (mc = 'xyz')");
    ds.filter();
    EXPECT_EQ(column(ds, "bm"), (V{"01", "02", "05"}));
    ds.setfilter("");
    ds.filter();
    EXPECT_EQ(ds.rowcount(), 5);
    EXPECT_EQ(ds.filteredcount(), 0);
    EXPECT_EQ(ds.setfilter("je >>> 1"), -1);
    EXPECT_EQ(ds.setfilter("nosuch = 1"), -1);
}

TEST_F(DataStoreMem, FindSearchesForwardBackwardAndReportsBadExpressions) {
    struct Case {
        const char* expr;
        long start, end, expect;
    } cases[] = {
        {"je = 9.5", 1, 5, 2},
        {"je = 9.5", 5, 1, 4},       // backwards
        {"je = 9.5", 3, 5, 4},
        {"je = 9.5", 5, 5, 0},
        {"bm = '99'", 1, 5, 0},      // none
        {"bm = '05'", 1, 99, 5},     // end past the last row
        {"je = ", 1, 5, -1},         // invalid
        {"nosuch = 1", 1, 5, -1},
    };
    for (auto& c : cases) EXPECT_EQ(ds.find(c.expr, c.start, c.end), c.expect) << c.expr << " " << c.start << ".." << c.end;
}

TEST_F(DataStoreMem, TypedPredicatesTreatValuesAsLiteralData) {
    using namespace pred;
    struct Case {
        const char* what;
        Predicate p;
        V rows;
    } cases[] = {
        {"quote and % literal", contains("mc", "'b%"), {"01"}},
        {"underscore literal", contains("mc", "b_"), {"02"}},
        {"% alone matches only a real %", contains("mc", "%"), {"01"}},
        {"starts with", startsWith("mc", "ab"), {"02", "05"}},
        {"starts with underscore", startsWith("mc", "_"), {}},
        {"equal decimal", eq("je", Decimal::fromString("9.50")), {"02", "04"}},
        {"equal from text", eq("je", "9.5"), {"02", "04"}},
        {"not equal skips null", ne("mc", "xyz"), {"01", "02", "05"}},
        {"less than date", lt("rq", Date(2024, 1, 1)), {"03"}},
        {"at least", ge("sl", 3), {"01", "05"}},
        {"is null", isNull("mc"), {"04"}},
        {"not over null stays unknown", !eq("mc", "xyz"), {"01", "02", "05"}},
        {"and/or", (eq("je", "9.5") && notNull("mc")) || gt("je", 50), {"01", "02"}},
        {"quote in equality", eq("mc", "a'b%c"), {"01"}},
    };
    for (auto& c : cases) {
        ASSERT_EQ(ds.setfilter(c.p), 1) << c.what;
        ASSERT_EQ(ds.filter(), 1);
        EXPECT_EQ(column(ds, "bm"), c.rows) << c.what << ": " << c.p.toString();
        long first = c.rows.empty() ? 0 : 1;
        ds.setfilter(always());
        ds.filter();
        ds.setsort("bm A");
        ds.sort();
        long found = ds.find(c.p, 1, ds.rowcount());
        EXPECT_EQ(found == 0 ? 0 : 1, first) << c.what;
        if (found > 0) {
            EXPECT_EQ(ds.getitemstring(found, "bm"), c.rows.front()) << c.what;
        }
    }
    EXPECT_EQ(ds.setfilter(eq("nosuch", 1)), -1);
    EXPECT_EQ(ds.setfilter(eq("rq", "not a date")), -1);
    EXPECT_EQ(ds.find(eq("nosuch", 1), 1, 5), -1);
}

TEST_F(DataStoreMem, ComputedColumnsFollowTheRowsTheyReadFrom) {
    EXPECT_EQ(ds.getitemdecimal(1, "je2"), Decimal(200));
    EXPECT_EQ(ds.getitemdecimal(3, "zje"), Decimal::fromString("138"));
    ds.setitem(1, "je", 1);
    EXPECT_EQ(ds.getitemdecimal(1, "je2"), Decimal(2));
    EXPECT_EQ(ds.getitemdecimal(5, "zje"), Decimal::fromString("39"));
    ds.deleterow(3);
    EXPECT_EQ(ds.getitemdecimal(1, "zje"), Decimal::fromString("19"));
    EXPECT_EQ(ds.setitem(1, "je2", 5), -1);  // computed columns are read-only
    EXPECT_EQ(ds.find("zje = 19 and je2 = 19", 1, 4), 2);
    EXPECT_EQ(ds.evaluate("sum(je for all) + rowcount()", 1).toDecimal(), Decimal(23));
    ds.setrow(3);
    EXPECT_EQ(ds.evaluate("currentrow() * 10 + getrow()", 2).toLong(), 32);
}

TEST(DataStoreExpr, AggregatesOverGroupsAndPrintedPages) {
    DataWindowDef d = *memDef();
    d.groups = {{.level = 1, .columns = {"mc"}}};
    d.columns.push_back(ColumnDef::compute("gsum", ColType::Decimal, "sum(je for group 1)"));
    DataStore ds(makeDef(std::move(d)));
    fill(ds, {{"01", "a", "1", "2024-01-01", 1}, {"02", "a", "2", "2024-01-01", 1}, {"03", "b", "4", "2024-01-01", 1},
              {"04", "b", "8", "2024-01-01", 1}, {"05", "b", "16", "2024-01-01", 1}});
    EXPECT_EQ(ds.getitemdecimal(1, "gsum"), Decimal(3));
    EXPECT_EQ(ds.getitemdecimal(5, "gsum"), Decimal(28));
    // Without a layout every row is on the one page the renderer names.
    ds.setPageInfo({.page = 2, .pageCount = 3});
    EXPECT_EQ(ds.describe("Evaluate('string(page()) + \"/\" + string(pagecount())', 1)"), "2/3");
    // Laid out as pages starting at rows 1 and 3.
    ds.setPageInfo({.firstRows = {1, 3}});
    EXPECT_EQ(ds.evaluate("page()", 4).toLong(), 2);
    EXPECT_EQ(ds.evaluate("pagecount()", 1).toLong(), 2);
    EXPECT_EQ(ds.evaluate("sum(je for page)", 2).toDecimal(), Decimal(3));
    EXPECT_EQ(ds.evaluate("sum(je for page)", 5).toDecimal(), Decimal(28));
}

TEST_F(DataStoreMem, SetitemConvertsToTheColumnTypeOrRefuses) {
    struct Case {
        const char* col;
        Value in;
        int rc;
        const char* stored;
    } cases[] = {
        {"je", Value("12.34"), 1, "12.34"},
        {"sl", Value("42"), 1, "42"},
        {"rq", Value("2024-02-29"), 1, "2024-02-29"},
        {"rq", Value("2023-02-29"), -1, nullptr},
        {"je", Value("abc"), -1, nullptr},
        {"nosuch", Value(1), -1, nullptr},
    };
    for (auto& c : cases) {
        EXPECT_EQ(ds.setitem(2, c.col, c.in), c.rc) << c.col;
        if (c.stored) { EXPECT_EQ(ds.getitemstring(2, c.col), c.stored) << c.col; }
    }
    EXPECT_EQ(ds.setitem(9, "je", 1), -1);
    EXPECT_EQ(ds.setitem(1, 0, 1), -1);
    EXPECT_TRUE(ds.getitem(2, "mc").isString());
    EXPECT_TRUE(ds.getitem(4, "mc").isNull());
}

TEST(DataStoreRows, InsertDeleteAndItemStatuses) {
    DataStore ds(memDef());
    EXPECT_EQ(ds.insertrow(0), 1);
    EXPECT_EQ(ds.insertrow(1), 1);
    EXPECT_EQ(ds.insertrow(3), 3);
    EXPECT_EQ(ds.insertrow(5), -1);
    EXPECT_EQ(ds.getitemstatus(1, 0), RowStatus::New);
    ds.setitem(1, "bm", "x");
    EXPECT_EQ(ds.getitemstatus(1, 0), RowStatus::NewModified);
    EXPECT_EQ(ds.getitemstatus(1, "bm"), RowStatus::DataModified);
    EXPECT_EQ(ds.getitemstatus(1, "mc"), RowStatus::NotModified);
    ds.setrow(3);
    EXPECT_EQ(ds.deleterow(0), 1);  // the current row
    EXPECT_EQ(ds.rowcount(), 2);
    EXPECT_EQ(ds.deletedcount(), 1);
    EXPECT_EQ(ds.getrow(), 2);
    EXPECT_EQ(ds.deleterow(7), -1);

    // Status changes by hand: a new row made "datamodified" counts as existing.
    EXPECT_EQ(ds.setitemstatus(2, 0, Buffer::Primary, RowStatus::DataModified), 1);
    EXPECT_EQ(ds.getitemstatus(2, 0), RowStatus::DataModified);
    EXPECT_EQ(ds.setitemstatus(2, 0, Buffer::Primary, RowStatus::NotModified), 1);
    EXPECT_EQ(ds.getitemstatus(2, 0), RowStatus::NotModified);
    EXPECT_EQ(ds.setitemstatus(1, "bm", Buffer::Primary, RowStatus::NotModified), 1);
    EXPECT_EQ(ds.getitemstatus(1, "bm"), RowStatus::NotModified);
    EXPECT_EQ(ds.reset(), 1);
    EXPECT_EQ(ds.rowcount() + ds.deletedcount(), 0);
}

TEST(DataStoreRows, CopiesAreNewModifiedAndMovesWithinAStoreKeepStatus) {
    DataStore a(memDef()), b(memDef());
    fill(a, {{"01", "x", "1", "2024-01-01", 1}, {"02", "y", "2", "2024-01-01", 2}, {"03", "z", "3", "2024-01-01", 3}});
    a.resetupdate();  // as if retrieved
    a.setitem(2, "mc", "changed");

    ASSERT_EQ(a.rowscopy(1, 2, Buffer::Primary, b, 0, Buffer::Primary), 1);
    EXPECT_EQ(column(b, "bm"), (V{"01", "02"}));
    EXPECT_EQ(b.getitemstatus(1, 0), RowStatus::NewModified);
    EXPECT_EQ(b.getitemstatus(2, 0), RowStatus::NewModified);
    EXPECT_EQ(a.rowcount(), 3);

    // Within one store: to the delete buffer and back, statuses kept.
    ASSERT_EQ(a.rowsmove(2, 2, Buffer::Primary, a, 1, Buffer::Delete), 1);
    EXPECT_EQ(a.deletedcount(), 1);
    EXPECT_EQ(a.getitemstatus(1, 0, Buffer::Delete), RowStatus::DataModified);
    ASSERT_EQ(a.rowsmove(1, 1, Buffer::Delete, a, 1, Buffer::Primary), 1);
    EXPECT_EQ(column(a, "bm"), (V{"02", "01", "03"}));
    EXPECT_EQ(a.getitemstatus(1, 0), RowStatus::DataModified);
    EXPECT_EQ(a.getitemstring(1, "mc", Buffer::Primary, true), "y");
    // A row in another buffer is set in place.
    ASSERT_EQ(a.rowsmove(3, 3, Buffer::Primary, a, 0, Buffer::Filter), 1);
    EXPECT_EQ(a.setitem(1, "mc", "hidden", Buffer::Filter), 1);
    EXPECT_EQ(a.getitemstatus(1, "mc", Buffer::Filter), RowStatus::DataModified);
    ASSERT_EQ(a.rowsmove(1, 1, Buffer::Filter, a, 0, Buffer::Primary), 1);
    EXPECT_EQ(a.getitemstring(3, "mc"), "hidden");
    // Reordering inside the primary buffer.
    ASSERT_EQ(a.rowsmove(1, 1, Buffer::Primary, a, 4, Buffer::Primary), 1);
    EXPECT_EQ(column(a, "bm"), (V{"01", "03", "02"}));

    // To another store a move is a copy that leaves the source.
    ASSERT_EQ(a.rowsmove(1, 3, Buffer::Primary, b, 1, Buffer::Primary), 1);
    EXPECT_EQ(a.rowcount(), 0);
    EXPECT_EQ(column(b, "bm"), (V{"01", "03", "02", "01", "02"}));
    EXPECT_EQ(b.getitemstatus(3, 0), RowStatus::NewModified);
    EXPECT_EQ(a.rowscopy(1, 1, Buffer::Primary, b, 1, Buffer::Primary), -1);  // nothing left to copy
}

TEST(DataStoreShare, SecondaryShowsPrimaryRowsFilterAndInserts) {
    auto child = makeDef({.name = "d_dd_bm", .columns = {ColumnDef::text("bm", 10), ColumnDef::text("mc", 40)}});
    registerDef(child);
    auto parent = makeDef({.name = "d_parent", .columns = {ColumnDef::text("bm", 10).dddw("d_dd_bm", "mc", "bm")}});
    DataStore cached(child), other(child);
    for (auto [bm, mc] : {std::pair{"1", "甲"}, {"2", "乙"}, {"3", "丙"}}) {
        long r = cached.insertrow(0);
        cached.setitem(r, "bm", bm);
        cached.setitem(r, "mc", mc);
    }
    DataStore form(parent);
    DataStore* dd = form.getchild("bm");
    ASSERT_NE(dd, nullptr);
    EXPECT_EQ(form.getchild("bm"), dd);
    ASSERT_EQ(cached.sharedata(*dd), 1);
    ASSERT_EQ(cached.sharedata(other), 1);
    std::vector<DataChange::Kind> seen;
    other.addObserver([&](const DataChange& c) { seen.push_back(c.kind); });

    cached.setfilter(pred::ne("bm", "2"));
    cached.filter();
    EXPECT_EQ(dd->rowcount(), 2);
    EXPECT_EQ(other.filteredcount(), 1);
    cached.setsort("bm D");
    cached.sort();
    EXPECT_EQ(dd->getitemstring(1, "mc"), "丙");

    long r = other.insertrow(0);
    other.setitem(r, "bm", "9");
    EXPECT_EQ(cached.rowcount(), 3);
    EXPECT_EQ(dd->getitemstring(3, "bm"), "9");
    EXPECT_EQ(seen, (std::vector<DataChange::Kind>{DataChange::Kind::RowsReordered, DataChange::Kind::RowsReordered,
                                                   DataChange::Kind::RowsInserted, DataChange::Kind::ItemChanged}));

    EXPECT_EQ(other.sharedataoff(), 1);
    EXPECT_EQ(other.rowcount(), 0);
    EXPECT_EQ(dd->rowcount(), 3);
    EXPECT_EQ(form.getchild("nosuch"), nullptr);
    DataStore mismatch(parent);
    EXPECT_EQ(cached.sharedata(mismatch), -1);  // different columns
}

TEST(DataStoreRows, ObserversHearWhichRowsChanged) {
    DataStore ds(memDef()), other(memDef());
    std::vector<std::string> heard;
    ds.addObserver([&](const DataChange& c) {
        heard.push_back(std::to_string(static_cast<int>(c.kind)) + ":" + std::to_string(c.row) + "+" +
                        std::to_string(c.count) + "@" + std::to_string(c.column));
    });
    ds.insertrow(0);
    ds.insertrow(1);
    ds.setitem(2, "mc", "x");
    ds.deleterow(1);
    ds.rowscopy(1, 1, Buffer::Primary, other, 0, Buffer::Primary);
    ds.rowsmove(1, 1, Buffer::Primary, other, 0, Buffer::Primary);
    ds.modify("mc.X=5");
    ds.reset();
    using K = DataChange::Kind;
    auto e = [](K k, long row, long count, int col) {
        return std::to_string(static_cast<int>(k)) + ":" + std::to_string(row) + "+" + std::to_string(count) + "@" +
               std::to_string(col);
    };
    EXPECT_EQ(heard, (std::vector<std::string>{e(K::RowsInserted, 1, 1, 0), e(K::RowsInserted, 1, 1, 0),
                                               e(K::ItemChanged, 2, 1, 2), e(K::RowsDeleted, 1, 1, 0),
                                               e(K::RowsDeleted, 1, 1, 0), e(K::Layout, 0, 0, 0), e(K::Reset, 0, 0, 0)}));
    EXPECT_EQ(other.rowcount(), 2);
}

TEST(DataStoreShare, DestroyingEitherSideEndsSharingSafely) {
    auto d = memDef();
    DataStore primary(d);
    fill(primary, {{"01", "x", "1", "2024-01-01", 1}});
    {
        DataStore secondary(d);
        primary.sharedata(secondary);
        EXPECT_EQ(secondary.rowcount(), 1);
    }
    EXPECT_EQ(primary.insertrow(0), 2);
    auto secondary = std::make_unique<DataStore>(d);
    {
        DataStore p2(d);
        fill(p2, {{"02", "y", "2", "2024-01-01", 2}});
        p2.sharedata(*secondary);
    }
    EXPECT_EQ(secondary->rowcount(), 0);
    EXPECT_EQ(secondary->insertrow(0), 1);
}

TEST(DataStoreProps, DescribeAnswersProperties) {
    DataStore ds(memDef());
    fill(ds, {{"01", "x", "1.5", "2024-01-01", 1}, {"02", "y", "2", "2024-01-01", 2}});
    struct Case {
        const char* ask;
        const char* answer;
    } cases[] = {
        {"datawindow.column.count", "7"},
        {"#2.Name", "mc"},
        {"#8.Name", "!"},
        {"je.Coltype", "decimal(2)"},
        {"MC.coltype", "char(40)"},
        {"sl.ColType", "long"},
        {"bm.Visible", "0"},
        {"mc.Visible", "1"},
        {"mc.X", "10"},
        {"mc.Width", "300"},
        {"mc.Band", "detail"},
        {"mc_t.Text", "名称"},
        {"c_sum.Expression", "sum(je for all)"},
        {"je.Width", "?"},
        {"nosuch.Width", "!"},
        {"mc.nosuch", "!"},
        {"datawindow.print.margin.left", "110"},
        {"datawindow.table.select", ""},
        {"Evaluate('sum(je for all)', 1)", "3.5"},
        {"Evaluate('mc + \"!\"', 2)", "y!"},
        {"mc.Visible bm.Visible  #1.Name", "1\n0\nbm"},
    };
    for (auto& c : cases) EXPECT_EQ(ds.describe(c.ask), c.answer) << c.ask;
}

TEST(DataStoreProps, ModifyChangesPropertiesOrAnswersAnError) {
    DataStore ds(memDef());
    int layoutChanges = 0;
    ds.addObserver([&](const DataChange& c) { layoutChanges += c.kind == DataChange::Kind::Layout; });
    EXPECT_EQ(ds.modify("mc_t.Border=6 mc.Protect=1 bm.Visible='1' mc_t.Text='名 ~'称~'' "
                        "datawindow.print.margin.top=200 mc.Edit.Limit=12 je.EditMask.Mask='###,##0.00'"),
              "");
    EXPECT_EQ(ds.describe("mc_t.Border mc.Protect bm.Visible mc_t.Text datawindow.print.margin.top mc.Edit.Limit je.EditMask.Mask"),
              "6\n1\n1\n名 '称'\n200\n12\n###,##0.00");
    EXPECT_EQ(layoutChanges, 1);
    EXPECT_TRUE(ds.def().columns[1].protect);

    for (const char* bad : {"mc.nosuch=1", "nosuch.Text='a'", "mc.X=abc", "mc_t.Text='open", "mc.Visible"}) {
        EXPECT_NE(ds.modify(bad), "") << bad;
    }
    // A bad clause after good ones changes nothing.
    EXPECT_NE(ds.modify("mc.X=99 mc.nosuch=1"), "");
    EXPECT_EQ(ds.describe("mc.X"), "10");
    EXPECT_EQ(layoutChanges, 1);
    // Alignment in the run time's numbers: 0 left, 1 right, 2 centred, 3 justified.
    const std::pair<const char*, Align> alignments[] = {
        {"0", Align::Left}, {"1", Align::Right}, {"2", Align::Center}, {"3", Align::Justify}};
    for (const auto& [number, align] : alignments) {
        EXPECT_EQ(ds.modify(std::string("mc_t.Alignment='") + number + "'"), "");
        EXPECT_EQ(ds.def().findObject("mc_t")->align, align) << number;
        EXPECT_EQ(ds.describe("mc_t.Alignment"), number);
    }
    EXPECT_NE(ds.modify("mc_t.Alignment=4"), "");
}

TEST(DataStoreProps, TheTypedSetterTakesAValueAsItIs) {
    DataStore ds(memDef());
    // Text that would be clauses of a modify stays the object's own text.
    const std::string tricky = "x' mc.X=99 mc_t.Text=\"y\" ~";
    EXPECT_EQ(ds.setObjectProperty("mc_t", "Text", tricky), 1);
    EXPECT_EQ(ds.describe("mc_t.Text mc.X"), tricky + "\n10");
    EXPECT_EQ(ds.setObjectProperty("mc", "y", "120"), 1);
    EXPECT_EQ(ds.setObjectProperty("bm", "visible", "1"), 1);
    EXPECT_EQ(ds.describe("mc.Y bm.Visible"), "120\n1");
    for (auto [obj, prop, value] : {std::tuple{"nosuch", "text", "a"}, {"mc", "x", "12 mc.y=1"}, {"mc", "nosuch", "1"},
                                    {"datawindow", "print.margin.top", "5"}})
        EXPECT_EQ(ds.setObjectProperty(obj, prop, value), -1) << obj << "." << prop;
    EXPECT_EQ(ds.describe("mc.Y datawindow.print.margin.top"), "120\n97");
    // The custom page is set in whole millimetres.
    EXPECT_EQ(ds.modify("DataWindow.Print.Paper.Size=256 DataWindow.Print.CustomPage.Length=177 "
                        "DataWindow.Print.CustomPage.Width=300"), "");
    EXPECT_EQ(ds.def().print.customHeight, 1770);
    EXPECT_EQ(ds.def().print.customWidth, 3000);
    EXPECT_NE(ds.modify("DataWindow.Print.CustomPage.Width=0"), "");
}
