// The print-setting store on a real SQLite file, always with an unrelated
// insert pending on the transaction that no call may commit or undo, and the
// settings applied to a print data store.
#include "invoice/module_globals.h"
#include "invoice/nvo_fpmx2print.h"
#include "runtime/dwdef.h"
#include "runtime/messagebox.h"
#include "runtime/print_target.h"
#include "runtime/transaction.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct PrintSettings : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(tx.connect((dir / "tolvmern.mdb").string(), rt::Transaction::OpenMode::Create));
        // The frame's definition of the table.
        ASSERT_EQ(tx.execute("CREATE TABLE tn000022 (fpbm VARCHAR(20) NOT NULL, xmlx VARCHAR(2) NOT NULL, "
                             "xmxx DOUBLE, PRIMARY KEY (fpbm, xmlx))"),
                  0);
        ASSERT_EQ(tx.execute("CREATE TABLE pending_work (note VARCHAR(20))"), 0);
        ASSERT_EQ(tx.commit(), 0);
        savedFpbm = gs_fpbm;
        gs_fpbm = "kesr";
        startPending();
    }
    void TearDown() override
    {
        // The caller's insert is still pending, untouched by the store.
        EXPECT_TRUE(tx.inTransaction());
        EXPECT_EQ(count("SELECT count(*) FROM pending_work"), 1);
        tx.disconnect();
        gs_fpbm = savedFpbm;
    }

    void startPending() { ASSERT_EQ(tx.execute("INSERT INTO pending_work VALUES ('mine')"), 0); }
    long count(const char* sql)
    {
        auto r = tx.selectInto(sql);
        return r ? (*r)[0].toLong() : -1;
    }
    std::optional<double> stored(const std::string& code, const std::string& key)
    {
        auto r = tx.selectInto("SELECT xmxx FROM tn000022 WHERE fpbm = ? AND xmlx = ?", {code, key},
                               {rt::ColType::Number});
        if (!r || (*r)[0].isNull()) return std::nullopt;
        return (*r)[0].toDouble();
    }
    void put(const std::string& code, const std::string& key, const rt::Value& v)
    {
        ASSERT_EQ(tx.execute("INSERT INTO tn000022 VALUES (?, ?, ?)", {code, key, v}), 0);
    }
    // Makes every change of the table fail from now on.
    void refuseChanges()
    {
        ASSERT_EQ(tx.execute("CREATE TRIGGER no_change BEFORE UPDATE ON tn000022 BEGIN "
                             "SELECT RAISE(ABORT, 'read only'); END"),
                  0);
        ASSERT_EQ(tx.execute("CREATE TRIGGER no_add BEFORE INSERT ON tn000022 BEGIN "
                             "SELECT RAISE(ABORT, 'read only'); END"),
                  0);
    }

    fitest::TempFolder dir{"fi_print_"};
    std::string savedFpbm;
    // The module's shared transaction, as the windows use it.
    rt::Transaction& tx = rt::sqlca();
    nvo_fpmx2print store;
};

} // namespace

TEST_F(PrintSettings, FreshDatabaseGivesDefaultsAndAddsFiveRows)
{
    int t = -9, b = -9, l = -9, r = -9, p = -9;
    store.of_initial_printer_value(t, b, l, r, p);
    EXPECT_EQ((std::vector<int>{t, b, l, r, p}), (std::vector<int>{10, 10, 10, 10, 12}));
    EXPECT_EQ(count("SELECT count(*) FROM tn000022 WHERE fpbm = 'KESR'"), 5);
    EXPECT_EQ(stored("KESR", "5"), 12.0);

    // A second load reads them back and writes nothing.
    ASSERT_EQ(tx.execute("CREATE TRIGGER no_add BEFORE INSERT ON tn000022 BEGIN SELECT RAISE(ABORT, 'x'); END"), 0);
    store.of_initial_printer_value(t, b, l, r, p);
    EXPECT_EQ((std::vector<int>{t, b, l, r, p}), (std::vector<int>{10, 10, 10, 10, 12}));
}

TEST_F(PrintSettings, ReadTakesTheDefaultForUnusableValues)
{
    struct Case {
        const char* name;
        rt::Value value;
        double expected;
    } cases[] = {
        {"negative", rt::Value(-3.0), 7},
        {"null", rt::Value(), 7},
        {"zero", rt::Value(0.0), 0},
        {"fraction", rt::Value(4.5), 4.5},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string code = "T" + std::to_string(n++);
        put(code, "1", c.value);
        EXPECT_EQ(store.of_read_printer_value(code, "1", 7), c.expected);
        // The row is left as it was.
        EXPECT_EQ(stored(code, "1"), c.value.isNull() ? std::nullopt : std::optional<double>(c.value.toDouble()));
    }
}

