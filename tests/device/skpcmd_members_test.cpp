// The clock guard and the members' own handling of arguments and answers,
// with the device library's answers scripted (states such as C447 and most
// error codes never come from the simulated disks).
#include "device/nvo_skpcmd0.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "skpcmd_fake.h"

#include <gtest/gtest.h>

namespace {

struct SkpcmdMembers : ::testing::Test {
    FakeSkp lib;
    nvo_skpcmd0 cmd{lib};
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};

    static std::string state(const char* at21)   // 40 hex digits, bytes 10-11 given
    {
        return std::string(20, '0') + at21 + std::string(16, '0');
    }
    std::vector<std::string> clockCalls() const
    {
        std::vector<std::string> v;
        for (const auto& c : lib.calls)
            if (c.rfind("queryrtckeystate", 0) == 0 || c.rfind("getclock", 0) == 0 || c.rfind("updateclock", 0) == 0 ||
                c.rfind("makeoutinvo", 0) == 0 || c.rfind("readctldata", 0) == 0)
                v.push_back(c);
        return v;
    }
};

TEST_F(SkpcmdMembers, GuardNotArmedOnlyQueriesTheModule)
{
    lib.script("queryrtckeystate", 0, state("1234"));
    lib.script("makeoutinvo", 0, "skm");
    std::string skm, info;
    ASSERT_TRUE(cmd.of_skp_makeoutinvo("440300000000000001A0", 1, "1", "rec", skm, false, info));
    EXPECT_EQ(skm, "skm");
    EXPECT_EQ(info, "");
    EXPECT_EQ(clockCalls(), (std::vector<std::string>{"queryrtckeystate 0", "makeoutinvo 1 1 rec"}));
}

TEST_F(SkpcmdMembers, ArmedGuardSetsThePlainClockAndRestoresTheModuleReckoning)
{
    lib.script("queryrtckeystate", 0, state("c447"));
    lib.script("getclock", 0, "20120131235959");
    lib.script("makeoutinvo", 0, "skm");
    std::string skm, info;
    ASSERT_TRUE(cmd.of_skp_makeoutinvo("TAXID", 0, "0", "rec", skm, false, info));
    EXPECT_EQ(clockCalls(), (std::vector<std::string>{"queryrtckeystate 0", "getclock 0",
                                                      "updateclock 0 0 TAXID 20120131235959", "makeoutinvo 0 0 rec",
                                                      "updateclock 0 1 TAXID 20120131235959"}));
    EXPECT_EQ(info, "");
}

TEST_F(SkpcmdMembers, ShortStateTextNeverArms)
{
    lib.script("queryrtckeystate", 0, std::string(20, '0'));
    lib.script("readctldata", 0, "abcd");
    std::string data, info;
    ASSERT_TRUE(cmd.of_csp_readctldata("TAXID", "661000000001", 9, data, false, info));
    EXPECT_EQ(data, "abcd");
    EXPECT_EQ(lib.count("updateclock"), 0u);
}

TEST_F(SkpcmdMembers, ArmedGuardAfterAFailedExportStillRestoresAndKeepsTheFailure)
{
    lib.script("queryrtckeystate", 0, state("C447"));
    lib.script("getclock", 0, "20120131235959");
    lib.script("readctldata", -3);
    std::string data = "keep", info;
    EXPECT_FALSE(cmd.of_csp_readctldata("TAXID", "66100000001", 9, data, true, info));
    EXPECT_EQ(data, "");
    EXPECT_EQ(info, "读监控管理数据时，参数错误！");
    // Every step on the tax-reporting disk, never the tax-control disk.
    EXPECT_EQ(clockCalls(), (std::vector<std::string>{"queryrtckeystate 1", "getclock 1",
                                                      "updateclock 1 0 TAXID 20120131235959",
                                                      "readctldata 66100000001 9",
                                                      "updateclock 1 1 TAXID 20120131235959"}));
}

