// The tax-control codes made from the simulated disk's answers must pass the
// device library's own checks, for every invoice type the disk can hold: the
// disk's template decides the cipher width and segment width that the
// library builds the printed code from.
#include "crypto/tax_code.h"
#include "device/quillet/quillet.h"
#include "sim/disk/setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string lastErr() {
    char b[64] = "";
    GetLastErr(b, sizeof b);
    return b;
}

// The record as the invoice codec writes it: fixed part, code and number,
// the reversed invoice's code and number, tax in 10 digits, deduction flag,
// the two version numbers "9912" and "0399", then the texts.
std::string record(const std::string& date, const std::string& office12, const std::string& taxpayer,
                   unsigned number) {
    char num[16];
    std::snprintf(num, sizeof num, "%08u", number);
    std::string r = date + "000000002710" + "000000002710" + std::string(60, '0') + "00000000012c";
    r += office12 + taxpayer + taxpayer + taxpayer;
    r += "143000" + std::string(14, '0') + std::string(40, '2');
    r += std::string("144031100001") + num + std::string(12, '0') + std::string(8, '0') + "000000012c";
    r += "00" "9912" "0399" "03313233" "00" "00";
    return r;
}

TEST(SimPrintedCode, PassesTheLibraryChecksForEveryInvoiceType) {
    struct Case {
        int invoiceType;
        int codeType;  // the code checks' type of the same length
        size_t length;
    } cases[] = {{9, 9, 144}, {2, 2, 144}, {3, 3, 180}, {5, 5, 190}, {6, 6, 120}, {7, 7, 120}, {1, 9, 144}};
    for (const Case& c : cases) {
        simdisk::DiskSpec spec;
        spec.invoiceTypes = {c.invoiceType};
        spec.stock = 2;
        simdisk::TempSimDisk disk(spec);
        disk.useForThisProcess();

        char serial[64] = "";
        ASSERT_EQ(OpenDisk(0, serial, sizeof serial), 0) << c.invoiceType;
        ASSERT_EQ(CheckPIN(0, "88888888"), 0) << lastErr();
        ASSERT_EQ(SelectTaxApp(0, 1), 0) << lastErr();
        ASSERT_EQ(SelectInvoType(c.invoiceType), 0) << lastErr();
        std::vector<char> m3(4096), clock(64);
        ASSERT_EQ(ReadManageData(0, 3, m3.data(), int32_t(m3.size())), 0) << lastErr();
        ASSERT_EQ(GetClock(0, clock.data(), int32_t(clock.size())), 0);
        const std::string office12 = std::string(m3.data()).substr(6, 12);
        const std::string date = std::string(clock.data()).substr(0, 8);

        std::vector<char> answer(1024);
        const std::string rec = record(date, office12, spec.taxpayerId, 1);
        ASSERT_EQ(MakeoutInvo(0, 0, rec.c_str(), answer.data(), int32_t(answer.size())), 0)
            << c.invoiceType << " " << lastErr();
        const std::string a = answer.data();
        // code version number (12), printed code, code and number (20)
        ASSERT_EQ(a.size(), 12 + c.length + 20) << c.invoiceType;
        const std::string printed = a.substr(12, c.length);
        std::string out;
        EXPECT_EQ(crypto::CheckSkm(c.codeType, printed, out), 0) << c.invoiceType << " " << printed << " " << out;
        EXPECT_EQ(printed.substr(0, 2), "03");

        // Read back, the library rebuilds the same printed code from the stored record.
        std::vector<char> last(65536);
        ASSERT_EQ(QueryLastInvoDetail(last.data(), int32_t(last.size())), 0) << lastErr();
        const std::string l = last.data();
        EXPECT_EQ(l.substr(14, rec.size()), rec);
        EXPECT_EQ(l.substr(l.size() - c.length), printed) << c.invoiceType;

        // Version 3 codes carry Reed-Solomon check characters in every
        // segment (the checks skip them), and types 2 and 3 an overall CRC.
        const size_t seg = c.length / (c.codeType == 3 || c.codeType == 5 ? 5 : 4);
        for (size_t p = 0; p < c.length; p += seg) {
            const std::string hex = crypto::FromPrintedAlphabet(printed.substr(p, seg));
            auto check = crypto::SkmSegmentCheckChars(hex.substr(0, seg - 4), 3);
            ASSERT_TRUE(check.has_value());
            EXPECT_EQ(*check, hex.substr(seg - 4)) << c.invoiceType << " segment at " << p;
        }
        if (c.codeType == 2 || c.codeType == 3) {
            std::string bad = printed;
            bad[40] = bad[40] == '1' ? '2' : '1';
            EXPECT_EQ(crypto::CheckSkm(c.codeType, bad, out), 2) << c.invoiceType;
        }
        EXPECT_EQ(CloseDisk(0), 0);
    }
}

}  // namespace
