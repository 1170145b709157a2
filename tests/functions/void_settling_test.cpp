// Voids that did not finish, and what the next start makes of them: the
// voiding windows stopped hard at each point of a void (a child process that
// ends there without unwinding anything), then the start's settling, and the
// disk and the database compared invoice by invoice; records that cannot be
// read; issuing and voiding refused while anything is unsettled; the clerk
// told when a void's transfer broke.
#include "device/nvo_skpcmd_inherit.h"
#include "functions/batch/w_plkj_plkj.h"
#include "functions/issuing/issuing_window.h"
#include "functions/issuing/w_dzkj_zskj.h"
#include "functions/queries/query_window.h"
#include "functions/voiding/w_fpzf_plzfzz.h"
#include "functions/voiding/w_fpzf_zfsj.h"
#include "functions/voiding/w_fpzf_zfzz.h"
#include "invoice/issue_journal.h"
#include "invoice/issuing/issue_settling.h"
#include "invoice/module_globals.h"
#include "invoice/module_params.h"
#include "invoice/module_windows.h"
#include "invoice/w_main.h"
#include "runtime/transaction.h"
#include "sim/disk/faults.h"
#include "sim/disk/state.h"
#include "tests/functions/voiding_ground.h"
#include "tests/support/full_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace fifunctions;
using fiinvoice::VoidStage;
using voidtest::kCode;
namespace fs = std::filesystem;

