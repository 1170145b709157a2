// The range voiding window on the simulated disk and the real database: its
// opening, the checks of the typed last number, runs that void every number
// and runs that stop at a failed one, with the result list.
#include "functions/voiding/void_outcome.h"
#include "functions/voiding/voiding_layouts.h"
#include "functions/voiding/w_fpzf_czjg.h"
#include "functions/voiding/w_fpzf_plzfzz.h"
#include "functions/register_function_windows.h"
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/issue_journal.h"
#include "invoice/issuing/issue_settling.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/transaction.h"
#include "sim/disk/faults.h"
#include "sim/disk/state.h"
#include "tests/functions/voiding_ground.h"

#include <gtest/gtest.h>

using namespace fifunctions;
using voidtest::kCode;

namespace {

const std::string kFirstQuestion = "此作废将无法还原，请您谨慎操作！是否继续？";
const std::string kSecondQuestion = "是否作废该段发票？";

struct ResultLine {
    std::string xh, fpdm, fphm, czjg, sbyy;
    bool operator==(const ResultLine&) const = default;
};

std::ostream& operator<<(std::ostream& o, const ResultLine& l)
{
    return o << l.xh << "|" << l.fpdm << "|" << l.fphm << "|" << l.czjg << "|" << l.sbyy;
}

class RangeVoid : public voidtest::VoidingTest {
protected:
    bool withWindow(std::function<void(w_fpzf_plzfzz&)> act)
    {
        fwtest::Probe<w_fpzf_plzfzz> w;
        w.act = [this, act = std::move(act)](w_fpzf_plzfzz& win) {
            win.showResults = [this](rt::DataStore& results) {
                ++listsOpened;
                shownLines.clear();
                for (long r = 1; r <= results.rowcount(); ++r)
                    shownLines.push_back({results.getitemstring(r, "xh"), results.getitemstring(r, "fpdm"),
                                          results.getitemstring(r, "fphm"), results.getitemstring(r, "czjg"),
                                          results.getitemstring(r, "sbyy")});
            };
            act(win);
        };
        rt::open(w);
        return w.acted;
    }
    // Types the last number and answers both questions Yes.
    void run(w_fpzf_plzfzz& w, const std::string& last)
    {
        type(w.dw_data, "fphm_zz", last);
        boxes.queueAnswers({1, 1});
        w.pb_make_clicked();
    }
    int listsOpened = 0;
    std::vector<ResultLine> shownLines;
};

TEST_F(RangeVoid, OpensOnTheDisksNextNumberWithTheLastNumberMasked)
{
    ASSERT_TRUE(withWindow([&](w_fpzf_plzfzz& w) {
        EXPECT_EQ(w.title(), gs_fpmc + gs_linkchar + "空白发票批量作废");
        EXPECT_EQ(w.dw_data.getitemstring(1, "fpdm"), kCode);
        EXPECT_EQ(w.dw_data.getitemstring(1, "fphm_qs"), "00000001");
        EXPECT_EQ(w.dw_data.getitemstring(1, "fphm_zz"), "00000001");
        EXPECT_EQ(w.ii_len_jdhm, 8);
        EXPECT_EQ(w.dw_data.store().describe("fphm_zz.editmask.mask"), "########");
    }));
}

TEST_F(RangeVoid, TheLastNumberIsCheckedBeforeAnythingIsAsked)
{
    struct Case {
        const char* last;
        std::vector<int> answers;
        std::vector<std::string> shown;
    } const cases[] = {
        {"0000003", {}, {"发票终止号码长度应该是 8 位数字！"}},
        {"000000031", {}, {"发票终止号码长度应该是 8 位数字！"}},
        {"0000000a", {}, {"发票终止号码长度应该是 8 位数字！"}},
        {"00000000", {}, {"发票终止号码应该大于等于发票起始号码！"}},
        {"00000003", {2}, {kFirstQuestion}},
        {"00000003", {1, 2}, {kFirstQuestion, kSecondQuestion}},
    };
    ASSERT_TRUE(withWindow([&](w_fpzf_plzfzz& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.last);
            w.dw_data.setitem(1, "fphm_zz", c.last);
            for (int a : c.answers) boxes.queueAnswer(a);
            const std::size_t before = boxes.callCount();
            w.pb_make_clicked();
            EXPECT_EQ(messagesSince(before), c.shown);
        }
    }));
    EXPECT_EQ(onDisk("00000001"), -1);
    EXPECT_FALSE(stored("00000001"));
    EXPECT_EQ(listsOpened, 0);
}