// The restore after the operation is tried a second time; only when that one
// fails too does its text join the operation's, with one box.
TEST_F(SkpcmdMembers, FailedRestoreIsTriedOnceMoreWithoutUndoingTheIssue)
{
    struct Case {
        const char* name;
        int secondRestore;
        const char* info;
        size_t boxes;
    } cases[] = {
        {"second try restores", 0, "", 0},
        {"both tries fail", -3, "客户端设置时钟时，参数错误！", 1},
    };
    for (const Case& c : cases) {
        lib.replies.clear();
        lib.calls.clear();
        boxes.clear();
        lib.script("queryrtckeystate", 0, state("C447"));
        lib.script("getclock", 0, "20120131235959");
        lib.script("updateclock", 0);
        lib.script("updateclock", -3);
        lib.script("updateclock", c.secondRestore);
        lib.script("makeoutinvo", 0, "skm");
        std::string skm, info;
        EXPECT_TRUE(cmd.of_skp_makeoutinvo("TAXID", 0, "", "rec", skm, true, info)) << c.name;
        EXPECT_EQ(skm, "skm") << c.name;
        EXPECT_EQ(info, c.info) << c.name;
        EXPECT_EQ(lib.count("updateclock 0 1 TAXID 20120131235959"), 2u) << c.name;
        ASSERT_EQ(boxes.callCount(), c.boxes) << c.name;
        if (c.boxes) {
            EXPECT_EQ(boxes.lastCall().text, "客户端设置时钟时，参数错误！") << c.name;
        }
        // The issue's own call decided how the member ended.
        EXPECT_EQ(cmd.lastCallEnd(), nvo_skpcmd0::CallEnd::Done) << c.name;
    }
}

// How the last device call ended, as callers that settle a lost answer or
// pass over an empty read see it.
TEST_F(SkpcmdMembers, LastCallEndTellsNoDataRefusalAndLostAnswersApart)
{
    using End = nvo_skpcmd0::CallEnd;
    struct Case {
        const char* name;
        int stateResult;   // the clock guard's opening query
        int result;        // the void command's
        const char* code;
        End end;
    } cases[] = {
        {"done", 0, 0, "", End::Done},
        {"no such invoice", 0, -1, "09D105", End::NoData},
        {"no data, lower case", 0, -1, "09d106", End::NoData},
        {"refused", 0, -1, "09D104", End::Refused},
        {"answer lost", 0, -2, "", End::Lost},
        {"bad argument", 0, -3, "", End::Failed},
        {"guard refused first", -3, 0, "", End::NotMade},
        {"guard's transfer broke first", -2, 0, "", End::Lost},
    };
    for (const Case& c : cases) {
        lib.replies.clear();
        lib.calls.clear();
        lib.script("queryrtckeystate", c.stateResult, state("1234"));
        lib.script("blankoutinvo", c.result);
        lib.lastErr = c.code;
        std::string info;
        EXPECT_EQ(cmd.of_skp_blankoutinvo("TAXID", "rec", false, info), c.result == 0 && c.stateResult == 0)
            << c.name;
        EXPECT_EQ(cmd.lastCallEnd(), c.end) << c.name;
    }
    // A reversed number range asks nothing and holds nothing.
    lib.calls.clear();
    std::string records = "keep", info;
    EXPECT_FALSE(cmd.of_skp_readinvodetail(0, std::nullopt, std::nullopt, "144031100001", "00000002", "00000001",
                                           records, false, info));
    EXPECT_EQ(cmd.lastCallEnd(), End::NoData);
    EXPECT_TRUE(lib.calls.empty());
    EXPECT_EQ(records, "keep");
}

TEST_F(SkpcmdMembers, FailedOpeningStepMakesNoDeviceCall)
{
    struct Case {
        int stateResult;
        int clockResult;
        int setResult;
        const char* text;
    } cases[] = {
        {-3, 0, 0, "查询时钟模块工作状态时，参数错误！"},
        {0, -4, 0, "读取当前日期和时间时，税控盘操作异常(-4)！"},
        {0, 0, -3, "客户端设置时钟时，参数错误！"},
    };
    for (const Case& c : cases) {
        lib.replies.clear();
        lib.calls.clear();
        lib.script("queryrtckeystate", c.stateResult, state("C447"));
        lib.script("getclock", c.clockResult, "20120131235959");
        lib.script("updateclock", c.setResult);
        std::string skm = "caller's", info;
        EXPECT_FALSE(cmd.of_skp_makeoutinvo("TAXID", 0, "", "rec", skm, false, info));
        EXPECT_EQ(skm, "caller's");
        EXPECT_EQ(info, c.text);
        EXPECT_EQ(lib.count("makeoutinvo"), 0u);
        EXPECT_EQ(lib.count("updateclock 0 1"), 0u);
    }
}

