// Authorised writes through the simulated proxy to the simulated disks: the
// header the proxy sees, the data the disks take, the chunked transfer, and
// the argument and proxy failures that must leave the disks untouched.
#include "tests/device/quillet_proxy_fixture.h"

#include "crypto/conversions.h"
#include "crypto/crc.h"
#include "sim/disk/state.h"

#include <cstdio>
#include <functional>

using namespace proxytest;

namespace {

std::string sections()
{
    std::vector<char> room(4096);
    EXPECT_EQ(QueryInvoSection(room.data(), int32_t(room.size())), 0) << lastErr();
    return room.data();
}

std::string hexOf(size_t digits)
{
    static const char* d = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < digits; ++i) s += d[(i * 7 + i / 16) % 16];
    return s;
}

uint16_t crcOf(const std::vector<uint8_t>& b, size_t off, size_t n)
{
    return crypto::Crc16X25(std::span<const uint8_t>(b.data() + off, n));
}

class AuthorisedWrites : public ProxyTest {};

TEST_F(AuthorisedWrites, InvoiceStockReachesTheDiskThroughTheProxy)
{
    openTaxControl();
    const std::string before = sections();
    // 48 characters of purchase data, one entry: code, first number, count.
    const std::string list = std::string(48, '0') + "01" + "144031100777" + "00000101" + "0032";
    ASSERT_EQ(RecordInvo(1, list.c_str()), 0) << lastErr();
    const std::string after = sections();
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("14403110077700000101"), std::string::npos) << after;

    // One data enciphering under key 3000 with the tax-control disk's number,
    // then the header under the disk's challenge.
    const auto enc = ofKind(proxy_->requests(), "数据加密");
    ASSERT_EQ(enc.size(), 1u);
    EXPECT_EQ(enc[0].fields.at("密钥标识"), "3000");
    EXPECT_EQ(enc[0].fields.at("盘编号"), "0000661000000001");
    EXPECT_EQ(enc[0].fields.at("分散因子"), "");
    const auto sec = ofKind(proxy_->requests(), "安全命令");
    ASSERT_EQ(sec.size(), 1u);
    EXPECT_EQ(sec[0].fields.at("过程密钥分散因子").size(), 32u);
    EXPECT_EQ(sec[0].fields.at("认证类型"), "1");

    // A list that does not convert never reaches the proxy.
    proxy_->clearRequests();
    EXPECT_EQ(RecordInvo(1, (std::string(48, '0') + "02" + "144031100777" + "00000101" + "0032").c_str()), -3);
    EXPECT_TRUE(proxy_->requests().empty());
}

TEST_F(AuthorisedWrites, HeaderDescribesTheCommandAndProtectsEverySlice)
{
    openTaxControl();
    struct Case {
        size_t dataBytes;
        size_t slices;
    } cases[] = {{512, 1}, {513, 2}};
    int type = 30;
    for (const Case& c : cases) {
        proxy_->clearRequests();
        const std::string data = hexOf(c.dataBytes * 2);
        ASSERT_EQ(UpdateInvoType(type, 0, data.c_str()), 0) << c.dataBytes << ": " << lastErr();
        const auto sec = ofKind(proxy_->requests(), "安全命令");
        ASSERT_EQ(sec.size(), 1u);
        const std::vector<uint8_t> h = crypto::HexToBytes(sec[0].fields.at("数据"));
        ASSERT_EQ(h.size(), 512u);
        EXPECT_EQ(std::string(h.begin(), h.begin() + 7), "PQRSTUV");
        EXPECT_EQ(h[7], 0x1E) << "command code";
        EXPECT_EQ(h[8], type) << "invoice type in block byte 2";
        EXPECT_EQ(h[9], 0) << "mode in block byte 3";
        EXPECT_EQ(h[21], 0) << "chunk byte";
        const uint32_t len = uint32_t(h[22]) << 24 | uint32_t(h[23]) << 16 | uint32_t(h[24]) << 8 | h[25];
        EXPECT_EQ(len, c.dataBytes);
        EXPECT_EQ(uint16_t(h[26] << 8 | h[27]), crcOf(h, 0, 26));
        const std::vector<uint8_t> d = crypto::HexToBytes(data);
        for (size_t k = 0; k < c.slices; ++k) {
            const size_t n = std::min<size_t>(512, d.size() - 512 * k);
            EXPECT_EQ(uint16_t(h[28 + 2 * k] << 8 | h[29 + 2 * k]), crcOf(d, 512 * k, n)) << k;
        }
        for (size_t i = 28 + 2 * c.slices; i < 512; ++i) ASSERT_EQ(h[i], 0x5A) << i;
        ++type;
    }
}

