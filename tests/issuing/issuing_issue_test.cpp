// The issue command of both windows, end to end on the simulated disk and
// the installation's SQLite file: what the disk holds, what the database
// holds, what the clerk is told and what the window still allows, for a
// clean issue and for every fault on the way.
#include "tests/issuing/issuing_fixture.h"

#include "invoice/issue_journal.h"
#include "invoice/issuing/issue_settling.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/module_globals.h"
#include "runtime/transaction.h"
#include "sim/disk/faults.h"
#include "sim/taxserver/tax_server.h"
#include "tests/support/invoice_stores.h"
#include "tests/support/full_folder.h"
#include "tests/support/other_connection.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace issuingtest;

namespace {

// The invoice as the database holds it; nullopt when no header row.
struct Stored {
    std::string skm, fpbz, tphm, xmmc;
    long fees = 0, cargo = 0;
};

std::optional<Stored> stored(const std::string& fphm)
{
    rt::Transaction& tx = rt::sqlca();
    const auto head = tx.selectInto("SELECT skm, fpbz, tphm FROM ta000101 WHERE jddm = ? AND jdhm = ?", {kCode, fphm},
                                    {rt::ColType::String, rt::ColType::String, rt::ColType::String});
    if (!head) return std::nullopt;
    Stored s;
    s.skm = (*head)[0].toString();
    s.fpbz = (*head)[1].toString();
    s.tphm = (*head)[2].toString();
    const auto fees = tx.selectInto("SELECT count(*), max(xmmc) FROM ta000102 WHERE jddm = ? AND jdhm = ?",
                                    {kCode, fphm}, {rt::ColType::Long, rt::ColType::String});
    s.fees = static_cast<long>((*fees)[0].toLong());
    s.xmmc = (*fees)[1].toString();
    const auto cargo = tx.selectInto("SELECT count(*) FROM ta000103 WHERE jddm = ? AND jdhm = ?", {kCode, fphm},
                                     {rt::ColType::Long});
    s.cargo = static_cast<long>((*cargo)[0].toLong());
    tx.commit();
    return s;
}

// The kind the disk holds the number as; -1 none.
int onDisk(IssuingGround& g, const std::string& fphm)
{
    int kind = -1;
    g.editDisk([&](simdisk::DiskState& st) {
        for (const simdisk::StoredInvoice& i : st.invoices)
            if (i.code == kCode && i.number == std::stoul(fphm)) kind = i.kind;
    });
    return kind;
}

using fitest::OtherConnection;

// Every invoice the disk holds is in the database with the code the disk
// reads back and as many fee lines, and the database holds no other.
void expectSidesAgree(IssuingGround& g)
{
    std::vector<uint32_t> numbers;
    g.editDisk([&](simdisk::DiskState& st) {
        for (const simdisk::StoredInvoice& i : st.invoices)
            if (i.code == kCode) numbers.push_back(i.number);
    });
    nvo_fpmx2skp_inherit codec;
    for (uint32_t n : numbers) {
        char number[16];
        std::snprintf(number, sizeof number, "%08u", n);
        SCOPED_TRACE(number);
        InvoiceStores back;
        std::string why;
        ASSERT_EQ(codec.of_read_fpmx_code(kDisk, 1, 9, gs_kplx, "", "", "", "", kCode, number, number, back.span(),
                                          false, why),
                  1)
            << why;
        ASSERT_EQ(back.header.rowcount(), 1);
        const std::optional<Stored> s = stored(number);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->skm, fiinvoice::codeFromReadBack(back.header.getitemstring(1, "skm")));
        EXPECT_EQ(s->fees, back.fees.rowcount());
    }
    const auto rows = rt::sqlca().selectInto("SELECT count(*) FROM ta000101", {}, {rt::ColType::Long});
    rt::sqlca().commit();
    EXPECT_EQ(static_cast<std::size_t>((*rows)[0].toLong()), numbers.size());
}

const char* const kSuccess = "发票开具成功！";

std::string lead(const std::string& fphm)
{
    return std::string("发票代码为：") + kCode + "  发票号码为：" + fphm + " 的发票";
}

} // namespace

