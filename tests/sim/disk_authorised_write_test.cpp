// Authorised writes: the enciphered header (which our disks read as it
// stands) describes the carried command and protects the data with CRCs.
#include "tests/sim/disk_reader.h"

#include "sim/disk/state.h"
#include "tests/support/authwrite_header.h"

#include <gtest/gtest.h>


using namespace simtest;

namespace {

using testsupport::authorisedWrite;

class SimAuthorisedWrite : public ::testing::Test {
protected:
    static simdisk::DiskSpec spec() {
        simdisk::DiskSpec s;
        s.pinTries = 2;
        return s;
    }
    void SetUp() override {
        disk_.useForThisProcess();
        skp_.reopen();
        skp_.login();
    }
    simdisk::TempSimDisk disk_{spec()};
    Reader skp_{1};
};

TEST_F(SimAuthorisedWrite, RecordsStockAndUnlocksThePin) {
    uint8_t record[15] = {0x0B};
    const std::string list = simdisk::sectionListHex("", {{"144031100001", 1, 600}});
    Answer a = skp_.write(0x1B, authorisedWrite(record, simdisk::fromHexOrEmpty(list)));
    ASSERT_FALSE(a.refused) << a.sense();
    EXPECT_EQ(skp_.read(0x0C).hex().substr(34, 8), "00000258");

    // lock the PIN, then the authority's unlock restores the attempts
    const std::string wrong = simdisk::padPin("0");
    skp_.write(0x12, Bytes(wrong.begin(), wrong.end()));
    skp_.write(0x12, Bytes(wrong.begin(), wrong.end()));
    simdisk::DiskState st;
    ASSERT_TRUE(simdisk::loadState(disk_.taxControl(), st));
    ASSERT_EQ(st.pinTriesLeft, 0);
    uint8_t unlock[15] = {0x14};
    EXPECT_FALSE(skp_.write(0x1B, authorisedWrite(unlock, simdisk::fromHexOrEmpty("661000000001"))).refused);
    ASSERT_TRUE(simdisk::loadState(disk_.taxControl(), st));
    EXPECT_EQ(st.pinTriesLeft, 2);
}

TEST_F(SimAuthorisedWrite, ManagementRecordsAreReplaced) {
    uint8_t manage[15] = {0x05};
    // record 1 with a new issuing end date
    simdisk::DiskState st;
    ASSERT_TRUE(simdisk::loadState(disk_.taxControl(), st));
    std::string m1 = st.manage[1];
    m1.replace(0, 8, "20350101");
    const Bytes data = simdisk::fromHexOrEmpty("01" + simdisk::hexNumber(m1.size() / 2, 4) + m1);
    ASSERT_FALSE(skp_.write(0x1B, authorisedWrite(manage, data)).refused);
    Answer r = skp_.readAll(0x06, 0x28, {{2, 1}});
    EXPECT_EQ(r.hex().substr(6, 8), "20350101");
}

TEST_F(SimAuthorisedWrite, RefusedWithoutTheHeaderOrWithADamagedOne) {
    uint8_t record[15] = {0x0B};
    const Bytes list = simdisk::fromHexOrEmpty(simdisk::sectionListHex("", {{"144031100001", 1, 5}}));
    EXPECT_EQ(skp_.write(0x1B, list).sense(), "09c000");

    Bytes w = authorisedWrite(record, list);
    w[20] ^= 0x01;  // the carried command block
    EXPECT_EQ(skp_.write(0x1B, w).sense(), "092400");
    w = authorisedWrite(record, list);
    w.back() ^= 0x80;  // the data
    EXPECT_EQ(skp_.write(0x1B, w).sense(), "092400");
    w = authorisedWrite(record, list);
    w.pop_back();
    EXPECT_EQ(skp_.write(0x1B, w).sense(), "052400");
    uint8_t other[15] = {0x3D};
    EXPECT_EQ(skp_.write(0x1B, authorisedWrite(other, list)).sense(), "052000");
    EXPECT_EQ(skp_.read(0x0C).sense(), "09d106") << "nothing recorded";
}

}  // namespace

