// PIN attempts and lock, the working-state bits, tax application and
// invoice-type selection, management records.
#include "tests/sim/disk_reader.h"

#include "sim/disk/state.h"

#include <gtest/gtest.h>

using namespace simtest;

namespace {

Bytes pin8(const std::string& p) {
    std::string s = simdisk::padPin(p);
    return Bytes(s.begin(), s.end());
}

class SimPinAndStatus : public ::testing::Test {
protected:
    static simdisk::DiskSpec spec() {
        simdisk::DiskSpec s;
        s.pin = "1234";
        s.pinTries = 3;
        s.stock = 5;
        return s;
    }
    void SetUp() override { disk_.useForThisProcess(); }
    simdisk::TempSimDisk disk_{spec()};
};

TEST_F(SimPinAndStatus, WrongPinsCountDownThenLockEvenTheRightPin) {
    Reader skp(1);
    skp.read(0x01, {}, 0, 10);
    EXPECT_EQ(skp.write(0x12, pin8("0000")).sense(), "09d1c2");
    EXPECT_EQ(skp.write(0x12, pin8("12345")).sense(), "09d1c1");
    EXPECT_EQ(skp.write(0x12, pin8("9")).sense(), "09d1c0");
    Answer locked = skp.write(0x12, pin8("1234"));
    EXPECT_TRUE(locked.refused);
    EXPECT_EQ(locked.sense(), "09d10b");

    // The lock is the disk's, not the session's.
    Reader again(1);
    again.read(0x01, {}, 0, 10);
    EXPECT_EQ(again.write(0x12, pin8("1234")).sense(), "09d10b");
    Answer st = again.read(0x03, {}, 0, 2);
    ASSERT_EQ(st.data.size(), 2u);
    EXPECT_TRUE(st.data[1] & 0x04) << "PIN locked bit";
}

TEST_F(SimPinAndStatus, RightPinRestoresTheAttempts) {
    Reader skp(1);
    skp.read(0x01, {}, 0, 10);
    EXPECT_EQ(skp.write(0x12, pin8("0000")).sense(), "09d1c2");
    EXPECT_FALSE(skp.write(0x12, pin8("1234")).refused);
    EXPECT_EQ(skp.write(0x12, pin8("0000")).sense(), "09d1c2");
    simdisk::DiskState st;
    ASSERT_TRUE(simdisk::loadState(disk_.taxControl(), st));
    EXPECT_EQ(st.pinTriesLeft, 2);
    EXPECT_EQ(st.pinHash.find("1234"), std::string::npos);
}

TEST_F(SimPinAndStatus, ModifyPinNeedsTheOldOne) {
    Reader skp(1);
    skp.read(0x01, {}, 0, 10);
    Bytes change = pin8("1111");
    Bytes np = pin8("87654321");
    change.insert(change.end(), np.begin(), np.end());
    EXPECT_EQ(skp.write(0x13, change).sense(), "09d1c2");

    change = pin8("1234");
    change.insert(change.end(), np.begin(), np.end());
    EXPECT_FALSE(skp.write(0x13, change).refused);
    Reader again(1);
    again.read(0x01, {}, 0, 10);
    EXPECT_EQ(again.write(0x12, pin8("1234")).sense(), "09d1c2");
    EXPECT_FALSE(again.write(0x12, pin8("87654321")).refused);
}

TEST_F(SimPinAndStatus, StatusBitsFollowTheSession) {
    Reader skp(1);
    skp.read(0x01, {}, 0, 10);
    Answer st = skp.read(0x03, {}, 0, 2);
    ASSERT_EQ(st.data.size(), 2u);
    EXPECT_EQ(st.data[0], 0x10 | 0x02) << "PIN not checked, no invoice type selected";
    EXPECT_EQ(st.data[1], 0x00);

    skp.login("1234");
    st = skp.read(0x03, {}, 0, 2);
    EXPECT_EQ(st.hex(), "0000");

    // The session ends with the close command; the next one starts unchecked.
    EXPECT_FALSE(skp.read(0x02, {}, 0, 0).refused);
    st = skp.read(0x03, {}, 0, 2);
    EXPECT_EQ(st.data[0] & 0x10, 0x10);
}

TEST_F(SimPinAndStatus, WithoutThePinInvoiceCommandsAreRefused) {
    Reader skp(1);
    skp.read(0x01, {}, 0, 10);
    for (uint8_t code : {0x0C, 0x0D, 0x18, 0x22}) EXPECT_EQ(skp.read(code).sense(), "09c000") << int(code);
    EXPECT_EQ(skp.read(0x06, {{2, 1}}, 1).sense(), "09c000");
    // listing the invoice types needs no PIN (the PIN windows fill their lists with it)
    Answer types = skp.read(0x1F);
    EXPECT_FALSE(types.refused);
    EXPECT_EQ(types.hex(), "010109");
}

TEST_F(SimPinAndStatus, TaxApplicationAndInvoiceTypeSelection) {
    Reader skp(1);
    skp.read(0x01, {}, 0, 10);
    skp.write(0x12, pin8("1234"));
    EXPECT_EQ(skp.read(0x24, {}, 0, 1).sense(), "09d114");
    EXPECT_EQ(skp.write(0x21, {}, {{2, 9}}).sense(), "09d114") << "no tax application yet";
    EXPECT_EQ(skp.write(0x23, {}, {{2, 2}}).sense(), "09d114");
    EXPECT_FALSE(skp.write(0x23, {}, {{2, 1}}).refused);
    EXPECT_EQ(skp.read(0x24, {}, 0, 1).hex(), "01");
    EXPECT_EQ(skp.read(0x22).sense(), "09d117");
    EXPECT_EQ(skp.read(0x20).sense(), "09d117");
    EXPECT_EQ(skp.write(0x21, {}, {{2, 3}}).sense(), "09d110");
    EXPECT_FALSE(skp.write(0x21, {}, {{2, 9}}).refused);
    EXPECT_EQ(skp.read(0x20).hex(), "09");
}

// The template's code and number widths are read by two readers: the device
// library derives them from the descriptors, the record codec reads the
// characters 15-16, 23-24, 31-32 and 39-40 of the text. Both must agree.
TEST_F(SimPinAndStatus, TemplateAnnouncesCodeAndNumberWidths) {
    Reader skp(1);
    skp.login("1234");
    Answer t = skp.read(0x22);
    ASSERT_FALSE(t.refused);
    const std::string h = t.hex();
    const unsigned n = std::stoul(h.substr(2, 4), nullptr, 16);
    EXPECT_EQ(h.size(), 2 * n + 12);
    EXPECT_EQ(h.substr(14, 2), "0c");
    EXPECT_EQ(h.substr(22, 2), "08");
    EXPECT_EQ(h.substr(30, 2), "0c");
    EXPECT_EQ(h.substr(38, 2), "08");
    for (int d = 0; d < 4; ++d) {
        const unsigned flags = std::stoul(h.substr(12 + 8 * d + 6, 2), nullptr, 16);
        EXPECT_TRUE(flags & 0x08) << "converted";
        EXPECT_EQ(flags >> 4, 3u) << "radix kind 3: caller width = high byte";
    }
}

TEST_F(SimPinAndStatus, ManagementRecordsInDiskForm) {
    Reader skp(1);
    skp.login("1234");
    struct Case {
        int tag;
        size_t valueHex;
        int lengthDigits;
    } cases[] = {{1, 86, 4}, {2, 52, 4}, {3, 506, 4}, {4, 2 * 174, 4}, {5, 0, 8}, {6, 0, 8}};
    for (auto& c : cases) {
        Answer a = skp.readAll(0x06, 0x28, {{2, uint8_t(c.tag)}});
        ASSERT_FALSE(a.refused) << c.tag;
        const std::string h = a.hex();
        EXPECT_EQ(std::stoul(h.substr(0, 2), nullptr, 16), unsigned(c.tag));
        EXPECT_EQ(std::stoul(h.substr(2, c.lengthDigits), nullptr, 16) * 2, c.valueHex) << c.tag;
        EXPECT_EQ(h.size(), 2 + c.lengthDigits + c.valueHex) << c.tag;
    }
    const std::string rates = skp.readAll(0x06, 0x28, {{2, 4}}).hex().substr(6);
    EXPECT_EQ(rates.substr(8, 6), "00006e") << "11 % in thousandths";
    EXPECT_EQ(rates.substr(174 + 8, 6), "00001e") << "3 %";
    EXPECT_EQ(skp.read(0x06, {{2, 7}}, 1).sense(), "09d106");

    Reader csp(2);
    csp.login("1234");
    const std::string r17 = csp.readAll(0x86, 0xA3, {{2, 17}}).hex();
    EXPECT_EQ(r17.substr(6, 12), "671000000001");
    EXPECT_EQ(csp.read(0x86, {{2, 1}}, 1).sense(), "09d106");
}

TEST(SimTaxpayerNumber, DiskFormIsTheRadix36ValueWithALeadingZeroKept) {
    struct Case {
        const char* id;
        const char* hex;
    } cases[] = {
        {"00000000000000000000", "a408e8336f17e8cac000000000"},  // zero stands for no number
        {"440301123456789", "00000005589d70fe9a110dcf19"},       // 15 characters
        {"00000000000000000001", "a408e8336f17e8cac000000001"},  // leading 0 read as Z (35)
        {"10000000000000000000", "04afcc1eba07ff564000000000"},  // 36^19
        {"zzzzzzzzzzzzzzzzzzzz", "a8b8b452291fe820ffffffffff"},  // 36^20 - 1, either case
    };
    for (auto& c : cases) {
        std::string h;
        ASSERT_TRUE(simdisk::taxpayerToDisk(c.id, h)) << c.id;
        EXPECT_EQ(h, c.hex) << c.id;
    }
    std::string h;
    EXPECT_FALSE(simdisk::taxpayerToDisk("", h));
    EXPECT_FALSE(simdisk::taxpayerToDisk("123456789012345678901", h));
    EXPECT_FALSE(simdisk::taxpayerToDisk("12345678 0123456789", h));
}

}  // namespace
