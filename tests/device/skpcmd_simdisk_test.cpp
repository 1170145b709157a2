// The device command object end to end: through the device library and the
// simulated reader library to simulated disks of the test's own.
#include "device/nvo_skpcmd0.h"
#include "runtime/messagebox.h"
#include "sim/disk/setup.h"
#include "sim/disk/state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

const char* kTaxControl = "661000000001";
const char* kReporting = "671000000001";
const char* kTaxpayer = "440300000000000001A0";
const char* kBuyer = "91440300MA5ABCDE1234";
const char* kCode = "144031100001";
const char* kPin = "88888888";

std::string number8(unsigned n)
{
    char b[16];
    std::snprintf(b, sizeof b, "%08u", n);
    return b;
}

simdisk::DiskSpec spec(uint32_t stock = 0)
{
    simdisk::DiskSpec s;
    s.stock = stock;
    s.invoiceCode = kCode;
    s.firstNumber = 1;
    return s;
}

struct SkpcmdSimDisk : ::testing::Test {
    explicit SkpcmdSimDisk(simdisk::DiskSpec s = spec()) : disks(s) { disks.useForThisProcess(); }
    void SetUp() override { cmd.of_other_initial_datastore(cache); }
    void TearDown() override
    {
        cmd.of_public_closedisk(0);
        cmd.of_public_closedisk(1);
    }
    // Opens a disk with the remembered PIN, as the device sessions do.
    void open(int type, const char* disk)
    {
        std::string opened, info;
        ASSERT_EQ(cmd.of_public_opendisk(*cache, type, disk, 1, 9, opened, false, info), 1) << info;
        ASSERT_EQ(opened, disk);
    }

    simdisk::TempSimDisk disks;
    nvo_skpcmd0 cmd;
    PinCache cache;
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};
};

TEST_F(SkpcmdSimDisk, OpensWithTheCachedPin)
{
    cmd.of_other_insert_row(*cache, kTaxControl, 0, 1, kPin);
    std::string opened, info = "keep";
    ASSERT_EQ(cmd.of_public_opendisk(*cache, 0, std::string(" ") + kTaxControl + " ", 1, 9, opened, true, info), 1);
    EXPECT_EQ(opened, kTaxControl);
    EXPECT_EQ(info, "keep");
    EXPECT_EQ(boxes.callCount(), 0u);

    // Authenticated, application and invoice type selected: nothing blocks.
    std::string status;
    EXPECT_TRUE(cmd.of_public_getcurstatus(0, status, true, info)) << status;
    int app = 0, type = 0;
    ASSERT_TRUE(cmd.of_public_querycurtaxapp(0, app, false, info)) << info;
    EXPECT_EQ(app, 1);
    ASSERT_TRUE(cmd.of_skp_querycurinvotype(type, false, info)) << info;
    EXPECT_EQ(type, 9);
    EXPECT_TRUE(cmd.of_public_closedisk(0));
}

