// The print-margin window headless on a real SQLite file: the defaults stored
// at the first opening, apply and default settings read back from the table,
// a refused store reported, the printer set-up dialog scripted, and the test
// page printed to a PDF file.
#include "functions/settings_windows.h"
#include "functions/w_print_setup.h"
#include "invoice/module_windows.h"
#include "invoice/module_globals.h"
#include "runtime/gui/application.h"
#include "runtime/messagebox.h"
#include "runtime/print_target.h"
#include "runtime/printer_dialog.h"
#include "runtime/transaction.h"
#include "tests/support/keys.h"
#include "tests/support/pdf_words.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <array>
#include <functional>
#include <optional>

namespace {

class PrintSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::ensureApplication();
        ASSERT_TRUE(dir.isValid());
        rt::Transaction& tx = rt::sqlca();
        ASSERT_TRUE(tx.connect(path("tolvmern.mdb"), rt::Transaction::OpenMode::Create));
        ASSERT_EQ(tx.execute("CREATE TABLE tn000022 (fpbm VARCHAR(20) NOT NULL, xmlx VARCHAR(2) NOT NULL, "
                             "xmxx DOUBLE, PRIMARY KEY (fpbm, xmlx))"),
                  0);
        ASSERT_EQ(tx.commit(), 0);
        saved = {gs_fpbm, gs_fpmc, gs_linkchar};
        gs_fpbm = "KESR";
        gs_fpmc = "货运发票";
        gs_linkchar = "－";
        rt::setDefaultPrintTarget(rt::PrintTarget::pdf(path("test.pdf")));
    }
    void TearDown() override
    {
        rt::sqlca().disconnect();
        rt::setDefaultPrintTarget(rt::PrintTarget{});
        rt::setDefaultPrinterLookup(nullptr);
        gs_fpbm = saved[0];
        gs_fpmc = saved[1];
        gs_linkchar = saved[2];
    }
    std::string path(const char* name) const { return (dir.path() + "/" + name).toStdString(); }
    std::string stored()
    {
        auto row = rt::sqlca().selectInto(
            "SELECT group_concat(v, ',') FROM (SELECT CAST(xmxx AS INTEGER) AS v FROM tn000022 WHERE fpbm = 'KESR' ORDER BY xmlx)", {},
            {rt::ColType::String});
        return row && !(*row)[0].isNull() ? (*row)[0].toString() : "";
    }
    static std::string shown(w_print_setup& w)
    {
        return w.em_top.text() + "," + w.em_bottom.text() + "," + w.em_left.text() + "," + w.em_right.text() + "," +
               w.em_papersize.text();
    }
    void run(w_print_setup& w, const std::function<void()>& script)
    {
        QTimer::singleShot(30, [&] {
            script();
            if (w.isOpen()) w.pb_exit.clicked();
        });
        rt::open(w);
    }

    QTemporaryDir dir;
    std::array<std::string, 3> saved;
    rt::ScriptedMessageService messages;
    rt::ScopedMessageService scoped{messages};
};

TEST_F(PrintSetup, FirstOpeningStoresTheDefaultsAndApplyReadsBack)
{
    w_print_setup w;
    run(w, [&] {
        EXPECT_EQ(w.title(), "货运发票－打印参数设置");
        EXPECT_EQ(shown(w), "10,10,10,10,12");
        EXPECT_EQ(stored(), "10,10,10,10,12");
        EXPECT_FALSE(w.em_papersize.visible());
        EXPECT_TRUE(w.pb_print.enabled());
        w.em_top.setText("9999");
        w.em_bottom.setText("");   // emptied: stored as 0
        w.em_left.setText(" 25");
        w.pb_ok.clicked();
        EXPECT_EQ(shown(w), "9999,0,25,10,12");
        EXPECT_EQ(stored(), "9999,0,25,10,12");
        messages.queueAnswer(2);   // No
        w.pb_default.clicked();
        EXPECT_EQ(stored(), "9999,0,25,10,12");
        messages.queueAnswer(1);
        w.pb_default.clicked();
        EXPECT_EQ(messages.lastCall().text, "是否恢复缺省设置？");
        EXPECT_EQ(shown(w), "10,10,10,10,12");
    });
    EXPECT_EQ(stored(), "10,10,10,10,12");   // kept after closing
    EXPECT_EQ(messages.callCount(), 2u);
}