TEST(IssueCommand, PositiveInvoiceIsSavedEncipheredIssuedAndCoded)
{
    IssuingGround g;
    Probe<w_dzkj_zskj> w;
    std::string number;
    ASSERT_TRUE(g.openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
        fillValidInvoice(win, FreshInvoice(win));
        // A trailing empty fee line is not saved.
        win.dw_data2.insertrow(0);
        number = win.dw_data1.getitemstring(1, "jdhm");

        // No at the question: nothing stored anywhere.
        g.boxes.queueAnswer(2);
        win.pb_make_clicked();
        EXPECT_EQ(g.boxes.lastCall().text, "是否开具发票？");
        EXPECT_EQ(g.boxes.lastCall().buttons, rt::Buttons::YesNo);
        EXPECT_EQ(g.boxes.lastCall().defaultButton, 2);
        EXPECT_FALSE(stored(number));
        EXPECT_EQ(onDisk(g, number), -1);
        EXPECT_TRUE(win.pb_make.enabled());

        g.boxes.queueAnswer(1);
        win.pb_make_clicked();
        EXPECT_EQ(g.boxes.lastCall().text, kSuccess);
        EXPECT_EQ(g.boxes.lastCall().title, "提示信息");
        const std::string skm = win.dw_data1.getitemstring(1, "skm");
        EXPECT_FALSE(skm.empty());
        EXPECT_FALSE(win.dw_data1.describe("t_skm.text").empty());
        EXPECT_FALSE(win.pb_make.enabled());
        EXPECT_FALSE(win.dw_data1.enabled());
        EXPECT_FALSE(win.dw_data2.enabled());
        EXPECT_TRUE(win.pb_print.enabled());
        EXPECT_TRUE(win.pb_next.enabled());
        EXPECT_TRUE(win.pb_setup.enabled());

        const std::optional<Stored> s = stored(number);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->skm, skm);
        EXPECT_EQ(s->fpbz, "0");
        EXPECT_EQ(s->fees, 1);
        EXPECT_EQ(s->cargo, 0);
        EXPECT_NE(s->xmmc, "运费");   // the fee name is kept enciphered
        EXPECT_FALSE(s->xmmc.empty());
    }));
    EXPECT_EQ(onDisk(g, number), simdisk::kPositive);
    EXPECT_TRUE(fiinvoice::pendingInFlight().empty());
}

// With immediate upload on, the issued invoice is read back from the disk
// and sent to the tax authority; a refusal there changes nothing of the
// invoice, which stays issued, committed and coded.
TEST(IssueCommand, ImmediateUploadSendsTheIssuedInvoiceAndARefusalKeepsItIssued)
{
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "refused" : "accepted");
        IssuingGround g;
        simtax::TaxServer server;
        ASSERT_GT(server.start(), 0);
        if (refuse) server.refuseBusiness("KPXXSC");
        gs_fpbm = "kesr";
        rt::Transaction& tx = rt::sqlca();
        ASSERT_EQ(tx.execute("create table tn000031 (fpbm varchar(10) not null primary key, uploadhost varchar(100), "
                             "uploadport varchar(10), uploadtype varchar(1), uploadwebpos varchar(100), "
                             "proxyhost varchar(100), proxyport varchar(10), proxytype varchar(10), "
                             "username varchar(50), userpasswd varchar(200), autoupload varchar(1), "
                             "timeoutsec integer)"),
                  0)
            << tx.sqlerrtext;
        ASSERT_EQ(tx.execute("insert into tn000031 values ('kesr','127.0.0.1',?,'1','/any/path','','','直连','','',"
                             "'0',900)",
                             {rt::Value(std::to_string(server.port()))}),
                  0)
            << tx.sqlerrtext;
        tx.commit();
        gb_immediate_upload = true;

        Probe<w_dzkj_zskj> w;
        std::string number;
        ASSERT_TRUE(g.openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
            fillValidInvoice(win, FreshInvoice(win));
            number = win.dw_data1.getitemstring(1, "jdhm");
            g.boxes.queueAnswer(1);
            win.pb_make_clicked();
            EXPECT_EQ(g.boxes.lastCall().text, kSuccess);
            EXPECT_TRUE(win.pb_next.enabled());
        }));
        gb_immediate_upload = false;

        // The server answered the upload either way: the read-back reached it.
        const std::vector<simtax::Upload> sent = server.uploads();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_FALSE(sent[0].fpmx.empty());
        const std::optional<Stored> s = stored(number);
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->skm.empty());
        EXPECT_EQ(onDisk(g, number), simdisk::kPositive);
        EXPECT_TRUE(fiinvoice::pendingInFlight().empty());
    }
}

