#include "frame/widgets/uo_x_button_xp3.h"

#include "frame/widgets/drawn_pictures.h"
#include "runtime/dwdef.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

using tagrect = uo_x_button_xp3::tagrect;

QRect toQ(const rt::WinRect& r) { return r.toQRect(); }

QColor buttonFace() { return rt::oleColor(long(0x80000000UL + 15)); }

} // namespace

namespace {
// Coming back over the button with the left button held presses it again; the
// focus follows the release; Space or Enter press it and only letting go of a
// Space it saw go down clicks it.
uo_x_drawnbutton::Rules xp3Rules()
{
    uo_x_drawnbutton::Rules r;
    r.focusOnRelease = true;
    r.enterWithButtonPresses = true;
    r.keys = uo_x_drawnbutton::Keys::SpaceClicks;
    return r;
}
} // namespace

uo_x_button_xp3::uo_x_button_xp3(rt::Object& owner, std::string name)
    : uo_x_drawnbutton(owner, std::move(name), xp3Rules())
{
    Control::resize(407, 124);
    setFont(rt::FontSpec{"宋体", 9, 400, false, false, false});
    setText("确定");
    constructor();
}

uo_x_button_xp3::~uo_x_button_xp3() { of_destroyrc(); }

void uo_x_button_xp3::constructor() { of_init_draw(); }

int uo_x_button_xp3::of_getpicsize() const
{
    const int w = int(std::lround(rt::unitsToPixelsX(width())));
    const int h = int(std::lround(rt::unitsToPixelsY(height())));
    const int refer = int(std::min(w, h) * 0.9) / 8;
    return refer * 8;
}

void uo_x_button_xp3::of_init_draw()
{
    ii_picsize = of_getpicsize();
    if (!normalpicname.empty()) h_normalpic = drawn::iconFor(normalpicname, ii_picsize);
    if (!mmovepicname.empty()) h_movepic = drawn::iconFor(mmovepicname, ii_picsize);
    winrect = tagrect{0, 0, clientWidth(), clientHeight()};
    of_paint();
}

void uo_x_button_xp3::of_destroyrc()
{
    h_normalpic = QPixmap();
    h_movepic = QPixmap();
}

void uo_x_button_xp3::of_getrect(int aa_align, const tagrect& c, tagrect& pic, tagrect& text, int s)
{
    text = c;
    pic = c;
    switch (aa_align) {
    case 0: pic.right = c.left + s; text.left = c.left + s + 1; break;
    case 1: pic.bottom = c.top + s; text.top = c.top + s + 1; break;
    case 2: pic.left = c.right - s; text.right = c.right - s - 1; break;
    case 3: pic.top = c.bottom - s; text.bottom = c.bottom - s - 1; break;
    default: break;
    }
}

bool uo_x_button_xp3::of_containselement(long al_src, long al_exponent)
{
    // No bit has the value 0.
    if (al_exponent == 0) return false;
    return (al_src / al_exponent) % 2 == 1;
}

void uo_x_button_xp3::of_gradientfill(QPainter& hdc, const tagrect& r, long colorfrom, long colorto)
{
    const long topix = r.right;
    // A rectangle ending at column 0 has nothing to grade.
    if (topix == 0) return;
    const long fr = colorfrom % 256, fg = (colorfrom % 65536) / 256, fb = colorfrom / 65536;
    const long tr = colorto % 256, tg = (colorto % 65536) / 256, tb = colorto / 65536;
    for (long pix = r.left; pix <= topix; ++pix) {
        auto channel = [&](long from, long to) { return std::clamp(int(from + double(pix * (to - from)) / double(topix)), 0, 255); };
        if (r.bottom > r.top) hdc.fillRect(QRect(int(pix), int(r.top), 1, int(r.bottom - r.top)), QColor(channel(fr, tr), channel(fg, tg), channel(fb, tb)));
    }
}

