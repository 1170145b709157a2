// The clock module inside the disks and the declaration data that travel
// from the tax-control disk to the reporting disk and back.
#include "tests/sim/disk_reader.h"

#include "sim/disk/state.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <ctime>

using namespace simtest;

namespace {

Bytes frame(const std::string& word, const Bytes& extra = {}) {
    Bytes f(64, 0);
    f[0] = 0x80;
    std::memcpy(f.data() + 1, word.data(), word.size());
    std::copy(extra.begin(), extra.end(), f.begin() + 1 + std::ptrdiff_t(word.size()));
    unsigned sum = 0;
    for (int i = 0; i < 62; ++i) sum += f[size_t(i)];
    f[62] = uint8_t(sum);
    f[63] = uint8_t(sum >> 8);
    return f;
}

Bytes des3(const Bytes& key, Bytes data, bool enc) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_des_ede_ecb(), nullptr, key.data(), nullptr, enc ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    Bytes out(data.size() + 8);
    int n = 0, m = 0;
    EVP_CipherUpdate(ctx, out.data(), &n, data.data(), int(data.size()));
    EVP_CipherFinal_ex(ctx, out.data() + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(size_t(n + m));
    return out;
}

uint8_t bcd(int v) { return uint8_t((v / 10) * 16 + v % 10); }

class SimClockModule : public ::testing::Test {
protected:
    void SetUp() override {
        disk_.useForThisProcess();
        skp_.reopen();
        skp_.login();
    }
    Answer module(uint8_t kind, const Bytes& req) {
        Answer a = skp_.write(0x3B, req, {{2, kind}});
        if (a.refused) return a;
        return skp_.result();
    }
    simdisk::TempSimDisk disk_;
    Reader skp_{1};
};

TEST_F(SimClockModule, StateRandomAndKeyState) {
    Answer st = module(0x40, frame("I"));
    ASSERT_EQ(st.data.size(), 3u);
    EXPECT_EQ(st.data[1], 'Y');
    EXPECT_EQ(st.data[2], 'A');

    Bytes bad = frame("I");
    bad[63] ^= 1;
    Answer refused = module(0x40, bad);
    EXPECT_NE(refused.data[1], 'Y') << "a frame with a wrong sum is refused by the module";

    const std::string rnd = "GETRND\r";
    Answer r1 = module(0x21, Bytes(rnd.begin(), rnd.end()));
    Answer r2 = module(0x21, Bytes(rnd.begin(), rnd.end()));
    EXPECT_EQ(r1.data.size(), 16u);
    EXPECT_NE(r1.data, r2.data);

    Answer ks = module(0x22, {0x0D});
    ASSERT_EQ(ks.data.size(), 34u);
    EXPECT_TRUE(ks.data[1] & 1) << "key in place";
    EXPECT_FALSE(ks.data[10] == 0xC4 && ks.data[11] == 0x47) << "the module counts civil dates";
}

// Setting the clock from the client: the time block is enciphered under a
// session key made from the module's random and the taxpayer number.
TEST_F(SimClockModule, SetTimeBlockEncipheredUnderTheSessionKeySetsTheClock) {
    const std::string rnd = "GETRND\r";
    Bytes r = module(0x21, Bytes(rnd.begin(), rnd.end())).data;
    ASSERT_EQ(r.size(), 16u);
    simdisk::DiskState st;
    ASSERT_TRUE(simdisk::loadState(disk_.taxControl(), st));
    Bytes k = simdisk::fromHexOrEmpty(st.manage[2].substr(12, 26));
    k.insert(k.end(), {0xFF, 0xFF, 0xFF});
    Bytes t = {bcd(30), bcd(7), bcd(15), bcd(9), bcd(30), bcd(0)};
    for (int i = 0; i < 6; ++i) t.push_back(uint8_t(~t[size_t(i)]));
    t.insert(t.end(), {0, 1, 2, 3});
    Bytes s = des3(k, r, true);
    Bytes sealed = des3(s, t, true);
    Answer a = module(0x02, frame("SETTB", sealed));
    ASSERT_EQ(a.data.size(), 1u);
    EXPECT_EQ(a.data[0], 'Y');
    Answer clk = skp_.read(0x04, {}, 0, 7);
    EXPECT_EQ(clk.hex().substr(0, 8), "20300715");
    EXPECT_EQ(clk.hex().substr(8, 4), "0930");
}

TEST_F(SimClockModule, MonitoringBlockWrittenAndReadBack) {
    // a block as the office issues it: nothing in it names the application
    // or type; the session's selection does
    Bytes block(56);
    for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 3 + 7);
    Answer w = module(0x02, frame("SETIB", block));
    EXPECT_EQ(w.data[0], 'Y');
    Answer r = module(0x40, frame("GETIB", {1, 9}));
    ASSERT_EQ(r.data.size(), 59u);
    EXPECT_EQ(r.data[1], 'Y');
    EXPECT_EQ(Bytes(r.data.begin() + 3, r.data.end()), block);
    Answer none = module(0x40, frame("GETIB", {2, 9}));
    EXPECT_NE(none.data[1], 'Y');
}

