// The demo installation's pictures, window by window (every window of
// tests/support/all_windows.h): each picture a window names is there, at the
// size its control shows it; a background is plain wherever a field, a
// choice, a text or a command of its window lies on it; and on an
// installation without pictures every command picture shows its command.
#include "runtime/dwdef.h"
#include "runtime/gui/controls.h"
#include "runtime/gui/window.h"
#include "tests/support/all_windows.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// Pictures a window stretches over an area of its own size, or scales into
// one, rather than showing them at their control's layout size.
const std::set<std::string> kStretched = {
    "p_系统辅助信息1.jpg",   // the message bar's ground, over the whole bar
    "p_系统背景图.jpg",      // the workspace holder's ground
    "p_发票票样.jpg",        // the form's own size; the invoice-type choice scales it into its band
};

std::string fileName(const std::string& picture)
{
    const auto slash = picture.find_last_of("/\\");
    return slash == std::string::npos ? picture : picture.substr(slash + 1);
}

QSize layoutPixels(const rt::Control& c)
{
    return {qRound(rt::unitsToPixelsX(c.width())), qRound(rt::unitsToPixelsY(c.height()))};
}

bool near(QSize a, QSize b) { return std::abs(a.width() - b.width()) <= 2 && std::abs(a.height() - b.height()) <= 2; }

QRect inWindow(const QWidget* w, const QWidget* top) { return QRect(w->mapTo(top, QPoint(0, 0)), w->size()); }

// A background: a picture that stands for no command.
const rt::Picture* background(const rt::Control* c)
{
    const auto* p = dynamic_cast<const rt::Picture*>(c);
    return p && p->commandText().empty() ? p : nullptr;
}

// What lies on a background and must find it plain: every shown control but
// other backgrounds, lines, group frames and user objects (whose own
// controls are counted).
bool liesOn(const rt::Control* c, const QWidget* top)
{
    if (!c->widget()->isVisibleTo(top) || background(c)) return false;
    return !dynamic_cast<const rt::Line*>(c) && !dynamic_cast<const rt::GroupBox*>(c) &&
           !dynamic_cast<const rt::UserObject*>(c);
}

// Whether the picture's pixels under `area` (window pixels) are plain: a
// gradient passes, a caption or a frame does not. The edge is left out for
// the blur of the picture's compression.
bool plainUnder(const rt::Picture& p, const QWidget* top, QRect area, std::string& where)
{
    const QWidget* label = p.widget();
    const QRect shown = inWindow(label, top);
    area = area.intersected(shown).adjusted(2, 2, -2, -2);
    if (area.isEmpty()) return true;
    const QImage img = static_cast<const QLabel*>(label)->pixmap().toImage();
    const double sx = double(img.width()) / shown.width(), sy = double(img.height()) / shown.height();
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = img.pixelColor(std::min(img.width() - 1, int((x - shown.x()) * sx)),
                                            std::min(img.height() - 1, int((y - shown.y()) * sy)));
            const int v[3] = {c.red(), c.green(), c.blue()};
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], v[i]);
                hi[i] = std::max(hi[i], v[i]);
            }
        }
    }
    for (int i = 0; i < 3; ++i)
        if (hi[i] - lo[i] > 64) {
            where = std::to_string(area.x()) + "," + std::to_string(area.y()) + " " + std::to_string(area.width()) +
                    "x" + std::to_string(area.height());
            return false;
        }
    return true;
}

