// The two tooltip services: the window each creates and its look, tool ids
// (also after refusals), window-wide settings, tip texts cut on character
// boundaries, the relayed mouse messages, and the tip window: balloon or
// rectangle, title icon, title and text.
#include "frame/furniture/nvo_x_tooltips.h"
#include "frame/widgets/uo_x_button_xp2.h"
#include "pane_fixture.h"
#include "runtime/gui/fonts.h"
#include "runtime/gui/units.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTest>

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

// Rests the pointer on the control: the tip of its tool shows in the service's window.
QImage restOn(nvo_x_tooltips& t, rt::Control& c, const QPoint& at)
{
    QHelpEvent help(QEvent::ToolTip, at, c.widget()->mapToGlobal(at));
    QApplication::sendEvent(c.widget(), &help);
    QWidget* tip = t.tipWidget();
    if (!tip || !tip->isVisible()) return {};
    EXPECT_TRUE(QTest::qWaitForWindowExposed(tip));
    return tip->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

bool shown(const nvo_x_tooltips& t) { return t.tipWidget() && t.tipWidget()->isVisible(); }

// Pixels of the text colour (or near it) in r.
int ink(const QImage& image, const QRect& r, const QColor& colour)
{
    int n = 0;
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QColor px = QColor::fromRgba(image.pixel(x, y));
            n += std::abs(px.red() - colour.red()) + std::abs(px.green() - colour.green()) +
                     std::abs(px.blue() - colour.blue()) < 150;
        }
    return n;
}

TEST_F(TooltipTest, ABalloonShowsItsTitleIconTitleAndTextInItsColours)
{
    const QColor back(255, 255, 231), text(0, 0, 128);
    struct Case { bool first; std::optional<int> look; bool balloon; };
    for (const Case c : {Case{true, 0, true}, Case{false, 1, true}, Case{true, 1, false}, Case{false, 0, false}}) {
        SCOPED_TRACE(testing::Message() << (c.first ? "first" : "second") << " variant, look " << *c.look);
        nvo_instance<nvo_x_tooltips1> one;
        nvo_instance<nvo_x_tooltips2> two;
        nvo_x_tooltips& t = c.first ? static_cast<nvo_x_tooltips&>(one) : two;
        if (c.first) {
            one.of_controlregister(&a, c.look, "开具发票，并写入金税盘", 1, "提示", 500, 0xE7FFFF, 0x800000);
        } else {
            two.tipstyle = c.look;
            two.of_addtool(&a, "开具发票，并写入金税盘", 0);
            two.of_settiptitle(1, "提示");
            two.of_settipbkcolor(0xE7FFFF);
        }
        const QImage image = restOn(t, a, QPoint(5, 5));
        ASSERT_FALSE(image.isNull());
        const QColor ink_ = c.first ? text : QApplication::palette().color(QPalette::ToolTipText);
        const auto& l = t.tipLayout();
        EXPECT_EQ(l.balloon, c.balloon);
        QWidget* tip = t.tipWidget();
        EXPECT_TRUE(tip->windowFlags() & Qt::WindowStaysOnTopHint);

        // The body in the back colour; the title row above the text, the
        // information icon (blue) before the title.
        EXPECT_EQ(QColor::fromRgba(image.pixel(l.body.center().x(), l.body.bottom() - 3)), back);
        ASSERT_FALSE(l.title.isEmpty());
        EXPECT_LT(l.title.bottom(), l.text.top());
        EXPECT_LT(l.icon.right(), l.title.left());
        int blue = 0;
        for (int x = l.icon.left(); x <= l.icon.right(); ++x)
            for (int y = l.icon.top(); y <= l.icon.bottom(); ++y) {
                const QColor px = QColor::fromRgba(image.pixel(x, y));
                blue += px.blue() > px.red() + 60;
            }
        EXPECT_GT(blue, 20);
        EXPECT_GT(ink(image, l.text, ink_), 20);
        // The title is bold: more ink than the same words in the text's weight.
        QImage plain(l.title.size(), QImage::Format_ARGB32);
        plain.fill(back);
        {
            QPainter p(&plain);
            p.setPen(ink_);
            p.setFont(rt::makeFont({"宋体", 9, 400}));
            p.drawText(plain.rect(), Qt::AlignLeft | Qt::AlignVCenter, "提示");
        }
        const int titleInk = ink(image, l.title, ink_);
        EXPECT_GT(titleInk, ink(plain, plain.rect(), ink_) * 11 / 10);

        // The balloon's shape: rounded corners and the stem pointing up at
        // the pointer, nothing of the window around them; a rectangle is whole.
        const QRegion shape = tip->mask();
        if (c.balloon) {
            EXPECT_EQ(tip->mapToGlobal(l.stem), a.widget()->mapToGlobal(QPoint(5, 5)));
            EXPECT_LT(l.stem.y(), l.body.top());
            const QRect b = l.body;
            for (const QPoint corner : {b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight()}) {
                EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
                EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
            }
            EXPECT_TRUE(shape.contains(l.body.center()));
            EXPECT_TRUE(shape.contains(l.stem + QPoint(2, 4)));
            EXPECT_FALSE(shape.contains(QPoint(tip->width() - 1, 0)));
            EXPECT_EQ(qAlpha(image.pixel(tip->width() - 1, 0)), 0);
        } else {
            EXPECT_TRUE(shape.isEmpty());
            EXPECT_EQ(l.body, tip->rect());
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255);
        }
        EXPECT_TRUE(shown(t));
        // Leaving the control takes the tip away.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(a.widget(), &leave);
        EXPECT_FALSE(shown(t));
    }
}

