// The blank-invoice voiding windows end to end on the simulated disk and the
// real database: the single window's record, its void (declined, refused by
// the disk, done) and the faults after the disk has voided; the range run.
#include "functions/voiding/w_fpzf_czjg.h"
#include "functions/voiding/w_fpzf_plzfzz.h"
#include "functions/voiding/w_fpzf_zfzz.h"
#include "invoice/issue_journal.h"
#include "invoice/issuing/issue_settling.h"
#include "invoice/invoice_layouts.h"
#include "invoice/module_globals.h"
#include "runtime/transaction.h"
#include "services/nvo_datades.h"
#include "sim/disk/faults.h"
#include "sim/disk/state.h"
#include "tests/functions/voiding_ground.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace fifunctions;
using voidtest::kCode;

namespace {

constexpr int kVoidCommand = 0x0a;
constexpr int kReadBack = 0x0e;
const std::string kAsk = "是否作废此张发票？";
const std::string kDone = "发票作废成功！";

TEST(BlankVoidRules, StatesOfTheDisk)
{
    const std::string lead = "发票代码为：1440  发票号码为：07";
    const struct {
        const char* state;
        std::string refusal;
    } cases[] = {
        {"10", ""},
        {"00", lead + " 的发票已经开具，不能对此张发票再次作废！"},
        {"01", lead + " 的发票已经开具，不能对此张发票再次作废！"},
        {"02", lead + " 的发票已经作废，不能作废此张发票！"},
        {"03", lead + " 的发票已经作废，不能作废此张发票！"},
        {"04", lead + " 的发票已经作废，不能作废此张发票！"},
        {"11", lead + " 的发票不在本税控盘中，不能作废此张发票！"},
        {"12", lead + " 已开具发票，对应的发票明细数据已被删除，不能作废此张发票！"},
        {"05", "发票的发票代码：1440  发票号码：07 有问题，不能作废此张发票！"},
        {"100", "发票的发票代码：1440  发票号码：07 有问题，不能作废此张发票！"},
        {"", "发票的发票代码：1440  发票号码：07 有问题，不能作废此张发票！"},
    };
    for (const auto& c : cases) EXPECT_EQ(blankStateRefusal(c.state, "1440", "07"), c.refusal) << c.state;
}

class SingleVoid : public voidtest::VoidingTest {
protected:
    // Opens the window; `act` runs once its opening is done.
    bool withWindow(std::function<void(w_fpzf_zfzz&)> act)
    {
        fwtest::Probe<w_fpzf_zfzz> w;
        w.act = std::move(act);
        rt::open(w);
        return w.acted;
    }
    void expectOutOfStep(bool holdReadLock, bool readBackLost, const std::string& says);
};

TEST_F(SingleVoid, TheRecordOfTheNextBlankNumber)
{
    gs_kplx = "1";
    struct Restore {
        std::string name = gs_fpmc, link = gs_linkchar;
        ~Restore() { gs_fpmc = name, gs_linkchar = link; }
    } const restore;
    gs_fpmc = "货物运输业增值税专用发票";
    gs_linkchar = "－";
    std::string title;
    ASSERT_TRUE(withWindow([&](w_fpzf_zfzz& w) {
        title = w.title();
        ASSERT_EQ(w.dw_data.rowcount(), 1);
        rt::DataStore& r = w.dw_data.store();
        const struct {
            const char* column;
            std::string value;
        } expected[] = {
            {"jddm", kCode},       {"jdhm", "00000001"},   {"jqbh", "661000000001"}, {"kpr", "开票员"},
            {"zfr", "开票员"},     {"fpbz", "1"},          {"fplx", "1"},            {"dkbz", "0"},
            {"xzbz", "0"},         {"kplx", "1"},          {"dkdwdm", fwtest::kTaxpayer},
            {"cyrdm", fwtest::kTaxpayer},                  {"cyrmc", "深圳示例运输有限公司"},
            {"swjgdm", "14403000000"}, {"hjje", "0"},      {"jshj", "0"},            {"numeric3", "0"},
            {"skm", ""},           {"bz", ""},             {"fpbm", "9"},
        };
        for (const auto& e : expected) EXPECT_EQ(r.getitemstring(1, e.column), e.value) << e.column;
        EXPECT_TRUE(r.getitem(1, "date1").isNull());
        EXPECT_EQ(r.getitem(1, "kprq"), r.getitem(1, "zfrq"));
        EXPECT_EQ(r.getitem(1, "kpsj"), r.getitem(1, "zfsj"));
        EXPECT_EQ(r.describe("t_jshj.text"), "零元整");
        EXPECT_TRUE(w.pb_make.enabled());
        EXPECT_FALSE(w.pb_next.enabled());
        // The transfer context is set, with no reporting disk, and keeps the configured receive time-out.
        EXPECT_TRUE(w.ole_inet.ib_initial);
        EXPECT_EQ(w.ole_inet.is_cspbh, "");
        EXPECT_TRUE(w.ole_inet.readtimeout);
    }));
    // The window's own title, not the host table's name of the function.
    EXPECT_EQ(title, "货物运输业增值税专用发票－空白发票作废");
}

TEST_F(SingleVoid, DeclinedOrRefusedLeavesNothingAndTheCommandReady)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& disk)> fault;
        int answer;
    } const cases[] = {
        {"answer No", [](const std::string&) {}, 2},
        {"disk refuses the void",
         [](const std::string& d) { simdisk::injectRefusal(d, kVoidCommand, 0x05, 0x24, 0x00); }, 1},
        {"power lost before the disk stored it",
         [](const std::string& d) { simdisk::injectPowerLoss(d, kVoidCommand, false); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(withWindow([&](w_fpzf_zfzz& w) {
            c.fault(disks.taxControl());
            boxes.queueAnswer(c.answer);
            const std::size_t before = boxes.callCount();
            w.pb_make_clicked();
            const std::vector<std::string> shown = messagesSince(before);
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.front(), kAsk);
            EXPECT_EQ(std::count(shown.begin(), shown.end(), kDone), 0);
            EXPECT_TRUE(w.pb_make.enabled());
            EXPECT_FALSE(w.pb_next.enabled());
            EXPECT_TRUE(w.dw_data.enabled());
        }));
        EXPECT_FALSE(stored("00000001"));
        EXPECT_EQ(onDisk("00000001"), -1);
        simdisk::clearFaults(disks.taxControl());
    }
}

