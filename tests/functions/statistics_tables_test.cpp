// The three statistics tables over a real database file: the state filter,
// the grouped queries with enciphered parties, the windows' checks, the
// totals line and the spreadsheet export.
#include "functions/w_fptj_table.h"
#include "invoice/export_service.h"
#include "invoice/module_globals.h"
#include "runtime/default_program.h"
#include "runtime/file_dialog.h"
#include "runtime/gui/application.h"
#include "runtime/transaction.h"
#include "tests/support/xlsx_reader.h"

#include "stat_fixture.h"

#include <QApplication>
#include <QWidget>

namespace {

TEST(StateMask, EveryStateTextAndAnyOther)
{
    const struct {
        rt::Value text;
        const char* mask;
    } cases[] = {
        {"全部发票", "111"},       {"正数发票", "100"},       {"负数发票", "001"},
        {"作废发票", "010"},       {"正数或负数发票", "101"}, {"正数或作废发票", "110"},
        {"负数或作废发票", "011"}, {"  作废发票  ", "010"},   {"", ""},
        {rt::Value(), ""},         {"作废", ""},              {"全部发票x", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(fifunctions::wf_get_fplx(c.text), c.mask) << c.text.toString();
}

class StatisticsTables : public StatisticsTest {
protected:
    void SetUp() override
    {
        StatisticsTest::SetUp();
        // 2013-07-08: three invoices (first and last moment of the day among them).
        InvoiceRow a;
        a.kprq = "2013-07-08 00:00:00";
        a.hjje = "100.10";
        a.se = "11.01";
        a.jshj = "111.11";
        addInvoice(a);
        InvoiceRow b = a;
        b.kprq = "2013-07-08 23:59:59";
        b.hjje = "200.20";
        b.se = std::nullopt;
        b.jshj = "200.20";
        b.fpbz = "1";
        addInvoice(b);
        InvoiceRow c = a;
        c.kprq = "2013-07-08 00:00:00";
        c.jshj = std::nullopt;
        c.fpbz = "2";
        c.hjje = "-50.00";
        c.se = "-5.50";
        c.shrmc = "收货丁";
        c.shrdm = "440000000000004";
        c.jddm = "1100000001";
        addInvoice(c);
        // 2013-07-10: one; 2013-07-11: outside; odd states never count (SQLite
        // would read "abc" as 0 in arithmetic).
        InvoiceRow d = a;
        d.kprq = "2013-07-10 00:00:00";
        d.jddm = "1100000001";
        addInvoice(d);
        InvoiceRow e = a;
        e.kprq = "2013-07-11 00:00:00";
        addInvoice(e);
        for (const char* odd : {"abc", "3", ""}) {
            InvoiceRow o = a;
            o.fpbz = *odd ? std::optional<std::string>(odd) : std::nullopt;
            addInvoice(o);
        }
    }
};

TEST_F(StatisticsTables, PartyGroupsAreDecipheredWithExactSums)
{
    auto w = openFunctionWindow<w_fptj_nsr>(rt::Date(2013, 7, 10));
    rt::DataStore& ds = *w->ids_data;
    ASSERT_TRUE(w->wf_fptj_statis_shr(w->dw_data, ds, "全部发票", rt::Date(2013, 7, 8), rt::Date(2013, 7, 10), "收货人"));
    // Rows come in the order of the stored ids, so find each party by name.
    ASSERT_EQ(ds.rowcount(), 2);
    const long jia = ds.find("nsrmc = '收货甲'", 1, 2), ding = ds.find("nsrmc = '收货丁'", 1, 2);
    ASSERT_GT(jia, 0);
    ASSERT_GT(ding, 0);
    EXPECT_EQ(ds.getitemstring(jia, "nsrdm"), "110000000000001");
    EXPECT_EQ(ds.getitem(jia, "fpsl").toLong(), 3);   // 07-08 first and last moment, 07-10
    EXPECT_EQ(ds.getitemdecimal(jia, "hjje"), rt::Decimal::fromString("400.40"));
    EXPECT_EQ(ds.getitemdecimal(jia, "se"), rt::Decimal::fromString("22.02"));
    EXPECT_EQ(ds.getitemdecimal(jia, "jshj"), rt::Decimal::fromString("422.42"));
    // The negative invoice has no jshj: summed, not counted.
    EXPECT_EQ(ds.getitem(ding, "fpsl").toLong(), 0);
    EXPECT_EQ(ds.getitemdecimal(ding, "hjje"), rt::Decimal::fromString("-50.00"));
    EXPECT_TRUE(ds.getitem(ding, "jshj").isNull());
    EXPECT_EQ(w->dw_data.rowcount(), 2);   // the list shows the store again
    EXPECT_EQ(w->is_fplx, "#全部发票#");
    EXPECT_EQ(w->is_qsrq, "#2013-07-08#");
    EXPECT_EQ(w->is_zzrq, "#2013-07-10#");
    EXPECT_EQ(w->is_nsrlx, "#收货人#");
    EXPECT_EQ(messages.callCount(), 0u);

    // Carriers: one party; voided only.
    ASSERT_TRUE(w->wf_fptj_statis_cyr(w->dw_data, ds, "作废发票", rt::Date(2013, 7, 8), rt::Date(2013, 7, 8), "承运人"));
    ASSERT_EQ(ds.rowcount(), 1);
    EXPECT_EQ(ds.getitemstring(1, "nsrmc"), "承运丙");
    EXPECT_EQ(ds.getitem(1, "fpsl").toLong(), 1);
    EXPECT_TRUE(ds.getitem(1, "se").isNull());

    // Nothing found: empty list, the message, the header values of the last success.
    EXPECT_FALSE(w->wf_fptj_statis_fhr(w->dw_data, ds, "作废", rt::Date(2013, 7, 8), rt::Date(2013, 7, 8), "发货人"));
    EXPECT_EQ(ds.rowcount(), 0);
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.calls()[0].title, "提示信息");
    EXPECT_EQ(messages.calls()[0].text, "没有找到符合条件的数据！");
    EXPECT_EQ(w->is_nsrlx, "#承运人#");
}

TEST_F(StatisticsTables, PartyStoredFormsGroupOneRowPerParty)
{
    // The grouping runs on the stored forms: equal plain texts group together.
    auto stored = rt::sqlca().selectInto("SELECT COUNT(DISTINCT shrmc) FROM ta000101");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)[0].toLong(), 2);
    auto plain = rt::sqlca().selectInto("SELECT COUNT(*) FROM ta000101 WHERE shrmc = '收货甲'");
    ASSERT_TRUE(plain);
    EXPECT_EQ((*plain)[0].toLong(), 0) << "party names are stored enciphered";
}

