#include "frame/widgets/uo_x_button_xp2.h"

#include "runtime/gui/units.h"

#include "frame/widgets/drawn_pictures.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

using tagrect = uo_x_button_xp2::tagrect;

QRect toQ(const rt::WinRect& r) { return r.toQRect(); }

void fill(QPainter& p, const tagrect& r, const QColor& c)
{
    if (r.right > r.left && r.bottom > r.top) p.fillRect(toQ(r), c);
}

struct Face {
    QColor start, left, right, top, bottom, left1, right1, top1, bottom1;
};

// pressed, hover, default, normal
const Face faces[] = {
    {{221, 220, 213}, {218, 215, 206}, {228, 227, 220}, {220, 216, 207}, {242, 241, 238}, {224, 221, 212}, {225, 224, 217}, {223, 219, 210}, {239, 238, 235}},
    {{254, 254, 250}, {255, 239, 240}, {253, 213, 129}, {255, 245, 233}, {229, 151, 0}, {252, 216, 123}, {251, 207, 114}, {253, 226, 147}, {248, 179, 48}},
    {{255, 255, 252}, {160, 190, 236}, {161, 197, 239}, {188, 212, 246}, {137, 173, 228}, {155, 185, 231}, {163, 200, 242}, {185, 209, 243}, {105, 130, 238}},
    {{254, 254, 250}, {246, 246, 242}, {231, 228, 221}, {253, 253, 253}, {221, 220, 210}, {243, 243, 240}, {238, 237, 230}, {252, 252, 252}, {230, 227, 218}},
};

// The outline of a region: its pixels with a neighbour outside it.
void frameRegion(QPainter& p, const QRegion& r, const QColor& c, const QSize& bounds)
{
    for (const QRect& span : r) {
        for (int y = span.top(); y <= span.bottom(); ++y)
            for (int x = span.left(); x <= span.right(); ++x) {
                if (x < 0 || y < 0 || x >= bounds.width() || y >= bounds.height()) continue;
                if (!r.contains(QPoint(x - 1, y)) || !r.contains(QPoint(x + 1, y)) || !r.contains(QPoint(x, y - 1)) ||
                    !r.contains(QPoint(x, y + 1)))
                    p.fillRect(x, y, 1, 1, c);
            }
    }
}

} // namespace

namespace {
// The right edge column counts as inside; the press takes the focus; Space
// or Enter press it and letting go of either clicks it; the second press of
// a double click presses nothing.
uo_x_drawnbutton::Rules xp2Rules()
{
    uo_x_drawnbutton::Rules r;
    r.rightEdgeInside = true;
    r.focusOnPress = true;
    r.keysEndMessage = true;
    r.keys = uo_x_drawnbutton::Keys::ReleaseClicks;
    return r;
}
} // namespace

uo_x_button_xp2::uo_x_button_xp2(rt::Object& owner, std::string name)
    : uo_x_drawnbutton(owner, std::move(name), xp2Rules())
{
    Control::resize(288, 96);
    setFont(rt::FontSpec{"宋体", 9, 400, false, false, false});
    setText("none");
    constructor();
    // The tip is added once the placing window has given the button its tag
    // and tip kind, as the constructor event follows the design values.
    postCall("constructor", [this] {
        if (tooltiptype != 1 && tooltiptype != 2) return;
        tooltip.tipstyle = tooltiptype == 2 ? nvo_x_tooltips2::style_balloontip : nvo_x_tooltips2::style_normal;
        tooltip.of_addtool(this, tag(), 0);
    });
}

uo_x_button_xp2::~uo_x_button_xp2() { of_destroyrc(); }

void uo_x_button_xp2::constructor()
{
    // Only the old desktops of major version 4 are the "98" family; this one never is.
    is_winvison = "NT";
    of_init_draw();
    if (default_ && enabled()) setFocus();
}

void uo_x_button_xp2::of_init_draw()
{
    winrect = tagrect{0, 0, clientWidth(), clientHeight()};
    if (!picname.empty()) il_pic = drawn::iconFor(picname, picsize);
}

