// The checks of one batch invoice, from the worked examples and message
// tables: fee-row counts, totals, the rate, the header completion, the
// device's word on the number and the monitoring limits.
#include "invoice/module_globals.h"
#include "runtime/transaction.h"
#include "sim/disk/state.h"
#include "tests/functions/batch_fixture.h"
#include "tests/support/limit_cases.h"

#include <gtest/gtest.h>

using namespace fifunctions;
using batchtest::BatchTest;

namespace {

rt::Decimal d(const char* s) { return rt::Decimal::fromString(s); }

struct Fee {
    const char* xmmc;   // nullptr: null
    const char* sjje;   // nullptr: null
    const char* sfhs;   // nullptr: null
};

// One invoice in the window's working row set: a header at `slv` % and the fee rows.
RowSet invoice(w_plkj_plkj& w, const char* slv, std::initializer_list<Fee> fees)
{
    for (auto& ds : w.ids_data_update) ds->reset();
    rt::DataStore& h = *w.ids_data_update[0];
    const long row = h.insertrow(0);
    if (slv) h.setitem(row, "slv", d(slv));
    h.setrow(row);
    rt::DataStore& f = *w.ids_data_update[1];
    for (const Fee& fee : fees) {
        const long r = f.insertrow(0);
        if (fee.xmmc) f.setitem(r, "xmmc", std::string(fee.xmmc));
        if (fee.sjje) f.setitem(r, "sjje", d(fee.sjje));
        if (fee.sfhs) f.setitem(r, "sfhs", std::string(fee.sfhs));
    }
    return rowSet(w.ids_data_update);
}

void setTotals(const RowSet& s, const char* hjje, const char* se, const char* jshj)
{
    s[0]->setitem(1, "hjje", d(hjje));
    s[0]->setitem(1, "se", d(se));
    s[0]->setitem(1, "jshj", d(jshj));
}

std::string money(const rt::DataStore& ds, long row, const char* col)
{
    const rt::Value v = ds.getitem(row, col);
    return v.isNull() ? "<null>" : v.toDecimal().format("0.00");
}

} // namespace

// The fee-row count is the number of the last filled row; the goods rows never count.
TEST_F(BatchTest, FeeRowCountIsTheNumberOfTheLastFilledRow)
{
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        const struct {
            const char* name;
            std::initializer_list<Fee> fees;
            long count;
        } cases[] = {
            {"filled, empty, filled", {{"运费", "1", "1"}, {nullptr, nullptr, nullptr}, {"装卸", "2", "1"}}, 3},
            {"two filled, three empty", {{"运费", "1", "1"}, {"a", "0", "1"}, {"", "0", "1"}, {nullptr, nullptr, nullptr}, {"", nullptr, "1"}}, 2},
            {"a name of blanks counts", {{"  ", "0", "1"}}, 1},
            {"an amount alone counts", {{nullptr, "-3", "1"}, {"", "0", "1"}}, 1},
            {"only empty rows", {{"", "0", "1"}, {nullptr, nullptr, nullptr}}, 0},
            {"no rows", {}, 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const RowSet s = invoice(w, "11", c.fees);
            s[2]->insertrow(0);
            s[2]->setitem(1, "xmmc", std::string("货物"));
            long fees = -1, goods = -1;
            EXPECT_TRUE(w.wf_plkj_get_rowcount(*s[1], fees, *s[2], goods));
            EXPECT_EQ(fees, c.count);
            EXPECT_EQ(goods, 0);
        }
    }));
}

