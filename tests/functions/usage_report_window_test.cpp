// The usage report window on the simulated disk: invoices issued and voided
// over three months, the report of each month, a day whose read fails, and
// printing to PDF with the report header and page numbers.
#include "functions/usage_report/usage_report_layouts.h"
#include "functions/usage_report/w_qdgl_fpbb.h"
#include "invoice/module_globals.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/print_target.h"
#include "sim/disk/faults.h"
#include "tests/functions/function_window_fixture.h"

#include <cstdio>

using namespace fifunctions;
using namespace fwtest;

namespace {

const char* const kDisk = "661000000001";
const char* const kCode = "144031100001";

std::string pdfText(const std::string& pdf)
{
    std::string out;
    if (FILE* f = popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        pclose(f);
    }
    return out;
}

struct UsageReport : FunctionWindowTest {
    UsageReport() : FunctionWindowTest(stockedDisk()) {}

    // Issues the disk's next invoice with the issue date `day`.
    void run(std::function<void(w_qdgl_fpbb&)> act)
    {
        Probe<w_qdgl_fpbb> w;
        w.act = std::move(act);
        rt::open(w);
    }

    static std::vector<std::string> row(const w_qdgl_fpbb& w, long r)
    {
        std::vector<std::string> out;
        for (int c = 1; c <= 13; ++c) out.push_back(w.dw_show.store().getitemstring(r, c));
        return out;
    }
};

} // namespace

TEST_F(UsageReport, MonthsOfTheDeviceDateAndTheReportOfEach)
{
    const rt::Date today = rt::Date::today();
    const rt::Date m3(today.year(), today.month(), 1);
    const rt::Date m2 = m3.addMonths(-1), m1 = m3.addMonths(-2);
    issueOn(m1.addDays(4));          // 1
    issueOn(m2.addDays(9));          // 2
    issueOn(m2.addDays(10));         // 3
    issueOn(m3);                     // 4
    {
        nvo_fpmx2skp_inherit codec;
        std::string why;
        EXPECT_EQ(codec.of_fpkj_blankoutinvo(kTaxpayer, kDisk, 1, 9, kCode, "00000005", std::nullopt,
                                             rt::DateTime::now(), std::nullopt, false, why),
                  fiinvoice::kVoided)
            << why;
    }
    run([&](w_qdgl_fpbb& w) {
        EXPECT_EQ(w.title(), "货物运输业增值税专用发票－发票领用存月报表");
        EXPECT_EQ(w.rb_date1.text(), m1.format("YYYY年MM月"));
        EXPECT_EQ(w.rb_date3.text(), m3.format("YYYY年MM月"));
        EXPECT_TRUE(w.rb_date3.checked());
        EXPECT_FALSE(w.pb_print.enabled());

        w.pb_statis_clicked();
        EXPECT_EQ(w.ii_index, 3);
        ASSERT_EQ(w.dw_show.rowcount(), 2);
        const UsageMonth& m = w.figures.month(3);
        // Issued 4 and the voided blank 5: one run of two; voided 5 alone.
        EXPECT_EQ(row(w, 1)[5], "2");
        EXPECT_EQ(row(w, 1)[6], "00000004");
        EXPECT_EQ(row(w, 1)[9], "1");
        EXPECT_EQ(row(w, 1)[10], "00000005");
        // Closing stock: the unused 6 to 10.
        EXPECT_EQ(row(w, 1)[11], "5");
        EXPECT_EQ(row(w, 1)[12], "00000006");
        const std::vector<std::string> total = row(w, 2);
        EXPECT_EQ(total[0], "合计");
        EXPECT_EQ(total[5], "2");
        EXPECT_EQ(total[7], "0");      // returned unissued is never filled
        EXPECT_EQ(total[8], "－－");
        // The figures hold their identity in every month.
        for (int i = 1; i <= 3; ++i) {
            const UsageMonth& mi = w.figures.month(i);
            EXPECT_EQ(mi.count[0], mi.count[2] + mi.count[5] - mi.count[1]) << i;
        }
        EXPECT_EQ(w.figures.month(2).count[5], m.count[0]);
        EXPECT_TRUE(w.pb_print.enabled());

        w.rb_date2.setChecked(true);
        w.pb_statis_clicked();
        EXPECT_EQ(w.ii_index, 2);
        EXPECT_EQ(row(w, 1)[5], "2");
        EXPECT_EQ(row(w, 1)[6], "00000002");
        EXPECT_EQ(row(w, 1)[9], "");

        w.rb_date1.setChecked(true);
        w.pb_statis_clicked();
        EXPECT_EQ(row(w, 1)[5], "1");
        EXPECT_EQ(row(w, 1)[6], "00000001");
        // Month 1 closes with what month 2 opened with.
        EXPECT_EQ(w.figures.month(1).count[5], w.figures.month(2).count[0]);
    });
}

