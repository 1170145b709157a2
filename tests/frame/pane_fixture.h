#pragma once
// The ground of the frame-pane tests: a stand-in main window that records
// the layout and workspace requests its panes send it, and workspace pieces
// opened in it by class name that record the hooks their holders call.
#include "base/uo_x_ancestor.h"
#include "base/w_ancestor.h"
#include "frame/furniture/pane_host.h"
#include "runtime/gui/application.h"
#include "runtime/messagebox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

struct uo_test_piece : uo_x_ancestor {
    explicit uo_test_piece(rt::Object& owner) : uo_x_ancestor(owner, "uo_test_piece") {}
    std::vector<bool> shows;
    int resizes = 0;
    rt::Control* parentSet = nullptr;
    int initials = 0;
    std::string initialTitle;
    void of_show(bool ab_show) override { shows.push_back(ab_show); }
    using uo_x_ancestor::of_show;
    void of_resize() override { ++resizes; }
    void of_setparent(rt::Control* p) override { parentSet = p; }
    void of_initial(int, bool, const std::string& as_title, int, long, long, int) override
    {
        ++initials;
        initialTitle = as_title;
    }
};

struct FrameHostWindow : w_ancestor, frm::FramePaneHost {
    FrameHostWindow() : w_ancestor("w_x_workspace") {}
    std::vector<std::string> calls;
    std::function<void()> onCloseWorkspace;
    void of_show() override { calls.push_back("of_show"); }
    void of_close_outlookbar() override { calls.push_back("of_close_outlookbar"); }
    void of_open_workspace(const std::string& code) override { calls.push_back("of_open_workspace " + code); }
    void of_close_workspace() override
    {
        calls.push_back("of_close_workspace");
        if (onCloseWorkspace) onCloseWorkspace();
    }
};

class PaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::ensureApplication();
        rt::setMessageService(&messages);
        rt::registerUserObjectClass("uo_test_piece",
                                    [](rt::Window& w) { return std::make_unique<uo_test_piece>(w); });
        rt::setSystemErrorHandler([this](const rt::ErrorInfo& e) { systemErrors.push_back(e); });
    }
    void TearDown() override
    {
        rt::setMessageService(nullptr);
        rt::setSystemErrorHandler(nullptr);
    }
    // A piece opened in the window, hidden as the controller opens them.
    uo_test_piece& piece(bool visible = false)
    {
        auto* p = static_cast<uo_test_piece*>(window.openuserobject("uo_test_piece", ""));
        p->setVisible(visible);
        return *p;
    }
    bool isOpen(const rt::Control* c) const
    {
        for (const auto& u : window.userObjects())
            if (u.get() == c) return true;
        return false;
    }
    rt::ScriptedMessageService messages;
    std::vector<rt::ErrorInfo> systemErrors;
    FrameHostWindow window;
};