namespace {

constexpr int kVoidCommand = 0x0a;
constexpr int kClockCommand = 0x04;
constexpr int kClockModule = 0x3b;

const char* const kRefused = "以下发票的开具或作废尚未与税控盘核对，核对之前不能开具或作废发票，请检查税控盘后重新进入本功能：";

// Runs `click` in a child process that ends hard when the void reaches
// `stage` for the `nth` time; answers the child's exit code (0: it got there).
int stoppedAt(VoidStage stage, int nth, std::function<void(VoidStage)>& seam, const std::function<void()>& click)
{
    int seen = 0;
    seam = [&seen, stage, nth](VoidStage s) {
        if (s == stage && ++seen == nth) ::_exit(0);
    };
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        click();
        ::_exit(3);   // the stage was never reached
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    seam = nullptr;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string number(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08d", n);
    return buf;
}

class VoidSettling : public voidtest::VoidingTest {
protected:
    template <class W>
    bool withWindow(std::function<void(W&)> act)
    {
        fwtest::Probe<W> w;
        w.act = std::move(act);
        rt::open(w);
        return w.acted;
    }
    // What the module's start runs before its function window opens.
    fiinvoice::SettledIssues startAgain()
    {
        return fiinvoice::settleInFlight(gnvo_skpcmd(), gs_skpbh, gi_swyy, gi_fpbm, gs_kplx, true);
    }
    // Writes a record file as a damaged or foreign program would leave it.
    fs::path writeRecordFile(const std::string& name, const std::string& bytes)
    {
        fs::create_directories(fiinvoice::inFlightFolder());
        const fs::path p = fs::path(fiinvoice::inFlightFolder()) / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    // The ways a record is left behind unsettled: a record of a void of
    // number `n` whose disk could not be asked at the last start.
    void leaveUnsettled(const std::string& n)
    {
        fiinvoice::InFlightIssue r;
        r.disk = gs_skpbh;
        r.swyy = 1;
        r.fpbm = 9;
        r.fpdm = kCode;
        r.fphm = n;
        r.kind = fiinvoice::kBlankVoid;
        r.stamp = rt::DateTime::now().format("YYYY-MM-DD HH:MM:SS");
        r.zfr = r.kpr = gs_yhmc;
        std::string why;
        ASSERT_TRUE(fiinvoice::recordInFlight(r, why)) << why;
    }
};

// The single window stopped after the record, after the disk's answer and
// after the commit: the next start leaves the disk and the database in
// agreement, and a number the disk voided is saved exactly as the window
// saves it (the same row as a void that went through, but for its number
// and the clock reading it kept).
TEST_F(VoidSettling, TheSingleWindowStoppedAnywhereIsSettledAtTheNextStart)
{
    struct Case {
        const char* name;
        VoidStage stage;
        const char* fphm;
        bool voidedOnDisk;
        std::vector<std::string> fiinvoice::SettledIssues::*told;   // the list it is settled into, or none
    } const cases[] = {
        {"after the record", VoidStage::Recorded, "00000001", false, &fiinvoice::SettledIssues::voidDropped},
        {"after the disk's answer", VoidStage::DeviceVoided, "00000001", true, &fiinvoice::SettledIssues::blankVoided},
        {"after the commit", VoidStage::Committed, "00000002", true, nullptr},
    };
    std::optional<fiinvoice::InFlightIssue> settledRecord;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(withWindow<w_fpzf_zfzz>([&](w_fpzf_zfzz& w) {
            ASSERT_EQ(w.dw_data.getitemstring(1, "jdhm"), c.fphm);
            boxes.queueAnswer(1);
            EXPECT_EQ(stoppedAt(c.stage, 1, w.onVoidStage, [&] { w.pb_make_clicked(); }), 0);
        }));
        EXPECT_EQ(onDisk(c.fphm) == simdisk::kBlankVoid, c.voidedOnDisk);
        const std::optional<fiinvoice::InFlightIssue> record = fiinvoice::findInFlight(kCode, c.fphm);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->kind, fiinvoice::kBlankVoid);
        if (c.stage == VoidStage::DeviceVoided) settledRecord = record;

        const std::size_t before = boxes.callCount();
        const fiinvoice::SettledIssues s = startAgain();
        EXPECT_TRUE(s.settledAll());
        if (c.told) {
            EXPECT_EQ(s.*(c.told), std::vector<std::string>{"发票代码：" + std::string(kCode) + "  发票号码：" + c.fphm});
            EXPECT_EQ(boxes.callCount(), before + 1);
            EXPECT_EQ(boxes.lastCall().title, "提示信息");
        } else {
            EXPECT_FALSE(s.any());   // complete already: nothing to tell
        }
        EXPECT_EQ(disagreements(), std::vector<std::string>{});
        EXPECT_TRUE(fiinvoice::pendingInFlight().empty());
    }

    // A void that went through, for comparison.
    ASSERT_TRUE(withWindow<w_fpzf_zfzz>([&](w_fpzf_zfzz& w) {
        boxes.queueAnswer(1);
        w.pb_make_clicked();
        EXPECT_EQ(boxes.lastCall().text, "发票作废成功！");
    }));
    auto settled = stored("00000001");
    auto clean = stored("00000003");
    ASSERT_TRUE(settled && clean && settledRecord);
    EXPECT_EQ(settled->at("kpsj"), settledRecord->stamp);
    EXPECT_EQ(settled->at("zfsj"), settledRecord->stamp);
    EXPECT_EQ(settled->at("kprq"), settledRecord->stamp.substr(0, 10) + " 00:00:00");
    EXPECT_EQ(settled->at("zfrq"), settled->at("kprq"));
    for (const char* differs : {"jdhm", "kprq", "kpsj", "zfrq", "zfsj"}) {
        settled->erase(differs);
        clean->erase(differs);
    }
    EXPECT_EQ(*settled, *clean);
}

TEST_F(VoidSettling, TheRangeRunStoppedAtItsSecondNumberKeepsTheFirstAndSettlesTheSecond)
{
    ASSERT_TRUE(withWindow<w_fpzf_plzfzz>([&](w_fpzf_plzfzz& w) {
        type(w.dw_data, "fphm_zz", "00000004");
        boxes.queueAnswers({1, 1});
        EXPECT_EQ(stoppedAt(VoidStage::DeviceVoided, 2, w.onVoidStage, [&] { w.pb_make_clicked(); }), 0);
    }));
    EXPECT_EQ(onDisk("00000002"), simdisk::kBlankVoid);
    EXPECT_EQ(onDisk("00000003"), -1);
    const fiinvoice::SettledIssues s = startAgain();
    EXPECT_EQ(s.blankVoided, std::vector<std::string>{"发票代码：" + std::string(kCode) + "  发票号码：00000002"});
    EXPECT_EQ(disagreements(), std::vector<std::string>{});
    // As the range run records it: the clerk, no voider.
    EXPECT_EQ(stored("00000002")->at("zfr"), "");
    EXPECT_EQ(stored("00000002")->at("kpr"), "开票员");
}

TEST_F(VoidSettling, TheIssuedInvoiceWindowStoppedAnywhereIsSettledAtTheNextStart)
{
    const std::string numbers[] = {issuedAndSaved(), issuedAndSaved(), issuedAndSaved()};
    const struct {
        const char* name;
        VoidStage stage;
        bool voidedOnDisk;
        std::vector<std::string> fiinvoice::SettledIssues::*told;
    } cases[] = {
        {"after the record", VoidStage::Recorded, false, &fiinvoice::SettledIssues::voidDropped},
        {"after the disk's answer", VoidStage::DeviceVoided, true, &fiinvoice::SettledIssues::voided},
        {"after the commit", VoidStage::Committed, true, nullptr},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& c = cases[i];
        const std::string& n = numbers[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(withWindow<w_fpzf_zfsj>([&](w_fpzf_zfsj& w) {
            w.showResults = [](rt::DataStore&) {};
            const std::string today = rt::Date::today().format("YYYY-MM-DD");
            w.em_qsrq.setText(today);
            w.em_zzrq.setText(today);
            w.pb_query_clicked();
            for (long r = 1; r <= w.dw_data.rowcount(); ++r)
                w.dw_data.setitem(r, "xzbz", std::string(w.dw_data.getitemstring(r, "jdhm") == n ? "1" : "0"));
            boxes.queueAnswers({1, 1});
            EXPECT_EQ(stoppedAt(c.stage, 1, w.onVoidStage, [&] { w.pb_make_clicked(); }), 0);
        }));
        EXPECT_EQ(onDisk(n) == simdisk::kVoidedPositive, c.voidedOnDisk);
        const std::optional<fiinvoice::InFlightIssue> record = fiinvoice::findInFlight(kCode, n);
        ASSERT_TRUE(record);
        const fiinvoice::SettledIssues s = startAgain();
        EXPECT_TRUE(s.settledAll());
        if (c.told)
            EXPECT_EQ(s.*(c.told), std::vector<std::string>{"发票代码：" + std::string(kCode) + "  发票号码：" + n});
        else
            EXPECT_FALSE(s.any());
        EXPECT_EQ(disagreements(), std::vector<std::string>{});
        if (c.voidedOnDisk) {
            // As the run records a void: its clock reading and its voider.
            const auto row = stored(n);
            EXPECT_EQ(row->at("zfsj"), record->stamp);
            EXPECT_EQ(row->at("zfr"), "开票员");
        }
    }
    EXPECT_TRUE(fiinvoice::pendingInFlight().empty());
}

// A record that cannot be read is named to the clerk, kept (never dropped),
// and what the disk holds for its day is saved; the next start is quiet.
TEST_F(VoidSettling, AnUnreadableRecordIsNamedKeptAndItsDaySettledFromTheDisk)
{
    const struct {
        const char* name;
        const char* suffix;
        std::string bytes;
    } cases[] = {
        {"empty", ".issue", ""},
        {"random bytes", ".issue", std::string("\x8f\x01\xff\x00\x13garbage\x7f", 14)},
        {"no kind line", ".issue", "disk=661000000001\napplication=1\ntype=9\ncode=144031100001\nnumber=00000001\n"},
        {"a stray temporary file", ".issue.tmp", "disk=66100"},
        {"a void without its clock reading", ".void",
         "disk=661000000001\napplication=1\ntype=9\ncode=144031100001\nnumber=00000001\nkind=blank\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An invoice the disk holds that the database lost, as a stopped issue leaves it.
        const std::string n = issueOn(rt::Date::today());
        const std::string name = std::string(kCode) + "_" + n + c.suffix;
        writeRecordFile(name, c.bytes);
        EXPECT_EQ(fiinvoice::scanInFlight().unreadable.size(), 1u);

        const fiinvoice::SettledIssues s = startAgain();
        ASSERT_EQ(s.kept.size(), 1u);
        EXPECT_EQ(s.kept[0].rfind(name, 0), 0u) << s.kept[0];
        EXPECT_NE(boxes.lastCall().text.find(name), std::string::npos) << boxes.lastCall().text;
        EXPECT_NE(boxes.lastCall().text.find("发票号码：" + n), std::string::npos) << boxes.lastCall().text;
        EXPECT_TRUE(fs::exists(fs::path(fiinvoice::unreadableFolder()) / name));
        EXPECT_FALSE(fs::exists(fs::path(fiinvoice::inFlightFolder()) / name));
        EXPECT_EQ(disagreements(), std::vector<std::string>{});
        EXPECT_FALSE(startAgain().any());
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(fiinvoice::unreadableFolder()), fs::directory_iterator()), 5);
}

// While anything is unsettled, every window that issues or voids refuses
// with the record named, and queries still open; the start that can read
// the disk settles it and the windows open again.
TEST_F(VoidSettling, IssuingAndVoidingWaitUntilAStartHasSettledEverything)
{
    leaveUnsettled("00000005");
    const fs::path damaged = writeRecordFile("144031100001_00000007.issue", "kind=");
    // Each fault is used once: enough of them that the disk answers nothing.
    for (int i = 0; i < 20; ++i) simdisk::injectTransportFailure(disks.taxControl(), -1);
    const fiinvoice::SettledIssues left = startAgain();
    simdisk::clearFaults(disks.taxControl());
    EXPECT_EQ(left.unsettledVoids.size(), 1u);
    EXPECT_EQ(left.unreadable, std::vector<std::string>{damaged.string()});
    EXPECT_EQ(boxes.lastCall().title, "出错信息");
    EXPECT_TRUE(fs::exists(damaged));

    const std::string names = "\n发票代码：" + std::string(kCode) + "  发票号码：00000005（作废）\n无法读取的记录文件：" +
                              damaged.string();
    const auto refuses = [&](const char* window, const std::function<bool()>& open) {
        SCOPED_TRACE(window);
        const std::size_t before = boxes.callCount();
        EXPECT_FALSE(open());
        const std::vector<std::string> shown = messagesSince(before);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], kRefused + names);
    };
    refuses("single issuing", [&] {
        fwtest::Probe<w_dzkj_zskj> w;
        w.act = [](w_dzkj_zskj&) {};
        rt::open(w);
        return w.acted;
    });
    refuses("batch issuing", [&] { return withWindow<w_plkj_plkj>([](w_plkj_plkj&) {}); });
    refuses("single blank void", [&] { return withWindow<w_fpzf_zfzz>([](w_fpzf_zfzz&) {}); });
    refuses("range void", [&] { return withWindow<w_fpzf_plzfzz>([](w_fpzf_plzfzz&) {}); });
    refuses("issued void", [&] { return withWindow<w_fpzf_zfsj>([](w_fpzf_zfsj&) {}); });
    struct Query : w_fpcx_fphm {
        bool opened = false;
        long open() override
        {
            w_fpcx_fphm::open();
            opened = isOpen();
            rt::close(*this);
            return 0;
        }
    } query;
    rt::open(query);
    EXPECT_TRUE(query.opened);
    EXPECT_EQ(onDisk("00000005"), -1);