TEST_F(SkpcmdMembers, IssueArgumentsReachTheLibraryAsItTakesThem)
{
    struct Case {
        std::optional<int> kind;
        const char* dkbz;
        const char* call;
    } cases[] = {
        {0, "1", "makeoutinvo 0 1 r"}, {1, "0", "makeoutinvo 1 0 r"},  {2, "Y", "makeoutinvo -1 0 r"},
        {std::nullopt, "", "makeoutinvo -1 0 r"}, {1, " 1", "makeoutinvo 1 0 r"}, {1, "1 ", "makeoutinvo 1 0 r"},
    };
    for (const Case& c : cases) {
        lib.calls.clear();
        std::string skm, info;
        cmd.of_skp_makeoutinvo("", c.kind, c.dkbz, "r", skm, false, info);
        EXPECT_EQ(lib.calls.back(), c.call);
    }
    lib.replies.clear();
    lib.script("makeoutinvo", -3);
    std::string skm = "old", info;
    EXPECT_FALSE(cmd.of_skp_makeoutinvo("", 2, "", "r", skm, false, info));
    EXPECT_EQ(skm, "");
    EXPECT_EQ(info, "开具发票时，参数错误！");
    EXPECT_EQ(lib.rooms["makeoutinvo"], 1024u);
}

TEST_F(SkpcmdMembers, SubUserAnswersAndRefusals)
{
    std::string kind, info;
    lib.script("querysubuser", 0);
    ASSERT_TRUE(cmd.of_skp_querysubuser("ABC", kind, false, info));
    EXPECT_EQ(kind, "1");
    EXPECT_EQ(lib.calls.back(), "querysubuser [ABC                 ]");

    lib.replies.clear();
    lib.script("querysubuser", -1);
    lib.lastErr = "09d113";
    EXPECT_TRUE(cmd.of_skp_querysubuser("ABC", kind, true, info));
    EXPECT_EQ(kind, "0");
    EXPECT_EQ(info, "");

    lib.lastErr = "09D101";
    EXPECT_FALSE(cmd.of_skp_querysubuser("ABC", kind, false, info));
    EXPECT_EQ(kind, "");
    EXPECT_EQ(info, "操作税控盘错误：查询指定子用户时，已超过单张发票开票金额限额！");

    lib.replies.clear();
    lib.script("querysubuser", -2);
    EXPECT_FALSE(cmd.of_skp_querysubuser("ABC", kind, true, info));
    EXPECT_EQ(info, "");
    EXPECT_EQ(boxes.callCount(), 0u);
}

TEST_F(SkpcmdMembers, ReadBackConditionAndRoom)
{
    // By number: code, start number and the count as four hex digits.
    lib.script("readinvodetaillength", 0, std::string(12, '0') + "000000000200");
    lib.script("readinvodetail", 0, "recs");
    std::string recs, info;
    ASSERT_TRUE(cmd.of_skp_readinvodetail(0, std::nullopt, std::nullopt, "144031100001", "00000010", "00000012", recs,
                                          false, info));
    EXPECT_EQ(recs, "recs");
    EXPECT_EQ(lib.calls.back(), "readinvodetail 0 14403110000100000010" + std::string("0003"));
    // The room holds the declared length (0x200) with 1024 to spare.
    EXPECT_EQ(lib.rooms["readinvodetail"], 0x200u + 1024u);

    // A reversed range: no device call at all.
    lib.calls.clear();
    recs = "untouched";
    EXPECT_FALSE(cmd.of_skp_readinvodetail(0, std::nullopt, std::nullopt, "144031100001", "00000012", "00000010", recs,
                                           true, info));
    EXPECT_EQ(recs, "untouched");
    EXPECT_EQ(info, "");
    EXPECT_TRUE(lib.calls.empty());

    // A longer answer gets a room of its length plus 1024; mode 2 goes as -1.
    lib.replies.clear();
    lib.script("readinvodetaillength", 0, std::string(12, '0') + "0000009ffc01");
    lib.script("readinvodetail", 0, "r");
    ASSERT_TRUE(cmd.of_skp_readinvodetail(2, rt::Date(2012, 1, 1), rt::Date(2012, 1, 31), "", "", "", recs, false,
                                          info));
    EXPECT_EQ(lib.calls.back(), "readinvodetail -1 2012010120120131");
    EXPECT_EQ(lib.rooms["readinvodetail"], 10485761u);

    // A failed length query is reported and the read is not attempted.
    lib.replies.clear();
    lib.calls.clear();
    lib.script("readinvodetaillength", -3);
    EXPECT_FALSE(cmd.of_skp_readinvodetail(1, rt::Date(2012, 1, 1), std::nullopt, "", "", "", recs, false, info));
    EXPECT_EQ(recs, "");
    EXPECT_EQ(info, "发送“读发票明细数据”命令时，参数错误！");
    EXPECT_EQ(lib.count("readinvodetail "), 0u);
}

