#include "frame/furniture/nvo_x_tooltips.h"

#include "runtime/gui/fonts.h"
#include "runtime/gui/units.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {

long nextWindowHandle = 1;
// The handle a new tip window reports for its (default) font.
constexpr long kDefaultFont = 1;

int unitsToPixelsX(long units) { return rt::layoutToScreen(0, 0, double(units), 0).width(); }
int unitsToPixelsY(long units) { return rt::layoutToScreen(0, 0, 0, double(units)).height(); }

// How long a tip stays up while the pointer rests on its tool.
constexpr int kAutoPopMs = 5000;

// The look of the tip window.
constexpr int kBalloonMargin = 8;     // inside the balloon's body
constexpr int kRectMargin = 4;        // inside the rectangular tip
constexpr int kRadius = 8;            // of the balloon's corners
constexpr int kStemHeight = 14;
constexpr int kStemWidth = 16;        // at the body's edge
constexpr int kIconSize = 16;
constexpr int kTitleGap = 6;          // between the icon and the title, and under the title row

QStyle::StandardPixmap titleIcon(int icon)
{
    switch (icon) {
    case 1: return QStyle::SP_MessageBoxInformation;
    case 2: return QStyle::SP_MessageBoxWarning;
    default: return QStyle::SP_MessageBoxCritical;
    }
}

} // namespace