TEST_F(TooltipTest, TheTipFollowsItsToolWrapsAtItsWidthAndGoesOnAPress)
{
    nvo_instance<nvo_x_tooltips1> t;
    t.of_controlregister(&a, 1, "开具发票", 0, "", 500, 0xE7FFFF, 0);
    t.of_controlregister(&b, 1, "作废发票作废发票作废发票作废发票作废发票作废发票作废发票", 0, "", 500, 0xE7FFFF, 0);
    EXPECT_EQ(t.tipAt(a.widget(), QPoint(3, 3)), "开具发票");
    EXPECT_EQ(t.tipAt(b.widget(), QPoint(3, 3)), "作废发票作废发票作废发票作废发票作废发票作废发票作废发票");
    EXPECT_EQ(t.tipAt(a.widget(), QPoint(3, 3000)), "");
    // No title: the text alone, wrapped to the (last registration's) width.
    ASSERT_FALSE(restOn(t, b, QPoint(3, 3)).isNull());
    EXPECT_TRUE(t.tipLayout().title.isEmpty());
    EXPECT_LE(t.tipWidget()->width(), t.tipWindow()->maxWidth);
    EXPECT_GT(t.tipLayout().text.height(), 2 * QFontMetrics(rt::makeFont({"宋体", 9, 400})).height());
    // A press on the tool (relayed or not) takes the tip away.
    t.of_relaymsg(&b, 0, 0);
    EXPECT_TRUE(shown(t));
    QTest::mousePress(b.widget(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(shown(t));
    // Outside every tool nothing shows.
    EXPECT_TRUE(restOn(t, a, QPoint(3, 3000)).isNull());
    EXPECT_FALSE(shown(t));
    // A tracked tip stands where it is put and stays until tracking ends.
    t.of_settipposition(200, 150);
    t.of_settrack(&a, 1, true);
    EXPECT_TRUE(shown(t));
    EXPECT_EQ(t.tipWidget()->mapToGlobal(t.tipLayout().body.topLeft()), QPoint(202, 170));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(a.widget(), &leave);
    EXPECT_TRUE(shown(t));
    t.of_settipposition(220, 160);
    EXPECT_EQ(t.tipWidget()->mapToGlobal(t.tipLayout().body.topLeft()), QPoint(222, 180));
    t.of_settrack(&a, 1, false);
    EXPECT_FALSE(shown(t));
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
