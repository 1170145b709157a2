// The simdisk command-line tool as the demo scripts and other tests use it.
#include "sim/disk/setup.h"
#include "sim/disk/state.h"
#include "tests/sim/disk_reader.h"
#include "tests/support/programs.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

using ToolRun = fitest::ProgramRun;

ToolRun simdisk(const std::string& args) { return fitest::runProgram(fitest::builtProgram("simdisk"), fitest::words(args)); }

class SimdiskTool : public ::testing::Test {
protected:
    simdisk::DiskState load(const std::string& dir) {
        simdisk::DiskState st;
        EXPECT_TRUE(simdisk::loadState(dir, st));
        return st;
    }
    fitest::TempFolder folder_{"fi_simdisk_tool_"};
    std::string root_ = folder_.string();
};

TEST_F(SimdiskTool, CreatesBothDisksWithStockLimitsAndPin) {
    ToolRun r = simdisk("create --root " + root_ +
                    " --stock 25 --first 7 --code 144031100009 --pin 4321 --tries 4 --types 9,2 --apps 1,2"
                    " --single-limit 1234.5 --end-date 20301231 --rates 170,60");
    ASSERT_EQ(r.status, 0) << r.out;
    simdisk::DiskState skp = load(simdisk::taxControlDir(root_));
    ASSERT_EQ(skp.sections.size(), 1u);
    EXPECT_EQ(skp.sections[0].code, "144031100009");
    EXPECT_EQ(skp.sections[0].next, 7u);
    EXPECT_EQ(skp.sections[0].remaining, 25u);
    EXPECT_EQ(skp.pinMaxTries, 4);
    EXPECT_TRUE(simdisk::pinMatches(skp, simdisk::padPin("4321")));
    EXPECT_EQ(skp.invoiceTypes.size(), 4u);
    EXPECT_EQ(skp.manage[1].substr(0, 20), "20301231" "00000001e23a");
    EXPECT_EQ(skp.manage[4].substr(8, 6), "0000aa");
    EXPECT_EQ(load(simdisk::reportingDir(root_)).kind, simdisk::DiskKind::Reporting);

    ToolRun show = simdisk("show --root " + root_);
    EXPECT_EQ(show.status, 0);
    EXPECT_NE(show.out.find("section 144031100009 next 7 remaining 25"), std::string::npos) << show.out;
    EXPECT_EQ(show.out.find("4321"), std::string::npos) << "the PIN is never shown";
}

TEST_F(SimdiskTool, ChangesAnExistingDisk) {
    ASSERT_EQ(simdisk("create --root " + root_ + " --no-reporting").status, 0);
    EXPECT_FALSE(fs::exists(simdisk::reportingDir(root_)));
    EXPECT_EQ(simdisk("stock --root " + root_ + " --code 144031100001 --first 100 --count 10").status, 0);
    EXPECT_NE(simdisk("stock --root " + root_ + " --code 144031100001 --first 105 --count 10").status, 0)
        << "overlapping numbers";
    EXPECT_EQ(simdisk("clock --root " + root_ + " --clock 20300102030405").status, 0);
    EXPECT_EQ(simdisk("limits --root " + root_ + " --single-limit 10 --end-date 20310101").status, 0);
    EXPECT_EQ(simdisk("fault --root " + root_ + " refuse 09 09d101").status, 0);
    EXPECT_EQ(simdisk("pin --root " + root_ + " --pin 0000").status, 0);
    EXPECT_EQ(simdisk("clock --root " + root_ + " --fault on").status, 0);
    EXPECT_EQ(simdisk("capacity --root " + root_ + " --bytes 4096").status, 0);

    simdisk::DiskState st = load(simdisk::taxControlDir(root_));
    EXPECT_EQ(st.sections.size(), 1u);
    EXPECT_GT(st.clockOffset, 0);
    EXPECT_EQ(st.manage[1].substr(0, 20), "20310101" "0000000003e8");
    EXPECT_TRUE(simdisk::pinMatches(st, simdisk::padPin("0000")));
    EXPECT_TRUE(fs::exists(simdisk::taxControlDir(root_) + "/faults"));
    EXPECT_TRUE(st.clockFault);
    EXPECT_EQ(st.capacity, 4096u);
}

