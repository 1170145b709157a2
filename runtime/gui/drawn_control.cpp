#include "runtime/gui/drawn_control.h"

#include "runtime/dwdef.h"
#include "runtime/gui/application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QGuiApplication>
#include <QWidget>

#include <cmath>

namespace rt {

namespace {

// While a drawn control holds the capture, the mouse messages meant for any
// other widget of the program go to it instead, positioned in its own
// coordinates. Platforms that grab the pointer for us add the moves outside
// the program's windows.
class CaptureFilter : public QObject {
public:
    explicit CaptureFilter(QWidget* target) : target_(target) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: break;
        default: return false;
        }
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w == target_ || !target_) return false;
        auto* m = static_cast<QMouseEvent*>(e);
        const QPointF local = target_->mapFromGlobal(m->globalPosition());
        QMouseEvent copy(m->type(), local, m->scenePosition(), m->globalPosition(), m->button(), m->buttons(),
                         m->modifiers(), m->pointingDevice());
        QCoreApplication::sendEvent(target_, &copy);
        return true;
    }
private:
    QPointer<QWidget> target_;
};

bool platformGrabs()
{
    const QString p = QGuiApplication::platformName();
    return p != QLatin1String("offscreen") && p != QLatin1String("minimal");
}

} // namespace

QColor bgrColor(unsigned long bgr)
{
    return QColor::fromRgb(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

QPalette::ColorRole systemColorRole(int index)
{
    struct Entry { int index; QPalette::ColorRole role; };
    static constexpr Entry table[] = {
        {0, QPalette::Button},            // scroll bar
        {1, QPalette::Dark},              // desktop
        {2, QPalette::Highlight},         // active caption
        {3, QPalette::Mid},               // inactive caption
        {4, QPalette::Window},            // menu
        {5, QPalette::Base},              // window
        {6, QPalette::Shadow},            // window frame
        {7, QPalette::WindowText},        // menu text
        {8, QPalette::Text},              // window text
        {9, QPalette::HighlightedText},   // caption text
        {10, QPalette::Button},           // active border
        {11, QPalette::Button},           // inactive border
        {12, QPalette::Mid},              // application work space
        {13, QPalette::Highlight},        // highlight
        {14, QPalette::HighlightedText},  // highlighted text
        {15, QPalette::Button},           // button face
        {16, QPalette::Dark},             // button shadow
        {17, QPalette::PlaceholderText},  // grey text
        {18, QPalette::ButtonText},       // button text
        {19, QPalette::WindowText},       // inactive caption text
        {20, QPalette::Light},            // button highlight
        {21, QPalette::Shadow},           // dark shadow
        {22, QPalette::Midlight},         // light edge
        {23, QPalette::ToolTipText},      // tip text
        {24, QPalette::ToolTipBase},      // tip background
        {26, QPalette::Link},             // hot-tracked item
        {27, QPalette::Highlight},        // gradient of the active caption
        {28, QPalette::Mid},              // gradient of the inactive caption
        {29, QPalette::Highlight},        // menu highlight
        {30, QPalette::Window},           // menu bar
    };
    for (const Entry& e : table)
        if (e.index == index) return e.role;
    return QPalette::Button;
}

QColor oleColor(long value)
{
    const unsigned long v = static_cast<unsigned long>(value) & 0xffffffffUL;
    const unsigned long high = v >> 24;
    if (high == 0x80) return QApplication::palette().color(QPalette::Active, systemColorRole(int(v & 0xffff)));
    // Plain, palette-index and palette-relative values carry their colour in the low bytes.
    if (high <= 0x02) return bgrColor(v & 0xffffff);
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

QRegion roundRectRegion(int x1, int y1, int x2, int y2, int w, int h)
{
    QRegion r;
    if (x2 <= x1 || y2 <= y1) return r;
    const double rx = w / 2.0, ry = h / 2.0;
    for (int y = y1; y < y2; ++y) {
        // Rows within the corner ellipses lose the pixels outside the ellipse at
        // the row's middle.
        const int fromTop = y - y1, fromBottom = y2 - 1 - y;
        const int d = std::min(fromTop, fromBottom);
        int inset = 0;
        if (ry > 0 && d < ry) {
            const double t = (ry - d - 0.5) / ry;
            inset = int(std::ceil(rx - rx * std::sqrt(std::max(0.0, 1 - t * t)) - 1e-9));
        }
        if (x1 + inset < x2 - inset) r += QRect(x1 + inset, y, x2 - x1 - 2 * inset, 1);
    }
    return r;
}

void drawEdge(QPainter& p, const QRect& r, int edge)
{
    if (r.width() <= 0 || r.height() <= 0) return;
    const QPalette& pal = QApplication::palette();
    const QColor topLeft = edge == bdrRaisedInner ? pal.color(QPalette::Midlight) : pal.color(QPalette::Dark);
    const QColor bottomRight = edge == bdrRaisedInner ? pal.color(QPalette::Dark) : pal.color(QPalette::Light);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
}

int virtualKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return vkReturn;
    case Qt::Key_Space: return vkSpace;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    default: break;
    }
    // Letters and digits have the same codes in both.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) return qtKey;
    return 0;
}

class DrawnWidget : public QWidget {
public:
    DrawnWidget()
    {
        // A press focuses the control only where its handler says so.
        setFocusPolicy(Qt::TabFocus);
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        DrawnControl* c = owner_;
        if (!c) return;
        if (!pending_) {
            c->inPaint_ = true;
            c->ue_paint();
            c->inPaint_ = false;
        }
        pending_ = false;
        QPainter p(this);
        p.drawImage(0, 0, c->face_);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton || !reaches(e)) return;
        const QPoint u = units(e);
        owner_->leftDown_ = e->buttons() & Qt::LeftButton;
        owner_->onMouseDown(u.x(), u.y());
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton || !reaches(e)) return;
        const QPoint u = units(e);
        owner_->leftDown_ = e->buttons() & Qt::LeftButton;
        owner_->onDoubleClick(u.x(), u.y());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!reaches(e)) return;
        const QPoint u = units(e);
        owner_->leftDown_ = e->buttons() & Qt::LeftButton;
        owner_->onMouseMove(u.x(), u.y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton || !reaches(e)) return;
        const QPoint u = units(e);
        owner_->leftDown_ = e->buttons() & Qt::LeftButton;
        owner_->onMouseUp(u.x(), u.y());
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        const int vk = virtualKey(e->key());
        if (owner_) hold(vk, true);
        if (!owner_ || owner_->onKeyDown(vk) != 1) QWidget::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        // The desktop repeats key downs only, not the ups.
        if (e->isAutoRepeat()) return;
        const int vk = virtualKey(e->key());
        const long rc = owner_ ? owner_->onKeyUp(vk) : 0;
        if (owner_) hold(vk, false);
        if (rc != 1) QWidget::keyReleaseEvent(e);
    }
    void focusInEvent(QFocusEvent*) override
    {
        if (owner_) owner_->onGetFocus();
    }
    void focusOutEvent(QFocusEvent*) override
    {
        // Keys let go elsewhere never come back here.
        if (!owner_) return;
        owner_->spaceHeld_ = owner_->returnHeld_ = false;
        owner_->onLoseFocus();
    }
    void hold(int vk, bool down)
    {
        if (vk == vkSpace) owner_->spaceHeld_ = down;
        if (vk == vkReturn) owner_->returnHeld_ = down;
    }
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::EnabledChange && owner_) owner_->onEnable(isEnabled());
    }
    void resizeEvent(QResizeEvent*) override
    {
        DrawnControl* c = owner_;
        if (!c) return;
        QImage face(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        face.fill(palette().color(QPalette::Button));
        {
            QPainter p(&face);
            p.drawImage(0, 0, c->face_);
        }
        c->face_ = face;
        c->onResize(width(), height());
    }

private:
    friend class DrawnControl;
    // Outside the control only a holder of the capture hears the mouse;
    // a press's implicit hold on the pointer does not count.
    bool reaches(const QMouseEvent* e) const
    {
        return owner_ && (owner_->capture_ || rect().contains(e->position().toPoint()));
    }
    static QPoint units(const QMouseEvent* e)
    {
        const QPointF p = e->position();
        return QPoint(int(std::lround(pixelsToUnitsX(std::floor(p.x())))), int(std::lround(pixelsToUnitsY(std::floor(p.y())))));
    }
    DrawnControl* owner_ = nullptr;
    bool pending_ = false;
};

