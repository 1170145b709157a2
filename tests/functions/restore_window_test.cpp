// The restore window on the simulated disk and a real SQLite file: the
// invoices read replace their stored rows in one unit of work, a failing
// save leaves nothing of the run, a day whose read fails is named, and the
// list opens the invoice view and goes to a spreadsheet.
#include "functions/exchange/w_xxjh_hfsj.h"
#include "functions/function_window.h"
#include "invoice/export_service.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/file_dialog.h"
#include "runtime/transaction.h"
#include "services/nvo_datades.h"
#include "sim/disk/faults.h"
#include "tests/functions/function_window_fixture.h"
#include "tests/support/xlsx_reader.h"

using namespace fifunctions;
using namespace fwtest;

namespace {

struct Restore : FunctionWindowTest {
    Restore() : FunctionWindowTest(stockedDisk())
    {
        gb_limit = false;
        fiinvoice::installSpreadsheetExport();
    }
    ~Restore() override { gb_limit = false; }

    void run(std::function<void(w_xxjh_hfsj&)> act)
    {
        Probe<w_xxjh_hfsj> w;
        w.act = std::move(act);
        rt::open(w);
        ASSERT_TRUE(w.acted) << (messages().empty() ? "" : messages().back());
    }

    // An invoice as an earlier version of the program stored it: another
    // header and `fees` fee lines.
    void store(const std::string& number, int fees, const std::string& day)
    {
        rt::Transaction& tx = rt::sqlca();
        tx.execute("INSERT INTO ta000101 (jddm, jdhm, bz, kprq) VALUES (?, ?, ?, ?)",
                   {std::string(kCode), number, std::string("旧版本"), day + " 00:00:00"});
        ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
        for (int xh = 1; xh <= fees; ++xh) {
            tx.execute("INSERT INTO ta000102 (jddm, jdhm, xh, xmmc) VALUES (?, ?, ?, ?)",
                       {std::string(kCode), number, long(xh), std::string("旧费用")});
            tx.execute("INSERT INTO ta000103 (jddm, jdhm, xh, xmmc) VALUES (?, ?, ?, ?)",
                       {std::string(kCode), number, long(xh), std::string("旧货物")});
        }
        tx.commit();
    }

    std::string count(const char* table, const std::string& number)
    {
        const auto r = rows(std::string("SELECT COUNT(*) FROM ") + table + " WHERE jddm = '" + kCode +
                            "' AND jdhm = '" + number + "'");
        return r.empty() ? "" : r.front();
    }

    // A line of every table of one invoice, as the database holds it.
    std::vector<std::string> stored(const std::string& number)
    {
        const auto bz = rows("SELECT bz FROM ta000101 WHERE jdhm = '" + number + "'");
        return {count("ta000101", number), count("ta000102", number), count("ta000103", number),
                bz.empty() ? "<none>" : bz.front()};
    }

    void dates(w_xxjh_hfsj& w, const rt::Date& first, const rt::Date& last)
    {
        w.em_qsrq.setText(first.format("YYYY-MM-DD"));
        w.em_zzrq.setText(last.format("YYYY-MM-DD"));
    }

    static constexpr const char* kCode = "144031100001";
    const rt::Date today = rt::Date::today();
};

} // namespace