    // A start that reads the disk settles both; voiding opens again.
    const fiinvoice::SettledIssues s = startAgain();
    EXPECT_TRUE(s.settledAll());
    EXPECT_EQ(s.voidDropped.size(), 1u);
    EXPECT_EQ(s.kept.size(), 1u);
    EXPECT_TRUE(fiinvoice::unsettledRecords(gs_skpbh, gi_swyy, gi_fpbm).empty());
    EXPECT_TRUE(withWindow<w_fpzf_zfzz>([](w_fpzf_zfzz&) {}));
}

// The module program settles at its start, before its function window
// opens, and tells the clerk.
TEST_F(VoidSettling, TheModuleStartSettlesBeforeTheFunctionWindowOpens)
{
    ASSERT_TRUE(withWindow<w_fpzf_zfzz>([&](w_fpzf_zfzz& w) {
        boxes.queueAnswer(1);
        EXPECT_EQ(stoppedAt(VoidStage::DeviceVoided, 1, w.onVoidStage, [&] { w.pb_make_clicked(); }), 0);
    }));
    fiinvoice::registerIssuingWindows();
    std::vector<std::string> shownBeforeOpening;
    bool recordLeft = true;
    fiinvoice::registerModuleWindow("w_fpzf_zfzz", [&] {
        struct Seen : w_ancestor {
            std::function<void()> onOpen;
            Seen() : w_ancestor("w_fpzf_zfzz") { setWindowType(rt::WindowType::Response); }
            long open() override
            {
                onOpen();
                rt::close(*this);
                return 0;
            }
        };
        auto w = std::make_unique<Seen>();
        w->onOpen = [&] {
            shownBeforeOpening = messages();
            recordLeft = !fiinvoice::pendingInFlight().empty();
        };
        return w;
    });
    const std::size_t before = boxes.callCount();
    {
        w_main host;
        rt::openwithparm(host, fiinvoice::formatModuleParams({gs_skpbh, "1", "88888888", "9", "开票员", "00010013", ""}));
        EXPECT_EQ(host.outcome(), w_main::Outcome::FunctionRan);
    }
    w_main::setBeforeFunction(nullptr);
    fiinvoice::unregisterModuleWindow("w_fpzf_zfzz");
    ASSERT_EQ(shownBeforeOpening.size(), before + 1);
    EXPECT_EQ(shownBeforeOpening.back(), "以下空白发票已在税控盘中作废，已将作废记录保存到数据库：\n发票代码：" +
                                             std::string(kCode) + "  发票号码：00000001");
    EXPECT_FALSE(recordLeft);
    ASSERT_TRUE(database.of_database_open());
    EXPECT_EQ(disagreements(), std::vector<std::string>{});
}

