#include "frame/widgets/uo_x_button_xp1.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include <cmath>

namespace {

using rect = uo_x_button_xp1::rect;

constexpr long dt_left = 0, dt_center = 1, dt_right = 2, dt_vcenter = 4, dt_singleline = 32;

bool empty(const rect& r) { return r.empty(); }
QRect toQ(const rt::WinRect& r) { return r.toQRect(); }

void fill(QPainter& p, const rect& r, const QColor& c)
{
    if (!empty(r)) p.fillRect(toQ(r), c);
}

// One pixel along the inside of the rectangle.
void frame(QPainter& p, const rect& r, const QColor& c)
{
    if (empty(r)) return;
    const QRect q = toQ(r);
    p.fillRect(QRect(q.left(), q.top(), q.width(), 1), c);
    p.fillRect(QRect(q.left(), q.bottom(), q.width(), 1), c);
    p.fillRect(QRect(q.left(), q.top(), 1, q.height()), c);
    p.fillRect(QRect(q.right(), q.top(), 1, q.height()), c);
}

// Half of a centring difference, rounded toward negative infinity; a value
// outside the 16-bit range places at the edge.
int offsetOf(double half)
{
    const double f = std::floor(half);
    if (f < -32768 || f > 32767) return 0;
    return int(f);
}

QPixmap loadPicture(const std::string& name, const char* format, int width, int height)
{
    const std::string file = rt::resolvePictureFile(name);
    if (file.empty()) return {};
    QImageReader reader(QString::fromStdString(file), format);
    reader.setDecideFormatFromContent(false);
    QImage img = reader.read();
    if (img.isNull()) return {};
    if (width > 0 && height > 0 && img.size() != QSize(width, height))
        img = img.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(img);
}

QPixmap greyed(const QPixmap& pm)
{
    QStyleOption opt;
    opt.palette = QApplication::palette();
    return QApplication::style()->generatedIconPixmap(QIcon::Disabled, pm, &opt);
}

} // namespace

namespace {
// Hover on entering, the press shown and a click on every release that reaches
// the button, Enter shown as the hover look, and the repaint after an enable
// change behind the handler.
uo_x_drawnbutton::Rules xp1Rules()
{
    uo_x_drawnbutton::Rules r;
    r.clickNeedsPress = false;
    r.focusOnPress = true;
    r.leaveAlwaysReleases = true;
    r.doubleClickPresses = true;
    r.enableRepaintPosted = true;
    r.keys = uo_x_drawnbutton::Keys::ReturnLooks;
    return r;
}
} // namespace

uo_x_button_xp1::uo_x_button_xp1(rt::Object& owner, std::string name)
    : uo_x_drawnbutton(owner, std::move(name), xp1Rules())
{
    Control::resize(457, 128);
    setFont(rt::FontSpec{"Arial", 9, 400, false, false, false});
    setText("none");
    constructor();
}

uo_x_button_xp1::~uo_x_button_xp1() { of_destroy(); }

void uo_x_button_xp1::readClientRect() { usrrect = rect{0, 0, clientWidth(), clientHeight()}; }

void uo_x_button_xp1::constructor()
{
    readClientRect();
    of_init();
    widget()->update();
}

void uo_x_button_xp1::of_init()
{
    of_getpichandle();
    of_setrect();
    if (tooltiptype == 0) return;
    struct Title { const char* text; int icon; };
    static constexpr Title titles[] = {{"信息", 1}, {"错误", 3}, {"提示", 1}, {"警告", 2}, {"提示", 0}};
    Title t{"", 0};
    if (title >= 0 && title < 5) t = titles[title];
    tooltip.of_controlregister(this, tooltiptype == 2 ? 0 : 1, tag(), t.icon, tooltiptitle ? t.text : "",
                               tooltipmaxwidth, static_cast<unsigned long>(tooltipbkcolor),
                               static_cast<unsigned long>(tooltiptextcolor));
}