TEST_F(PrintSetup, TheMarginsSpinByOneWithinOneTo9999)
{
    w_print_setup w;
    run(w, [&] {
        struct Case {
            const char* start;
            int key;
            const char* after;
        } cases[] = {
            {"10", Qt::Key_Up, "11"}, {"10", Qt::Key_Down, "9"}, {"1", Qt::Key_Down, "1"},
            {"9999", Qt::Key_Up, "9999"}, {"0", Qt::Key_Up, "1"}, {"", Qt::Key_Up, "1"},
        };
        for (const Case& c : cases) {
            for (uo_editmask* em : {&w.em_top, &w.em_bottom, &w.em_left, &w.em_right}) {
                em->setText(c.start);
                testkeys::key(em->edit(), c.key);
                EXPECT_EQ(em->text(), c.after) << em->name() << " from '" << c.start << "'";
            }
        }
        w.em_top.setText("");
        testkeys::type(w.em_top.edit(), "0");   // typing 0 stays possible
        EXPECT_EQ(w.em_top.text(), "0");
    });
}

TEST_F(PrintSetup, RefusedStoreIsReportedAndTheFieldsShowWhatIsKept)
{
    rt::Transaction& tx = rt::sqlca();
    w_print_setup w;
    run(w, [&] {
        tx.execute("CREATE TRIGGER refuse BEFORE UPDATE ON tn000022 WHEN NEW.xmlx = '1' "
                   "BEGIN SELECT raise(abort, 'no'); END");
        ASSERT_EQ(tx.commit(), 0);
        w.em_top.setText("30");
        w.em_right.setText("40");
        w.pb_ok.clicked();
        EXPECT_EQ(messages.lastCall().title, "出错信息");
        EXPECT_EQ(messages.lastCall().text, "数据保存失败！");
        EXPECT_EQ(shown(w), "10,10,10,40,12");
        tx.execute("UPDATE tn000022 SET xmxx = 5 WHERE xmlx = '2'");
        ASSERT_EQ(tx.commit(), 0);
        tx.execute("DROP TRIGGER refuse");
        tx.execute("CREATE TRIGGER refuse BEFORE UPDATE ON tn000022 WHEN NEW.xmlx = '2' "
                   "BEGIN SELECT raise(abort, 'no'); END");
        ASSERT_EQ(tx.commit(), 0);
        messages.clear();
        messages.queueAnswer(1);
        w.pb_default.clicked();
        EXPECT_EQ(messages.lastCall().text, "数据保存失败！");
        EXPECT_EQ(shown(w), "10,5,10,10,12");
    });
}

TEST_F(PrintSetup, TestPagePrintsWithTheStoredMargins)
{
    rt::ScriptedPrinterDialogService dialogs;
    rt::ScopedPrinterDialogService scopedDialogs(rt::printerDialogService(), dialogs);
    w_print_setup w;
    run(w, [&] {
        w.pb_setup.clicked();
        EXPECT_EQ(dialogs.printCalls, 1);
        messages.queueAnswer(2);
        w.pb_print.clicked();
        EXPECT_FALSE(std::filesystem::exists(path("test.pdf")));
        w.em_top.setText("77");   // not applied: the stored 10 prints
        messages.queueAnswer(1);
        w.pb_print.clicked();
        EXPECT_EQ(messages.lastCall().text, "发票测试打印成功！");
        EXPECT_EQ(w.ids_print->describe("DataWindow.Print.Margin.Top"), "10");
        EXPECT_EQ(w.ids_print->describe("DataWindow.Print.Paper.Size"), "256");
        EXPECT_EQ(w.ids_print->rowcount(), 1);
    });
    const pdfwords::Document doc = pdfwords::read(path("test.pdf"));
    ASSERT_EQ(doc.pageSizes.size(), 1u);
    // The page is the test page's custom paper, 300 x 177 millimetres.
    EXPECT_NEAR(doc.pageSizes[0].first, 300 / 25.4 * 72, 3);
    EXPECT_NEAR(doc.pageSizes[0].second, 177 / 25.4 * 72, 3);
}

TEST_F(PrintSetup, WithoutAPrinterOnlyTheTestPrintIsOff)
{
    // The default printer, which the test program's print system does not have.
    rt::setDefaultPrintTarget(rt::PrintTarget{});
    w_print_setup w;
    run(w, [&] {
        EXPECT_FALSE(w.pb_print.enabled());
        EXPECT_EQ(messages.callCount(), 0u);
        w.em_left.setText("12");
        w.pb_ok.clicked();
        EXPECT_EQ(stored(), "10,10,12,10,12");
        // Reached anyway: the service's own notice, nothing printed.
        messages.queueAnswer(1);
        w.pb_print_clicked();
        EXPECT_EQ(messages.lastCall().text, "本机没有安装打印机，请先安装打印机！");
    });
}

TEST_F(PrintSetup, ModuleCodeOpensTheWindowByItsClassName)
{
    fifunctions::registerSettingsWindows();
    auto w = rt::createWindow(fiinvoice::classOfModuleCode("00070001"));
    EXPECT_NE(dynamic_cast<w_print_setup*>(w.get()), nullptr);
}

} // namespace
