#include "frame/widgets/uo_x_splitbar.h"

#include "base/uo_x_ancestor.h"
#include "runtime/dwdef.h"
#include "runtime/gui/runtime_error.h"
#include "runtime/text.h"

#include <QCursor>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

uo_x_splitbar::uo_x_splitbar(rt::Object& owner, std::string name, int x, int y, int width, int height)
    : rt::DrawnControl(owner, std::move(name))
{
    place(x, y, width, height);
    ib_supported = of_issupported();
    bringToTop();
    setBackcolor(il_barcolor);
    // A window or a user object reports the pointer in its own units; a parent
    // of any other kind is kept as none.
    parentKnown_ = owner.isWindow() || dynamic_cast<rt::UserObject*>(&owner) != nullptr;
    if (ib_supported) {
        if (height >= width) {
            ii_style = vertical;
            showPointer(is_verticalpointer);
            ii_barwidth = width;
        } else {
            ii_style = horizontal;
            showPointer(is_horizontalpointer);
            ii_barwidth = height;
        }
    } else {
        setEnabled(false);
        setVisible(false);
        resize(0, 0);
    }
}

void uo_x_splitbar::setBackcolor(long color)
{
    backcolor_ = color;
    drawFace([this](QPainter& p) {
        const unsigned long v = static_cast<unsigned long>(backcolor_) & 0xffffffffUL;
        p.fillRect(QRect(0, 0, clientWidth(), clientHeight()),
                   (v >> 24) == 0x80 ? rt::oleColor(backcolor_) : rt::bgrColor(v & 0xffffff));
    });
}

long uo_x_splitbar::ue_paint()
{
    setBackcolor(backcolor_);
    return 0;
}

void uo_x_splitbar::showPointer(const std::string& name)
{
    pointer_ = name;
    if (name == "SizeWE!") widget()->setCursor(Qt::SizeHorCursor);
    else if (name == "SizeNS!") widget()->setCursor(Qt::SizeVerCursor);
    else widget()->unsetCursor();
}

int uo_x_splitbar::of_register(rt::Control* adrg_object, int ai_position)
{
    if (ii_style < 0 || ii_barwidth < 0) return -1;
    if (!adrg_object) return -1;
    // Only the four positions: 0 would otherwise slip through to the right side.
    if (ai_position < left || ai_position > below) return -1;
    if (ii_style == horizontal && (ai_position == left || ai_position == right)) return -1;
    if (ii_style == vertical && (ai_position == above || ai_position == below)) return -1;
    for (const auto* side : {&idrg_lefttop, &idrg_rightbottom})
        for (const Entry& e : *side)
            if (e.valid() && e.object == adrg_object) return -1;
    Entry e;
    e.object = adrg_object;
    e.alive = adrg_object->widget();
    e.stored = {float(adrg_object->x()), float(adrg_object->y()), float(adrg_object->width()),
                float(adrg_object->height())};
    (ai_position == left || ai_position == above ? idrg_lefttop : idrg_rightbottom).push_back(e);
    return 1;
}

int uo_x_splitbar::of_reset()
{
    idrg_lefttop.clear();
    idrg_rightbottom.clear();
    return 1;
}

int uo_x_splitbar::of_setbarcolor(long al_color)
{
    if (al_color < 0) return -1;
    il_barcolor = al_color;
    setBackcolor(il_barcolor);
    return 1;
}

int uo_x_splitbar::of_setbarmovecolor(long al_color)
{
    if (al_color < 0) return -1;
    il_barmovecolor = al_color;
    return 1;
}

int uo_x_splitbar::of_setminobjectsize(int ai_minsize)
{
    if (ai_minsize < 0) return -1;
    ii_minobjectsize = ai_minsize;
    return 1;
}

int uo_x_splitbar::of_sethorizontalpointer(const std::string& as_icon)
{
    if (rt::trim(as_icon).empty()) return -1;
    is_horizontalpointer = as_icon;
    if (ii_style == horizontal) showPointer(as_icon);
    return 1;
}

int uo_x_splitbar::of_setverticalpointer(const std::string& as_icon)
{
    if (rt::trim(as_icon).empty()) return -1;
    is_verticalpointer = as_icon;
    if (ii_style == vertical) showPointer(as_icon);
    return 1;
}

