// Fault injection: refused commands, transport failures and power lost in
// the middle of an issue, after which the disk must hold the invoice whole or
// not at all.
#include "tests/sim/disk_reader.h"

#include "sim/disk/faults.h"
#include "sim/disk/state.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace simtest;

namespace {

class SimFaults : public ::testing::Test {
protected:
    static simdisk::DiskSpec spec() {
        simdisk::DiskSpec s;
        s.stock = 10;
        return s;
    }
    void SetUp() override {
        disk_.useForThisProcess();
        skp_.reopen();
        skp_.login();
    }
    Answer issue(uint32_t number) {
        InvoiceSpec s;
        s.number = number;
        return skp_.writeHex(0x09, packedInvoice(s, disk_.taxControl()), {{2, 0}});
    }
    simdisk::DiskState state() {
        simdisk::DiskState st;
        EXPECT_TRUE(simdisk::loadState(disk_.taxControl(), st));
        return st;
    }
    simdisk::TempSimDisk disk_{spec()};
    Reader skp_{1};
};

TEST_F(SimFaults, RefusalOfTheNextMatchingCommandOnly) {
    simdisk::injectRefusal(disk_.taxControl(), 0x09, 0x09, 0xD1, 0x01);
    EXPECT_FALSE(skp_.read(0x0C).refused) << "other commands are not affected";
    EXPECT_EQ(issue(1).sense(), "09d101");
    EXPECT_TRUE(state().invoices.empty());
    EXPECT_FALSE(issue(1).refused) << "used once";

    simdisk::injectRefusal(disk_.taxControl(), -1, 0x04, 0x00, 0x00);
    EXPECT_EQ(skp_.read(0x03, {}, 0, 2).sense(), "040000");
    EXPECT_FALSE(skp_.read(0x03, {}, 0, 2).refused);
}

// A fault line whose sense digits are not hex makes the disk code throw; the
// reader library answers a failed transfer instead of letting it through.
TEST_F(SimFaults, DiskCodeThatThrowsGivesAFailedTransfer) {
    std::ofstream(std::filesystem::path(disk_.taxControl()) / "faults") << "refuse * zzzzzz\n";
    Answer a = skp_.read(0x0C);
    EXPECT_FALSE(a.transported);
    EXPECT_TRUE(a.data.empty());
    simdisk::clearFaults(disk_.taxControl());
    EXPECT_TRUE(skp_.read(0x0C).transported) << "the reader library is usable afterwards";
}

TEST_F(SimFaults, TransportFailureChangesNothing) {
    simdisk::injectTransportFailure(disk_.taxControl(), 0x09);
    Answer a = issue(1);
    EXPECT_FALSE(a.transported);
    EXPECT_TRUE(state().invoices.empty());
    EXPECT_EQ(state().sections[0].next, 1u);
    EXPECT_FALSE(issue(1).refused) << "the session goes on";
}

TEST_F(SimFaults, PowerLostBeforeTheInvoiceIsStored) {
    ASSERT_FALSE(issue(1).refused);
    simdisk::injectPowerLoss(disk_.taxControl(), 0x09, false);
    EXPECT_FALSE(issue(2).transported);
    simdisk::DiskState st = state();
    EXPECT_EQ(st.invoices.size(), 1u);
    EXPECT_EQ(st.sections[0].next, 2u);
    EXPECT_EQ(st.sections[0].remaining, 9u);

    // A disk without power answers nothing until it is opened again.
    EXPECT_FALSE(skp_.read(0x03, {}, 0, 2).transported);
    skp_.reopen();
    skp_.login();
    EXPECT_FALSE(issue(2).refused) << "the number was not used";
    EXPECT_EQ(state().invoices.size(), 2u);
}

TEST_F(SimFaults, PowerLostAfterTheInvoiceIsStored) {
    simdisk::injectPowerLoss(disk_.taxControl(), 0x09, true);
    EXPECT_FALSE(issue(1).transported);
    simdisk::DiskState st = state();
    ASSERT_EQ(st.invoices.size(), 1u);
    EXPECT_EQ(st.invoices[0].number, 1u);
    EXPECT_EQ(st.sections[0].next, 2u);

    skp_.reopen();
    skp_.login();
    EXPECT_EQ(issue(1).sense(), "09d108") << "the number is taken";
    Answer last = skp_.read(0x0D);
    ASSERT_FALSE(last.refused);
    EXPECT_EQ(last.hex().substr(14 + 252, 34), codeNumberHex("144031100001", 1));
}

TEST_F(SimFaults, FaultListIsPerDiskAndCanBeCleared) {
    simdisk::injectRefusal(disk_.taxControl(), -1, 0x09, 0xE1, 0x02);
    simdisk::clearFaults(disk_.taxControl());
    EXPECT_FALSE(skp_.read(0x03, {}, 0, 2).refused);

    simdisk::injectTransportFailure(disk_.reporting(), -1);
    EXPECT_FALSE(skp_.read(0x03, {}, 0, 2).refused);
    Reader csp(2);
    EXPECT_FALSE(csp.read(0x83, {}, 0, 2).transported);
}

TEST(SimDiskState, SavedStateReadsBackAndATruncatedFileIsRefused) {
    simdisk::DiskSpec spec;
    spec.stock = 4;
    simdisk::TempSimDisk disk(spec);
    simdisk::DiskState st;
    ASSERT_TRUE(simdisk::loadState(disk.taxControl(), st));
    EXPECT_EQ(st.diskNumber, "661000000001");
    EXPECT_EQ(st.sections.size(), 1u);
    EXPECT_EQ(st.manage.size(), 6u);

    st.invoices.push_back({7, simdisk::kNegative, true, 9, "144031100001", 3, "20260102", "abcdef"});
    st.bins[2].push_back({"0011", "2233"});
    st.perDisk["buy:661000000001:9"] = "";
    ASSERT_TRUE(simdisk::saveState(disk.taxControl(), st));
    simdisk::DiskState back;
    ASSERT_TRUE(simdisk::loadState(disk.taxControl(), back));
    ASSERT_EQ(back.invoices.size(), 1u);
    EXPECT_EQ(back.invoices[0].kind, simdisk::kNegative);
    EXPECT_TRUE(back.invoices[0].reported);
    EXPECT_EQ(back.invoices[0].body, "abcdef");
    EXPECT_EQ(back.bins[2][0].data, "2233");
    EXPECT_EQ(back.perDisk.count("buy:661000000001:9"), 1u);
    EXPECT_EQ(back.manage[5], "");

    // no temporary file is left behind
    for (auto& e : std::filesystem::directory_iterator(disk.taxControl()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos);

    // a file cut short (as a crash without the rename would leave a copy) is not taken for a disk
    const std::string file = simdisk::stateFile(disk.taxControl());
    const std::string text = fitest::readBytes(file);
    fitest::writeBytes(file, text.substr(0, text.size() / 2));
    std::string why;
    EXPECT_FALSE(simdisk::loadState(disk.taxControl(), back, &why));
    EXPECT_FALSE(why.empty());
}

TEST(SimDiskState, CreationRefusesSpecsTheDiskCannotHold) {
    struct Case {
        const char* what;
        void (*change)(simdisk::DiskSpec&);
    } cases[] = {
        {"disk number of 11 digits", [](simdisk::DiskSpec& s) { s.diskNumber = "66100000000"; }},
        {"disk number not hex", [](simdisk::DiskSpec& s) { s.diskNumber = "66100000000g"; }},
        {"PIN of 9 characters", [](simdisk::DiskSpec& s) { s.pin = "123456789"; }},
        {"empty PIN", [](simdisk::DiskSpec& s) { s.pin = ""; }},
        {"taxpayer of 21 characters", [](simdisk::DiskSpec& s) { s.taxpayerId = "440300000000000001A01"; }},
        {"no taxpayer", [](simdisk::DiskSpec& s) { s.taxpayerId = ""; }},
        {"tax office code of 12 digits", [](simdisk::DiskSpec& s) { s.taxOfficeCode = "144030000000"; }},
        {"invoice code of 10 digits", [](simdisk::DiskSpec& s) { s.invoiceCode = "1440311000"; }},
        {"end date not a date", [](simdisk::DiskSpec& s) { s.issueEndDate = "20261301"; }},
        {"16 PIN attempts", [](simdisk::DiskSpec& s) { s.pinTries = 16; }},
    };
    for (auto& c : cases) {
        simdisk::DiskSpec s;
        c.change(s);
        simdisk::TempSimDisk scratch;
        std::string why;
        EXPECT_FALSE(simdisk::createDisks(scratch.root() + "/x", s, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(SimDiskState, ChangesByAnotherProgramAreSeenByAnOpenSession) {
    simdisk::TempSimDisk disk;
    disk.useForThisProcess();
    Reader skp(1);
    skp.login();
    EXPECT_EQ(skp.read(0x0C).sense(), "09d106");
    std::string why;
    ASSERT_TRUE(simdisk::addStock(disk.taxControl(), "144031100001", 500, 20, &why)) << why;
    Answer sec = skp.read(0x0C);
    ASSERT_FALSE(sec.refused);
    EXPECT_EQ(sec.hex().substr(34, 8), "00000014");
    EXPECT_FALSE(simdisk::addStock(disk.taxControl(), "144031100001", 510, 5, &why)) << "overlap";
    EXPECT_FALSE(simdisk::addStock(disk.reporting(), "144031100001", 1, 5, &why)) << "reporting disk";
}

}  // namespace
