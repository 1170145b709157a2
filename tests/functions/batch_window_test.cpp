// The batch issuing window on the simulated disk and a real database file:
// opening, the import command, ticking and the editor call.
#include "invoice/module_globals.h"
#include "runtime/file_dialog.h"
#include "sim/disk/setup.h"
#include "tests/functions/batch_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPoint>
#include <QTimer>
#include <QWidget>

using namespace fifunctions;
using batchtest::BatchTest;

namespace {

std::string today(int days = 0) { return rt::DateTime::now().date().addDays(days).format("YYYYMMDD"); }

} // namespace

TEST_F(BatchTest, OpensReadyForImportWithTheDevicesMonth)
{
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        const rt::Date day = rt::DateTime::now().date();
        EXPECT_EQ(w.title(), gs_fpmc + gs_linkchar + "发票批量开具");
        EXPECT_EQ(w.em_qsrq.text(), day.format("YYYY-MM") + "-01");
        EXPECT_EQ(w.em_zzrq.text(), day.format("YYYY-MM-DD"));
        EXPECT_TRUE(w.pb_import.enabled());
        EXPECT_FALSE(w.pb_select_all.enabled());
        EXPECT_FALSE(w.pb_make.enabled());
        EXPECT_TRUE(w.pb_select_all.visible());
        EXPECT_FALSE(w.pb_select_cancel.visible());
        EXPECT_EQ(w.is_dkdwdm, fwtest::kTaxpayer);
        ASSERT_TRUE(w.ids_result);
        EXPECT_EQ(w.ids_slv, gstr_datastore.ds_slv.get());
        EXPECT_EQ(w.ids_slv->rowcount(), 2);
    }));
}

// The issuing end date itself is refused, the day before is the last to issue.
TEST(BatchOpening, TheEndDateItselfClosesTheWindow)
{
    const struct {
        int endInDays;
        bool opens;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endInDays);
        simdisk::DiskSpec spec = fwtest::stockedDisk();
        spec.issueEndDate = today(c.endInDays);
        struct G : fwtest::FunctionWindowTest {
            explicit G(const simdisk::DiskSpec& s) : FunctionWindowTest(s) {}
            void TestBody() override {}
            using FunctionWindowTest::messages;
        } g(spec);
        registerBatchWindows();
        fwtest::Probe<w_plkj_plkj> w;
        w.act = [](w_plkj_plkj&) {};
        rt::open(w);
        EXPECT_EQ(w.acted, c.opens);
        const bool told = g.messages().size() == 1 &&
                          g.messages()[0] == "当前日期已经超过开票终止日期，请到税务机关修改监控管理数据！";
        EXPECT_EQ(told, !c.opens);
        EXPECT_FALSE(w.ids_result) << "no store exists after a refused opening";
    }
}