TEST_F(StatisticsTables, IssueDateAndCodeGroupings)
{
    const struct {
        const char* state;
        std::vector<std::vector<std::string>> byDate;   // kprq, fpsl, hjje, se, jshj
        std::vector<std::vector<std::string>> byCode;
    } cases[] = {
        {"全部发票",
         {{"2013-07-08", "1", "50.1", "5.51", "111.11"}, {"2013-07-08", "1", "200.2", "", "200.2"},
          {"2013-07-10", "1", "100.1", "11.01", "111.11"}},
         {{"1100000000", "2", "300.3", "11.01", "311.31"}, {"1100000001", "1", "50.1", "5.51", "111.11"}}},
        {"正数发票",
         {{"2013-07-08", "1", "100.1", "11.01", "111.11"}, {"2013-07-10", "1", "100.1", "11.01", "111.11"}},
         {{"1100000000", "1", "100.1", "11.01", "111.11"}, {"1100000001", "1", "100.1", "11.01", "111.11"}}},
        {"负数或作废发票",
         {{"2013-07-08", "0", "-50", "-5.5", ""}, {"2013-07-08", "1", "200.2", "", "200.2"}},
         {{"1100000000", "1", "200.2", "", "200.2"}, {"1100000001", "0", "-50", "-5.5", ""}}},
    };
    auto rowsOf = [](rt::DataStore& ds, const char* key) {
        std::vector<std::vector<std::string>> r;
        for (long i = 1; i <= ds.rowcount(); ++i)
            r.push_back({ds.getitemstring(i, key), ds.getitemstring(i, "fpsl"), ds.getitemstring(i, "hjje"),
                         ds.getitemstring(i, "se"), ds.getitemstring(i, "jshj")});
        return r;
    };
    auto byDate = openFunctionWindow<w_fptj_kjrq>(rt::Date(2013, 7, 10));
    auto byCode = openFunctionWindow<w_fptj_fpdm>(rt::Date(2013, 7, 10));
    for (const auto& c : cases) {
        for (auto* w : {static_cast<w_fptj_table*>(byDate.get()), static_cast<w_fptj_table*>(byCode.get())}) {
            w->em_qsrq.setText("2013-07-08");
            w->ddlb_fplx.selectitem(c.state);
            w->statis();
            EXPECT_TRUE(w->pb_save.enabled()) << c.state;
        }
        EXPECT_EQ(rowsOf(*byDate->ids_data, "kprq"), c.byDate) << c.state;
        EXPECT_EQ(rowsOf(*byCode->ids_data, "fpdm"), c.byCode) << c.state;
    }
    EXPECT_EQ(messages.callCount(), 0u);
    // The row numbers and the totals line.
    rt::DataStore& ds = *byCode->ids_data;
    EXPECT_EQ(ds.describe("Evaluate('getrow()', 2)"), "2");
    EXPECT_EQ(ds.evaluate("sum(  hjje  for all )", 1).toDecimal(), rt::Decimal::fromString("150.20"));
    EXPECT_EQ(ds.describe("fpdm_sum.Text"), "合计：");
}

