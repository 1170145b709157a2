#include "tests/usability/usability_check.h"

#include "runtime/gui/controls.h"
#include "runtime/gui/datawindow.h"
#include "runtime/gui/drawn_control.h"
#include "runtime/gui/fonts.h"
#include "runtime/gui/layout_painter.h"
#include "runtime/gui/window.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <map>

namespace usability {

namespace {

// A pixel either way is rounding and the soft edge of a letter, not a fault
// a person sees; a letter's ink is known to whole pixels only, so its top and
// bottom get half a pixel more.
constexpr double kSlack = 1.0;
constexpr double kInkSlack = 1.5;

std::string nameOf(const QWidget* w)
{
    std::string name = w->objectName().toStdString();
    if (name.empty()) name = w->metaObject()->className();
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    if (text.isEmpty()) text = w->accessibleName();
    if (!text.isEmpty()) name += " \"" + text.simplified().left(24).toStdString() + "\"";
    return name;
}

// Widgets that are the inside of another (a drop-down's arrow, a scroll
// bar's buttons, a data window's edit field) stand or fall with it.
bool partOfAnother(const QWidget* w, const QWidget* window)
{
    if (w->objectName().startsWith("qt_")) return true;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QScrollBar*>(p) || qobject_cast<const QTabBar*>(p) ||
            qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QMenuBar*>(p))
            return true;
        if (p->objectName().startsWith("qt_")) return true;
    }
    return false;
}

// Where a widget lies in the window, and the first ancestor that cuts it
// off (nullptr when every ancestor shows the whole of it).
const QWidget* cutOffBy(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        const QRect inP(w->mapTo(p, QPoint(0, 0)), w->size());
        if (!p->rect().contains(inP)) return p;
        if (p == window) break;
    }
    return nullptr;
}

// The widget a click at the centre of `r` (in `w`'s coordinates) reaches,
// when it is neither `w` nor inside it.
const QWidget* coveredBy(const QWidget* w, QWidget* window, const QRect& r)
{
    const QPoint centre = w->mapTo(window, r.center());
    const QWidget* hit = window->childAt(centre);
    if (hit == w || (hit && w->isAncestorOf(hit))) return nullptr;
    return hit ? hit : window;
}

// Whether the text, drawn in the box as `flags` say, keeps every letter in
// it: its lines no wider than the box, and the ink of the first and last
// line (not the font's empty line spacing) within its top and bottom.
bool fits(const QFont& font, const QRectF& box, int flags, const QString& text)
{
    if (text.trimmed().isEmpty()) return true;
    const QFontMetricsF fm(font);
    const QRectF need = fm.boundingRect(QRectF(0, 0, box.width(), box.height()), flags, text);
    if (need.width() > box.width() + kSlack) return false;
    const int lines = std::max(1, int(need.height() / fm.lineSpacing() + 0.5));
    const double block = (lines - 1) * fm.lineSpacing() + fm.height();
    const double top = (flags & Qt::AlignTop)      ? 0
                       : (flags & Qt::AlignBottom) ? box.height() - block
                       : (flags & Qt::AlignVCenter) ? (box.height() - block) / 2
                                                    : 0;
    const QRectF ink = fm.tightBoundingRect(text);
    const double inkTop = top + fm.ascent() + ink.top();
    const double inkBottom = top + (lines - 1) * fm.lineSpacing() + fm.ascent() + ink.bottom();
    return inkTop >= -kInkSlack && inkBottom <= box.height() + kInkSlack;
}

std::string sizeText(const QRectF& r)
{
    return std::to_string(int(r.width() + 0.5)) + "x" + std::to_string(int(r.height() + 0.5));
}

class Inspection {
public:
    Inspection(QWidget* window, rt::Window* rtWindow) : window_(window)
    {
        if (!rtWindow) return;
        for (rt::Control* c : rtWindow->controls()) controls_[c->widget()] = c;
    }

