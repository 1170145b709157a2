// Authentication, keys, disk state and registrations through the simulated
// proxy, and the clock-module operations whose frames the proxy builds.
#include "tests/device/quillet_proxy_fixture.h"

#include "sim/disk/state.h"

#include <cstring>
#include <functional>

using namespace proxytest;

namespace {

const char* kTaxpayer = "440300000000000001A0";

class ProxyKeys : public ProxyTest {};

TEST_F(ProxyKeys, DiskAuthenticationStartsANewSessionEachTime)
{
    openTaxControl();
    char state[16];
    ASSERT_EQ(QueryState("661000000001", state, sizeof state), 0) << lastErr();
    char out[64] = "";
    ASSERT_EQ(CheckDisk(0, out, sizeof out), 0) << lastErr();
    EXPECT_STREQ(out, "9000") << "the proxy found the disk's answer to its own challenge";
    const auto all = proxy_->requests();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[2].kind, "CLIENTIDENTIFY") << "a second identification for the authentication";
    EXPECT_EQ(all[3].kind, "请求内部认证");
    EXPECT_EQ(all[4].kind, "内部认证");
    EXPECT_EQ(all[4].fields.at("随机数").size(), 32u);
    EXPECT_FALSE(all[4].fields.at("随机数加密结果").empty());
    EXPECT_EQ(all[4].fields.at("认证类型"), "1");

    ASSERT_EQ(CheckProxy(0, 1), 0) << lastErr();
    const auto ext = ofKind(proxy_->requests(), "外部认证");
    ASSERT_EQ(ext.size(), 1u);
    EXPECT_EQ(ext[0].fields.at("随机数").size(), 32u);
    EXPECT_EQ(ext[0].fields.at("密钥类型"), "1");
}

TEST_F(ProxyKeys, KeysOfTheChipAndOfTheClockModule)
{
    openTaxControl();
    ASSERT_EQ(UpdateKey(0, "3001", kTaxpayer), 0) << lastErr();
    const auto upd = ofKind(proxy_->requests(), "更新密钥");
    ASSERT_EQ(upd.size(), 1u);
    const std::string rnd = upd[0].fields.at("随机数");
    ASSERT_EQ(rnd.size(), 16u);
    EXPECT_EQ(rnd.substr(8), "00000000");
    EXPECT_EQ(upd[0].fields.at("命令头"), "84D430011C");
    EXPECT_EQ(upd[0].fields.at("分散因子").size(), 26u);

    // The simulated module reports its key in place: nothing to load.
    proxy_->clearRequests();
    EXPECT_EQ(UpdateKey(0, "0003", kTaxpayer), 0) << lastErr();
    EXPECT_TRUE(proxy_->requests().empty());
}

TEST_F(ProxyKeys, EncipheringInsideTheDiskGoesBothWays)
{
    openTaxControl();
    char enc[128] = "", dec[128] = "";
    ASSERT_EQ(DataEnDecrypt(0, 0, "00112233445566778899", enc, sizeof enc), 0) << lastErr();
    EXPECT_STRNE(enc, "00112233445566778899");
    ASSERT_EQ(DataEnDecrypt(0, 1, enc, dec, sizeof dec), 0) << lastErr();
    EXPECT_STREQ(dec, "00112233445566778899");
}