// The calculation and the totals check agree row by row with the worked
// values; the check compares exact cents and names the first total off.
TEST_F(BatchTest, AmountsFollowTheFeeRowsAndTheTotalsCheckNamesTheFirstDifference)
{
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        const struct {
            const char* name;
            const char* slv;
            std::initializer_list<Fee> fees;
            const char* hjje;
            const char* se;
            const char* jshj;
        } worked[] = {
            {"11 %, excluding tax", "11", {{"a", "100", "0"}}, "100.00", "11.00", "111.00"},
            {"11 %, including tax", "11", {{"a", "111", "1"}}, "100.00", "11.00", "111.00"},
            {"11 %, 100 including tax", "11", {{"a", "100", "1"}}, "90.09", "9.91", "100.00"},
            {"3 %, tax rounded per row", "3", {{"a", "0.5", "0"}, {"b", "0.5", "0"}, {"c", "0.5", "0"}}, "1.50", "0.06", "1.56"},
            {"3 %, one of each", "3", {{"a", "103", "1"}, {"b", "100", "0"}}, "200.00", "6.00", "206.00"},
            {"rate 0", "0", {{"a", "10.5", "1"}, {"b", "7", "0"}}, "17.50", "0.00", "17.50"},
            {"null flag, odd flag, negative and null amount", "9",
             {{"a", "109", nullptr}, {"b", "-109", "2"}, {"c", nullptr, ""}}, "200.00", "18.00", "218.00"},
        };
        for (const auto& c : worked) {
            SCOPED_TRACE(c.name);
            const RowSet s = invoice(w, c.slv, c.fees);
            ASSERT_TRUE(w.wf_plkj_calculate_hjje(s));
            EXPECT_EQ(money(*s[0], 1, "hjje"), c.hjje);
            EXPECT_EQ(money(*s[0], 1, "xmje1"), c.hjje);
            EXPECT_EQ(money(*s[0], 1, "se"), c.se);
            EXPECT_EQ(money(*s[0], 1, "jshj"), c.jshj);
            for (long r = 1; r <= s[1]->rowcount(); ++r) {
                EXPECT_NE(s[1]->getitemstring(r, "sfhs"), "");
                EXPECT_GE(s[1]->getitem(r, "sjje").toDecimal(), rt::Decimal(0));
            }
            std::string why = "left";
            EXPECT_TRUE(w.wf_plkj_check_hjje(s, why));
            EXPECT_EQ(why, "");
            // Calculating again gives the same.
            ASSERT_TRUE(w.wf_plkj_calculate_hjje(s));
            EXPECT_EQ(money(*s[0], 1, "jshj"), c.jshj);
        }

        const struct {
            const char* name;
            const char* hjje;
            const char* se;
            const char* jshj;
            const char* message;
        } stored[] = {
            {"matching, written negative", "-100.00", "-11.00", "-111.00", ""},
            {"matching, more places", "100.004", "11", "111.0", ""},
            {"total off by a cent", "100.01", "11.00", "111.00", "发票的合计金额与其他项目金额不一致！"},
            {"tax off", "100.00", "11.01", "111.00", "发票的税额错误！"},
            {"total with tax off", "100.00", "11.00", "111.01", "发票的价税合计错误！"},
        };
        for (const auto& c : stored) {
            SCOPED_TRACE(c.name);
            const RowSet s = invoice(w, "11", {{"a", "111", "1"}});
            setTotals(s, c.hjje, c.se, c.jshj);
            std::string why;
            EXPECT_EQ(w.wf_plkj_check_hjje(s, why), *c.message == 0);
            EXPECT_EQ(why, c.message);
        }

        // No usable rate: both refuse without a text and write nothing.
        for (const char* slv : {static_cast<const char*>(nullptr), "-1"}) {
            const RowSet s = invoice(w, slv, {{"a", "111", nullptr}});
            std::string why;
            EXPECT_FALSE(w.wf_plkj_calculate_hjje(s));
            EXPECT_TRUE(s[1]->getitem(1, "sfhs").isNull());
            EXPECT_FALSE(w.wf_plkj_check_hjje(s, why));
            EXPECT_EQ(why, "");
        }

        // With the test flag on, mixed flags are refused; a null flag never differs.
        gb_test = true;
        std::string why;
        EXPECT_FALSE(w.wf_plkj_check_hjje(invoice(w, "11", {{"a", "111", "1"}, {"b", "100", "0"}}), why));
        EXPECT_EQ(why, "是否含税错误！");
        RowSet s = invoice(w, "11", {{"a", "111", "1"}, {"b", "111", nullptr}});
        setTotals(s, "200.00", "22.00", "222.00");
        EXPECT_TRUE(w.wf_plkj_check_hjje(s, why)) << why;
        gb_test = false;
    }));
}