// A void whose transfer broke tells the clerk what broke and that the
// number is not voided; nothing is left in flight and the void may be tried
// again. The clock read comes before the question, the void's own commands
// after it.
TEST_F(VoidSettling, ABrokenTransferOfTheSingleVoidIsToldWithWhatTheDiskHolds)
{
    const struct {
        const char* name;
        std::function<void(const std::string&)> fault;
        bool beforeTheQuestion;
        const char* broke;
    } cases[] = {
        {"clock read", [](const std::string& d) { simdisk::injectTransportFailure(d, kClockCommand); }, true,
         "读取当前日期和时间，通讯错误！"},
        {"void command", [](const std::string& d) { simdisk::injectTransportFailure(d, kVoidCommand); }, false,
         "作废发票，通讯错误！"},
        {"power lost before the disk stored it",
         [](const std::string& d) { simdisk::injectPowerLoss(d, kVoidCommand, false); }, false, "作废发票，通讯错误！"},
        // The disk's opening asks the clock module first and lets a failure pass.
        {"the void's clock module",
         [](const std::string& d) {
             simdisk::injectTransportFailure(d, kClockModule);
             simdisk::injectTransportFailure(d, kClockModule);
         },
         false, "查询时钟模块工作状态，通讯错误！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(withWindow<w_fpzf_zfzz>([&](w_fpzf_zfzz& w) {
            if (c.beforeTheQuestion) {
                c.fault(disks.taxControl());
            } else {
                // Right before the device is asked, after every check.
                w.onVoidStage = [&](VoidStage s) {
                    if (s == VoidStage::Recorded) c.fault(disks.taxControl());
                };
                boxes.queueAnswer(1);
            }
            const std::size_t before = boxes.callCount();
            w.pb_make_clicked();
            const std::vector<std::string> shown = messagesSince(before);
            ASSERT_EQ(shown.size(), c.beforeTheQuestion ? 1u : 2u);   // [the question,] what broke
            EXPECT_EQ(shown.back().rfind(c.broke, 0), 0u) << shown.back();
            EXPECT_NE(shown.back().find("未作废"), std::string::npos) << shown.back();
            EXPECT_TRUE(w.pb_make.enabled());
        }));
        simdisk::clearFaults(disks.taxControl());
        EXPECT_EQ(onDisk("00000001"), -1);
        EXPECT_FALSE(stored("00000001"));
        EXPECT_TRUE(fiinvoice::pendingInFlight().empty());
    }
}

// A full file system refuses the void's in-flight record: told as storage,
// and nothing is voided.
TEST_F(VoidSettling, AFullDiskIsToldAsAStorageFailure)
{
    int child = -1;
    ASSERT_TRUE(withWindow<w_fpzf_zfzz>([&](w_fpzf_zfzz& w) {
        child = fitest::inFullFolder(fiinvoice::inFlightFolder(), [&] {
            boxes.queueAnswer(1);
            w.pb_make_clicked();
            return boxes.lastCall().text == "本机磁盘写入失败（磁盘空间已满），发票未作废！" && w.pb_make.enabled() ? 0 : 1;
        });
    }));
    if (child == fitest::kCannotFillFolder) GTEST_SKIP() << "no mount namespace for a full folder";
    EXPECT_EQ(child, 0);
    EXPECT_EQ(onDisk("00000001"), -1);
    EXPECT_FALSE(stored("00000001"));
}

} // namespace