TEST_F(SimdiskTool, RefusesBadArguments) {
    const char* bad[] = {
        "create --disk 123",
        "create --pin 123456789",
        "create --single-limit 1.234",
        "create --clock 2030",
        "frobnicate",
        "fault refuse 09 09d1",
    };
    for (const char* b : bad) {
        ToolRun r = simdisk(std::string(b) + " --root " + root_);
        EXPECT_NE(r.status, 0) << b;
    }
}

}  // namespace

namespace {

// Purchase and monitoring data put on the reporting disk reach the
// tax-control disk the way the client moves them: read from the one, written
// unchanged to the other.
TEST_F(SimdiskTool, PurchaseAndMonitoringDataTravelThroughTheReportingDisk) {
    ASSERT_EQ(simdisk("create --root " + root_).status, 0);
    ASSERT_EQ(simdisk("buy --root " + root_ + " --code 144031100007 --first 301 --count 50").status, 0);
    ASSERT_EQ(simdisk("ctl --root " + root_ + " --end-date 20450630 --single-limit 99.99").status, 0);
    EXPECT_NE(simdisk("buy --root " + root_ + " --code 1440311 --first 1 --count 5").status, 0);
    ::setenv("FI_SIMDISK_DIR", root_.c_str(), 1);

    simtest::Reader csp(2), skp(1);
    csp.login();
    skp.login();
    simtest::Params sel = {{2, 0x66}, {3, 0x10}, {4, 0x00}, {5, 0x00}, {6, 0x00}, {7, 0x01}, {8, 9}};
    simtest::Answer buy = csp.read(0x8D, sel);
    ASSERT_FALSE(buy.refused) << buy.sense();
    ASSERT_FALSE(skp.write(0x0B, buy.data).refused);
    EXPECT_EQ(skp.read(0x0C).hex().substr(0, 42), simtest::codeNumberHex("144031100007", 301) + "00000032");

    simtest::Answer ctl = csp.read(0x90, sel);
    ASSERT_FALSE(ctl.refused) << ctl.sense();
    ASSERT_FALSE(skp.write(0x10, ctl.data).refused);
    const std::string m1 = skp.readAll(0x06, 0x28, {{2, 1}}).hex();
    EXPECT_EQ(m1.substr(6, 20), "20450630" "00000000270f");
}

}  // namespace

namespace {

TEST_F(SimdiskTool, OfficeAnswerOnTheReportingDiskClosesThePeriod) {
    ASSERT_EQ(simdisk("create --root " + root_ + " --stock 3").status, 0);
    ::setenv("FI_SIMDISK_DIR", root_.c_str(), 1);
    simtest::Reader skp(1);
    skp.login();
    simtest::InvoiceSpec s;
    ASSERT_FALSE(skp.writeHex(0x09, simtest::packedInvoice(s, simdisk::taxControlDir(root_)), {{2, 0}}).refused);

    ASSERT_EQ(simdisk("answer --root " + root_).status, 0);
    simtest::Reader csp(2);
    csp.login();
    simtest::Answer idx = csp.read(0xA6);
    ASSERT_EQ(idx.data.size(), 11u);
    simtest::Answer ans = csp.read(0xA7, {{2, idx.data[0]}, {3, idx.data[1]}, {4, idx.data[2]}, {5, idx.data[3]},
                                          {6, idx.data[4]}, {7, idx.data[5]}, {8, idx.data[6]}, {9, idx.data[7]},
                                          {10, idx.data[8]}, {11, idx.data[9]}, {12, idx.data[10]}},
                                   1);
    ASSERT_FALSE(ans.refused);
    simdisk::Bytes back = idx.data;
    back.insert(back.end(), ans.data.begin(), ans.data.end());
    ASSERT_FALSE(skp.write(0x3D, back).refused);
    EXPECT_EQ(skp.read(0x2A).hex(), simtest::todayOf(simdisk::taxControlDir(root_)));
}

}  // namespace