TEST_F(SingleVoid, AVoidIsCommittedEncipheredAndTheNextNumberFollows)
{
    ASSERT_TRUE(withWindow([&](w_fpzf_zfzz& w) {
        boxes.queueAnswer(1);
        w.pb_make_clicked();
        EXPECT_EQ(boxes.lastCall().text, kDone);
        EXPECT_FALSE(w.pb_make.enabled());
        EXPECT_TRUE(w.pb_next.enabled());

        w.pb_next_clicked();
        EXPECT_EQ(w.dw_data.rowcount(), 1);
        EXPECT_EQ(w.dw_data.getitemstring(1, "jdhm"), "00000002");
        EXPECT_TRUE(w.pb_make.enabled());
        EXPECT_FALSE(w.pb_next.enabled());
    }));
    EXPECT_EQ(onDisk("00000001"), simdisk::kBlankVoid);
    // Committed: a fresh connection sees it.
    rt::sqlca().rollback();
    const auto row = stored("00000001");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at("fpbz"), "1");
    EXPECT_EQ(row->at("zfr"), "开票员");
    nvo_datades des;
    EXPECT_NE(row->at("dkdwdm"), fwtest::kTaxpayer);
    EXPECT_EQ(row->at("dkdwdm"), des.portenc(fwtest::kTaxpayer).value_or("?"));
    EXPECT_EQ(row->at("jqbh"), des.portenc("661000000001").value_or("?"));
    EXPECT_EQ(row->at("kprq").substr(0, 10), row->at("zfrq").substr(0, 10));
}

TEST_F(SingleVoid, NoBlankNumberLeftAfterTheVoidLocksTheWindow)
{
    ASSERT_TRUE(withWindow([&](w_fpzf_zfzz& w) {
        simdisk::DiskState st;
        ASSERT_TRUE(simdisk::loadState(disks.taxControl(), st));
        ASSERT_FALSE(st.sections.empty());
        st.sections[0].remaining = 1;
        ASSERT_TRUE(simdisk::saveState(disks.taxControl(), st));
        boxes.queueAnswer(1);
        w.pb_make_clicked();
        ASSERT_EQ(boxes.lastCall().text, kDone);
        const std::size_t before = boxes.callCount();
        w.pb_next_clicked();
        EXPECT_EQ(boxes.callCount(), before + 1);   // the number read's own message
        EXPECT_FALSE(w.pb_make.enabled());
        EXPECT_FALSE(w.pb_next.enabled());
        EXPECT_FALSE(w.dw_data.enabled());
        EXPECT_TRUE(w.pb_exit.enabled());
    }));
}

