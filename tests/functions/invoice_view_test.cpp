// The read-only invoice view over a real database file: the state stamp for
// every stored state, the tax-control code in lines, the total in words, the
// deciphered header and fee lines, an unknown key, and a failed decipher that
// shows an error and blanks what could not be deciphered.
#include "functions/function_window.h"
#include "functions/queries/w_fpcx_fpmx.h"
#include "invoice/module_globals.h"
#include "runtime/transaction.h"

#include "stat_fixture.h"

#include <QWidget>

using namespace fifunctions;

namespace {

// A view that hands itself to the test once it is loaded and shown.
struct ViewProbe : w_fpcx_fpmx {
    std::function<void(ViewProbe&)> act;
    bool shownWhenLoaded = false;
    void ue_open() override
    {
        w_fpcx_fpmx::ue_open();
        shownWhenLoaded = widget()->isVisible();
        if (act) act(*this);
        if (isOpen()) rt::close(*this);
    }
};

struct InvoiceView : StatisticsTest {
    void SetUp() override
    {
        StatisticsTest::SetUp();
        gi_skm_width = 4;
    }

    void addHeader(const std::string& jdhm, const std::optional<std::string>& fpbz, const std::string& skm,
                   const std::optional<std::string>& jshj, const std::string& shrmc = "收货甲")
    {
        rt::Transaction& tx = rt::sqlca();
        tx.execute("INSERT INTO ta000101 (jddm, jdhm, kprq, fpbz, skm, jshj, shrmc) VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {"1100000001", jdhm, "2024-03-01 09:00:00", fpbz ? rt::Value(*fpbz) : rt::Value(), skm,
                    jshj ? rt::Value(rt::Decimal::fromString(*jshj)) : rt::Value(), storedForm(shrmc)});
        ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
        ASSERT_EQ(tx.commit(), 0);
    }
    void addLine(const char* table, const std::string& jdhm, int xh, const std::string& xmmc)
    {
        rt::Transaction& tx = rt::sqlca();
        tx.execute(std::string("INSERT INTO ") + table + " (jddm, jdhm, xh, xmmc) VALUES (?, ?, ?, ?)",
                   {"1100000001", jdhm, xh, storedForm(xmmc)});
        ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
        ASSERT_EQ(tx.commit(), 0);
    }

    void view(const std::string& jdhm, std::function<void(ViewProbe&)> act)
    {
        ViewProbe w;
        bool ran = false;
        w.act = [&](ViewProbe& v) {
            ran = true;
            act(v);
        };
        rt::openwithparm(w, std::any(str_fpmx_state{"1100000001", jdhm}));
        EXPECT_TRUE(ran);
    }
};

TEST_F(InvoiceView, StampTellsTheStateAndOtherStatesLeaveIt)
{
    const struct {
        std::optional<std::string> fpbz;
        const char* text;
        const char* visible;
    } cases[] = {
        {"0", "正数", "1"}, {"1", "作废", "1"}, {"2", "负数", "1"}, {"3", "作废", "0"}, {std::nullopt, "作废", "0"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string jdhm = "0000000" + std::to_string(++n);
        addHeader(jdhm, c.fpbz, "", "0");
        view(jdhm, [&](ViewProbe& w) {
            EXPECT_EQ(w.dw_data1.describe("t_fpzt.text"), c.text) << (c.fpbz ? *c.fpbz : "null");
            EXPECT_EQ(w.dw_data1.describe("t_fpzt.visible"), c.visible) << (c.fpbz ? *c.fpbz : "null");
        });
    }
}

TEST_F(InvoiceView, CodeInLinesTotalInWordsAndDecipheredRows)
{
    const struct {
        const char* skm;
        const char* jshj;
        const char* lines;
        const char* words;
    } cases[] = {
        {"ABCDEFGHIJ", "1234.50", "ABCD\r\nEFGH\r\nIJ", "壹仟贰佰叁拾肆元伍角"},
        {"ABCDEFGH", "0", "ABCD\r\nEFGH\r\n", "零元整"},
        {"", "-100", "", "负数：壹佰元整"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string jdhm = "0000001" + std::to_string(++n);
        addHeader(jdhm, "0", c.skm, c.jshj, "收货人" + jdhm);
        addLine("ta000102", jdhm, 2, "运费" + jdhm);
        addLine("ta000102", jdhm, 1, "装卸费" + jdhm);
        addLine("ta000103", jdhm, 1, "钢材" + jdhm);
        view(jdhm, [&](ViewProbe& w) {
            EXPECT_TRUE(w.shownWhenLoaded);
            EXPECT_EQ(w.title(), "货物运输业增值税专用发票－发票明细");
            EXPECT_EQ(w.dw_data1.describe("t_skm.text"), c.lines) << c.skm;
            EXPECT_EQ(w.dw_data1.describe("t_jshj.text"), c.words) << c.jshj;
            ASSERT_EQ(w.dw_data1.rowcount(), 1);
            EXPECT_EQ(w.dw_data1.getitemstring(1, "shrmc"), "收货人" + jdhm);
            ASSERT_EQ(w.dw_data2.rowcount(), 2);
            EXPECT_EQ(w.dw_data2.getitemstring(1, "xmmc"), "装卸费" + jdhm);
            EXPECT_EQ(w.dw_data2.getitemstring(2, "xmmc"), "运费" + jdhm);
            // The cargo lines are loaded, deciphered, and never shown.
            EXPECT_EQ(w.dw_data3.getitemstring(1, "xmmc"), "钢材" + jdhm);
            EXPECT_FALSE(w.dw_data3.widget()->isVisible());
            EXPECT_TRUE(w.dw_data2.widget()->isVisible());
        });
    }
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST_F(InvoiceView, AnUnknownInvoiceOpensTheBareFormWithoutAWord)
{
    view("99999999", [&](ViewProbe& w) {
        EXPECT_TRUE(w.shownWhenLoaded);
        EXPECT_EQ(w.dw_data1.rowcount(), 0);
        EXPECT_EQ(w.dw_data2.rowcount(), 0);
        EXPECT_EQ(w.dw_data1.describe("t_fpzt.visible"), "0");
    });
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST_F(InvoiceView, AFailedDecipherIsToldAndNoCipherTextIsShown)
{
    addHeader("00000001", "0", "SKM", "10", "收货甲");
    addLine("ta000102", "00000001", 1, "运费");
    std::string stored = storedForm("收货乙");
    stored.back() = stored.back() == 'A' ? 'B' : 'A';
    rt::sqlca().execute("UPDATE ta000101 SET shrmc = ? WHERE jdhm = '00000001'", {stored});
    ASSERT_EQ(rt::sqlca().commit(), 0);
    view("00000001", [&](ViewProbe& w) {
        ASSERT_EQ(w.dw_data1.rowcount(), 1);
        EXPECT_EQ(w.dw_data1.getitemstring(1, "shrmc"), "");
        EXPECT_NE(w.dw_data2.getitemstring(1, "xmmc"), storedForm("运费"));
        EXPECT_EQ(w.dw_data1.describe("t_fpzt.text"), "正数");
    });
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().title, "错误信息");
    EXPECT_EQ(messages.lastCall().text, "发票数据解密失败，加密的内容无法显示！");
}

} // namespace
