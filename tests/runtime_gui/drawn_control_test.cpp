// The self-painting control: colours of the system palette, the rounded
// window shape, and the capture that brings every mouse message to its holder.
#include "runtime/gui/application.h"
#include "runtime/gui/drawn_control.h"
#include "runtime/gui/window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <vector>

namespace {

struct Host : rt::Window {
    Host() : rt::Window("w_host") {}
};

// Records what reaches it and takes the capture at the first move.
struct Probe : rt::DrawnControl {
    Probe(rt::Object& owner) : rt::DrawnControl(owner, "uo_probe") { resize(457, 128); }
    std::vector<std::string> log;
    long ue_paint() override
    {
        log.push_back("paint");
        drawFace([](QPainter& p) { p.fillRect(0, 0, 4, 4, Qt::blue); });
        return 1;
    }
    long onMouseMove(int x, int y) override
    {
        log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
        if (!hasCapture()) setCapture();
        return 0;
    }
    long onMouseUp(int x, int y) override
    {
        log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
        releaseCapture();
        postClicked();
        return 0;
    }
};

class DrawnControlTest : public ::testing::Test {
protected:
    void SetUp() override { rt::ensureApplication(); }
};

TEST_F(DrawnControlTest, ColourValuesMapToRgbOrThePalette)
{
    const QPalette pal = QApplication::palette();
    struct Case { long value; QColor expected; };
    const Case cases[] = {
        {0x000000FF, QColor(255, 0, 0)},
        {0x00FF0000, QColor(0, 0, 255)},
        {0x00D1D8DB, QColor(219, 216, 209)},
        {long(0x8000000F), pal.color(QPalette::Button)},
        {long(0x80000012), pal.color(QPalette::ButtonText)},
        {long(0x80000005), pal.color(QPalette::Base)},
        {long(0x8000000D), pal.color(QPalette::Highlight)},
        {long(0x80000018), pal.color(QPalette::ToolTipBase)},
        {long(0x80000019), pal.color(QPalette::Button)},      // no colour of its own
        {long(0x800000FF), pal.color(QPalette::Button)},
        {long(0x40000000), pal.color(QPalette::Button)},      // neither kind
    };
    for (const auto& c : cases) EXPECT_EQ(rt::oleColor(c.value), c.expected) << std::hex << c.value;
}

TEST_F(DrawnControlTest, RoundRectRegionCutsTheCornerPixels)
{
    const QRegion r = rt::roundRectRegion(0, 0, 81, 25, 3, 3);
    for (QPoint cut : {QPoint(0, 0), QPoint(80, 0), QPoint(0, 24), QPoint(80, 24)}) EXPECT_FALSE(r.contains(cut)) << cut.x() << "," << cut.y();
    for (QPoint in : {QPoint(1, 0), QPoint(0, 1), QPoint(79, 0), QPoint(0, 23), QPoint(40, 12), QPoint(79, 24)})
        EXPECT_TRUE(r.contains(in)) << in.x() << "," << in.y();
    EXPECT_FALSE(r.contains(QPoint(81, 5)));
    EXPECT_TRUE(rt::roundRectRegion(5, 5, 5, 9, 3, 3).isEmpty());
}

TEST_F(DrawnControlTest, CaptureBringsMovesOverOtherWidgetsInItsOwnUnits)
{
    Host host;
    host.widget()->resize(400, 200);
    Probe probe(host);
    QWidget other(host.widget());
    other.setGeometry(200, 0, 100, 100);
    int clicks = 0;
    probe.onClicked = [&] { ++clicks; return 0L; };
    host.widget()->show();
    QApplication::processEvents();
    EXPECT_EQ(probe.face().pixelColor(1, 1), QColor(Qt::blue));   // the first showing painted

    QTest::mouseMove(&other, QPoint(10, 10));
    EXPECT_TRUE(probe.log.empty() || probe.log.back() == "paint");   // not captured: nothing reaches it
    QTest::mouseMove(probe.widget(), QPoint(7, 5));
    ASSERT_FALSE(probe.log.empty());
    EXPECT_EQ(probe.log.back(), "move 32,20");
    EXPECT_TRUE(probe.hasCapture());
    // Over the other widget at its (10, 10), which is (210, 10) of the probe.
    QTest::mouseMove(&other, QPoint(10, 10));
    EXPECT_EQ(probe.log.back(), "move 960,40");
    QTest::mouseRelease(&other, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(probe.log.back(), "up 960,40");
    EXPECT_FALSE(probe.hasCapture());
    EXPECT_EQ(clicks, 0);
    rt::processPosted();
    EXPECT_EQ(clicks, 1);

    // A posted click of a control that is gone is dropped.
    auto gone = std::make_unique<Probe>(host);
    gone->onClicked = [&] { ++clicks; return 0L; };
    gone->postClicked();
    gone.reset();
    rt::processPosted();
    EXPECT_EQ(clicks, 1);
}

TEST_F(DrawnControlTest, KeysArriveAsVirtualKeyCodes)
{
    struct Case { int qt; int vk; };
    const Case cases[] = {{Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_Space, 32}, {Qt::Key_A, 65}, {Qt::Key_5, 53}, {Qt::Key_F35, 0}};
    for (const auto& c : cases) EXPECT_EQ(rt::virtualKey(c.qt), c.vk) << c.qt;
}

} // namespace
