// Issuing and voiding through nvo_fpmx2skp_inherit end to end: the record
// codec, the device session, the device library and the simulated disk, with
// the read-back check and its issue report.
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/module_globals.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/installation.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "tests/invoice/invoice_stores.h"
#include "tests/support/sim_disk_session.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using fitest::kTaxpayer;
const char* const kDisk = fitest::kTaxDisk;
const char* const kCode = fitest::kInvoiceCode;

// The real library, with the read-back answer open to a test's change.
struct ReadBackLibrary : fidevice::SkpLibrary {
    enum class Mode { AsIs, Altered, Refused } mode = Mode::AsIs;
    int readinvodetail(int bmode, const std::string& cond, std::string& resp) override
    {
        if (mode == Mode::Refused) return -1;
        const int r = fidevice::SkpLibrary::readinvodetail(bmode, cond, resp);
        if (r == 0 && mode == Mode::Altered) {
            const std::size_t at = resp.find_first_not_of(' ', 20);
            if (at != std::string::npos) resp[at] = resp[at] == '0' ? '1' : '0';
        }
        return r;
    }
};

struct IssueVoid : ::testing::Test, fitest::SimDiskSession<ReadBackLibrary> {
    IssueVoid()
    {
        install = fs::path(disks.root()) / "install";
        fs::create_directories(install);
        rt::setInstallDir(install.string());
        gs_fpbm = "0009";
    }
    ~IssueVoid() override { rt::setInstallDir(""); }

    // The header of invoice `number`, issued today.
    void prepare(InvoiceStores& s, const std::string& number)
    {
        s.fillSample(kCode, number);
        // The device takes every party number as exactly 20 letters or digits.
        for (const char* col : {"shrdm", "fhrdm", "spfdm", "cyrdm", "dkdwdm"})
            s.header.setitem(1, col, std::string("44030000000000000") + (col[0] == 'c' ? "1A0" : "2B0"));
        s.datedNow();
    }

    std::string nextNumber()
    {
        std::string code, number, info;
        EXPECT_EQ(anc.of_read_skp_fphm(kDisk, 1, 9, code, number, true, false, info), 1) << info;
        return number;
    }

    std::vector<fs::path> reports() const
    {
        std::vector<fs::path> out;
        if (fs::exists(install / "report"))
            for (const auto& e : fs::directory_iterator(install / "report")) out.push_back(e.path());
        return out;
    }

    fs::path install;
    nvo_fpmx2skp_ancestor anc{session};
    nvo_fpmx2skp_inherit codec{session};
};

} // namespace

TEST_F(IssueVoid, IssueReadsBackTheSameRecord)
{
    InvoiceStores s;
    prepare(s, "00000001");
    std::string skm = "old", info = "old";
    ASSERT_EQ(codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, std::string("0"), s.span(), skm, true, info), 1)
        << info;
    EXPECT_FALSE(skm.empty());
    EXPECT_NE(skm, "old");
    EXPECT_EQ(info, "");
    EXPECT_EQ(boxes.callCount(), 0u);
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(nextNumber(), "00000002");
}

// The older form takes the record ready-made; an invoice the disk stored as
// sent is no internal-data alarm there either.
TEST_F(IssueVoid, OlderIssueFormReadsBackTheSameRecordWithoutAlarm)
{
    InvoiceStores s;
    prepare(s, "00000001");
    int lc = 0, ln = 0, ltc = 0, ltn = 0;
    std::string record, skm, info;
    ASSERT_EQ(anc.of_read_skp_fpmb(kDisk, 1, 9, lc, ln, ltc, ltn, false, info), 1) << info;
    ASSERT_TRUE(codec.of_fpmx2skp_switch_fpmx(lc, ln, ltc, ltn, s.span(), "0", record, false, info)) << info;
    ASSERT_EQ(anc.of_fpkj_makeoutinvo0000(kTaxpayer, kDisk, 1, 9, std::string("0"), s.span(), record, skm, true, info),
              1)
        << info;
    EXPECT_FALSE(skm.empty());
    EXPECT_EQ(info, "");
    EXPECT_EQ(boxes.callCount(), 0u);
    EXPECT_EQ(nextNumber(), "00000002");
}

