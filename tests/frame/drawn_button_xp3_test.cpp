// The third drawn push button: picture size and rectangles, its gradients and
// flat looks sampled pixel by pixel, and its mouse and key rules through real
// events.
#include "drawn_host.h"
#include "frame/widgets/uo_x_button_xp3.h"
#include "runtime/gui/application.h"
#include "runtime/gui/window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

using R = uo_x_button_xp3::tagrect;
using Xp3Test = DrawnHostTest<uo_x_button_xp3>;

TEST_F(Xp3Test, PictureSizeAndRectanglesFollowTheButton)
{
    struct Size { int side; int pic; };
    for (const Size s : {Size{24, 16}, Size{32, 24}, Size{40, 32}, Size{60, 48}, Size{100, 88}}) {
        b->resize(2000, s.side * 4);
        EXPECT_EQ(b->of_getpicsize(), s.pic) << s.side;
    }
    struct Case { int align; R pic, text; };
    const R c{0, 0, 89, 31};
    const Case cases[] = {
        {0, {0, 0, 24, 31}, {25, 0, 89, 31}},
        {1, {0, 0, 89, 24}, {0, 25, 89, 31}},
        {2, {65, 0, 89, 31}, {0, 0, 64, 31}},
        {3, {0, 7, 89, 31}, {0, 0, 89, 6}},
        {4, c, c},
        {9, c, c},
    };
    for (const auto& k : cases) {
        R pic, text;
        uo_x_button_xp3::of_getrect(k.align, c, pic, text, 24);
        EXPECT_EQ(pic, k.pic) << k.align;
        EXPECT_EQ(text, k.text) << k.align;
    }
}

TEST_F(Xp3Test, BitTestTakesTheBitsValueAndNeverDividesByZero)
{
    struct Case { long src, exponent; bool set; };
    const Case cases[] = {{5, 4, true}, {5, 2, false}, {5, 1, true}, {5, 0, false}, {-3, 1, false}, {0, 0, false}};
    for (const auto& c : cases) EXPECT_EQ(uo_x_button_xp3::of_containselement(c.src, c.exponent), c.set) << c.src << "/" << c.exponent;
}

TEST_F(Xp3Test, FacesOfTheThreeStates)
{
    ASSERT_EQ(b->clientWidth(), 89);
    ASSERT_EQ(b->clientHeight(), 31);
    b->setText("");
    // Normal: the button face inside a frame in the border colour.
    b->of_paint();
    EXPECT_EQ(at(0, 0), QColor(0, 128, 192));
    EXPECT_EQ(at(88, 30), QColor(0, 128, 192));
    EXPECT_EQ(at(40, 15).rgb(), QApplication::palette().color(QPalette::Button).rgb());
    b->border = false;
    b->of_paint();
    EXPECT_EQ(at(0, 0).rgb(), QApplication::palette().color(QPalette::Button).rgb());

    // Hover: columns graded from (128, 0, 255) towards white over 0 to right = 89.
    b->ib_captured = true;
    b->of_paint();
    EXPECT_EQ(at(0, 15), QColor(128, 0, 255));
    EXPECT_EQ(at(44, 15), QColor(190, 126, 255));    // 128 + 44 * 127 / 89, 0 + 44 * 255 / 89, cut
    EXPECT_EQ(at(88, 15), QColor(253, 252, 255));
    // Pressed wins over hover: (238, 130, 238) to white with a sunken edge.
    b->ib_pushdown = true;
    b->of_paint();
    EXPECT_EQ(at(44, 15), QColor(246, 191, 246));    // 238 + 44 * 17 / 89, 130 + 44 * 125 / 89
    EXPECT_EQ(at(0, 10).rgb(), QApplication::palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(at(88, 10).rgb(), QApplication::palette().color(QPalette::Light).rgb());
    // With the whole-face alignment: a flat pressed fill, and the hover outline.
    b->pic_align = 4;
    b->of_paint();
    EXPECT_EQ(at(44, 15), QColor(242, 238, 230));
    b->ib_pushdown = false;
    b->of_paint();
    EXPECT_EQ(at(0, 15), QColor(230, 230, 250));
    EXPECT_EQ(at(44, 0), QColor(230, 230, 250));
    EXPECT_EQ(at(44, 15), QColor(Qt::white));

    // A gradient ending at column 0 draws nothing.
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::green);
    {
        QPainter p(&img);
        uo_x_button_xp3::of_gradientfill(p, R{0, 0, 0, 4}, 0, 0xFFFFFF);
    }
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(Xp3Test, PictureAndCaptionColours)
{
    QTemporaryDir dir;
    QImage red(24, 24, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir.filePath("find.ico"), "ICO"));
    QImage blue(24, 24, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(dir.filePath("over.ico"), "ICO"));
    b->normalpicname = dir.filePath("find.ico").toStdString();
    b->mmovepicname = dir.filePath("over.ico").toStdString();
    b->of_destroyrc();
    b->of_init_draw();
    EXPECT_EQ(b->lastPicturePos(), QPoint(3, 3));    // (31 - 24) / 2 from the left and the top
    EXPECT_EQ(at(3, 3), QColor(Qt::red));
    b->ib_captured = true;
    b->of_paint();
    EXPECT_EQ(at(3, 3), QColor(Qt::blue));
    b->ib_captured = false;
    b->ib_pushdown = true;
    b->of_paint();
    EXPECT_EQ(b->lastPicturePos(), QPoint(4, 4));
    EXPECT_EQ(at(4, 4), QColor(Qt::blue));
    b->ib_pushdown = false;

    auto has = [&](const QColor& c) {
        for (int y = 0; y < b->face().height(); ++y)
            for (int x = 30; x < b->face().width() - 1; ++x)   // right of the picture
                if (b->face().pixelColor(x, y) == c) return true;
        return false;
    };
    b->setFont(rt::FontSpec{"Arial", 16, 700, false, false, false});
    b->setText("WW");
    b->fontcolor = 0x0000FF;
    b->disablefontcolor = 0x00FF00;
    b->moveinfontcolor = 0xFF0000;
    b->of_paint();
    EXPECT_TRUE(has(QColor(255, 0, 0)));
    b->setEnabled(false);                            // drawn at once in the disabled colour
    EXPECT_TRUE(has(QColor(0, 255, 0)));
    EXPECT_FALSE(has(QColor(255, 0, 0)));
    b->ib_captured = true;
    b->of_paint();
    EXPECT_TRUE(has(QColor(0, 0, 255)));
}