TEST_F(SingleVoid, ANumberTheDiskNoLongerHoldsBlankLocksTheWindow)
{
    ASSERT_TRUE(withWindow([&](w_fpzf_zfzz& w) {
        simdisk::DiskState st;
        ASSERT_TRUE(simdisk::loadState(disks.taxControl(), st));
        simdisk::StoredInvoice voided;
        voided.kind = simdisk::kBlankVoid;
        voided.code = kCode;
        voided.number = 1;
        voided.date = "20200101";
        st.invoices.push_back(voided);
        ASSERT_TRUE(simdisk::saveState(disks.taxControl(), st));
        w.pb_make_clicked();
        EXPECT_EQ(boxes.lastCall().text, "发票代码为：" + std::string(kCode) +
                                             "  发票号码为：00000001 的发票已经作废，不能作废此张发票！");
        EXPECT_FALSE(w.pb_make.enabled());
        EXPECT_FALSE(w.pb_next.enabled());
        EXPECT_FALSE(w.dw_data.enabled());
    }));
}

// The disk has voided the number (or may have) but the database does not
// keep it: the clerk is told with code and number and that the module must
// be entered again, the report file notes it, the window locks; nothing says
// success. The void's in-flight record stays, and the next start records the
// number voided as the window would have.
void SingleVoid::expectOutOfStep(bool holdReadLock, bool readBackLost, const std::string& says)
{
    std::unique_ptr<voidtest::OtherConnection> other;
    rt::sqlca().setBusyTimeout(20);
    ASSERT_TRUE(withWindow([&](w_fpzf_zfzz& w) {
        if (holdReadLock) {
            other = std::make_unique<voidtest::OtherConnection>(install);
            other->run("BEGIN");
            other->run("SELECT count(*) FROM ta000101");
        }
        if (readBackLost) {
            simdisk::injectPowerLoss(disks.taxControl(), kVoidCommand, true);
            simdisk::injectTransportFailure(disks.taxControl(), kReadBack);
        }
        boxes.queueAnswer(1);
        w.pb_make_clicked();
        const std::string shown = boxes.lastCall().text;
        EXPECT_NE(shown.find("发票代码为：" + std::string(kCode) + "  发票号码为：00000001" + says), std::string::npos)
            << shown;
        EXPECT_NE(shown.find("重新进入本功能"), std::string::npos);
        const std::vector<std::string> all = messages();
        EXPECT_EQ(std::count(all.begin(), all.end(), kDone), 0);
        EXPECT_FALSE(w.pb_make.enabled());
        EXPECT_FALSE(w.pb_next.enabled());
        EXPECT_FALSE(w.dw_data.enabled());
        other.reset();
    }));
    rt::sqlca().setBusyTimeout(5000);
    EXPECT_FALSE(stored("00000001"));
    EXPECT_EQ(onDisk("00000001"), simdisk::kBlankVoid);
    const std::vector<std::string> files = reports();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].find("00000001"), std::string::npos);
    const std::optional<fiinvoice::InFlightIssue> record = fiinvoice::findInFlight(kCode, "00000001");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, fiinvoice::kBlankVoid);

    const fiinvoice::SettledIssues settled = fiinvoice::settleInFlight(gnvo_skpcmd(), gs_skpbh, 1, 9, gs_kplx, true);
    EXPECT_EQ(settled.blankVoided.size(), 1u);
    EXPECT_EQ(boxes.lastCall().text, "以下空白发票已在税控盘中作废，已将作废记录保存到数据库：\n发票代码：" +
                                         std::string(kCode) + "  发票号码：00000001");
    const auto row = stored("00000001");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at("fpbz"), "1");
    EXPECT_EQ(row->at("zfr"), "开票员");
    EXPECT_FALSE(fiinvoice::findInFlight(kCode, "00000001"));
}

TEST_F(SingleVoid, TheDiskVoidedButTheCommitFailed)
{
    expectOutOfStep(true, false, " 的发票已在税控盘中作废，但未能保存到数据库");
}

TEST_F(SingleVoid, TheDiskMayHaveVoidedButCannotBeAsked)
{
    expectOutOfStep(false, true, " 的发票无法确认是否已在税控盘中作废");
}

TEST_F(SingleVoid, PowerLostAfterTheDiskStoredTheVoidIsSettledByReadingBack)
{
    ASSERT_TRUE(withWindow([&](w_fpzf_zfzz& w) {
        simdisk::injectPowerLoss(disks.taxControl(), kVoidCommand, true);
        boxes.queueAnswer(1);
        w.pb_make_clicked();
        EXPECT_EQ(boxes.lastCall().text, kDone);
    }));
    EXPECT_EQ(onDisk("00000001"), simdisk::kBlankVoid);
    ASSERT_TRUE(stored("00000001"));
    EXPECT_TRUE(reports().empty());
}

