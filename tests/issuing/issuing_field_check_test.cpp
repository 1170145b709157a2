// The field check of an invoice before issuing, run as each issuing window
// runs it: the message box, then the focus on the failed field or the window
// locked, and the values the check tidied in the forms.
#include "tests/issuing/issuing_fixture.h"

#include "invoice/invoice_field_check.h"
#include "invoice/module_globals.h"
#include "tests/support/invoice_stores.h"

#include <functional>
#include <optional>

using namespace issuingtest;

namespace {

rt::Decimal dec(const char* s) { return rt::Decimal::fromString(s); }

void unlock(IssuingWindow& w)
{
    for (rt::Control* c : std::initializer_list<rt::Control*>{&w.dw_data1, &w.dw_data2, &w.dw_data3, &w.pb_make,
                                                              &w.pb_print, &w.pb_next, &w.pb_setup})
        c->setEnabled(true);
}

void addFees(IssuingWindow& w, int count, const char* name = "运费")
{
    while (w.dw_data2.rowcount() < count) {
        const long r = w.dw_data2.insertrow(0);
        w.dw_data2.setitem(r, "xmmc", std::string(name));
        w.dw_data2.setitem(r, "sjje", dec("1"));
    }
}

std::string chinese(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += "运";
    return s;
}

enum : int { Both = 0, PositiveOnly = 1, NegativeOnly = -1 };
enum class At { Header, Items, Locked, None };

struct Case {
    const char* name;
    int window;
    std::function<void(IssuingWindow&)> change;
    const char* message;   // "" passes
    At at = At::None;
    long row = 1;
    const char* column = "";   // "" the current column is not looked at
    std::function<void(IssuingWindow&)> after = {};
};

const char* kAgentMissing = "代开单位名称不能为空！";

std::vector<Case> cases()
{
    auto set = [](const char* column, rt::Value v) {
        return [column, v](IssuingWindow& w) { w.dw_data1.setitem(1, column, v); };
    };
    auto setSigned = [](const char* column, const char* amount) {
        return [column, amount](IssuingWindow& w) {
            w.dw_data1.setitem(1, column, rt::Decimal(w.ii_sign) * dec(amount));
        };
    };
    auto text = [](const char* column) {
        return [column](IssuingWindow& w) { return w.dw_data1.getitemstring(1, column); };
    };
    const rt::Value null;
    return {
        {"a valid invoice", Both, {}, ""},
        {"no issue date", Both, set("kprq", null), "无法正确获取日期！", At::Locked},
        {"no issue time", Both, set("kpsj", null), "无法正确获取时间！", At::Locked},
        {"empty invoice code", Both, set("jddm", ""), "机打代码为数字！", At::Locked},
        {"a letter in the number", Both, set("jdhm", "1234567a"), "机打号码为数字！", At::Locked},
        {"full-width digits in the number", Both, set("jdhm", "１２３"), "机打号码为数字！", At::Locked},
        {"no device number", Both, set("jqbh", null), "机器编号为数字！", At::Locked},
        {"agent of blanks", Both, set("dkdwmc", "   "), kAgentMissing, At::Locked},
        {"agent id missing", Both, set("dkdwdm", ""), "代开单位纳税人识别号不能为空！", At::Locked},
        {"tax office code of 12 digits", Both, set("swjgdm", "123456789012"), "主管税务机关代码只能是１１位以内数字！",
         At::Locked},
        {"tax office code with a leading blank", Both, set("swjgdm", " 1234"),
         "主管税务机关代码只能是１１位以内数字！", At::Locked},
        {"clerk of blanks", Both, set("kpr", "  "), "开票人不能为空！", At::Locked},
        {"clerk with a middle dot", Both, set("kpr", "张·三"), "开票人内容中含有非法字符：·", At::Locked},
        {"positive state with blanks", PositiveOnly, set("fpbz", " 0 "), ""},
        {"negative state in the positive window", PositiveOnly, set("fpbz", "2"), "发票标志错误！", At::Locked},
        {"positive state in the negative window", NegativeOnly, set("fpbz", "0"), "发票标志错误！", At::Locked},
        {"choice flag 1", Both, set("xzbz", "1"), "选择标志错误！", At::Locked},
        {"choice flag 0 with blanks", Both, set("xzbz", " 0 "), ""},
        {"reversed code too long", NegativeOnly, set("tpdm", "14403110000"), "原始发票代码长度为 12 位数字！",
         At::Header, 1, "tpdm"},
        {"reversed number of 7 digits", NegativeOnly, set("tphm", "0000001"), "原始发票号码长度为 8 位数字！",
         At::Header, 1, "tphm"},
        {"reversed code not looked at in the positive window", PositiveOnly, set("tpdm", "x"), ""},
        {"carrier id of letters under the party rules", Both, set("cyrdm", "abc"),
         "承运人纳税人识别号只能是１５－２０位数字或字母！", At::Header, 1},
        {"carrier kind: id only required, stored upper-cased", Both,
         [](IssuingWindow& w) {
             gs_kplx = "1";
             w.dw_data1.setitem(1, "cyrdm", std::string(" abc "));
             w.dw_data1.setitem(1, "cyrmc", std::string(chinese(60)));
         },
         "", At::None, 1, "",
         [text](IssuingWindow& w) {
             gs_kplx = "0";
             EXPECT_EQ(text("cyrdm")(w), "ABC");
         }},
        {"carrier kind: name of blanks", Both,
         [](IssuingWindow& w) {
             gs_kplx = "1";
             w.dw_data1.setitem(1, "cyrmc", std::string("  "));
         },
         "承运人不能为空！", At::Header, 1, "", [](IssuingWindow&) { gs_kplx = "0"; }},
        {"recipient of 21 characters at 40", Both,
         [](IssuingWindow& w) {
             gi_len_spfmc = 40;
             w.dw_data1.setitem(1, "spfmc", "  " + chinese(21) + " ");
         },
         "受票方内容最长不超过 40 个字符与数字或 20 个汉字！", At::Header, 1, "spfmc",
         [text](IssuingWindow& w) { EXPECT_EQ(text("spfmc")(w), chinese(21)); }},
        {"recipient of 20 characters at 40", Both,
         [](IssuingWindow& w) {
             gi_len_spfmc = 40;
             w.dw_data1.setitem(1, "spfmc", chinese(20));
         },
         ""},
        {"recipient of 41 letters at 41", Both,
         [](IssuingWindow& w) {
             gi_len_spfmc = 41;
             w.dw_data1.setitem(1, "spfmc", std::string(42, 'a'));
         },
         "受票方内容最长不超过 41 个字符与数字或 20.5 个汉字！", At::Header, 1, "spfmc"},
        {"consignee id of 14", Both, set("shrdm", "44010611112222"), "收货人纳税人识别号只能是１５－２０位数字或字母！",
         At::Header, 1, "shrdm"},
        {"consignee id with a trailing blank", Both, set("shrdm", "44010611112222X "),
         "收货人纳税人识别号只能是１５－２０位数字或字母！", At::Header, 1, "shrdm"},
        {"consignor id of 20 in lower case", Both, set("fhrdm", "4403003333444455556x"), "", At::None, 1, "",
         [text](IssuingWindow& w) { EXPECT_EQ(text("fhrdm")(w), "4403003333444455556X"); }},
        {"consignor name missing", Both, set("fhrmc", null), "发货人不能为空！", At::Header, 1, "fhrmc"},
        {"via with an accent", Both, set("jyd", "Café"), "经由内容中含有非法字符：é", At::Header, 1},
        {"route null and blanks pass as empty", Both,
         [](IssuingWindow& w) {
             w.dw_data1.setitem(1, "qyd", rt::Value());
             w.dw_data1.setitem(1, "ddd", std::string("   "));
         },
         "", At::None, 1, "",
         [](IssuingWindow& w) {
             EXPECT_FALSE(w.dw_data1.getitem(1, "qyd").isNull());
             EXPECT_EQ(w.dw_data1.getitemstring(1, "ddd"), "");
         }},
        {"goods too long", Both,
         [](IssuingWindow& w) {
             gi_len_qtxm2 = 4;
             w.dw_data1.setitem(1, "qtxm1", std::string("abcde"));
             w.dw_data1.setitem(1, "qyd", std::string(" 深圳 "));
         },
         "运输货物信息内容最长不超过 4 个字符与数字或 2 个汉字！", At::Header, 1, "qtxm1",
         [text](IssuingWindow& w) { EXPECT_EQ(text("qyd")(w), "深圳"); }},
        {"total of zero", Both, set("hjje", rt::Decimal(0)), "合计金额错误！", At::Items, 1, "sjje"},
        {"total pointing the wrong way", Both, setSigned("hjje", "-100"), "合计金额错误！", At::Items, 1, "sjje"},
        {"other amount missing", Both, set("xmje2", null), "合计金额错误！", At::Items, 1, "sjje"},
        {"other amount zero", Both, set("xmje1", rt::Decimal(0)), ""},
        {"negative rate", Both, set("slv", rt::Value(-1.0)), "税率错误！", At::Header, 1, "slv"},
        {"tax zero", Both, set("se", rt::Decimal(0)), ""},
        {"tax pointing the wrong way", Both, setSigned("se", "-1"), "税额错误！", At::Items, 1},
        {"total with tax zero", Both, set("jshj", rt::Decimal(0)), "价税合计错误！", At::Items, 1},
        {"remarks, vehicle and signatures empty or null", Both,
         [](IssuingWindow& w) {
             for (const char* c : {"czch", "ccdw", "bz", "skr", "fhr"}) w.dw_data1.setitem(1, c, rt::Value());
         },
         "", At::None, 1, "",
         [](IssuingWindow& w) {
             for (const char* c : {"czch", "ccdw", "bz", "skr", "fhr"}) EXPECT_FALSE(w.dw_data1.getitem(1, c).isNull());
         }},
        {"reviewer held to the signature limit", Both,
         [](IssuingWindow& w) {
             gi_len_tpr = 41;
             w.dw_data1.setitem(1, "fhr", std::string(42, 'x'));
         },
         "复核人内容最长不超过 41 个字符与数字或 20.5 个汉字！", At::Header, 1, "fhr"},
        {"remarks with a no-break blank", Both, set("bz", "备\u00a0注"), "备注内容中含有非法字符：\u00a0", At::Header, 1,
         "bz"},
        {"fee name of blanks on row 3", Both,
         [](IssuingWindow& w) {
             addFees(w, 4);
             w.dw_data2.setitem(3, "xmmc", std::string("   "));
             w.dw_data2.setitem(3, "xh", 77LL);
         },
         "费用项目不能为空！", At::Items, 3, "xmmc",
         [](IssuingWindow& w) {
             EXPECT_EQ(w.dw_data2.getitem(2, "xh").toDecimal(), rt::Decimal(2));
             EXPECT_EQ(w.dw_data2.getitemstring(2, "jdhm"), w.dw_data1.getitemstring(1, "jdhm"));
             EXPECT_EQ(w.dw_data2.getitemstring(3, "xmmc"), "   ");
             EXPECT_EQ(w.dw_data2.getitem(3, "xh").toDecimal(), rt::Decimal(77));
         }},
        {"fee amount of zero", Both, [](IssuingWindow& w) { w.dw_data2.setitem(1, "sjje", rt::Decimal(0)); },
         "费用项目金额错误！", At::Items, 1, "sjje"},
        {"fee amount missing", Both, [](IssuingWindow& w) { w.dw_data2.setitem(1, "sjje", rt::Value()); },
         "费用项目金额错误！", At::Items, 1, "sjje"},
        {"fee amount over the maximum", Both,
         [](IssuingWindow& w) { w.dw_data2.setitem(1, "sjje", dec("1000000000.00")); }, "费用项目金额错误！",
         At::Items, 1, "sjje"},
        {"fee amount at the maximum and a cent", Both,
         [](IssuingWindow& w) {
             addFees(w, 2);
             w.dw_data2.setitem(1, "sjje", dec("999999999.99"));
             w.dw_data2.setitem(2, "sjje", dec("0.01"));
             w.dw_data2.setitem(2, "xmmc", std::string(" 装卸费 "));
         },
         "", At::None, 1, "",
         [](IssuingWindow& w) {
             EXPECT_EQ(w.dw_data2.getitemstring(2, "xmmc"), "装卸费");
             EXPECT_EQ(w.dw_data2.getitemstring(2, "jddm"), kCode);
         }},
        {"ten fee names at the short-list limit", Both,
         [](IssuingWindow& w) {
             gi_len_qtxm11 = 4;
             gi_len_qtxm12 = 2;
             addFees(w, 10, "运费");
         },
         ""},
        {"eleven fee names at the long-list limit", Both,
         [](IssuingWindow& w) {
             gi_len_qtxm11 = 4;
             gi_len_qtxm12 = 2;
             addFees(w, 11, "运费");
         },
         "费用项目内容最长不超过 2 个字符与数字或 1 个汉字！", At::Items, 1, "xmmc"},
    };
}

void runCases(IssuingGround& g, IssuingWindow& w, int window)
{
    const FreshInvoice fresh(w);
    struct Limits {
        int spfmc = gi_len_spfmc, qtxm2 = gi_len_qtxm2, tpr = gi_len_tpr, qtxm11 = gi_len_qtxm11,
            qtxm12 = gi_len_qtxm12;
        std::string kplx = gs_kplx;
        void restore() const
        {
            gi_len_spfmc = spfmc;
            gi_len_qtxm2 = qtxm2;
            gi_len_tpr = tpr;
            gi_len_qtxm11 = qtxm11;
            gi_len_qtxm12 = qtxm12;
            gs_kplx = kplx;
        }
    } const limits;
    for (const Case& c : cases()) {
        if (c.window != Both && c.window != window) continue;
        SCOPED_TRACE(c.name);
        limits.restore();
        unlock(w);
        fillValidInvoice(w, fresh);
        if (c.change) c.change(w);
        const std::size_t before = g.boxes.callCount();
        const bool passed = w.wf_dzkj_check_data(w.dw_data1, w.dw_data2, w.dw_data2.rowcount(), w.dw_data3, 0);
        if (!*c.message) {
            EXPECT_TRUE(passed);
            EXPECT_EQ(g.boxes.callCount(), before) << g.boxes.lastCall().text;
        } else {
            EXPECT_FALSE(passed);
            ASSERT_EQ(g.boxes.callCount(), before + 1);
            EXPECT_EQ(g.boxes.lastCall().title, "错误信息");
            EXPECT_EQ(g.boxes.lastCall().text, c.message);
            EXPECT_EQ(w.pb_make.enabled(), c.at != At::Locked);
            EXPECT_EQ(w.dw_data1.enabled(), c.at != At::Locked);
            EXPECT_TRUE(w.pb_exit.enabled());
            if (c.at == At::Header || c.at == At::Items) {
                rt::DataWindow& dw = c.at == At::Header ? w.dw_data1 : w.dw_data2;
                EXPECT_EQ(dw.getrow(), c.row);
                if (*c.column) {
                    EXPECT_EQ(dw.getcolumnname(), c.column);
                }
            }
        }
        if (c.after) c.after(w);
    }
    limits.restore();
}

struct FieldCheckTest : IssuingTest {};

} // namespace