    std::vector<std::string> run()
    {
        for (QWidget* w : window_->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window_) || partOfAnother(w, window_)) continue;
            const auto c = controls_.find(w);
            rt::Control* control = c == controls_.end() ? nullptr : c->second;
            if (isCommand(w, control)) command(w, control);
            caption(w);
            if (isField(w)) field(w);
            if (auto* dw = dynamic_cast<rt::DataWindow*>(control)) dataWindow(*dw);
        }
        menus();
        return faults_;
    }

private:
    static bool isCommand(const QWidget* w, const rt::Control* control)
    {
        if (qobject_cast<const QAbstractButton*>(w)) return true;
        if (dynamic_cast<const rt::DrawnControl*>(control)) return true;
        // A picture is a command when a click on it does something.
        if (auto* p = dynamic_cast<const rt::Picture*>(control)) return p->onClicked || p->pointer() == rt::Pointer::Hand;
        return false;
    }

    static bool isField(const QWidget* w)
    {
        if (!w->isEnabled()) return false;
        if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
        if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return !e->isReadOnly();
        if (auto* e = qobject_cast<const QTextEdit*>(w)) return !e->isReadOnly();
        return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
    }

    void fault(const QWidget* w, const std::string& what) { faults_.push_back(nameOf(w) + ": " + what); }

    void command(QWidget* w, rt::Control* control)
    {
        if (!w->isEnabled()) return;
        if (w->width() <= 0 || w->height() <= 0) {
            fault(w, "no size");
            return;
        }
        if (const QWidget* p = cutOffBy(w, window_)) fault(w, "not wholly inside " + nameOf(p));
        if (const QWidget* hit = coveredBy(w, window_, w->rect())) fault(w, "covered at its centre by " + nameOf(hit));
        if (!showsSomething(w, control)) fault(w, "shows neither a caption nor a picture");
    }

    static bool showsSomething(const QWidget* w, const rt::Control* control)
    {
        if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
            if (!b->text().trimmed().isEmpty()) return true;
            if (auto* pb = dynamic_cast<const rt::PictureButton*>(control)) return pb->pictureLoaded();
            return !b->icon().isNull();
        }
        if (auto* d = dynamic_cast<const rt::DrawnControl*>(control)) return !d->text().empty() || !d->face().isNull();
        if (auto* l = qobject_cast<const QLabel*>(w)) {
            const QPixmap pm = l->pixmap();
            return !pm.isNull() || !l->text().trimmed().isEmpty();
        }
        return true;
    }

    // Captions of labels, buttons, check boxes, radio buttons and group boxes.
    void caption(QWidget* w)
    {
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (!l->pixmap().isNull() || l->text().trimmed().isEmpty()) return;
            QString text = l->text();
            if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) return;
            const QRect box = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
            if (!fits(l->font(), box, flags, text))
                fault(w, "text does not fit its box of " + sizeText(box));
            return;
        }
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            if (b->text().trimmed().isEmpty()) return;
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            opt.icon = b->icon();
            opt.iconSize = b->iconSize();
            QRect box = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
            if (!b->icon().isNull()) box.setLeft(box.left() + b->iconSize().width() + 4);
            if (!fits(b->font(), box, Qt::TextShowMnemonic, b->text()))
                fault(w, "caption does not fit its button of " + sizeText(box));
            return;
        }
        if (auto* b = qobject_cast<QToolButton*>(w)) {
            if (b->text().trimmed().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
            if (!fits(b->font(), b->rect().adjusted(3, 3, -3, -3), Qt::TextShowMnemonic, b->text()))
                fault(w, "caption does not fit its button of " + sizeText(b->rect()));
            return;
        }
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* b = static_cast<QAbstractButton*>(w);
            if (b->text().trimmed().isEmpty()) return;
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            const bool check = qobject_cast<QCheckBox*>(w);
            const QRect box = b->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                                         &opt, b);
            if (!fits(b->font(), box, Qt::TextShowMnemonic, b->text()))
                fault(w, "caption does not fit its box of " + sizeText(box));
            return;
        }
        if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().trimmed().isEmpty()) return;
            const QFontMetricsF fm(g->font());
            if (fm.horizontalAdvance(g->title()) > g->width() - 16 + kSlack) fault(w, "title does not fit its frame");
        }
    }

    void field(QWidget* w)
    {
        if (w->width() <= 0 || w->height() <= 0) {
            fault(w, "editable field of no size");
            return;
        }
        if (const QWidget* hit = coveredBy(w, window_, w->rect()))
            fault(w, "editable field covered at its centre by " + nameOf(hit));
    }

    // The texts of a data window and the cells a person types into.
    void dataWindow(rt::DataWindow& dw)
    {
        rt::DataStore& store = dw.store();
        if (!store.hasDef()) return;
        const rt::DataWindowDef& def = store.def();
        const rt::LayoutPainter painter(store);
        const bool rows = store.rowcount() > 0;
        const std::string where = dw.name() + "." ;
        for (const rt::ObjectDef& o : def.objects) {
            const bool detail = o.band == "detail";
            if (detail && !rows) continue;
            const long row = detail ? dw.firstVisibleRow() : 0;
            if (!painter.objectVisible(o, row)) continue;
            // An object that starts below its band is not drawn at all.
            if (o.kind != rt::ObjectKind::Text || o.y >= painter.bandHeight(o.band)) continue;
            const QRectF box = rt::LayoutPainter::objectRect(o, rt::PaintTarget{});
            const QString text = QString::fromStdString(painter.objectText(o, row)).replace("\r\n", "\n");
            const rt::FontSpec fs{o.font.face, double(o.font.size), o.font.weight, o.font.italic, o.font.underline};
            const int align = o.align == rt::Align::Center ? Qt::AlignHCenter
                              : o.align == rt::Align::Right ? Qt::AlignRight
                                                            : Qt::AlignLeft;
            if (!fits(rt::makeFont(fs), box, align | Qt::TextWordWrap, text))
                faults_.push_back(where + o.name + " \"" + text.simplified().left(24).toStdString() +
                                  "\": text does not fit its box of " + sizeText(box));
        }
        // Cells typed into: not covered by another control.
        auto* view = qobject_cast<QAbstractScrollArea*>(dw.widget());
        if (!rows || !view || !dw.enabled()) return;
        for (std::size_t i = 0; i < def.columns.size(); ++i) {
            if (def.columns[i].tabOrder <= 0) continue;
            const QRect cell = dw.cellRect(dw.firstVisibleRow(), int(i) + 1);
            if (cell.isEmpty() || !view->viewport()->rect().intersects(cell)) continue;
            if (const QWidget* hit = coveredBy(view->viewport(), window_, cell))
                faults_.push_back(where + def.columns[i].name + ": editable cell covered at its centre by " + nameOf(hit));
        }
    }

    void menus()
    {
        QMenuBar* bar = nullptr;
        if (auto* m = qobject_cast<QMainWindow*>(window_)) bar = m->menuWidget() ? qobject_cast<QMenuBar*>(m->menuWidget()) : nullptr;
        if (!bar) bar = window_->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        if (!bar || !bar->isVisibleTo(window_)) return;
        for (QAction* a : bar->actions()) {
            if (!a->isVisible() || a->isSeparator()) continue;
            const QRect g = bar->actionGeometry(a);
            const std::string name = "menu \"" + a->text().toStdString() + "\"";
            if (a->text().trimmed().isEmpty() && a->icon().isNull()) faults_.push_back(name + ": no caption");
            if (!a->isEnabled()) continue;
            if (g.isEmpty()) faults_.push_back(name + ": not shown on the menu bar");
            else if (!bar->rect().contains(g)) faults_.push_back(name + ": not wholly on the menu bar");
            if (QMenu* sub = a->menu())
                for (QAction* s : sub->actions())
                    if (s->isVisible() && !s->isSeparator() && s->text().trimmed().isEmpty() && s->icon().isNull())
                        faults_.push_back(name + " item: no caption");
        }
    }

    QWidget* window_;
    std::map<const QWidget*, rt::Control*> controls_;
    std::vector<std::string> faults_;
};

} // namespace

std::vector<std::string> inspect(QWidget* window, rt::Window* rtWindow)
{
    return Inspection(window, rtWindow).run();
}

} // namespace usability
