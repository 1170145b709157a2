// The negative issuing window: its query bar fitted to the device's template
// and the invoice to reverse loaded from the simulated disk.
#include "tests/issuing/issuing_fixture.h"

#include "invoice/module_globals.h"

using namespace issuingtest;

namespace {

struct NegativeWindow : IssuingTest {};

rt::Decimal dec(const char* s) { return rt::Decimal::fromString(s); }

} // namespace

TEST_F(NegativeWindow, OpensWithTheQueryBarFittedToTheTemplate)
{
    Probe<w_dzkj_fskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_fskj>(w, [&](w_dzkj_fskj& win) {
        EXPECT_EQ(win.title(), "货物运输业增值税专用发票－负数发票开具");
        // The template's invoice code has 12 digits, the number 8.
        EXPECT_EQ(win.ii_len_jddm, 12);
        EXPECT_EQ(win.em_fpdm.mask(), std::string(12, '#'));
        EXPECT_EQ(win.em_fphm.mask(), std::string(8, '#'));
        EXPECT_EQ(win.dw_data1.describe("tpdm.editmask.mask"), std::string(static_cast<size_t>(win.ii_len_tpdm), '#'));
        EXPECT_EQ(win.dw_data1.describe("tphm.editmask.mask"), std::string(static_cast<size_t>(win.ii_len_tphm), '#'));
        win.em_fpdm.setText("012345678901");
        EXPECT_EQ(win.em_fpdm.text(), "012345678901") << "twelve digits with the leading zero kept";
        EXPECT_TRUE(win.ib_check_data);
        EXPECT_EQ(win.dw_data1.getitemstring(1, "fpbz"), "2");
        EXPECT_EQ(win.dw_data1.getitemstring(1, "tpdm"), "");
        EXPECT_TRUE(win.pb_make.enabled());
        EXPECT_TRUE(win.pb_query.enabled());
        // The tab sequence: code, number, form, item list, then the buttons.
        EXPECT_EQ(win.em_fpdm.tabOrder(), 10);
        EXPECT_EQ(win.dw_data1.tabOrder(), 30);
        EXPECT_EQ(win.pb_exit.tabOrder(), 100);
        EXPECT_EQ(win.dw_data1.describe("tpdm.tabsequence"), "10");
        EXPECT_EQ(win.dw_data1.describe("shrmc.tabsequence"), "30");
    }));
    EXPECT_EQ(boxes.callCount(), 0u) << boxes.lastCall().text;
}

TEST_F(NegativeWindow, LoadsAnIssuedInvoiceAsItsReversal)
{
    const std::string issued = issuePositive();
    ASSERT_EQ(issued, "00000001");
    gs_kplx = "1";
    Probe<w_dzkj_fskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_fskj>(w, [&](w_dzkj_fskj& win) {
        win.pb_print.setEnabled(true);
        win.pb_next.setEnabled(true);
        ASSERT_TRUE(win.wf_dzkj_read_fpmx(kCode, issued));
        rt::DataWindow& h = win.dw_data1;
        ASSERT_EQ(h.rowcount(), 1);
        EXPECT_EQ(h.getitemstring(1, "tpdm"), kCode);
        EXPECT_EQ(h.getitemstring(1, "tphm"), "00000001");
        EXPECT_EQ(h.getitemstring(1, "jddm"), kCode);
        EXPECT_EQ(h.getitemstring(1, "jdhm"), "00000002");
        EXPECT_EQ(h.getitemstring(1, "skm"), "");
        EXPECT_EQ(h.getitemstring(1, "jqbh"), kDisk);
        EXPECT_EQ(h.getitem(1, "jshj").toDecimal(), dec("-1387.50"));
        EXPECT_EQ(h.getitem(1, "hjje").toDecimal(), dec("-1250.00"));
        EXPECT_EQ(h.getitem(1, "se").toDecimal(), dec("-137.50"));
        EXPECT_EQ(h.getitem(1, "xmje1").toDecimal(), dec("-50.00"));
        EXPECT_DOUBLE_EQ(h.store().getitemnumber(1, "slv"), 11.0);
        EXPECT_EQ(h.getitemstring(1, "shrmc"), "广州收货贸易有限公司");
        EXPECT_EQ(h.getitemstring(1, "kpr"), "开票员");
        EXPECT_EQ(h.getitemstring(1, "fpbz"), "2");
        EXPECT_EQ(h.getitemstring(1, "dkbz"), "1");
        EXPECT_EQ(h.getitemstring(1, "fplx"), "1");
        EXPECT_EQ(h.getitemstring(1, "kplx"), "1");
        EXPECT_EQ(h.getitemstring(1, "cyrmc"), "深圳示例运输有限公司");
        EXPECT_EQ(h.getitemstring(1, "cyrdm"), kTaxpayer);
        const std::string words = h.describe("t_jshj.text");
        EXPECT_EQ(words.rfind("负数：", 0), 0u) << words;
        EXPECT_EQ(h.describe("t_skm.text"), "");
        // The item lines keep the reversed invoice's amounts and numbers.
        ASSERT_EQ(win.dw_data2.rowcount(), 2);
        EXPECT_EQ(win.dw_data2.getitem(1, "sjje").toDecimal(), dec("1000.00"));
        EXPECT_EQ(win.dw_data2.getitemstring(2, "jdhm"), "00000001");
        EXPECT_EQ(win.dw_data3.rowcount(), 1);
        EXPECT_EQ(win.ids_data_update[0]->getitemstring(1, "tphm"), "00000001");
        EXPECT_TRUE(win.pb_make.enabled());
        EXPECT_FALSE(win.pb_print.enabled());
        EXPECT_FALSE(win.pb_next.enabled());
    }));
    EXPECT_EQ(boxes.callCount(), 0u) << boxes.lastCall().text;
}

