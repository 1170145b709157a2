// Windows made by class name, a control's own mouse pointer and bringing a
// control in front of its siblings.
#include "runtime/gui/application.h"
#include "runtime/gui/controls.h"
#include "runtime/gui/window.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

TEST(WindowClasses, CreatedOnlyByARegisteredName)
{
    rt::ensureApplication();
    int made = 0;
    rt::registerWindowClass("w_made_by_name", [&] {
        ++made;
        return std::make_unique<rt::Window>("w_made_by_name");
    });
    EXPECT_TRUE(rt::windowClassExists("w_made_by_name"));
    EXPECT_FALSE(rt::windowClassExists(""));
    EXPECT_EQ(rt::createWindow("w_unknown"), nullptr);
    auto w = rt::createWindow("w_made_by_name");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->className(), "w_made_by_name");
    EXPECT_EQ(made, 1);
    rt::unregisterWindowClass("w_made_by_name");
    EXPECT_FALSE(rt::windowClassExists("w_made_by_name"));
    EXPECT_EQ(rt::createWindow("w_made_by_name"), nullptr);
}

TEST(Controls, HandPointerAndBringToTop)
{
    rt::ensureApplication();
    rt::Window w("w_stack");
    rt::Picture back(w, "p_back");
    rt::Picture button(w, "p_ok");
    rt::Picture later(w, "p_later");   // made after the button: in front of it
    button.setPointer(rt::Pointer::Hand);
    EXPECT_EQ(button.pointer(), rt::Pointer::Hand);
    EXPECT_EQ(button.widget()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(back.widget()->cursor().shape(), Qt::ArrowCursor);
    button.bringToTop();
    const auto siblings = button.widget()->parentWidget()->children();
    EXPECT_EQ(siblings.last(), button.widget());
    button.setPointer(rt::Pointer::Arrow);
    EXPECT_EQ(button.widget()->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
