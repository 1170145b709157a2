// The two tooltip services: the window each creates and its look, tool ids
// (also after refusals), window-wide settings, tip texts cut on character
// boundaries, the relayed mouse messages, and tips shown through Qt.
#include "frame/furniture/nvo_x_tooltips.h"
#include "frame/widgets/uo_x_button_xp2.h"
#include "pane_fixture.h"
#include "runtime/gui/units.h"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <optional>

namespace {

class TooltipTest : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        rt::open(window);
        a.place(10, 10, 320, 96);
        b.place(10, 200, 160, 48);
    }
    rt::UserObject a{window, "cb_a"};
    rt::UserObject b{window, "cb_b"};
};

TEST_F(TooltipTest, TheFirstRegistrationCreatesTheWindowWithItsLook)
{
    struct Case { std::optional<int> first; std::optional<int> later; int style; };
    const Case cases[] = {{1, 0, 0x02}, {0, 1, 0x44}, {2, 0, 0x02}, {-1, 0, 0x02}, {std::nullopt, 0, 0x02}};
    for (const auto& c : cases) {
        nvo_instance<nvo_x_tooltips1> t;
        EXPECT_EQ(t.hwndtt, 0);
        EXPECT_EQ(t.of_getfont(), 0);
        EXPECT_EQ(t.of_controlregister(&a, c.first, "tip a", 0, "", 500, 0xE7FFFF, 0), 1);
        const long handle = t.hwndtt;
        EXPECT_GT(handle, 0);
        EXPECT_EQ(t.of_controlregister(&b, c.later, "tip b", 0, "", 500, 0xE7FFFF, 0), 2);
        EXPECT_EQ(t.hwndtt, handle);
        EXPECT_EQ(t.tipWindow()->style, c.style);
        EXPECT_NE(t.of_getfont(), 0);
    }
    for (const Case& c : {Case{0, 1, 0x02}, Case{1, 0, 0x42}, Case{2, 1, 0x02}, Case{-1, 1, 0x02}, Case{std::nullopt, 1, 0x02}}) {
        nvo_instance<nvo_x_tooltips2> t;
        EXPECT_FALSE(t.of_tipvisible());
        t.tipstyle = c.first;
        EXPECT_EQ(t.of_addtool(&a, "tip", 0), 1);
        t.tipstyle = c.later;   // too late for the window
        EXPECT_EQ(t.of_addtool(&b, "tip", 0), 2);
        EXPECT_EQ(t.tipWindow()->style, c.style);
    }
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST_F(TooltipTest, RefusedToolsUseUpTheirIdsAndOnlyTheFirstVariantSaysSo)
{
    nvo_instance<nvo_x_tooltips1> one;
    // No window yet: of_addtool cannot add.
    EXPECT_EQ(one.of_addtool(&a, "x", 0), -1);
    ASSERT_EQ(messages.callCount(), 1u);
    const rt::MessageRequest box = messages.lastCall();
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.text, "Cannot register object in the toolwindow control!");
    EXPECT_EQ(box.icon, rt::Icon::StopSign);
    EXPECT_EQ(box.buttons, rt::Buttons::OK);
    EXPECT_EQ(one.of_controlregister(&a, 1, "a", 0, "", 500, 0, 0), 2);
    // A control without a live widget is refused.
    EXPECT_EQ(one.of_controlregister(nullptr, 1, "x", 0, "", 500, 0, 0), -1);
    EXPECT_EQ(messages.callCount(), 2u);
    EXPECT_EQ(one.of_controlregister(&b, 1, "b", 0, "", 500, 0, 0), 4);
    EXPECT_EQ(one.of_removetool(&b, 99), 1);
    EXPECT_EQ(one.of_removetool(&b, 4), 1);
    EXPECT_EQ(one.tipWindow()->tools.size(), 1u);
    EXPECT_EQ(one.of_addtool(&b, "b2", 32), 5);
    EXPECT_EQ(one.tipWindow()->tools.back().flags, 16);

    messages.clear();
    nvo_instance<nvo_x_tooltips2> two;
    EXPECT_EQ(two.of_addtool(&a, "a", 0), 1);
    EXPECT_EQ(two.of_addtool(nullptr, "x", 0), -1);
    EXPECT_EQ(two.of_addtool(&b, "b", 32), 3);
    EXPECT_EQ(two.tipWindow()->tools.back().flags, 32);
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST_F(TooltipTest, TheLastRegistrationsSettingsHoldForEveryTool)
{
    nvo_instance<nvo_x_tooltips1> t;
    t.of_controlregister(&a, 1, "a", 1, "信息", 500, 0x0000FF, 0x000000);
    t.of_controlregister(&b, 1, "b", 3, "错误", 100, 0xFF0000, 0x00FF00);
    const auto& w = *t.tipWindow();
    EXPECT_EQ(w.backColor, QColor(0, 0, 255));
    EXPECT_EQ(w.textColor, QColor(0, 255, 0));
    EXPECT_EQ(w.titleIcon, 3);
    EXPECT_EQ(w.title, "错误");
    EXPECT_EQ(w.maxWidth, rt::layoutToScreen(0, 0, 100, 0).width());
    // The width is taken as a 16-bit integer before it becomes pixels.
    t.of_setmaxwidth(65536 + 200);
    EXPECT_EQ(t.tipWindow()->maxWidth, rt::layoutToScreen(0, 0, 200, 0).width());
}

TEST_F(TooltipTest, TipTextsAreCutToTheirBlocksOnCharacterBoundaries)
{
    const std::string ascii119(119, 'a'), ascii130(130, 'b');
    std::string chinese60;
    for (int i = 0; i < 60; ++i) chinese60 += "税";
    struct Case { std::string tip; std::string kept; };
    const Case cases[] = {{ascii119, ascii119},
                          {ascii130, std::string(119, 'b')},
                          {chinese60, chinese60.substr(0, 59 * 3)},        // 118 bytes, not half a character
                          {"a" + chinese60, "a" + chinese60.substr(0, 59 * 3)}};
    nvo_instance<nvo_x_tooltips1> t;
    for (const auto& c : cases) {
        const int id = t.of_controlregister(&a, 1, c.tip, 0, "", 500, 0, 0);
        EXPECT_EQ(t.tipWindow()->tools.back().text, c.kept) << c.tip.size();
        t.of_settiptext(&a, id, c.tip + c.tip);   // the change's block holds 254 bytes
        const std::string changed = t.tipWindow()->tools.back().text;
        EXPECT_LE(changed.size(), 254u * 3 / 2);
        EXPECT_EQ((c.tip + c.tip).compare(0, changed.size(), changed), 0);
    }
    std::string chinese128;
    for (int i = 0; i < 128; ++i) chinese128 += "票";
    const int id = t.of_controlregister(&a, 1, "x", 0, "", 500, 0, 0);
    t.of_settiptext(&a, id, chinese128);
    EXPECT_EQ(t.tipWindow()->tools.back().text, chinese128.substr(0, 127 * 3));
    t.of_settiptext(&a, id, "kept whole");
    EXPECT_EQ(t.tipWindow()->tools.back().text, "kept whole");

    // The second variant hands its text over whole.
    nvo_instance<nvo_x_tooltips2> two;
    two.of_addtool(&a, chinese128, 0);
    EXPECT_EQ(two.tipWindow()->tools.back().text, chinese128);
}

TEST_F(TooltipTest, ToolAreasTrackingAndRelayedMessages)
{
    nvo_instance<nvo_x_tooltips2> t;
    t.of_relaymsg(&a, 1, 2);   // no window yet: nothing happens
    const int id = t.of_addtool(&a, "tip", 0);
    const QRect px = rt::layoutToScreen(0, 0, 320, 96);
    EXPECT_EQ(t.tipWindow()->tools.back().rect, (rt::WinRect{0, 0, px.width(), px.height()}));
    a.resize(640, 96);
    EXPECT_EQ(t.tipWindow()->tools.back().rect.right, px.width());
    t.of_updatetiprect(&a, id, 1, 2, 3, 4);
    EXPECT_EQ(t.tipWindow()->tools.back().rect, (rt::WinRect{1, 2, 3, 4}));

    t.of_relaymsg(&a, 0x1, 0x00050007);
    EXPECT_EQ(t.lastRelay().message, 512);
    EXPECT_EQ(t.lastRelay().wparam, 1u);
    EXPECT_EQ(t.lastRelay().lparam, 0x00050007);
    t.of_hidetip(&a, 0x2, 9);
    EXPECT_EQ(t.lastRelay().message, 513);
    EXPECT_EQ(t.lastRelay().lparam, 9);

    t.of_settrack(&a, id, true);
    EXPECT_TRUE(t.tipWindow()->tools.back().tracking);
    t.of_settrack(&a, id, std::nullopt);
    EXPECT_FALSE(t.tipWindow()->tools.back().tracking);
    t.of_settipposition(30, 40);
    EXPECT_EQ(t.tipWindow()->trackPosition, QPoint(30, 40));
}

TEST_F(TooltipTest, RestingThePointerShowsTheTipThroughQt)
{
    nvo_instance<nvo_x_tooltips1> t;
    t.of_controlregister(&a, 1, "开具发票", 1, "提示", 500, 0xE7FFFF, 0);
    EXPECT_EQ(t.tipAt(a.widget(), QPoint(3, 3)), "开具发票");
    EXPECT_EQ(t.tipAt(b.widget(), QPoint(3, 3)), "");
    QHelpEvent help(QEvent::ToolTip, QPoint(3, 3), a.widget()->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(a.widget(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains("开具发票"));
    EXPECT_TRUE(QToolTip::text().contains("提示"));
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(255, 255, 231));
    QToolTip::hideText();
}

TEST_F(TooltipTest, TheSecondDrawnButtonAddsItsTagAndRelaysItsMoves)
{
    window.widget()->resize(600, 400);
    struct Case { int type; bool tool; int style; };
    for (const Case c : {Case{1, true, 0x02}, Case{2, true, 0x42}, Case{0, false, 0}, Case{3, false, 0}}) {
        uo_x_button_xp2 button(window, "cb_xp2");
        button.place(0, 0, 288, 96);
        button.setTag("保存");
        button.tooltiptype = c.type;
        rt::processPosted();
        window.widget()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.widget()));
        const auto* w = button.tooltip.tipWindow();
        if (!c.tool) {
            EXPECT_EQ(w, nullptr) << c.type;
            continue;
        }
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->tools.size(), 1u);
        EXPECT_EQ(w->style, c.style);
        EXPECT_EQ(w->tools.back().text, "保存");
        EXPECT_EQ(w->tools.back().flags, 0);
        // A move over the button reaches the service with its packed position.
        // (The pointer stays where the last case left it, so each case moves elsewhere.)
        const int x = 10 + c.type;
        QTest::mouseMove(button.widget(), QPoint(x, 7));
        QApplication::processEvents();
        EXPECT_EQ(button.tooltip.lastRelay().message, 512);
        EXPECT_EQ(button.tooltip.lastRelay().lparam & 0xffff, x);
        EXPECT_EQ(button.tooltip.lastRelay().lparam >> 16, 7);
    }
}

} // namespace