void uo_x_button_xp3::of_drawbkandborder(QPainter& hdc, const tagrect& r)
{
    if (ib_pushdown) {
        if (pic_align != 4) of_gradientfill(hdc, r, rgb(238, 130, 238), rgb(255, 255, 255));
        else hdc.fillRect(toQ(r), rt::bgrColor(static_cast<unsigned long>(btnst_color_bk_in)));
        rt::drawEdge(hdc, toQ(r), rt::bdrSunkenOuter);
        return;
    }
    if (ib_captured) {
        if (pic_align != 4) {
            of_gradientfill(hdc, r, rgb(128, 0, 255), rgb(255, 255, 255));
            return;
        }
        // Lines leave out their end points: the top row and the left column show.
        const QColor lavender(230, 230, 250);
        hdc.fillRect(QRect(int(r.left), int(r.top), int(r.right - r.left), 1), lavender);
        hdc.fillRect(QRect(int(r.left), int(r.top) + 1, 1, int(r.bottom - r.top)), lavender);
        hdc.fillRect(QRect(int(r.right), int(r.top), 1, int(r.bottom - r.top)), lavender);
        hdc.fillRect(QRect(int(r.left), int(r.bottom), int(r.right - r.left), 1), lavender);
        for (long x = r.left + 1; x <= r.right - 1; ++x)
            hdc.fillRect(QRect(int(x), int(r.top) + 1, 1, int(r.bottom - r.top - 1)), Qt::white);
        return;
    }
    hdc.fillRect(toQ(r), buttonFace());
    if (border) {
        const QRect q = toQ(r);
        const QColor c = rt::bgrColor(static_cast<unsigned long>(bordercolor));
        hdc.fillRect(QRect(q.left(), q.top(), q.width(), 1), c);
        hdc.fillRect(QRect(q.left(), q.bottom(), q.width(), 1), c);
        hdc.fillRect(QRect(q.left(), q.top(), 1, q.height()), c);
        hdc.fillRect(QRect(q.right(), q.top(), 1, q.height()), c);
    }
}

void uo_x_button_xp3::of_paint()
{
    drawFace([this](QPainter& hdc) {
        tagrect picrect, textrect = winrect;
        if (!h_normalpic.isNull()) of_getrect(pic_align, winrect, picrect, textrect, ii_picsize);
        const long s = ii_picsize;
        int x = 0, y = 0;
        switch (pic_align) {
        case 0: x = y = int((picrect.bottom - picrect.top - s) / 2); break;
        case 1: x = y = int((picrect.right - picrect.left - s) / 2); break;
        case 2: y = int((picrect.bottom - picrect.top - s) / 2); x = int(picrect.left - y); break;
        case 3: x = int((picrect.right - picrect.left - s) / 2); y = int(picrect.top - x); break;
        default: break;
        }
        if (ib_pushdown) {
            ++x;
            ++y;
            textrect = {textrect.left + 1, textrect.top + 1, textrect.right + 1, textrect.bottom + 1};
        }
        of_drawbkandborder(hdc, winrect);
        const QPixmap& pic = (ib_captured || ib_pushdown) && !h_movepic.isNull() ? h_movepic : h_normalpic;
        picPos_ = QPoint(x, y);
        if (!pic.isNull()) hdc.drawPixmap(x, y, ii_picsize, ii_picsize, pic);
        const long colour = ib_captured ? moveinfontcolor : enabled() ? fontcolor : disablefontcolor;
        hdc.setFont(widget()->font());
        hdc.setPen(rt::bgrColor(static_cast<unsigned long>(colour)));
        if (textrect.right > textrect.left && textrect.bottom > textrect.top)
            hdc.drawText(toQ(textrect), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, QString::fromStdString(text()));
    });
}

long uo_x_button_xp3::ue_paint()
{
    of_paint();
    return 1;
}



void uo_x_button_xp3::onResize(int, int)
{
    of_destroyrc();
    of_init_draw();
}
