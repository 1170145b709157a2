// Authorised writes: the enciphered header (which our disks read as it
// stands) describes the carried command and protects the data with CRCs.
#include "tests/sim/disk_reader.h"

#include "device/crypto/crc.h"
#include "sim/disk/state.h"

#include <gtest/gtest.h>

#include <span>

using namespace simtest;

namespace {

Bytes authorised(const uint8_t block15[15], const Bytes& data) {
    Bytes h = {'P', 'Q', 'R', 'S', 'T', 'U', 'V'};
    h.insert(h.end(), block15, block15 + 15);
    const uint32_t n = uint32_t(data.size());
    h.insert(h.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    auto put = [&](uint16_t c) { h.insert(h.end(), {uint8_t(c >> 8), uint8_t(c)}); };
    put(devcrypto::Crc16X25(std::span<const uint8_t>(h.data(), 26)));
    for (size_t off = 0; off < data.size(); off += 512)
        put(devcrypto::Crc16X25(std::span<const uint8_t>(data.data() + off, std::min<size_t>(512, data.size() - off))));
    while (h.size() % 512) h.push_back(0x5A);
    h.insert(h.end(), data.begin(), data.end());
    return h;
}

class AuthorisedWrite : public ::testing::Test {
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

TEST_F(AuthorisedWrite, RecordsStockAndUnlocksThePin) {
    uint8_t record[15] = {0x0B};
    const std::string list = simdisk::sectionListHex("", {{"144031100001", 1, 600}});
    Answer a = skp_.write(0x1B, authorised(record, simdisk::fromHexOrEmpty(list)));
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
    EXPECT_FALSE(skp_.write(0x1B, authorised(unlock, simdisk::fromHexOrEmpty("661000000001"))).refused);
    ASSERT_TRUE(simdisk::loadState(disk_.taxControl(), st));
    EXPECT_EQ(st.pinTriesLeft, 2);
}

TEST_F(AuthorisedWrite, ManagementRecordsAreReplaced) {
    uint8_t manage[15] = {0x05};
    // record 1 with a new issuing end date
    simdisk::DiskState st;
    ASSERT_TRUE(simdisk::loadState(disk_.taxControl(), st));
    std::string m1 = st.manage[1];
    m1.replace(0, 8, "20350101");
    const Bytes data = simdisk::fromHexOrEmpty("01" + simdisk::hexNumber(m1.size() / 2, 4) + m1);
    ASSERT_FALSE(skp_.write(0x1B, authorised(manage, data)).refused);
    Answer r = skp_.readAll(0x06, 0x28, {{2, 1}});
    EXPECT_EQ(r.hex().substr(6, 8), "20350101");
}

TEST_F(AuthorisedWrite, RefusedWithoutTheHeaderOrWithADamagedOne) {
    uint8_t record[15] = {0x0B};
    const Bytes list = simdisk::fromHexOrEmpty(simdisk::sectionListHex("", {{"144031100001", 1, 5}}));
    EXPECT_EQ(skp_.write(0x1B, list).sense(), "09c000");

    Bytes w = authorised(record, list);
    w[20] ^= 0x01;  // the carried command block
    EXPECT_EQ(skp_.write(0x1B, w).sense(), "092400");
    w = authorised(record, list);
    w.back() ^= 0x80;  // the data
    EXPECT_EQ(skp_.write(0x1B, w).sense(), "092400");
    w = authorised(record, list);
    w.pop_back();
    EXPECT_EQ(skp_.write(0x1B, w).sense(), "052400");
    uint8_t other[15] = {0x3D};
    EXPECT_EQ(skp_.write(0x1B, authorised(other, list)).sense(), "052000");
    EXPECT_EQ(skp_.read(0x0C).sense(), "09d106") << "nothing recorded";
}

}  // namespace