TEST_F(Restore, TheDiskReplacesStoredInvoicesWholeAndLeavesOthersAlone)
{
    issueOn(today);
    issueOn(today);
    store("00000001", 3, today.format("YYYY-MM-DD"));
    store("00000099", 3, today.addDays(-40).format("YYYY-MM-DD"));
    run([&](w_xxjh_hfsj& w) {
        EXPECT_EQ(w.title(), "货物运输业增值税专用发票－发票数据恢复");
        EXPECT_EQ(w.dw_data.dataObject(), "d_xxjh_hfsj_save_02");
        EXPECT_EQ(w.em_qsrq.text(), today.format("YYYY-MM") + "-01");
        EXPECT_EQ(w.em_zzrq.text(), today.format("YYYY-MM-DD"));
        EXPECT_TRUE(w.pb_query.enabled());
        EXPECT_FALSE(w.pb_save.enabled());

        dates(w, today, today);
        w.pb_query_clicked();
        EXPECT_EQ(messages().back(), "数据恢复成功！");
        EXPECT_TRUE(w.pb_save.enabled());
        EXPECT_EQ(w.is_qsrq, "#" + today.format("YYYY-MM-DD") + "#");
        EXPECT_EQ(w.is_zzrq, w.is_qsrq);
        ASSERT_EQ(w.dw_data.rowcount(), 2);
        EXPECT_EQ(w.dw_data.getitemstring(1, "jdhm"), "00000001");
        EXPECT_EQ(w.dw_data.getitemstring(2, "jdhm"), "00000002");
        // The list shows plain values; the tables hold them enciphered.
        EXPECT_EQ(w.dw_data.getitemstring(1, "shrmc"), "广州收货贸易有限公司");
    });
    EXPECT_EQ(stored("00000001"), (std::vector<std::string>{"1", "2", "1", "备注 AB"}));
    EXPECT_EQ(stored("00000002"), (std::vector<std::string>{"1", "2", "1", "备注 AB"}));
    EXPECT_EQ(stored("00000099"), (std::vector<std::string>{"1", "3", "3", "旧版本"}));
    const std::vector<std::string> names = rows("SELECT xmmc FROM ta000102 WHERE jdhm = '00000001' ORDER BY xh");
    ASSERT_EQ(names.size(), 2u);
    nvo_datades des;
    EXPECT_NE(names[0], "运费");
    EXPECT_EQ(des.portdec(names[0]).value_or("?"), "运费");
    const auto shrmc = rows("SELECT shrmc FROM ta000101 WHERE jdhm = '00000002'");
    ASSERT_EQ(shrmc.size(), 1u);
    EXPECT_EQ(des.portdec(shrmc.front()).value_or("?"), "广州收货贸易有限公司");
    EXPECT_FALSE(rt::sqlca().inTransaction());
}

TEST_F(Restore, DatesAreCheckedInOrderAndARefusalKeepsTheList)
{
    issueOn(today);
    run([&](w_xxjh_hfsj& w) {
        dates(w, today, today);
        w.pb_query_clicked();
        ASSERT_EQ(w.dw_data.rowcount(), 1);
        ASSERT_TRUE(w.pb_save.enabled());
        struct Case { std::string first, last; const char* message; };
        const Case cases[] = {
            {"", today.format("YYYY-MM-DD"), "请正确填写起始日期！"},
            {"2013-02-30", "", "请正确填写起始日期！"},
            {today.format("YYYY-MM-DD"), "", "请正确填写终止日期！"},
            {today.format("YYYY-MM-DD"), today.addDays(-1).format("YYYY-MM-DD"), "起始日期不能晚于终止日期！"},
        };
        for (const Case& c : cases) {
            w.em_qsrq.setText(c.first);
            w.em_zzrq.setText(c.last);
            w.pb_query_clicked();
            EXPECT_EQ(messages().back(), c.message) << c.first << " " << c.last;
            EXPECT_EQ(boxes.lastCall().title, "错误信息");
            EXPECT_EQ(w.dw_data.rowcount(), 1) << "the list of the last run stays";
            EXPECT_FALSE(w.pb_save.enabled());
        }
        // A range without an invoice.
        dates(w, today.addDays(-5), today.addDays(-4));
        w.pb_query_clicked();
        EXPECT_EQ(messages().back(), "没有找到符合条件的数据！");
        EXPECT_EQ(w.dw_data.rowcount(), 0);
        EXPECT_FALSE(w.pb_save.enabled());
    });
}

