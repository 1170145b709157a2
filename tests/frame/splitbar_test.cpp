// The split bar on a shown headless window: its style from its placed size,
// registration, settings, limits, the drag step and the release, driven by
// mouse messages with the pointer placed where the parent reports it.
#include "base/uo_x_ancestor.h"
#include "frame/widgets/uo_x_splitbar.h"
#include "runtime/dwdef.h"
#include "runtime/gui/application.h"
#include "runtime/gui/runtime_error.h"
#include "runtime/gui/window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

#include <memory>
#include <optional>

namespace {

struct Host : rt::Window {
    Host() : rt::Window("w_x_workspace") {}
};

// A workspace piece that counts how often it was asked to lay itself out.
struct Piece : uo_x_ancestor {
    Piece(rt::Object& owner, std::string name, int x, int y, int w, int h) : uo_x_ancestor(owner, std::move(name))
    {
        place(x, y, w, h);
    }
    void of_resize() override { ++resizes; }
    int resizes = 0;
};

class SplitBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::ensureApplication();
        host = std::make_unique<Host>();
        host->widget()->resize(900, 700);
        host->widget()->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        pieces.clear();
        bar.reset();
        host.reset();
    }
    uo_x_splitbar& makeBar(int x, int y, int w, int h)
    {
        bar = std::make_unique<uo_x_splitbar>(*host, "st_splitbar", x, y, w, h);
        return *bar;
    }
    Piece& piece(int x, int y, int w, int h)
    {
        pieces.push_back(std::make_unique<Piece>(*host, "uo_" + std::to_string(pieces.size() + 1), x, y, w, h));
        return *pieces.back();
    }
    // The pointer at a point of the window in layout units (multiples of 32
    // across and 4 down are whole pixels).
    QPoint pointAt(int ux, int uy)
    {
        const QPoint global = bar->widget()->parentWidget()->mapToGlobal(
            QPoint(int(std::lround(rt::unitsToPixelsX(ux))), int(std::lround(rt::unitsToPixelsY(uy)))));
        QCursor::setPos(global);
        return global;
    }
    void send(QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget* w = bar->widget();
        QMouseEvent e(type, w->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    void press()
    {
        const QPoint g = bar->widget()->mapToGlobal(QPoint(1, 1));
        send(QEvent::MouseButtonPress, g, Qt::LeftButton, Qt::LeftButton);
    }
    void dragTo(int ux, int uy) { send(QEvent::MouseMove, pointAt(ux, uy), Qt::NoButton, Qt::LeftButton); }
    void hoverTo(int ux, int uy) { send(QEvent::MouseMove, pointAt(ux, uy), Qt::NoButton, Qt::NoButton); }
    void releaseAt(int ux, int uy) { send(QEvent::MouseButtonRelease, pointAt(ux, uy), Qt::LeftButton, Qt::NoButton); }

    std::unique_ptr<Host> host;
    std::unique_ptr<uo_x_splitbar> bar;
    std::vector<std::unique_ptr<Piece>> pieces;
};

TEST_F(SplitBar, StyleThicknessAndPointerComeFromThePlacedSize)
{
    struct Case {
        int w, h, style, thickness;
        const char* pointer;
    };
    const Case cases[] = {
        {18, 516, uo_x_splitbar::vertical, 18, "SizeWE!"},
        {516, 18, uo_x_splitbar::horizontal, 18, "SizeNS!"},
        {40, 40, uo_x_splitbar::vertical, 40, "SizeWE!"},
    };
    for (const Case& c : cases) {
        uo_x_splitbar& b = makeBar(100, 100, c.w, c.h);
        EXPECT_EQ(b.style(), c.style);
        EXPECT_EQ(b.barWidth(), c.thickness);
        EXPECT_EQ(b.pointerName(), c.pointer);
        EXPECT_EQ(b.of_getbarcolor(), 78682240);
        EXPECT_EQ(b.backcolor(), 78682240);
        EXPECT_EQ(b.of_getbarmovecolor(), 8421504);
        EXPECT_EQ(b.of_getminobjectsize(), 20);
    }
    // The rest colour shows its low bytes: red 128, green 152, blue 176.
    EXPECT_EQ(bar->face().pixelColor(1, 1), QColor(128, 152, 176));
}

TEST_F(SplitBar, RegistrationFilesEachObjectOnceOnASideOfTheBarsStyle)
{
    uo_x_splitbar& v = makeBar(300, 0, 18, 516);
    Piece& a = piece(0, 0, 300, 516);
    Piece& b = piece(318, 0, 200, 516);
    EXPECT_EQ(v.of_register(&b, uo_x_splitbar::right), 1);
    EXPECT_EQ(v.of_register(&a, uo_x_splitbar::left), 1);
    ASSERT_EQ(v.entries(true), 1);
    EXPECT_EQ(v.records(true)[0].width, 300.0f);
    EXPECT_EQ(v.records(false)[0].x, 318.0f);

    Piece& c = piece(600, 0, 10, 10);
    struct Case {
        const char* name;
        rt::Control* object;
        int position;
    };
    const Case refused[] = {
        {"above a vertical bar", &c, uo_x_splitbar::above},
        {"below a vertical bar", &c, uo_x_splitbar::below},
        {"again, same side", &a, uo_x_splitbar::left},
        {"again, other side", &a, uo_x_splitbar::right},
        {"no object", nullptr, uo_x_splitbar::left},
        {"position 0", &c, 0},
        {"position 5", &c, 5},
        {"position -1", &c, -1},
    };
    for (const Case& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(v.of_register(r.object, r.position), -1);
        EXPECT_EQ(v.entries(true), 1);
        EXPECT_EQ(v.entries(false), 1);
    }
    uo_x_splitbar h(*host, "st_h", 0, 300, 516, 18);
    EXPECT_EQ(h.of_register(&c, uo_x_splitbar::left), -1);
    EXPECT_EQ(h.of_register(&c, uo_x_splitbar::above), 1);

    // Forgotten objects stay where they are; the next one is entry 1 again.
    EXPECT_EQ(v.of_reset(), 1);
    EXPECT_EQ(v.entries(true) + v.entries(false), 0);
    EXPECT_EQ(a.width(), 300);
    EXPECT_EQ(v.of_register(&a, uo_x_splitbar::right), 1);
    EXPECT_EQ(v.entries(false), 1);

    // A destroyed object's entry is passed over: the same place may be filed again.
    pieces.erase(pieces.begin());
    Piece& again = piece(0, 0, 300, 516);
    EXPECT_EQ(v.of_register(&again, uo_x_splitbar::left), 1);
}

TEST_F(SplitBar, SettingsRefuseBadValuesAndShowWhatTheyMust)
{
    uo_x_splitbar& h = makeBar(0, 300, 516, 18);
    EXPECT_EQ(h.of_setbarcolor(-1), -1);
    EXPECT_EQ(h.of_getbarcolor(), 78682240);
    EXPECT_EQ(h.of_setbarcolor(0), 1);
    EXPECT_EQ(h.backcolor(), 0);
    EXPECT_EQ(h.face().pixelColor(1, 1), QColor(0, 0, 0));
    EXPECT_EQ(h.of_setbarmovecolor(-5), -1);
    EXPECT_EQ(h.of_setbarmovecolor(255), 1);
    EXPECT_EQ(h.backcolor(), 0);
    EXPECT_EQ(h.of_setminobjectsize(-1), -1);
    EXPECT_EQ(h.of_setminobjectsize(0), 1);
    EXPECT_EQ(h.of_getminobjectsize(), 0);
    EXPECT_EQ(h.of_setverticalpointer("Cross!"), 1);
    EXPECT_EQ(h.of_getverticalpointer(), "Cross!");
    EXPECT_EQ(h.pointerName(), "SizeNS!");
    EXPECT_EQ(h.of_sethorizontalpointer("   "), -1);
    EXPECT_EQ(h.of_sethorizontalpointer(" Arrow! "), 1);
    EXPECT_EQ(h.of_gethorizontalpointer(), " Arrow! ");
    EXPECT_EQ(h.pointerName(), " Arrow! ");
}

TEST_F(SplitBar, LimitsLeaveEveryObjectItsLeastSize)
{
    uo_x_splitbar& v = makeBar(400, 0, 12, 516);
    EXPECT_EQ(v.of_getextremepoint(uo_x_splitbar::leftmost), std::nullopt);
    EXPECT_EQ(v.of_getextremepoint(uo_x_splitbar::rightmost), std::nullopt);
    v.of_register(&piece(0, 0, 100, 516), uo_x_splitbar::left);
    v.of_register(&piece(300, 0, 90, 516), uo_x_splitbar::left);
    v.of_register(&piece(500, 0, 400, 516), uo_x_splitbar::right);
    v.of_register(&piece(520, 0, 100, 516), uo_x_splitbar::right);
    EXPECT_EQ(v.of_getextremepoint(uo_x_splitbar::leftmost), 320);
    EXPECT_EQ(v.of_getextremepoint(uo_x_splitbar::rightmost), 588);
    EXPECT_EQ(v.of_getextremepoint(0), std::nullopt);
    EXPECT_EQ(v.of_getextremepoint(5), std::nullopt);
    // A far coordinate is a limit like any other, and a computed -1 is one too.
    pieces[1]->setPosition(16959, 0);
    EXPECT_EQ(v.of_getextremepoint(uo_x_splitbar::leftmost), 16979);
    pieces[0]->setPosition(-41, 0);
    pieces[1]->setPosition(-60, 0);
    EXPECT_EQ(v.of_getextremepoint(uo_x_splitbar::leftmost), -21);
    v.of_setminobjectsize(40);
    EXPECT_EQ(v.of_getextremepoint(uo_x_splitbar::leftmost), -1);
    // Only destroyed objects on a side: no limit.
    pieces.erase(pieces.begin(), pieces.begin() + 2);
    EXPECT_EQ(v.of_getextremepoint(uo_x_splitbar::leftmost), std::nullopt);
}

TEST_F(SplitBar, StoredGeometryFollowsAnObjectOnlyBeyondTheTolerance)
{
    uo_x_splitbar& v = makeBar(300, 0, 18, 516);
    Piece& p = piece(100, 0, 200, 516);
    v.of_register(&p, uo_x_splitbar::left);
    EXPECT_EQ(v.of_updateobjectdata(), 1);
    struct Case {
        int actual;
        float stored;
    };
    for (const Case& c : {Case{105, 100.0f}, Case{106, 106.0f}, Case{94, 94.0f}, Case{99, 94.0f}}) {
        p.setPosition(c.actual, 0);
        v.of_updateobjectdata();
        EXPECT_EQ(v.records(true)[0].x, c.stored) << c.actual;
    }
}

TEST_F(SplitBar, ARedrawAsksOnlyTheObjectsTheOldPlaceCoveredAlongTheAxis)
{
    uo_x_splitbar& v = makeBar(300, 0, 18, 516);
    Piece& a = piece(0, 0, 300, 516);
    Piece& b = piece(318, 0, 200, 516);
    Piece& c = piece(330, 600, 100, 50);
    v.of_register(&a, uo_x_splitbar::left);
    v.of_register(&b, uo_x_splitbar::right);
    v.of_register(&c, uo_x_splitbar::right);
    QApplication::processEvents();
    std::map<QWidget*, int> paints;
    struct Counter : QObject {
        std::map<QWidget*, int>& n;
        explicit Counter(std::map<QWidget*, int>& m) : n(m) {}
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++n[static_cast<QWidget*>(o)];
            return false;
        }
    } counter(paints);
    for (Piece* p : {&a, &b, &c}) p->widget()->installEventFilter(&counter);
    EXPECT_EQ(v.of_redraw(300, 18, 0, 516), 1);
    QApplication::processEvents();
    EXPECT_EQ(paints[a.widget()], 0);
    EXPECT_GE(paints[b.widget()], 1);
    EXPECT_EQ(paints[c.widget()], 0);
    for (Piece* p : {&a, &b, &c}) p->widget()->removeEventFilter(&counter);
}

