// The first drawn push button driven through real mouse and key events, its
// layout rectangles, caption flags, pictures and the colours of its faces.
#include "drawn_host.h"
#include "frame/widgets/uo_x_button_xp1.h"
#include "runtime/gui/application.h"
#include "runtime/gui/window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

QColor rgbOf(long bgr) { return rt::bgrColor(static_cast<unsigned long>(bgr)); }

using DrawnButtonTest = DrawnHostTest<uo_x_button_xp1>;

TEST_F(DrawnButtonTest, LaysOutPictureAndCaptionAreasByAlignment)
{
    using R = uo_x_button_xp1::rect;
    struct Case { R usr; bool iconok; int align; R pic, text; };
    const R untouched{0, 0, 0, 0};
    const Case cases[] = {
        {{0, 0, 80, 24}, false, 0, untouched, {0, 0, 80, 24}},
        {{0, 0, 80, 24}, true, 0, {1, 1, 24, 23}, {24, 1, 79, 23}},
        {{0, 0, 80, 24}, true, 1, {1, 1, 79, 12}, {1, 12, 79, 23}},
        {{0, 0, 80, 24}, true, 2, {55, 1, 79, 23}, {1, 1, 55, 23}},
        {{0, 0, 80, 24}, true, 3, {1, 12, 79, 23}, {1, 1, 79, 12}},
        {{0, 0, 80, 24}, true, 4, {0, 0, 80, 24}, {0, 0, 80, 24}},
        {{0, 0, 80, 25}, true, 1, {1, 1, 79, 12}, {1, 12, 79, 24}},      // odd height halves down
        {{0, 0, 20, 30}, true, 0, {1, 1, 30, 29}, {30, 1, 19, 29}},      // narrow: inverted, not clamped
        {{0, 0, 20, 30}, true, 2, {-11, 1, 19, 29}, {1, 1, -11, 29}},
        {{0, 0, 80, 24}, true, 9, untouched, untouched},                 // unknown alignment changes nothing
    };
    for (const auto& c : cases) {
        b->usrrect = c.usr;
        b->picrect = b->textrect = untouched;
        b->iconok = c.iconok;
        b->pic_align = c.align;
        b->of_setrect();
        EXPECT_EQ(b->picrect, c.pic) << c.align << " " << c.usr.right << "x" << c.usr.bottom;
        EXPECT_EQ(b->textrect, c.text) << c.align << " " << c.usr.right << "x" << c.usr.bottom;
    }
}

TEST_F(DrawnButtonTest, CaptionFlagsFollowAlignmentAndLinesAndTurnTildeNIntoLineFeeds)
{
    struct Case { int align; bool multi; long flags; };
    const Case cases[] = {{0, false, 36}, {1, false, 37}, {2, false, 38}, {7, false, 36},
                          {0, true, 4},   {1, true, 5},   {2, true, 6},   {7, true, 4}};
    for (const auto& c : cases) {
        b->captionalign = c.align;
        b->multiline = c.multi;
        EXPECT_EQ(b->of_gettextpro(), c.flags) << c.align << c.multi;
    }
    b->multiline = false;
    b->setText("one~ntwo");
    b->of_gettextpro();
    EXPECT_EQ(b->text(), "one~ntwo");
    b->multiline = true;
    b->setText("one~ntwo~nthree");
    b->of_gettextpro();
    EXPECT_EQ(b->text(), "one\ntwo\nthree");
}

