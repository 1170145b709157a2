// The device library end to end: its exports against the simulated reader
// library and the simulated tax-control and tax-reporting disks, each test
// with disks of its own made by the simdisk tool.
#include "device/quillet/quillet.h"
#include "tests/support/programs.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* kPin = "88888888";
const char* kTaxpayer = "440300000000000001A0";
const char* kOtherTaxpayer = "91440300MA5ABCDE1234";
const char* kCode = "144031100001";

class SimDisks {
public:
    explicit SimDisks(std::vector<std::string> createArgs)
    {
        std::vector<std::string> args = {"create", "--root", root_};
        args.insert(args.end(), createArgs.begin(), createArgs.end());
        ok_ = run(args);
        setenv("FI_SIMDISK_DIR", root_.c_str(), 1);
    }
    ~SimDisks()
    {
        CloseDisk(0);
        CloseDisk(1);
    }
    bool ok() const { return ok_; }
    // A fault the simulated disk applies to the next command it matches.
    void fault(const std::string& line, const std::string& slot = "flashdisk1")
    {
        FILE* f = std::fopen((root_ + "/" + slot + "/faults").c_str(), "a");
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }

private:
    static bool run(const std::vector<std::string>& args)
    {
        const fitest::ProgramRun r = fitest::runProgram(fitest::builtProgram("simdisk"), args);
        if (r.status != 0) std::fprintf(stderr, "simdisk failed: status %d\n%s", r.status, r.out.c_str());
        return r.status == 0;
    }

    fitest::TempFolder folder_{"fi_quillet_simdisk_"};
    std::string root_ = folder_.string();
    bool ok_ = false;
};

std::string lastErr()
{
    char buf[64];
    GetLastErr(buf, sizeof buf);
    return buf;
}

std::string openUnit(int unit)
{
    char serial[64] = "";
    EXPECT_EQ(OpenDisk(unit, serial, sizeof serial), 0) << "unit " << unit;
    return serial;
}

std::string today()
{
    char clock[64] = "";
    EXPECT_EQ(GetClock(0, clock, sizeof clock), 0);
    return std::string(clock).substr(0, 8);
}

std::string number8(unsigned n)
{
    char b[16];
    std::snprintf(b, sizeof b, "%08u", n);
    return b;
}

// The caller's invoice record: fixed part, then the template fields (code,
// number, reversed code and number, tax) and the variable-length text whose
// head carries marker 1, edition 9912 and code version 3.
std::string invoiceRecord(const std::string& date, const std::string& office12, unsigned number)
{
    std::string r = date + "000000012345" + std::string(84, '0');
    r += office12;
    r += std::string(kTaxpayer) + kOtherTaxpayer + kTaxpayer;
    r += std::string(60, '0');
    r += std::string(kCode) + number8(number) + std::string(12, '0') + std::string(8, '0') + "0000000123";
    r += "01991203" + std::string(40, 'c');
    return r;
}

class QuilletSimDisk : public ::testing::Test {
protected:
    // Open, authenticate, select application 1 and invoice type 9.
    void startSession()
    {
        openUnit(0);
        ASSERT_EQ(CheckPIN(0, kPin), 0) << lastErr();
        ASSERT_EQ(SelectTaxApp(0, 1), 0) << lastErr();
        ASSERT_EQ(SelectInvoType(9), 0) << lastErr();
        std::string m3;
        ASSERT_EQ(quillet::readManageData(0, 3, m3), 0) << lastErr();
        office12 = m3.substr(6, 12);
        date = today();
    }
    std::string issue(unsigned number, int expected = 0)
    {
        std::vector<char> room(quillet::makeoutAnswerWidth() + 1);
        const std::string rec = invoiceRecord(date, office12, number);
        EXPECT_EQ(MakeoutInvo(0, 0, rec.c_str(), room.data(), int32_t(room.size())), expected)
            << "invoice " << number << ": " << lastErr();
        return room.data();
    }
    std::string office12, date;
};