TEST(FieldCheckText, HalfTheLimitIsWrittenWithoutAFractionWhenWhole)
{
    EXPECT_EQ(fiinvoice::tooLongText("承运人", 40), "承运人内容最长不超过 40 个字符与数字或 20 个汉字！");
    EXPECT_EQ(fiinvoice::tooLongText("承运人", 41), "承运人内容最长不超过 41 个字符与数字或 20.5 个汉字！");
    EXPECT_EQ(fiinvoice::tooLongText("备注", 0), "备注内容最长不超过 0 个字符与数字或 0 个汉字！");
}

TEST_F(FieldCheckTest, RulesOfThePositiveWindow)
{
    Probe<w_dzkj_zskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) { runCases(*this, win, PositiveOnly); }));
}

TEST_F(FieldCheckTest, RulesOfTheNegativeWindow)
{
    Probe<w_dzkj_fskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_fskj>(w, [&](w_dzkj_fskj& win) { runCases(*this, win, NegativeOnly); }));
}

TEST_F(FieldCheckTest, WriteBacksOfAValidInvoiceAndOnlyTheFirstFaultReported)
{
    Probe<w_dzkj_zskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
        const FreshInvoice fresh(win);
        fillValidInvoice(win, fresh);
        rt::DataWindow& h = win.dw_data1;
        h.setitem(1, "dkdwmc", std::string("  代开单位  "));
        h.setitem(1, "dkdwdm", std::string(" abc"));
        h.setitem(1, "swjgmc", std::string(" 税务局 "));
        h.setitem(1, "spfmc", std::string(" 受票方 "));
        h.setitem(1, "spfdm", std::string("440106987654321ab"));
        ASSERT_TRUE(win.wf_dzkj_check_data(h, win.dw_data2, 1, win.dw_data3, 0)) << boxes.lastCall().text;
        EXPECT_EQ(h.getitemstring(1, "dkdwmc"), "代开单位");
        EXPECT_EQ(h.getitemstring(1, "dkdwdm"), " ABC");   // upper-cased, not trimmed
        EXPECT_EQ(h.getitemstring(1, "swjgmc"), "税务局");
        EXPECT_EQ(h.getitemstring(1, "spfmc"), "受票方");
        EXPECT_EQ(h.getitemstring(1, "spfdm"), "440106987654321AB");
        EXPECT_EQ(win.dw_data2.getitem(1, "xh").toDecimal(), rt::Decimal(1));
        EXPECT_EQ(win.dw_data2.getitemstring(1, "jdhm"), h.getitemstring(1, "jdhm"));

        // Two faults: a bad code and an empty clerk give only the first message,
        // and the agent trimmed before the second stays trimmed.
        unlock(win);
        fillValidInvoice(win, fresh);
        h.setitem(1, "dkdwmc", std::string(" 代开 "));
        h.setitem(1, "kpr", std::string(""));
        h.setitem(1, "swjgdm", std::string("x"));
        const std::size_t before = boxes.callCount();
        EXPECT_FALSE(win.wf_dzkj_check_data(h, win.dw_data2, 1, win.dw_data3, 0));
        EXPECT_EQ(boxes.callCount(), before + 1);
        EXPECT_EQ(boxes.lastCall().text, "主管税务机关代码只能是１１位以内数字！");
        EXPECT_EQ(h.getitemstring(1, "dkdwmc"), "代开");

        // No fee line counted: nothing read, nothing stamped.
        unlock(win);
        fillValidInvoice(win, fresh);
        win.dw_data2.setitem(1, "xmmc", std::string(""));
        EXPECT_TRUE(win.wf_dzkj_check_data(h, win.dw_data2, 0, win.dw_data3, 0));
        EXPECT_TRUE(win.dw_data2.getitem(1, "xh").isNull());
    }));
}

