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
#include "runtime/transaction.h"
#include "sim/disk/faults.h"
#include "sim/disk/state.h"
#include "tests/support/invoice_stores.h"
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

// The real library, with the read-back answer open to a test's change: a
// refusal answers -1 with the device code `refusal`.
struct ReadBackLibrary : fidevice::SkpLibrary {
    enum class Mode { AsIs, Altered, Refused } mode = Mode::AsIs;
    std::string refusal = "09E102";
    void getlasterr(std::string& s) override
    {
        if (mode == Mode::Refused)
            s = refusal;
        else
            fidevice::SkpLibrary::getlasterr(s);
    }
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

    // Issues a sample invoice under `number`; its tax-control code.
    std::string issued(const std::string& number)
    {
        InvoiceStores s;
        prepare(s, number);
        std::string skm, info;
        EXPECT_EQ(codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, std::string("0"), s.span(), skm, false, info), 1)
            << info;
        return skm;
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
    ASSERT_FALSE(issued("00000001").empty());
    std::string info;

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
    std::string skm;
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

// A read-back the device refuses leaves the invoice issued, with the reason
// in as_returninfo and a line in the invoice's report file; no box. A disk
// that answers it holds no such invoice has read back nothing: the alarm.
TEST_F(IssueVoid, ReadBackThatCannotBeMadeIsIssuedAndLeavesItsReportLine)
{
    library.mode = ReadBackLibrary::Mode::Refused;
    InvoiceStores s;
    prepare(s, "00000001");
    std::string skm, info;
    EXPECT_EQ(codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, std::string("0"), s.span(), skm, true, info), 1);
    EXPECT_NE(info.find("命令执行超时"), std::string::npos) << info;
    EXPECT_FALSE(skm.empty());
    EXPECT_EQ(boxes.callCount(), 0u);
    EXPECT_EQ(nextNumber(), "00000002");
    const auto files = reports();
    ASSERT_EQ(files.size(), 1u);
    std::ifstream in(files[0], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string line = rt::fromGbk(text.str());
    EXPECT_NE(line.find("发票代码：" + std::string(kCode) + "    发票号码：00000001"), std::string::npos) << line;
    EXPECT_NE(line.find("开具后未能从税控盘读回核对：" + info + "\r\n"), std::string::npos) << line;

    // Without a report folder to write to, the reason says so as well.
    fs::remove_all(install / "report");
    std::ofstream(install / "report").put('x');
    InvoiceStores u;
    prepare(u, "00000002");
    EXPECT_EQ(codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, std::string("0"), u.span(), skm, false, info), 1);
    EXPECT_NE(info.find("命令执行超时"), std::string::npos) << info;
    EXPECT_NE(info.find("\r\n核对记录未能写入 report 文件夹！"), std::string::npos) << info;
    fs::remove(install / "report");

    // The next invoice with a disk that says it holds no such invoice.
    library.refusal = "09D105";
    boxes.clear();
    InvoiceStores t;
    prepare(t, "00000003");
    EXPECT_EQ(codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, std::string("0"), t.span(), skm, false, info), 0);
    EXPECT_EQ(info, "税控盘内部数据异常，请迅速与厂商联系！");
    EXPECT_EQ(reports().size(), 1u);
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
    ASSERT_FALSE(issued("00000001").empty());
    std::string info;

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
    ASSERT_FALSE(issued("00000001").empty());
    std::string info;
    const auto now = std::optional<rt::DateTime>(rt::DateTime::now());
    EXPECT_EQ(codec.of_fpkj_blankoutinvo(kTaxpayer, kDisk, 1, 9, kCode, "00000001",
                                         rt::Decimal::fromString("-1234.56"), now, std::string("abc"), false, info),
              1)
        << info;
}