TEST_F(Restore, AFailingHeaderSaveLeavesNothingOfTheRun)
{
    issueOn(today);
    issueOn(today);
    store("00000001", 3, today.format("YYYY-MM-DD"));
    rt::Transaction& tx = rt::sqlca();
    // The header table, saved last, refuses the run's inserts.
    tx.execute("CREATE TRIGGER refuse_headers BEFORE INSERT ON ta000101 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
    tx.commit();
    run([&](w_xxjh_hfsj& w) {
        dates(w, today, today);
        w.pb_query_clicked();
        EXPECT_EQ(messages().back(), "数据恢复失败！");
        EXPECT_EQ(w.dw_data.rowcount(), 2) << "the list shows what was read";
        EXPECT_FALSE(w.pb_save.enabled());
    });
    EXPECT_EQ(stored("00000001"), (std::vector<std::string>{"1", "3", "3", "旧版本"}));
    EXPECT_EQ(count("ta000102", "00000002"), "0");
    EXPECT_EQ(count("ta000103", "00000002"), "0");
    EXPECT_FALSE(tx.inTransaction());
}

TEST_F(Restore, ADayWhoseReadFailsIsNamedAndTheOtherDaysAreSaved)
{
    issueOn(today.addDays(-1));
    issueOn(today);
    run([&](w_xxjh_hfsj& w) {
        dates(w, today.addDays(-1), today);
        // The first day's read is refused.
        simdisk::injectRefusal(disks.taxControl(), 0x0E, 0x09, 0xd1, 0x01);
        boxes.clear();
        w.pb_query_clicked();
        ASSERT_EQ(messages().size(), 1u) << "one message, once the wait window is gone";
        const std::string text = messages().back();
        EXPECT_NE(text.find("已恢复"), std::string::npos) << text;
        EXPECT_NE(text.find(today.addDays(-1).format("YYYY-MM-DD")), std::string::npos) << text;
        EXPECT_EQ(text.find("数据恢复成功"), std::string::npos) << text;
        ASSERT_EQ(w.dw_data.rowcount(), 1);
        EXPECT_EQ(w.dw_data.getitemstring(1, "jdhm"), "00000002");
        EXPECT_FALSE(w.pb_save.enabled());
    });
    EXPECT_EQ(count("ta000101", "00000002"), "1");
    EXPECT_EQ(count("ta000102", "00000002"), "2");
    EXPECT_EQ(count("ta000101", "00000001"), "0");
}

TEST_F(Restore, ARefusedTemplateReadIsToldAndWritesNothing)
{
    issueOn(today);
    run([&](w_xxjh_hfsj& w) {
        dates(w, today, today);
        simdisk::injectRefusal(disks.taxControl(), 0x22, 0x09, 0xd1, 0x01);
        boxes.clear();
        w.pb_query_clicked();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(boxes.lastCall().title, "错误信息");
        EXPECT_EQ(w.dw_data.rowcount(), 0);
        EXPECT_FALSE(w.pb_save.enabled());
    });
    EXPECT_EQ(count("ta000101", "00000001"), "0");
}

TEST_F(Restore, ShorterLayoutViewAndExportOfTheLastRunsRange)
{
    gb_limit = true;
    issueOn(today);
    rt::ScriptedFileDialogService files;
    rt::ScopedFileDialogService filesScope(rt::fileDialogService(), files);
    const std::string book = (install / "restore.xlsx").string();
    files.queueAnswer(book);
    RecordedInvoiceViews views;
    run([&](w_xxjh_hfsj& w) {
        EXPECT_EQ(w.dw_data.dataObject(), "d_xxjh_hfsj_save_01");
        EXPECT_EQ(w.dw_data.describe("cyrmc.visible"), "0");
        EXPECT_EQ(w.dw_data.describe("fpbz.visible"), "1");
        boxes.clear();
        w.pb_save_clicked();
        EXPECT_TRUE(messages().empty()) << "an empty list exports nothing";

        dates(w, today, today);
        w.pb_query_clicked();
        ASSERT_EQ(w.dw_data.rowcount(), 1);
        views.opener = &w;
        for (long row : {0L, 2L, 1L}) w.dw_data_doubleclicked(row);
        EXPECT_TRUE(w.visible());
        EXPECT_EQ(w.dw_data.rowcount(), 1);

        // The export names the range of the run, not what the fields hold now.
        w.em_qsrq.setText("2013-01-01");
        boxes.queueAnswer(1);   // Yes to "是否保存为Excel文件？"
        w.pb_save_clicked();
    });
    EXPECT_EQ(views.opened, std::vector<std::string>{std::string(kCode) + "/00000001 hidden"});
    const auto sheet = fitest::readXlsx(book);
    ASSERT_TRUE(sheet);
    std::string all;
    for (int r = 1; r <= sheet->lastRow; ++r)
        for (const auto& t : sheet->row(r)) all += t + "|";
    for (const std::string& expected :
         {std::string("发票数据恢复"), std::string("开具起始日期："), "#" + today.format("YYYY-MM-DD") + "#",
          std::string("开具终止日期："), std::string("发票状态"), std::string("正数"), std::string("00000001"),
          std::string("广州收货贸易有限公司")})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    EXPECT_EQ(all.find("承运人名称"), std::string::npos);
    EXPECT_EQ(all.find("2013-01-01"), std::string::npos);
}
