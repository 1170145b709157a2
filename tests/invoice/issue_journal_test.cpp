// The records of invoices on their way to the disk, read back from what a
// stopped program left: a record whose numbers do not read is skipped, the
// others are found.
#include "invoice/issue_journal.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(IssueJournal, ARecordWhoseNumbersDoNotReadIsNotTakenForARecord)
{
    fitest::TempInstallation install;
    std::string why;
    ASSERT_TRUE(fiinvoice::recordInFlight({"661000000001", 1, 9, "3400000000", "00000001", "0"}, why)) << why;
    const auto first = fiinvoice::findInFlight("3400000000", "00000001");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->swyy, 1);
    EXPECT_EQ(first->fpbm, 9);

    const struct {
        const char* number;
        const char* application;
        const char* type;
        bool read;
    } cases[] = {
        {"00000002", "1", "9", true},   {"00000003", "x", "9", false},         {"00000004", "1", "", false},
        {"00000005", "", "9", false},   {"00000006", "99999999999", "9", false}, {"00000007", " 2", "-1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        fitest::writeBytes(fs::path(fiinvoice::inFlightFolder()) / ("3400000000_" + std::string(c.number) + ".issue"),
                   std::string("disk=661000000001\napplication=") + c.application + "\ntype=" + c.type +
                       "\ncode=3400000000\nnumber=" + c.number + "\nkind=0\n");
        EXPECT_EQ(fiinvoice::findInFlight("3400000000", c.number).has_value(), c.read);
    }
    const auto pending = fiinvoice::pendingInFlight();
    // The program writes plain digits: anything else is a damaged record.
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].fphm, "00000001");
    EXPECT_EQ(pending[1].fphm, "00000002");
}

} // namespace
