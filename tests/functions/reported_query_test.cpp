// The reported-invoice queries against the simulated disk and the simulated
// tax-authority server on loopback: the device's invoices of the reporting
// window marked by the authority's answer, and one invoice asked by number.
#include "functions/exchange/w_xxjh_fpcx_fphm.h"
#include "functions/exchange/w_xxjh_fpcx_kjrq.h"
#include "invoice/module_globals.h"
#include "runtime/transaction.h"
#include "sim/disk/faults.h"
#include "sim/disk/state.h"
#include "sim/taxserver/tax_server.h"
#include "tests/functions/function_window_fixture.h"

#include <cstdlib>

using namespace fifunctions;
using namespace fwtest;

namespace {

const char* const kCode = "144031100001";

struct Query : FunctionWindowTest {
    Query() : FunctionWindowTest(stockedDisk())
    {
        setenv("FI_REGISTRY_FILE", (install / "registry.ini").c_str(), 1);
        EXPECT_GT(server.start(), 0);
        useTaxServerAt(server.port());
        reportingFrom(today.addDays(-3));
    }
    ~Query() override { unsetenv("FI_REGISTRY_FILE"); }

    // The data-reporting start date of monitoring record "01".
    void reportingFrom(const rt::Date& day)
    {
        simdisk::DiskState st;
        ASSERT_TRUE(simdisk::loadState(disks.taxControl(), st));
        st.manage[1].replace(46, 8, day.format("YYYYMMDD"));
        ASSERT_TRUE(simdisk::saveState(disks.taxControl(), st));
    }

    template <class W>
    bool run(std::function<void(W&)> act)
    {
        Probe<W> w;
        w.act = std::move(act);
        rt::open(w);
        return w.acted;
    }

    static std::vector<std::string> listed(const rt::DataWindow& dw)
    {
        std::vector<std::string> out;
        for (long r = 1; r <= dw.rowcount(); ++r)
            out.push_back(dw.getitemstring(r, "fpdm") + "/" + dw.getitemstring(r, "fphm") + "/" +
                          dw.getitemstring(r, "fpbz"));
        return out;
    }

    const rt::Date today = rt::Date::today();
    simtax::TaxServer server;
};

std::string row(const char* number, const char* flag) { return std::string(kCode) + "/" + number + "/" + flag; }

} // namespace

TEST_F(Query, ByDateListsTheDevicesInvoicesMarkedByTheAnswer)
{
    issueOn(today.addDays(-4));   // before the reporting window
    issueOn(today.addDays(-2));
    issueOn(today.addDays(-1));
    issueOn(today);
    server.setReportedInvoices(std::vector<simtax::ReportedInvoice>{
        {kCode, "00000003"}, {kCode, "00000099"}, {kCode, "00000001"}, {kCode, "00000003"}});
    EXPECT_TRUE(run<w_xxjh_fpcx_kjrq>([&](w_xxjh_fpcx_kjrq& w) {
        EXPECT_EQ(w.title(), "货物运输业增值税专用发票－上传发票日期查询");
        EXPECT_EQ(w.em_qsrq.text(), today.addDays(-3).format("YYYY-MM-DD"));
        EXPECT_EQ(w.em_zzrq.text(), today.format("YYYY-MM-DD"));
        EXPECT_TRUE(messages().empty()) << messages().front();

        w.pb_query_clicked();   // No to "是否查询？"
        EXPECT_EQ(messages(), std::vector<std::string>{"是否查询？"});
        EXPECT_TRUE(server.businessIds().empty());

        boxes.queueAnswer(1);
        w.pb_query_clicked();
        EXPECT_EQ(server.businessIds(), std::vector<std::string>{"SJCXFP"});
        EXPECT_EQ(listed(w.dw_data),
                  (std::vector<std::string>{row("00000002", "0"), row("00000003", "1"), row("00000004", "0")}));

        // Declining keeps the list; an empty answer marks nothing.
        w.pb_query_clicked();
        EXPECT_EQ(w.dw_data.rowcount(), 3);
        server.setReportedInvoices(std::vector<simtax::ReportedInvoice>{});
        boxes.queueAnswer(1);
        w.pb_query_clicked();
        EXPECT_EQ(listed(w.dw_data),
                  (std::vector<std::string>{row("00000002", "0"), row("00000003", "0"), row("00000004", "0")}));

        // A refused query leaves an empty list with the transfer client's word.
        server.refuseBusiness("SJCXFP");
        boxes.clear();
        boxes.queueAnswer(1);
        w.pb_query_clicked();
        EXPECT_EQ(w.dw_data.rowcount(), 0);
        EXPECT_EQ(messages().back(), "业务处理失败");
        server.refuseBusiness("SJCXFP", false);

        // A day of the range the device cannot read: nothing is listed.
        simdisk::injectRefusal(disks.taxControl(), 0x0E, 0x09, 0xd1, 0x01);
        boxes.clear();
        boxes.queueAnswer(1);
        w.pb_query_clicked();
        EXPECT_EQ(messages().back(), "税控盘中没有找到指定的数据！");
        EXPECT_EQ(w.dw_data.rowcount(), 0);
    }));
}

