// The negative window's checks of the invoice it reverses, asked of the
// simulated disk: its state, the monitoring data's check flag, its total and
// an earlier reversal.
#include "tests/issuing/issuing_fixture.h"
#include "tests/support/invoice_stores.h"

#include "invoice/module_globals.h"
#include "sim/disk/faults.h"

using namespace issuingtest;

namespace {

rt::Decimal dec(const char* s) { return rt::Decimal::fromString(s); }

const std::string kLead = std::string("发票代码为：") + kCode + "  发票号码为：";

struct Expect {
    int result;
    std::string message;   // "" none
};

void expectBox(IssuingGround& g, std::size_t before, const std::string& message)
{
    if (message.empty()) {
        EXPECT_EQ(g.boxes.callCount(), before) << g.boxes.lastCall().text;
        return;
    }
    ASSERT_EQ(g.boxes.callCount(), before + 1);
    EXPECT_EQ(g.boxes.lastCall().text, message);
}

struct ReversalTest : IssuingTest {
    // A positive invoice of 1387.50 (1250.00 without tax) whose record names
    // an earlier negative invoice against it; answers its number.
    std::string issueNaming(const std::string& tpdm, const std::string& tphm)
    {
        return issuePositive([&](InvoiceStores& stores) {
            stores.header.setitem(1, "tpdm", tpdm);
            stores.header.setitem(1, "tphm", tphm);
        });
    }

    void inNegativeWindow(const std::function<void(w_dzkj_fskj&)>& body)
    {
        Probe<w_dzkj_fskj> w;
        ASSERT_TRUE(openAndLook<w_dzkj_fskj>(w, body));
    }
};

simdisk::DiskSpec strictDisk()
{
    simdisk::DiskSpec s = stockedDisk();
    s.reversedCheck = true;
    return s;
}

struct StrictReversalTest : ::testing::Test, IssuingGround {
    StrictReversalTest() : IssuingGround(strictDisk()) {}
};

} // namespace

TEST_F(ReversalTest, StateOfTheReversedInvoiceDecidesWhetherItMayBeReversed)
{
    const std::string issued = issuePositive();                        // 00000001 "00"
    storeInvoice(0x12, 2);                                              // "12"
    storeInvoice(simdisk::kNegative, 3);                                // "01"
    storeInvoice(simdisk::kBlankVoid, 4);                               // "02"
    storeInvoice(simdisk::kVoidedPositive, 5);                          // "03"
    storeInvoice(simdisk::kVoidedNegative, 6);                          // "04"
    storeInvoice(0x20, 7);                                              // no state the client knows
    struct Case {
        const char* number;
        Expect tphm;
    } cases[] = {
        {"00000001", {0, ""}},
        {"00000002", {0, ""}},
        {"00000003", {2, kLead + "00000003 的发票已经是负数发票，不能对此张发票开具负数发票！"}},
        {"00000004", {2, kLead + "00000004 的发票已经作废，不能对此张发票开具负数发票！"}},
        {"00000005", {2, kLead + "00000005 的发票已经作废，不能对此张发票开具负数发票！"}},
        {"00000006", {2, kLead + "00000006 的发票已经作废，不能对此张发票开具负数发票！"}},
        {"00000009", {2, kLead + "00000009 的发票未开具，不能对此张发票开具负数发票！"}},
        {"00000007", {2, std::string("发票的发票代码：") + kCode +
                             "  发票号码：00000007 有问题，不能对此张发票开具负数发票！"}},
    };
    inNegativeWindow([&](w_dzkj_fskj& w) {
        int flag = -1;
        ASSERT_TRUE(w.wf_dzkj_check_jcypbz(flag));
        EXPECT_EQ(flag, 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.number);
            const std::size_t before = boxes.callCount();
            EXPECT_EQ(w.wf_dzkj_check_tphm(kCode, c.number), c.tphm.result);
            expectBox(*this, before, c.tphm.message);
            EXPECT_EQ(boxes.lastCall().title, "提示信息");
        }
        // Not on this disk, with the flag off: the clerk decides, No first.
        const std::string question =
            "发票代码为：999999999999  发票号码为：00000001 的发票不在本税控盘中，是否对此张发票开具负数发票？";
        for (auto [answer, result] : {std::pair{2, 2}, std::pair{1, 0}}) {
            boxes.queueAnswer(answer);
            const std::size_t before = boxes.callCount();
            EXPECT_EQ(w.wf_dzkj_check_tphm("999999999999", "00000001"), result);
            expectBox(*this, before, question);
            EXPECT_EQ(boxes.lastCall().buttons, rt::Buttons::YesNo);
            EXPECT_EQ(boxes.lastCall().defaultButton, 2);
        }
        // With Yes the amount check finds the same state and lets it through.
        std::string kprq = "x";
        EXPECT_EQ(w.wf_dzkj_check_tpje("999999999999", "00000001", dec("-1"), kprq), 0);
        EXPECT_EQ(kprq, "");
        // "12" passes without the record being read.
        EXPECT_EQ(w.wf_dzkj_check_tpje(kCode, "00000002", dec("-99999"), kprq), 0);
        EXPECT_EQ(kprq, "");

        // Neither the monitoring data nor the state read: the device layer
        // has spoken, the result is 1.
        std::string monitoring;
        editDisk([&](simdisk::DiskState& st) {
            monitoring = st.manage[1];
            st.manage[1] = "00";
        });
        std::size_t before = boxes.callCount();
        EXPECT_EQ(w.wf_dzkj_check_tphm(kCode, issued), 1);
        EXPECT_EQ(boxes.callCount(), before + 1);
        editDisk([&](simdisk::DiskState& st) { st.manage[1] = monitoring; });
        simdisk::injectRefusal(disks.taxControl(), 0x15, 0x09, 0xD1, 0x01);
        before = boxes.callCount();
        EXPECT_EQ(w.wf_dzkj_check_tpje(kCode, issued, dec("-1"), kprq), 1);
        EXPECT_EQ(boxes.callCount(), before + 1);
        simdisk::clearFaults(disks.taxControl());
    });
}