namespace {

TEST_F(SimAuthorisedWrite, MonitoringDataInvoiceTypesAndStockChanges) {
    // monitoring data sent plainly from the reporting disk's copy
    simdisk::DiskState st;
    ASSERT_TRUE(simdisk::loadState(disk_.taxControl(), st));
    std::string m1 = st.manage[1];
    m1.replace(0, 8, "20400101");
    ASSERT_FALSE(skp_.writeHex(0x10, "01002b" + m1).refused);
    EXPECT_EQ(skp_.readAll(0x06, 0x28, {{2, 1}}).hex().substr(6, 8), "20400101");
    EXPECT_EQ(skp_.writeHex(0x10, "01002b" + m1.substr(2)).sense(), "092400");

    uint8_t addType[15] = {0x1E, 2, 0};
    uint8_t dropType[15] = {0x1E, 2, 1};
    EXPECT_FALSE(skp_.write(0x1B, authorisedWrite(addType, simdisk::fromHexOrEmpty("3032"))).refused);
    EXPECT_EQ(skp_.write(0x1B, authorisedWrite(addType, simdisk::fromHexOrEmpty("3032"))).sense(), "09d10f");
    EXPECT_FALSE(skp_.write(0x21, {}, {{2, 2}}).refused);
    EXPECT_FALSE(skp_.write(0x1B, authorisedWrite(dropType, {})).refused);
    EXPECT_EQ(skp_.write(0x21, {}, {{2, 2}}).sense(), "09d110");

    uint8_t record[15] = {0x0B};
    const std::string list = simdisk::sectionListHex("", {{"144031100001", 1, 10}, {"144031100001", 50, 10}});
    ASSERT_FALSE(skp_.write(0x1B, authorisedWrite(record, simdisk::fromHexOrEmpty(list))).refused);
    uint8_t drop[15] = {0x25};
    // unused numbers from 5 on of the first section
    Bytes from5 = simdisk::fromHexOrEmpty("11" + codeNumberHex("144031100001", 5));
    ASSERT_FALSE(skp_.write(0x1B, authorisedWrite(drop, from5)).refused);
    // the invoices left over both sections: 4 of the first, 10 of the second
    EXPECT_EQ(skp_.read(0x0C).hex().substr(34, 8), "0000000e");
    EXPECT_EQ(skp_.write(0x1B, authorisedWrite(drop, simdisk::fromHexOrEmpty("11" + codeNumberHex("144031100001", 30))))
                  .sense(),
              "09d105");
    ASSERT_FALSE(skp_.write(0x1B, authorisedWrite(drop, simdisk::fromHexOrEmpty("01ff"))).refused);
    EXPECT_EQ(skp_.read(0x0C).sense(), "09d106");

    uint8_t dropApp[15] = {0x26, 1};
    ASSERT_FALSE(skp_.write(0x1B, authorisedWrite(dropApp, {})).refused);
    EXPECT_EQ(skp_.write(0x23, {}, {{2, 1}}).sense(), "09d114");
}

TEST_F(SimAuthorisedWrite, ReportingDiskKeepsAndErasesRecordsPerTaxControlDisk) {
    Reader csp(2);
    csp.login();
    Params sel = {{2, 0x66}, {3, 0x10}, {4, 0x00}, {5, 0x00}, {6, 0x00}, {7, 0x01}, {8, 9}};
    struct Case {
        uint8_t write, read;
    } cases[] = {{0x8C, 0x8D}, {0x8F, 0x90}, {0xA8, 0xA9}};
    for (auto& c : cases) {
        uint8_t block[15] = {c.write};
        Bytes data = simdisk::fromHexOrEmpty("66100000000101" "a1b2c3");
        ASSERT_FALSE(csp.write(0x9B, authorisedWrite(block, data)).refused) << int(c.write);
        EXPECT_EQ(csp.read(c.read, sel).hex(), "a1b2c3") << int(c.read);
    }
    uint8_t erase[15] = {0x91, 0x66, 0x10, 0x00, 0x00, 0x00, 0x01, 1, 1};
    ASSERT_FALSE(csp.write(0x9B, authorisedWrite(erase, {})).refused);
    EXPECT_EQ(csp.read(0x8D, sel).sense(), "09d106");
    EXPECT_FALSE(csp.read(0x90, sel).refused) << "only the purchase records were erased";
    erase[8] = 8;
    EXPECT_EQ(csp.write(0x9B, authorisedWrite(erase, {})).sense(), "052400");
    // a tax-control disk's command is not taken by the reporting disk
    uint8_t record[15] = {0x0B};
    EXPECT_EQ(csp.write(0x9B, authorisedWrite(record, {1, 2, 3})).sense(), "052000");
}

}  // namespace