TEST_F(QuilletSimDisk, PinIsCheckedChangedAndLocksAfterTheAllowedTries)
{
    SimDisks disks({"--tries", "3"});
    ASSERT_TRUE(disks.ok());
    openUnit(0);
    EXPECT_EQ(CheckPIN(0, kPin), 0);
    ASSERT_EQ(ModifyPIN(0, kPin, "1234"), 0) << lastErr();
    EXPECT_EQ(CheckPIN(0, "1234"), 0);

    const char* expected[] = {"09d1c2", "09d1c1", "09d1c0"};
    for (const char* e : expected) {
        EXPECT_EQ(CheckPIN(0, kPin), -1);
        EXPECT_EQ(lastErr(), e);
    }
    EXPECT_EQ(CheckPIN(0, "1234"), -1) << "locked: even the right PIN is refused";
    EXPECT_EQ(lastErr(), "09d10b");

    // The lock is the disk's: it survives closing and opening again.
    ASSERT_EQ(CloseDisk(0), 0);
    openUnit(0);
    EXPECT_EQ(CheckPIN(0, "1234"), -1);
}

TEST_F(QuilletSimDisk, InvoicesAreIssuedUntilStockIsUsedUpThenVoidedAndReadBack)
{
    SimDisks disks({"--stock", "3", "--code", kCode, "--first", "1"});
    ASSERT_TRUE(disks.ok());
    startSession();

    // A room that cannot take the answer is refused before the disk issues
    // anything, so no invoice is lost for want of room.
    {
        std::vector<char> small(quillet::makeoutAnswerWidth());
        const std::string rec = invoiceRecord(date, office12, 1);
        EXPECT_EQ(MakeoutInvo(0, 0, rec.c_str(), small.data(), int32_t(small.size())), -3);
    }
    std::vector<std::string> answers;
    for (unsigned n = 1; n <= 3; ++n) answers.push_back(issue(n));
    issue(4, -1);
    EXPECT_EQ(lastErr(), "09d103") << "no stock left";

    // Answer: code version and serial, printed code, code and number.
    const size_t width = quillet::makeoutAnswerWidth();
    for (unsigned n = 1; n <= 3; ++n) {
        const std::string& a = answers[n - 1];
        ASSERT_EQ(a.size(), width);
        EXPECT_EQ(a.substr(0, 12), "03" + std::string(9, '0') + std::to_string(n));
        EXPECT_EQ(a.substr(a.size() - 20), std::string(kCode) + number8(n));
        const std::string printed = a.substr(12, a.size() - 32);
        EXPECT_EQ(printed.find_first_not_of("0123456789*+<->/"), std::string::npos) << printed;
    }
    EXPECT_NE(answers[0].substr(12, 40), answers[1].substr(12, 40));

    // The last invoice reads back as the record that was issued, then the
    // code version number (its digits filled to the field's whole caller
    // width) and the same printed code.
    std::string last;
    ASSERT_EQ(quillet::queryLastInvoDetail(last), 0) << lastErr();
    const std::string rec3 = invoiceRecord(date, office12, 3);
    ASSERT_GT(last.size(), 14u);
    EXPECT_EQ(last.substr(14), rec3 + "03" + std::string(11, '0') + "3" + answers[2].substr(12, answers[2].size() - 32));
    char lenField[8];
    std::snprintf(lenField, sizeof lenField, "%04x", unsigned((last.size() - 14) / 2));
    EXPECT_EQ(last.substr(8, 4), lenField);

    // Void the second one; a second void is refused.
    const std::string voidRec = date + std::string(124, '0') + kCode + number8(2);
    ASSERT_EQ(BlankoutInvo(voidRec.c_str()), 0) << lastErr();
    EXPECT_EQ(BlankoutInvo(voidRec.c_str()), -1);
    EXPECT_EQ(lastErr(), "09d104");
    EXPECT_EQ(BlankoutInvo((voidRec + "0").c_str()), -3);

    // By number range and by dates; the announced lengths match what comes.
    struct Case {
        int mode;
        std::string condition;
        size_t records;
    } cases[] = {
        {0, std::string(kCode) + number8(1) + "0003", 3},
        {0, std::string(kCode) + number8(2) + "0001", 1},
        {1, date + date, 3},
    };
    for (const Case& c : cases) {
        std::string lengths, details;
        ASSERT_EQ(quillet::readInvoDetailLength(c.mode, c.condition, lengths), 0) << c.condition << lastErr();
        ASSERT_EQ(quillet::readInvoDetail(c.mode, c.condition, details), 0) << c.condition << lastErr();
        char expected[32];
        std::snprintf(expected, sizeof expected, "%012zx%012zx", c.records, details.size());
        EXPECT_EQ(lengths, expected) << c.condition;
        if (c.mode == 0 && c.records == 1) {
            EXPECT_EQ(details.substr(12, 2), "03") << "voided positive invoice";
            EXPECT_NE(details.find(std::string(kCode) + number8(2)), std::string::npos);
        }
    }

    std::string noLengths, noDetails;
    EXPECT_EQ(quillet::readInvoDetailLength(1, "2001010120010101", noLengths), -1);
    EXPECT_EQ(quillet::readInvoDetail(1, "2001010120010101", noDetails), -1);

    // Through the C export the room is sized from the announced length.
    char lengths[32];
    const std::string cond = std::string(kCode) + number8(1) + "0003";
    ASSERT_EQ(ReadInvoDetailLength(0, cond.c_str(), lengths, sizeof lengths), 0);
    const size_t chars = std::stoul(std::string(lengths + 12), nullptr, 16);
    std::vector<char> room(chars + 1);
    EXPECT_EQ(ReadInvoDetail(0, cond.c_str(), room.data(), int32_t(room.size() - 1)), -3);
    ASSERT_EQ(ReadInvoDetail(0, cond.c_str(), room.data(), int32_t(room.size())), 0);
    EXPECT_EQ(std::string(room.data()).size(), chars);
}