TEST_F(StrictReversalTest, AnInvoiceNotOnThisDiskIsRefusedWithoutAQuestion)
{
    Probe<w_dzkj_fskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_fskj>(w, [&](w_dzkj_fskj& win) {
        int flag = 0;
        ASSERT_TRUE(win.wf_dzkj_check_jcypbz(flag));
        EXPECT_EQ(flag, 1);
        const std::size_t before = boxes.callCount();
        EXPECT_EQ(win.wf_dzkj_check_tphm("999999999999", "00000001"), 2);
        expectBox(*this, before,
                  "发票代码为：999999999999  发票号码为：00000001 的发票不在本税控盘中，不能对此张发票开具负数发票！");
        EXPECT_EQ(boxes.lastCall().buttons, rt::Buttons::OK);
    }));
}

TEST_F(ReversalTest, NegativeTotalIsHeldAgainstTheReversedTotal)
{
    const std::string issued = issuePositive();   // 1250.00 without tax
    storeInvoice(simdisk::kBlankVoid, 50);
    const std::string voidedEarlier = issueNaming(kCode, "00000050");
    storeInvoice(simdisk::kNegative, 51);
    const std::string reversedEarlier = issueNaming(kCode, "00000051");
    const std::string oneField = issueNaming(kCode, "");
    storeInvoice(simdisk::kPositive, 9);   // no record to read back
    const std::string today = rt::DateTime::now().date().format("YYYY-MM-DD");
    struct Case {
        std::string number;
        std::optional<rt::Decimal> total;
        Expect tpje;
        std::string kprq;
    } cases[] = {
        {issued, dec("-1250.00"), {0, ""}, today},
        {issued, dec("1250.00"), {0, ""}, today},
        {issued, dec("-1000"), {0, ""}, today},
        {issued, dec("-1250.01"), {2, "发票金额合计(￥1,250.01元)不能大于原始发票金额合计(￥1,250.00元)！"}, today},
        {voidedEarlier, dec("-1"), {0, ""}, today},
        {reversedEarlier, dec("-1"), {3, kLead + reversedEarlier + " 的发票已经开具过负数发票，不能再次开具负数发票！"},
         today},
        {oneField, dec("-1"), {0, ""}, today},
        {"00000009", dec("-1"), {1, kLead + "00000009 的发票无法从税控盘中读取，不能对此张发票开具负数发票！"}, ""},
    };
    Probe<w_dzkj_fskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_fskj>(w, [&](w_dzkj_fskj& win) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.number);
            const std::size_t before = boxes.callCount();
            std::string kprq = "x";
            EXPECT_EQ(win.wf_dzkj_check_tpje(kCode, c.number, c.total, kprq), c.tpje.result);
            expectBox(*this, before, c.tpje.message);
            if (!c.tpje.message.empty()) {
                EXPECT_EQ(boxes.lastCall().title, c.tpje.result == 2 ? "错误信息" : "提示信息");
            }
            EXPECT_EQ(kprq, c.kprq);
        }
    }));
}

TEST_F(ReversalTest, AReversedTotalOfZeroAdmitsOnlyZero)
{
    // A record whose total is 0 no longer lets any negative total through.
    const std::string number = issuePositive([](InvoiceStores& stores) {
        for (const char* amount : {"xmje1", "xmje2", "hjje", "se", "jshj"}) stores.header.setitem(1, amount, dec("0"));
        for (long r = 1; r <= stores.fees.rowcount(); ++r) {
            stores.fees.setitem(r, "sjje", dec("0"));
            stores.fees.setitem(r, "bhsje", dec("0"));
        }
    });
    Probe<w_dzkj_fskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_fskj>(w, [&](w_dzkj_fskj& win) {
        std::string kprq;
        EXPECT_EQ(win.wf_dzkj_check_tpje(kCode, number, dec("0"), kprq), 0);
        EXPECT_EQ(win.wf_dzkj_check_tpje(kCode, number, dec("-0.01"), kprq), 2);
        EXPECT_EQ(boxes.lastCall().text, "发票金额合计(￥0.01元)不能大于原始发票金额合计(￥0.00元)！");
    }));
}
