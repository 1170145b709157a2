// The second drawn push button: its graded face sampled pixel by pixel, the
// picture and caption positions, the picture sources, and its mouse and key
// rules driven through real events.
#include "drawn_host.h"
#include "frame/widgets/drawn_pictures.h"
#include "frame/widgets/uo_x_button_xp2.h"
#include "runtime/gui/application.h"
#include "runtime/gui/window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

class Xp2Test : public DrawnHostTest<uo_x_button_xp2> {
protected:
    void SetUp() override
    {
        DrawnHostTest::SetUp();
        b->setText("");
    }
    // Draws the whole face for the current flags.
    const QImage& face()
    {
        b->of_paint_for_test();
        return b->face();
    }
};

TEST_F(Xp2Test, GradientRowsFollowTheStateAndTheHeight)
{
    ASSERT_EQ(b->clientWidth(), 63);
    ASSERT_EQ(b->clientHeight(), 24);
    // 24 rows: 8 graded rows, a flat band (rows 8 to 13) and 8 graded rows (14 to 21).
    struct Case { bool pushed, hover, deflt; int row; QColor c; };
    const Case cases[] = {
        {false, false, false, 3, {250, 250, 246}},     // step 4 from (254, 254, 250)
        {false, false, false, 7, {246, 246, 242}},
        {false, false, false, 10, {245, 245, 241}},    // the flat middle, step 9
        {false, false, false, 14, {244, 244, 240}},
        {false, false, false, 20, {238, 238, 234}},    // step 16
        {true, true, true, 3, {225, 224, 217}},        // pressed wins, grows lighter
        {true, false, false, 20, {237, 236, 229}},
        {false, true, true, 3, {250, 250, 246}},       // hover before default
        {false, false, true, 3, {251, 251, 248}},
    };
    for (const auto& c : cases) {
        b->ib_pushdown = c.pushed;
        b->ib_captured = c.hover;
        b->setDefault(c.deflt);
        EXPECT_EQ(face().pixelColor(30, c.row), c.c) << c.pushed << c.hover << c.deflt << " row " << c.row;
    }
    // 17 rows take the short path: row 7 is filled again with step 9.
    b->ib_pushdown = b->ib_captured = false;
    b->setDefault(false);
    b->resize(288, 68);
    QApplication::processEvents();
    ASSERT_EQ(b->clientHeight(), 17);
    EXPECT_EQ(face().pixelColor(30, 7), QColor(245, 245, 241));
    EXPECT_EQ(face().pixelColor(30, 12), QColor(240, 240, 236));   // row 12, step 14
}

TEST_F(Xp2Test, BordersCornersAndRoundedShape)
{
    const QImage& f = face();
    const int W = 63, H = 24;
    EXPECT_EQ(f.pixelColor(0, 10), QColor(0, 60, 116));            // outline of the shape
    EXPECT_EQ(f.pixelColor(1, 10), QColor(243, 243, 240));          // left inner shade
    EXPECT_EQ(f.pixelColor(W - 1, 10), QColor(231, 228, 221));      // right outer line
    EXPECT_EQ(f.pixelColor(W - 2, 10), QColor(238, 237, 230));
    EXPECT_EQ(f.pixelColor(30, H - 1), QColor(221, 220, 210));
    EXPECT_EQ(f.pixelColor(30, H - 2), QColor(230, 227, 218));
    EXPECT_EQ(f.pixelColor(1, 0), QColor(101, 134, 159));
    EXPECT_EQ(f.pixelColor(1, 1), QColor(85, 125, 162));
    EXPECT_EQ(f.pixelColor(1, 2), QColor(191, 206, 220));           // normal face only
    EXPECT_EQ(f.pixelColor(W - 2, H - 1), QColor(101, 134, 159));
    EXPECT_FALSE(b->windowRegion().contains(QPoint(0, 0)));
    EXPECT_TRUE(b->windowRegion().contains(QPoint(1, 0)));
    b->ib_captured = true;
    EXPECT_NE(face().pixelColor(1, 2), QColor(191, 206, 220));
    EXPECT_EQ(face().pixelColor(1, 1), QColor(85, 125, 162));
}

TEST_F(Xp2Test, FocusRectangleOnlyWhenAskedAndFocused)
{
    b->havefocusrect = true;
    EXPECT_NE(face().pixelColor(4, 4), QColor(Qt::black));
    b->setFocus();
    EXPECT_EQ(face().pixelColor(4, 4), QColor(Qt::black));
    EXPECT_EQ(face().pixelColor(58, 19), QColor(Qt::black));        // (4, 4, 59, 20) of 63 by 24
    b->havefocusrect = false;
    EXPECT_NE(face().pixelColor(4, 4), QColor(Qt::black));
}

class Xp2Pictures : public Xp2Test {
protected:
    void SetUp() override
    {
        Xp2Test::SetUp();
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(Qt::white);                       // the top-left colour turns clear
        QPainter(&img).fillRect(2, 2, 12, 12, Qt::red);
        ASSERT_TRUE(img.save(dir.filePath("pic.BMP"), "BMP"));
        ASSERT_TRUE(img.save(dir.filePath("pic.ICO"), "ICO"));
        ASSERT_TRUE(img.save(dir.filePath("pic.png"), "PNG"));
    }
    std::string file(const char* n) const { return dir.filePath(n).toStdString(); }
    QTemporaryDir dir;
};

