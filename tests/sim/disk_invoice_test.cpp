// Issuing, voiding, reading back and the invoice stock of the simulated
// tax-control disk, driven with the command blocks the device library sends.
#include "tests/sim/disk_reader.h"

#include "sim/disk/invoice_template.h"
#include "sim/disk/state.h"
#include "tests/support/authwrite_header.h"

#include <gtest/gtest.h>


using namespace simtest;
using simdisk::hexNumber;

namespace {

constexpr size_t kBodyBeforeVersion = 252 + 34 + 34 + 10;

class SimInvoices : public ::testing::Test {
protected:
    static simdisk::DiskSpec spec() {
        simdisk::DiskSpec s;
        s.stock = 3;
        s.firstNumber = 41;
        s.singleLimit = 500000;  // 5000.00
        return s;
    }
    void SetUp() override {
        disk_.useForThisProcess();
        skp_.reopen();
        skp_.login();
    }
    InvoiceSpec next(uint32_t number) {
        InvoiceSpec s;
        s.number = number;
        return s;
    }
    Answer issue(const InvoiceSpec& s, uint8_t kind = 0) {
        return skp_.writeHex(0x09, packedInvoice(s, disk_.taxControl()), {{2, kind}});
    }
    Answer voidHex(const std::string& code, uint32_t number, const std::string& date = "") {
        // void date, amount twice, five zero amounts, the voider "abc" padded with blanks
        std::string voider = "616263";
        while (voider.size() < 40) voider += "20";
        const std::string rec = (date.empty() ? todayOf(disk_.taxControl()) : date) + hexNumber(10000, 12) +
                                hexNumber(10000, 12) + std::string(60, '0') + voider;
        return skp_.writeHex(0x0A, rec + codeNumberHex(code, number));
    }
    simdisk::DiskState state() {
        simdisk::DiskState st;
        simdisk::loadState(disk_.taxControl(), st);
        return st;
    }
    simdisk::TempSimDisk disk_{spec()};
    Reader skp_{1};
};

TEST_F(SimInvoices, IssueAnswersVersionNumberCipherAndCodeNumber) {
    const std::string packed = packedInvoice(next(41), disk_.taxControl());
    Answer a = skp_.writeHex(0x09, packed, {{2, 0}});
    ASSERT_FALSE(a.refused) << a.sense();
    Answer r = skp_.result();
    ASSERT_FALSE(r.refused);
    const std::string h = r.hex();
    const simdisk::TemplateGeometry g = simdisk::geometryFor(9);
    ASSERT_EQ(h.size(), size_t(8 + g.cipherHex + 34));
    EXPECT_EQ(h.substr(0, 8), "00000001");
    EXPECT_EQ(h.substr(8 + g.cipherHex), codeNumberHex("144031100001", 41));

    // The stored record: header with the body length and kind, the packed
    // body, then the two fields the disk adds.
    Answer last = skp_.read(0x0D);
    ASSERT_FALSE(last.refused);
    const std::string rec = last.hex();
    EXPECT_EQ(std::stoul(rec.substr(8, 4), nullptr, 16) * 2 + 14, rec.size());
    EXPECT_EQ(rec.substr(12, 2), "00");
    EXPECT_EQ(rec.substr(14, packed.size()), packed);
    EXPECT_EQ(rec.substr(14 + packed.size()), h.substr(0, 8 + g.cipherHex));

    // the stock moved on
    Answer sec = skp_.read(0x0C);
    ASSERT_FALSE(sec.refused);
    EXPECT_EQ(sec.hex().substr(0, 34), codeNumberHex("144031100001", 42));
    EXPECT_EQ(sec.hex().substr(34, 8), "00000002");
    EXPECT_EQ(sec.hex().substr(42, 2), "01");
}

TEST_F(SimInvoices, StockIsUsedUpInOrderAndThenRefused) {
    for (uint32_t n = 41; n <= 43; ++n) ASSERT_FALSE(issue(next(n)).refused) << n;
    Answer a = issue(next(44));
    EXPECT_EQ(a.sense(), "09d103");
    EXPECT_EQ(skp_.read(0x0C).sense(), "09d106") << "no section left";
    Answer st = skp_.read(0x03, {}, 0, 2);
    EXPECT_TRUE(st.data[1] & 0x01) << "invoices used up";
    EXPECT_EQ(state().invoices.size(), 3u);

    // a purchase puts new stock on the disk (plain record command)
    const std::string list = simdisk::sectionListHex("20260101", {{"144031100002", 1, 2}, {"144031100002", 100, 1}});
    ASSERT_FALSE(skp_.writeHex(0x0B, list).refused);
    Answer sec = skp_.read(0x0C);
    // the next invoice, the invoices left over both new sections, and every
    // section bought: the used-up one is still listed
    EXPECT_EQ(sec.hex().substr(0, 42), codeNumberHex("144031100002", 1) + "00000003");
    EXPECT_EQ(sec.hex().substr(42, 2), "03");
    InvoiceSpec s = next(1);
    s.code = "144031100002";
    EXPECT_FALSE(issue(s).refused);
    // the same numbers cannot be bought twice
    EXPECT_EQ(skp_.writeHex(0x0B, list).sense(), "09d119");
}

TEST_F(SimInvoices, RefusalsOfTheIssueCommand) {
    const std::string today = todayOf(disk_.taxControl());
    struct Case {
        const char* what;
        InvoiceSpec spec;
        uint8_t kind;
        const char* sense;
    };
    InvoiceSpec wrongNumber = next(42);
    InvoiceSpec wrongCode = next(41);
    wrongCode.code = "144031100009";
    InvoiceSpec tooMuch = next(41);
    tooMuch.amount = 500001;
    InvoiceSpec future = next(41);
    future.date = "20991230";
    InvoiceSpec badDate = next(41);
    badDate.date = "20260230";
    InvoiceSpec office = next(41);
    office.taxOfficeHex = "0000000001";
    InvoiceSpec taxpayer = next(41);
    taxpayer.taxpayerHex = std::string(25, '0') + "1";
    const Case cases[] = {
        {"number not the next one", wrongNumber, 0, "09d108"},
        {"code not the current section's", wrongCode, 0, "09d108"},
        {"over the single-invoice limit", tooMuch, 0, "09d101"},
        {"dated after the disk's today", future, 0, "09d107"},
        {"not a date", badDate, 0, "09d107"},
        {"another tax office", office, 0, "09d11a"},
        {"another taxpayer", taxpayer, 0, "09d10a"},
        {"kind other than positive or negative", next(41), 2, "052400"},
    };
    for (auto& c : cases) EXPECT_EQ(issue(c.spec, c.kind).sense(), c.sense) << c.what;
    EXPECT_TRUE(state().invoices.empty());
    EXPECT_EQ(skp_.writeHex(0x09, "00112233", {{2, 0}}).sense(), "09d108") << "record too short";
    EXPECT_FALSE(issue(next(41)).refused) << "none of the refusals used a number";
}

TEST_F(SimInvoices, DeadlineAndCumulativeLimitsFromTheMonitoringRecord) {
    simdisk::DiskState st = state();
    st.manage[1].replace(20, 12, hexNumber(15000, 12));  // positive total 150.00
    ASSERT_TRUE(simdisk::saveState(disk_.taxControl(), st));
    EXPECT_FALSE(issue(next(41)).refused);
    EXPECT_EQ(issue(next(42)).sense(), "09d102");

    st = state();
    st.manage[1].replace(0, 8, todayOf(disk_.taxControl()));  // refused on the end date itself
    ASSERT_TRUE(simdisk::saveState(disk_.taxControl(), st));
    InvoiceSpec small = next(42);
    small.amount = 100;
    EXPECT_EQ(issue(small).sense(), "09d109");
    Answer status = skp_.read(0x03, {}, 0, 2);
    EXPECT_TRUE(status.data[1] & 0x02) << "cannot issue";
}

TEST_F(SimInvoices, NegativeInvoiceNeedsItsOriginalOnlyWhenTheDiskChecks) {
    ASSERT_FALSE(issue(next(41)).refused);
    InvoiceSpec neg = next(42);
    neg.revCode = "144031100001";
    neg.revNumber = 7;  // not on this disk
    EXPECT_FALSE(issue(neg, 1).refused);

    simdisk::DiskState st = state();
    st.manage[1].replace(70, 2, "03");
    ASSERT_TRUE(simdisk::saveState(disk_.taxControl(), st));
    InvoiceSpec neg2 = next(43);
    neg2.revCode = "144031100001";
    neg2.revNumber = 7;
    EXPECT_EQ(issue(neg2, 1).sense(), "09d112");
    neg2.revNumber = 41;
    EXPECT_FALSE(issue(neg2, 1).refused);
    EXPECT_EQ(state().invoices.back().kind, simdisk::kNegative);
}

TEST_F(SimInvoices, VoidIssuedThenBlankAndStatuses) {
    ASSERT_FALSE(issue(next(41)).refused);
    ASSERT_FALSE(voidHex("144031100001", 41).refused);
    EXPECT_EQ(voidHex("144031100001", 41).sense(), "09d104") << "already voided";

    ASSERT_FALSE(skp_.writeHex(0x15, codeNumberHex("144031100001", 41)).refused);
    EXPECT_EQ(skp_.result().hex(), "03");

    // the next blank invoice can be voided; another blank one cannot
    EXPECT_EQ(voidHex("144031100001", 43).sense(), "09d105");
    ASSERT_FALSE(voidHex("144031100001", 42).refused);
    ASSERT_FALSE(skp_.writeHex(0x15, codeNumberHex("144031100001", 42)).refused);
    EXPECT_EQ(skp_.result().hex(), "02");
    ASSERT_FALSE(skp_.writeHex(0x15, codeNumberHex("144031100001", 43)).refused);
    EXPECT_EQ(skp_.result().hex(), "10") << "in stock, not issued yet";
    ASSERT_FALSE(skp_.writeHex(0x15, codeNumberHex("144031100002", 43)).refused);
    EXPECT_EQ(skp_.result().hex(), "11") << "not on this disk";

    // a blank void's record holds the fixed part and the code and number only
    Answer last = skp_.read(0x0D);
    const std::string rec = last.hex();
    EXPECT_EQ(rec.substr(12, 2), "02");
    EXPECT_EQ(rec.size(), size_t(14 + 252 + 34));
    EXPECT_EQ(rec.substr(14 + 212, 6), "616263") << "the voider";

    // the voided invoice keeps its body, with the void date filled in
    simdisk::DiskState st = state();
    EXPECT_EQ(st.invoices[0].body.substr(simdisk::kPosVoidDate, 8), todayOf(disk_.taxControl()));
    EXPECT_EQ(st.sections[0].next, 43u);
}

TEST_F(SimInvoices, ReadBackByNumberRangeAndByDate) {
    for (uint32_t n = 41; n <= 43; ++n) ASSERT_FALSE(issue(next(n)).refused);
    ASSERT_FALSE(skp_.writeHex(0x0E, codeNumberHex("144031100001", 42) + "0002", {{2, 0}}).refused);
    std::string all = skp_.result().hex();
    size_t count = 0;
    for (size_t p = 0; p < all.size(); ++count) p += 14 + std::stoul(all.substr(p + 8, 4), nullptr, 16) * 2;
    EXPECT_EQ(count, 2u);

    const std::string today = todayOf(disk_.taxControl());
    ASSERT_FALSE(skp_.writeHex(0x0E, today + today, {{2, 1}}).refused);
    EXPECT_EQ(skp_.result().hex().size(), 3 * (14 + kBodyBeforeVersion + 32 + 8 + 118));
    EXPECT_EQ(skp_.writeHex(0x0E, "2001010120010102", {{2, 1}}).sense(), "09d105");
    EXPECT_EQ(skp_.writeHex(0x0E, "2001013220010102", {{2, 1}}).sense(), "09d107");
    EXPECT_EQ(skp_.writeHex(0x0E, today + today, {{2, 2}}).sense(), "052400");

    // usage between two dates: one run of three numbers
    Params dates = {{2, uint8_t(std::stoul(today.substr(0, 2), nullptr, 16))},
                    {3, uint8_t(std::stoul(today.substr(2, 2), nullptr, 16))},
                    {4, uint8_t(std::stoul(today.substr(4, 2), nullptr, 16))},
                    {5, uint8_t(std::stoul(today.substr(6, 2), nullptr, 16))},
                    {6, uint8_t(std::stoul(today.substr(0, 2), nullptr, 16))},
                    {7, uint8_t(std::stoul(today.substr(2, 2), nullptr, 16))},
                    {8, uint8_t(std::stoul(today.substr(4, 2), nullptr, 16))},
                    {9, uint8_t(std::stoul(today.substr(6, 2), nullptr, 16))}};
    Answer used = skp_.read(0x16, dates);
    ASSERT_FALSE(used.refused);
    EXPECT_EQ(used.hex(), "00000001" + codeNumberHex("144031100001", 41) +
                              simdisk::codeToDisk("00000043", simdisk::kNumberHex));

    Answer sum = skp_.read(0x18);
    ASSERT_FALSE(sum.refused);
    EXPECT_EQ(sum.hex(), hexNumber(30000, 12) + hexNumber(3300, 12) + std::string(48, '0') + std::string(24, '0') +
                             std::string(48, '0') + "00000003" + "00000000" + "00000000" + today);
}

// The printed code that the device library builds from the disk's answer
// must fill whole segments and have the length the code checks expect:
// version "03", the cipher, 6 characters of prefix, then filler ("08" for
// type 9, else computed) and for types 2 and 3 a 4-digit CRC.
TEST(SimInvoiceTemplate, PrintedCodeFillsWholeSegmentsForEveryType) {
    struct Case {
        int type;
        int codeLength;
    } cases[] = {{9, 144}, {2, 144}, {3, 180}, {5, 190}, {6, 120}, {7, 120}, {1, 144}};
    for (auto& c : cases) {
        const std::string t = simdisk::templateHex(c.type);
        const size_t n = std::stoul(t.substr(2, 4), nullptr, 16);
        ASSERT_EQ(t.size(), 2 * n + 12);
        const std::string last = t.substr(t.size() - 8);
        ASSERT_EQ(last.substr(0, 2), "ff");
        const int seg = int(std::stoul(last.substr(2, 2), nullptr, 16));
        const int d = 2 * int(std::stoul(last.substr(4, 2), nullptr, 16));
        const int crc = (c.type == 2 || c.type == 3) ? 4 : 0;
        int stream;
        if (c.type == 9) {
            stream = 2 + d + 6 + 2;
        } else {
            const int l = d + 6 + 2 + crc;
            const int filler = (seg * (d / seg + 1) - l) / 2;
            ASSERT_GE(filler, 0) << c.type;
            stream = l + 2 * filler;
        }
        EXPECT_EQ(stream % seg, 0) << c.type;
        EXPECT_EQ(stream / seg * (seg + 4), c.codeLength) << c.type;
        // the printed length the template reader derives
        int printed = d + 4 * (d / seg) + 10;
        while (printed % (seg + 4)) printed += 2;
        EXPECT_EQ(printed, c.codeLength) << c.type;
    }
}

TEST(SimInvoiceCodeForm, RadixNinetySixRoundTrip) {
    for (const char* code : {"000000000000", "144031100001", "999999999999"}) {
        std::string back;
        const std::string hex = simdisk::codeToDisk(code, simdisk::kCodeHex);
        EXPECT_EQ(hex.size(), size_t(simdisk::kCodeHex));
        ASSERT_TRUE(simdisk::codeFromDisk(hex, back));
        EXPECT_EQ(back, code);
    }
    // "1" is 0x31 - 0x20 = 17 in radix 96
    EXPECT_EQ(simdisk::codeToDisk("1", 4), "0011");
    EXPECT_EQ(simdisk::codeToDisk("10", 4), "0670");  // 17 * 96 + 16
    std::string out;
    EXPECT_FALSE(simdisk::codeFromDisk("0021", out)) << "not a digit";
    EXPECT_FALSE(simdisk::codeFromDisk("0000", out));
}

}  // namespace