TEST_F(UsageReport, ADayWhoseReadFailsStopsTheRunAndNamesIt)
{
    issueOn(rt::Date::today());
    run([&](w_qdgl_fpbb& w) {
        w.pb_statis_clicked();
        ASSERT_GT(w.dw_show.rowcount(), 0);
        ASSERT_TRUE(w.pb_print.enabled());
        // The first details read of the next run is refused by the disk.
        simdisk::injectRefusal(disks.taxControl(), 0x0E, 0x09, 0xd1, 0x01);
        boxes.clear();
        w.pb_statis_clicked();
        EXPECT_EQ(w.dw_show.rowcount(), 0);
        EXPECT_FALSE(w.pb_print.enabled());
        ASSERT_FALSE(messages().empty());
        EXPECT_NE(messages().back().find("读取失败"), std::string::npos) << messages().back();
        EXPECT_NE(messages().back().find(w.figures.month(1).first.format("YYYY-MM-DD")), std::string::npos)
            << messages().back();
    });
}

TEST_F(UsageReport, PrintsTheReportWithItsHeaderAndPageNumbers)
{
    issueOn(rt::Date::today());
    const std::string pdf = (install / "report.pdf").string();
    rt::setDefaultPrintTarget(rt::PrintTarget::pdf(pdf));
    run([&](w_qdgl_fpbb& w) {
        w.is_dkdwmc = std::string("很长的纳税人名称") + "用来检查换行的效果是否正确啊";   // 22 characters
        w.pb_statis_clicked();
        boxes.queueAnswer(2);   // No: nothing printed
        w.pb_print_clicked();
        EXPECT_EQ(w.dw_print.rowcount(), 0);
        boxes.queueAnswers({1, 1});
        w.pb_print_clicked();
        EXPECT_EQ(messages().back(), "报表打印成功！");
        EXPECT_EQ(w.dw_print.rowcount(), w.dw_show.rowcount());
        boxes.queueAnswers({1, 1});
        w.pb_print_clicked();   // twice: the same rows, not twice as many
        EXPECT_EQ(w.dw_print.rowcount(), w.dw_show.rowcount());
        EXPECT_EQ(w.dw_print.describe("t_ssrq.text"), rt::Date::today().format("YYYY 年 MM 月"));
        EXPECT_EQ(w.dw_print.describe("t_zbrq.text"), rt::Date::today().format("YYYY 年 MM 月 DD 日"));
    });
    rt::setDefaultPrintTarget({});
    const std::string text = pdfText(pdf);
    ASSERT_FALSE(text.empty());
    for (const char* expected : {"发票领用存月报表", "开票单位代码：", kTaxpayer, "深圳市国家税务局", "期初库存",
                                 "本期交回未开具数量", "起始号码", "合计", "第", "页", "共"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    // The name is laid out in lines of 34 columns: 17 characters, then the rest.
    EXPECT_NE(text.find("很长的纳税人名称用来检查换行的效果"), std::string::npos);
    EXPECT_EQ(text.find("很长的纳税人名称用来检查换行的效果是"), std::string::npos);
}