void uo_x_button_xp1::of_refresh()
{
    of_destroy();
    of_init();
    of_paint(0);
}

void uo_x_button_xp1::of_destroy()
{
    h_normalpic = QPixmap();
    h_movepic = QPixmap();
    h_bkpic = QBrush();
}

void uo_x_button_xp1::of_setrect()
{
    if (!iconok) {
        textrect = usrrect;
        return;
    }
    const long L = usrrect.left, T = usrrect.top, R = usrrect.right, B = usrrect.bottom, H = B / 2;
    switch (pic_align) {
    case 0:
        picrect = {L + 1, T + 1, B, B - 1};
        textrect = {B, T + 1, R - 1, B - 1};
        break;
    case 1:
        picrect = {L + 1, T + 1, R - 1, H};
        textrect = {L + 1, H, R - 1, B - 1};
        break;
    case 2:
        textrect = {L + 1, T + 1, R - 1 - B, B - 1};
        picrect = {R - 1 - B, T + 1, R - 1, B - 1};
        break;
    case 3:
        picrect = {L + 1, H, R - 1, B - 1};
        textrect = {L + 1, T + 1, R - 1, H};
        break;
    case 4:
        textrect = usrrect;
        picrect = usrrect;
        break;
    default:
        break;
    }
}

void uo_x_button_xp1::of_getpichandle()
{
    // Only the lower-case extensions name an icon or a bitmap.
    auto contains = [](const std::string& s, const char* what) { return s.find(what) != std::string::npos; };
    if (iconok) {
        if (!normalpicname.empty())
            h_normalpic = contains(normalpicname, ".ico") ? loadPicture(normalpicname, "ico", iconsizewidth, iconsizeheight) : QPixmap();
        if (!movepicname.empty())
            h_movepic = contains(movepicname, ".ico") ? loadPicture(movepicname, "ico", iconsizewidth, iconsizeheight) : QPixmap();
    }
    if (!bkpicname.empty()) {
        if (contains(bkpicname, ".bmp")) {
            const QPixmap bmp = loadPicture(bkpicname, "bmp", int(usrrect.right), int(usrrect.bottom));
            h_bkpic = bmp.isNull() ? QBrush() : QBrush(bmp);
        } else {
            h_bkpic = QBrush();
        }
    }
}

void uo_x_button_xp1::of_paint(int buttontype)
{
    if (!enabled()) buttontype = 0;
    if (focus && showfocus && enabled()) buttontype = 2;
    lastLook_ = buttontype;
    ++paints_;
    const bool hasBk = h_bkpic.style() != Qt::NoBrush;
    const long L = picrect.left, T = picrect.top, R = picrect.right, B = picrect.bottom;
    const double hx = (R - L - iconsizewidth) / 2.0, hy = (B - T - iconsizeheight) / 2.0;
    const int X = int(L) + offsetOf(hx), Y = int(T) + offsetOf(hy);
    auto icon = [&](QPainter& p, const QPixmap& pm, int x, int y) {
        if (!pm.isNull()) p.drawPixmap(x, y, iconsizewidth, iconsizeheight, pm);
    };
    auto grey = [&](QPainter& p, const QPixmap& pm, int x, int y) {
        // Greyed at the icon's own size.
        if (!pm.isNull()) p.drawPixmap(x, y, greyed(pm));
    };
    drawFace([&](QPainter& p) {
        switch (buttontype) {
        case 0:
            if (hasBk) {
                p.fillRect(toQ(usrrect), h_bkpic);
            } else {
                fill(p, textrect, rt::oleColor(backcolor));
                if (iconok) fill(p, picrect, rt::oleColor(backcoloricon));
                frame(p, usrrect, rt::oleColor(borderok ? bordercolor : backcolor));
            }
            if (!enabled()) grey(p, h_normalpic, X, Y);
            else icon(p, h_normalpic, X, Y);
            break;
        case 1:
            if (hasBk) {
                p.fillRect(toQ(usrrect), h_bkpic);
            } else {
                fill(p, textrect, rt::oleColor(backcolorover));
                if (iconok) fill(p, picrect, rt::oleColor(backcoloriconover));
                if (borderok) frame(p, usrrect, rt::oleColor(bordercolorover));
            }
            if (!h_movepic.isNull()) {
                icon(p, h_movepic, X, Y);
            } else if (!hasBk) {
                // A shadow below and right, the icon lifted above and left.
                grey(p, h_normalpic, int(L) + offsetOf(hx + 1), int(T) + offsetOf(hy + 1));
                icon(p, h_normalpic, int(L) + offsetOf(hx - 1), int(T) + offsetOf(hy - 1));
            }
            if (chimb) rt::drawEdge(p, toQ(usrrect), rt::bdrRaisedInner);
            break;
        case 2:
            if (hasBk) {
                p.fillRect(toQ(usrrect), h_bkpic);
            } else {
                fill(p, textrect, rt::oleColor(backcolordown));
                if (iconok) fill(p, picrect, rt::oleColor(backcoloricondown));
                if (borderok) frame(p, usrrect, rt::oleColor(bordercolordown));
            }
            icon(p, h_normalpic, X, Y);
            if (chimb) rt::drawEdge(p, toQ(usrrect), rt::bdrSunkenOuter);
            break;
        default:
            break;
        }
        of_drawtext(p, buttontype);
    });
}