TEST_F(BatchTest, TheRateMustBeOneTheDiskAllows)
{
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        const struct {
            const char* slv;
            bool passes;
        } cases[] = {{"11", true}, {"11.00", true}, {"3", true}, {"6", false}, {"-11", false}, {nullptr, false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.slv ? c.slv : "null");
            const RowSet s = invoice(w, c.slv, {});
            std::string why = "kept";
            EXPECT_EQ(w.wf_plkj_check_slv(*s[0], why), c.passes);
            EXPECT_EQ(why, c.passes ? "kept" : "税率错误！");
        }
    }));
}

// The header completion gives the device's code and number, the issuing
// unit's data and the fixed flags; the fee rows are renumbered.
TEST_F(BatchTest, HeaderCompletionStampsTheInvoiceForIssuing)
{
    for (const char* kplx : {"0", "1"}) {
        SCOPED_TRACE(kplx);
        gs_kplx = kplx;
        ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
            const RowSet s = invoice(w, "11", {{"a", "1", "1"}, {"b", "2", "1"}, {"c", "3", "1"}});
            for (long r = 1; r <= 3; ++r) s[1]->setitem(r, "xh", static_cast<long long>(r * 3));
            s[0]->setitem(1, "cyrmc", std::string("文件中的承运人"));
            s[0]->setitem(1, "skm", std::string("old"));
            s[0]->setitem(1, "zfrq", rt::DateTime::now());
            std::string why;
            ASSERT_TRUE(w.wf_plkj_modify_fpmx(s, batchtest::kCode, "00000005", why)) << why;
            const rt::DataStore& h = *s[0];
            EXPECT_EQ(h.getitemstring(1, "jddm"), batchtest::kCode);
            EXPECT_EQ(h.getitemstring(1, "jdhm"), "00000005");
            EXPECT_EQ(h.getitemstring(1, "jqbh"), gs_skpbh);
            EXPECT_EQ(h.getitem(1, "kprq").toDateTime().date(), rt::DateTime::now().date());
            EXPECT_EQ(h.getitemstring(1, "skm"), "");
            EXPECT_TRUE(h.getitem(1, "zfrq").isNull());
            EXPECT_EQ(h.getitemstring(1, "dkdwdm"), w.is_dkdwdm);
            EXPECT_EQ(h.getitemstring(1, "kpr"), gs_yhmc);
            EXPECT_EQ(h.getitemstring(1, "dkbz"), "1");
            EXPECT_EQ(h.getitemstring(1, "fpbz"), "0");
            EXPECT_EQ(h.getitemstring(1, "kplx"), kplx);
            EXPECT_EQ(h.getitemstring(1, "cyrmc"), std::string(kplx) == "1" ? w.is_dkdwmc : "文件中的承运人");
            for (long r = 1; r <= 3; ++r) {
                EXPECT_EQ(s[1]->getitem(r, "xh").toString(), std::to_string(r));
                EXPECT_EQ(s[1]->getitemstring(r, "jdhm"), "00000005");
            }
        }));
    }
    gs_kplx = "0";
}