void uo_x_button_xp2::of_destroyrc() { il_pic = QPixmap(); }

void uo_x_button_xp2::repaint()
{
    drawFace([this](QPainter& p) { of_drawxpstyle(p); });
}

void uo_x_button_xp2::of_drawxpstyle(QPainter& hdc)
{
    const long L = winrect.left, T = winrect.top, R = winrect.right, B = winrect.bottom;
    const int W = int(R - L), H = int(B - T);
    const Face& f = ib_pushdown ? faces[0] : ib_captured ? faces[1] : default_ ? faces[2] : faces[3];

    // 1-4: the gradient is drawn off screen and copied from (3, 3) on.
    QImage buffer(std::max(W, 1), std::max(H, 1), QImage::Format_RGB32);
    buffer.fill(Qt::black);
    {
        QPainter mem(&buffer);
        int r = f.start.red(), g = f.start.green(), b = f.start.blue();
        auto step = [&] {
            const int d = ib_pushdown ? 1 : -1;
            r += d;
            g += d;
            b += d;
        };
        auto rowFill = [&](int n) {
            step();
            fill(mem, tagrect{L, T + n - 1, R, T + n}, QColor(r, g, b));
        };
        const int nn = H - 1;
        for (int n = 1; n <= 8; ++n) rowFill(n);
        if (nn - 8 <= 8) {
            for (int n = 8; n <= nn - 1; ++n) rowFill(n);
        } else {
            step();
            fill(mem, tagrect{L, T + 8, R, T + nn - 9}, QColor(r, g, b));
            for (int n = nn - 8; n <= nn - 1; ++n) rowFill(n);
        }
    }
    if (W > 3 && H > 3) hdc.drawImage(QPoint(3, 3), buffer, QRect(3, 3, W - 3, H - 3));

    // 5: picture and caption on the copied gradient.
    of_drawicoandtxt(hdc);

    // 6: two shades on each side; top and bottom last.
    fill(hdc, {L, T, L + 2, B}, f.left);
    fill(hdc, {L + 1, T, L + 3, B}, f.left1);
    fill(hdc, {R - 2, T, R, B}, f.right);
    fill(hdc, {R - 3, T, R - 1, B}, f.right1);
    fill(hdc, {L, T, R, T + 2}, f.top);
    fill(hdc, {L, T + 1, R, T + 3}, f.top1);
    fill(hdc, {L, B - 2, R, B}, f.bottom);
    fill(hdc, {L, B - 3, R, B - 1}, f.bottom1);

    // 7: dark outline and the rounded window shape.
    const QRegion region = rt::roundRectRegion(0, 0, W + 1, H + 1, 3, 3);
    frameRegion(hdc, region, QColor(0, 60, 116), QSize(W, H));
    setWindowRegion(region);

    // 8: corner pixels; the lightest ones only on the normal face.
    const QColor c1(101, 134, 159), c2(85, 125, 162), c3(191, 206, 220);
    const bool normal = f.left == QColor(246, 246, 242);
    struct Corner { QPoint a, b, mid, l1, l2; };
    const Corner corners[] = {
        {{1, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 1}},
        {{1, H - 1}, {0, H - 2}, {1, H - 2}, {1, H - 3}, {2, H - 2}},
        {{W - 2, 0}, {W - 1, 1}, {W - 2, 1}, {W - 2, 2}, {W - 3, 1}},
        {{W - 2, H - 1}, {W - 1, H - 2}, {W - 2, H - 2}, {W - 2, H - 3}, {W - 3, H - 2}},
    };
    for (const Corner& c : corners) {
        hdc.fillRect(QRect(c.a, QSize(1, 1)), c1);
        hdc.fillRect(QRect(c.b, QSize(1, 1)), c1);
        hdc.fillRect(QRect(c.mid, QSize(1, 1)), c2);
        if (normal) {
            hdc.fillRect(QRect(c.l1, QSize(1, 1)), c3);
            hdc.fillRect(QRect(c.l2, QSize(1, 1)), c3);
        }
    }

    // 9: the old desktops show the button face at the two lower corners.
    if (is_winvison == "98") {
        const QColor face = rt::oleColor(long(0x80000000UL + 15));
        hdc.fillRect(W - 1, H - 1, 1, 1, face);
        hdc.fillRect(0, H - 1, 1, 1, face);
    }

    // 10: focus.
    if (widget()->hasFocus() && havefocusrect) of_drawfocusrect(hdc);
}