TEST_F(IssueVoid, NegativeInvoiceReversesAnEarlierOne)
{
    InvoiceStores s;
    prepare(s, "00000001");
    std::string skm, info;
    ASSERT_EQ(codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, std::string("0"), s.span(), skm, false, info), 1)
        << info;

    InvoiceStores n;
    prepare(n, "00000002");
    n.header.setitem(1, "fpbz", "2");
    n.header.setitem(1, "tpdm", kCode);
    n.header.setitem(1, "tphm", "00000001");
    for (const char* col : {"hjje", "se", "jshj", "xmje1"}) {
        const rt::Decimal v = n.header.getitemdecimal(1, col);
        n.header.setitem(1, col, rt::Value(rt::Decimal(0) - v));
    }
    for (long r = 1; r <= n.fees.rowcount(); ++r)
        for (const char* col : {"bhsje", "sjje"})
            n.fees.setitem(r, col, rt::Value(rt::Decimal(0) - n.fees.getitemdecimal(r, col)));
    for (long r = 1; r <= n.cargo.rowcount(); ++r)
        for (const char* col : {"bhsje", "sjje"})
            n.cargo.setitem(r, col, rt::Value(rt::Decimal(0) - n.cargo.getitemdecimal(r, col)));
    skm.clear();
    EXPECT_EQ(codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, std::string("2"), n.span(), skm, false, info), 1)
        << info;
    EXPECT_FALSE(skm.empty());
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(nextNumber(), "00000003");
}

TEST_F(IssueVoid, ReadBackMismatchLeavesTheInvoiceIssuedAndWritesTheReport)
{
    library.mode = ReadBackLibrary::Mode::Altered;
    InvoiceStores s;
    prepare(s, "00000001");
    std::string skm, info;
    EXPECT_EQ(codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, std::string("0"), s.span(), skm, true, info), 0);
    EXPECT_EQ(info, "税控盘内部数据异常，请迅速与厂商联系！");
    ASSERT_EQ(boxes.callCount(), 1u);
    EXPECT_EQ(boxes.lastCall().title, "提示信息");
    EXPECT_FALSE(skm.empty());
    EXPECT_EQ(nextNumber(), "00000002");  // issued all the same

    const auto files = reports();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    EXPECT_NE(name.find(kCode), std::string::npos) << name;
    EXPECT_NE(name.find("00000001"), std::string::npos) << name;
    const std::string utf8 = rt::fromGbk(fitest::readBytes(files[0]));
    EXPECT_NE(utf8.find("发票代码：" + std::string(kCode)), std::string::npos);
    EXPECT_NE(utf8.find("前："), std::string::npos);
    EXPECT_NE(utf8.find("后："), std::string::npos);
}

TEST_F(IssueVoid, AReportThatCannotBeWrittenIsToldToTheClerk)
{
    library.mode = ReadBackLibrary::Mode::Altered;
    std::ofstream(install / "report") << "a file where the folder should be";
    InvoiceStores s;
    prepare(s, "00000001");
    std::string skm, info;
    EXPECT_EQ(codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, std::string("0"), s.span(), skm, true, info), 0);
    EXPECT_EQ(info, "税控盘内部数据异常，请迅速与厂商联系！\r\n比对报告文件未能写入 report 文件夹！");
    ASSERT_EQ(boxes.callCount(), 1u);
    EXPECT_EQ(boxes.lastCall().text, info);
    EXPECT_TRUE(fs::is_regular_file(install / "report"));
    EXPECT_EQ(nextNumber(), "00000002");
}

TEST_F(IssueVoid, RefusedReadBackCountsAsIssuedWithoutReport)
{
    library.mode = ReadBackLibrary::Mode::Refused;
    InvoiceStores s;
    prepare(s, "00000001");
    std::string skm, info;
    EXPECT_EQ(codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, std::string("0"), s.span(), skm, true, info), 1);
    EXPECT_FALSE(info.empty());
    EXPECT_FALSE(skm.empty());
    EXPECT_EQ(boxes.callCount(), 0u);
    EXPECT_TRUE(reports().empty());
}