TEST_F(SplitBar, DraggingMovesOnlyTheBarWithinItsLimits)
{
    uo_x_splitbar& v = makeBar(352, 0, 12, 516);
    v.of_register(&piece(0, 0, 100, 516), uo_x_splitbar::left);
    v.of_register(&piece(300, 0, 52, 516), uo_x_splitbar::left);
    v.of_register(&piece(500, 0, 400, 516), uo_x_splitbar::right);
    v.of_register(&piece(520, 0, 100, 516), uo_x_splitbar::right);

    // With the button up nothing happens.
    hoverTo(416, 100);
    EXPECT_FALSE(v.dragging());
    EXPECT_EQ(v.x(), 352);
    EXPECT_EQ(v.backcolor(), 78682240);

    press();
    struct Case {
        int pointer, x;
    };
    for (const Case& c : {Case{416, 416}, Case{96, 320}, Case{704, 588}, Case{448, 448}}) {
        dragTo(c.pointer, 200);
        EXPECT_EQ(v.x(), c.x) << c.pointer;
        EXPECT_EQ(v.width(), 12);
        EXPECT_EQ(v.y(), 0);
        EXPECT_EQ(v.height(), 516);
        EXPECT_EQ(v.backcolor(), 8421504);
        EXPECT_EQ(v.dragStart(), std::make_pair(352, 0));
    }
    EXPECT_EQ(pieces[1]->width(), 52);
    EXPECT_EQ(pieces[2]->x(), 500);
}

