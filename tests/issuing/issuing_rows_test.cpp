// The issuing windows' small helpers: counting and stamping item rows, error
// display, the remaining-invoice hint, the period totals, and a catalogue
// that cannot be read.
#include "tests/issuing/issuing_fixture.h"

#include "invoice/invoice_layouts.h"
#include "invoice/module_globals.h"
#include "runtime/transaction.h"

using namespace issuingtest;

namespace {

struct IssuingHelpers : IssuingTest {};

rt::Decimal dec(const char* s) { return rt::Decimal::fromString(s); }

} // namespace

TEST_F(IssuingHelpers, ItemRowsAreCountedToTheLastFilledOneAndStamped)
{
    Probe<w_dzkj_zskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
        struct Row {
            std::optional<std::string> name;
            std::optional<rt::Decimal> amount;
        };
        struct Case {
            const char* name;
            std::vector<Row> rows;
            long count;
        };
        const Case cases[] = {
            {"all blank", {{"", dec("0")}, {"", dec("0")}}, 0},
            {"first and third of five", {{"运费", dec("0")}, {"", dec("0")}, {"", dec("5")}, {"", dec("0")}, {"", dec("0")}}, 3},
            {"a cent without a name", {{"", dec("0.01")}}, 1},
            {"a negative amount is blank", {{"", dec("-5")}}, 0},
            {"nulls are blank", {{std::nullopt, std::nullopt}}, 0},
            {"no rows", {}, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            win.dw_data2.reset();
            for (const Row& r : c.rows) {
                const long row = win.dw_data2.insertrow(0);
                win.dw_data2.setitem(row, "xmmc", r.name ? rt::Value(*r.name) : rt::Value());
                win.dw_data2.setitem(row, "sjje", r.amount ? rt::Value(*r.amount) : rt::Value());
            }
            win.dw_data3.insertrow(0);   // never counted
            long fees = -1, cargo = -1;
            EXPECT_TRUE(win.wf_dzkj_get_rowcount(win.dw_data2, fees, win.dw_data3, cargo));
            EXPECT_EQ(fees, c.count);
            EXPECT_EQ(cargo, 0);
        }
        win.dw_data2.reset();
        for (int i = 0; i < 3; ++i) win.dw_data2.insertrow(0);
        EXPECT_TRUE(win.wf_dzkj_modify_qtxm(win.dw_data2, kCode, "00000007"));
        for (long r = 1; r <= 3; ++r) {
            EXPECT_EQ(win.dw_data2.getitem(r, "xh").toLong(), r);
            EXPECT_EQ(win.dw_data2.getitemstring(r, "jddm"), kCode);
            EXPECT_EQ(win.dw_data2.getitemstring(r, "jdhm"), "00000007");
        }
    }));
}

TEST_F(IssuingHelpers, AnErrorEitherMovesTheCursorOrDisablesTheForm)
{
    Probe<w_dzkj_zskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
        win.wf_dzkj_msgerr(win.dw_data1, 1, "dz", false, "");
        EXPECT_EQ(boxes.callCount(), 0u);
        EXPECT_EQ(win.dw_data1.getcolumnname(), "dz");
        EXPECT_TRUE(win.pb_make.enabled());

        win.wf_dzkj_msgerr(win.dw_data1, 1, "czch", std::nullopt, "车种车号不能为空！");
        ASSERT_EQ(boxes.callCount(), 1u);
        EXPECT_EQ(boxes.lastCall().title, "错误信息");
        EXPECT_EQ(boxes.lastCall().icon, rt::Icon::StopSign);
        EXPECT_EQ(win.dw_data1.getcolumnname(), "czch");

        win.wf_dzkj_msgerr(win.dw_data2, 1, "sjje", true, "");
        EXPECT_EQ(boxes.callCount(), 1u);
        EXPECT_EQ(win.dw_data1.getcolumnname(), "czch") << "the cursor stays";
        EXPECT_FALSE(win.pb_make.enabled());
        EXPECT_FALSE(win.pb_setup.enabled());
        EXPECT_TRUE(win.pb_exit.enabled());
    }));
}