TEST_F(DrawnButtonTest, PointerEdgesAndCaptureFollowTheLayoutUnits)
{
    // 457 by 128 units: 100 by 32 pixels.
    ASSERT_EQ(b->clientWidth(), 100);
    ASSERT_EQ(b->clientHeight(), 32);
    QTest::mouseMove(w, QPoint(10, 10));
    EXPECT_EQ(b->lastLook(), 1);
    EXPECT_TRUE(b->hasCapture());
    const int paints = b->paintCount();
    QTest::mouseMove(w, QPoint(99, 20));                      // 453 < 457: still inside, nothing repainted
    EXPECT_EQ(b->paintCount(), paints);
    QTest::mouseMove(w, QPoint(50, 32));                      // ypos = height counts as inside
    EXPECT_TRUE(b->hasCapture());
    EXPECT_EQ(b->paintCount(), paints);
    QTest::mouseMove(w, QPoint(100, 10));                     // xpos = width counts as outside
    EXPECT_FALSE(b->hasCapture());
    EXPECT_EQ(b->lastLook(), 0);
    // Without the capture a move outside does not reach the button.
    const int after = b->paintCount();
    QTest::mouseMove(w, QPoint(150, 10));
    EXPECT_EQ(b->paintCount(), after);
}

TEST_F(DrawnButtonTest, ClickIsPostedOnReleaseOverTheButtonOnly)
{
    QTest::mouseMove(w, QPoint(10, 10));
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(b->lastLook(), 2);
    EXPECT_TRUE(w->hasFocus());
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(b->lastLook(), 0);
    EXPECT_EQ(clicks, 0);                                      // runs after the release handler
    settle();
    EXPECT_EQ(clicks, 1);

    // Press, leave, release outside: normal look on leaving, no click.
    QTest::mouseMove(w, QPoint(11, 10));
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(11, 10));
    QTest::mouseMove(w, QPoint(120, 10));
    EXPECT_EQ(b->lastLook(), 0);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(120, 10));
    settle();
    EXPECT_EQ(clicks, 1);

    // Press, leave, come back: the mouse-over look, and the release clicks.
    QTest::mouseMove(w, QPoint(10, 10));
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(w, QPoint(120, 10));
    QTest::mouseMove(w, QPoint(20, 10));
    EXPECT_EQ(b->lastLook(), 1);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(20, 10));
    settle();
    EXPECT_EQ(clicks, 2);

    // A double click is two presses and two clicks.
    QTest::mouseMove(w, QPoint(25, 10));
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(25, 10));
    QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(25, 10));   // the second press
    EXPECT_EQ(b->lastLook(), 2);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(25, 10));
    settle();
    EXPECT_EQ(clicks, 4);
}

TEST_F(DrawnButtonTest, EnterShowsTheOverLookWhileHeldAndNeverClicks)
{
    b->setFocus();
    QTest::keyPress(w, Qt::Key_Return);
    EXPECT_EQ(b->lastLook(), 1);
    QTest::keyRelease(w, Qt::Key_Return);
    EXPECT_EQ(b->lastLook(), 0);
    const int paints = b->paintCount();
    QTest::keyClick(w, Qt::Key_Space);
    EXPECT_EQ(b->paintCount(), paints);
    settle();
    EXPECT_EQ(clicks, 0);
}

TEST_F(DrawnButtonTest, EnableRepaintsAfterTheMessageAndDisabledDrawsNormal)
{
    const int paints = b->paintCount();
    b->setEnabled(false);
    EXPECT_EQ(b->paintCount(), paints);
    settle();
    EXPECT_GT(b->paintCount(), paints);
    EXPECT_EQ(b->lastLook(), 0);
    b->of_paint(2);
    EXPECT_EQ(b->lastLook(), 0);
    EXPECT_EQ(at(50, 16), rgbOf(b->backcolor));
}

TEST_F(DrawnButtonTest, ShowFocusDrawsTheFocusedButtonPressed)
{
    b->showfocus = true;
    b->setFocus();
    EXPECT_TRUE(b->focus);
    EXPECT_EQ(b->lastLook(), 2);
    b->of_paint(1);
    EXPECT_EQ(b->lastLook(), 2);
    host->widget()->setFocus();
    w->clearFocus();
    EXPECT_FALSE(b->focus);
    EXPECT_EQ(b->lastLook(), 0);
    b->showfocus = false;
    b->setFocus();
    EXPECT_EQ(b->lastLook(), 0);
}