// ---------------------------------------------------------------- the whole-invoice check

namespace {

struct Step {
    const char* name;
    std::function<void(IssuingWindow&, long& fees, long& cargo)> change;
    const char* message;   // "" passes without a box
    At at = At::None;
    long row = 1;
    const char* column = "";
};

void runSteps(IssuingGround& g, IssuingWindow& w, const std::vector<Step>& steps)
{
    const FreshInvoice fresh(w);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        unlock(w);
        if (w.dw_data1.rowcount() == 0) w.dw_data1.insertrow(0);
        fillValidInvoice(w, fresh);
        long fees = 1, cargo = 0;
        if (s.change) s.change(w, fees, cargo);
        const std::size_t before = g.boxes.callCount();
        const bool passed = w.wf_dzkj_check_fpmx(w.dw_data1, w.dw_data2, fees, w.dw_data3, cargo);
        EXPECT_EQ(passed, !*s.message && s.at == At::None);
        if (*s.message) {
            ASSERT_EQ(g.boxes.callCount(), before + 1);
            EXPECT_EQ(g.boxes.lastCall().text, s.message);
        } else if (s.at == At::None) {
            EXPECT_EQ(g.boxes.callCount(), before) << g.boxes.lastCall().text;
        }
        EXPECT_EQ(w.pb_make.enabled(), s.at != At::Locked);
        if (s.at == At::Header || s.at == At::Items) {
            rt::DataWindow& dw = s.at == At::Header ? w.dw_data1 : w.dw_data2;
            EXPECT_EQ(dw.getrow(), s.row);
            if (*s.column) {
                EXPECT_EQ(dw.getcolumnname(), s.column);
            }
        }
    }
}