TEST_F(SkpcmdSimDisk, WithoutACachedPinTheWindowIsAsked)
{
    std::vector<str_opendisk> asked;
    cmd.setPinWindow([&](str_opendisk& r, rt::DataStore& store) {
        asked.push_back(r);
        cmd.of_other_insert_row(store, r.disknumber, r.disktype, r.taxapp, kPin);
        r.passwd = kPin;
        r.value = 0;
    });
    std::string opened, info;
    EXPECT_EQ(cmd.of_public_opendisk(*cache, 0, "", 1, 9, opened, false, info), 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].disknumber, kTaxControl);
    EXPECT_EQ(asked[0].disktype, 0);
    EXPECT_EQ(asked[0].taxapp, 1);
    EXPECT_EQ(opened, kTaxControl);

    // The device was closed before the window; the second open finds the PIN.
    std::string status;
    EXPECT_FALSE(cmd.of_public_getcurstatus(0, status, false, info));
    EXPECT_EQ(cmd.of_public_opendisk(*cache, 0, "", 1, 9, opened, false, info), 1);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(SkpcmdSimDisk, WrongPinCountsDownThenLocks)
{
    // The window keeps offering a wrong PIN, as a user mistyping would.
    int windows = 0;
    cmd.setPinWindow([&](str_opendisk& r, rt::DataStore& store) {
        ++windows;
        cmd.of_other_insert_row(store, r.disknumber, r.disktype, r.taxapp, "11111111");
        r.value = 0;
    });
    cmd.of_other_insert_row(*cache, kTaxControl, 0, 1, "11111111");
    std::string opened, info;
    for (int left = 4; left >= 0; --left) {
        boxes.clear();
        EXPECT_EQ(cmd.of_public_opendisk(*cache, 0, kTaxControl, 1, 9, opened, true, info), 0);
        // The refused PIN left the cache; only the window's new one is there.
        EXPECT_EQ(cache->rowcount(), 1);
        ASSERT_EQ(boxes.callCount(), 1u);
        const std::string expected =
            left > 0 ? "操作税控盘错误：认证使用口令时，口令输入错误，还有 " + std::to_string(left) + " 次输入口令机会！"
                     : std::string("操作税控盘错误：认证使用口令时，口令输入错误，盘已被锁死，不能继续输入口令！");
        EXPECT_EQ(boxes.lastCall().text, expected);
        EXPECT_EQ(boxes.lastCall().title, "提示信息－－09D1C" + std::to_string(left));
    }
    EXPECT_EQ(windows, 5);

    // Locked: the right PIN is refused as well, and the user may cancel.
    cmd.setPinWindow([&](str_opendisk& r, rt::DataStore&) { r.value = -1; });
    cmd.of_other_delete_passwd(*cache, kTaxControl, 0, 1);
    cmd.of_other_insert_row(*cache, kTaxControl, 0, 1, kPin);
    boxes.clear();
    EXPECT_EQ(cmd.of_public_opendisk(*cache, 0, kTaxControl, 1, 9, opened, true, info), -1);
    EXPECT_EQ(boxes.lastCall().text, "操作税控盘错误：认证使用口令时，PIN锁定！");
    EXPECT_EQ(cache->rowcount(), 0);
}

TEST_F(SkpcmdSimDisk, AnotherDiskIsRefusedAndLeftClosed)
{
    cmd.of_other_insert_row(*cache, kTaxControl, 0, 1, kPin);
    std::string opened = "none", info;
    EXPECT_EQ(cmd.of_public_opendisk(*cache, 0, "661000000009", 1, 9, opened, true, info), -1);
    EXPECT_EQ(info, "请联接编号为的 661000000009 税控盘！");
    EXPECT_EQ(opened, "none");
    std::string status;
    EXPECT_FALSE(cmd.of_public_getcurstatus(0, status, false, info));
    EXPECT_EQ(info, "查询当前税控盘（报税盘）工作状态，通讯错误！");
}

TEST_F(SkpcmdSimDisk, DiskNumberAndStateBeforeThePin)
{
    std::string number, info, status;
    ASSERT_TRUE(cmd.of_public_getdiskno(0, number, false, info));
    EXPECT_EQ(number, kTaxControl);
    boxes.clear();
    EXPECT_FALSE(cmd.of_public_getcurstatus(0, status, false, info));
    ASSERT_GE(boxes.callCount(), 1u);
    EXPECT_EQ(boxes.lastCall().text.rfind("未通过ＰＩＮ认证！", 0), 0u) << boxes.lastCall().text;
}

TEST_F(SkpcmdSimDisk, TypeListInASessionOfItsOwn)
{
    std::string data = "old", info = "keep";
    ASSERT_TRUE(cmd.of_skp_queryallinvotype0(data, true, info));
    EXPECT_EQ(data, "010109");
    EXPECT_EQ(info, "keep");
    std::string status;
    EXPECT_FALSE(cmd.of_public_getcurstatus(0, status, false, info)) << "closed again";

    std::filesystem::remove_all(disks.taxControl());
    data = "old";
    EXPECT_FALSE(cmd.of_skp_queryallinvotype0(data, true, info));
    EXPECT_EQ(data, "old");
    EXPECT_EQ(info, boxes.lastCall().text);
    EXPECT_EQ(boxes.lastCall().title, "出错信息");
    EXPECT_EQ(boxes.lastCall().icon, rt::Icon::StopSign);
}

