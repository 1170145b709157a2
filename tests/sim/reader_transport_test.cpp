// The reader library's slots and the command transport of both disks:
// accepted and refused commands, sense data, chunked reads and writes.
#include "tests/sim/disk_reader.h"

#include "sim/disk/state.h"

#include <gtest/gtest.h>

using namespace simtest;

namespace {

class SimTransport : public ::testing::Test {
protected:
    void SetUp() override { disk_.useForThisProcess(); }
    simdisk::TempSimDisk disk_;
};

TEST_F(SimTransport, SlotsMapToTheDisksOfTheInstallationFolder) {
    struct Case {
        const char* name;
        bool present;
    } cases[] = {
        {"flashdisk1", true}, {"flashdisk2", true}, {"flashdisk3", false}, {"flashdisk0", false},
        {"flashdisk10", false}, {"flashdisk1x", false}, {"", false},
    };
    for (auto& c : cases) {
        int32_t h = CT_open(c.name, 1, 0);
        EXPECT_EQ(h != -1, c.present) << c.name;
        if (h != -1) CT_close(h);
    }
    EXPECT_EQ(CT_open(nullptr, 1, 0), -1);
}

TEST_F(SimTransport, EachDiskOpensOnlyForItsOwnUnit) {
    Reader skp(1), csp(2);
    ASSERT_TRUE(skp.ok() && csp.ok());

    Answer a = skp.read(0x01, {}, 0, 10);
    ASSERT_TRUE(a.transported);
    EXPECT_FALSE(a.refused);
    EXPECT_EQ(a.hex().substr(0, 12), "661000000001");
    EXPECT_EQ(a.data.size(), 10u);

    // The device library tries every slot with the open command of its unit;
    // the wrong disk must refuse so that it goes on to the next slot.
    Answer wrong = skp.read(0x81, {}, 0, 10);
    EXPECT_TRUE(wrong.refused);
    EXPECT_EQ(wrong.sense(), "052000");
    wrong = csp.read(0x01, {}, 0, 10);
    EXPECT_TRUE(wrong.refused);

    Answer b = csp.read(0x81, {}, 0, 10);
    EXPECT_FALSE(b.refused);
    EXPECT_EQ(b.hex().substr(0, 12), "671000000001");
}

TEST_F(SimTransport, RefusalCarriesFixedFormatSenseData) {
    Reader skp(1);
    skp.read(0x01, {}, 0, 10);
    uint8_t block[16] = {0xFE, 0x77};
    uint8_t senseLen = 24, sense[24] = {};
    uint32_t len = 16;
    uint8_t data[16];
    ASSERT_NE(FlashDiskTransmit(skp.handle(), 0, &senseLen, sense, 10000, 16, block, 1, &len, data), 0);
    EXPECT_NE(senseLen, 0);
    EXPECT_EQ(sense[2] & 0x0F, 0x05);
    EXPECT_EQ(sense[12], 0x20);
    EXPECT_EQ(sense[13], 0x00);
    EXPECT_EQ(len, 0u);

    block[0] = 0x00;  // not a command block of ours
    block[1] = 0x01;
    senseLen = 24;
    len = 10;
    ASSERT_NE(FlashDiskTransmit(skp.handle(), 0, &senseLen, sense, 10000, 16, block, 1, &len, data), 0);
    EXPECT_NE(senseLen, 0);

    // an accepted command leaves the sense length at zero
    Answer ok = skp.read(0x04, {}, 0, 7);
    EXPECT_FALSE(ok.refused);
    EXPECT_EQ(ok.senseLen, 0);
    EXPECT_EQ(ok.data.size(), 7u);
}

TEST_F(SimTransport, UnknownHandleIsATransportFailure) {
    uint8_t block[16] = {0xFE, 0x03};
    uint8_t senseLen = 24, sense[24];
    uint32_t len = 2;
    uint8_t data[2];
    EXPECT_EQ(FlashDiskTransmit(12345, 0, &senseLen, sense, 10000, 16, block, 1, &len, data), 0);
    Reader skp(1);
    int32_t h = skp.handle();
    CT_close(h);
    EXPECT_EQ(FlashDiskTransmit(h, 0, &senseLen, sense, 10000, 16, block, 1, &len, data), 0);
}

TEST_F(SimTransport, ClockAnswersSevenBcdBytes) {
    Reader skp(1);
    Answer a = skp.read(0x04, {}, 0, 7);
    ASSERT_EQ(a.data.size(), 7u);
    EXPECT_EQ(a.data[0], 0x20);
    for (uint8_t b : a.data) EXPECT_TRUE((b >> 4) < 10 && (b & 15) < 10) << a.hex();
    EXPECT_EQ(a.hex().substr(0, 8), todayOf(disk_.taxControl()));
}

TEST_F(SimTransport, ResultOfOneChunkEndsWithNoMoreData) {
    Reader skp(1);
    skp.login();
    ASSERT_FALSE(skp.write(0x27, Bytes(20, 0x41), {{2, 0}}).refused);
    Answer first = skp.read(0x08, {}, 1);
    ASSERT_FALSE(first.refused);
    EXPECT_EQ(first.data.size(), 20u);
    Answer end = skp.read(0x28, {}, 2);
    EXPECT_TRUE(end.refused);
    EXPECT_EQ(end.sense(), "09d200");

    // enciphering inside the disk and deciphering give the data back
    Bytes enc = first.data;
    ASSERT_FALSE(skp.write(0x27, enc, {{2, 1}}).refused);
    EXPECT_EQ(skp.result().data, Bytes(20, 0x41));
}

// Declaration data on the reporting disk are long: the write goes in pieces
// of 65536 bytes, the disk asking for each next piece, and the read comes
// back in numbered chunks.
TEST_F(SimTransport, ChunkedWriteAndReadOfALongDataSet) {
    Reader csp(2);
    csp.login();
    Bytes set(150000);
    for (size_t i = 0; i < set.size(); ++i) set[i] = uint8_t(i * 7 + i / 251);
    Bytes header = simdisk::fromHexOrEmpty("2026063000010166000000");
    set.insert(set.begin(), header.begin(), header.end());

    Answer w = csp.write(0x88, Bytes(set.begin(), set.begin() + 65536), {}, 1);
    ASSERT_TRUE(w.refused);
    EXPECT_EQ(w.sense(), "09d201");
    w = csp.write(0xA4, Bytes(set.begin() + 65536, set.begin() + 131072), {}, 2);
    ASSERT_TRUE(w.refused);
    EXPECT_EQ(w.sense(), "09d202");
    w = csp.write(0xA4, Bytes(set.begin() + 131072, set.end()), {}, 0);
    ASSERT_FALSE(w.refused) << w.sense();

    Answer idx = csp.read(0x89);
    ASSERT_FALSE(idx.refused);
    EXPECT_EQ(idx.hex(), "2026063000010166000000");

    Params cond = {{2, 0x20}, {3, 0x26}, {4, 0x06}, {5, 0x30}, {6, 0x00}, {7, 0x01},
                   {8, 0x01}, {9, 0x66}, {10, 0x00}, {11, 0x00}, {12, 0x00}};
    Answer first = csp.read(0x8A, cond, 1);
    ASSERT_FALSE(first.refused);
    EXPECT_EQ(first.data.size(), 65536u);
    Answer all = csp.readAll(0x8A, 0xA3, cond);
    ASSERT_FALSE(all.refused);
    EXPECT_EQ(all.data, Bytes(set.begin() + 11, set.end()));
}

TEST_F(SimTransport, ContinuationOutOfOrderIsRefused) {
    Reader csp(2);
    csp.login();
    Bytes set(70000, 0x33);
    ASSERT_TRUE(csp.write(0x88, Bytes(set.begin(), set.begin() + 65536), {}, 1).refused);
    Answer w = csp.write(0xA4, Bytes(10, 1), {}, 3);
    EXPECT_TRUE(w.refused);
    EXPECT_EQ(w.sense(), "052400");
    // without a first piece there is nothing to continue
    w = csp.write(0xA4, Bytes(10, 1), {}, 0);
    EXPECT_EQ(w.sense(), "052400");
    // a read continuation without a chunked read: no more data
    Answer r = csp.read(0xA3, {}, 2);
    EXPECT_EQ(r.sense(), "09d200");
}

TEST_F(SimTransport, CardChipAnswersVersionAndStatus) {
    Reader csp(2);
    EXPECT_EQ(ICC_set_NAD(csp.handle(), 0x12), 0);
    uint8_t cmd[5] = {0x80, 0x19, 0, 0, 0};
    uint8_t respLen = 0, resp[1024] = {};
    EXPECT_EQ(ICC_tsi_api(csp.handle(), 5, cmd, &respLen, resp), 0x9000);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(resp + 11), 6), "1.6930");
    uint8_t bad[5] = {0x00, 0xA4, 0, 0, 0};
    EXPECT_NE(ICC_tsi_api(csp.handle(), 5, bad, &respLen, resp), 0x9000);
    EXPECT_NE(ICC_tsi_api(999, 5, cmd, &respLen, resp), 0x9000);
}

}  // namespace