Params condition(const Bytes& idx, size_t at) {
    return {{2, idx[at]},     {3, idx[at + 1]}, {4, idx[at + 2]}, {5, idx[at + 3]},
            {6, idx[at + 4]}, {7, idx[at + 5]}, {8, idx[at + 6]}, {9, idx[at + 7]},
            {10, idx[at + 8]}, {11, idx[at + 9]}, {12, idx[at + 10]}};
}

TEST(SimDeclaration, PeriodDataMovesToTheReportingDiskAndTheAnswerClosesThePeriod) {
    simdisk::DiskSpec spec;
    spec.stock = 5;
    simdisk::TempSimDisk disk(spec);
    disk.useForThisProcess();
    Reader skp(1), csp(2);
    skp.login();
    csp.login();
    for (uint32_t n = 1; n <= 2; ++n) {
        InvoiceSpec s;
        s.number = n;
        ASSERT_FALSE(skp.writeHex(0x09, packedInvoice(s, disk.taxControl()), {{2, 0}}).refused);
    }
    // The period's records, indexed under this disk's number and type 01.
    Answer idx = skp.read(0x3E);
    ASSERT_FALSE(idx.refused);
    ASSERT_EQ(idx.data.size(), 11u);
    EXPECT_EQ(idx.hex().substr(0, 14), "66100000000101");
    for (size_t at : {size_t(0)}) {
        Answer data = skp.read(0x3F, condition(idx.data, at), 1);
        ASSERT_FALSE(data.refused);
        const uint32_t len = uint32_t(idx.data[at + 7]) << 24 | idx.data[at + 8] << 16 | idx.data[at + 9] << 8 |
                             idx.data[at + 10];
        EXPECT_EQ(data.data.size(), len);
        // copied to the reporting disk under the same index record
        Bytes set(11 + data.data.size());
        std::copy(idx.data.begin() + long(at), idx.data.begin() + long(at + 11), set.begin());
        std::copy(data.data.begin(), data.data.end(), set.begin() + 11);
        ASSERT_FALSE(csp.write(0x88, set).refused);
    }
    EXPECT_EQ(csp.read(0x89).data, idx.data);
    // asked by disk and type with zeros after the type, as the client's check does
    Params check = {{2, 0x66}, {3, 0x10}, {4, 0}, {5, 0}, {6, 0}, {7, 0x01}, {8, 0x01},
                    {9, 0},    {10, 0},   {11, 0}, {12, 0}};
    EXPECT_FALSE(csp.read(0x8A, check, 1).refused);
    Params otherType = check;
    otherType[6].second = 0x02;
    EXPECT_EQ(csp.read(0x8A, otherType, 1).sense(), "09d106");
    Params otherDisk = check;
    otherDisk[5].second = 0x02;
    EXPECT_EQ(csp.read(0x8A, otherDisk, 1).sense(), "09d106");

    // the office's answer: everything up to today is reported
    const std::string today = todayOf(disk.taxControl());
    EXPECT_EQ(skp.writeHex(0x3D, "67100000000103" + today + "00").sense(), "092400") << "another disk's answer";
    ASSERT_FALSE(skp.writeHex(0x3D, "66100000000103" + today + "00").refused);
    std::string voider;
    while (voider.size() < 40) voider += "20";
    const std::string rec = today + std::string(24, '0') + std::string(60, '0') + voider;
    EXPECT_EQ(skp.writeHex(0x0A, rec + codeNumberHex("144031100001", 1)).sense(), "09d11c");
    EXPECT_EQ(skp.read(0x2A).hex(), today);
    Answer sum = skp.read(0x18);
    EXPECT_EQ(sum.hex().substr(144, 24), std::string(24, '0')) << "the new period is empty";
}

TEST(SimDeclaration, PerDiskRecordsAreRefusedWhenAbsent) {
    simdisk::TempSimDisk disk;
    disk.useForThisProcess();
    Reader csp(2);
    csp.login();
    Params sel = {{2, 0x66}, {3, 0x10}, {4, 0x00}, {5, 0x00}, {6, 0x00}, {7, 0x01}, {8, 9}};
    for (uint8_t code : {0x8D, 0x90, 0xA9}) EXPECT_EQ(csp.read(code, sel).sense(), "09d106") << int(code);

    simdisk::DiskState st;
    ASSERT_TRUE(simdisk::loadState(disk.reporting(), st));
    st.perDisk["buy:661000000001"] = "0102";
    ASSERT_TRUE(simdisk::saveState(disk.reporting(), st));
    EXPECT_EQ(csp.read(0x8D, sel).hex(), "0102");
}

}  // namespace