TEST_F(RangeVoid, ARunThatVoidsEveryNumberSaysHowManyAndMovesOn)
{
    ASSERT_TRUE(withWindow([&](w_fpzf_plzfzz& w) {
        run(w, "00000003");
        EXPECT_EQ(boxes.lastCall().text, "3 张发票作废成功！");
        EXPECT_EQ(w.dw_data.getitemstring(1, "fphm_qs"), "00000004");
        EXPECT_EQ(w.dw_data.getitemstring(1, "fphm_zz"), "00000004");
    }));
    EXPECT_EQ(listsOpened, 0);
    for (const char* n : {"00000001", "00000002", "00000003"}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(onDisk(n), simdisk::kBlankVoid);
        const auto row = stored(n);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->at("fpbz"), "1");
        EXPECT_EQ(row->at("zfr"), "");
        EXPECT_EQ(row->at("kpr"), "开票员");
    }
    EXPECT_EQ(onDisk("00000004"), -1);
}

TEST_F(RangeVoid, ARunEndsWhereTheDisksStockEnds)
{
    ASSERT_TRUE(withWindow([&](w_fpzf_plzfzz& w) {
        run(w, "00000012");
        EXPECT_EQ(boxes.lastCall().text, "10 张发票作废成功！");
    }));
    EXPECT_EQ(listsOpened, 0);
    EXPECT_EQ(onDisk("00000010"), simdisk::kBlankVoid);
    EXPECT_EQ(rows("SELECT count(*) FROM ta000101"), std::vector<std::string>{"10"});
}

TEST_F(RangeVoid, ARunStopsAtTheFirstNumberThatFailsAndListsWhatItTried)
{
    rt::Transaction& tx = rt::sqlca();
    tx.execute("CREATE TRIGGER no_second BEFORE INSERT ON ta000101 WHEN NEW.jdhm = '00000002' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
    tx.commit();
    ASSERT_TRUE(withWindow([&](w_fpzf_plzfzz& w) {
        run(w, "00000004");
        EXPECT_EQ(w.dw_data.getitemstring(1, "fphm_qs"), "00000002");
        // The list's rows stay in the window's store after it closed.
        EXPECT_EQ(w.ids_result->rowcount(), 2);
    }));
    EXPECT_EQ(listsOpened, 1);
    const std::vector<ResultLine> expected = {
        {"1", kCode, "00000001", "作废成功", ""},
        {"2", kCode, "00000002", "作废失败", "数据保存到数据库过程中失败！"},
    };
    EXPECT_EQ(shownLines, expected);
    EXPECT_EQ(onDisk("00000001"), simdisk::kBlankVoid);
    EXPECT_TRUE(stored("00000001"));
    EXPECT_EQ(onDisk("00000002"), -1);
    EXPECT_FALSE(stored("00000002"));
}

TEST_F(RangeVoid, ARefusalOfTheDiskIsTheNumbersReason)
{
    ASSERT_TRUE(withWindow([&](w_fpzf_plzfzz& w) {
        simdisk::injectRefusal(disks.taxControl(), 0x0a, 0x05, 0x24, 0x00);
        run(w, "00000002");
    }));
    ASSERT_EQ(shownLines.size(), 1u);
    EXPECT_EQ(shownLines[0].czjg, "作废失败");
    EXPECT_FALSE(shownLines[0].sbyy.empty());
    EXPECT_EQ(boxes.callCount(), 2u);   // the two questions only: the run shows no box of its own
    EXPECT_EQ(onDisk("00000001"), -1);
    EXPECT_FALSE(stored("00000001"));
}

TEST_F(RangeVoid, ANumberTheDiskVoidedButTheDatabaseLostStopsTheRun)
{
    std::unique_ptr<voidtest::OtherConnection> other;
    rt::sqlca().setBusyTimeout(20);
    ASSERT_TRUE(withWindow([&](w_fpzf_plzfzz& w) {
        other = std::make_unique<voidtest::OtherConnection>(install);
        other->run("BEGIN");
        other->run("SELECT count(*) FROM ta000101");
        run(w, "00000003");
        other.reset();
    }));
    rt::sqlca().setBusyTimeout(5000);
    ASSERT_EQ(shownLines.size(), 1u);
    EXPECT_EQ(shownLines[0].czjg, kVoidedNotSaved);
    EXPECT_NE(shownLines[0].sbyy.find("发票号码为：00000001 的发票已在税控盘中作废，但未能保存到数据库"),
              std::string::npos);
    const std::vector<std::string> shown = messages();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& m) {
        return m.find("重新进入本功能") != std::string::npos;
    }));
    EXPECT_EQ(reports().size(), 1u);
    EXPECT_EQ(onDisk("00000001"), simdisk::kBlankVoid);
    EXPECT_EQ(onDisk("00000002"), -1);

    // The next start records the number as the range run would have: no voider.
    EXPECT_EQ(fiinvoice::settleInFlight(gnvo_skpcmd(), gs_skpbh, 1, 9, gs_kplx, true).blankVoided.size(), 1u);
    const auto row = stored("00000001");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at("zfr"), "");
    EXPECT_EQ(row->at("kpr"), "开票员");
    EXPECT_TRUE(fiinvoice::pendingInFlight().empty());
}