TEST(IssueCommand, NegativeInvoiceReversesAnIssuedOne)
{
    IssuingGround g;
    const std::string reversed = g.issuePositive([](InvoiceStores& s) {
        s.header.setitem(1, "kprq", rt::DateTime(rt::DateTime::now().date().addMonths(-1), rt::Time()));
    });
    Probe<w_dzkj_fskj> w;
    std::string number;
    ASSERT_TRUE(g.openAndLook<w_dzkj_fskj>(w, [&](w_dzkj_fskj& win) {
        fillValidInvoice(win, FreshInvoice(win));
        win.dw_data1.setitem(1, "tphm", reversed);
        number = win.dw_data1.getitemstring(1, "jdhm");
        g.boxes.queueAnswer(1);
        win.pb_make_clicked();
        EXPECT_EQ(g.boxes.lastCall().text, kSuccess);
        const std::optional<Stored> s = stored(number);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->fpbz, "2");
        EXPECT_EQ(s->tphm, reversed);
        EXPECT_EQ(s->skm, win.dw_data1.getitemstring(1, "skm"));
    }));
    EXPECT_EQ(onDisk(g, number), simdisk::kNegative);
}

// Each fault on the road, on a fresh disk and database: the invoice is
// either on the disk and in the database with its code, on neither, or on
// the disk with its in-flight record kept and the window locked.
TEST(IssueCommand, FaultsNeverLeaveAnInvoiceOnOneSideOnly)
{
    enum Outcome { Issued, NotIssued, SaveFailed, Unsettled };
    struct Case {
        const char* name;
        std::function<void(IssuingGround&, std::unique_ptr<OtherConnection>&)> fault;
        Outcome outcome;
        const char* message;   // "" the device layer's own
        bool rowKept = false;  // an unsettled invoice whose rows were committed
    };
    const std::string notSaved = "已开具到税控盘，但未能完整保存到数据库，请重新进入本功能！";
    const std::string inDoubt = "无法确认是否已开具到税控盘，请检查税控盘后重新进入本功能！";
    const Case cases[] = {
        {"device refusal",
         [](IssuingGround& g, auto&) { simdisk::injectRefusal(g.disks.taxControl(), 0x09, 0x05, 0x24, 0x00); },
         NotIssued, ""},
        {"transport failure", [](IssuingGround& g, auto&) { simdisk::injectTransportFailure(g.disks.taxControl(), 0x09); },
         NotIssued, ""},
        {"power loss before storing",
         [](IssuingGround& g, auto&) { simdisk::injectPowerLoss(g.disks.taxControl(), 0x09, false); }, NotIssued, ""},
        {"power loss after storing",
         [](IssuingGround& g, auto&) { simdisk::injectPowerLoss(g.disks.taxControl(), 0x09, true); }, Issued,
         kSuccess},
        {"power loss after storing, disk not askable",
         [](IssuingGround& g, auto&) {
             simdisk::injectPowerLoss(g.disks.taxControl(), 0x09, true);
             simdisk::injectTransportFailure(g.disks.taxControl(), 0x0e);
         },
         Unsettled, inDoubt.c_str()},
        {"database save failure",
         [](IssuingGround& g, std::unique_ptr<OtherConnection>& other) {
             other = std::make_unique<OtherConnection>(g.install);
             other->run("BEGIN IMMEDIATE");
         },
         SaveFailed, "数据保存到数据库过程中失败！"},
        {"commit failure after acceptance",
         [](IssuingGround& g, std::unique_ptr<OtherConnection>& other) {
             other = std::make_unique<OtherConnection>(g.install);
             other->run("BEGIN");
             other->run("SELECT count(*) FROM ta000101");
         },
         Unsettled, notSaved.c_str()},
        {"tax-control code not stored",
         [](IssuingGround&, auto&) {
             rt::Transaction& tx = rt::sqlca();
             tx.execute("CREATE TRIGGER no_code BEFORE UPDATE OF skm ON ta000101 BEGIN SELECT RAISE(ABORT, 'refused'); END");
             ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
             tx.commit();
         },
         Unsettled, notSaved.c_str(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssuingGround g;
        rt::sqlca().setBusyTimeout(20);
        std::unique_ptr<OtherConnection> other;
        Probe<w_dzkj_zskj> w;
        std::string number;
        ASSERT_TRUE(g.openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
            fillValidInvoice(win, FreshInvoice(win));
            number = win.dw_data1.getitemstring(1, "jdhm");
            c.fault(g, other);
            g.boxes.queueAnswer(1);
            const std::size_t before = g.boxes.callCount();
            win.pb_make_clicked();
            ASSERT_GT(g.boxes.callCount(), before);
            if (*c.message) {
                const std::string want = c.outcome == Unsettled ? lead(number) + c.message : c.message;
                EXPECT_EQ(g.boxes.lastCall().text, want);
            } else {
                EXPECT_NE(g.boxes.lastCall().text, kSuccess);
            }
            other.reset();
            const bool locked = c.outcome == NotIssued || c.outcome == Unsettled;
            EXPECT_EQ(win.pb_make.enabled(), !locked && c.outcome != Issued);
            EXPECT_EQ(win.pb_setup.enabled(), !locked);
            EXPECT_EQ(win.pb_print.enabled(), c.outcome == Issued);
            EXPECT_TRUE(win.pb_exit.enabled());
        }));
        rt::sqlca().setBusyTimeout(5000);
        const std::optional<Stored> s = stored(number);
        const int kind = onDisk(g, number);
        const bool recorded = fiinvoice::findInFlight(kCode, number).has_value();
        switch (c.outcome) {
        case Issued:
            ASSERT_TRUE(s);
            EXPECT_FALSE(s->skm.empty());
            EXPECT_EQ(kind, simdisk::kPositive);
            EXPECT_FALSE(recorded);
            break;
        case NotIssued:
        case SaveFailed:
            EXPECT_FALSE(s);
            EXPECT_EQ(kind, -1);
            EXPECT_FALSE(recorded);
            break;
        case Unsettled:
            EXPECT_EQ(s.has_value(), c.rowKept);
            if (s) {
                EXPECT_EQ(s->skm, "");
            }
            EXPECT_EQ(kind, simdisk::kPositive);
            EXPECT_TRUE(recorded);
            break;
        }

        // The next start settles what was left, and the one after finds nothing.
        rt::sqlca().execute("DROP TRIGGER IF EXISTS no_code");
        rt::sqlca().commit();
        const std::size_t before = g.boxes.callCount();
        const fiinvoice::SettledIssues settled = fiinvoice::settleInFlight(gnvo_skpcmd(), kDisk, 1, 9, gs_kplx, true);
        EXPECT_EQ(settled.any(), c.outcome == Unsettled);
        EXPECT_EQ(g.boxes.callCount(), before + (c.outcome == Unsettled ? 1 : 0));
        if (c.outcome == Unsettled) {
            EXPECT_EQ(c.rowKept ? settled.coded.size() : settled.restored.size(), 1u);
            EXPECT_TRUE(settled.unsettled.empty());
            EXPECT_EQ(g.boxes.lastCall().title, "提示信息");
        }
        expectSidesAgree(g);
        EXPECT_TRUE(fiinvoice::pendingInFlight().empty());
        EXPECT_FALSE(fiinvoice::settleInFlight(gnvo_skpcmd(), kDisk, 1, 9, gs_kplx, true).any());
    }
}