// The import lists one unticked row per invoice under the keys 1, 2, 3 with
// the amounts calculated, the issuing unit as carrier when the issuing kind
// is "1", and one import time for all.
TEST_F(BatchTest, ImportListsEachInvoiceUnderItsPlaceWithItsAmounts)
{
    const std::string path = writeFile(
        "three.xml",
        batchtest::gbk(batchtest::sampleFile(
            3, {{2, {{"slv", "9"},
                     {"fee", "<child_qtxm><xmmc>运费</xmmc><sjje>100</sjje><sfhs>0</sfhs></child_qtxm>"
                             "<child_qtxm><xmmc>装卸费</xmmc><sjje>-109</sjje><sfhs>1</sfhs></child_qtxm>"}}},
                {3, {{"slv", "0"}, {"fee", ""}}}})));
    gs_kplx = "1";
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        rt::ScriptedFileDialogService files;
        rt::ScopedFileDialogService scope(rt::fileDialogService(), files);
        files.queueAnswer(path);
        w.pb_import_clicked();
        ASSERT_EQ(files.calls().size(), 1u);
        EXPECT_EQ(files.calls()[0].title, "选择文件");
        EXPECT_EQ(files.calls()[0].filter, "XML Files (*.XML), *.XML");

        rt::DataWindow& l = w.dw_data;
        ASSERT_EQ(l.rowcount(), 3);
        const struct {
            const char* key;
            const char* hjje;
            const char* se;
            const char* jshj;
        } rows[] = {{"1", "100.00", "11.00", "111.00"}, {"2", "200.00", "18.00", "218.00"}, {"3", "0.00", "0.00", "0.00"}};
        for (long r = 1; r <= 3; ++r) {
            const auto& e = rows[r - 1];
            SCOPED_TRACE(e.key);
            EXPECT_EQ(l.getitemstring(r, "jddm"), e.key);
            EXPECT_EQ(l.getitemstring(r, "jdhm"), e.key);
            EXPECT_EQ(l.getitemstring(r, "xzbz"), "0");
            EXPECT_EQ(l.getitem(r, "hjje").toDecimal().format("0.00"), e.hjje);
            EXPECT_EQ(l.getitem(r, "xmje1").toDecimal().format("0.00"), e.hjje);
            EXPECT_EQ(l.getitem(r, "se").toDecimal().format("0.00"), e.se);
            EXPECT_EQ(l.getitem(r, "jshj").toDecimal().format("0.00"), e.jshj);
            EXPECT_EQ(l.getitemstring(r, "cyrmc"), w.is_dkdwmc);
            EXPECT_EQ(l.getitemstring(r, "cyrdm"), w.is_dkdwdm);
            EXPECT_EQ(l.getitem(r, "kpsj"), l.getitem(1, "kpsj"));
        }
        // The fee lines carry the key and their place; the negative amount is stored positive.
        rt::DataStore& fees = *w.ids_data_save[1];
        ASSERT_EQ(fees.rowcount(), 3);
        EXPECT_EQ(fees.getitemstring(3, "jddm"), "2");
        EXPECT_EQ(fees.getitem(3, "xh").toString(), "2");
        EXPECT_EQ(fees.getitem(3, "sjje").toDecimal().format("0.00"), "109.00");
        EXPECT_EQ(fees.getitem(3, "bhsje").toDecimal().format("0.00"), "100.00");
        EXPECT_TRUE(w.pb_select_all.enabled());
        EXPECT_FALSE(w.pb_make.enabled());
    }));
    gs_kplx = "0";
}

// While a file is imported the wait window says how far the import has come,
// first reading and then building the invoices, and events keep running: a
// timer started before the import fires during it, each time with the wait
// window shown over every other window (which take no input meanwhile) and
// the list not yet filled. The import lists what it lists without that.
TEST_F(BatchTest, ALongImportShowsHowFarItHasComeAndKeepsTheScreenAlive)
{
    const std::string path = writeFile("many.xml", batchtest::gbk(batchtest::sampleFile(400)));
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        struct Seen {
            std::string text;
            bool waitOnTop;
            bool lineShown;   // inside the wait window, below its picture
            long listed;
        };
        std::vector<Seen> seen;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* line = top->findChild<QLabel*>("st_progress");
                if (!line || !top->isVisible()) continue;
                const std::string text = line->text().toStdString();
                if (!text.empty() && (seen.empty() || seen.back().text != text))
                    seen.push_back({text, QApplication::activeModalWidget() == top,
                                    line->isVisible() && top->rect().contains(line->geometry()),
                                    w.dw_data.rowcount()});
            }
        });
        tick.start();
        importInto(w, path);
        tick.stop();

        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen.front().text, "正在读取发票：1 / 400");
        EXPECT_EQ(seen.back().text, "正在导入发票：400 / 400");
        for (const Seen& s : seen) {
            SCOPED_TRACE(s.text);
            EXPECT_TRUE(s.text.starts_with("正在读取发票：") || s.text.starts_with("正在导入发票："));
            EXPECT_TRUE(s.waitOnTop);
            EXPECT_TRUE(s.lineShown);
            EXPECT_EQ(s.listed, 0);
        }
        // Gone once the import is done, and the list as an import gives it.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->findChild<QLabel*>("st_progress")) {
                EXPECT_FALSE(top->isVisible());
            }
        }
        ASSERT_EQ(w.dw_data.rowcount(), 400);
        for (long r : {1L, 200L, 400L}) {
            EXPECT_EQ(w.dw_data.getitemstring(r, "jddm"), std::to_string(r));
            EXPECT_EQ(w.dw_data.getitemstring(r, "shrmc"), "广州收货贸易有限公司" + std::to_string(r));
            EXPECT_EQ(w.dw_data.getitem(r, "jshj").toDecimal().format("0.00"), "111.00");
        }
        EXPECT_EQ(w.ids_data_save[1]->rowcount(), 400);
        EXPECT_TRUE(w.pb_select_all.enabled());
    }));
}

