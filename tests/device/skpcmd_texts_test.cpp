// Failure texts, working-state texts and the clock's display form of the
// device command object, with the device library's answers scripted.
#include "device/nvo_skpcmd0.h"
#include "runtime/messagebox.h"
#include "skpcmd_fake.h"

#include <gtest/gtest.h>

namespace {

struct SkpcmdTexts : ::testing::Test {
    FakeSkp lib;
    nvo_skpcmd0 cmd{lib};
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};
};

struct CodeCase {
    int type;
    const char* title;
    const char* code;
    const char* text;
    const char* boxTitle;
};

TEST_F(SkpcmdTexts, DeviceErrorCodesBecomeTheirTexts)
{
    const CodeCase cases[] = {
        {0, "开具发票", "09d101", "操作税控盘错误：开具发票时，已超过单张发票开票金额限额！", "提示信息－－09D101"},
        {0, "开具发票", "09D1C3", "操作税控盘错误：开具发票时，口令输入错误，还有 3 次输入口令机会！", "提示信息－－09D1C3"},
        {0, "开具发票", "09D1C9", "操作税控盘错误：开具发票时，口令输入错误，还有 9 次输入口令机会！", "提示信息－－09D1C9"},
        {0, "开具发票", "09D1CA", "操作税控盘错误：开具发票时，口令输入错误，还有 10 次输入口令机会！", "提示信息－－09D1CA"},
        {0, "开具发票", "09d1cf", "操作税控盘错误：开具发票时，口令输入错误，还有 15 次输入口令机会！", "提示信息－－09D1CF"},
        {0, "开具发票", "09D1C0", "操作税控盘错误：开具发票时，口令输入错误，盘已被锁死，不能继续输入口令！", "提示信息－－09D1C0"},
        {0, "开具发票", "09D1CX", "操作税控盘错误：开具发票时，口令输入错误，盘已被锁死，不能继续输入口令！", "提示信息－－09D1CX"},
        {1, "读登记信息更新密文", "09C001", "操作报税盘错误：读登记信息更新密文时，报税盘未个性化！", "提示信息－－09C001"},
        {0, "开具发票", "09C000", "操作税控盘错误：开具发票时，权限不够！", "提示信息－－09C000"},
        {0, "开具发票", "09D2A7", "操作税控盘错误：开具发票时，级联操作错误！", "提示信息－－09D2A7"},
        {0, "开具发票", "09D5FF", "操作税控盘错误：开具发票时，级联操作错误！", "提示信息－－09D5FF"},
        {0, "开具发票", "09F001", "开具发票时，税控盘操作错误！错误代码为：09F001 ！", "提示信息－－09F001"},
        {0, "开具发票", "09D601", "开具发票时，税控盘操作错误！错误代码为：09D601 ！", "提示信息－－09D601"},
        {0, "开具发票", "040102", "开具发票时，硬件错误！读写大容量存储介质时发生错误！", "提示信息－－040102"},
        {1, "开具发票", "05aaaa", "开具发票时，非法请求！命令有错或不支持！", "提示信息－－05AAAA"},
        {0, "开具发票", "0a0000", "开具发票时，税控盘操作错误！错误代码为：0A0000 ！", "提示信息－－0A0000"},
        {1, "读监控管理数据", "12345678", "读监控管理数据时，报税盘操作错误！错误代码为：12345678 ！", "提示信息"},
        {0, "", "09D103", "操作税控盘错误：发票已用完！", "提示信息－－09D103"},
        {5, "开具发票", "", "开具发票时，税控盘或报税盘返回错误代码为空 ！", "提示信息"},
        {0, "写入发票监控信息块", "09ffa3", "写入发票监控信息块时，税控盘操作错误！错误代码为：09FFA3 ！", "提示信息－－09FFA3"},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.code);
        boxes.clear();
        lib.lastErr = c.code;
        std::string info = "old";
        cmd.of_public_show_error_code(c.type, true, -1, false, c.title, info);
        EXPECT_EQ(info, c.text);
        ASSERT_EQ(boxes.callCount(), 1u);
        EXPECT_EQ(boxes.lastCall().title, c.boxTitle);
        EXPECT_EQ(boxes.lastCall().text, c.text);
        EXPECT_EQ(boxes.lastCall().icon, rt::Icon::Exclamation);
    }
}