TEST_F(AuthorisedWrites, AWriteWithoutDataCarriesOnlyTheHeader)
{
    openTaxControl();
    ASSERT_EQ(DeleteTaxApp(0, 1), 0) << lastErr();
    const auto sec = ofKind(proxy_->requests(), "安全命令");
    ASSERT_EQ(sec.size(), 1u);
    const std::vector<uint8_t> h = crypto::HexToBytes(sec[0].fields.at("数据"));
    ASSERT_EQ(h.size(), 512u);
    EXPECT_EQ(h[7], 0x26);
    EXPECT_EQ(h[8], 1);
    EXPECT_EQ(h[22] | h[23] | h[24] | h[25], 0);
    for (size_t i = 28; i < 512; ++i) ASSERT_EQ(h[i], 0x5A) << i;
    EXPECT_TRUE(ofKind(proxy_->requests(), "数据加密").empty());
    EXPECT_EQ(SelectTaxApp(0, 1), -1) << "the application is gone from the disk";
}

TEST_F(AuthorisedWrites, ATransferOverOneChunkGoesOnInPieces)
{
    openTaxControl();
    // 512 bytes of enciphered header + 65025 data bytes = 65537 bytes.
    const std::string data = hexOf(65025 * 2);
    ASSERT_EQ(UpdateInvoType(41, 0, data.c_str()), 0) << lastErr();
    char types[256] = "";
    ASSERT_EQ(QueryAllInvoType(types, sizeof types), 0) << lastErr();
    EXPECT_NE(std::string(types).find("29"), std::string::npos) << types << " holds type 41 (0x29)";
    EXPECT_EQ(ofKind(proxy_->requests(), "数据加密").size(), 8u) << "130050 digits in pieces of 16384";
}

TEST_F(AuthorisedWrites, AuthorityRecordsOnBothDisks)
{
    openTaxControl();
    // Management record 1 with a new issuing end date.
    std::string m1;
    ASSERT_EQ(quillet::readManageData(0, 1, m1), 0) << lastErr();
    std::string changed = m1;
    changed.replace(6, 8, "20351231");
    ASSERT_EQ(WriteManageData(0, changed.c_str()), 0) << lastErr();
    std::string back;
    ASSERT_EQ(quillet::readManageData(0, 1, back), 0);
    EXPECT_EQ(back.substr(6, 8), "20351231");

    // The PIN locked by wrong tries is unlocked by the authority.
    for (int i = 0; i < 5; ++i) CheckPIN(0, "0");
    EXPECT_EQ(CheckPIN(0, "88888888"), -1);
    ASSERT_EQ(UnlockPIN(0), 0) << lastErr();
    EXPECT_EQ(CheckPIN(0, "88888888"), 0) << lastErr();
    const auto unlock = ofKind(proxy_->requests(), "数据加密").back();
    EXPECT_EQ(unlock.fields.at("密钥标识"), "3700");
    EXPECT_EQ(unlock.fields.at("数据").substr(0, 12), "661000000001");

    // Monitoring data from the office, with the clock factor for the date.
    const std::string ctl = "01002b" + std::string("20361231") + std::string(78, '0');
    ASSERT_EQ(SendCtlData(1, ctl.c_str(), "20240101120000", std::string(32, 'a').c_str()), 0) << lastErr();
    ASSERT_EQ(quillet::readManageData(0, 1, back), 0);
    EXPECT_EQ(back.substr(6, 8), "20361231");
    const auto enc = ofKind(proxy_->requests(), "数据加密");
    EXPECT_EQ(enc.back().fields.at("分散因子"), std::string(32, 'A'));

    // Reporting disk: a login record kept for the tax-control disk.
    openReporting();
    std::string m2;
    ASSERT_EQ(quillet::readManageData(0, 2, m2), 0) << lastErr();
    ASSERT_EQ(WriteLoginInfo("661000000001", 1, m2.c_str()), 0) << lastErr();
    const auto login = ofKind(proxy_->requests(), "数据加密").back();
    EXPECT_EQ(login.fields.at("盘编号"), "0000671000000001") << "the reporting disk's own number";
    EXPECT_EQ(login.fields.at("分散因子"), "661000000001");
    std::string kept;
    EXPECT_EQ(quillet::readLoginInfo("661000000001", 1, kept), 0) << lastErr();
    EXPECT_FALSE(kept.empty());
    ASSERT_EQ(EraseData("661000000001", 1, 3), 0) << lastErr();
    EXPECT_NE(quillet::readLoginInfo("661000000001", 1, kept), 0) << "erased";
}