TEST_F(Query, ByDateRangeChecksAtOpening)
{
    // Start after the device's date: the window closes.
    reportingFrom(today.addDays(1));
    EXPECT_FALSE(run<w_xxjh_fpcx_kjrq>([](w_xxjh_fpcx_kjrq&) {}));
    EXPECT_EQ(messages(), std::vector<std::string>{"起始日期不应该大于终止日期！"});

    // On the device's date: a one-day range with nothing issued.
    reportingFrom(today);
    boxes.clear();
    EXPECT_TRUE(run<w_xxjh_fpcx_kjrq>([&](w_xxjh_fpcx_kjrq& w) {
        EXPECT_EQ(w.em_qsrq.text(), w.em_zzrq.text());
        boxes.queueAnswer(1);
        w.pb_query_clicked();
        EXPECT_EQ(messages().back(), "没有找到符合条件的数据！");
        EXPECT_EQ(w.dw_data.rowcount(), 0);
    }));
}

TEST_F(Query, ByNumberChecksTheFieldsAndShowsOneRow)
{
    server.setReportedInvoices(std::vector<simtax::ReportedInvoice>{{kCode, "00000007"}, {"144031100002", "00000008"}});
    EXPECT_TRUE(run<w_xxjh_fpcx_fphm>([&](w_xxjh_fpcx_fphm& w) {
        EXPECT_EQ(w.title(), "货物运输业增值税专用发票－上传发票号码查询");
        EXPECT_EQ(w.em_fpdm.mask(), "############");
        EXPECT_EQ(w.em_fphm.mask(), "########");

        struct Case { const char* code; const char* number; const char* message; };
        const Case refused[] = {
            {"14403110000", "0000007", "发票代码为 12 位数字！"},   // both wrong: the code first
            {"", "00000007", "发票代码为 12 位数字！"},
            {kCode, "0000007", "发票号码为 8 位数字！"},
            {kCode, "", "发票号码为 8 位数字！"},
        };
        for (const Case& c : refused) {
            w.em_fpdm.setText(c.code);
            w.em_fphm.setText(c.number);
            boxes.clear();
            w.pb_query_clicked();
            EXPECT_EQ(messages(), std::vector<std::string>{c.message}) << c.code << " " << c.number;
            EXPECT_EQ(boxes.lastCall().title, "出错信息");
        }
        EXPECT_TRUE(server.businessIds().empty());

        struct Asked { const char* code; const char* number; std::string row; };
        const Asked asked[] = {
            {kCode, "00000007", row("00000007", "1")},
            {kCode, "00000008", row("00000008", "0")},               // the number under another code
            {"144031100002", "00000007", "144031100002/00000007/0"},     // the code with another number
            {kCode, "00000007", row("00000007", "1")},               // asked again: still one row
        };
        for (const Asked& a : asked) {
            w.em_fpdm.setText(a.code);
            w.em_fphm.setText(a.number);
            boxes.queueAnswer(1);
            w.pb_query_clicked();
            EXPECT_EQ(listed(w.dw_data), std::vector<std::string>{a.row}) << a.code << " " << a.number;
        }
        w.pb_query_clicked();   // No
        EXPECT_EQ(w.dw_data.rowcount(), 1);

        server.refuseBusiness("HMCXFP");
        boxes.queueAnswer(1);
        w.pb_query_clicked();
        EXPECT_EQ(w.dw_data.rowcount(), 0);
    }));
    EXPECT_EQ(server.businessIds(), std::vector<std::string>(5, "HMCXFP"));
}
