// The invoice editor's amounts and checks: the calculation every issuing
// window shares, the driver's order, the field rules with the editor's
// reporting (focus or lock), the totals against the lines and the device's
// limits read from the simulated disk.
#include "tests/functions/editor_fixture.h"

#include "invoice/module_globals.h"
#include "tests/support/amount_cases.h"
#include "tests/support/limit_cases.h"

#include <optional>

using namespace fifunctions;
using namespace edtest;

namespace {

rt::Decimal dec(const char* s) { return rt::Decimal::fromString(s); }

// The form as it was loaded, to put back between cases.
struct FormCopy {
    explicit FormCopy(w_plkj_fpmx& w)
    {
        for (int c = 1; c <= w.dw_data1.store().columnCount(); ++c) header.push_back(w.dw_data1.getitem(1, w.dw_data1.store().columnName(c)));
        for (long r = 1; r <= w.dw_data2.rowcount(); ++r) {
            std::vector<rt::Value> row;
            for (int c = 1; c <= w.dw_data2.store().columnCount(); ++c) row.push_back(w.dw_data2.store().getitem(r, c));
            fees.push_back(row);
        }
    }
    void restore(w_plkj_fpmx& w) const
    {
        for (int c = 1; c <= static_cast<int>(header.size()); ++c) w.dw_data1.setitem(1, c, header[c - 1]);
        w.dw_data2.reset();
        for (const auto& row : fees) {
            const long r = w.dw_data2.insertrow(0);
            for (int c = 1; c <= static_cast<int>(row.size()); ++c) w.dw_data2.setitem(r, c, row[c - 1]);
        }
        for (rt::Control* c : std::initializer_list<rt::Control*>{&w.dw_data1, &w.dw_data2, &w.dw_data3, &w.pb_save})
            c->setEnabled(true);
        w.dw_data1.setcolumn("jqbh");
        w.dw_data2.setcolumn("sfhs");
    }
    std::vector<rt::Value> header;
    std::vector<std::vector<rt::Value>> fees;
};

bool locked(w_plkj_fpmx& w)
{
    return !w.dw_data1.enabled() && !w.dw_data2.enabled() && !w.dw_data3.enabled() && !w.pb_save.enabled() &&
           w.pb_exit.enabled();
}

simdisk::DiskSpec onDay(const char* ymd, const char* endDate)
{
    simdisk::DiskSpec s = fwtest::stockedDisk();
    simdisk::clockOffsetFor(std::string(ymd) + "100000", s.clockOffset);
    s.issueEndDate = endDate;
    s.singleLimit = 100000;   // 1,000.00
    s.positiveLimit = 50000;  //   500.00
    return s;
}

} // namespace

struct EditorChecks : EditorTest {};

TEST_F(EditorChecks, AmountsFollowTheTableEveryIssuingWindowShares)
{
    ASSERT_TRUE(edit(kEdited, [&](w_plkj_fpmx& w) {
        for (const fitest::AmountCase& c : fitest::amountCases()) {
            SCOPED_TRACE(c.what);
            w.dw_data1.setitem(1, "slv", rt::Value(c.slv));
            w.dw_data1.setitem(1, "xmje2", dec("7.00"));
            w.dw_data2.reset();
            for (const fitest::FeeLine& l : c.lines) {
                const long r = w.dw_data2.insertrow(0);
                w.dw_data2.setitem(r, "sfhs", l.sfhs ? rt::Value(*l.sfhs) : rt::Value());
                w.dw_data2.setitem(r, "sjje", l.sjje ? rt::Value(dec(l.sjje->c_str())) : rt::Value());
            }
            ASSERT_TRUE(w.wf_plkj_calculate_hjje(w.dw_data1, w.dw_data2, w.dw_data3, 0));
            EXPECT_EQ(w.dw_data1.getitem(1, "hjje").toDecimal(), dec(c.hjje));
            EXPECT_EQ(w.dw_data1.getitem(1, "xmje1").toDecimal(), dec(c.hjje));
            EXPECT_EQ(w.dw_data1.getitem(1, "xmje2").toDecimal(), dec("7.00")) << "the second item stays";
            EXPECT_EQ(w.dw_data1.getitem(1, "se").toDecimal(), dec(c.se));
            EXPECT_EQ(w.dw_data1.getitem(1, "jshj").toDecimal(), dec(c.jshj));
            EXPECT_EQ(w.dw_data1.describe("t_jshj.text"), c.words);
            EXPECT_TRUE(w.wf_plkj_check_hjje(w.dw_data1, w.dw_data2, w.dw_data3));
        }
        // No rate, or a negative one: nothing written, nothing said.
        for (const rt::Value& bad : {rt::Value(), rt::Value(-1.0)}) {
            w.dw_data1.setitem(1, "slv", bad);
            w.dw_data1.setitem(1, "hjje", dec("1.23"));
            EXPECT_FALSE(w.wf_plkj_calculate_hjje(w.dw_data1, w.dw_data2, w.dw_data3, 0));
            EXPECT_EQ(w.dw_data1.getitem(1, "hjje").toDecimal(), dec("1.23"));
        }
        EXPECT_EQ(boxes.callCount(), 0u) << boxes.lastCall().text;
    }));
}