TEST_F(AuthorisedWrites, RefusalsComeBeforeTheProxyAndTheDisk)
{
    struct Case {
        const char* name;
        std::function<int()> call;
        int result;
    } beforeOpen[] = {
        {"RecordInvo mode 2 is refused before the open check", [] { return RecordInvo(2, "x"); }, -3},
        {"RecordInvo on a closed disk", [] { return RecordInvo(1, "00"); }, -2},
        {"unit 2", [] { return WriteManageData(2, "01"); }, -3},
        {"UpdateLoginInfo empty text before the open check", [] { return UpdateLoginInfo(0, 1, ""); }, -3},
    };
    for (auto& c : beforeOpen) EXPECT_EQ(c.call(), c.result) << c.name;

    openTaxControl();
    openReporting();
    const std::string ctl92(92, '0');
    const std::string factor(32, '0');
    struct Case2 {
        const char* name;
        std::function<int()> call;
    } refused[] = {
        {"EraseData kind 0", [] { return EraseData("661000000001", 1, 0); }},
        {"EraseData kind 8", [] { return EraseData("661000000001", 1, 8); }},
        {"EraseData 11-digit disk", [] { return EraseData("66100000000", 1, 1); }},
        {"SendCtlData mode 2", [&] { return SendCtlData(2, ctl92.c_str(), "20240101120000", factor.c_str()); }},
        {"SendCtlData 91 characters",
         [&] { return SendCtlData(1, ctl92.substr(1).c_str(), "20240101120000", factor.c_str()); }},
        {"UpdateInvoType mode 1 empty text", [] { return UpdateInvoType(9, 1, ""); }},
        {"UpdateInvoType type 0", [] { return UpdateInvoType(0, 0, "00"); }},
        {"DeleteTaxApp type 3", [] { return DeleteTaxApp(0, 3); }},
        {"EraseDetail mode 1 with 5 characters", [] { return EraseDetail(1, "20240"); }},
        {"DeleteUnusedInvo mode 1 with a text", [] { return DeleteUnusedInvo(1, "1"); }},
        {"DeleteUnusedInvo code and number too short", [] { return DeleteUnusedInvo(0, "1440311000010000000"); }},
        {"WriteManageData that does not convert", [] { return WriteManageData(0, "07000100"); }},
        {"WriteCtlData without a tax application",
         [&] { return WriteCtlData("661000000001", 0, ctl92.c_str(), factor.c_str()); }},
    };
    for (auto& c : refused) EXPECT_EQ(c.call(), -3) << c.name;
    EXPECT_TRUE(proxy_->requests().empty()) << "no proxy exchange for a refused argument";
    EXPECT_EQ(EraseData("661000000001", 1, 0xFF), 0) << lastErr();
}

TEST_F(AuthorisedWrites, AProxyFailureInTheSecondEncipheringWritesNothing)
{
    openTaxControl();
    std::string m1;
    ASSERT_EQ(quillet::readManageData(0, 1, m1), 0);
    char state[16];
    ASSERT_EQ(QueryState("661000000001", state, sizeof state), 0) << "a session first";
    proxy_->inject(simproxy::Fault::ErrorElement, "90000007", 1);
    const std::string ctl = "01002b" + std::string("20361231") + std::string(78, '0');
    EXPECT_EQ(SendCtlData(1, ctl.c_str(), "20240101120000", std::string(32, 'a').c_str()), -4);
    EXPECT_EQ(lastErr(), "90000007");
    EXPECT_TRUE(ofKind(proxy_->requests(), "安全命令").empty());
    std::string back;
    ASSERT_EQ(quillet::readManageData(0, 1, back), 0);
    EXPECT_EQ(back, m1);
}

// The caller's form of an invoice record under the disk's template.
std::string invoiceRecord(const std::string& date, const std::string& office12, unsigned number)
{
    char num[16];
    std::snprintf(num, sizeof num, "%08u", number);
    std::string r = date + "000000012345" + std::string(84, '0') + office12;
    r += std::string("440300000000000001A0") + "91440300MA5ABCDE1234" + "440300000000000001A0";
    r += std::string(60, '0') + "144031100001" + num + std::string(20, '0') + "0000000123";
    return r + "01991203" + std::string(40, 'c');
}

TEST_F(AuthorisedWrites, DetailsTheOfficeHasReceivedAreErased)
{
    openTaxControl();
    char clock[64] = "";
    ASSERT_EQ(GetClock(0, clock, sizeof clock), 0);
    const std::string date = std::string(clock).substr(0, 8);
    std::string m3;
    ASSERT_EQ(quillet::readManageData(0, 3, m3), 0);
    std::vector<char> room(quillet::makeoutAnswerWidth() + 1);
    for (unsigned n = 1; n <= 2; ++n)
        ASSERT_EQ(MakeoutInvo(0, 0, invoiceRecord(date, m3.substr(6, 12), n).c_str(), room.data(),
                              int32_t(room.size())),
                  0)
            << lastErr();
    // The office has received the first one.
    simdisk::DiskState st;
    ASSERT_TRUE(simdisk::loadState(disks_->taxControl(), st));
    ASSERT_EQ(st.invoices.size(), 2u);
    st.invoices[0].reported = true;
    ASSERT_TRUE(simdisk::saveState(disks_->taxControl(), st));

    ASSERT_EQ(EraseDetail(0, ""), 0) << lastErr();
    ASSERT_TRUE(simdisk::loadState(disks_->taxControl(), st));
    ASSERT_EQ(st.invoices.size(), 1u) << "only what the office has is erased";
    EXPECT_EQ(st.invoices[0].number, 2u);
    EXPECT_EQ(ofKind(proxy_->requests(), "数据加密").back().fields.at("数据"), "FF80808080808080");
}