std::vector<Step> commonSteps()
{
    return {
        {"no header row", [](IssuingWindow& w, long&, long&) { w.dw_data1.reset(); }, "数据内容有问题！"},
        {"no item rows", [](IssuingWindow&, long& f, long&) { f = 0; }, "项目清单列表最少为 1 条！"},
        {"one fee line over the limit",
         [](IssuingWindow& w, long& f, long&) {
             addFees(w, gi_num_qtxm1 + 1);
             f = gi_num_qtxm1 + 1;
         },
         "项目清单列表最多为 3 条！"},
        {"too many cargo lines", [](IssuingWindow&, long&, long& c) { c = gi_num_qtxm2 + 1; },
         ("项目清单列表最多为 " + std::to_string(gi_num_qtxm2) + " 条！").c_str()},
        {"a rate the device does not allow",
         [](IssuingWindow& w, long&, long&) {
             w.dw_data1.setitem(1, "slv", rt::Value(99.0));
             w.dw_data1.setitem(1, "hjje", dec("7"));
         },
         "税率错误！", At::Header, 1, "slv"},
        {"no rate", [](IssuingWindow& w, long&, long&) { w.dw_data1.setitem(1, "slv", rt::Value()); }, "税率错误！",
         At::Header, 1, "slv"},
        {"a field rule", [](IssuingWindow& w, long&, long&) { w.dw_data1.setitem(1, "kpr", std::string()); },
         "开票人不能为空！", At::Locked},
        {"a valid invoice at the fee-line limit",
         [](IssuingWindow& w, long& f, long&) {
             addFees(w, gi_num_qtxm1);
             f = gi_num_qtxm1;
         },
         ""},
    };
}