DrawnControl::DrawnControl(Object& owner, std::string name)
    : Control(owner, std::move(name), new DrawnWidget), drawn_(static_cast<DrawnWidget*>(widget()))
{
    face_ = QImage(QSize(1, 1), QImage::Format_RGB32);
    drawn_->owner_ = this;
}

DrawnControl::~DrawnControl()
{
    // The widget goes with the base class; nothing it still sends may reach
    // the handlers of a control that is half gone.
    releaseCapture();
    drawn_->owner_ = nullptr;
}

void DrawnControl::setText(const std::string& t)
{
    text_ = t;
    drawn_->setAccessibleName(QString::fromStdString(t));
}

int DrawnControl::clientWidth() const { return drawn_->width(); }
int DrawnControl::clientHeight() const { return drawn_->height(); }

void DrawnControl::setCapture()
{
    if (capture_) return;
    capture_ = true;
    captureFilter_ = std::make_unique<CaptureFilter>(drawn_);
    qApp->installEventFilter(captureFilter_.get());
    if (drawn_->isVisible() && platformGrabs()) drawn_->grabMouse();
}

void DrawnControl::releaseCapture()
{
    if (!capture_) return;
    capture_ = false;
    if (captureFilter_) qApp->removeEventFilter(captureFilter_.get());
    captureFilter_.reset();
    if (QWidget::mouseGrabber() == drawn_) drawn_->releaseMouse();
}

DrawnControl::KeyPress DrawnControl::buttonKeyDown(int vkey, bool pressed) const
{
    if (!spaceHeld_ && !returnHeld_) return KeyPress::None;
    if (!pressed) return KeyPress::Press;
    if ((spaceHeld_ && vkey != vkSpace) || (returnHeld_ && vkey != vkReturn)) return KeyPress::Repaint;
    return KeyPress::Same;
}

void DrawnControl::postCall(const char* event, std::function<void()> call)
{
    Window* w = enclosingWindow();
    rt::post(std::move(call), w ? w->name() : std::string(), name(), event, std::weak_ptr<int>(alive_));
}

void DrawnControl::postClicked()
{
    postCall("clicked", [this] { clicked(); });
}

void DrawnControl::setWindowRegion(const QRegion& r)
{
    region_ = r;
    drawn_->setMask(r);
}

void DrawnControl::drawFace(const std::function<void(QPainter&)>& draw)
{
    if (face_.size() != drawn_->size().expandedTo(QSize(1, 1))) {
        QImage face(drawn_->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        face.fill(drawn_->palette().color(QPalette::Button));
        face_ = face;
    }
    {
        QPainter p(&face_);
        draw(p);
    }
    if (!inPaint_) {
        drawn_->pending_ = true;
        drawn_->update();
    }
}

} // namespace rt