TEST_F(Xp2Pictures, NamesChooseTheirSourceWhateverTheLetterCase)
{
    const QImage bmp = drawn::iconFor(file("pic.BMP"), 16).toImage();
    ASSERT_FALSE(bmp.isNull());
    EXPECT_EQ(qAlpha(bmp.pixel(0, 0)), 0);
    EXPECT_EQ(QColor(bmp.pixel(5, 5)), QColor(Qt::red));
    EXPECT_FALSE(drawn::iconFor(file("pic.ICO"), 24).isNull());
    EXPECT_EQ(drawn::iconFor(file("pic.ICO"), 24).size(), QSize(24, 24));
    EXPECT_TRUE(drawn::iconFor(file("pic.png"), 16).isNull());
    EXPECT_TRUE(drawn::iconFor(file("missing.bmp"), 16).isNull());
    EXPECT_EQ(drawn::iconFor("Exit!", 32).size(), QSize(16, 16));  // stock bitmaps are 16 pixels
    EXPECT_TRUE(drawn::iconFor("NoSuch!", 16).isNull());
    int type = 7;
    EXPECT_EQ(drawn::stockPictureId("", type), -1);
    EXPECT_EQ(type, 7);
    EXPECT_GT(drawn::stockPictureId("Information!", type), 0);
    EXPECT_EQ(type, drawn::imageIcon);
    EXPECT_EQ(drawn::stockPictureId("NoSuch!", type), 0);
    EXPECT_EQ(type, drawn::imageIcon);
    QImage px(2, 2, QImage::Format_RGB32);
    px.fill(QColor(1, 2, 3));
    EXPECT_EQ(drawn::maskColor(px), 1 + 2 * 256 + 3 * 65536);
    EXPECT_EQ(drawn::maskColor(QImage()), -1);
}

TEST_F(Xp2Pictures, PictureAndCaptionPositions)
{
    b->picname = file("pic.BMP");
    b->resize(365, 96);                           // 80 by 24 pixels: the picture loads with the size
    b->setText("OK");
    QApplication::processEvents();
    ASSERT_EQ(b->winrect, (uo_x_button_xp2::tagrect{0, 0, 80, 24}));
    face();
    EXPECT_EQ(b->lastPicturePos(), QPoint(6, 5));
    EXPECT_EQ(b->lastTextRect(), (uo_x_button_xp2::tagrect{20, 0, 80, 24}));
    EXPECT_EQ(b->face().pixelColor(8, 7), QColor(Qt::red));
    b->ib_pushdown = true;
    face();
    EXPECT_EQ(b->lastPicturePos(), QPoint(7, 6));
    EXPECT_EQ(b->lastTextRect(), (uo_x_button_xp2::tagrect{21, 1, 81, 25}));
    b->ib_pushdown = false;
    b->setText("");
    face();
    EXPECT_EQ(b->lastPicturePos(), QPoint(32, 5));
    // A picture that cannot be read: no picture, the caption over the whole face.
    b->picname = file("pic.png");
    b->setText("OK");
    b->resize(400, 96);
    QApplication::processEvents();
    face();
    EXPECT_EQ(b->lastTextRect(), b->winrect);
}

TEST_F(Xp2Test, MouseRulesPressLeaveCancelsAndDoubleClickClicksOnce)
{
    QTest::mouseMove(w, QPoint(10, 10));
    EXPECT_TRUE(b->ib_captured);
    QTest::mouseMove(w, QPoint(63, 24));          // the right and bottom edges are inside
    EXPECT_TRUE(b->ib_captured);
    QTest::mouseMove(w, QPoint(64, 10));
    EXPECT_FALSE(b->ib_captured);

    // Press, leave, come back, release: the press was cancelled.
    QTest::mouseMove(w, QPoint(10, 11));
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 11));
    EXPECT_TRUE(b->ib_pushdown);
    QTest::mouseMove(w, QPoint(90, 11));
    EXPECT_FALSE(b->ib_pushdown);
    QTest::mouseMove(w, QPoint(12, 11));
    EXPECT_TRUE(b->ib_captured);
    EXPECT_FALSE(b->ib_pushdown);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(12, 11));
    rt::processPosted();
    EXPECT_EQ(clicks, 0);

    // A double click: the first release clicks, the second press presses nothing.
    QTest::mouseMove(w, QPoint(13, 11));
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(13, 11));
    QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(13, 11));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(13, 11));
    rt::processPosted();
    EXPECT_EQ(clicks, 1);
}

TEST_F(Xp2Test, SpaceOrEnterClicksOnReleaseAndOtherKeysDoNothing)
{
    b->setFocus();
    QTest::keyPress(w, Qt::Key_Space);
    EXPECT_TRUE(b->ib_pushdown);
    QTest::keyRelease(w, Qt::Key_Space);
    EXPECT_FALSE(b->ib_pushdown);
    rt::processPosted();
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(w, Qt::Key_Return);
    rt::processPosted();
    EXPECT_EQ(clicks, 2);

    // Letting go of another key while the mouse holds the button pressed
    // neither clicks nor ends the press; the mouse release then clicks.
    QTest::mouseMove(w, QPoint(10, 10));
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClick(w, Qt::Key_Shift);
    rt::processPosted();
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(b->ib_pushdown);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(10, 10));
    rt::processPosted();
    EXPECT_EQ(clicks, 3);

    // Losing the focus while pressed cancels the click.
    QTest::keyPress(w, Qt::Key_Space);
    w->clearFocus();
    QTest::keyRelease(host->widget(), Qt::Key_Space);
    rt::processPosted();
    EXPECT_EQ(clicks, 3);
}

} // namespace
