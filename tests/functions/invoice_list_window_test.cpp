// The invoice list window on the simulated disk: the month's invoices as the
// disk holds them, the month check, a day whose read fails, the two layouts
// and the spreadsheet export read back from the workbook.
#include "functions/invoice_list/w_qdgl_fpqd.h"
#include "invoice/export_service.h"
#include "invoice/module_globals.h"
#include "runtime/file_dialog.h"
#include "sim/disk/faults.h"
#include "tests/functions/function_window_fixture.h"
#include "tests/support/xlsx_reader.h"

using namespace fifunctions;
using namespace fwtest;

namespace {


struct InvoiceList : FunctionWindowTest {
    InvoiceList() : FunctionWindowTest(stockedDisk())
    {
        gb_limit = false;
        fiinvoice::installSpreadsheetExport();
    }
    ~InvoiceList() override { gb_limit = false; }

    void run(std::function<void(w_qdgl_fpqd&)> act)
    {
        Probe<w_qdgl_fpqd> w;
        w.act = std::move(act);
        rt::open(w);
    }
};

} // namespace

TEST_F(InvoiceList, ListsTheMonthTheDiskHolds)
{
    const rt::Date today = rt::Date::today();
    const rt::Date thisMonth(today.year(), today.month(), 1);
    const rt::Date lastMonth = thisMonth.addMonths(-1);
    issueOn(lastMonth.addDays(3));
    issueOn(thisMonth);
    issueOn(today);
    run([&](w_qdgl_fpqd& w) {
        EXPECT_EQ(w.title(), "货物运输业增值税专用发票－发票明细管理");
        EXPECT_EQ(w.dw_data.dataObject(), "d_qdgl_fpqd_save_02");
        EXPECT_EQ(w.em_date.text(), today.format("YYYY-MM"));
        EXPECT_FALSE(w.pb_save.enabled());
        w.pb_query_clicked();
        ASSERT_EQ(w.dw_data.rowcount(), 2);
        EXPECT_EQ(w.dw_data.getitemstring(1, "jdhm"), "00000002");
        EXPECT_EQ(w.dw_data.getitemstring(2, "jdhm"), "00000003");
        EXPECT_EQ(w.dw_data.getitemstring(1, "shrmc"), "广州收货贸易有限公司");
        EXPECT_EQ(w.ids_retrieve[0]->rowcount(), 2);
        EXPECT_GT(w.ids_retrieve[1]->rowcount(), 0);
        EXPECT_TRUE(w.pb_save.enabled());
        EXPECT_EQ(w.is_ssq, today.format("YYYY-MM"));
        EXPECT_EQ(w.is_zbrq, today.format("YYYY-MM-DD"));

        w.em_date.setText(lastMonth.format("YYYY-MM"));
        w.pb_query_clicked();
        ASSERT_EQ(w.dw_data.rowcount(), 1);
        EXPECT_EQ(w.dw_data.getitemstring(1, "jdhm"), "00000001");

        // A month outside 1 to 12: the message, the list as it was.
        for (const char* bad : {"2013-00", "2013-13"}) {
            w.em_date.setText(bad);
            w.pb_query_clicked();
            EXPECT_EQ(messages().back(), "月份应该在１－１２之间！") << bad;
            EXPECT_EQ(w.dw_data.rowcount(), 1);
            EXPECT_FALSE(w.pb_save.enabled());
        }
        w.em_date.setText(thisMonth.addMonths(-3).format("YYYY-MM"));
        w.pb_query_clicked();
        EXPECT_EQ(messages().back(), "没有找到符合条件的数据！");
        EXPECT_EQ(w.dw_data.rowcount(), 0);
    });
}

TEST_F(InvoiceList, AMonthWithADayUnreadIsNotShown)
{
    issueOn(rt::Date::today());
    run([&](w_qdgl_fpqd& w) {
        simdisk::injectRefusal(disks.taxControl(), 0x0E, 0x09, 0xd1, 0x01);
        boxes.clear();
        w.pb_query_clicked();
        EXPECT_EQ(w.dw_data.rowcount(), 0);
        EXPECT_FALSE(w.pb_save.enabled());
        ASSERT_FALSE(messages().empty());
        const std::string first = rt::Date(rt::Date::today().year(), rt::Date::today().month(), 1).format("YYYY-MM-DD");
        EXPECT_NE(messages().back().find(first), std::string::npos) << messages().back();
    });
}

TEST_F(InvoiceList, ShorterLayoutAndTheExportReadBack)
{
    gb_limit = true;
    issueOn(rt::Date::today());
    rt::ScriptedFileDialogService files;
    rt::ScopedFileDialogService filesScope(rt::fileDialogService(), files);
    const std::string book = (install / "list.xlsx").string();
    files.queueAnswer(book);
    run([&](w_qdgl_fpqd& w) {
        EXPECT_EQ(w.dw_data.dataObject(), "d_qdgl_fpqd_save_01");
        EXPECT_EQ(w.dw_data.describe("cyrmc.visible"), "0");
        w.pb_query_clicked();
        ASSERT_EQ(w.dw_data.rowcount(), 1);
        boxes.queueAnswer(1);   // Yes to "是否保存为Excel文件？"
        w.pb_save_clicked();
    });
    const auto sheet = fitest::readXlsx(book);
    ASSERT_TRUE(sheet);
    std::string all;
    for (int r = 1; r <= sheet->lastRow; ++r)
        for (const auto& t : sheet->row(r)) all += t + "|";
    for (const std::string& expected : {std::string("所属期："), "#" + rt::Date::today().format("YYYY-MM") + "#",
                                        std::string("制表日期："), "#" + std::string(kTaxpayer) + "#",
                                        std::string("主管税务机关代码："), std::string("发票号码"),
                                        std::string("00000001"), std::string("广州收货贸易有限公司")})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    EXPECT_EQ(all.find("承运人名称"), std::string::npos);
}