// An issue whose transfer broke before the disk stored it says what broke
// and that the disk, asked again, holds nothing under the number.
TEST(IssueCommand, ABrokenTransferIsToldWithWhatTheDiskHolds)
{
    const struct {
        const char* name;
        std::function<void(const std::string&)> fault;
    } cases[] = {
        {"transport failure", [](const std::string& d) { simdisk::injectTransportFailure(d, 0x09); }},
        {"power loss before storing", [](const std::string& d) { simdisk::injectPowerLoss(d, 0x09, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IssuingGround g;
        Probe<w_dzkj_zskj> w;
        std::string number;
        ASSERT_TRUE(g.openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
            fillValidInvoice(win, FreshInvoice(win));
            number = win.dw_data1.getitemstring(1, "jdhm");
            c.fault(g.disks.taxControl());
            g.boxes.queueAnswer(1);
            win.pb_make_clicked();
            EXPECT_EQ(g.boxes.lastCall().text, "开具发票，通讯错误！税控盘中没有发票代码为：" + std::string(kCode) +
                                                   "  发票号码为：" + number + " 的发票，此张发票未开具！");
            EXPECT_FALSE(win.pb_make.enabled());
        }));
        EXPECT_EQ(onDisk(g, number), -1);
        EXPECT_FALSE(stored(number));
        EXPECT_TRUE(fiinvoice::pendingInFlight().empty());
    }
}

// A full file system before the issue is told as one: the cipher's key of a
// first issue, or the in-flight record, cannot be written, and nothing is
// issued or saved.
TEST(IssueCommand, AFullDiskIsToldAsAStorageFailure)
{
    for (const char* folder : {"ini", "database/issuing"}) {
        SCOPED_TRACE(folder);
        IssuingGround g;
        Probe<w_dzkj_zskj> w;
        std::string number;
        int child = -1;
        ASSERT_TRUE(g.openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
            fillValidInvoice(win, FreshInvoice(win));
            number = win.dw_data1.getitemstring(1, "jdhm");
            rt::sqlca().commit();
            child = fitest::inFullFolder(g.install / folder, [&] {
                g.boxes.queueAnswer(1);
                win.pb_make_clicked();
                return g.boxes.lastCall().text == "本机磁盘写入失败（磁盘空间已满），发票未开具！" ? 0 : 1;
            });
        }));
        if (child == fitest::kCannotFillFolder) GTEST_SKIP() << "no mount namespace for a full folder";
        EXPECT_EQ(child, 0);
        EXPECT_EQ(onDisk(g, number), -1);
        EXPECT_FALSE(stored(number));
    }
}