TEST_F(IssuingHelpers, TheRemainingInvoiceHintAtTheClerksThreshold)
{
    rt::Transaction& tx = rt::sqlca();
    tx.execute("CREATE TABLE tn000003 (yhmc VARCHAR(40) PRIMARY KEY, fpsyzs INTEGER, bssyts INTEGER)");
    struct Case {
        long threshold;
        bool shown;
    };
    for (const Case& c : {Case{9, false}, Case{10, true}}) {
        SCOPED_TRACE(c.threshold);
        tx.execute("DELETE FROM tn000003");
        tx.execute("INSERT INTO tn000003 (yhmc, fpsyzs, bssyts) VALUES (?, ?, 3)", {gs_yhmc, c.threshold});
        tx.commit();
        boxes.clear();
        Probe<w_dzkj_zskj> w;
        ASSERT_TRUE(openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
            EXPECT_EQ(win.il_fpsyzs, c.threshold);
            EXPECT_EQ(win.il_bssyts, 3);
            EXPECT_TRUE(win.pb_make.enabled());
        }));
        ASSERT_EQ(boxes.callCount(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(boxes.lastCall().text, "发票剩余张数为 10 张！");
        }
    }
}

TEST_F(IssuingHelpers, PeriodTotalsComeFromTheDevice)
{
    issuePositive();
    Probe<w_dzkj_fskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_fskj>(w, [&](w_dzkj_fskj& win) {
        rt::Decimal positive = dec("-1"), negative = dec("-1");
        ASSERT_TRUE(win.wf_dzkj_read_fpsyzk(positive, negative));
        EXPECT_EQ(positive, dec("1250.00"));
        EXPECT_EQ(negative, dec("0"));
    }));
}

TEST_F(IssuingHelpers, ACatalogueThatCannotBeReadIsReportedAndTheWindowOpens)
{
    rt::sqlca().execute("DROP TABLE tn000201");
    rt::sqlca().commit();
    Probe<w_dzkj_zskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
        EXPECT_TRUE(win.pb_make.enabled());
        EXPECT_EQ(win.idwc_shrmc->rowcount(), 0);
    }));
    ASSERT_EQ(boxes.callCount(), 1u);
    EXPECT_EQ(boxes.lastCall().text, "读取纳税人信息失败！");
    EXPECT_EQ(gstr_datastore.l_nsr_rowcount, -1);
}

TEST_F(IssuingHelpers, SaveLayoutsReadOneInvoiceByCodeAndNumber)
{
    rt::DataStore head(fiinvoice::d_fpzf_zfzz_01()), fees(fiinvoice::d_fpzf_zfzz_02());
    head.settransobject(rt::sqlca());
    fees.settransobject(rt::sqlca());
    EXPECT_EQ(head.def().columns.size(), 60u);
    EXPECT_EQ(fiinvoice::d_fpzf_zfzz_03()->columns.size(), 10u);
    for (const char* number : {"00000001", "00000002"}) {
        const long r = head.insertrow(0);
        head.setitem(r, "jddm", kCode);
        head.setitem(r, "jdhm", number);
        head.setitem(r, "jshj", dec("-1387.50"));
    }
    const struct {
        const char* number;
        long xh;
        const char* name;
    } lines[] = {{"00000001", 2, "装卸费"}, {"00000002", 1, "其他"}, {"00000001", 1, "运费"}};
    for (const auto& l : lines) {
        const long r = fees.insertrow(0);
        fees.setitem(r, "jddm", kCode);
        fees.setitem(r, "jdhm", l.number);
        fees.setitem(r, "xh", static_cast<long long>(l.xh));
        fees.setitem(r, "xmmc", l.name);
    }
    ASSERT_EQ(head.update(), 1) << head.errorText();
    ASSERT_EQ(fees.update(), 1) << fees.errorText();
    rt::sqlca().commit();

    ASSERT_EQ(head.retrieve({rt::Value(kCode), rt::Value("00000001")}), 1);
    EXPECT_EQ(head.getitem(1, "jshj").toDecimal(), dec("-1387.50"));
    ASSERT_EQ(fees.retrieve({rt::Value(kCode), rt::Value("00000001")}), 2);
    EXPECT_EQ(fees.getitemstring(1, "xmmc"), "运费");
    EXPECT_EQ(fees.getitemstring(2, "xmmc"), "装卸费");
}