// A voider's name longer than its field reaches the disk cut after a whole
// character and comes back readable.
TEST_F(IssueVoid, LongChineseVoiderNameIsStoredWhole)
{
    ASSERT_FALSE(issued("00000001").empty());
    std::string info;
    const auto now = std::optional<rt::DateTime>(rt::DateTime::now());
    ASSERT_EQ(codec.of_fpkj_blankoutinvo(kTaxpayer, kDisk, 1, 9, kCode, "00000001", rt::Decimal(1250), now,
                                         std::string("A欧阳诸葛司马上官东方"), false, info),
              1)
        << info;
    InvoiceStores back;
    ASSERT_EQ(codec.of_read_fpmx_code(kDisk, 1, 9, "0", "", "", "", "", kCode, "00000001", "00000001", back.span(),
                                      false, info),
              1)
        << info;
    ASSERT_EQ(back.header.rowcount(), 1);
    EXPECT_EQ(back.header.getitemstring(1, "fpbz"), "1");
    EXPECT_EQ(back.header.getitemstring(1, "zfr"), "A欧阳诸葛司马上官东");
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
        // 21 bytes: the 20th byte would be the first half of a character,
        // which stays out whole; a blank takes its place.
        {"long name", rt::Decimal(0), std::string("abcdefghijklmnopqrs张"), "000000000000",
         rt::toHex(rt::toGbk("abcdefghijklmnopqrs"), false) + "20"},
        {"long Chinese name", rt::Decimal(0), std::string("欧阳诸葛司马上官东方令狐"), "000000000000",
         rt::toHex(rt::toGbk("欧阳诸葛司马上官东方"), false)},
        {"long Chinese name after a letter", rt::Decimal(0), std::string("A欧阳诸葛司马上官东方"), "000000000000",
         rt::toHex(rt::toGbk("A欧阳诸葛司马上官东"), false) + "20"},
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

// ---------------------------------------------------------------- lost answers
//
// Power lost after the disk stored the invoice or voided the number: the
// command's answer never arrives. The result must say what the disk holds,
// so that the caller's database, kept or rolled back by that result, agrees
// with the disk.

namespace {

// The caller's side on a real database, as the issuing and cancellation
// windows use the results: the invoice row written in the open unit of work,
// kept with its code after an issue and dropped after a refusal; voided in
// the database only after a void.
struct Ledger {
    explicit Ledger(const fs::path& file)
    {
        EXPECT_TRUE(tx.connect(file.string(), rt::Transaction::OpenMode::Create));
        tx.execute("CREATE TABLE ta000101 (jddm TEXT NOT NULL, jdhm TEXT NOT NULL, fpbz TEXT, skm TEXT, "
                   "PRIMARY KEY (jddm, jdhm))");
        tx.commit();
    }
    int issue(nvo_fpmx2skp_inherit& codec, InvoiceStores& s, std::string& skm, std::string& info)
    {
        const std::string code = s.header.getitemstring(1, "jddm"), number = s.header.getitemstring(1, "jdhm");
        EXPECT_EQ(tx.execute("INSERT INTO ta000101 (jddm, jdhm, fpbz) VALUES (?, ?, '0')", {code, number}), 0);
        const int r = codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, std::string("0"), s.span(), skm, false, info);
        if (r == nvo_fpmx2skp_inherit::kIssued || r == nvo_fpmx2skp_inherit::kIssuedReadBackDiffers) {
            tx.execute("UPDATE ta000101 SET skm = ? WHERE jddm = ? AND jdhm = ?", {skm, code, number});
            tx.commit();
        } else {
            tx.rollback();
        }
        return r;
    }
    int voidIssued(nvo_fpmx2skp_inherit& codec, const std::string& number, std::string& info)
    {
        const int r = codec.of_fpkj_blankoutinvo(kTaxpayer, kDisk, 1, 9, kCode, number, rt::Decimal(1250),
                                                 rt::DateTime::now(), std::string("张三"), false, info);
        if (r == fiinvoice::kVoided) {
            tx.execute("UPDATE ta000101 SET fpbz = '1' WHERE jddm = ? AND jdhm = ?", {std::string(kCode), number});
            tx.commit();
        }
        return r;
    }
    // fpbz and skm of the row, or nullopt when the database holds none.
    std::optional<std::pair<std::string, std::string>> row(const std::string& number)
    {
        const auto r = tx.selectInto("SELECT fpbz, skm FROM ta000101 WHERE jddm = ? AND jdhm = ?",
                                     {std::string(kCode), number}, {rt::ColType::String, rt::ColType::String});
        if (!r) return std::nullopt;
        return std::make_pair((*r)[0].toString(), (*r)[1].isNull() ? std::string() : (*r)[1].toString());
    }
    rt::Transaction tx;
};

}  // namespace