struct WholeCheckTest : IssuingTest {};

} // namespace

TEST_F(WholeCheckTest, PositiveWindowStopsAtEachStep)
{
    std::vector<Step> steps = commonSteps();
    const std::string tooMany = "项目清单列表最多为 " + std::to_string(gi_num_qtxm2) + " 条！";
    steps[3].message = tooMany.c_str();
    Probe<w_dzkj_zskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
        runSteps(*this, win, steps);
        // A passed invoice's rows carry its key; the rate check let the
        // amounts be recomputed from the lines.
        EXPECT_EQ(win.dw_data2.getitemstring(3, "jdhm"), win.dw_data1.getitemstring(1, "jdhm"));
        EXPECT_EQ(win.dw_data2.getitem(3, "xh").toDecimal(), rt::Decimal(3));
        EXPECT_EQ(win.dw_data1.getitem(1, "jshj").toDecimal(), dec("113"));

        // The number was issued meanwhile: the device refuses it and the
        // window locks, leaving only exit.
        storeInvoice(simdisk::kPositive, std::stoul(win.dw_data1.getitemstring(1, "jdhm")));
        runSteps(*this, win,
                 {{"the number already issued", {},
                   ("发票代码为：" + std::string(kCode) + "  发票号码为：" + win.dw_data1.getitemstring(1, "jdhm") +
                    " 的发票已经开具，不能对此张发票再次开具！")
                       .c_str(),
                   At::Locked}});
        EXPECT_TRUE(win.pb_exit.enabled());
        EXPECT_EQ(win.dw_data2.getitem(1, "xh").toDecimal(), rt::Decimal(1));
    }));
}