TEST_F(PrintSettings, CodesAndKeysMatchWhateverTheirCase)
{
    put("KeSr", "a", rt::Value(22.0));
    EXPECT_EQ(store.of_read_printer_value("kESR", "A", 10), 22);
    EXPECT_EQ(store.of_update_printer_value("KESR", "a", 23, 10), 23);
    EXPECT_EQ(stored("KeSr", "a"), 23.0);
    EXPECT_EQ(count("SELECT count(*) FROM tn000022"), 1);
    // A new row carries the upper-cased code and key.
    EXPECT_EQ(store.of_update_printer_value("kesr", "b", 5, 10), 5);
    EXPECT_EQ(stored("KESR", "B"), 5.0);
}

TEST_F(PrintSettings, UpdateStoresAndRefusesWhatTheSettingCannotTake)
{
    put("KESR", "1", rt::Value(14.0));
    put("KESR", "5", rt::Value(9.0));
    struct Case {
        const char* key;
        double value;
        double answer;
        double storedAfter;
    } cases[] = {
        {"1", 20, 20, 20},     // changed
        {"1", -1, 20, 20},     // negative margin refused, stored value kept
        {"5", 41, 41, 41},     // highest paper code
        {"5", 0, 0, 0},        // the printer's own paper
        {"5", 42, 0, 0},       // beyond the known papers: refused
        {"5", -2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        EXPECT_EQ(store.of_update_printer_value("kesr", c.key, c.value, 10), c.answer);
        EXPECT_EQ(stored("KESR", c.key), c.storedAfter);
    }
}

TEST_F(PrintSettings, FailedChangeAnswersWhatTheTableHolds)
{
    put("KESR", "1", rt::Value(14.0));
    put("KESR", "2", rt::Value(16.0));
    put("KESR", "3", rt::Value(18.0));
    put("KESR", "4", rt::Value(-5.0));   // unusable: stands for the default
    refuseChanges();
    int t = 1, b = 2, l = 3, r = 4, p = 9;
    store.of_modify_printer_value(t, b, l, r, p);
    // Changes of existing rows fall back to what is stored; the missing paper
    // row could not be added, so the table holds nothing and the default holds.
    EXPECT_EQ((std::vector<int>{t, b, l, r, p}), (std::vector<int>{14, 16, 18, 10, 12}));
    EXPECT_EQ(stored("KESR", "1"), 14.0);
    EXPECT_EQ(count("SELECT count(*) FROM tn000022"), 4);
}

TEST_F(PrintSettings, ModifyThenRestore)
{
    int t = 1, b = 2, l = 3, r = 4, p = 9;
    store.of_modify_printer_value(t, b, l, r, p);
    EXPECT_EQ((std::vector<int>{t, b, l, r, p}), (std::vector<int>{1, 2, 3, 4, 9}));
    int t2, b2, l2, r2, p2;
    store.of_initial_printer_value(t2, b2, l2, r2, p2);
    EXPECT_EQ((std::vector<int>{t2, b2, l2, r2, p2}), (std::vector<int>{1, 2, 3, 4, 9}));
    store.of_restore_printer_value(t, b, l, r, p);
    EXPECT_EQ((std::vector<int>{t, b, l, r, p}), (std::vector<int>{10, 10, 10, 10, 12}));
    EXPECT_EQ(stored("KESR", "5"), 12.0);
}

TEST_F(PrintSettings, WritesCommitWhenNothingElseIsPending)
{
    ASSERT_EQ(tx.rollback(), 0);
    EXPECT_EQ(store.of_update_printer_value("kesr", "1", 30, 10), 30);
    EXPECT_FALSE(tx.inTransaction());
    EXPECT_EQ(store.of_read_printer_value("kesr", "2", 10), 10);   // added and committed
    EXPECT_FALSE(tx.inTransaction());
    {
        rt::Transaction other;
        ASSERT_TRUE(other.connect((dir / "tolvmern.mdb").string()));
        EXPECT_EQ(other.selectInto("SELECT count(*) FROM tn000022")->at(0).toLong(), 2);
    }
    startPending();
}

TEST_F(PrintSettings, DatabaseWithoutTheTableGivesDefaults)
{
    ASSERT_EQ(tx.execute("DROP TABLE tn000022"), 0);
    int t = 0, b = 0, l = 0, r = 0, p = 0;
    store.of_initial_printer_value(t, b, l, r, p);
    EXPECT_EQ((std::vector<int>{t, b, l, r, p}), (std::vector<int>{10, 10, 10, 10, 12}));
    EXPECT_EQ(store.of_update_printer_value("kesr", "1", 30, 10), 10);
}

namespace {

rt::DataWindowDefPtr printDef()
{
    rt::DataWindowDef d;
    d.name = "d_test_print";
    d.columns = {rt::ColumnDef::text("jdhm", 8)};
    return rt::makeDef(d);
}

struct PrinterSetup : PrintSettings {
    void SetUp() override
    {
        PrintSettings::SetUp();
        scoped.emplace(messages);
        rt::setDefaultPrintTarget({});
    }
    void TearDown() override
    {
        rt::setDefaultPrintTarget({});
        rt::setDefaultPrinterLookup(nullptr);
        scoped.reset();
        PrintSettings::TearDown();
    }
    std::string describe(const char* p) { return ds.describe(p); }

    rt::ScriptedMessageService messages;
    std::optional<rt::ScopedMessageService> scoped;
    rt::DataStore ds{printDef()};
};

} // namespace

TEST_F(PrinterSetup, NoPrinterStopsWithTheNoticeOnlyWhenAsked)
{
    for (const char* answer : {"", "   ", "?"}) {
        SCOPED_TRACE(std::string("printer '") + answer + "'");
        rt::setDefaultPrinterLookup([answer] { return std::string(answer); });
        messages.clear();
        EXPECT_FALSE(store.of_printer_setup(ds, false, 0, 0, 0, 0, 12));
        EXPECT_EQ(messages.callCount(), 0u);
        EXPECT_FALSE(store.of_printer_setup(ds, std::nullopt, 0, 0, 0, 0, 12));
        EXPECT_EQ(messages.callCount(), 0u);
        EXPECT_FALSE(store.of_printer_setup(ds, true, 0, 0, 0, 0, 12));
        ASSERT_EQ(messages.callCount(), 1u);
        EXPECT_EQ(messages.lastCall().title, "提示信息");
        EXPECT_EQ(messages.lastCall().text, "本机没有安装打印机，请先安装打印机！");
        // Nothing set, nothing read or added.
        EXPECT_EQ(describe("DataWindow.Print.Margin.Top"), "0");
        EXPECT_EQ(count("SELECT count(*) FROM tn000022"), 0);
    }
}

TEST_F(PrinterSetup, PdfTargetTakesStoredSettingsAndArguments)
{
    rt::setDefaultPrintTarget(rt::PrintTarget::pdf((dir / "invoice.pdf").string()));
    EXPECT_EQ(describe("DataWindow.Printer"), (dir / "invoice.pdf").string());
    put("KESR", "1", rt::Value(20.0));
    put("KESR", "5", rt::Value(9.0));
    struct Case {
        std::optional<int> top, bottom, paper;
        const char* expected;   // top, bottom, left, right, paper
    } cases[] = {
        {0, 0, 12, "20\n10\n10\n10\n12"},
        {5, -1, std::nullopt, "25\n10\n10\n10\n9"},
        {std::nullopt, 3, 41, "20\n13\n10\n10\n41"},
        {-1, 0, 0, "20\n10\n10\n10\n0"},
        {0, 0, 42, "20\n10\n10\n10\n9"},
        {0, 0, -1, "20\n10\n10\n10\n9"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(store.of_printer_setup(ds, true, c.top, c.bottom, 0, 0, c.paper));
        EXPECT_EQ(describe("DataWindow.Print.Margin.Top DataWindow.Print.Margin.Bottom DataWindow.Print.Margin.Left "
                           "DataWindow.Print.Margin.Right DataWindow.Print.Paper.Size"),
                  c.expected);
    }
    EXPECT_EQ(messages.callCount(), 0u);
    EXPECT_EQ(count("SELECT count(*) FROM tn000022"), 5);   // the missing rows were added
}

TEST_F(PrinterSetup, NamedPrinterComesBeforeTheDefault)
{
    rt::setDefaultPrinterLookup([] { return std::string("Office"); });
    EXPECT_EQ(describe("DataWindow.Printer"), "Office");
    rt::setDefaultPrintTarget(rt::PrintTarget::printer("Invoices"));
    EXPECT_EQ(describe("DataWindow.Printer"), "Invoices");
    EXPECT_TRUE(store.of_printer_setup(ds, true, 0, 0, 0, 0, 12));
}