TEST(IssueSettling, RestoresWhatTheDiskHoldsAndDropsWhatItNeverIssued)
{
    IssuingGround g;
    // An invoice issued with its code answered, then lost from the database.
    std::string skm;
    const std::string issued = g.issuePositive([&](InvoiceStores&) {});
    {
        nvo_fpmx2skp_inherit codec;
        InvoiceStores back;
        std::string why;
        ASSERT_EQ(codec.of_read_fpmx_code(kDisk, 1, 9, gs_kplx, "", "", "", "", kCode, issued, issued, back.span(),
                                          false, why),
                  1);
        skm = fiinvoice::codeFromReadBack(back.header.getitemstring(1, "skm"));
    }
    std::string why;
    ASSERT_TRUE(fiinvoice::recordInFlight({kDisk, 1, 9, kCode, issued, "0"}, why)) << why;
    ASSERT_TRUE(fiinvoice::recordInFlight({kDisk, 1, 9, kCode, "00000002", "0"}, why)) << why;
    // Another disk's record is left for that disk.
    ASSERT_TRUE(fiinvoice::recordInFlight({"661000000009", 1, 9, kCode, "00000003", "0"}, why)) << why;

    // The disk cannot be asked: both stay.
    simdisk::injectTransportFailure(g.disks.taxControl(), -1);
    fiinvoice::SettledIssues s = fiinvoice::settleInFlight(gnvo_skpcmd(), kDisk, 1, 9, gs_kplx, true);
    simdisk::clearFaults(g.disks.taxControl());
    EXPECT_EQ(s.unsettled.size(), 2u);
    EXPECT_EQ(g.boxes.lastCall().title, "出错信息");
    EXPECT_EQ(fiinvoice::pendingInFlight().size(), 3u);

    s = fiinvoice::settleInFlight(gnvo_skpcmd(), kDisk, 1, 9, gs_kplx, true);
    ASSERT_EQ(s.restored.size(), 1u);
    ASSERT_EQ(s.dropped.size(), 1u);
    EXPECT_EQ(g.boxes.lastCall().text, "以下发票已开具到税控盘，已从税控盘恢复保存到数据库：\n发票代码：" +
                                           std::string(kCode) + "  发票号码：" + issued +
                                           "\n以下发票未开具到税控盘，已取消：\n发票代码：" + kCode +
                                           "  发票号码：00000002");
    const std::optional<Stored> row = stored(issued);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->skm, skm);
    EXPECT_EQ(row->fees, 2);
    expectSidesAgree(g);
    ASSERT_EQ(fiinvoice::pendingInFlight().size(), 1u);
    EXPECT_EQ(fiinvoice::pendingInFlight()[0].disk, "661000000009");
}