TEST_F(QuilletSimDisk, StockSectionsUsageTotalsAndStatus)
{
    SimDisks disks({"--stock", "5", "--code", kCode, "--first", "11"});
    ASSERT_TRUE(disks.ok());
    startSession();
    issue(11);
    issue(12);

    char out[4096];
    ASSERT_EQ(QueryInvoSection(out, sizeof out), 0) << lastErr();
    const std::string sections = out;
    EXPECT_EQ(sections.substr(0, 20 + 10), std::string(kCode) + number8(13) + "00000003" + "01");
    // A section lists its first number and count as bought, then what is left.
    EXPECT_EQ(sections.substr(30 + 48, 28), std::string(kCode) + number8(11) + "0005" + "0003");

    ASSERT_EQ(QueryInvoUsed(date.c_str(), date.c_str(), out, sizeof out), 0) << lastErr();
    EXPECT_EQ(std::string(out), "00000001" + std::string(kCode) + number8(11) + number8(12));

    // A blank invoice voided before issue is stored with code and number only.
    const std::string blank = date + std::string(124, '0') + kCode + number8(13);
    ASSERT_EQ(BlankoutInvo(blank.c_str()), 0) << lastErr();
    std::string details;
    ASSERT_EQ(quillet::readInvoDetail(0, std::string(kCode) + number8(13) + "0001", details), 0) << lastErr();
    ASSERT_EQ(details.size(), 14u + 236 + 20);
    EXPECT_EQ(details.substr(12, 2), "02");
    EXPECT_EQ(details.substr(14 + 104, 12), office12);
    EXPECT_EQ(details.substr(14 + 236), std::string(kCode) + number8(13));

    ASSERT_EQ(QueryCurSum(out, sizeof out), 0) << lastErr();
    EXPECT_GT(std::string(out).size(), 0u);
    ASSERT_EQ(GetInvoStatus(kCode, number8(12).c_str(), out, sizeof out), 0) << lastErr();
    EXPECT_GT(std::string(out).size(), 0u);
    EXPECT_EQ(GetInvoStatus(kCode, "123", out, sizeof out), -3);
    EXPECT_STREQ(out, "") << "emptied before the checks";
}

TEST_F(QuilletSimDisk, ManagementRecordsComeInCallerForm)
{
    SimDisks disks({});
    ASSERT_TRUE(disks.ok());
    openUnit(0);
    ASSERT_EQ(CheckPIN(0, kPin), 0);
    std::string rec2, rec3;
    ASSERT_EQ(quillet::readManageData(0, 2, rec2), 0) << lastErr();
    ASSERT_EQ(rec2.size(), 6u + 46);
    EXPECT_EQ(rec2.substr(0, 6), "020017") << "length rewritten for 46 characters";
    EXPECT_EQ(rec2.substr(6 + 12, 20), kTaxpayer);
    ASSERT_EQ(quillet::readManageData(0, 3, rec3), 0) << lastErr();
    EXPECT_EQ(rec3.substr(0, 6), "0300fe");
    EXPECT_EQ(rec3.substr(6, 12), "014403000000") << "tax office code in 12 decimal digits";

    char types[64];
    ASSERT_EQ(QueryAllInvoType(types, sizeof types), 0) << lastErr();
    EXPECT_STREQ(types, "010109") << "one pair: application 1, invoice type 9";
}