TEST_F(ProxyKeys, StateAndRegistrationsAtTheAuthority)
{
    char out[64] = "";
    ASSERT_EQ(ChangeState("661000000001", 2, out, sizeof out), 0) << lastErr();
    ASSERT_EQ(QueryState("661000000001", out, sizeof out), 0) << lastErr();
    EXPECT_STREQ(out, "2");
    strcpy(out, "stale");
    EXPECT_EQ(RegInvoType(1, "661000000001", "009012", "144030000000", kTaxpayer, out, sizeof out), 0) << lastErr();
    EXPECT_STREQ(out, "00");
    EXPECT_EQ(RegCompType(2, kTaxpayer, "A00001", out, sizeof out), 0) << lastErr();

    struct Case {
        const char* name;
        std::function<int()> call;
    } refused[] = {
        {"state 4", [&] { return ChangeState("661000000001", 4, out, sizeof out); }},
        {"11-character disk number", [&] { return QueryState("66100000000", out, sizeof out); }},
        {"invoice kinds of 4 characters", [&] { return RegInvoType(1, "661000000001", "0090", "144030000000", kTaxpayer, out, sizeof out); }},
        {"operation type 3", [&] { return RegInvoType(3, "661000000001", "009", "144030000000", kTaxpayer, out, sizeof out); }},
        {"enterprise type of 5", [&] { return RegCompType(1, kTaxpayer, "A0000", out, sizeof out); }},
        {"enterprise type of 7", [&] { return RegCompType(1, kTaxpayer, "A000000", out, sizeof out); }},
        {"21-character taxpayer number", [&] { return RegCompType(1, "440300000000000001A01", "A00000", out, sizeof out); }},
    };
    proxy_->clearRequests();
    strcpy(out, "stale");
    for (auto& c : refused) EXPECT_EQ(c.call(), -3) << c.name;
    EXPECT_STREQ(out, "") << "the answer room is emptied first";
    EXPECT_TRUE(proxy_->requests().empty());
}

TEST_F(ProxyKeys, DeviceRefusalsBeforeAnyExchange)
{
    EXPECT_EQ(CheckProxy(0, 0), -2) << "unit not open";
    openTaxControl();
    struct Case {
        const char* name;
        std::function<int()> call;
    } refused[] = {
        {"CheckProxy key type 2", [] { return CheckProxy(0, 2); }},
        {"UpdateKey identifier of 3", [] { return UpdateKey(0, "300", kTaxpayer); }},
        {"UpdateKey identifier of 5", [] { return UpdateKey(0, "30011", kTaxpayer); }},
        {"UpdateKey 21-character number", [] { return UpdateKey(0, "3001", "440300000000000001A01"); }},
        {"DataEnDecrypt mode 2", [] { return DataEnDecrypt(0, 2, "00", nullptr, 0); }},
        {"CheckDisk unit 2", [] { char o[8]; return CheckDisk(2, o, sizeof o); }},
    };
    for (auto& c : refused) EXPECT_EQ(c.call(), -3) << c.name;
    EXPECT_TRUE(proxy_->requests().empty());
}

class ProxyClock : public ProxyTest {};

TEST_F(ProxyClock, FramesBuiltByTheProxyReachTheModule)
{
    openTaxControl();
    EXPECT_EQ(InitializeRTC(0, kTaxpayer, "0a0b0c0d"), 0) << lastErr();
    EXPECT_EQ(SetClock(0, "20240105123000"), 0) << lastErr();
    EXPECT_EQ(DeleteRTC(0, "0a0b0c0d"), 0) << lastErr();
    EXPECT_EQ(LoadRTCInvoice(1, 9, "00000001", std::string(32, '1').c_str()), 0) << lastErr();
    EXPECT_EQ(DeleteRTCInvoice(1, 9, "00000001"), 0) << lastErr();
    const auto mod = ofKind(proxy_->requests(), "模块安全命令");
    ASSERT_EQ(mod.size(), 5u);
    const char* words[] = {"FD02223344556677", "FC03223344556677", "FA05013344556677", "FF00223344556677",
                           "FE01223344556677"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(mod[i].fields.at("命令字"), words[i]);
        EXPECT_EQ(mod[i].fields.at("操作类型"), "2");
        EXPECT_EQ(mod[i].fields.at("分散因子").size(), 32u) << "the module's random";
    }
    // Clock: C, its inverse, 01020304, zeros, then the column parity.
    const std::string d = mod[1].fields.at("数据");
    ASSERT_EQ(d.size(), 96u);
    EXPECT_EQ(d.substr(0, 12), "240105123000");
    EXPECT_EQ(d.substr(12, 12), "DBFEFAEDCFFF");
    EXPECT_EQ(d.substr(24, 8), "01020304");
    // Initialisation: the taxpayer number's 26 digits, FFFFFF, text, inverse.
    const std::string init = mod[0].fields.at("数据");
    EXPECT_EQ(init.substr(26), "FFFFFF0A0B0C0DF5F4F3F2");
}