TEST_F(DrawnButtonTest, EachLookFillsItsOwnColours)
{
    b->setText("");
    struct Case { int look; long back, icon, border; };
    const Case cases[] = {
        {0, b->backcolor, b->backcoloricon, b->bordercolor},
        {1, b->backcolorover, b->backcoloriconover, b->bordercolorover},
        {2, b->backcolordown, b->backcoloricondown, b->bordercolordown},
    };
    for (const auto& c : cases) {
        b->of_paint(c.look);
        EXPECT_EQ(at(60, 16), rgbOf(c.back)) << c.look;     // caption area
        EXPECT_EQ(at(10, 16), rgbOf(c.icon)) << c.look;     // icon area (1..32 wide box)
        EXPECT_EQ(at(0, 0), rgbOf(c.border)) << c.look;
        EXPECT_EQ(at(99, 31), rgbOf(c.border)) << c.look;
    }
    // Without a border the normal look frames in the back colour; the others leave the ring.
    b->borderok = false;
    b->of_paint(0);
    EXPECT_EQ(at(0, 0), rgbOf(b->backcolor));
    b->of_paint(2);
    EXPECT_EQ(at(0, 0), rgbOf(b->backcolor));
    // A system colour takes the palette's; an unknown one is the button face, not black.
    b->backcolor = 0x8000000F;
    b->of_paint(0);
    EXPECT_EQ(at(60, 16).rgb(), QApplication::palette().color(QPalette::Button).rgb());
    b->backcolor = 0x800000FF;
    b->of_paint(0);
    EXPECT_EQ(at(60, 16).rgb(), QApplication::palette().color(QPalette::Button).rgb());
}

TEST_F(DrawnButtonTest, CaptionShadowAndDisabledGrey)
{
    b->setFont(rt::FontSpec{"Arial", 20, 700, false, false, false});
    b->setText("WWWW");
    b->captionalign = 1;
    b->fontcolor = 0x0000FF;          // red
    b->fontshadow = true;
    b->shadowsize = 2;
    b->shadowcolor = 0xFF0000;        // blue
    b->of_paint(0);
    auto count = [&](const QColor& c) {
        int n = 0;
        for (int y = 0; y < b->face().height(); ++y)
            for (int x = 0; x < b->face().width(); ++x) n += b->face().pixelColor(x, y) == c;
        return n;
    };
    EXPECT_GT(count(QColor(255, 0, 0)), 0);
    EXPECT_GT(count(QColor(0, 0, 255)), 0);
    b->setEnabled(false);
    b->of_paint(0);
    EXPECT_EQ(count(QColor(0, 0, 255)), 0);
    EXPECT_EQ(count(QColor(255, 0, 0)), 0);
    EXPECT_GT(count(QColor(128, 128, 128)), 0);
}

TEST_F(DrawnButtonTest, TooltipRegistrationFollowsTypeAndTitle)
{
    b->setTag("关闭");
    b->of_init();
    EXPECT_EQ(b->tooltip.tipWindow(), nullptr);   // type 0: no registration
    struct Case { int type; bool titled; int title; const char* text; int icon; };
    const Case cases[] = {
        {2, true, 1, "错误", 3},
        {1, false, 3, "", 2},
        {1, true, 0, "信息", 1},
        {1, true, 4, "提示", 0},
        {1, true, 9, "", 0},
    };
    std::size_t tools = 0;
    for (const auto& c : cases) {
        b->tooltiptype = c.type;
        b->tooltiptitle = c.titled;
        b->title = c.title;
        b->of_init();
        const auto* tip = b->tooltip.tipWindow();
        ASSERT_NE(tip, nullptr);
        ASSERT_EQ(tip->tools.size(), ++tools);
        EXPECT_EQ(tip->title, c.text);
        EXPECT_EQ(tip->titleIcon, c.icon);
        EXPECT_EQ(tip->tools.back().text, "关闭");
        EXPECT_EQ(tip->backColor, QColor(255, 255, 231));
        // The first registration (a balloon for type 2) fixed the window's look.
        EXPECT_EQ(tip->style, 0x44);
    }
    // A resize registers again.
    b->resize(300, 100);
    QApplication::processEvents();
    EXPECT_EQ(b->tooltip.tipWindow()->tools.size(), tools + 1);
}