TEST_F(SkpcmdSimDisk, OlderClockReadOfTheReportingDisk)
{
    cmd.of_other_insert_row(*cache, kTaxControl, 0, 1, kPin);
    cmd.of_other_insert_row(*cache, kReporting, 1, 1, kPin);
    open(0, kTaxControl);
    std::string time = "old", info;
    // Only the tax-control disk open: the read cannot be made.
    EXPECT_FALSE(cmd.of_csp_getrtctime(0, 7, time, false, info));
    EXPECT_EQ(time, "");
    EXPECT_EQ(info, "获取报税盘时钟模块，通讯错误！");
    EXPECT_EQ(boxes.callCount(), 0u);

    open(1, kReporting);
    for (int type : {0, 1}) {
        ASSERT_TRUE(cmd.of_csp_getrtctime(type, 2, time, true, info)) << info;
        EXPECT_EQ(info, "");
        EXPECT_EQ(time.size(), 64u);
        EXPECT_EQ(time.find_first_not_of("0123456789abcdef"), std::string::npos) << time;
    }
}

struct SkpcmdSimDiskWithStock : SkpcmdSimDisk {
    SkpcmdSimDiskWithStock() : SkpcmdSimDisk(spec(3)) {}
    void SetUp() override
    {
        SkpcmdSimDisk::SetUp();
        cmd.of_other_insert_row(*cache, kTaxControl, 0, 1, kPin);
        open(0, kTaxControl);
        std::string info, rec3, clock, display;
        ASSERT_TRUE(cmd.of_public_readmanagedata(0, "03", rec3, false, info)) << info;
        office12 = rec3.substr(6, 12);
        ASSERT_TRUE(cmd.of_public_getclock(0, display, clock, false, info)) << info;
        date = clock.substr(0, 8);
    }
    // The caller's invoice record under the disk's template.
    std::string record(unsigned number) const
    {
        std::string r = date + "000000012345" + std::string(84, '0') + office12;
        r += std::string(kTaxpayer) + kBuyer + kTaxpayer + std::string(60, '0');
        r += std::string(kCode) + number8(number) + std::string(12, '0') + std::string(8, '0') + "0000000123";
        r += "01991203" + std::string(40, 'c');
        return r;
    }
    std::string office12, date;
};