TEST_F(Xp3Test, MouseRulesPressAgainOnReturnAndFocusOnRelease)
{
    QTest::mouseMove(w, QPoint(10, 10));
    EXPECT_TRUE(b->ib_captured);
    QTest::mouseMove(w, QPoint(10, 31));             // ypos = height: inside
    EXPECT_TRUE(b->ib_captured);
    QTest::mouseMove(w, QPoint(89, 10));             // xpos = width: outside
    EXPECT_FALSE(b->ib_captured);

    QTest::mouseMove(w, QPoint(11, 10));
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(11, 10));
    EXPECT_TRUE(b->ib_pushdown);
    EXPECT_FALSE(w->hasFocus());                    // the press takes no focus
    QTest::mouseMove(w, QPoint(120, 10));
    EXPECT_FALSE(b->ib_pushdown);
    QTest::mouseMove(w, QPoint(12, 10));             // back with the button still down
    EXPECT_TRUE(b->ib_pushdown);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(12, 10));
    rt::processPosted();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(focusedAtClick);

    // Press, leave, release outside: nothing.
    QTest::mouseMove(w, QPoint(13, 10));
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(13, 10));
    QTest::mouseMove(w, QPoint(120, 10));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(120, 10));
    rt::processPosted();
    EXPECT_EQ(clicks, 1);

    // A double click clicks once.
    QTest::mouseMove(w, QPoint(14, 10));
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(14, 10));
    QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(14, 10));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(14, 10));
    rt::processPosted();
    EXPECT_EQ(clicks, 2);
}

TEST_F(Xp3Test, KeysPressTheFaceAndOnlyTheSpaceBarClicks)
{
    b->setFocus();
    QTest::keyPress(w, Qt::Key_Return);
    EXPECT_TRUE(b->ib_pushdown);
    QTest::keyRelease(w, Qt::Key_Return);
    EXPECT_FALSE(b->ib_pushdown);
    rt::processPosted();
    EXPECT_EQ(clicks, 0);
    QTest::keyClick(w, Qt::Key_Space);
    rt::processPosted();
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(w, Qt::Key_Tab);
    EXPECT_FALSE(b->ib_pushdown);

    // Letting go of the space bar while the mouse holds the button clears the press.
    QTest::mouseMove(w, QPoint(10, 10));
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyRelease(w, Qt::Key_Space);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(10, 10));
    rt::processPosted();
    EXPECT_EQ(clicks, 1);
}

} // namespace