TEST_F(SkpcmdMembers, NoDataRefusalsThatAreAnswers)
{
    // Invoice sections: 09D106 means no stock when the caller says so.
    lib.script("queryinvosection", -1);
    lib.lastErr = "09d106";
    std::string sections = "x", info;
    EXPECT_TRUE(cmd.of_skp_queryinvosection(sections, true, true, info));
    EXPECT_EQ(sections, "");
    EXPECT_EQ(info, "");
    EXPECT_FALSE(cmd.of_skp_queryinvosection(sections, false, false, info));
    EXPECT_EQ(info, "操作税控盘错误：查询发票段信息时，没有找到指定的数据！");

    // The reporting disk's copied report: data present is the failure.
    lib.script("readdeclaredata", 0, "data");
    EXPECT_FALSE(cmd.of_csp_readdeclaredata("661000000001", true, info));
    EXPECT_EQ(info, "报税盘中的监控管理数据密文已失效，请重新抄报后再反写监控数据！");
    EXPECT_EQ(lib.calls.back(), "readdeclaredata 0 6610000000010200000000");
    EXPECT_EQ(boxes.lastCall().title, "提示信息");
    lib.replies.clear();
    lib.script("readdeclaredata", -1);
    EXPECT_TRUE(cmd.of_csp_readdeclaredata("661000000001", true, info));
    EXPECT_EQ(info, "");
    lib.lastErr = "09D105";
    EXPECT_FALSE(cmd.of_csp_readdeclaredata("661000000001", false, info));
    EXPECT_EQ(info, "操作报税盘错误：读抄报数据时，未找到对应的发票明细数据！");
}

TEST_F(SkpcmdMembers, ClockModuleRefusalA2IsReported)
{
    lib.script("writertcinvoice", -1);
    lib.lastErr = "09ffa2";
    std::string info;
    EXPECT_FALSE(cmd.of_skp_writertcinvoice(std::string(112, 'a'), false, info));
    EXPECT_EQ(info, "写入发票监控信息块时，税控盘操作错误！错误代码为：09FFA2 ！");
    EXPECT_EQ(lib.calls.front(), "writertcinvoice 0 " + std::string(112, 'a'));
}

TEST_F(SkpcmdMembers, NumbersReadFromHexAnswers)
{
    long long space = -1;
    int app = -1, type = 0;
    std::string info;
    lib.script("queryspace", 0, "0001e240");
    ASSERT_TRUE(cmd.of_public_queryspace(0, space, false, info));
    EXPECT_EQ(space, 123456);
    lib.script("querycurtaxapp", 0, "02");
    ASSERT_TRUE(cmd.of_public_querycurtaxapp(1, app, false, info));
    EXPECT_EQ(app, 2);
    lib.script("querycurinvotype", 0, "10");
    ASSERT_TRUE(cmd.of_skp_querycurinvotype(type, false, info));
    EXPECT_EQ(type, 16);

    lib.replies.clear();
    lib.script("queryspace", -2);
    lib.script("querycurtaxapp", -2);
    lib.script("querycurinvotype", -2);
    EXPECT_FALSE(cmd.of_public_queryspace(0, space, true, info));
    EXPECT_EQ(space, 0);
    EXPECT_FALSE(cmd.of_public_querycurtaxapp(0, app, true, info));
    EXPECT_EQ(app, 0);
    EXPECT_EQ(info, "查询当前税务应用，通讯错误！");
    EXPECT_FALSE(cmd.of_skp_querycurinvotype(type, true, info));
    EXPECT_EQ(type, -1);
    EXPECT_EQ(boxes.callCount(), 0u);   // transfer failures of readers are not announced
}