namespace {

TEST_F(SimInvoices, SignatureSubUserSpaceAndVersion) {
    ASSERT_FALSE(issue(next(41)).refused);
    Params period = {{2, 0x20}, {3, 0x00}, {4, 0x01}, {5, 0x01}, {6, 0x20}, {7, 0x99}, {8, 0x12}, {9, 0x31}};
    Answer sig = skp_.read(0x0F, period);
    ASSERT_FALSE(sig.refused);
    EXPECT_EQ(sig.data.size(), 64u);
    EXPECT_EQ(skp_.read(0x0F, period).data, sig.data) << "the same period signs the same";
    Params reversed = {{2, 0x20}, {3, 0x99}, {4, 0x12}, {5, 0x31}, {6, 0x20}, {7, 0x00}, {8, 0x01}, {9, 0x01}};
    EXPECT_EQ(skp_.read(0x0F, reversed).sense(), "09d11b");

    simdisk::DiskState st = state();
    EXPECT_FALSE(skp_.writeHex(0x1C, st.manage[2].substr(12, 26)).refused) << "the enterprise itself";
    EXPECT_EQ(skp_.writeHex(0x1C, std::string(25, '0') + "7").sense(), "09d113");

    Answer space = skp_.read(0x1D, {}, 0, 4);
    ASSERT_EQ(space.data.size(), 4u);
    EXPECT_GT(space.data[1], 0);
    EXPECT_EQ(skp_.read(0x2B, {}, 0, 5).data.size(), 5u);
}

}  // namespace