// A refused file changes nothing: the earlier import and its ticks stand.
TEST_F(BatchTest, ARefusedFileLeavesThePreviousImportAsItWas)
{
    const std::string good = writeFile("good.xml", batchtest::gbk(batchtest::sampleFile(2)));
    const struct {
        const char* name;
        std::string bytes;
    } refused[] = {
        {"utf8.xml", batchtest::sampleFile(3)},
        {"attr.xml", batchtest::gbk("<fpmx_row><shrmc x='1'>a</shrmc></fpmx_row>")},
        {"open.xml", batchtest::gbk(batchtest::block(1) + "<fpmx_row>")},
        {"empty.xml", batchtest::gbk("<fpmx_row></fpmx_row>" + batchtest::block(2))},
        {"amount.xml", batchtest::gbk(batchtest::block(1, {{"fee", "<child_qtxm><sjje>abc</sjje></child_qtxm>"}}))},
    };
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        importInto(w, good);
        w.dw_data_clicked(2);
        ASSERT_EQ(w.dw_data.getitemstring(2, "xzbz"), "1");
        for (const auto& r : refused) {
            SCOPED_TRACE(r.name);
            boxes.clear();
            EXPECT_FALSE(w.importFile(writeFile(r.name, r.bytes)));
            ASSERT_EQ(boxes.callCount(), 1u);
            EXPECT_EQ(boxes.lastCall().title, "错误信息");
            EXPECT_EQ(w.dw_data.rowcount(), 2);
            EXPECT_EQ(w.ids_data_save[0]->rowcount(), 2);
            EXPECT_EQ(w.ids_data_save[1]->rowcount(), 2);
            EXPECT_EQ(w.dw_data.getitemstring(2, "xzbz"), "1");
            EXPECT_TRUE(w.pb_make.enabled());
        }
        // A second good file replaces the first, its keys from 1 again.
        importInto(w, writeFile("one.xml", batchtest::gbk(batchtest::sampleFile(1))));
        EXPECT_EQ(w.dw_data.rowcount(), 1);
        EXPECT_EQ(w.dw_data.getitemstring(1, "xzbz"), "0");
        EXPECT_FALSE(w.pb_make.enabled());
    }));
}

// A double click opens the editor on the window's own stores and list, the
// window hidden meanwhile; a ticked row enables issuing afterwards.
TEST_F(BatchTest, DoubleClickOpensTheEditorOnTheBatchItself)
{
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        importInto(w, writeFile("two.xml", batchtest::gbk(batchtest::sampleFile(2))));
        bool hiddenMeanwhile = false;
        inEditor = [&](const str_plkj_fpmx_msg&) { hiddenMeanwhile = !w.visible(); };
        w.dw_data_doubleclicked(0);
        w.dw_data_doubleclicked(3);
        EXPECT_TRUE(edits.empty());
        w.dw_data_clicked(2);
        w.pb_make.setEnabled(false);
        w.dw_data_doubleclicked(2);
        ASSERT_EQ(edits.size(), 1u);
        EXPECT_EQ(edits[0].s_kjlx, "1");
        EXPECT_EQ(edits[0].s_jddm, "2");
        EXPECT_EQ(edits[0].s_jdhm, "2");
        ASSERT_EQ(edits[0].ds_data.size(), 3u);
        EXPECT_EQ(edits[0].ds_data[0], w.ids_data_save[0].get());
        EXPECT_EQ(edits[0].dw_show, &w.dw_data);
        EXPECT_TRUE(hiddenMeanwhile);
        EXPECT_TRUE(w.visible());
        EXPECT_TRUE(w.pb_make.enabled());
    }));
}

// A click on the tick box flips it once: the grid itself leaves the cell alone.
TEST_F(BatchTest, AClickOnTheTickBoxFlipsItOnce)
{
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        importInto(w, writeFile("two.xml", batchtest::gbk(batchtest::sampleFile(2))));
        w.dw_data.widget()->resize(1000, 400);
        // The tick column's middle on the first row, below the title band.
        const QPoint box(int(rt::unitsToPixelsX(229 + 100)), int(rt::unitsToPixelsY(80 + 40)));
        w.dw_data.clickAt(box);
        EXPECT_EQ(w.dw_data.getitemstring(1, "xzbz"), "1");
        EXPECT_TRUE(w.pb_make.enabled());
        EXPECT_TRUE(w.pb_select_cancel.visible());
        w.dw_data.clickAt(box);
        EXPECT_EQ(w.dw_data.getitemstring(1, "xzbz"), "0");
        EXPECT_FALSE(w.pb_make.enabled());
        EXPECT_TRUE(w.pb_select_all.visible());
    }));
}