TEST_F(SkpcmdMembers, DiskVersion)
{
    struct Case {
        const char* disk;
        int result;
        const char* version;
        bool ok;
        bool isNew;
    } cases[] = {
        {"880000000001", 0, " ABCDEFG1.8XYZ ", true, false},
        {"880000000001", 0, "ABCDEFG1.9XYZ", true, true},
        {"880000000001", 0, "ABCDEFG2.0XYZ", true, true},
        {"880000000001", 0, "0102030405", true, true},
        {"530000000001", 0, "ABCDEFG1.8XYZ", true, true},
        {"88000000001", -3, "", false, true},
    };
    for (const Case& c : cases) {
        lib.replies.clear();
        lib.script("getdiskversion", c.result, c.version);
        std::string edition = "old", info;
        bool isNew = false;
        EXPECT_EQ(cmd.of_public_getdiskversion(0, c.disk, edition, isNew, false, info), c.ok) << c.version;
        EXPECT_EQ(isNew, c.isNew) << c.version;
        EXPECT_EQ(edition, c.ok ? rt::trim(c.version) : std::string());
        EXPECT_EQ(info, c.ok ? "" : "读取盘底层版本号时，参数错误！");
    }
}

TEST_F(SkpcmdMembers, ManagementRecordTags)
{
    const std::pair<const char*, const char*> cases[] = {
        {"05", "readmanagedata 0 5"}, {"12", "readmanagedata 0 18"}, {"11", "readmanagedata 0 17"},
        {"5", "readmanagedata 0 153"}, {"21", "readmanagedata 0 153"}, {"0x", "readmanagedata 0 0"},
    };
    for (const auto& [no, call] : cases) {
        std::string data, info;
        cmd.of_public_readmanagedata(0, no, data, false, info);
        EXPECT_EQ(lib.calls.back(), call);
        EXPECT_EQ(lib.rooms["readmanagedata"], std::string(no) == "05" ? 1048576u : 65536u);
    }
}

TEST_F(SkpcmdMembers, TypeListOpenFailuresHaveTextsOfTheirOwn)
{
    const std::pair<int, const char*> cases[] = {
        {-1, " 找不到税控盘！"}, {-2, "非税控（报税）盘！"}, {-3, "输入参数错误！"}, {-4, "未知错误！"}};
    for (const auto& [result, text] : cases) {
        lib.replies.clear();
        lib.calls.clear();
        boxes.clear();
        lib.script("opendisk", result);
        std::string data = "old", info;
        EXPECT_FALSE(cmd.of_skp_queryallinvotype0(data, true, info));
        EXPECT_EQ(info, text);
        EXPECT_EQ(data, "old");
        EXPECT_EQ(boxes.lastCall().title, "出错信息");
        EXPECT_EQ(lib.calls, std::vector<std::string>{"opendisk 0"});   // nothing opened, nothing closed
    }
    lib.replies.clear();
    lib.calls.clear();
    lib.script("opendisk", 0, "661000000001");
    lib.script("queryallinvotype", -1);
    std::string data = "old", info;
    EXPECT_FALSE(cmd.of_skp_queryallinvotype0(data, false, info));
    EXPECT_EQ(info, "操作税控盘错误！");
    EXPECT_EQ(data, "old");
    EXPECT_EQ(lib.calls.back(), "closedisk 0");
    EXPECT_EQ(lib.rooms["queryallinvotype"], 1048576u);
}

TEST_F(SkpcmdMembers, CodesWithoutValueGoAsMinusOne)
{
    lib.script("queryrtckeystate", 0, state("0000"));
    std::string data, info;
    cmd.of_csp_readctldata("", "661000000001", std::nullopt, data, false, info);
    EXPECT_EQ(lib.calls.back(), "readctldata 661000000001 -1");
    cmd.of_csp_writedeclaredata("", std::nullopt, "d", false, info);
    EXPECT_EQ(lib.calls.back(), "writedeclaredata -1 d");
    cmd.of_skp_selectinvotype(std::nullopt, false, info);
    EXPECT_EQ(lib.calls.back(), "selectinvotype -1");
    cmd.of_public_selecttaxapp(0, 3);
    EXPECT_EQ(lib.calls.back(), "selecttaxapp 0 -1");
}

