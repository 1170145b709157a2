#include "runtime/messagebox.h"

#include <gtest/gtest.h>

using namespace rt;

TEST(MessageBox, ScriptedServiceRecordsCallsAndAnswersFromItsQueue)
{
    ScriptedMessageService script;
    ScopedMessageService installed(script);
    script.queueAnswers({2, 3});

    EXPECT_EQ(messagebox("提示信息", "是否保存？", Icon::Question, Buttons::YesNoCancel, 3), 2);
    EXPECT_EQ(messagebox("出错信息", "不能连接数据库：x", Icon::StopSign, Buttons::OK), 3);
    // Queue empty: the message's own default button...
    EXPECT_EQ(messagebox("t", "a", Icon::Question, Buttons::YesNo, 2), 2);
    // ...unless the test names one.
    script.setDefaultAnswer(1);
    EXPECT_EQ(messagebox("t", "b", Icon::Question, Buttons::YesNo, 2), 1);

    std::vector<MessageRequest> calls = script.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], (MessageRequest{"提示信息", "是否保存？", Icon::Question, Buttons::YesNoCancel, 3}));
    EXPECT_EQ(calls[1], (MessageRequest{"出错信息", "不能连接数据库：x", Icon::StopSign, Buttons::OK, 1}));
    EXPECT_EQ(script.lastCall().text, "b");

    script.clear();
    EXPECT_EQ(script.callCount(), 0u);
}

TEST(MessageBox, DefaultButtonOutsideTheSetCountsAsTheFirst)
{
    ScriptedMessageService script;
    ScopedMessageService installed(script);
    struct Case {
        Buttons buttons;
        int given;
        int expected;
    };
    const Case cases[] = {
        {Buttons::OK, 2, 1},          {Buttons::OKCancel, 2, 2},         {Buttons::YesNo, 3, 1},
        {Buttons::YesNoCancel, 3, 3}, {Buttons::AbortRetryIgnore, 0, 1}, {Buttons::RetryCancel, -1, 1},
    };
    for (const Case& c : cases) {
        messagebox("t", "x", Icon::None, c.buttons, c.given);
        EXPECT_EQ(script.lastCall().defaultButton, c.expected) << c.given;
    }
}

TEST(MessageBox, ScopeRestoresThePreviousService)
{
    ScriptedMessageService outer, inner;
    ScopedMessageService a(outer);
    {
        ScopedMessageService b(inner);
        messagebox("t", "inner");
    }
    messagebox("t", "outer");
    EXPECT_EQ(inner.callCount(), 1u);
    EXPECT_EQ(outer.callCount(), 1u);
    EXPECT_EQ(outer.lastCall().text, "outer");
}