namespace {

TEST_F(SimInvoices, FullDiskRefusesTheIssueAndErasingReportedDetailsMakesRoom) {
    ASSERT_FALSE(issue(next(41)).refused);
    simdisk::DiskState st = state();
    st.capacity = uint32_t(st.invoices[0].body.size() / 2 + 7 + 100);
    ASSERT_TRUE(simdisk::saveState(disk_.taxControl(), st));
    EXPECT_EQ(issue(next(42)).sense(), "09d115");
    EXPECT_TRUE(skp_.read(0x03, {}, 0, 2).data[1] & 0x08) << "storage full";

    // details may only be erased once reported
    uint8_t erase[15] = {0x11};
    ASSERT_FALSE(skp_.write(0x1B, testsupport::authorisedWrite(erase, {0xFF})).refused);
    EXPECT_EQ(state().invoices.size(), 1u) << "not reported yet";
    const std::string today = todayOf(disk_.taxControl());
    ASSERT_FALSE(skp_.writeHex(0x3D, "66100000000103" + today + "00").refused);
    EXPECT_EQ(skp_.write(0x1B, testsupport::authorisedWrite(erase, {0x20, 0x26, 0x13})).sense(), "092400") << "month 13";
    ASSERT_FALSE(skp_.write(0x1B, testsupport::authorisedWrite(erase, {0xFF})).refused);
    EXPECT_TRUE(state().invoices.empty());
    EXPECT_FALSE(issue(next(42)).refused);
}

}  // namespace