TEST_F(SingleVoid, AFailedUploadIsNamedOnceAfterTheVoid)
{
    gb_immediate_upload = true;
    ASSERT_TRUE(withWindow([&](w_fpzf_zfzz& w) {
        boxes.queueAnswer(1);
        const std::size_t before = boxes.callCount();
        w.pb_make_clicked();
        const std::vector<std::string> shown = messagesSince(before);
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), kDone), 1);
        EXPECT_NE(shown.back().find("未能上传"), std::string::npos) << shown.back();
        EXPECT_NE(shown.back().find("发票号码：00000001"), std::string::npos);
    }));
    gb_immediate_upload = false;
    EXPECT_TRUE(stored("00000001"));
}

// A voided blank number read through the invoice row set: its header and no
// item rows; item rows come back by line number; the face shows 26 columns.
TEST_F(SingleVoid, TheInvoiceRowSetReadsTheVoidedNumber)
{
    ASSERT_TRUE(withWindow([&](w_fpzf_zfzz& w) {
        boxes.queueAnswer(1);
        w.pb_make_clicked();
    }));
    rt::Transaction& tx = rt::sqlca();
    for (int xh : {2, 1})
        tx.execute("INSERT INTO ta000102 (jddm, jdhm, xh, xmmc, sjje, sfhs) VALUES (?, ?, ?, ?, 10, '1')",
                   {kCode, "00000009", xh, "运费" + std::to_string(xh)});
    ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
    tx.commit();
    const rt::DataWindowDefPtr defs[] = {fiinvoice::d_fpzf_zfzz_01(), fiinvoice::d_fpzf_zfzz_02(),
                                         fiinvoice::d_fpzf_zfzz_03()};
    long counts[3] = {};
    for (int i = 0; i < 3; ++i) {
        rt::DataStore ds(defs[i]);
        ds.settransobject(tx);
        counts[i] = ds.retrieve(kCode, "00000001");
    }
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(counts[2], 0);
    rt::DataStore fees(defs[1]);
    fees.settransobject(tx);
    ASSERT_EQ(fees.retrieve(kCode, "00000009"), 2);
    EXPECT_EQ(fees.getitemstring(1, "xmmc"), "运费1");
    EXPECT_EQ(fees.getitemstring(2, "xmmc"), "运费2");

    int shown = 0;
    for (const rt::ObjectDef& o : defs[0]->objects)
        if (o.kind == rt::ObjectKind::Column && o.visible) ++shown;
    EXPECT_EQ(shown, 26);
    rt::DataStore face(defs[0]);
    EXPECT_EQ(face.describe("t_fpzt.text t_fpzt.visible p_1.filename"), "作废\n0\n.\\image\\p_发票票样.jpg");
}

// The disk's day has reached the issuing end date: no number may be voided.
class PeriodOver : public voidtest::VoidingTest {
protected:
    static simdisk::DiskSpec endingToday()
    {
        simdisk::DiskSpec s = fwtest::stockedDisk();
        s.issueEndDate = rt::Date::today().format("YYYYMMDD");
        return s;
    }
    PeriodOver() : VoidingTest(endingToday()) {}
};

TEST_F(PeriodOver, TheSingleWindowOpensUnusableAndTheRangeWindowCloses)
{
    const std::string over = "当前日期已经超过开票终止日期，请到税务机关修改监控管理数据！";
    fwtest::Probe<w_fpzf_zfzz> single;
    bool locked = false;
    single.act = [&](w_fpzf_zfzz& w) {
        locked = !w.pb_make.enabled() && !w.pb_next.enabled() && !w.dw_data.enabled() && w.pb_exit.enabled();
        std::string why;
        // The range run's twin hands the same refusal back as text (result 3).
        w_fpzf_plzfzz range;
        range.is_dkdwdm = w.is_dkdwdm;
        EXPECT_EQ(range.wf_fpzf_compare_skpxx(kCode, "00000001", &why), 3);
        EXPECT_EQ(why, over);
    };
    rt::open(single);
    EXPECT_TRUE(single.acted);
    EXPECT_TRUE(locked);
    EXPECT_EQ(boxes.calls().at(0).text, over);

    fwtest::Probe<w_fpzf_plzfzz> range;
    bool opened = false;
    range.act = [&](w_fpzf_plzfzz&) { opened = true; };
    const std::size_t before = boxes.callCount();
    rt::open(range);
    EXPECT_FALSE(opened);
    EXPECT_EQ(messagesSince(before), std::vector<std::string>{over});
}

} // namespace