void uo_x_button_xp2::of_drawicoandtxt(QPainter& hdc)
{
    const int W = int(winrect.right - winrect.left), H = int(winrect.bottom - winrect.top);
    const bool hasPic = !il_pic.isNull();
    tagrect text = hasPic ? tagrect{winrect.left + picsize + 4, winrect.top, winrect.right, winrect.bottom} : winrect;
    if (ib_pushdown && enabled()) text = {text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
    const tagrect light{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
    int y = int((H - picsize) * 0.5 + 1);
    int x = picsize < 20 ? 22 - picsize : 4;
    if (this->text().empty()) x = int((W - picsize) * 0.5);
    textRect_ = text;
    picPos_ = QPoint(x, y);
    if (hasPic) {
        if (ib_pushdown) {
            picPos_ = QPoint(x + 1, y + 1);
            hdc.drawPixmap(x + 1, y + 1, picsize, picsize, il_pic);
        } else if (enabled()) {
            hdc.drawPixmap(x, y, picsize, picsize, il_pic);
        } else {
            QStyleOption opt;
            opt.palette = QApplication::palette();
            hdc.drawPixmap(x, y, QApplication::style()->generatedIconPixmap(QIcon::Disabled, il_pic, &opt));
        }
    }
    const QString caption = QString::fromStdString(this->text());
    const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    hdc.save();
    hdc.setFont(widget()->font());
    auto draw = [&](const tagrect& r, const QColor& c) {
        if (r.right <= r.left || r.bottom <= r.top) return;
        hdc.setPen(c);
        hdc.drawText(toQ(r), flags, caption);
    };
    if (enabled()) {
        draw(text, Qt::black);
    } else {
        draw(light, rt::oleColor(long(0x80000000UL + 20)));
        draw(text, rt::oleColor(long(0x80000000UL + 16)));
    }
    hdc.restore();
}

void uo_x_button_xp2::of_drawfocusrect(QPainter& hdc)
{
    const QRect r = toQ(tagrect{winrect.left + 4, winrect.top + 4, winrect.right - 4, winrect.bottom - 4});
    if (r.width() <= 0 || r.height() <= 0) return;
    // A dotted line of every other pixel, as the desktop draws a focus rectangle.
    for (int x = r.left(); x <= r.right(); x += 2) {
        hdc.fillRect(x, r.top(), 1, 1, Qt::black);
        hdc.fillRect(x, r.bottom(), 1, 1, Qt::black);
    }
    for (int y = r.top(); y <= r.bottom(); y += 2) {
        hdc.fillRect(r.left(), y, 1, 1, Qt::black);
        hdc.fillRect(r.right(), y, 1, 1, Qt::black);
    }
}

long uo_x_button_xp2::ue_paint()
{
    repaint();
    return 0;
}

long uo_x_button_xp2::onMouseMove(int xpos, int ypos)
{
    uo_x_drawnbutton::onMouseMove(xpos, ypos);
    // The move itself, as the desktop packs it: the key state and the
    // client position in pixels.
    const QPoint px = rt::layoutToScreen(xpos, ypos, 0, 0).topLeft();
    tooltip.of_relaymsg(this, leftButtonDown() ? 1UL : 0UL, (long(px.y() & 0xffff) << 16) | (px.x() & 0xffff));
    return 0;
}



void uo_x_button_xp2::onGetFocus() { repaint(); }

void uo_x_button_xp2::onLoseFocus()
{
    ib_pushdown = false;
    repaint();
}

void uo_x_button_xp2::onResize(int, int)
{
    of_destroyrc();
    of_init_draw();
}