struct LostAnswer : IssueVoid {
    // The kind the disk stored under the number, or -1 when it holds none.
    int onDisk(uint32_t number)
    {
        simdisk::DiskState st;
        EXPECT_TRUE(simdisk::loadState(disks.taxControl(), st));
        for (const auto& i : st.invoices)
            if (i.code == kCode && i.number == number) return i.kind;
        return -1;
    }
    Ledger ledger{install / "ledger.db"};
};

TEST_F(LostAnswer, IssueIsSettledByWhatTheDiskHolds)
{
    // A first invoice issued with its answer: the code the disk reads back
    // turns into the code the issue answered.
    InvoiceStores first;
    prepare(first, "00000001");
    std::string skm1, info;
    ASSERT_EQ(ledger.issue(codec, first, skm1, info), 1) << info;
    const fiinvoice::NumberOnDisk held =
        fiinvoice::askDisk(session, kDisk, 1, 9, kCode, "00000001", rt::Date::today());
    ASSERT_EQ(held.kind, fiinvoice::NumberOnDisk::Present);
    EXPECT_EQ(held.state(), "00");

    struct Case {
        const char* name;
        bool stored;   // power lost after the disk stored the invoice, or before
        int result;
    } cases[] = {
        {"lost after storing", true, nvo_fpmx2skp_inherit::kIssued},
        {"lost before storing", false, nvo_fpmx2skp_inherit::kIssueNotDone},
    };
    for (const Case& c : cases) {
        const std::string number = nextNumber();
        simdisk::injectPowerLoss(disks.taxControl(), 0x09, c.stored);
        InvoiceStores s;
        prepare(s, number);
        std::string skm, why;
        EXPECT_EQ(ledger.issue(codec, s, skm, why), c.result) << c.name << ": " << why;
        const int kind = onDisk(static_cast<uint32_t>(std::stoul(number)));
        const auto row = ledger.row(number);
        if (c.stored) {
            EXPECT_EQ(kind, simdisk::kPositive) << c.name;
            ASSERT_TRUE(row) << c.name;
            EXPECT_EQ(row->first, "0") << c.name;
            EXPECT_EQ(row->second, skm) << c.name;
            EXPECT_EQ(skm.size(), skm1.size()) << c.name;
            EXPECT_EQ(skm.substr(0, 2), skm1.substr(0, 2)) << c.name;
            EXPECT_EQ(why, "") << c.name;
        } else {
            EXPECT_EQ(kind, -1) << c.name;
            EXPECT_FALSE(row) << c.name;
            EXPECT_NE(why.find("通讯错误"), std::string::npos) << c.name << ": " << why;
            EXPECT_EQ(nextNumber(), number) << c.name;   // the number is still free
        }
    }
    EXPECT_EQ(boxes.callCount(), 0u);
    EXPECT_TRUE(reports().empty());

    // The code settled from the read-back is the one the issue answers: the
    // first invoice's read-back gives back its answered code.
    const std::string record = held.readBack.substr(14);
    EXPECT_EQ(record.substr(record.size() - skm1.size() - 2, 2), skm1.substr(0, 2));
    EXPECT_EQ(fiinvoice::codeFromReadBack(record.substr(record.size() - skm1.size() - 2)), skm1);
}