std::optional<int> uo_x_splitbar::of_getextremepoint(int ai_extremetype) const
{
    std::optional<int> point;
    switch (ai_extremetype) {
    case leftmost:
    case topmost:
        for (const Entry& e : idrg_lefttop) {
            if (!e.valid()) continue;
            const int edge = ai_extremetype == leftmost ? e.object->x() : e.object->y();
            if (!point || edge > *point) point = edge;
        }
        if (!point) return std::nullopt;
        return *point + ii_minobjectsize;
    case rightmost:
    case bottommost:
        for (const Entry& e : idrg_rightbottom) {
            if (!e.valid()) continue;
            const int edge = ai_extremetype == rightmost ? e.object->x() + e.object->width()
                                                         : e.object->y() + e.object->height();
            if (!point || edge < *point) point = edge;
        }
        if (!point) return std::nullopt;
        return *point - (ii_barwidth + ii_minobjectsize);
    default:
        return std::nullopt;
    }
}

int uo_x_splitbar::of_updateobjectdata()
{
    const float tolerance = float(ii_rounding);
    auto follow = [&](float& stored, int actual) {
        if (std::fabs(stored - float(actual)) > tolerance) stored = float(actual);
    };
    for (auto* side : {&idrg_lefttop, &idrg_rightbottom})
        for (Entry& e : *side) {
            if (!e.valid()) continue;
            follow(e.stored.x, e.object->x());
            follow(e.stored.y, e.object->y());
            follow(e.stored.width, e.object->width());
            follow(e.stored.height, e.object->height());
        }
    return 1;
}

int uo_x_splitbar::of_redraw(int ai_prevx, int ai_prevwidth, int ai_prevy, int ai_prevheight)
{
    if (ii_style < 0 || ii_barwidth < 0) return -1;
    if (ii_style != vertical && ii_style != horizontal) return 1;
    const long p = ii_style == vertical ? ai_prevx : ai_prevy;
    const long s = ii_style == vertical ? ai_prevwidth : ai_prevheight;
    for (auto* side : {&idrg_lefttop, &idrg_rightbottom})
        for (const Entry& e : *side) {
            if (!e.valid()) continue;
            const long pos = ii_style == vertical ? e.object->x() : e.object->y();
            const long size = ii_style == vertical ? e.object->width() : e.object->height();
            if ((p >= pos || p + s >= pos) && p < pos + size) e.object->widget()->update();
        }
    return 1;
}

std::optional<QPoint> uo_x_splitbar::parentPointer() const
{
    if (!parentKnown_) return std::nullopt;
    QWidget* parent = widget()->parentWidget();
    if (!parent) return std::nullopt;
    const QPoint px = parent->mapFromGlobal(QCursor::pos());
    return QPoint(int(std::lround(rt::pixelsToUnitsX(px.x()))), int(std::lround(rt::pixelsToUnitsY(px.y()))));
}

int uo_x_splitbar::of_mousemove()
{
    if (ii_style < 0) return -1;
    if (idrg_lefttop.empty() || idrg_rightbottom.empty()) return -1;
    bringToTop();
    if (ii_prevpositionx == unitialized || ii_prevpositiony == unitialized) {
        ii_prevpositionx = x();
        ii_prevpositiony = y();
    }
    const int prevx = x(), prevwidth = width(), prevy = y(), prevheight = height();
    const std::optional<QPoint> pointer = parentPointer();
    if (!pointer) return -1;
    int px = pointer->x(), py = pointer->y();
    // A side whose objects are all gone sets no limit.
    auto hold = [](int& v, std::optional<int> least, std::optional<int> most) {
        if (least && v < *least) v = *least;
        else if (most && v > *most) v = *most;
    };
    if (ii_style == horizontal) hold(py, of_getextremepoint(topmost), of_getextremepoint(bottommost));
    else if (ii_style == vertical) hold(px, of_getextremepoint(leftmost), of_getextremepoint(rightmost));
    setBackcolor(il_barmovecolor);
    if (ii_style == horizontal) {
        setPosition(x(), py);
        resize(width(), ii_barwidth);
        if (ib_performredraw && prevy != y()) of_redraw(prevx, prevwidth, prevy, prevheight);
    } else if (ii_style == vertical) {
        setPosition(px, y());
        resize(ii_barwidth, height());
        if (ib_performredraw && prevx != x()) of_redraw(prevx, prevwidth, prevy, prevheight);
    }
    return 1;
}