TEST_F(SplitBar, ReleasingMovesAndSizesTheObjectsByTheDistanceTravelled)
{
    struct Case {
        const char* name;
        bool verticalBar;
        int pointer;       // along the axis, at release
        int expectedBar;   // where the bar ends
    };
    const Case cases[] = {
        {"vertical, within the limits", true, 384, 384},
        {"vertical, beyond the right limit", true, 896, 560},
        {"vertical, where it began", true, 320, 320},
        {"horizontal", false, 360, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pieces.clear();
        if (c.verticalBar) {
            makeBar(320, 0, 18, 516);
            bar->of_register(&piece(0, 0, 320, 516), uo_x_splitbar::left);
            bar->of_register(&piece(338, 0, 260, 516), uo_x_splitbar::right);
        } else {
            makeBar(0, 300, 516, 20);
            bar->of_register(&piece(0, 0, 516, 300), uo_x_splitbar::above);
            bar->of_register(&piece(0, 320, 516, 300), uo_x_splitbar::below);
        }
        press();
        dragTo(c.verticalBar ? c.pointer : 100, c.verticalBar ? 100 : c.pointer);
        releaseAt(c.verticalBar ? c.pointer : 100, c.verticalBar ? 100 : c.pointer);
        const int d = c.expectedBar - (c.verticalBar ? 320 : 300);
        EXPECT_FALSE(bar->dragging());
        EXPECT_EQ(bar->backcolor(), 78682240);
        if (c.verticalBar) {
            EXPECT_EQ(bar->x(), c.expectedBar);
            EXPECT_EQ(pieces[0]->width(), 320 + d);
            EXPECT_EQ(pieces[0]->x(), 0);
            EXPECT_EQ(pieces[1]->x(), 338 + d);
            EXPECT_EQ(pieces[1]->width(), 260 - d);
            EXPECT_EQ(pieces[0]->resizes, 1);
            EXPECT_EQ(pieces[1]->resizes, 1);
        } else {
            EXPECT_EQ(bar->y(), c.expectedBar);
            EXPECT_EQ(pieces[0]->height(), 300 + d);
            EXPECT_EQ(pieces[1]->y(), 320 + d);
            EXPECT_EQ(pieces[1]->height(), 300 - d);
            EXPECT_EQ(pieces[0]->resizes, 0);
            EXPECT_EQ(pieces[1]->resizes, 0);
        }
    }
}

TEST_F(SplitBar, ReleasesThatEndNoDragOrCannotMoveAnything)
{
    uo_x_splitbar& v = makeBar(320, 0, 18, 516);
    Piece& left = piece(0, 0, 320, 516);
    Piece& right = piece(338, 0, 260, 516);
    Piece& extra = piece(338, 520, 260, 10);
    // Nothing on one side: no drag, no colour.
    v.of_register(&left, uo_x_splitbar::left);
    v.of_setbarcolor(255);
    v.backcolor();
    EXPECT_EQ(v.of_mousemove(), -1);
    EXPECT_EQ(v.of_lbuttonup(), -1);
    EXPECT_FALSE(v.dragging());
    EXPECT_EQ(v.backcolor(), 255);

    // A release with no drag: the rest colour, nothing moved.
    v.of_register(&right, uo_x_splitbar::right);
    v.of_register(&extra, uo_x_splitbar::right);
    EXPECT_EQ(v.of_lbuttonup(), 0);
    EXPECT_EQ(left.resizes + right.resizes, 0);

    // An object closed after it was registered is skipped; the others move.
    press();
    dragTo(384, 100);
    pieces.erase(pieces.begin() + 1);
    releaseAt(384, 100);
    EXPECT_EQ(left.width(), 384);
    EXPECT_EQ(extra.x(), 402);
    EXPECT_EQ(extra.resizes, 1);

    // An object that cannot lay itself out is a run-time error of the release.
    rt::StaticText plain(*host, "st_plain");
    plain.place(700, 0, 100, 100);
    v.of_reset();
    v.of_register(&left, uo_x_splitbar::left);
    v.of_register(&plain, uo_x_splitbar::right);
    pointAt(416, 100);
    EXPECT_EQ(v.of_mousemove(), 1);
    EXPECT_THROW(v.of_lbuttonup(), rt::RuntimeError);
}

} // namespace