TEST_F(SkpcmdTexts, LibraryResultsOtherThanRefusal)
{
    struct Case {
        std::optional<int> type;
        int state;
        bool msg;
        const char* title;
        const char* text;
    } cases[] = {
        {0, -3, false, "选择发票类型", "选择发票类型时，参数错误！"},
        {1, -4, false, "读监控管理数据", "读监控管理数据时，报税盘操作异常(-4)！"},
        {0, -7, false, "开具发票", "开具发票时，税控盘操作异常(-7)！"},
        {std::nullopt, 3, false, "开具发票", "开具发票时，税控盘或报税盘操作异常(3)！"},
        {0, -3, false, "", "时，参数错误！"},
        {0, -2, true, "选择税务应用", "选择税务应用，通讯错误！"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        std::string info = "old";
        cmd.of_public_show_error_code(c.type, true, c.state, c.msg, c.title, info);
        EXPECT_EQ(info, c.text);
        ASSERT_EQ(boxes.callCount(), 1u) << c.text;
        EXPECT_EQ(boxes.lastCall().title, "提示信息");
    }
    EXPECT_TRUE(lib.calls.empty());   // only a refusal reads the last error
}

TEST_F(SkpcmdTexts, TransferFailureIsNamedEvenWhenNotAnnounced)
{
    std::string info;
    cmd.of_public_show_error_code(1, true, -2, false, "读监控管理数据", info);
    EXPECT_EQ(info, "读监控管理数据，通讯错误！");
    EXPECT_EQ(boxes.callCount(), 0u);
}

TEST_F(SkpcmdTexts, CardErrorReadsTheCommandResultOnce)
{
    lib.lastErr = "09e103";
    lib.script("getexeresult", 0, "6a82");
    std::string info;
    cmd.of_public_show_error_code(0, false, -1, false, "开具发票", info);
    EXPECT_EQ(info, "开具发票时，税控盘操作错误！错误代码为：09E103:6A82 ！");

    // The result read failing with the same card error ends the chain.
    lib.replies.clear();
    lib.calls.clear();
    lib.script("getexeresult", -1);
    boxes.clear();
    cmd.of_public_show_error_code(0, true, -1, false, "开具发票", info);
    EXPECT_EQ(info, "开具发票时，税控盘操作错误！错误代码为：09E103: ！");
    EXPECT_EQ(lib.count("getexeresult"), 1u);
    ASSERT_EQ(boxes.callCount(), 2u);   // the nested report first
    EXPECT_EQ(boxes.calls()[0].text, "操作税控盘错误：读取命令执行结果时，卡片操作错误！");
}

std::string bits(std::initializer_list<int> set, size_t n = 16)
{
    std::string s(n, '0');
    for (int c : set) s[size_t(c - 1)] = '1';
    return s;
}

TEST_F(SkpcmdTexts, WorkingStateFlags)
{
    struct Case {
        int type;
        std::string status;
        bool usable;
        const char* box;   // nullptr: no box
    } cases[] = {
        {0, bits({}), true, nullptr},
        {0, bits({4}), false, "未通过ＰＩＮ认证！"},
        {0, bits({4, 6}), false, "未通过ＰＩＮ认证！ 无监控管理数据状态！"},
        {0, bits({16}), true, "发票用完、无未开发票状态！"},
        {0, bits({16, 15}), false, "发票用完、无未开发票状态！ 不能开票状态！"},
        {0, bits({16, 9}), false, "时钟异常！ 发票用完、无未开发票状态！"},
        {0, bits({8, 9}), true, nullptr},
        {0, bits({4, 8, 14}), false, "未通过ＰＩＮ认证！"},
        {0, bits({1, 2, 3, 5}), true, nullptr},
        {0, bits({12, 13}), false, "未个性化状态！没有用户基本登记信息和用户一般登记信息！ 存储区数据满状态！"},
        {1, bits({14}), false, "报税盘ＰＩＮ锁死！"},
        {1, bits({16, 15, 8, 7, 6}), true, nullptr},
        {1, bits({10, 11}), false, "电池低于警戒线！ 存储介质损坏状态！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        boxes.clear();
        lib.replies.clear();
        lib.script("getcurstatus", 0, c.status);
        std::string messg, info = "old";
        EXPECT_EQ(cmd.of_public_getcurstatus(c.type, messg, false, info), c.usable);
        EXPECT_EQ(messg, c.status);
        EXPECT_EQ(info, "");
        if (c.box) {
            ASSERT_EQ(boxes.callCount(), 1u);   // shown although ab_tip is false
            EXPECT_EQ(boxes.lastCall().text, c.box);
        } else {
            EXPECT_EQ(boxes.callCount(), 0u);
        }
    }
}

TEST_F(SkpcmdTexts, WorkingStateOfUnexpectedFormOrUnreadable)
{
    lib.script("getcurstatus", 0, bits({4}, 15));
    std::string messg, info;
    EXPECT_FALSE(cmd.of_public_getcurstatus(0, messg, true, info));
    EXPECT_EQ(messg, bits({4}, 15));
    EXPECT_EQ(boxes.callCount(), 0u);

    lib.replies.clear();
    lib.script("getcurstatus", -3);
    EXPECT_FALSE(cmd.of_public_getcurstatus(0, messg, true, info));
    EXPECT_EQ(messg, "");
    EXPECT_EQ(info, "查询当前税控盘（报税盘）工作状态时，参数错误！");
    EXPECT_EQ(boxes.callCount(), 1u);
}

TEST_F(SkpcmdTexts, ClockDisplayForm)
{
    lib.script("getclock", 0, "20120131235959");
    std::string time, clock, info;
    ASSERT_TRUE(cmd.of_public_getclock(0, time, clock, false, info));
    EXPECT_EQ(time, "2012-01-31  23:59:59");
    EXPECT_EQ(clock, "20120131235959");

    lib.replies.clear();
    lib.script("getclock", -3);
    EXPECT_FALSE(cmd.of_public_getclock(2, time, clock, false, info));
    EXPECT_EQ(time, "");
    EXPECT_EQ(clock, "");
    EXPECT_EQ(info, "读取当前日期和时间时，参数错误！");
    EXPECT_EQ(lib.calls.back(), "getclock -1");   // type 2 reaches the library as -1
}

TEST_F(SkpcmdTexts, DeclarationDateDisplayForm)
{
    std::string time = "x", info;
    struct Lib : FakeSkp {
        int readlastdeclaredate(std::string& s) override { return reply("readlastdeclaredate", "", &s); }
    } l2;
    nvo_skpcmd0 c2{l2};
    l2.script("readlastdeclaredate", 0, "20120131");
    ASSERT_TRUE(c2.of_skp_readlastdeclaredate(time, false, info));
    EXPECT_EQ(time, "2012-01-31  ");
    l2.replies.clear();
    l2.script("readlastdeclaredate", 0, "");
    ASSERT_TRUE(c2.of_skp_readlastdeclaredate(time, false, info));
    EXPECT_EQ(time, "--  ");
}

}  // namespace