TEST(RangeResultList, ShowsTheCallersRowsAndLeavesThemWithIt)
{
    rt::DataStore results(d_fpzf_plzfzz_czjg());
    for (const char* n : {"00000001", "00000002"}) {
        const long r = results.insertrow(0);
        results.setitem(r, "xh", std::to_string(r));
        results.setitem(r, "fphm", n);
    }
    gs_fpmc = "货物运输业增值税专用发票";
    gs_linkchar = "－";
    for (auto make : {&w_fpzf_czjg::forRange, &w_fpzf_czjg::forIssued}) {
        std::unique_ptr<w_fpzf_czjg> made = make();
        fwtest::Probe<w_fpzf_czjg> w(made->className(), made->is_title, made->dw_data.store().def().name == "d_fpzf_plzfzz_czjg"
                                                                             ? d_fpzf_plzfzz_czjg()
                                                                             : fifunctions::d_fpzf_zfsj_czjg());
        long seen = -1;
        w.act = [&](w_fpzf_czjg& win) { seen = win.dw_data.rowcount(); };
        rt::openwithparm(w, &results);
        EXPECT_EQ(seen, 2);
        EXPECT_EQ(w.title(), gs_fpmc + gs_linkchar + made->is_title);
        EXPECT_EQ(results.rowcount(), 2);
        EXPECT_EQ(w.dw_data.rowcount(), 0);
    }
    fwtest::Probe<w_fpzf_czjg> empty("w_fpzf_zfsj_czjg", "已开具发票作废清单", d_fpzf_zfsj_czjg());
    long seen = -1;
    empty.act = [&](w_fpzf_czjg& win) { seen = win.dw_data.rowcount(); };
    rt::open(empty);
    EXPECT_EQ(seen, 0);
}

} // namespace

namespace {

TEST(VoidingWindows, TheirModuleCodesOpenThem)
{
    fifunctions::registerFunctionWindows();
    const struct {
        const char* code;
        const char* className;
    } codes[] = {{"00010011", "w_fpzf_zfsj"}, {"00010013", "w_fpzf_zfzz"}, {"00010015", "w_fpzf_plzfzz"}};
    for (const auto& c : codes) {
        ASSERT_EQ(fiinvoice::classOfModuleCode(c.code), c.className);
        const std::unique_ptr<rt::Window> w = fiinvoice::createModuleWindow(c.className);
        ASSERT_TRUE(w) << c.className;
        EXPECT_EQ(w->className(), c.className);
    }
    for (const char* list : {"w_fpzf_plzfzz_czjg", "w_fpzf_zfsj_czjg"}) {
        const std::unique_ptr<rt::Window> w = fiinvoice::createModuleWindow(list);
        ASSERT_TRUE(w) << list;
        EXPECT_EQ(w->className(), list);
    }
}

} // namespace