TEST_F(AuthorisedWrites, PerDiskRecordsOfTheReportingDisk)
{
    openTaxControl();
    char templ[2048] = "";
    ASSERT_EQ(QueryCurInvoTemp(templ, sizeof templ), 0) << lastErr();
    char clock[64] = "";
    ASSERT_EQ(GetClock(0, clock, sizeof clock), 0);
    std::string m3;
    ASSERT_EQ(quillet::readManageData(0, 3, m3), 0);
    const std::string record = invoiceRecord(std::string(clock).substr(0, 8), m3.substr(6, 12), 7);
    const size_t width = quillet::makeoutAnswerWidth();
    ASSERT_GT(width, 0u);
    openReporting();

    ASSERT_EQ(WriteBuyInvoInfo("661000000001", 1, templ, record.c_str()), 0) << lastErr();
    std::string kept;
    EXPECT_EQ(quillet::readBuyInvoInfo("661000000001", 1, kept), 0) << lastErr();
    EXPECT_FALSE(kept.empty());
    EXPECT_EQ(WriteBuyInvoInfo("661000000001", 1, "0010", record.c_str()), -3) << "a template that does not read";
    EXPECT_EQ(quillet::makeoutAnswerWidth(), width) << "the selected type's template still stands";

    const std::string ctl = "01002b" + std::string("20361231") + std::string(78, '0');
    ASSERT_EQ(WriteCtlData("661000000001", 1, ctl.c_str(), std::string(32, 'b').c_str()), 0) << lastErr();
    const auto div = ofKind(proxy_->requests(), "密钥分散");
    ASSERT_EQ(div.size(), 1u);
    EXPECT_EQ(div[0].fields.at("传输盘编号"), "0000671000000001");
    EXPECT_EQ(div[0].fields.at("税控盘编号"), "0000661000000001");
    EXPECT_EQ(div[0].fields.at("时钟校准因子"), std::string(32, 'B'));
    EXPECT_EQ(quillet::readCtlData("661000000001", 1, kept), 0) << lastErr();
    EXPECT_NE(kept.find(ctl), std::string::npos) << kept;
}

TEST_F(AuthorisedWrites, LoginRecordsPlainOrAuthorised)
{
    openTaxControl();
    std::string m2;
    ASSERT_EQ(quillet::readManageData(0, 2, m2), 0) << lastErr();
    ASSERT_EQ(UpdateLoginInfo(0, 1, m2.c_str()), 0) << lastErr();
    EXPECT_EQ(ofKind(proxy_->requests(), "安全命令").size(), 1u);
    proxy_->clearRequests();
    EXPECT_EQ(UpdateLoginInfo(0, 2, m2.c_str()), -3);
    EXPECT_EQ(UpdateLoginInfo(0, 1, "02000100"), -3) << "a record that does not convert";
    EXPECT_TRUE(proxy_->requests().empty());
    std::string back;
    ASSERT_EQ(quillet::readManageData(0, 2, back), 0);
    EXPECT_EQ(back, m2);
}

TEST_F(AuthorisedWrites, UnusedStockIsDeletedFromANumberOn)
{
    openTaxControl();
    auto remaining = [&] {
        simdisk::DiskState st;
        EXPECT_TRUE(simdisk::loadState(disks_->taxControl(), st));
        uint32_t n = 0;
        for (auto& sec : st.sections) n += sec.remaining;
        return n;
    };
    ASSERT_EQ(remaining(), 5u);
    ASSERT_EQ(DeleteUnusedInvo(0, "14403110000100000003"), 0) << lastErr();
    EXPECT_EQ(remaining(), 2u) << "numbers 1 and 2 stay";
    ASSERT_EQ(DeleteUnusedInvo(1, ""), 0) << lastErr();
    EXPECT_EQ(remaining(), 0u);
    const auto enc = ofKind(proxy_->requests(), "数据加密");
    ASSERT_EQ(enc.size(), 2u);
    EXPECT_EQ(enc[1].fields.at("数据"), "01FF808080808080");
}

}  // namespace
