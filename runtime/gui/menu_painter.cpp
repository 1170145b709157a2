#include "runtime/gui/menu_painter.h"

#include "runtime/gui/application.h"
#include "runtime/gui/fonts.h"

#include <QAction>
#include <QApplication>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>

namespace rt {

namespace {

constexpr const char* kStyleProperty = "rtMenuStyle";

// Gap between the picture band and an entry's text, and the room the text
// keeps at the right end of an entry.
constexpr int kTextGap = 8;
constexpr int kRightPad = 12;
constexpr int kArrowWidth = 16;

QColor mix(const QColor& a, const QColor& b, double bShare)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * bShare),
                            float(a.greenF() + (b.greenF() - a.greenF()) * bShare),
                            float(a.blueF() + (b.blueF() - a.blueF()) * bShare));
}

bool hasStyle(const QObject* o)
{
    return o && o->property(kStyleProperty).metaType() == QMetaType::fromType<MenuStyle>();
}

MenuStyle styleOf(const QObject* o)
{
    return hasStyle(o) ? o->property(kStyleProperty).value<MenuStyle>() : MenuStyle();
}

// The style an entry is drawn in: its own, else its widget's.
MenuStyle entryStyle(const QAction* a, const QWidget* w) { return hasStyle(a) ? styleOf(a) : styleOf(w); }

const QAction* entryAt(const QWidget* w, const QRect& r)
{
    if (const auto* m = qobject_cast<const QMenu*>(w)) return m->actionAt(r.center());
    if (const auto* b = qobject_cast<const QMenuBar*>(w)) return b->actionAt(r.center());
    return nullptr;
}

// A band in its colour across r; a gradient runs over `span` (the whole band,
// of which r may be a piece) from the light tint to the colour.
void fillBand(QPainter& p, const QRect& r, const QRect& span, const QColor& c, bool gradient, Qt::Orientation o)
{
    if (!gradient) {
        p.fillRect(r, c);
        return;
    }
    QLinearGradient g = o == Qt::Horizontal ? QLinearGradient(span.left(), 0, span.right() + 1, 0)
                                            : QLinearGradient(0, span.top(), 0, span.bottom() + 1);
    g.setColorAt(0, bandTint(c));
    g.setColorAt(1, c);
    p.fillRect(r, g);
}

int mnemonicFlag(const QStyle* style, const QStyleOption* o, const QWidget* w)
{
    return style->styleHint(QStyle::SH_UnderlineShortcut, o, w) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
}

class MenuPainter : public QProxyStyle {
public:
    // The width of the picture band of a menu: room for a small picture, or
    // for a line of the menu's text when that is taller.
    int bandWidth(const QWidget* w) const
    {
        const int icon = proxy()->pixelMetric(PM_SmallIconSize, nullptr, w);
        return std::max(icon, w ? w->fontMetrics().height() : icon) + 10;
    }

    int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override
    {
        if (hasStyle(w) && qobject_cast<const QMenu*>(w)) {
            switch (m) {
            case PM_MenuHMargin: return 0;
            case PM_MenuVMargin: return 2;
            case PM_MenuPanelWidth: return 1;
            default: break;
            }
        }
        return QProxyStyle::pixelMetric(m, o, w);
    }