TEST_F(SkpcmdSimDiskWithStock, IssueVoidAndReadBack)
{
    std::string sections, info;
    ASSERT_TRUE(cmd.of_skp_queryinvosection(sections, false, false, info)) << info;
    EXPECT_EQ(sections.substr(0, 28), std::string(kCode) + number8(1) + "00000003");

    std::vector<std::string> answers;
    for (unsigned n = 1; n <= 3; ++n) {
        std::string skm;
        ASSERT_TRUE(cmd.of_skp_makeoutinvo(kTaxpayer, 0, "0", record(n), skm, false, info)) << info;
        EXPECT_EQ(info, "");
        EXPECT_EQ(skm.substr(skm.size() - 20), std::string(kCode) + number8(n));
        answers.push_back(skm);
    }
    std::string skm = "old";
    EXPECT_FALSE(cmd.of_skp_makeoutinvo(kTaxpayer, 0, "0", record(4), skm, false, info));
    EXPECT_EQ(skm, "");
    EXPECT_EQ(info, "操作税控盘错误：开具发票时，发票已用完！");

    // With the stock used up an empty section list is an answer when asked so.
    EXPECT_TRUE(cmd.of_skp_queryinvosection(sections, true, false, info)) << info;

    std::string last;
    ASSERT_TRUE(cmd.of_skp_querylastinvodetail(last, false, info)) << info;
    EXPECT_NE(last.find(record(3)), std::string::npos);

    const std::string voidRecord = date + std::string(124, '0') + kCode + number8(2);
    ASSERT_TRUE(cmd.of_skp_blankoutinvo(kTaxpayer, voidRecord, false, info)) << info;
    EXPECT_FALSE(cmd.of_skp_blankoutinvo(kTaxpayer, voidRecord, true, info));
    EXPECT_EQ(info, "操作税控盘错误：作废发票时，此发票已作废票处理！");
    EXPECT_EQ(boxes.lastCall().title, "提示信息－－09D104");

    // Read back by number range and by date.
    std::string byNumber, byDate;
    ASSERT_TRUE(cmd.of_skp_readinvodetail(0, std::nullopt, std::nullopt, kCode, "00000001", "00000003", byNumber,
                                          false, info))
        << info;
    const rt::Date day = *rt::Date::parse(date);
    ASSERT_TRUE(cmd.of_skp_readinvodetail(1, day, day, "", "", "", byDate, false, info)) << info;
    EXPECT_EQ(byNumber, byDate);
    for (unsigned n = 1; n <= 3; ++n)
        EXPECT_NE(byNumber.find(std::string(kCode) + number8(n)), std::string::npos) << n;

    std::string used, totals, status;
    ASSERT_TRUE(cmd.of_skp_queryinvoused(day, day, used, false, info)) << info;
    EXPECT_EQ(used.substr(0, 8), "00000001");
    ASSERT_TRUE(cmd.of_skp_querycursum(kTaxpayer, totals, false, info)) << info;
    EXPECT_FALSE(totals.empty());
    ASSERT_TRUE(cmd.of_skp_getinvostatus(kCode, number8(2), status, false, info)) << info;
    EXPECT_FALSE(status.empty());
    EXPECT_FALSE(cmd.of_skp_getinvostatus(kCode, "123", status, false, info));
    EXPECT_EQ(info, "查询发票状态时，参数错误！");
    EXPECT_EQ(status, "");
}

TEST_F(SkpcmdSimDisk, MonitoringDataOnTheReportingDisk)
{
    simdisk::DiskState st;
    ASSERT_TRUE(simdisk::loadState(disks.reporting(), st));
    st.perDisk[std::string("ctl:") + kTaxControl] = "a1b2c3d4e5f6";
    ASSERT_TRUE(simdisk::saveState(disks.reporting(), st));

    cmd.of_other_insert_row(*cache, kReporting, 1, 1, kPin);
    open(1, kReporting);
    std::string data, info;
    ASSERT_TRUE(cmd.of_csp_readctldata(kTaxpayer, kTaxControl, 9, data, false, info)) << info;
    EXPECT_EQ(data, "a1b2c3d4e5f6");
    EXPECT_EQ(info, "");

    struct Case {
        const char* disk;
        std::optional<int> type;
        const char* text;
    } cases[] = {
        {"66100000001", 9, "读监控管理数据时，参数错误！"},
        {"6610000000011", 9, "读监控管理数据时，参数错误！"},
        {kTaxControl, 0, "读监控管理数据时，参数错误！"},
        {"661000000009", 9, "操作报税盘错误：读监控管理数据时，没有找到指定的数据！"},
    };
    for (const Case& c : cases) {
        data = "old";
        EXPECT_FALSE(cmd.of_csp_readctldata(kTaxpayer, c.disk, c.type, data, false, info)) << c.disk;
        EXPECT_EQ(data, "");
        EXPECT_EQ(info, c.text);
    }

    // With the reporting disk closed: false, and the reason named.
    cmd.of_public_closedisk(1);
    EXPECT_FALSE(cmd.of_csp_readctldata(kTaxpayer, kTaxControl, 9, data, true, info));
    EXPECT_EQ(info, "查询时钟模块工作状态，通讯错误！");
}