void checkPicturesOf(const rt::Window& w, const QWidget* top)
{
    for (rt::Control* c : w.controls()) {
        if (auto* p = dynamic_cast<rt::Picture*>(c)) {
            if (p->pictureName().empty()) continue;
            EXPECT_TRUE(p->pictureLoaded()) << c->name() << " " << p->pictureName();
            if (p->pictureLoaded() && !kStretched.count(fileName(p->pictureName()))) {
                EXPECT_TRUE(near(p->pictureSize(), layoutPixels(*c)))
                    << c->name() << " " << p->pictureName() << ": " << p->pictureSize().width() << "x"
                    << p->pictureSize().height() << " shown at " << layoutPixels(*c).width() << "x"
                    << layoutPixels(*c).height();
            }
        } else if (auto* b = dynamic_cast<rt::PictureButton*>(c)) {
            if (b->pictureName().empty()) continue;
            EXPECT_TRUE(b->pictureLoaded()) << c->name() << " " << b->pictureName();
            const QIcon icon = static_cast<QPushButton*>(b->widget())->icon();
            const QSize size = icon.availableSizes().value(0);
            if (b->pictureLoaded() && !kStretched.count(fileName(b->pictureName()))) {
                EXPECT_TRUE(near(size, layoutPixels(*c)))
                    << c->name() << " " << b->pictureName() << ": " << size.width() << "x" << size.height()
                    << " shown at " << layoutPixels(*c).width() << "x" << layoutPixels(*c).height();
            }
        }
    }
    for (rt::Control* back : w.controls()) {
        const rt::Picture* p = background(back);
        if (!p || !p->pictureLoaded() || !back->widget()->isVisibleTo(top)) continue;
        for (rt::Control* c : w.controls()) {
            if (c == back || !liesOn(c, top)) continue;
            std::string where;
            EXPECT_TRUE(plainUnder(*p, top, inWindow(c->widget(), top), where))
                << p->pictureName() << " draws under " << c->name() << " at " << where;
        }
    }
}

// The upgrade program's windows are plain Qt: their pictures are labels and
// flat buttons.
void checkQtPictures(const QWidget* top)
{
    for (const QLabel* l : top->findChildren<QLabel*>()) {
        if (l->hasScaledContents()) {
            EXPECT_FALSE(l->pixmap().isNull()) << top->objectName().toStdString();
        }
    }
    for (const QPushButton* b : top->findChildren<QPushButton*>())
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
}

TEST(DemoPictures, EveryPictureIsThereAtItsSizeAndPlainUnderTheControlsOnIt)
{
    fitest::WindowGround ground(fitest::Pictures::Demo);
    for (const fitest::WindowRow& row : fitest::allWindowRows()) {
        SCOPED_TRACE(row.id());
        std::string why;
        const bool shown = ground.open(row, [](const fitest::ShownWindow& s) {
            if (s.window)
                checkPicturesOf(*s.window, s.widget);
            else
                checkQtPictures(s.widget);
        }, why);
        EXPECT_TRUE(shown) << why;
    }
}

TEST(DemoPictures, WithoutPicturesEveryCommandShowsItsText)
{
    fitest::WindowGround ground(fitest::Pictures::None);
    int commands = 0;
    for (const fitest::WindowRow& row : fitest::allWindowRows()) {
        SCOPED_TRACE(row.id());
        std::string why;
        const bool shown = ground.open(row, [&](const fitest::ShownWindow& s) {
            if (!s.window) {
                for (const QPushButton* b : s.widget->findChildren<QPushButton*>()) {
                    ++commands;
                    EXPECT_FALSE(b->text().isEmpty()) << b->objectName().toStdString();
                    EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
                }
                return;
            }
            for (rt::Control* c : s.window->controls()) {
                if (!c->widget()->isVisibleTo(s.widget)) continue;
                if (auto* p = dynamic_cast<rt::Picture*>(c); p && !p->commandText().empty()) {
                    ++commands;
                    const auto* label = static_cast<const QLabel*>(c->widget());
                    EXPECT_EQ(label->text().toStdString(), p->commandText()) << c->name();
                    EXPECT_EQ(label->accessibleName().toStdString(), p->commandText()) << c->name();
                } else if (auto* b = dynamic_cast<rt::PictureButton*>(c); b && !b->pictureName().empty()) {
                    ++commands;
                    const auto* button = static_cast<const QPushButton*>(c->widget());
                    EXPECT_FALSE(button->text().isEmpty()) << c->name() << " " << b->pictureName();
                    EXPECT_FALSE(button->accessibleName().isEmpty()) << c->name();
                }
            }
        }, why);
        EXPECT_TRUE(shown) << why;
    }
    // The walk reached the picture commands at all.
    EXPECT_GT(commands, 0);
}

} // namespace