    QSize sizeFromContents(ContentsType t, const QStyleOption* o, const QSize& size, const QWidget* w) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(o);
        if (!item || !hasStyle(w)) return QProxyStyle::sizeFromContents(t, o, size, w);
        if (t == CT_MenuItem && qobject_cast<const QMenu*>(w)) {
            if (item->menuItemType == QStyleOptionMenuItem::Separator) return QSize(bandWidth(w) + 2 * kTextGap, 7);
            int width = bandWidth(w) + kTextGap + size.width() + kRightPad;
            if (item->text.contains(u'\t')) width += item->reservedShortcutWidth + 2 * kTextGap;
            if (item->menuItemType == QStyleOptionMenuItem::SubMenu) width += kArrowWidth;
            const int icon = proxy()->pixelMetric(PM_SmallIconSize, o, w);
            return QSize(std::max(width, 100), std::max(size.height(), icon) + 8);
        }
        if (t == CT_MenuBarItem) return size + QSize(16, 8);
        return QProxyStyle::sizeFromContents(t, o, size, w);
    }

    void drawPrimitive(PrimitiveElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override
    {
        if (!hasStyle(w)) return QProxyStyle::drawPrimitive(e, o, p, w);
        const MenuStyle s = styleOf(w);
        const MenuColours c = menuColours(s);
        switch (e) {
        case PE_PanelMenu:
            menuGround(*p, o->rect, w, s, c);
            return;
        case PE_FrameMenu:
            p->save();
            p->setPen(mix(c.back, c.text, 0.45));
            p->setBrush(Qt::NoBrush);
            p->drawRect(o->rect.adjusted(0, 0, -1, -1));
            p->restore();
            return;
        case PE_PanelMenuBar:
            return;   // the title band covers the whole bar
        case PE_PanelButtonTool:
            if ((o->state & State_Enabled) && (o->state & (State_MouseOver | State_Sunken | State_On))) {
                p->fillRect(o->rect, c.toolbarHighlight);
                return;
            }
            if (o->state & State_AutoRaise) return;
            break;
        default:
            break;
        }
        QProxyStyle::drawPrimitive(e, o, p, w);
    }

    void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override
    {
        if (!hasStyle(w)) return QProxyStyle::drawControl(e, o, p, w);
        switch (e) {
        case CE_MenuItem:
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(o)) {
                drawEntry(*item, *p, w);
                return;
            }
            break;
        case CE_MenuEmptyArea: {
            const MenuStyle s = styleOf(w);
            menuGround(*p, o->rect, w, s, menuColours(s));
            return;
        }
        case CE_MenuBarItem:
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(o)) {
                drawTitle(*item, *p, w);
                return;
            }
            break;
        case CE_MenuBarEmptyArea: {
            const MenuStyle s = styleOf(w);
            fillBand(*p, o->rect, w->rect(), menuColours(s).title, s.titleGradient, Qt::Vertical);
            return;
        }
        case CE_ToolBar: {
            const MenuStyle s = styleOf(w);
            fillBand(*p, o->rect, o->rect, menuColours(s).toolbarBack, s.toolbarGradient, Qt::Vertical);
            return;
        }
        case CE_ToolButtonLabel:
            if ((o->state & State_Enabled) && (o->state & (State_MouseOver | State_Sunken | State_On))) {
                QStyleOptionToolButton lit = *qstyleoption_cast<const QStyleOptionToolButton*>(o);
                lit.palette.setColor(QPalette::ButtonText, menuColours(styleOf(w)).highlightText);
                return QProxyStyle::drawControl(e, &lit, p, w);
            }
            break;
        default:
            break;
        }
        QProxyStyle::drawControl(e, o, p, w);
    }

private:
    // The menu's own back colour with its picture band at the left.
    void menuGround(QPainter& p, const QRect& r, const QWidget* w, const MenuStyle& s, const MenuColours& c) const
    {
        p.fillRect(r, c.back);
        const int left = w ? proxy()->pixelMetric(PM_MenuPanelWidth, nullptr, w) : r.left();
        const QRect band(left, r.top(), bandWidth(w), r.height());
        fillBand(p, band & r, band, c.bitmap, s.bitmapGradient, Qt::Horizontal);
    }

    void drawEntry(const QStyleOptionMenuItem& o, QPainter& p, const QWidget* w) const
    {
        const MenuStyle s = entryStyle(entryAt(w, o.rect), w);
        const MenuColours c = menuColours(s);
        const QRect r = o.rect;
        const QRect band(r.left(), r.top(), bandWidth(w), r.height());
        p.save();
        p.fillRect(r, c.back);
        fillBand(p, band, band, c.bitmap, s.bitmapGradient, Qt::Horizontal);
        if (o.menuItemType == QStyleOptionMenuItem::Separator) {
            p.setPen(mix(c.back, c.text, 0.35));
            const int y = r.center().y();
            p.drawLine(band.right() + kTextGap, y, r.right() - kTextGap / 2, y);
            p.restore();
            return;
        }
        const bool enabled = o.state & State_Enabled;
        const bool lit = enabled && (o.state & State_Selected);
        const QRect textArea(band.right() + 1, r.top(), r.right() - band.right(), r.height());
        if (lit) p.fillRect(textArea, c.highlight);

        if (o.checkType != QStyleOptionMenuItem::NotCheckable && o.checked) {
            QStyleOptionMenuItem check = o;
            check.rect = QRect(band.center().x() - 6, band.center().y() - 6, 13, 13);
            check.palette.setColor(QPalette::Text, c.text);
            check.palette.setColor(QPalette::WindowText, c.text);
            proxy()->drawPrimitive(PE_IndicatorMenuCheckMark, &check, &p, w);
        } else if (s.menuBitmaps && !o.icon.isNull()) {
            const int size = proxy()->pixelMetric(PM_SmallIconSize, &o, w);
            const QPixmap pm = o.icon.pixmap(QSize(size, size), enabled ? QIcon::Normal : QIcon::Disabled);
            const QSize shown = pm.deviceIndependentSize().toSize();
            const QPoint at(band.center().x() - shown.width() / 2, band.center().y() - shown.height() / 2);
            p.drawPixmap(QRect(at, shown), pm);
        }

        const QColor ink = !enabled ? c.disabledText : lit ? c.highlightText : c.text;
        p.setPen(ink);
        p.setFont(o.font);
        QString text = o.text, shortcut;
        if (const qsizetype tab = text.indexOf(u'\t'); tab >= 0) {
            shortcut = text.mid(tab + 1);
            text = text.left(tab);
        }
        const int flags = Qt::AlignVCenter | Qt::TextSingleLine | mnemonicFlag(proxy(), &o, w);
        const int arrow = o.menuItemType == QStyleOptionMenuItem::SubMenu ? kArrowWidth : 0;
        const QRect textRect = textArea.adjusted(kTextGap, 0, -(kRightPad + arrow), 0);
        p.drawText(textRect, flags | Qt::AlignLeft, text);
        if (!shortcut.isEmpty()) p.drawText(textRect, flags | Qt::AlignRight, shortcut);
        if (arrow) {
            QStyleOptionMenuItem a = o;
            a.rect = QRect(r.right() - kArrowWidth - 2, r.top(), kArrowWidth, r.height());
            for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
                a.palette.setColor(role, ink);
            a.state = enabled ? State_Enabled : State_None;
            proxy()->drawPrimitive(PE_IndicatorArrowRight, &a, &p, w);
        }
        p.restore();
    }

    void drawTitle(const QStyleOptionMenuItem& o, QPainter& p, const QWidget* w) const
    {
        const MenuStyle s = entryStyle(entryAt(w, o.rect), w);
        const MenuColours c = menuColours(s);
        p.save();
        fillBand(p, o.rect, w->rect(), c.title, s.titleGradient, Qt::Vertical);
        const bool enabled = o.state & State_Enabled;
        const bool lit = enabled && (o.state & (State_Selected | State_Sunken));
        if (lit) p.fillRect(o.rect.adjusted(1, 1, -1, -1), c.highlight);
        p.setPen(!enabled ? mix(c.titleText, c.title, 0.5) : lit ? c.highlightText : c.titleText);
        p.setFont(hasStyle(entryAt(w, o.rect)) ? menuFont(s) : w->font());
        p.drawText(o.rect, Qt::AlignCenter | Qt::TextSingleLine | mnemonicFlag(proxy(), &o, w), o.text);
        p.restore();
    }
};