// The tip window itself: a small topmost window without a frame that paints
// its body, title icon, title and text, and is shaped to its balloon.
class nvo_x_tooltips::Popup : public QWidget {
public:
    Popup()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        hideTimer_.setSingleShot(true);
        QObject::connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
    }

    void show(const TipWindow& win, const std::string& text, const QPoint& anchor, QWidget* tool, bool tracked)
    {
        tool_ = tool;
        text_ = QString::fromStdString(text);
        title_ = QString::fromStdString(win.title);
        // The icon goes with a title (1 information, 2 warning, 3 error).
        icon_ = title_.isEmpty() || win.titleIcon < 1 || win.titleIcon > 3 ? 0 : win.titleIcon;
        const QPalette pal = QApplication::palette();
        back_ = win.backColor.isValid() ? win.backColor : pal.color(QPalette::ToolTipBase);
        ink_ = win.textColor.isValid() ? win.textColor : pal.color(QPalette::ToolTipText);
        layOut(win, anchor);
        if (tracked) hideTimer_.stop();
        else hideTimer_.start(kAutoPopMs);
        QWidget::show();
        update();
    }

    QWidget* tool() const { return tool_; }
    const TipLayout& layout() const { return layout_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, layout_.balloon);
        p.setPen(QPen(ink_, 1));
        p.setBrush(back_);
        p.drawPath(outline_.translated(0.5, 0.5));
        if (icon_ > 0) style()->standardIcon(titleIcon(icon_)).paint(&p, layout_.icon);
        p.setPen(ink_);
        if (!title_.isEmpty()) {
            p.setFont(titleFont());
            p.drawText(layout_.title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
        }
        p.setFont(textFont());
        p.drawText(layout_.text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
    }

private:
    static QFont textFont() { return rt::makeFont({"宋体", 9, 400}); }
    static QFont titleFont() { return rt::makeFont({"宋体", 9, 700}); }

    void layOut(const TipWindow& win, const QPoint& anchor)
    {
        const bool balloon = win.style & tts_balloon;
        const int margin = balloon ? kBalloonMargin : kRectMargin;
        const QFontMetrics textMetrics(textFont()), titleMetrics(titleFont());
        // The text wraps so that the tip keeps within its maximum width.
        const int wrapAt = win.maxWidth > 0 ? std::max(win.maxWidth - 2 * margin, 40) : QWIDGETSIZE_MAX / 4;
        const QRect text = textMetrics.boundingRect(QRect(0, 0, wrapAt, QWIDGETSIZE_MAX / 4),
                                                    Qt::TextWordWrap, text_);
        QSize titleRow;
        if (!title_.isEmpty()) {
            const int iconRoom = icon_ > 0 ? kIconSize + kTitleGap : 0;
            titleRow = QSize(iconRoom + titleMetrics.horizontalAdvance(title_),
                             std::max(icon_ > 0 ? kIconSize : 0, titleMetrics.height()));
        }
        const int contentW = std::max(text.width(), titleRow.width());
        const int contentH = (titleRow.isEmpty() ? 0 : titleRow.height() + kTitleGap) + text.height();
        const QSize body(contentW + 2 * margin + 1, contentH + 2 * margin + 1);

        // A balloon hangs below the point with its stem up, or stands above
        // it when there is no room below; a rectangle sits below and right.
        const QScreen* screen = QGuiApplication::screenAt(anchor);
        if (!screen) screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        const int stem = balloon ? kStemHeight : 0;
        const bool below = anchor.y() + stem + body.height() <= area.bottom() + 1 ||
                           anchor.y() - area.top() < body.height() + stem;
        const int offset = balloon ? kRadius + 4 : -2;
        const int left =
            std::clamp(anchor.x() - offset, area.left(), std::max(area.left(), area.right() + 1 - body.width()));
        const int top = below ? anchor.y() + (balloon ? 0 : 20) : anchor.y() - stem - body.height();
        setGeometry(left, top, body.width(), body.height() + stem);

        TipLayout l;
        l.balloon = balloon;
        l.body = QRect(QPoint(0, below ? stem : 0), body);
        int y = l.body.top() + margin;
        if (!titleRow.isEmpty()) {
            int x = l.body.left() + margin;
            if (icon_ > 0) {
                l.icon = QRect(x, y + (titleRow.height() - kIconSize) / 2, kIconSize, kIconSize);
                x += kIconSize + kTitleGap;
            }
            l.title = QRect(x, y, l.body.left() + margin + contentW - x, titleRow.height());
            y += titleRow.height() + kTitleGap;
        }
        l.text = QRect(l.body.left() + margin, y, contentW, text.height());

        outline_ = QPainterPath();
        const QRectF b(l.body.adjusted(0, 0, -1, -1));
        if (balloon) {
            // The stem keeps one side upright over the point, leaning into the body.
            const int x = std::clamp(anchor.x() - left, kRadius, body.width() - 1 - kRadius);
            const bool leanRight = x + kStemWidth <= body.width() - 1 - kRadius;
            const double base = below ? b.top() + 1 : b.bottom() - 1;
            l.stem = QPoint(x, below ? 0 : height() - 1);
            QPainterPath rounded;
            rounded.addRoundedRect(b, kRadius, kRadius);
            QPolygonF stemShape;
            stemShape << QPointF(x, base) << QPointF(l.stem)
                      << QPointF(leanRight ? x + kStemWidth : x - kStemWidth, base);
            QPainterPath stemPath;
            stemPath.addPolygon(stemShape);
            stemPath.closeSubpath();
            outline_ = rounded.united(stemPath).simplified();
            // The window is the balloon and its one-pixel border, nothing around them.
            QPainterPathStroker border;
            border.setWidth(2);
            const QPainterPath drawn = outline_.translated(0.5, 0.5);
            setMask(QRegion(drawn.united(border.createStroke(drawn)).toFillPolygon().toPolygon(), Qt::WindingFill));
        } else {
            outline_.addRect(b);
            clearMask();
        }
        layout_ = l;
    }

    QPointer<QWidget> tool_;
    QString text_, title_;
    int icon_ = 0;
    QColor back_, ink_;
    QPainterPath outline_;
    TipLayout layout_;
    QTimer hideTimer_;
};

// Shows the tip of the tool under the pointer when Qt asks a registered
// widget for its tooltip, and takes it away when the pointer leaves the
// tool, presses on it, or the tool goes.
class nvo_x_tooltips::Filter : public QObject {
public:
    explicit Filter(nvo_x_tooltips& owner) : owner_(owner) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ToolTip: {
            auto* w = qobject_cast<QWidget*>(o);
            auto* help = static_cast<QHelpEvent*>(e);
            const std::string text = owner_.tipAt(w, help->pos());
            if (!owner_.tipWindow() || text.empty()) owner_.hideTip();
            else owner_.showTip(text, help->globalPos(), w, false);
            return true;
        }
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Hide:
            // A tracked tip is not the pointer's: it stays.
            if (owner_.popup_ && owner_.popup_->tool() == o) owner_.hideTip();
            return false;
        default:
            return false;
        }
    }