TEST_F(QuilletSimDisk, SectionListOfADiskWithoutStockIsEmpty)
{
    SimDisks disks({"--stock", "0"});
    ASSERT_TRUE(disks.ok());
    startSession();
    char out[256] = "x";
    const int r = QueryInvoSection(out, sizeof out);
    EXPECT_TRUE(r == 0 || (r == -1 && lastErr() == "09d106")) << r << " " << lastErr();
    EXPECT_STREQ(out, "");
}

TEST_F(QuilletSimDisk, DeclarationDataMovesToTheReportingDisk)
{
    SimDisks disks({"--stock", "2", "--code", kCode, "--first", "1"});
    ASSERT_TRUE(disks.ok());
    startSession();
    issue(1);
    issue(2);
    openUnit(1);
    ASSERT_EQ(CheckPIN(1, kPin), 0) << lastErr();

    std::string index;
    ASSERT_EQ(quillet::readSkpDeclareIndex(0, index), 0) << lastErr();
    ASSERT_EQ(index.size(), 22u);
    EXPECT_EQ(index.substr(12, 2), "01");
    std::string none;
    ASSERT_EQ(quillet::readSkpDeclareIndex(2, none), 0);
    EXPECT_EQ(none, "") << "filtered by data type";

    std::string data;
    ASSERT_EQ(quillet::readSkpDeclareData(index, data), 0) << lastErr();
    EXPECT_EQ(data.size(), std::stoul(index.substr(14), nullptr, 16));

    ASSERT_EQ(quillet::writeDeclareData(0, index + data), 0) << lastErr();
    std::string reportingIndex, back;
    ASSERT_EQ(quillet::readDeclareIndex(0, 0, reportingIndex), 0) << lastErr();
    EXPECT_EQ(reportingIndex, index);
    ASSERT_EQ(quillet::readDeclareData(0, index, back), 0) << lastErr();
    EXPECT_EQ(back, data);

    std::string other(22, '0');
    EXPECT_EQ(quillet::readDeclareData(0, other, back), -1);
    EXPECT_EQ(lastErr(), "09d106");
}

TEST_F(QuilletSimDisk, TransportFailureLeavesTheUnitOpen)
{
    SimDisks disks({});
    ASSERT_TRUE(disks.ok());
    openUnit(0);
    disks.fault("transport 03");
    char out[64];
    EXPECT_EQ(GetCurStatus(0, out, sizeof out), -2);
    EXPECT_EQ(GetCurStatus(0, out, sizeof out), 0);
    EXPECT_EQ(std::string(out).size(), 16u);

    disks.fault("refuse 1d 09d1ee");
    EXPECT_EQ(QuerySpace(0, out, sizeof out), -1);
    EXPECT_EQ(lastErr(), "09d1ee");
    ASSERT_EQ(QuerySpace(0, out, sizeof out), 0);
    EXPECT_EQ(std::string(out).size(), 8u);
}

TEST_F(QuilletSimDisk, ClockAndClockModuleOfBothDisks)
{
    SimDisks disks({"--clock", "20260315101112"});
    ASSERT_TRUE(disks.ok());
    openUnit(0);
    openUnit(1);
    char out[256];
    ASSERT_EQ(GetClock(0, out, sizeof out), 0) << lastErr();
    EXPECT_EQ(std::string(out).substr(0, 8), "20260315");
    ASSERT_EQ(GetRTCRand(0, out, sizeof out), 0) << lastErr();
    EXPECT_EQ(std::string(out).size(), 32u);
    ASSERT_EQ(GetRTCTime(out, sizeof out), 0) << lastErr();
    EXPECT_EQ(std::string(out).size(), 64u);
    EXPECT_EQ(JudgeRTCState(0), 0);
    ASSERT_EQ(UpdateClock(0, 0, kTaxpayer, "20260401080000"), 0) << lastErr();
    ASSERT_EQ(GetClock(0, out, sizeof out), 0);
    EXPECT_EQ(std::string(out).substr(0, 10), "2026040108");
}

}  // namespace