TEST_F(SkpcmdSimDisk, MonitoringBlockOfTheClockModule)
{
    cmd.of_other_insert_row(*cache, kTaxControl, 0, 1, kPin);
    open(0, kTaxControl);
    // Application 1 and invoice type 9 lead the block.
    const std::string block = "00000109" + std::string(104, 'a');
    std::string info, back;
    ASSERT_TRUE(cmd.of_skp_writertcinvoice(block, false, info)) << info;
    ASSERT_TRUE(cmd.of_skp_readrtcinvoice(1, 9, back, false, info)) << info;
    EXPECT_EQ(back, block);

    EXPECT_FALSE(cmd.of_skp_writertcinvoice(block.substr(1), true, info));
    EXPECT_EQ(info, "写入发票监控信息块时，参数错误！");
    for (auto [app, type] : {std::pair{1, 0}, std::pair{3, 9}}) {
        back = "old";
        EXPECT_FALSE(cmd.of_skp_readrtcinvoice(app, type, back, false, info));
        EXPECT_EQ(back, "");
        EXPECT_EQ(info, "读取发票监控信息块时，参数错误！");
    }
}

TEST_F(SkpcmdSimDisk, MonitoringDataWrittenBackToTheTaxControlDisk)
{
    // The office's monitoring data: management record 1 with its header.
    const std::string monitoring = "01002b" "20991231" + std::string(78, '0');
    simdisk::DiskState st;
    ASSERT_TRUE(simdisk::loadState(disks.reporting(), st));
    st.perDisk[std::string("ctl:") + kTaxControl] = monitoring;
    ASSERT_TRUE(simdisk::saveState(disks.reporting(), st));
    cmd.of_other_insert_row(*cache, kTaxControl, 0, 1, kPin);
    cmd.of_other_insert_row(*cache, kReporting, 1, 1, kPin);
    open(1, kReporting);
    open(0, kTaxControl);
    std::string data, info;
    ASSERT_TRUE(cmd.of_csp_readctldata(kTaxpayer, kTaxControl, 9, data, false, info)) << info;
    EXPECT_EQ(data, monitoring);
    ASSERT_TRUE(cmd.of_skp_sendctldata(kTaxpayer, data, false, info)) << info;
    std::string record1;
    ASSERT_TRUE(cmd.of_public_readmanagedata(0, "01", record1, false, info)) << info;
    EXPECT_NE(record1.find("20991231"), std::string::npos) << record1;

    EXPECT_FALSE(cmd.of_skp_sendctldata(kTaxpayer, "", true, info));
    EXPECT_EQ(info, "操作税控盘错误：回送监控管理数据时，命令中的参数有错！");
}

TEST_F(SkpcmdSimDisk, PurchasedStockCarriedByTheReportingDisk)
{
    const std::string purchase =
        simdisk::sectionListHex(std::string(48, '1'), {{kCode, 101, 5}});
    simdisk::DiskState st;
    ASSERT_TRUE(simdisk::loadState(disks.reporting(), st));
    st.perDisk[std::string("buy:") + kTaxControl] = purchase;
    st.perDisk[std::string("login:") + kTaxControl] = "0a0b";
    st.perDisk[std::string("rtc:") + kTaxControl] = "0c0d";
    ASSERT_TRUE(simdisk::saveState(disks.reporting(), st));
    cmd.of_other_insert_row(*cache, kTaxControl, 0, 1, kPin);
    cmd.of_other_insert_row(*cache, kReporting, 1, 1, kPin);
    open(1, kReporting);

    using Reader = bool (nvo_skpcmd0::*)(const std::string&, std::optional<int>, std::string&, bool, std::string&);
    struct Case {
        Reader read;
        const char* title;
        std::string stored;
    } cases[] = {
        {&nvo_skpcmd0::of_csp_readbuyinvoinfo, "读发票领购信息", purchase},
        {&nvo_skpcmd0::of_csp_readlogininfo, "读登记信息更新密文", "0a0b"},
        {&nvo_skpcmd0::of_csp_readrtcdeclaredata, "读时钟配置数据密文", "0c0d"},
    };
    for (const Case& c : cases) {
        std::string out, info;
        ASSERT_TRUE((cmd.*c.read)(kTaxControl, 9, out, false, info)) << c.title << info;
        EXPECT_EQ(out, c.stored);
        boxes.clear();
        EXPECT_FALSE((cmd.*c.read)("66100000001", 9, out, true, info));
        EXPECT_EQ(out, "");
        EXPECT_EQ(info, std::string(c.title) + "时，参数错误！");
        EXPECT_EQ(boxes.callCount(), 1u);
        EXPECT_FALSE((cmd.*c.read)("661000000009", 9, out, false, info));
        EXPECT_EQ(info, std::string("操作报税盘错误：") + c.title + "时，没有找到指定的数据！");
    }

    // The purchase recorded on the tax-control disk becomes stock there.
    std::string bought, info, sections;
    ASSERT_TRUE(cmd.of_csp_readbuyinvoinfo(kTaxControl, 9, bought, false, info));
    open(0, kTaxControl);
    ASSERT_TRUE(cmd.of_skp_recordinvo(bought, false, info)) << info;
    ASSERT_TRUE(cmd.of_skp_queryinvosection(sections, false, false, info)) << info;
    EXPECT_EQ(sections.substr(0, 28), std::string(kCode) + number8(101) + "00000005");

    // The reporting disk closed: the readers fail, name the reason, show nothing.
    cmd.of_public_closedisk(1);
    boxes.clear();
    std::string out = "old";
    EXPECT_FALSE(cmd.of_csp_readlogininfo(kTaxControl, 9, out, true, info));
    EXPECT_EQ(out, "");
    EXPECT_EQ(info, "读登记信息更新密文，通讯错误！");
    EXPECT_EQ(boxes.callCount(), 0u);
}

