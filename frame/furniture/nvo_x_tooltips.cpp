#include "frame/furniture/nvo_x_tooltips.h"

#include "runtime/gui/units.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QToolTip>

#include <algorithm>

namespace {

long nextWindowHandle = 1;
// The handle a new tip window reports for its (default) font.
constexpr long kDefaultFont = 1;

int unitsToPixelsX(long units) { return rt::layoutToScreen(0, 0, double(units), 0).width(); }
int unitsToPixelsY(long units) { return rt::layoutToScreen(0, 0, 0, double(units)).height(); }

QString html(const std::string& s) { return QString::fromStdString(s).toHtmlEscaped(); }

} // namespace

// Shows the tip of the tool under the pointer when Qt asks a registered
// widget for its tooltip.
class nvo_x_tooltips::Filter : public QObject {
public:
    explicit Filter(nvo_x_tooltips& owner) : owner_(owner) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::ToolTip) return false;
        auto* w = qobject_cast<QWidget*>(o);
        auto* help = static_cast<QHelpEvent*>(e);
        const TipWindow* win = owner_.tipWindow();
        const std::string text = owner_.tipAt(w, help->pos());
        if (!win || text.empty()) {
            QToolTip::hideText();
            return true;
        }
        QPalette pal = QToolTip::palette();
        if (win->backColor.isValid()) pal.setColor(QPalette::ToolTipBase, win->backColor);
        if (win->textColor.isValid()) pal.setColor(QPalette::ToolTipText, win->textColor);
        QToolTip::setPalette(pal);
        QString body = html(text);
        if (win->maxWidth > 0 && QFontMetrics(QToolTip::font()).horizontalAdvance(QString::fromStdString(text)) > win->maxWidth)
            body = QString("<table width=\"%1\"><tr><td>%2</td></tr></table>").arg(win->maxWidth).arg(body);
        if (!win->title.empty()) body = "<b>" + html(win->title) + "</b><br>" + body;
        QToolTip::showText(help->globalPos(), body, w);
        return true;
    }
private:
    nvo_x_tooltips& owner_;
};

nvo_x_tooltips::nvo_x_tooltips(Variant v) : variant_(v), filter_(std::make_unique<Filter>(*this)) {}

nvo_x_tooltips::~nvo_x_tooltips()
{
    if (window_ && QToolTip::isVisible()) {
        for (const Tool& t : window_->tools)
            if (t.widget && QToolTip::text().contains(html(t.text))) QToolTip::hideText();
    }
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
    if (message == wm_lbuttondown) QToolTip::hideText();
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
    if (t->tracking) QToolTip::showText(window_->trackPosition, QString::fromStdString(t->text), t->widget);
    else QToolTip::hideText();
}

void nvo_x_tooltips::of_settipposition(int x, int y)
{
    if (window_) window_->trackPosition = QPoint(x, y);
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

bool nvo_x_tooltips::tipVisible() const { return window_ && QToolTip::isVisible(); }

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