// Unlike single issuing, a negative amount is a filled line here.
TEST_F(EditorChecks, FeeLinesCountToTheLastNamedOrNonZeroOne)
{
    ASSERT_TRUE(edit(kEdited, [&](w_plkj_fpmx& w) {
        struct Line {
            std::optional<std::string> name;
            std::optional<const char*> amount;
        };
        const struct {
            const char* what;
            std::vector<Line> lines;
            long count;
        } cases[] = {
            {"a negative amount counts", {{"", "0"}, {"", "-5.00"}, {"", "0"}}, 2},
            {"a name without an amount", {{"运费", "0"}, {"", "0"}}, 1},
            {"all blank or null", {{"", "0"}, {std::nullopt, std::nullopt}}, 0},
            {"no lines", {}, 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            w.dw_data2.reset();
            for (const Line& l : c.lines) {
                const long r = w.dw_data2.insertrow(0);
                w.dw_data2.setitem(r, "xmmc", l.name ? rt::Value(*l.name) : rt::Value());
                w.dw_data2.setitem(r, "sjje", l.amount ? rt::Value(dec(*l.amount)) : rt::Value());
            }
            long fees = -1, goods = -1;
            EXPECT_TRUE(w.wf_plkj_get_rowcount(w.dw_data2, fees, w.dw_data3, goods));
            EXPECT_EQ(fees, c.count);
            EXPECT_EQ(goods, 0);
        }
    }));
}

TEST_F(EditorChecks, TheDriverReportsTheFirstFailureInItsOrder)
{
    ASSERT_TRUE(edit(kEdited, [&](w_plkj_fpmx& w) {
        const FormCopy loaded(w);
        struct Case {
            const char* what;
            std::function<void()> change;
            long fees, goods;
            const char* message;    // "" passes
        };
        const Case cases[] = {
            {"the loaded invoice", [] {}, 3, 0, ""},
            {"no line at all", [] {}, 0, 0, "项目清单列表最少为 1 条！"},
            {"goods lines alone pass the count", [&] { w.dw_data2.setitem(1, "xmmc", std::string("运费")); }, 3, 1,
             ""},
            {"more lines than the form", [] {}, 6, 0, "项目清单列表最多为 5 条！"},
            {"more goods lines than the form", [] {}, 3, 6, "项目清单列表最多为 5 条！"},
            // The rate comes before the recalculation and the field rules.
            {"a rate the device does not know", [&] {
                 w.dw_data1.setitem(1, "slv", dec("17"));
                 w.dw_data1.setitem(1, "shrmc", std::string(""));
             }, 3, 0, "税率错误！"},
            {"a rate of 3.00 is the device's 3", [&] { w.dw_data1.setitem(1, "slv", dec("3.00")); }, 3, 0, ""},
            // Stale totals are recalculated before they are compared.
            {"stale totals", [&] { w.dw_data1.setitem(1, "hjje", dec("1.00")); }, 3, 0, ""},
            {"no header row", [&] { w.dw_data1.reset(); }, 3, 0, "数据内容有问题！"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            if (w.dw_data1.rowcount() == 0) w.dw_data1.insertrow(0);
            loaded.restore(w);
            c.change();
            boxes.clear();
            const bool passed = w.wf_plkj_check_fpmx(w.dw_data1, w.dw_data2, c.fees, w.dw_data3, c.goods);
            if (!*c.message) {
                EXPECT_TRUE(passed) << (messages().empty() ? "" : messages().back());
                continue;
            }
            EXPECT_FALSE(passed);
            EXPECT_EQ(messages(), (std::vector<std::string>{c.message}));
            EXPECT_EQ(boxes.lastCall().title, "错误信息");
        }
        // After a pass the lines carry the invoice's key and their numbers.
        if (w.dw_data1.rowcount() == 0) w.dw_data1.insertrow(0);
        loaded.restore(w);
        w.dw_data2.setitem(2, "xh", 7LL);
        w.dw_data3.setitem(1, "jdhm", std::string("x"));
        ASSERT_TRUE(w.wf_plkj_check_fpmx(w.dw_data1, w.dw_data2, 3, w.dw_data3, 0));
        EXPECT_EQ(column(w.dw_data2.store(), "xh"), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
        EXPECT_EQ(w.dw_data3.getitemstring(1, "jdhm"), kEdited);
        boxes.setDefaultAnswer(2);
    }));
}

TEST_F(EditorChecks, FieldRulesStopAtTheirFieldOrLockTheForm)
{
    gi_len_czch = 41;
    gi_len_tpr = 8;
    gi_len_shrmc = 40;
    ASSERT_TRUE(edit(kEdited, [&](w_plkj_fpmx& w) {
        const FormCopy loaded(w);
        struct Case {
            const char* what;
            const char* column;             // header column set; "" none
            std::optional<std::string> value;
            std::function<void()> more;
            const char* message;            // "" passes
            const char* where;              // "header" or "fees"
            long row;
            const char* focus;
            bool lock;
        };
        const std::string twentyOne(21 * 3, ' ');
        std::string longName;
        for (int i = 0; i < 21; ++i) longName += "货";
        std::string twentyNames;
        for (int i = 0; i < 20; ++i) twentyNames += "货";
        const Case cases[] = {
            {"device number with a blank", "jqbh", " 661000000001", {}, "机器编号为数字！", "header", 1, "", true},
            {"negative invoice flag", "fpbz", "2", {}, "发票标志错误！", "header", 1, "", true},
            {"flag with blanks around", "fpbz", " 0 ", {}, "", "", 0, "", false},
            {"ticked selection flag", "xzbz", "1", {}, "选择标志错误！", "header", 1, "", true},
            {"tax office code of 12 digits", "swjgdm", "144030000001", {}, "主管税务机关代码只能是１１位以内数字！",
             "header", 1, "", true},
            {"clerk with a middle dot", "kpr", "张·三", {}, "开票人内容中含有非法字符：·", "header", 1, "", true},
            // The issue stamps date and number anew: the editor leaves them.
            {"no issue date, a code of letters", "kprq", std::nullopt,
             [&] { w.dw_data1.setitem(1, "jddm", std::string("ABC")); }, "", "", 0, "", false},
            {"consignee of blanks", "shrmc", "   ", {}, "收货人不能为空！", "header", 1, "shrmc", false},
            {"consignee of 20 Chinese characters", "shrmc", twentyNames, {}, "", "", 0, "", false},
            {"consignee of 21 Chinese characters", "shrmc", longName, {},
             "收货人内容最长不超过 40 个字符与数字或 20 个汉字！", "header", 1, "shrmc", false},
            {"consignee id of 14 digits", "shrdm", "44010611112222", {},
             "收货人纳税人识别号只能是１５－２０位数字或字母！", "header", 1, "shrdm", false},
            {"receiving party id with a blank inside", "spfdm", "440106 987654321", {},
             "受票方纳税人识别号只能是１５－２０位数字或字母！", "header", 1, "spfdm", false},
            {"carrier of kind 1 with an empty id", "cyrdm", "", [] { gs_kplx = "1"; },
             "承运人纳税人识别号不能为空！", "header", 1, "cyrdm", false},
            {"route with a multiplication sign", "dz", "深圳×广州", {},
             "起运地、经由、到达地内容中含有非法字符：×", "header", 1, "dz", false},
            {"vehicle over an odd limit", "czch", std::string(42, 'A'), {},
             "车种车号内容最长不超过 41 个字符与数字或 20.5 个汉字！", "header", 1, "czch", false},
            {"payee of five Chinese characters", "skr", "王五六七八", {},
             "收款人内容最长不超过 8 个字符与数字或 4 个汉字！", "header", 1, "skr", false},
            {"no total", "hjje", std::nullopt, {}, "合计金额错误！", "fees", 1, "sjje", false},
            {"a negative tax", "", std::nullopt, [&] { w.dw_data1.setitem(1, "se", dec("-0.01")); }, "税额错误！",
             "fees", 1, "", false},
            {"a negative rate", "", std::nullopt, [&] { w.dw_data1.setitem(1, "slv", dec("-1")); }, "税率错误！",
             "header", 1, "slv", false},
            {"a fee line without a name", "", std::nullopt, [&] { w.dw_data2.setitem(2, "xmmc", std::string(" ")); },
             "费用项目不能为空！", "fees", 2, "xmmc", false},
            {"a fee line of zero", "", std::nullopt, [&] { w.dw_data2.setitem(3, "sjje", dec("0")); },
             "费用项目金额错误！", "fees", 3, "sjje", false},
            {"a fee line over the largest amount", "", std::nullopt,
             [&] { w.dw_data2.setitem(1, "sjje", dec("1000000000.00")); }, "费用项目金额错误！", "fees", 1, "sjje",
             false},
            {"a fee line at the largest amount", "", std::nullopt,
             [&] { w.dw_data2.setitem(1, "sjje", dec("999999999.99")); }, "", "", 0, "", false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            gs_kplx = "0";
            loaded.restore(w);
            if (*c.column) w.dw_data1.setitem(1, c.column, c.value ? rt::Value(*c.value) : rt::Value());
            if (c.more) c.more();
            boxes.clear();
            const bool passed = w.wf_plkj_check_data(w.dw_data1, w.dw_data2, 3, w.dw_data3, 0);
            if (!*c.message) {
                EXPECT_TRUE(passed) << (messages().empty() ? "" : messages().back());
                EXPECT_FALSE(locked(w));
                continue;
            }
            EXPECT_FALSE(passed);
            EXPECT_EQ(messages(), (std::vector<std::string>{c.message}));
            EXPECT_EQ(locked(w), c.lock);
            if (c.lock) continue;
            rt::DataWindow& at = std::string(c.where) == "header" ? static_cast<rt::DataWindow&>(w.dw_data1)
                                                                  : static_cast<rt::DataWindow&>(w.dw_data2);
            EXPECT_EQ(at.getrow(), c.row);
            if (*c.focus) {
                EXPECT_EQ(at.getcolumnname(), c.focus);
            }
        }
        // What passed is stored tidied: names trimmed, ids in capitals.
        loaded.restore(w);
        w.dw_data1.setitem(1, "shrmc", std::string("  广州收货  "));
        w.dw_data1.setitem(1, "spfdm", std::string("440106abcdefghi"));
        w.dw_data1.setitem(1, "czch", std::string(" 粤B1 "));
        ASSERT_TRUE(w.wf_plkj_check_data(w.dw_data1, w.dw_data2, 3, w.dw_data3, 0));
        EXPECT_EQ(w.dw_data1.getitemstring(1, "shrmc"), "广州收货");
        EXPECT_EQ(w.dw_data1.getitemstring(1, "spfdm"), "440106ABCDEFGHI");
        EXPECT_EQ(w.dw_data1.getitemstring(1, "czch"), "粤B1");
        boxes.setDefaultAnswer(2);
    }));
    gs_kplx = "0";
}

TEST_F(EditorChecks, StoredTotalsAreHeldToTheLines)
{
    ASSERT_TRUE(edit(kEdited, [&](w_plkj_fpmx& w) {
        const FormCopy loaded(w);
        struct Case {
            const char* what;
            std::function<void()> change;
            const char* message;   // "" passes
            const char* focus;
        };
        const Case cases[] = {
            {"as loaded", [] {}, "", ""},
            // A total that is not there is a total that differs.
            {"no total", [&] { w.dw_data1.setitem(1, "hjje", rt::Value()); },
             "发票的合计金额与其他项目金额不一致，请重新输入！", "sjje"},
            {"no tax", [&] { w.dw_data1.setitem(1, "se", rt::Value()); }, "发票的税额错误！", "sjje"},
            {"no total with tax", [&] { w.dw_data1.setitem(1, "jshj", rt::Value()); }, "发票的价税合计错误！",
             "sjje"},
            {"a total that rounds to it", [&] { w.dw_data1.setitem(1, "hjje", dec("156.804")); }, "", ""},
            {"negative totals compare by size", [&] {
                 w.dw_data1.setitem(1, "hjje", dec("-156.80"));
                 w.dw_data1.setitem(1, "se", dec("-4.70"));
                 w.dw_data1.setitem(1, "jshj", dec("-161.50"));
             }, "", ""},
            {"tax a cent off", [&] { w.dw_data1.setitem(1, "se", dec("4.71")); }, "发票的税额错误！", "sjje"},
            {"mixed flags under the test switch", [&] { gb_test = true; }, "是否含税错误！", "sfhs"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            gb_test = false;
            loaded.restore(w);
            c.change();
            boxes.clear();
            const bool passed = w.wf_plkj_check_hjje(w.dw_data1, w.dw_data2, w.dw_data3);
            gb_test = false;
            if (!*c.message) {
                EXPECT_TRUE(passed) << (messages().empty() ? "" : messages().back());
                continue;
            }
            EXPECT_FALSE(passed);
            EXPECT_EQ(messages(), (std::vector<std::string>{c.message}));
            EXPECT_EQ(w.dw_data2.getrow(), 1);
            EXPECT_EQ(w.dw_data2.getcolumnname(), c.focus);
            EXPECT_FALSE(locked(w));
        }
        boxes.setDefaultAnswer(2);
    }));
}

struct EditorLimits : EditorTest {
    EditorLimits() : EditorTest(onDay("20100630", "20100701")) {}
};

TEST_F(EditorLimits, OnlyAskedLimitsAreComparedAndARefusalSendsTheClerkToTheAmounts)
{
    ASSERT_TRUE(edit(kEdited, [&](w_plkj_fpmx& w) {
        struct Case {
            const char* what;
            std::optional<bool> amounts;
            std::optional<rt::Decimal> total;
            int result;
            const char* message;   // "" none
        };
        const Case cases[] = {
            {"limits asked for", true, dec("5000.00"), 4,
             "当前开具的发票合计金额 5,000.00 大于单张发票开票金额限额 1,000.00 ！"},
            {"limits not asked for", false, dec("5000.00"), 0, ""},
            {"limits asked with no answer", std::nullopt, dec("5000.00"), 0, ""},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            boxes.clear();
            EXPECT_EQ(w.wf_plkj_compare_skpxx(c.amounts, c.total), c.result);
            if (*c.message) {
                EXPECT_EQ(messages(), (std::vector<std::string>{c.message}));
                EXPECT_EQ(boxes.lastCall().title, "提示信息");
            } else {
                EXPECT_EQ(boxes.callCount(), 0u) << boxes.lastCall().text;
            }
        }
        EXPECT_TRUE(w.wf_plkj_compare_jksj("9", dec("99999")));

        // Over a limit: the clerk is sent to the first amount, the form stays open.
        w.dw_data2.setitem(1, "sjje", dec("600.00"));
        boxes.clear();
        EXPECT_FALSE(w.wf_plkj_check_fpmx(w.dw_data1, w.dw_data2, 3, w.dw_data3, 0));
        EXPECT_EQ(boxes.callCount(), 1u);
        EXPECT_EQ(w.dw_data2.getrow(), 1);
        EXPECT_EQ(w.dw_data2.getcolumnname(), "sjje");
        EXPECT_FALSE(locked(w));
        boxes.setDefaultAnswer(2);
    }));
}

struct EditorTableLimits : EditorTest {
    EditorTableLimits() : EditorTest(fitest::withTableLimits(fwtest::stockedDisk())) {}
};

// The boundary table of the amount limits through the editor's monitoring
// check: a refusal is the amount check's result, in a box. The editor edits
// positive invoices only.
TEST_F(EditorTableLimits, TheBoundaryTable)
{
    ASSERT_TRUE(edit(kEdited, [&](w_plkj_fpmx& w) {
        for (const fitest::LimitCase& c : fitest::limitCases()) {
            if (c.negative) continue;
            SCOPED_TRACE(c.what);
            fitest::putPeriodTotals(disks.taxControl(), c);
            boxes.clear();
            const std::optional<rt::Decimal> total = c.total ? std::optional(dec(c.total)) : std::nullopt;
            EXPECT_EQ(w.wf_plkj_compare_skpxx(true, total), *c.refusal ? 4 : 0);
            if (*c.refusal) {
                EXPECT_EQ(messages(), (std::vector<std::string>{c.refusal}));
                EXPECT_EQ(boxes.lastCall().title, "提示信息");
            } else {
                EXPECT_EQ(boxes.callCount(), 0u) << boxes.lastCall().text;
            }
        }
        boxes.setDefaultAnswer(2);
    }));
}

struct EditorOnTheEndDate : EditorTest {
    EditorOnTheEndDate() : EditorTest(onDay("20100630", "20100630")) {}
};

TEST_F(EditorOnTheEndDate, SavingLocksTheFormAndLeavesTheBatch)
{
    const long headerRows = headers().rowcount();
    const std::string shrmc = headers().getitemstring(2, "shrmc");
    ASSERT_TRUE(edit(kEdited, [&](w_plkj_fpmx& w) {
        w.dw_data1.setitem(1, "shrmc", std::string("新收货人有限公司"));
        w.dw_data1_itemchanged(1, "shrmc", "新收货人有限公司");
        boxes.clear();
        w.pb_save_clicked();
        EXPECT_EQ(messages(), (std::vector<std::string>{"当前日期已经超过开票终止日期，请到税务机关修改监控管理数据！"}));
        EXPECT_TRUE(locked(w));
        EXPECT_EQ(w.wf_plkj_compare_skpxx(false, dec("1")), 3) << "the end date alone";
    }));
    EXPECT_EQ(headers().rowcount(), headerRows);
    EXPECT_EQ(headers().getitemstring(2, "shrmc"), shrmc);
}

TEST_F(EditorChecks, AMessageWithoutTextStillMovesTheFocusOrLocks)
{
    ASSERT_TRUE(edit(kEdited, [&](w_plkj_fpmx& w) {
        w.dw_data2.setrow(2);
        w.dw_data2.setcolumn("sfhs");
        w.wf_plkj_msgerr(w.dw_data2, 0, "xmmc", false, "");
        EXPECT_EQ(w.dw_data2.getrow(), 2) << "row 0 only focuses";
        EXPECT_EQ(w.dw_data2.getcolumnname(), "sfhs");
        w.wf_plkj_msgerr(w.dw_data2, 3, "sjje", std::nullopt, "");
        EXPECT_EQ(w.dw_data2.getrow(), 3);
        EXPECT_EQ(w.dw_data2.getcolumnname(), "sjje");
        EXPECT_FALSE(locked(w));
        w.wf_plkj_msgerr(w.dw_data2, 1, "xmmc", true, "");
        EXPECT_TRUE(locked(w));
        EXPECT_EQ(w.dw_data2.getrow(), 3) << "a lock moves nothing";
        EXPECT_EQ(boxes.callCount(), 0u);
    }));
}