// One painter serves every menu of the application.
QStyle* painter()
{
    static QPointer<MenuPainter> shared;
    if (!shared) {
        shared = new MenuPainter;
        shared->setParent(QCoreApplication::instance());
    }
    return shared;
}

} // namespace

QColor bandTint(const QColor& c) { return mix(c, Qt::white, 0.6); }

MenuColours menuColours(const MenuStyle& s)
{
    const QPalette pal = QApplication::palette();
    auto or_ = [&](const QColor& own, QPalette::ColorRole role) { return own.isValid() ? own : pal.color(role); };
    MenuColours c;
    c.text = or_(s.menuTextColor, QPalette::WindowText);
    c.back = or_(s.menuBackColor, QPalette::Window);
    c.highlight = or_(s.menuHighlightColor, QPalette::Highlight);
    c.highlightText = pal.color(QPalette::HighlightedText);
    c.disabledText = mix(c.text, c.back, 0.55);
    c.title = or_(s.titleBackColor, QPalette::Highlight);
    c.titleText = pal.color(QPalette::HighlightedText);   // the caption text colour
    c.bitmap = or_(s.bitmapBackColor, QPalette::Button);
    c.toolbarText = or_(s.toolbarTextColor, QPalette::ButtonText);
    c.toolbarBack = or_(s.toolbarBackColor, QPalette::Button);
    c.toolbarHighlight = or_(s.toolbarHighlightColor, QPalette::Highlight);
    return c;
}

QFont menuFont(const MenuStyle& s)
{
    return makeFont({s.faceName, double(s.textSize < 0 ? -s.textSize : s.textSize), s.weight});
}

void setMenuLook(QWidget* w, const MenuStyle& s, MenuPart part)
{
    ensureApplication();
    w->setProperty(kStyleProperty, QVariant::fromValue(s));
    w->setFont(menuFont(s));
    const MenuColours c = menuColours(s);
    QPalette p = w->palette();
    if (part == MenuPart::ToolBar || part == MenuPart::ToolButton) {
        p.setColor(QPalette::ButtonText, c.toolbarText);
        p.setColor(QPalette::WindowText, c.toolbarText);
        p.setColor(QPalette::Button, c.toolbarBack);
        p.setColor(QPalette::Window, c.toolbarBack);
        p.setColor(QPalette::Highlight, c.toolbarHighlight);
    } else {
        p.setColor(QPalette::WindowText, c.text);
        p.setColor(QPalette::ButtonText, c.text);
        p.setColor(QPalette::Window, c.back);
        p.setColor(QPalette::Highlight, c.highlight);
    }
    w->setPalette(p);
    if (w->style() != painter()) w->setStyle(painter());
    w->update();
}

void setMenuLook(QAction* a, const MenuStyle& s)
{
    a->setProperty(kStyleProperty, QVariant::fromValue(s));
    a->setFont(menuFont(s));
}

} // namespace rt