long uo_x_button_xp1::of_gettextpro()
{
    long a = 0;
    if (captionalign == 1) a = dt_center;
    else if (captionalign == 0) a = dt_left;
    else if (captionalign == 2) a = dt_right;
    if (multiline) {
        const std::string src = text();
        std::string t;
        for (std::size_t i = 0; i < src.size(); ++i) {
            if (src.compare(i, 2, "~n") == 0) {
                t += '\n';
                ++i;
            } else {
                t += src[i];
            }
        }
        if (t != src) setText(t);
        return a + dt_vcenter;
    }
    return dt_singleline + a + dt_vcenter;
}

void uo_x_button_xp1::of_drawtext(QPainter& hd, int buttontype)
{
    if (text().empty()) return;
    long c = fontcolor;
    if (buttontype == 1) c = fontcolorover;
    else if (buttontype == 2) c = fontcolordown;
    const long f = of_gettextpro();
    int flags = Qt::TextShowMnemonic;
    if (f & dt_center) flags |= Qt::AlignHCenter;
    else if (f & dt_right) flags |= Qt::AlignRight;
    else flags |= Qt::AlignLeft;
    // Vertical centring works on one line only; more lines start at the top.
    if (f & dt_singleline) flags |= Qt::AlignVCenter | Qt::TextSingleLine;
    else flags |= Qt::AlignTop;
    const QString s = QString::fromStdString(text());
    auto draw = [&](const rect& r, const QColor& colour) {
        if (empty(r)) return;
        hd.save();
        hd.setClipRect(toQ(r));
        hd.setPen(colour);
        hd.drawText(toQ(r), flags, s);
        hd.restore();
    };
    hd.save();
    hd.setFont(widget()->font());
    if (fontshadow && enabled() && shadowsize > 0) {
        for (int k = 1; k <= shadowsize; ++k)
            draw(rect{textrect.left + k + 1, textrect.top + k + 1, textrect.right + k - 1, textrect.bottom + k - 1},
                 rt::bgrColor(shadowcolor));
    }
    draw(textrect, enabled() ? rt::bgrColor(c) : QColor(128, 128, 128));
    hd.restore();
}

long uo_x_button_xp1::ue_paint()
{
    of_paint(0);
    return 1;
}

void uo_x_button_xp1::onGetFocus()
{
    focus = true;
    of_paint(0);
}

void uo_x_button_xp1::onLoseFocus()
{
    focus = false;
    of_paint(0);
}

void uo_x_button_xp1::onResize(int, int)
{
    readClientRect();
    of_destroy();
    of_init();
}