// The device's state of the number decides, then the limits; every refusal
// is a text, never a box.
TEST_F(BatchTest, TheDeviceComparisonRefusesByStateAndLimit)
{
    simdisk::DiskState st;
    ASSERT_TRUE(simdisk::loadState(disks.taxControl(), st));
    const struct {
        uint32_t number;
        int kind;
    } stored[] = {{1, simdisk::kPositive}, {2, simdisk::kNegative}, {3, simdisk::kBlankVoid},
                  {4, simdisk::kVoidedPositive}, {5, 7}};
    for (const auto& s : stored) {
        simdisk::StoredInvoice i;
        i.serial = st.nextSerial++;
        i.kind = s.kind;
        i.invoType = 9;
        i.code = batchtest::kCode;
        i.number = s.number;
        i.date = "20100601";
        st.invoices.push_back(i);
    }
    ASSERT_TRUE(simdisk::saveState(disks.taxControl(), st));
    const std::string code = batchtest::kCode;
    const auto known = [&](const char* n) { return "发票代码为：" + code + "  发票号码为：" + n; };
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        const struct {
            const char* number;
            const char* hjje;
            int result;
            std::string text;
        } cases[] = {
            {"00000001", "1", 2, known("00000001") + " 的发票已经开具，不能对此张发票再次开具！"},
            {"00000002", "1", 2, known("00000002") + " 的发票已经开具，不能对此张发票再次开具！"},
            {"00000003", "1", 2, known("00000003") + " 的发票已经作废，不能开具此张发票！"},
            {"00000004", "1", 2, known("00000004") + " 的发票已经作废，不能开具此张发票！"},
            {"00000005", "1", 2, "发票的发票代码：" + code + "  发票号码：00000005 有问题，不能开具此张发票！"},
            {"00000099", "1", 2, known("00000099") + " 的发票不在本税控盘中，不能开具此张发票！"},
            {"00000006", "1", 0, ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.number) + " " + c.hjje);
            std::string why;
            boxes.clear();
            EXPECT_EQ(w.wf_plkj_compare_skpxx(code, c.number, true, d(c.hjje), why), c.result);
            EXPECT_EQ(why, c.text);
            EXPECT_EQ(boxes.callCount(), 0u);
        }
        // Without the limits only the end date is asked.
        std::string why;
        EXPECT_EQ(w.wf_plkj_compare_skpxx(code, "00000006", false, d("100000.01"), why), 0);
        // A check other than "1" and "2" checks nothing.
        EXPECT_TRUE(w.wf_plkj_compare_jksj("9", d("99999999"), why));
    }));
}

namespace {
struct BatchLimits : BatchTest {
    BatchLimits() : BatchTest(fitest::withTableLimits(fwtest::stockedDisk())) {}
};
} // namespace

// The boundary table of the amount limits through the number and monitoring
// check of a batch invoice: a refusal is the amount check's result, as the
// invoice's failure text. The batch issues positive invoices only.
TEST_F(BatchLimits, TheBoundaryTable)
{
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        for (const fitest::LimitCase& c : fitest::limitCases()) {
            // The header's total is always a value here.
            if (c.negative || !c.total) continue;
            SCOPED_TRACE(c.what);
            fitest::putPeriodTotals(disks.taxControl(), c);
            std::string why;
            boxes.clear();
            EXPECT_EQ(w.wf_plkj_compare_skpxx(batchtest::kCode, "00000002", true, d(c.total), why),
                      *c.refusal ? 4 : 0);
            EXPECT_EQ(why, c.refusal);
            EXPECT_EQ(boxes.callCount(), 0u);
        }
    }));
}

// The whole check refuses by counts before anything else and leaves in the
// rows what it wrote up to its refusal.
TEST_F(BatchTest, TheWholeCheckRefusesByCountFirstAndKeepsWhatItWrote)
{
    ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
        std::string why;
        RowSet s = invoice(w, "11", {{"", "0", "1"}});
        EXPECT_FALSE(w.wf_plkj_check_fpmx(s, why));
        EXPECT_EQ(why, "项目清单列表最少为 1 条！");
        s = invoice(w, "11", {{"a", "1", "1"}, {"b", "1", "1"}, {"c", "1", "1"}, {"d", "1", "1"}});
        EXPECT_FALSE(w.wf_plkj_check_fpmx(s, why));
        EXPECT_EQ(why, "项目清单列表最多为 3 条！");
        s = invoice(w, "11", {{"a", "111", "1"}});
        s[0]->reset();
        EXPECT_FALSE(w.wf_plkj_check_fpmx(s, why));
        EXPECT_EQ(why, "数据内容有问题！");
        // A field refusal after the stamping: the code, number and deduction flag stay.
        s = invoice(w, "11", {{"a", "111", "1"}});
        EXPECT_FALSE(w.wf_plkj_check_fpmx(s, why));
        EXPECT_EQ(why, "承运人不能为空！");
        EXPECT_EQ(s[0]->getitemstring(1, "jdhm"), "00000001");
        EXPECT_EQ(s[0]->getitemstring(1, "dkbz"), "1");
        EXPECT_EQ(money(*s[0], 1, "jshj"), "111.00");
    }));
}