TEST_F(SkpcmdSimDiskWithStock, DeclarationDataToTheReportingDisk)
{
    std::string skm, info;
    ASSERT_TRUE(cmd.of_skp_makeoutinvo(kTaxpayer, 0, "0", record(1), skm, false, info)) << info;
    cmd.of_other_insert_row(*cache, kReporting, 1, 1, kPin);
    open(1, kReporting);

    std::string index, data, signature;
    ASSERT_TRUE(cmd.of_skp_readskpdeclareindex(0, index, false, info)) << info;
    ASSERT_EQ(index.size(), 22u);
    ASSERT_TRUE(cmd.of_skp_readskpdeclaredata(index, data, false, info)) << info;
    // The disk's bytes come whole, zero bytes and all.
    EXPECT_EQ(data.size(), std::stoul(index.substr(14), nullptr, 16)) << index;
    const rt::Date day = *rt::Date::parse(date);
    ASSERT_TRUE(cmd.of_skp_getsignature(day, day, signature, false, info)) << info;
    EXPECT_FALSE(signature.empty());

    // Declaration data on the tax-control disk speak of the reporting disk.
    std::string none = "old";
    EXPECT_FALSE(cmd.of_skp_readskpdeclaredata(std::string(22, '0'), none, false, info));
    EXPECT_EQ(none, "");
    EXPECT_EQ(info, "操作报税盘错误：税控盘读报送数据时，没有找到指定的数据！");

    // Nothing of type 02 on the reporting disk yet: monitoring data may be written back.
    EXPECT_TRUE(cmd.of_csp_readdeclaredata(kTaxControl, true, info)) << info;
    EXPECT_EQ(info, "");
    ASSERT_TRUE(cmd.of_csp_writedeclaredata(kTaxpayer, 0, index + data, false, info)) << info;
    EXPECT_FALSE(cmd.of_csp_writedeclaredata(kTaxpayer, 2, index + data, false, info));
    EXPECT_EQ(info, "写报送数据时，参数错误！");
    EXPECT_FALSE(cmd.of_csp_readdeclaredata("66100000001", false, info));
    EXPECT_EQ(info, "读抄报数据时，参数错误！");

    // Data of type 02 for this disk still on the reporting disk: copy again first.
    const std::string index02 = std::string(kTaxControl) + "02" + "00000000";
    ASSERT_TRUE(cmd.of_csp_writedeclaredata(kTaxpayer, 0, index02 + data, false, info)) << info;
    boxes.clear();
    EXPECT_FALSE(cmd.of_csp_readdeclaredata(kTaxControl, true, info));
    EXPECT_EQ(info, "报税盘中的监控管理数据密文已失效，请重新抄报后再反写监控数据！");
    EXPECT_EQ(boxes.callCount(), 1u);
}