TEST_F(IssueVoid, RefusalsTouchNoDevice)
{
    struct Case {
        const char* name;
        std::optional<std::string> fplx;
        std::optional<std::string> dkbz;  // nullopt: the header's flag is null
        int stores;                       // how many of the three stores are handed over; -1: a null one
        const char* text;
    };
    const Case cases[] = {
        {"voided state", std::string("1"), std::string("0"), 3, "参数错误！！"},
        {"no state", std::nullopt, std::string("0"), 3, "参数错误！！"},
        {"no stores", std::string("0"), std::string("0"), 0, "参数错误！！"},
        {"a missing store", std::string("2"), std::string("0"), -1, "参数错误！！"},
        {"deduction flag 2", std::string("0"), std::string("2"), 3, "抵扣标志错误！！"},
        {"deduction flag empty", std::string("0"), std::string(""), 3, "抵扣标志错误！！"},
        {"deduction flag null", std::string("0"), std::nullopt, 3, "抵扣标志错误！！"},
    };
    for (const Case& c : cases) {
        InvoiceStores s;
        prepare(s, "00000001");
        s.header.setitem(1, "dkbz", c.dkbz ? rt::Value(*c.dkbz) : rt::Value());
        std::array<rt::DataStore*, 3> withNull{&s.header, nullptr, &s.cargo};
        std::span<rt::DataStore* const> stores =
            c.stores < 0 ? std::span<rt::DataStore* const>(withNull) : s.first(static_cast<size_t>(c.stores));
        std::string skm = "keep", info;
        boxes.clear();
        EXPECT_EQ(codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, c.fplx, stores, skm, false, info), -1) << c.name;
        EXPECT_EQ(info, c.text) << c.name;
        EXPECT_EQ(skm, "keep") << c.name;
        EXPECT_EQ(boxes.callCount(), 0u) << c.name;
    }
    EXPECT_EQ(nextNumber(), "00000001");
}

TEST_F(IssueVoid, FailedIssueIsMinusThreeWithTheDevicesText)
{
    InvoiceStores s;
    prepare(s, "00000005");  // not the next number of the stock
    std::string skm = "keep", info;
    EXPECT_EQ(codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, std::string("0"), s.span(), skm, false, info), -3);
    EXPECT_NE(info.find("开具发票"), std::string::npos) << info;
    EXPECT_EQ(skm, "keep");
    EXPECT_EQ(nextNumber(), "00000001");
}

TEST_F(IssueVoid, VoidIssuedAndBlankNumbers)
{
    InvoiceStores s;
    prepare(s, "00000001");
    std::string skm, info;
    ASSERT_EQ(codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, std::string("0"), s.span(), skm, false, info), 1)
        << info;

    const auto now = std::optional<rt::DateTime>(rt::DateTime::now());
    const auto amount = std::optional<rt::Decimal>(rt::Decimal::fromString("1250.00"));
    EXPECT_EQ(codec.of_fpkj_blankoutinvo(kTaxpayer, kDisk, 1, 9, kCode, "00000001", amount, now,
                                         std::string(" 张三 "), false, info),
              1)
        << info;
    // A second void of the same number is the device's refusal.
    EXPECT_EQ(codec.of_fpkj_blankoutinvo(kTaxpayer, kDisk, 1, 9, kCode, "00000001", amount, now,
                                         std::string("张三"), false, info),
              0);
    EXPECT_NE(info.find("作废发票"), std::string::npos) << info;

    // The next blank number, with no amount.
    EXPECT_EQ(codec.of_fpkj_blankoutinvo(kTaxpayer, kDisk, 1, 9, kCode, "00000002", std::nullopt, now, std::nullopt,
                                         false, info),
              1)
        << info;
    EXPECT_EQ(nextNumber(), "00000003");
}