void uo_x_splitbar::callResize(rt::Control& object)
{
    if (auto* piece = dynamic_cast<uo_x_ancestor*>(&object)) {
        piece->of_resize();
        return;
    }
    if (auto* hook = dynamic_cast<frm::ResizeHook*>(&object)) {
        hook->of_resize();
        return;
    }
    throw rt::RuntimeError(rt::kErrGeneral, "Error calling external object function of_resize");
}

int uo_x_splitbar::of_lbuttonup()
{
    if (ii_style < 0 || ii_barwidth < 0) return -1;
    if (idrg_lefttop.empty() || idrg_rightbottom.empty()) return -1;
    bringToTop();
    setBackcolor(il_barcolor);
    if (ii_prevpositionx == unitialized || ii_prevpositiony == unitialized) return 0;
    const std::optional<QPoint> pointer = parentPointer();
    if (!pointer) {
        ii_prevpositionx = ii_prevpositiony = unitialized;
        return -1;
    }
    int px = pointer->x(), py = pointer->y();
    if (ii_style == vertical) {
        const auto least = of_getextremepoint(leftmost), most = of_getextremepoint(rightmost);
        if (least && px < *least) px = *least;
        else if (most && px > *most) px = *most;
    } else if (ii_style == horizontal) {
        const auto least = of_getextremepoint(topmost), most = of_getextremepoint(bottommost);
        if (least && py < *least) py = *least;
        else if (most && py > *most) py = *most;
    }
    const int dx = px - ii_prevpositionx;
    const int dy = py - ii_prevpositiony;
    of_updateobjectdata();
    if (ii_style == vertical) {
        setPosition(px, y());
        resize(ii_barwidth, height());
    } else if (ii_style == horizontal) {
        setPosition(x(), py);
        resize(width(), ii_barwidth);
    }
    // Indexes, not iterators: an of_resize may register further objects.
    if (ii_style == vertical || ii_style == horizontal) {
        for (size_t k = 0; k < idrg_lefttop.size(); ++k) {
            Entry& e = idrg_lefttop[k];
            if (!e.valid()) continue;
            if (ii_style == vertical) e.stored.width += float(dx);
            else e.stored.height += float(dy);
            e.object->resize(int(e.stored.width), int(e.stored.height));
            if (ii_style == vertical) callResize(*idrg_lefttop[k].object);
        }
        for (size_t k = 0; k < idrg_rightbottom.size(); ++k) {
            Entry& e = idrg_rightbottom[k];
            if (!e.valid()) continue;
            if (ii_style == vertical) {
                e.stored.x += float(dx);
                e.stored.width -= float(dx);
            } else {
                e.stored.y += float(dy);
                e.stored.height -= float(dy);
            }
            e.object->setPosition(int(e.stored.x), int(e.stored.y));
            e.object->resize(int(e.stored.width), int(e.stored.height));
            if (ii_style == vertical) callResize(*idrg_rightbottom[k].object);
        }
    }
    ii_prevpositionx = ii_prevpositiony = unitialized;
    return 1;
}

long uo_x_splitbar::onMouseDown(int, int)
{
    // The bar jumps under the pointer at each step; holding the mouse keeps a
    // quick drag from leaving it behind.
    setCapture();
    return 0;
}

long uo_x_splitbar::onMouseMove(int, int)
{
    if (leftButtonDown()) of_mousemove();
    return 0;
}

long uo_x_splitbar::onMouseUp(int, int)
{
    releaseCapture();
    of_lbuttonup();
    return 0;
}

std::vector<uo_x_splitbar::Record> uo_x_splitbar::records(bool leftTop) const
{
    std::vector<Record> out;
    for (const Entry& e : leftTop ? idrg_lefttop : idrg_rightbottom) out.push_back(e.stored);
    return out;
}

int uo_x_splitbar::entries(bool leftTop) const
{
    return int((leftTop ? idrg_lefttop : idrg_rightbottom).size());
}
