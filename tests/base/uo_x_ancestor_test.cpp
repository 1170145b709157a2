// Opening and closing user objects by class name inside a workspace piece,
// and finding the window that holds an object.
#include "base/uo_x_ancestor.h"
#include "base/w_ancestor.h"
#include "runtime/gui/application.h"
#include "runtime/gui/runtime_error.h"
#include "runtime/messagebox.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

struct uo_test_button : uo_ancestor {
    uo_test_button(rt::Object& owner) : uo_ancestor(owner, "uo_test_button") {}
};

struct uo_test_broken : uo_ancestor {
    uo_test_broken(rt::Object& owner) : uo_ancestor(owner, "uo_test_broken")
    {
        throw rt::RuntimeError(1, "cannot build");
    }
};

class UoXAncestorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::ensureApplication();
        rt::setMessageService(&messages);
        rt::registerUserObjectClass("uo_test_button", [](rt::Window& w) { return std::make_unique<uo_test_button>(w); });
        rt::registerUserObjectClass("uo_test_broken", [](rt::Window& w) -> std::unique_ptr<rt::UserObject> {
            return std::make_unique<uo_test_broken>(w);
        });
        rt::setSystemErrorHandler([this](const rt::ErrorInfo&) { ++systemErrors; });
    }
    void TearDown() override
    {
        rt::setMessageService(nullptr);
        rt::setSystemErrorHandler(nullptr);
    }
    rt::ScriptedMessageService messages;
    int systemErrors = 0;
    w_ancestor window{"w_x_workspace"};
};

TEST_F(UoXAncestorTest, OpensInvisibleInsideThePieceButOwnedByTheWindow)
{
    uo_x_ancestor piece(window, "uo_sheet");
    piece.place(400, 400, 2000, 1200);
    rt::UserObject* opened = nullptr;
    ASSERT_TRUE(piece.of_openuserobject(opened, "1103", "uo_test_button"));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->className(), "uo_test_button");
    EXPECT_EQ(opened->parm(), "1103");
    EXPECT_FALSE(opened->visible());
    EXPECT_EQ(opened->owner(), &window);
    EXPECT_EQ(opened->widget()->parentWidget(), piece.widget());
    EXPECT_EQ(opened->widget()->pos(), QPoint(0, 0));
    EXPECT_EQ(window.userObjects().size(), 1u);
    // Its holding window is the window that owns it, not the piece showing it.
    EXPECT_EQ(uo_x_ancestor::of_getparentwindow(opened, true), &window);

    // A second opening into the same variable leaves the first object alone.
    rt::UserObject* keep = opened;
    EXPECT_FALSE(piece.of_openuserobject(opened, "", "uo_test_button"));
    EXPECT_EQ(opened, keep);
    EXPECT_EQ(window.userObjects().size(), 1u);

    EXPECT_TRUE(piece.of_closeuserobject(opened));
    EXPECT_EQ(opened, nullptr);
    EXPECT_TRUE(window.userObjects().empty());
    EXPECT_FALSE(piece.of_closeuserobject(opened));
}

TEST_F(UoXAncestorTest, UnknownClassNamesAreReported)
{
    uo_x_ancestor piece(window, "uo_sheet");
    for (const std::string name : {"uo_nothing", ""}) {
        messages.clear();
        rt::UserObject* opened = nullptr;
        EXPECT_FALSE(piece.of_openuserobject(opened, "", name));
        ASSERT_EQ(messages.callCount(), 1u);
        EXPECT_EQ(messages.lastCall(), (rt::MessageRequest{"错误信息", "类 " + name + " 不存在！", rt::Icon::StopSign, rt::Buttons::OK, 1}));
        EXPECT_EQ(opened, nullptr);
    }
}

TEST_F(UoXAncestorTest, AFailureWhileOpeningIsFalseWithoutAnyMessage)
{
    uo_x_ancestor piece(window, "uo_sheet");
    rt::UserObject* opened = nullptr;
    EXPECT_FALSE(piece.of_openuserobject(opened, "", "uo_test_broken"));
    EXPECT_EQ(messages.callCount(), 0u);
    EXPECT_EQ(systemErrors, 0);
}

TEST_F(UoXAncestorTest, NoHoldingWindowMeansFalse)
{
    // A piece inside a user object that no window holds.
    struct Loose : rt::Object {
        Loose() : rt::Object("loose", nullptr), w(new QWidget) {}
        ~Loose() override { delete w; }
        QWidget* widget() const override { return w; }
        QWidget* w;
    } loose;
    uo_x_ancestor piece(loose, "uo_sheet");
    rt::UserObject* opened = nullptr;
    EXPECT_FALSE(piece.of_openuserobject(opened, "", "uo_test_button"));
    EXPECT_EQ(messages.callCount(), 0u);
    EXPECT_EQ(uo_x_ancestor::of_getparentwindow(&piece, true), nullptr);
}

TEST_F(UoXAncestorTest, ParentWindowImmediateOrTheTopOfTheChain)
{
    w_ancestor top("w_top"), middle("w_middle"), inner("w_inner");
    rt::open(top);
    rt::open(middle, &top);
    rt::open(inner, &middle);
    uo_ancestor holder(inner, "uo_holder");
    rt::StaticText label(holder, "st_1");
    EXPECT_EQ(uo_x_ancestor::of_getparentwindow(&label, true), &inner);
    EXPECT_EQ(uo_x_ancestor::of_getparentwindow(&label, false), &top);
    EXPECT_EQ(uo_x_ancestor::of_getparentwindow(&top, false), nullptr);   // never the object itself
    EXPECT_THROW(uo_x_ancestor::of_getparentwindow(nullptr, true), rt::RuntimeError);
}

} // namespace