TEST_F(StatisticsTables, OpeningDefaultsAndRefusedChecks)
{
    auto w = openFunctionWindow<w_fptj_kjrq>(rt::Date(2013, 7, 1));
    EXPECT_EQ(w->title(), gs_fpmc + gs_linkchar + "按开具日期统计");
    EXPECT_EQ(w->em_qsrq.text(), "2013-07-01");
    EXPECT_EQ(w->em_zzrq.text(), "2013-07-01");
    EXPECT_EQ(w->ddlb_fplx.text(), "全部发票");
    EXPECT_FALSE(w->pb_save.enabled());
    EXPECT_TRUE(w->pb_statis.enabled());

    // A run that finds rows enables the export; a refused check disables it
    // and keeps the rows.
    w->em_qsrq.setText("2013-07-08");
    w->em_zzrq.setText("2013-07-10");
    w->statis();
    ASSERT_TRUE(w->pb_save.enabled());
    const long rows = w->ids_data->rowcount();

    const struct {
        const char* qsrq;
        const char* zzrq;
        const char* state;
        const char* message;
        rt::Control* focus;
    } cases[] = {
        {"", "2013-07-10", "全部发票", "请正确填写起始日期！", &w->em_qsrq},
        {"", "", "全部发票", "请正确填写起始日期！", &w->em_qsrq},
        {"2013-07-08", "2013-02-30", "全部发票", "请正确填写终止日期！", &w->em_zzrq},
        {"2013-07-10", "2013-07-09", "全部发票", "起始日期不能晚于终止日期！", &w->em_qsrq},
    };
    for (const auto& c : cases) {
        messages.clear();
        w->pb_save.setEnabled(true);
        w->em_qsrq.setText(c.qsrq);
        w->em_zzrq.setText(c.zzrq);
        w->widget()->activateWindow();
        QApplication::setActiveWindow(w->widget());
        w->pb_statis.setFocus();
        w->statis();
        ASSERT_EQ(messages.callCount(), 1u) << c.message;
        EXPECT_EQ(messages.calls()[0].title, "错误信息");
        EXPECT_EQ(messages.calls()[0].text, c.message);
        EXPECT_EQ(messages.calls()[0].icon, rt::Icon::StopSign);
        EXPECT_EQ(QApplication::focusWidget(), c.focus->widget()) << c.message;
        EXPECT_FALSE(w->pb_save.enabled());
        EXPECT_EQ(w->ids_data->rowcount(), rows);
        EXPECT_EQ(w->is_qsrq, "#2013-07-08#");
    }

    // A state text outside the seven finds nothing; the values still change.
    messages.clear();
    w->em_qsrq.setText("2013-07-08");
    w->em_zzrq.setText("2013-07-10");
    w->ddlb_fplx.setAllowEdit(true);
    w->ddlb_fplx.setText("部分发票");
    w->statis();
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.calls()[0].text, "没有找到符合条件的数据！");
    EXPECT_EQ(w->ids_data->rowcount(), 0);
    EXPECT_EQ(w->is_fplx, "#部分发票#");
    EXPECT_FALSE(w->pb_save.enabled());
    // A blank one is refused before anything is read.
    messages.clear();
    w->ddlb_fplx.setText("   ");
    w->statis();
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.calls()[0].text, "发票状态错误！");
    EXPECT_EQ(w->is_fplx, "#部分发票#");
}