TEST_F(LostAnswer, VoidIsSettledByWhatTheDiskHolds)
{
    for (const char* number : {"00000001", "00000002"}) {
        InvoiceStores s;
        prepare(s, number);
        std::string skm, info;
        ASSERT_EQ(ledger.issue(codec, s, skm, info), 1) << info;
    }
    struct Case {
        const char* number;
        bool voided;   // power lost after the disk voided the number, or before
        int result;
        int kind;
        const char* fpbz;
    } cases[] = {
        {"00000001", true, fiinvoice::kVoided, simdisk::kVoidedPositive, "1"},
        {"00000002", false, fiinvoice::kNotVoided, simdisk::kPositive, "0"},
    };
    for (const Case& c : cases) {
        simdisk::injectPowerLoss(disks.taxControl(), 0x0a, c.voided);
        std::string info;
        EXPECT_EQ(ledger.voidIssued(codec, c.number, info), c.result) << c.number << ": " << info;
        EXPECT_EQ(onDisk(static_cast<uint32_t>(std::stoul(c.number))), c.kind) << c.number;
        const auto row = ledger.row(c.number);
        ASSERT_TRUE(row) << c.number;
        EXPECT_EQ(row->first, c.fpbz) << c.number;
    }
    // The number whose void was lost before the disk acted voids now.
    std::string info;
    EXPECT_EQ(ledger.voidIssued(codec, "00000002", info), fiinvoice::kVoided) << info;
    EXPECT_EQ(onDisk(2), simdisk::kVoidedPositive);
    EXPECT_EQ(boxes.callCount(), 0u);
}

// When the disk cannot be asked after a lost answer either, neither result
// can be told: a result of its own, naming code and number, and the box.
TEST_F(LostAnswer, UnaskableDiskAfterALostAnswerIsInDoubt)
{
    InvoiceStores s;
    prepare(s, "00000001");
    simdisk::injectPowerLoss(disks.taxControl(), 0x09, true);
    simdisk::injectTransportFailure(disks.taxControl(), 0x0e);   // the read-back
    std::string skm = "keep", info;
    EXPECT_EQ(codec.of_fpkj_makeoutinvo(kTaxpayer, kDisk, 1, 9, std::string("0"), s.span(), skm, true, info),
              nvo_fpmx2skp_inherit::kIssueInDoubt);
    EXPECT_EQ(skm, "keep");
    EXPECT_NE(info.find(std::string("代码：") + kCode + "，号码：00000001"), std::string::npos) << info;
    ASSERT_EQ(boxes.callCount(), 1u);
    EXPECT_EQ(boxes.lastCall().text, info);
    EXPECT_EQ(onDisk(1), simdisk::kPositive);

    // Asked again later, the disk settles it.
    InvoiceStores back;
    ASSERT_EQ(codec.of_read_fpmx_code(kDisk, 1, 9, "0", "", "", "", "", kCode, "00000001", "00000001", back.span(),
                                      false, info),
              1)
        << info;
    EXPECT_EQ(back.header.rowcount(), 1);

    boxes.clear();
    simdisk::injectPowerLoss(disks.taxControl(), 0x0a, true);
    simdisk::injectTransportFailure(disks.taxControl(), 0x0e);
    EXPECT_EQ(codec.of_fpkj_blankoutinvo(kTaxpayer, kDisk, 1, 9, kCode, "00000001", rt::Decimal(1250),
                                         rt::DateTime::now(), std::string("张三"), false, info),
              fiinvoice::kVoidInDoubt);
    EXPECT_NE(info.find(std::string("代码：") + kCode + "，号码：00000001"), std::string::npos) << info;
    EXPECT_EQ(boxes.callCount(), 0u);
    EXPECT_EQ(onDisk(1), simdisk::kVoidedPositive);
}