// Opening with scripted answers: the paths the simulated disk cannot show.
struct SkpcmdOpening : SkpcmdMembers {
    PinCache cache;
    void SetUp() override { cmd.of_other_initial_datastore(cache); }
};

TEST_F(SkpcmdOpening, RefusedArgumentsNeverReachTheDevice)
{
    std::string opened = "x", info = "keep";
    EXPECT_EQ(cmd.of_public_opendisk(*cache, 2, "", 1, 9, opened, true, info), -1);
    EXPECT_EQ(cmd.of_public_opendisk(*cache, 0, "", 0, 9, opened, true, info), -1);
    EXPECT_EQ(cmd.of_public_opendisk(*cache, std::nullopt, "", 1, 9, opened, true, info), -1);
    EXPECT_TRUE(lib.calls.empty());
    EXPECT_EQ(info, "keep");
    EXPECT_EQ(boxes.callCount(), 0u);
}

TEST_F(SkpcmdOpening, AnotherDiskIsClosedBeforeTheMessage)
{
    lib.script("opendisk", 0, "661000000002XYZ");
    std::string opened, info;
    EXPECT_EQ(cmd.of_public_opendisk(*cache, 0, "661000000001", 1, 9, opened, true, info), -1);
    EXPECT_EQ(info, "请联接编号为的 661000000001 税控盘！");
    EXPECT_EQ(lib.calls, (std::vector<std::string>{"opendisk 0", "closedisk 0"}));
    ASSERT_EQ(boxes.callCount(), 1u);
    EXPECT_EQ(boxes.lastCall().text, info);
}

TEST_F(SkpcmdOpening, UnreachableDevice)
{
    lib.script("opendisk", -1);
    std::string opened, info = "keep";
    EXPECT_EQ(cmd.of_public_opendisk(*cache, 1, "", 1, 9, opened, false, info), -1);
    EXPECT_EQ(info, "keep");
    EXPECT_EQ(cmd.of_public_opendisk(*cache, 1, "", 1, 9, opened, true, info), -1);
    EXPECT_EQ(info, "无法连接报税盘！");
}

TEST_F(SkpcmdOpening, FailedSelectionsCloseTheDevice)
{
    lib.script("opendisk", 0, "661000000001");
    lib.script("selecttaxapp", -2);
    std::string opened, info;
    EXPECT_EQ(cmd.of_public_opendisk(*cache, 0, "", 1, 9, opened, false, info), -1);
    EXPECT_EQ(lib.calls.back(), "closedisk 0");
    EXPECT_EQ(info, "");   // the inner members' texts stay inside

    lib.replies.clear();
    lib.calls.clear();
    lib.script("opendisk", 0, "661000000001");
    lib.script("selectinvotype", -3);
    cmd.of_other_insert_row(*cache, "661000000001", 0, 1, "88888888");
    EXPECT_EQ(cmd.of_public_opendisk(*cache, 0, "", 1, std::nullopt, opened, false, info), -1);
    EXPECT_EQ(lib.calls, (std::vector<std::string>{"opendisk 0", "selecttaxapp 0 1", "checkpin 0 88888888",
                                                   "selectinvotype -1", "closedisk 0"}));
}

TEST_F(SkpcmdOpening, PinLengthRule)
{
    std::string info = "old";
    for (const char* pin : {"", "123456789"}) {
        boxes.clear();
        EXPECT_FALSE(cmd.of_public_checkpin(0, pin, false, info));
        EXPECT_EQ(info, "");
        ASSERT_EQ(boxes.callCount(), 1u);
        EXPECT_EQ(boxes.lastCall().text, "口令字符串长度为１－８位字符！");
    }
    boxes.clear();
    EXPECT_FALSE(cmd.of_public_modifypin(0, "1234", "", true, info));
    EXPECT_EQ(boxes.callCount(), 1u);
    EXPECT_TRUE(lib.calls.empty());
    lib.script("checkpin", 0);
    EXPECT_TRUE(cmd.of_public_checkpin(0, "口令口令口令口令", false, info));   // 8 characters, 16 bytes
}

}  // namespace