class DrawnButtonPictures : public DrawnButtonTest {
protected:
    void SetUp() override
    {
        DrawnButtonTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(path("ok.ico"), "ICO"));
        ASSERT_TRUE(red.save(path("ok.ICO"), "ICO"));
        ASSERT_TRUE(red.save(path("a.icon.png"), "PNG"));
        QImage green(8, 8, QImage::Format_RGB32);
        green.fill(Qt::green);
        ASSERT_TRUE(green.save(path("back.bmp"), "BMP"));
        ASSERT_TRUE(green.save(path("back.jpg"), "JPG"));
    }
    QString path(const char* name) const { return dir.filePath(name); }
    std::string file(const char* name) const { return path(name).toStdString(); }
    QTemporaryDir dir;
};

TEST_F(DrawnButtonPictures, OnlyLowerCaseExtensionsOfTheRightKindLoad)
{
    struct Case { const char* name; bool loads; };
    const Case icons[] = {{"ok.ico", true}, {"ok.ICO", false}, {"a.icon.png", false}, {"missing.ico", false}};
    for (const auto& c : icons) {
        b->of_destroy();
        b->normalpicname = file(c.name);
        b->of_getpichandle();
        EXPECT_EQ(!b->h_normalpic.isNull(), c.loads) << c.name;
    }
    const Case backs[] = {{"back.bmp", true}, {"back.jpg", false}, {"missing.bmp", false}};
    for (const auto& c : backs) {
        b->of_destroy();
        b->bkpicname = file(c.name);
        b->of_getpichandle();
        EXPECT_EQ(b->h_bkpic.style() != Qt::NoBrush, c.loads) << c.name;
    }
    // Without an icon area no icon loads, but the background still does.
    b->of_destroy();
    b->iconok = false;
    b->normalpicname = file("ok.ico");
    b->bkpicname = file("back.bmp");
    b->of_getpichandle();
    EXPECT_TRUE(b->h_normalpic.isNull());
    EXPECT_NE(b->h_bkpic.style(), Qt::NoBrush);
    b->of_destroy();
    b->of_destroy();
    EXPECT_EQ(b->h_bkpic.style(), Qt::NoBrush);
}

TEST_F(DrawnButtonPictures, IconIsCentredInItsAreaAndLiftedOnTheOverLook)
{
    b->setText("");
    b->resize(365, 96);                          // 80 by 24 pixels
    QApplication::processEvents();
    ASSERT_EQ(b->usrrect, (uo_x_button_xp1::rect{0, 0, 80, 24}));
    b->normalpicname = file("ok.ico");
    b->of_refresh();
    // picrect (1, 1, 24, 23): 23 - 16 halves down to 3, 22 - 16 to 3.
    EXPECT_EQ(at(4, 4), QColor(Qt::red));
    EXPECT_EQ(at(3, 4), rgbOf(b->backcoloricon));
    EXPECT_EQ(at(19, 19), QColor(Qt::red));
    EXPECT_EQ(at(20, 19), rgbOf(b->backcoloricon));
    b->of_paint(1);                              // lifted one pixel up and left
    EXPECT_EQ(at(3, 3), QColor(Qt::red));
    b->of_paint(2);                              // pressed: centred, no offset
    EXPECT_EQ(at(4, 4), QColor(Qt::red));
    EXPECT_EQ(at(3, 3), rgbOf(b->backcoloricondown));
    // A background picture replaces fills and frame in every look.
    b->bkpicname = file("back.bmp");
    b->of_refresh();
    EXPECT_EQ(at(0, 0), QColor(Qt::green));
    EXPECT_EQ(at(70, 20), QColor(Qt::green));
    b->of_paint(1);                              // no over icon and a background: no icon at all
    EXPECT_EQ(at(4, 4), QColor(Qt::green));
}

} // namespace