// The program stopped hard at each point of the issue (a child process that
// ends there without unwinding anything), then a fresh start's settling.
TEST(IssueSettling, AHardStopAnywhereIsSettledAtTheNextStart)
{
    using Stage = IssuingWindow::IssueStage;
    struct Case {
        const char* name;
        Stage stage;
        bool onDisk;
        const char* settledAs;   // "restored", "coded", "dropped" or "" (nothing to tell)
    } const cases[] = {
        {"after the save", Stage::Saved, false, "dropped"},
        {"after the device write", Stage::DeviceWritten, true, "restored"},
        {"after the commit", Stage::Committed, true, "coded"},
        {"after the code was stored", Stage::CodeStored, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssuingGround g;
        Probe<w_dzkj_zskj> w;
        std::string number;
        ASSERT_TRUE(g.openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
            fillValidInvoice(win, FreshInvoice(win));
            number = win.dw_data1.getitemstring(1, "jdhm");
            rt::sqlca().commit();
            g.boxes.queueAnswer(1);
            win.onIssueStage = [&c](Stage s) {
                if (s == c.stage) ::_exit(0);
            };
            std::fflush(nullptr);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                win.pb_make_clicked();
                ::_exit(3);   // the stage was never reached
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_EQ(WEXITSTATUS(status), 0);
        }));
        EXPECT_EQ(onDisk(g, number) == simdisk::kPositive, c.onDisk);
        EXPECT_TRUE(fiinvoice::findInFlight(kCode, number).has_value());

        const fiinvoice::SettledIssues s = fiinvoice::settleInFlight(gnvo_skpcmd(), kDisk, 1, 9, gs_kplx, true);
        const std::string settled = !s.restored.empty() ? "restored"
                                    : !s.coded.empty()  ? "coded"
                                    : !s.dropped.empty() ? "dropped"
                                                         : "";
        EXPECT_EQ(settled, c.settledAs);
        EXPECT_TRUE(s.unsettled.empty());
        expectSidesAgree(g);
        EXPECT_TRUE(fiinvoice::pendingInFlight().empty());
    }
}

// ---------------------------------------------------------------- next, set-up, exit, query