TEST_F(NegativeWindow, RefusesInvoicesThatMayNotBeReversed)
{
    storeInvoice(simdisk::kNegative, 5);
    storeInvoice(simdisk::kBlankVoid, 6);
    storeInvoice(simdisk::kVoidedPositive, 8);
    Probe<w_dzkj_fskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_fskj>(w, [&](w_dzkj_fskj& win) {
        struct Case {
            const char* code;
            const char* number;
            const char* message;
        };
        const Case cases[] = {
            {kCode, "00000005", "发票代码为：144031100001  发票号码为：00000005 的发票已经是负数发票！"},
            {kCode, "00000006", "发票代码为：144031100001  发票号码为：00000006 的发票已经作废！"},
            {kCode, "00000008", "发票代码为：144031100001  发票号码为：00000008 的发票已经作废！"},
            {kCode, "00000007", "发票代码为：144031100001  发票号码为：00000007 的发票未开具！"},
            {"144031100009", "00000001", "发票代码为：144031100009  发票号码为：00000001 的发票不在本税控盘中！"},
        };
        const std::string fresh = win.dw_data1.getitemstring(1, "jdhm");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.number);
            boxes.clear();
            EXPECT_FALSE(win.wf_dzkj_read_fpmx(c.code, c.number));
            ASSERT_EQ(boxes.callCount(), 1u);
            EXPECT_EQ(boxes.lastCall().title, "提示信息");
            EXPECT_EQ(boxes.lastCall().text, c.message);
            EXPECT_EQ(win.dw_data1.getitemstring(1, "jdhm"), fresh) << "the form stays as it was";
            EXPECT_EQ(win.dw_data1.getitemstring(1, "tpdm"), "");
        }
    }));
}

TEST_F(NegativeWindow, WithoutAFreshInvoiceTheQueryBarStaysUsable)
{
    storeInvoice(simdisk::kBlankVoid, 1);   // the device's next number is used already
    Probe<w_dzkj_fskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_fskj>(w, [&](w_dzkj_fskj& win) {
        EXPECT_FALSE(win.pb_make.enabled());
        EXPECT_FALSE(win.dw_data1.enabled());
        EXPECT_TRUE(win.pb_query.enabled());
        EXPECT_TRUE(win.em_fpdm.enabled());
        // The painted masks stay: the template's were never applied.
        EXPECT_EQ(win.em_fpdm.mask(), std::string(10, '#'));
        EXPECT_EQ(win.em_fphm.mask(), std::string(8, '#'));
        EXPECT_TRUE(win.ib_check_data);
    }));
}