TEST_F(SkpcmdSimDisk, ClockMembers)
{
    cmd.of_other_insert_row(*cache, kTaxControl, 0, 1, kPin);
    cmd.of_other_insert_row(*cache, kReporting, 1, 1, kPin);
    open(0, kTaxControl);
    open(1, kReporting);
    std::string time, clock, state, info;
    for (int type : {0, 1}) {
        ASSERT_TRUE(cmd.of_public_getclock(type, time, clock, false, info)) << info;
        ASSERT_EQ(clock.size(), 14u);
        EXPECT_EQ(time, clock.substr(0, 4) + "-" + clock.substr(4, 2) + "-" + clock.substr(6, 2) + "  " +
                            clock.substr(8, 2) + ":" + clock.substr(10, 2) + ":" + clock.substr(12, 2));
        ASSERT_TRUE(cmd.of_public_queryrtckeystate(type, state, false, info)) << info;
        EXPECT_FALSE(state.empty());
        if (type == 0) {
            ASSERT_TRUE(cmd.of_public_updateclock(kTaxpayer, type, 0, clock, false, info)) << info;
        }
        EXPECT_FALSE(cmd.of_public_updateclock(kTaxpayer, type, 0, clock.substr(1), false, info));
        EXPECT_EQ(info, "客户端设置时钟时，参数错误！");
        EXPECT_FALSE(cmd.of_public_updateclock(kTaxpayer, type, std::nullopt, clock, false, info));
        EXPECT_EQ(info, "客户端设置时钟时，参数错误！");
    }
    // The reporting disk's time block calibrates the tax-control disk.
    std::string block;
    ASSERT_TRUE(cmd.of_csp_getrtctime(block, false, info)) << info;
    ASSERT_TRUE(cmd.of_skp_setrtctime(block, false, info)) << info;
    EXPECT_FALSE(cmd.of_skp_setrtctime("", false, info));
    EXPECT_EQ(info, "通过报税盘校准税控盘时钟时，参数错误！");
}

TEST_F(SkpcmdSimDisk, TypesTemplateAndRefusedWrites)
{
    cmd.of_other_insert_row(*cache, kTaxControl, 0, 1, kPin);
    cmd.of_other_insert_row(*cache, kReporting, 1, 1, kPin);
    open(0, kTaxControl);
    open(1, kReporting);
    std::string types, templ, info;
    ASSERT_TRUE(cmd.of_skp_queryallinvotype(types, false, info)) << info;
    EXPECT_EQ(types, "010109");
    ASSERT_TRUE(cmd.of_skp_querycurinvotemp(templ, false, info)) << info;
    EXPECT_FALSE(templ.empty());
    EXPECT_EQ(templ.find_first_not_of("0123456789abcdef"), std::string::npos);

    // Arguments the library refuses come back as the title's bad-argument text.
    EXPECT_FALSE(cmd.of_public_updatelogininfo(0, "", false, info));
    EXPECT_EQ(info, "更新登记信息时，参数错误！");
    EXPECT_FALSE(cmd.of_csp_writecheckinvodetail(kTaxpayer, std::string(23, '0'), false, info));
    EXPECT_EQ(info, "写已开具发票明细时，参数错误！");
    EXPECT_FALSE(cmd.of_skp_selectinvotype(0, false, info));
    EXPECT_EQ(info, "选择发票类型时，参数错误！");
    long long space = 0;
    ASSERT_TRUE(cmd.of_public_queryspace(1, space, false, info)) << info;
    EXPECT_GT(space, 0);

    EXPECT_TRUE(cmd.of_hint_info0000(false, true, false));
    EXPECT_TRUE(cmd.of_read_skp_data0000());
}

}  // namespace