private:
    nvo_x_tooltips& owner_;
};

nvo_x_tooltips::nvo_x_tooltips(Variant v) : variant_(v), filter_(std::make_unique<Filter>(*this)) {}

nvo_x_tooltips::~nvo_x_tooltips() = default;

QWidget* nvo_x_tooltips::tipWidget() const { return popup_.get(); }

const nvo_x_tooltips::TipLayout& nvo_x_tooltips::tipLayout() const
{
    static const TipLayout none;
    return popup_ ? popup_->layout() : none;
}

void nvo_x_tooltips::showTip(const std::string& text, const QPoint& anchor, QWidget* tool, bool tracked)
{
    if (!window_) return;
    if (!popup_) popup_ = std::make_unique<Popup>();
    popup_->show(*window_, text, anchor, tracked ? nullptr : tool, tracked);
}

void nvo_x_tooltips::hideTip()
{
    if (popup_) popup_->hide();
}

void nvo_x_tooltips::createWindow(int style)
{
    window_ = std::make_unique<TipWindow>();
    window_->handle = nextWindowHandle++;
    window_->style = style;
    window_->font = kDefaultFont;
    hwndtt = window_->handle;
}

std::string nvo_x_tooltips::cut(const std::string& text, long bytes) const
{
    // The block holds the text and its terminating zero; a character that
    // does not fit whole is left out.
    return bytes > 0 ? rt::lefta(text, bytes - 1) : text;
}

nvo_x_tooltips::Tool* nvo_x_tooltips::find(rt::Control* object, long uid)
{
    if (!window_ || !object) return nullptr;
    for (Tool& t : window_->tools)
        if (t.widget == object->widget() && t.uid == uid) return &t;
    return nullptr;
}

int nvo_x_tooltips::of_addtool(rt::Control* object, const std::string& tiptext, int flags)
{
    const long id = toolid++;
    const bool accepted = window_ && hwndtt > 0 && object && object->widget();
    if (!accepted) {
        if (variant_.errorBoxOnRefusal)
            rt::messagebox("Error", "Cannot register object in the toolwindow control!", rt::Icon::StopSign,
                           rt::Buttons::OK);
        return -1;
    }
    Tool t;
    t.widget = object->widget();
    t.uid = id;
    t.flags = variant_.keepsCallerFlags ? flags : ttf_subclass;
    t.rect = rt::WinRect{0, 0, unitsToPixelsX(object->width()), unitsToPixelsY(object->height())};
    t.text = cut(tiptext, variant_.registerTextBytes);
    window_->tools.push_back(t);
    object->widget()->installEventFilter(filter_.get());
    return int(id);
}

int nvo_x_tooltips::of_removetool(rt::Control* object, int id)
{
    if (window_ && object) {
        auto& tools = window_->tools;
        tools.erase(std::remove_if(tools.begin(), tools.end(),
                                   [&](const Tool& t) { return t.widget == object->widget() && t.uid == id; }),
                    tools.end());
    }
    return 1;
}

void nvo_x_tooltips::relay(rt::Control* object, int message, unsigned long wparam, long lparam)
{
    relay_ = Relay{message, wparam, lparam};
    if (!window_ || !object) return;
    if (message == wm_lbuttondown) hideTip();
}

void nvo_x_tooltips::of_relaymsg(rt::Control* object, unsigned long wparam, long lparam)
{
    relay(object, wm_mousemove, wparam, lparam);
}

void nvo_x_tooltips::setText(rt::Control* object, long uid, std::string text)
{
    if (Tool* t = find(object, uid)) t->text = std::move(text);
}

void nvo_x_tooltips::of_settiptext(rt::Control* object, long uid, const std::string& tiptext)
{
    setText(object, uid, cut(tiptext, variant_.updateTextBytes));
}