TEST(IssuingCommands, NextInvoiceAfterAnIssueAndWhenTheDiskCannotGiveOne)
{
    IssuingGround g;
    Probe<w_dzkj_zskj> w;
    ASSERT_TRUE(g.openAndLook<w_dzkj_zskj>(w, [&](w_dzkj_zskj& win) {
        fillValidInvoice(win, FreshInvoice(win));
        const std::string first = win.dw_data1.getitemstring(1, "jdhm");
        g.boxes.queueAnswer(1);
        win.pb_make_clicked();
        ASSERT_EQ(g.boxes.lastCall().text, kSuccess);

        win.pb_next.onClicked();
        EXPECT_EQ(std::stoul(win.dw_data1.getitemstring(1, "jdhm")), std::stoul(first) + 1);
        EXPECT_EQ(win.dw_data1.getitemstring(1, "skm"), "");
        EXPECT_EQ(win.dw_data1.describe("t_skm.text"), "");
        EXPECT_EQ(win.dw_data2.getitemstring(1, "xmmc"), "");
        EXPECT_TRUE(win.pb_make.enabled());
        EXPECT_TRUE(win.dw_data1.enabled());
        EXPECT_FALSE(win.pb_print.enabled());
        EXPECT_FALSE(win.pb_next.enabled());

        // Print set-up while typing: the settings window is not in this
        // program yet, so the clerk is told and finds the invoice as typed.
        win.dw_data1.setitem(1, "bz", std::string("备注"));
        win.pb_setup.onClicked();
        EXPECT_EQ(g.boxes.lastCall().text, "此功能目前无法使用！");
        EXPECT_TRUE(win.visible());
        EXPECT_EQ(win.dw_data1.getitemstring(1, "bz"), "备注");

        // The disk cannot give the next number: locked but for exit.
        simdisk::injectTransportFailure(g.disks.taxControl(), -1);
        win.pb_next.onClicked();
        simdisk::clearFaults(g.disks.taxControl());
        EXPECT_FALSE(win.pb_make.enabled());
        EXPECT_FALSE(win.pb_setup.enabled());
        EXPECT_FALSE(win.dw_data1.enabled());
        EXPECT_TRUE(win.pb_exit.enabled());
        win.pb_exit.onClicked();
        EXPECT_FALSE(win.isOpen());
    }));
}

TEST(IssuingCommands, QueryOfTheInvoiceToReverse)
{
    IssuingGround g;
    const std::string issued = g.issuePositive([](InvoiceStores& s) {
        s.header.setitem(1, "kprq", rt::DateTime(rt::DateTime::now().date().addMonths(-1), rt::Time()));
    });
    Probe<w_dzkj_fskj> w;
    ASSERT_TRUE(g.openAndLook<w_dzkj_fskj>(w, [&](w_dzkj_fskj& win) {
        struct Input {
            const char* code;
            const char* number;
            const char* message;
        } const wrong[] = {
            {"14403110000", "00000001", "发票代码为 12 位数字！"},
            {kCode, "", "发票号码为 8 位数字！"},
            {kCode, "0000001", "发票号码为 8 位数字！"},
        };
        for (const Input& in : wrong) {
            SCOPED_TRACE(in.message);
            win.em_fpdm.setText(in.code);
            win.em_fphm.setText(in.number);
            win.pb_query.onClicked();
            EXPECT_EQ(g.boxes.lastCall().text, in.message);
            EXPECT_EQ(g.boxes.lastCall().title, "出错信息");
            EXPECT_EQ(win.em_fpdm.text(), in.code);   // kept for correcting
        }

        // Found: the reversal is loaded, ready to issue but not to edit.
        win.em_fpdm.setText(kCode);
        win.em_fphm.setText(issued);
        win.pb_query.onClicked();
        EXPECT_FALSE(win.ib_check_data);
        EXPECT_EQ(win.dw_data1.getitemstring(1, "tphm"), issued);
        EXPECT_FALSE(win.dw_data1.enabled());
        EXPECT_FALSE(win.dw_data2.enabled());
        EXPECT_TRUE(win.pb_make.enabled());
        EXPECT_FALSE(win.pb_next.enabled());
        EXPECT_EQ(win.em_fpdm.text(), "");
        EXPECT_EQ(win.em_fphm.text(), "");

        // Not issued on this disk: an empty negative invoice to type by hand.
        const std::size_t before = g.boxes.callCount();
        win.em_fpdm.setText(kCode);
        win.em_fphm.setText("00000009");
        win.pb_query.onClicked();
        EXPECT_GT(g.boxes.callCount(), before);
        EXPECT_TRUE(win.ib_check_data);
        EXPECT_EQ(win.dw_data1.getitemstring(1, "tphm"), "");
        EXPECT_TRUE(win.dw_data1.enabled());
        EXPECT_TRUE(win.pb_make.enabled());
        EXPECT_EQ(win.em_fphm.text(), "");
    }));
}
