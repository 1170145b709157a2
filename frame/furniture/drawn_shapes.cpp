#include "frame/furniture/drawn_shapes.h"

#include "runtime/gui/units.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace frm {

class RoundRectWidget : public QWidget {
public:
    RoundRectangle* shape_ = nullptr;
protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!shape_) return;
        const RoundRectangle& s = *shape_;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect corner = rt::layoutToScreen(0, 0, s.cornerWidth_, s.cornerHeight_);
        const int pen = std::max(1, rt::layoutToScreen(0, 0, s.thickness_, 0).width());
        p.setPen(QPen(s.outline_, pen));
        p.setBrush(s.fill_);
        const QRectF r = QRectF(rect()).adjusted(pen / 2.0, pen / 2.0, -pen / 2.0, -pen / 2.0);
        p.drawRoundedRect(r, corner.width() / 2.0, corner.height() / 2.0);
    }
};

namespace {

class LeftClicks : public QObject {
public:
    explicit LeftClicks(rt::Control& c) : QObject(c.widget()), control_(c) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() != Qt::LeftButton) return false;
            if (e->type() == QEvent::MouseButtonRelease) control_.clicked();
            return true;
        }
        return false;
    }
private:
    rt::Control& control_;
};

} // namespace

RoundRectangle::RoundRectangle(rt::Object& owner, std::string name)
    : rt::Control(owner, std::move(name), new RoundRectWidget)
{
    static_cast<RoundRectWidget*>(widget())->shape_ = this;
    widget()->setFocusPolicy(Qt::NoFocus);
    widget()->lower();
    outline_ = QColor(Qt::black);
    fill_ = QColor(Qt::white);
}

void RoundRectangle::setOutline(const QColor& c, int thicknessUnits)
{
    outline_ = c;
    thickness_ = thicknessUnits;
    widget()->update();
}

void RoundRectangle::setFill(const QColor& c)
{
    fill_ = c;
    widget()->update();
}

void RoundRectangle::setCorner(int widthUnits, int heightUnits)
{
    cornerWidth_ = widthUnits;
    cornerHeight_ = heightUnits;
    widget()->update();
}

void takeLeftClicks(rt::Control& c) { c.widget()->installEventFilter(new LeftClicks(c)); }

} // namespace frm