void nvo_x_tooltips::of_updatetiprect(rt::Control* object, long uid, long left, long top, long right, long bottom)
{
    if (Tool* t = find(object, uid)) t->rect = rt::WinRect{left, top, right, bottom};
}

void nvo_x_tooltips::of_settrack(rt::Control* object, int uid, std::optional<bool> status)
{
    Tool* t = find(object, uid);
    if (!t) return;
    t->tracking = status.value_or(false);
    if (t->tracking) showTip(t->text, window_->trackPosition, t->widget, true);
    else hideTip();
}

void nvo_x_tooltips::of_settipposition(int x, int y)
{
    if (!window_) return;
    window_->trackPosition = QPoint(x, y);
    // A tracked tip on the screen follows.
    if (!tipVisible()) return;
    for (const Tool& t : window_->tools)
        if (t.tracking) return showTip(t.text, window_->trackPosition, t.widget, true);
}

void nvo_x_tooltips::of_setmaxwidth(long maxwidth)
{
    if (window_) window_->maxWidth = unitsToPixelsX(static_cast<short>(maxwidth));
}

void nvo_x_tooltips::of_settiptitle(int icon, const std::string& title)
{
    if (!window_) return;
    window_->titleIcon = icon;
    window_->title = title;
}

void nvo_x_tooltips::of_settipbkcolor(unsigned long color)
{
    if (window_) window_->backColor = rt::bgrColor(color);
}

void nvo_x_tooltips::setTextColor(unsigned long color)
{
    if (window_) window_->textColor = rt::bgrColor(color);
}

void nvo_x_tooltips::of_setfont(long hfont)
{
    if (window_) window_->font = hfont;
}

long nvo_x_tooltips::getFont() const { return window_ ? window_->font : 0; }

bool nvo_x_tooltips::tipVisible() const { return window_ && popup_ && popup_->isVisible(); }

std::string nvo_x_tooltips::tipAt(const QWidget* w, const QPoint& pos) const
{
    if (!window_ || !w) return {};
    for (const Tool& t : window_->tools)
        if (t.widget == w && t.rect.toQRect().contains(pos)) return t.text;
    return {};
}

// --- the first variant ------------------------------------------------------------

nvo_x_tooltips1::nvo_x_tooltips1() : nvo_x_tooltips(Variant{true, false, 120, 255}) {}

int nvo_x_tooltips1::of_controlregister(rt::Control* controlobject, std::optional<int> tipstyle,
                                        const std::string& tip, int title, const std::string& titlename,
                                        int maxwidth, unsigned long bkcolor, unsigned long textcolor)
{
    if (hwndtt <= 0) createWindow(tipstyle == 0 ? tts_balloon | 0x04 : tts_noprefix);
    of_setmaxwidth(maxwidth);
    of_settipbkcolor(bkcolor);
    of_settiptextcolor(textcolor);
    of_settiptitle(title, titlename);
    return nvo_x_tooltips::of_addtool(controlobject, tip, ttf_subclass);
}

int nvo_x_tooltips1::of_addtool(rt::Control* object, const std::string& tiptext, int)
{
    return nvo_x_tooltips::of_addtool(object, tiptext, ttf_subclass);
}

void nvo_x_tooltips1::of_settiptext(rt::Control* object, long uid, const char* al_tiptext)
{
    setText(object, uid, al_tiptext ? al_tiptext : "");
}

// --- the second variant -----------------------------------------------------------

nvo_x_tooltips2::nvo_x_tooltips2() : nvo_x_tooltips(Variant{false, true, 0, 0}) {}

int nvo_x_tooltips2::of_addtool(rt::Control* object, const std::string& tiptext, int flags)
{
    if (hwndtt <= 0) createWindow(tipstyle == style_balloontip ? tts_noprefix | tts_balloon : tts_noprefix);
    return nvo_x_tooltips::of_addtool(object, tiptext, flags);
}

void nvo_x_tooltips2::of_hidetip(rt::Control* controlobject, unsigned long wparam, long lparam)
{
    relay(controlobject, wm_lbuttondown, wparam, lparam);
}