TEST(WholeCheck, AnAmountOverTheLimitPutsTheClerkOnTheFirstAmount)
{
    simdisk::DiskSpec spec = stockedDisk();
    spec.singleLimit = 9999;   // 99.99
    IssuingGround g(spec);
    Probe<w_dzkj_zskj> w;
    ASSERT_TRUE(g.openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
        runSteps(g, win,
                 {{"over the single limit", {}, "当前开具的发票合计金额 100.00 大于单张发票开票金额限额 99.99 ！", At::Items, 1,
                   "sjje"}});
    }));
}

TEST_F(WholeCheckTest, NegativeWindowChecksTheReversalAndTrustsALoadedOne)
{
    // Last month's invoice: one of this month may not be reversed.
    const std::string issued = issuePositive([](InvoiceStores& s) {
        const rt::Date today = rt::DateTime::now().date();
        s.header.setitem(1, "kprq", rt::DateTime(today.addMonths(-1), rt::Time()));
    });
    std::vector<Step> steps = commonSteps();
    const std::string tooMany = "项目清单列表最多为 " + std::to_string(gi_num_qtxm2) + " 条！";
    steps[3].message = tooMany.c_str();
    Probe<w_dzkj_fskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_fskj>(w, [&](w_dzkj_fskj& win) {
        win.ib_check_data = true;
        runSteps(*this, win, steps);
        EXPECT_EQ(win.dw_data1.getitem(1, "hjje").toDecimal(), dec("-101.80"));

        // A loaded reversal keeps its amounts as they stand.
        const std::string lead = std::string("发票代码为：") + kCode + "  发票号码为：";
        runSteps(*this, win,
                 {{"loaded amounts are not recomputed",
                   [](IssuingWindow& x, long&, long&) {
                       static_cast<w_dzkj_fskj&>(x).ib_check_data = false;
                       x.dw_data1.setitem(1, "hjje", dec("-50"));
                   },
                   ""}});
        EXPECT_EQ(win.dw_data1.getitem(1, "hjje").toDecimal(), dec("-50"));
        runSteps(*this, win,
                 {{"the reversed invoice was never issued",
                   [](IssuingWindow& x, long&, long&) { x.dw_data1.setitem(1, "tphm", std::string("00000009")); },
                   (lead + "00000009 的发票未开具，不能对此张发票开具负数发票！").c_str(), At::Header, 1, "tpdm"},
                  {"more than the reversed invoice's total",
                   [](IssuingWindow& x, long&, long&) {
                       static_cast<w_dzkj_fskj&>(x).ib_check_data = true;
                       x.dw_data2.setitem(1, "sjje", dec("5000"));
                   },
                   "", At::Items, 1, "xmmc"}});
        EXPECT_NE(boxes.lastCall().text.find("不能大于原始发票金额合计"), std::string::npos) << boxes.lastCall().text;
        EXPECT_EQ(win.dw_data2.getitem(1, "xh").toDecimal(), rt::Decimal(1));   // stamped before the device was asked
        EXPECT_EQ(issued, "00000001");
    }));
}