TEST_F(StatisticsTables, ClickHighlightsOneRow)
{
    auto w = openFunctionWindow<w_fptj_fpdm>(rt::Date(2013, 7, 10));
    w->em_qsrq.setText("2013-07-08");
    w->statis();
    ASSERT_EQ(w->dw_data.rowcount(), 2);
    w->dw_data.clicked(0, 0, 2, "fpdm");
    EXPECT_TRUE(w->dw_data.isselected(2));
    w->dw_data.clicked(0, 0, 1, "fpdm");
    EXPECT_TRUE(w->dw_data.isselected(1));
    EXPECT_FALSE(w->dw_data.isselected(2));
    w->dw_data.clicked(0, 0, 0, "fpdm_t");
    EXPECT_EQ(w->dw_data.getselectedrow(0), 0);
}

TEST_F(StatisticsTables, ReadFailureShowsNoPartialList)
{
    auto w = openFunctionWindow<w_fptj_nsr>(rt::Date(2013, 7, 10));
    w->em_qsrq.setText("2013-07-08");
    w->statis();
    ASSERT_TRUE(w->pb_save.enabled());
    // A stored party name that this installation did not write does not
    // decipher: the read stops and nothing is shown as a result.
    rt::sqlca().execute("UPDATE ta000101 SET shrmc = 'tampered' WHERE jddm = '1100000001'");
    ASSERT_EQ(rt::sqlca().commit(), 0);
    messages.clear();
    w->statis();
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.calls()[0].title, "错误信息");
    EXPECT_EQ(messages.calls()[0].text.rfind("统计数据读取失败！", 0), 0u);
    EXPECT_EQ(w->dw_data.rowcount(), 0);
    EXPECT_FALSE(w->pb_save.enabled());

    // A statement the database refuses ends the same way.
    auto d = openFunctionWindow<w_fptj_kjrq>(rt::Date(2013, 7, 10));
    rt::sqlca().execute("ALTER TABLE ta000101 RENAME TO ta000101_moved");
    ASSERT_EQ(rt::sqlca().commit(), 0);
    messages.clear();
    d->statis();
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.calls()[0].title, "错误信息");
    EXPECT_FALSE(d->pb_save.enabled());
    EXPECT_EQ(d->ids_data->rowcount(), 0);
    EXPECT_EQ(d->dw_data.rowcount(), 0);
}

TEST_F(StatisticsTables, ExportWritesTitleHeaderPairsRowsAndTotals)
{
    rt::ScriptedFileDialogService files;
    rt::ScopedFileDialogService scopedFiles(rt::fileDialogService(), files);
    rt::RecordingDocumentViewer viewer;
    rt::ScopedDocumentViewer scopedViewer(rt::documentViewer(), viewer);
    fiinvoice::installSpreadsheetExport();

    auto w = openFunctionWindow<w_fptj_nsr>(rt::Date(2013, 7, 10));
    w->em_qsrq.setText("2013-07-08");
    w->ddlb_nsrlx.selectitem("承运人");
    w->statis();
    ASSERT_TRUE(w->pb_save.enabled());

    // Declining writes nothing and leaves the export on.
    messages.queueAnswers({2});
    w->save();
    EXPECT_TRUE(files.calls().empty());
    EXPECT_TRUE(w->pb_save.enabled());

    const std::string target = (dir / "按纳税人统计.xlsx").string();
    files.queueAnswer(target);
    messages.queueAnswers({1, 2});
    w->save();
    const auto sheet = fitest::readXlsx(target);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->row(1).at(0), "按纳税人统计");
    EXPECT_EQ(sheet->row(2).at(0), "开具起始日期：");
    EXPECT_EQ(sheet->row(2).at(1), "#2013-07-08#");
    EXPECT_EQ(sheet->row(3).at(1), "#2013-07-10#");
    EXPECT_EQ(sheet->row(4).at(0), "纳税人类型：");
    EXPECT_EQ(sheet->row(4).at(1), "#承运人#");
    EXPECT_EQ(sheet->row(5).at(1), "#全部发票#");
    // The list's columns under their headings, then the totals line.
    EXPECT_EQ(sheet->row(6), (std::vector<std::string>{"纳税人", "纳税人识别号", "发票数量", "合计金额", "税额", "价税合计"}));
    EXPECT_EQ(sheet->row(7), (std::vector<std::string>{"承运丙", "330000000000003", "3", "350.4", "16.52", "422.42"}));
    fiinvoice::setSpreadsheetExport(nullptr);
}

} // namespace