// Both voiding forms, the older one of the device reads included: an amount
// wider than the record's field is refused before the device is asked, and a
// blank number voids.
TEST_F(IssueVoid, BothVoidFormsRefuseAnAmountTooWideAndVoidABlankNumber)
{
    const auto now = std::optional<rt::DateTime>(rt::DateTime::now());
    const auto tooWide = std::optional<rt::Decimal>(rt::Decimal::fromString("2814749767106.56"));
    std::string info;
    EXPECT_EQ(codec.of_fpkj_blankoutinvo(kTaxpayer, kDisk, 1, 9, kCode, "00000001", tooWide, now, std::nullopt, false,
                                         info),
              0);
    EXPECT_EQ(info, "作废发票时，发票金额超出范围！");
    info.clear();
    EXPECT_EQ(anc.of_fpkj_blankoutinvo0000(kTaxpayer, kDisk, 1, 9, kCode, "00000001", tooWide, now, std::nullopt,
                                           false, info),
              0);
    EXPECT_EQ(info, "作废发票时，发票金额超出范围！");
    EXPECT_EQ(nextNumber(), "00000001");

    EXPECT_EQ(anc.of_fpkj_blankoutinvo0000(kTaxpayer, kDisk, 1, 9, kCode, "00000001", std::nullopt, now,
                                           std::string("张三"), false, info),
              1)
        << info;
    EXPECT_EQ(nextNumber(), "00000002");
}

TEST_F(IssueVoid, NegativeAmountKeepsTheVoidRecordsWidth)
{
    InvoiceStores s;
    prepare(s, "00000001");
    std::string skm, info;
    ASSERT_EQ(codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, std::string("0"), s.span(), skm, false, info), 1)
        << info;
    const auto now = std::optional<rt::DateTime>(rt::DateTime::now());
    EXPECT_EQ(codec.of_fpkj_blankoutinvo(kTaxpayer, kDisk, 1, 9, kCode, "00000001",
                                         rt::Decimal::fromString("-1234.56"), now, std::string("abc"), false, info),
              1)
        << info;
}

TEST_F(IssueVoid, VoidRecordLayout)
{
    struct Case {
        const char* name;
        std::optional<rt::Decimal> amount;
        std::optional<std::string> voider;
        std::string amountHex;
        std::string voiderHex;
    };
    const std::string blanks20 = [] { std::string s; for (int i = 0; i < 20; ++i) s += "20"; return s; }();
    const Case cases[] = {
        {"example", rt::Decimal::fromString("1234.56"), std::string("abc"), "00000001e240",
         "616263" + blanks20.substr(6)},
        {"null amount and voider", std::nullopt, std::nullopt, "000000000000", blanks20},
        {"blank voider", rt::Decimal(0), std::string("   "), "000000000000", blanks20},
        {"negative amount", rt::Decimal::fromString("-1234.56"), std::string("abc"), "fffffffe1dc0",
         "616263" + blanks20.substr(6)},
        // 21 bytes: the 20th byte is the first half of a character.
        {"long name", rt::Decimal(0), std::string("abcdefghijklmnopqrs张"), "000000000000",
         rt::toHex(rt::toGbk("abcdefghijklmnopqrs"), false) + rt::toHex(rt::toGbk("张"), false).substr(0, 2)},
    };
    for (const Case& c : cases) {
        for (const auto& at : {rt::DateTime(rt::Date(2010, 5, 6), rt::Time(14, 30, 0)),
                               rt::DateTime(rt::Date(2010, 5, 6), rt::Time(9, 1, 2))}) {
            std::string record;
            ASSERT_TRUE(fiinvoice::buildVoidRecord(session, c.amount, at, c.voider, kCode, "00000009", true, record))
                << c.name;
            const std::string expected = "20100506" + c.amountHex + c.amountHex + std::string(60, '0') + c.voiderHex +
                                         kCode + "00000009";
            EXPECT_EQ(record, expected) << c.name;
            EXPECT_EQ(record.size(), 132u + 20u) << c.name;
        }
    }
    std::string record;
    EXPECT_FALSE(fiinvoice::buildVoidRecord(session, rt::Decimal::fromString("2814749767106.56"),
                                            rt::DateTime::now(), std::string("a"), kCode, "1", true, record));
}