TEST_F(ProxyClock, AFrameOfTheWrongLengthIsNeverSent)
{
    openTaxControl();
    using Call = std::function<int()>;
    const Call calls[] = {[] { return InitializeRTC(0, kTaxpayer, "0a0b0c0d"); },
                          [] { return DeleteRTC(0, "0a0b0c0d"); },
                          [] { return SetClock(0, "20240105123000"); }};
    simdisk::DiskState before;
    ASSERT_TRUE(simdisk::loadState(disks_->taxControl(), before));
    char state[16];
    ASSERT_EQ(QueryState("661000000001", state, sizeof state), 0) << "a session first";
    for (const Call& c : calls) {
        proxy_->inject(simproxy::Fault::ShortResult);
        EXPECT_EQ(c(), -4);
        EXPECT_EQ(lastErr(), "80020005");
    }
    simdisk::DiskState after;
    ASSERT_TRUE(simdisk::loadState(disks_->taxControl(), after));
    EXPECT_EQ(after.clockOffset, before.clockOffset);
}

TEST_F(ProxyClock, MonitoringBlocksAndTheirDeciphering)
{
    openTaxControl();
    // Mode 1: 80 digits of record and 16 of key; the proxy enciphers the
    // record with its parity, and the block goes to the module.
    std::string rec = "0109" + std::string(76, '3');
    const std::string key = "0011223344556677";
    ASSERT_EQ(WriteRTCInvoice(1, (rec + key).c_str()), 0) << lastErr();
    char block[128] = "";
    ASSERT_EQ(ReadRTCInvoice(1, 9, block, sizeof block), 0) << lastErr();
    ASSERT_EQ(std::strlen(block), 112u);
    EXPECT_EQ(std::string(block).substr(0, 80), rec);
    EXPECT_EQ(std::string(block).substr(96), key);
    const auto mod = ofKind(proxy_->requests(), "模块安全命令");
    ASSERT_EQ(mod.size(), 1u);
    EXPECT_EQ(mod[0].fields.at("分散因子"), "0011223344556677FFEEDDCCBBAA9988");
    EXPECT_EQ(mod[0].fields.at("操作类型"), "0");

    // Deciphering needs no open unit; a parity that is off fails.
    char out[128] = "";
    ASSERT_EQ(DecryptRTCInvoice("661000000001", "", block, out, sizeof out), 0) << lastErr();
    EXPECT_EQ(std::string(out), rec);
    std::string damaged = block;
    damaged[85] = damaged[85] == '0' ? '1' : '0';
    EXPECT_EQ(DecryptRTCInvoice("661000000001", "", damaged.c_str(), out, sizeof out), -1);
    EXPECT_EQ(lastErr(), "09FFF0");

    EXPECT_EQ(WriteRTCInvoice(1, (rec + key).substr(1).c_str()), -3);
    EXPECT_EQ(WriteRTCInvoice(0, (rec + key).c_str()), -3) << "mode 0 takes 112 digits";
}

TEST_F(ProxyClock, ClockConfigurationDataGoesToTheReportingDisk)
{
    openReporting();
    const std::string data = "0109" + std::string(76, '5') + "8899aabbccddeeff";
    ASSERT_EQ(WriteRTCDeclareData("661000000001", 9, data.c_str()), 0) << lastErr();
    char back[256] = "";
    ASSERT_EQ(ReadRTCDeclareData("661000000001", 9, back, sizeof back), 0) << lastErr();
    EXPECT_NE(std::string(back).find("8899aabbccddeeff"), std::string::npos) << back;
    const auto mod = ofKind(proxy_->requests(), "模块安全命令");
    ASSERT_EQ(mod.size(), 1u);
    EXPECT_EQ(mod[0].fields.at("命令字"), "661000000001");
    EXPECT_EQ(mod[0].fields.at("盘编号"), "0000671000000001");
}

}  // namespace
