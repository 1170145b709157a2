// A batch run stopped hard while it issued (a child process that ends at a
// point of one invoice's issue, without unwinding anything), the next
// start's settling, and the same import run again: every imported invoice
// ends up issued once, and the second run names what it passed over.
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/issue_journal.h"
#include "invoice/issuing/issue_settling.h"
#include "invoice/module_globals.h"
#include "runtime/transaction.h"
#include "sim/disk/state.h"
#include "tests/functions/batch_fixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>

using namespace fifunctions;
using batchtest::kCode;
using fiinvoice::IssueStage;

namespace {

simdisk::DiskSpec roomyDisk()
{
    simdisk::DiskSpec s = fwtest::stockedDisk();
    s.stock = 60;
    return s;
}

class BatchRerun : public batchtest::BatchTest {
protected:
    BatchRerun() : BatchTest(roomyDisk()) {}

    // Imports the file and issues every row in a child process that ends
    // when the issue of the `nth` invoice reaches `stage`.
    void runStopped(const std::string& path, IssueStage stage, int nth)
    {
        ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
            importInto(w, path);
            w.pb_select_all_clicked();
            boxes.queueAnswer(1);
            int seen = 0;
            w.onIssueStage = [&seen, stage, nth](IssueStage s) {
                if (s == stage && ++seen == nth) ::_exit(0);
            };
            std::fflush(nullptr);
            const pid_t child = ::fork();
            if (child == 0) {
                w.pb_make_clicked();
                ::_exit(3);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            w.onIssueStage = nullptr;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }));
    }
    // Imports the file again and issues every row.
    void runAgain(const std::string& path)
    {
        ASSERT_TRUE(withWindow([&](w_plkj_plkj& w) {
            importInto(w, path);
            issueAll(w);
        }));
    }
    fiinvoice::SettledIssues startAgain()
    {
        return fiinvoice::settleInFlight(gnvo_skpcmd(), gs_skpbh, gi_swyy, gi_fpbm, gs_kplx, true);
    }
    // The invoices the disk holds, and the imported invoices (by their
    // remarks, "第i批", unique per file here) each of them carries.
    std::size_t onDisk()
    {
        simdisk::DiskState st;
        EXPECT_TRUE(simdisk::loadState(disks.taxControl(), st));
        return st.invoices.size();
    }
};

std::string fileOf(int set)
{
    std::map<int, std::map<std::string, std::string>> changes;
    for (int i = 1; i <= 5; ++i) changes[i] = {{"shrmc", "广州收货贸易有限公司" + std::to_string(set * 10 + i)}};
    return batchtest::gbk(batchtest::sampleFile(5, changes));
}

TEST_F(BatchRerun, ARunStoppedAnywhereThenRunAgainIssuesEveryInvoiceOnce)
{
    const struct {
        const char* name;
        IssueStage stage;
        int nth;
        std::size_t passedOver;   // invoices the second run finds issued
        std::vector<std::string> fiinvoice::SettledIssues::*told;
    } cases[] = {
        {"the third saved, before the device", IssueStage::Saved, 3, 2, &fiinvoice::SettledIssues::dropped},
        {"the disk's answer to the third", IssueStage::DeviceWritten, 3, 3, &fiinvoice::SettledIssues::restored},
        {"the second committed, its code not", IssueStage::Committed, 2, 2, &fiinvoice::SettledIssues::coded},
        {"the fifth complete, its record not cleared", IssueStage::CodeStored, 5, 5, nullptr},
    };
    std::size_t issued = 0;
    for (int i = 0; i < 4; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string path = writeFile("set" + std::to_string(i) + ".xml", fileOf(i));
        runStopped(path, c.stage, c.nth);
        ASSERT_EQ(fiinvoice::pendingInFlight().size(), 1u);
        EXPECT_EQ(fiinvoice::pendingInFlight()[0].batchKey.size(), 64u);

        const fiinvoice::SettledIssues s = startAgain();
        EXPECT_TRUE(s.settledAll());
        if (c.told) EXPECT_EQ((s.*(c.told)).size(), 1u);

        shown.clear();
        runAgain(path);
        ASSERT_EQ(shown.size(), 5u);
        std::set<std::string> numbers;
        for (std::size_t k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(shown[k]["czjg"], k < c.passedOver ? "已开具" : "开具成功");
            EXPECT_EQ(shown[k]["fpdm"], kCode);
            numbers.insert(shown[k]["fphm"]);
            if (k < c.passedOver) {
                EXPECT_NE(shown[k]["sbyy"].find("发票号码：" + shown[k]["fphm"] + "），本次未重复开具！"),
                          std::string::npos)
                    << shown[k]["sbyy"];
            }
        }
        EXPECT_EQ(numbers.size(), 5u);   // five invoices, five numbers
        issued += 5;
        EXPECT_EQ(onDisk(), issued);
        EXPECT_EQ(rows("SELECT count(*) FROM ta000101"), std::vector<std::string>{std::to_string(issued)});
        EXPECT_EQ(rows("SELECT count(*) FROM ta000101 WHERE skm <> ''"), std::vector<std::string>{std::to_string(issued)});
        EXPECT_EQ(rows("SELECT count(*) FROM ta000104"), std::vector<std::string>{std::to_string(issued)});
        EXPECT_TRUE(fiinvoice::pendingInFlight().empty());
    }
}

// A run that went through, then the same file imported and run again:
// nothing is issued, and every line names the invoice it already is.
TEST_F(BatchRerun, TheSameImportRunAgainIssuesNothing)
{
    const std::string path = writeFile("once.xml", fileOf(7));
    runAgain(path);
    ASSERT_EQ(shown.size(), 5u);
    std::vector<batchtest::Line> first = shown;
    runAgain(path);
    ASSERT_EQ(shown.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(shown[k]["czjg"], "已开具");
        EXPECT_EQ(shown[k]["fphm"], first[k]["fphm"]);
    }
    EXPECT_EQ(onDisk(), 5u);
    // Another file with the same invoices is another import: issued again.
    const std::string other = writeFile("again.xml", fileOf(7) + "\r\n");
    runAgain(other);
    EXPECT_EQ(shown[0]["czjg"], "开具成功");
    EXPECT_EQ(onDisk(), 10u);
}

} // namespace
