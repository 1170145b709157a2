#include "runtime/gui/layout_painter.h"

#include "runtime/gui/controls.h"
#include "runtime/gui/fonts.h"
#include "runtime/gui/units.h"
#include "runtime/text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <cstdlib>

namespace rt {

namespace {

bool isGeneral(const std::string& f)
{
    if (f.empty()) return true;
    std::string l;
    for (char c : f) l += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return l == "[general]";
}

Qt::Alignment alignOf(Align a)
{
    switch (a) {
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// Definitions write date patterns in either case ("yyyy-mm-dd"); the date
// types format the upper-case form. The named forms "[shortdate]" and
// "[time]" stand for the program's own short date and time of day.
std::string datePattern(const std::string& f)
{
    std::string out = f;
    for (const auto& [name, pattern] : {std::pair{std::string_view("[shortdate]"), std::string_view("YYYY-MM-DD")},
                                        std::pair{std::string_view("[time]"), std::string_view("HH:MM:SS")}}) {
        for (std::size_t at = out.find(name); at != std::string::npos; at = out.find(name, at + pattern.size()))
            out.replace(at, name.size(), pattern);
    }
    for (char& c : out)
        if (c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 's') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// A picture stretched to its box; read once and kept in the pixmap cache,
// since a list repaints it on every row. A file that does not load draws nothing.
void drawPictureFile(QPainter& p, const QRectF& r, const std::string& picture)
{
    const QString file = QString::fromStdString(resolvePictureFile(picture));
    QPixmap pm;
    if (!QPixmapCache::find(file, &pm)) {
        pm.load(file);
        if (!pm.isNull()) QPixmapCache::insert(file, pm);
    }
    if (!pm.isNull()) p.drawPixmap(r, pm, QRectF(pm.rect()));
}

} // namespace

std::string displayText(const Value& v, const std::string& format)
{
    if (v.isNull()) return {};
    const auto& s = v.storage();
    if (isGeneral(format)) {
        if (auto d = std::get_if<Date>(&s)) return d->format("YYYY-MM-DD");
        return v.toString();
    }
    if (auto p = std::get_if<long long>(&s)) return Decimal(*p).format(format);
    if (auto p = std::get_if<Decimal>(&s)) return p->format(format);
    if (auto p = std::get_if<double>(&s)) return Decimal::fromDouble(*p, Decimal::kMaxScale).format(format);
    if (auto p = std::get_if<Date>(&s)) return p->format(datePattern(format));
    if (auto p = std::get_if<DateTime>(&s)) return p->format(datePattern(format));
    if (auto p = std::get_if<Time>(&s)) return p->format(datePattern(format));
    return v.toString();
}

std::string cellDisplayText(DataStore& store, long row, int column)
{
    const DataWindowDef& def = store.def();
    if (column < 1 || column > static_cast<int>(def.columns.size())) return {};
    const ColumnDef& c = def.columns[column - 1];
    const Value v = store.getitem(row, column);
    switch (c.edit.style) {
    case EditStyle::CodeTable:
    case EditStyle::RadioButtons: {
        const std::string data = v.toString();
        for (const auto& e : c.edit.codeTable)
            if (e.data == data && !v.isNull()) return e.display;
        return v.isNull() ? std::string() : data;
    }
    case EditStyle::DropDownDW: {
        if (v.isNull()) return {};
        DataStore* child = store.getchild(c.name);
        if (child && child->columnNumber(c.edit.dddwDataColumn) > 0 && child->columnNumber(c.edit.dddwDisplayColumn) > 0) {
            const std::string data = v.toString();
            for (long r = 1; r <= child->rowcount(); ++r)
                if (child->getitemstring(r, c.edit.dddwDataColumn) == data)
                    return child->getitemstring(r, c.edit.dddwDisplayColumn);
        }
        return displayText(v, c.format);
    }
    case EditStyle::CheckBox: return c.edit.checkText;
    default: break;
    }
    if (c.edit.password && !v.isNull()) return std::string(v.toString().size(), '*');
    return displayText(v, c.format);
}

QColor definitionColor(const std::string& encoded, const QColor& fallback)
{
    if (encoded.empty()) return fallback;
    char* end = nullptr;
    const long long n = std::strtoll(encoded.c_str(), &end, 10);
    if (end == encoded.c_str()) return QColor(QString::fromStdString(encoded));
    switch (n) {
    case 33554432: return QColor(Qt::black);           // window text
    case 67108864: return QColor(0xf0, 0xf0, 0xf0);    // button face
    case 134217856: return QColor(0, 0, 0xff);         // link colour
    case 536870912: return QColor();                   // transparent
    case 1073741824: return QColor(Qt::white);         // window background
    default: break;
    }
    if (n < 0 || n > 0xffffff) return fallback;
    return QColor(static_cast<int>(n & 0xff), static_cast<int>((n >> 8) & 0xff), static_cast<int>((n >> 16) & 0xff));
}

int LayoutPainter::bandHeight(const std::string& band) const
{
    // A negative height is kept as given and takes no room.
    const BandDef* b = store_.def().findBand(band);
    return b ? std::max(0, b->height) : 0;
}

QRectF LayoutPainter::objectRect(const ObjectDef& o, const PaintTarget& t)
{
    return layoutToDevice({double(o.x), double(o.y), double(o.width), double(o.height)}, t.dpiX, t.dpiY)
        .translated(t.origin);
}

bool LayoutPainter::objectVisible(const ObjectDef& o, long row) const
{
    // An expression decides per row; the plain value stands where it has none
    // or cannot be worked out.
    if (o.visibleExpr.empty()) return o.visible;
    std::string err;
    const Value v = store_.evaluate(o.visibleExpr, row, &err);
    if (!err.empty() || v.isNull()) return o.visible;
    if (v.isString()) {
        const std::string s = v.toString();
        return s == "1" || s == "true" || s == "yes";
    }
    return v.toDouble() != 0;
}

Border LayoutPainter::objectBorder(const ObjectDef& o, long row) const
{
    if (o.borderExpr.empty()) return o.border;
    std::string err;
    const Value v = store_.evaluate(o.borderExpr, row, &err);
    if (!err.empty() || v.isNull()) return o.border;
    const double n = v.isString() ? std::atof(v.toString().c_str()) : v.toDouble();
    if (n < 0 || n > 6) return o.border;
    return static_cast<Border>(static_cast<int>(n));
}

std::string LayoutPainter::objectText(const ObjectDef& o, long row) const
{
    switch (o.kind) {
    case ObjectKind::Text:
    case ObjectKind::GroupBox: return o.text;
    case ObjectKind::Column: {
        if (row < 1) return {};
        const int col = store_.columnNumber(o.name);
        if (col < 1) return {};
        if (!o.format.empty()) return displayText(store_.getitem(row, col), o.format);
        return cellDisplayText(store_, row, col);
    }
    case ObjectKind::Compute: {
        std::string err;
        const Value v = store_.evaluate(o.expression, row, &err);
        if (!err.empty()) return "!";
        return displayText(v, o.format);
    }
    default: return {};
    }
}

void LayoutPainter::paintBand(QPainter& p, const std::string& band, long row, const PaintTarget& target,
                              const std::string& skipColumn) const
{
    for (const ObjectDef& o : store_.def().objects) {
        if (!sameName(o.band, band)) continue;
        if (!skipColumn.empty() && o.kind == ObjectKind::Column && sameName(o.name, skipColumn)) continue;
        if (!objectVisible(o, row)) continue;
        paintObject(p, o, row, target);
    }
}

void LayoutPainter::paintObject(QPainter& p, const ObjectDef& o, long row, const PaintTarget& t) const
{
    p.save();
    const QRectF r = objectRect(o, t);
    const QColor ink = definitionColor(o.color, QColor(Qt::black)).isValid() ? definitionColor(o.color, QColor(Qt::black))
                                                                            : QColor(Qt::black);
    const double penScale = t.dpiX / 96.0;
    switch (o.kind) {
    case ObjectKind::Line: {
        const QRectF a = layoutToDevice({double(o.x), double(o.y), 0, 0}, t.dpiX, t.dpiY).translated(t.origin);
        const QRectF b = layoutToDevice({double(o.x2), double(o.y2), 0, 0}, t.dpiX, t.dpiY).translated(t.origin);
        const double w = std::max(1.0, layoutToDevice({0, 0, double(o.penWidth), 0}, t.dpiX, t.dpiY).width());
        p.setPen(QPen(ink, w));
        p.drawLine(a.topLeft(), b.topLeft());
        break;
    }
    case ObjectKind::Rectangle:
    case ObjectKind::RoundRectangle:
    case ObjectKind::Ellipse: {
        const QColor fill = definitionColor(o.background);
        p.setPen(QPen(ink, std::max(1.0, penScale * o.penWidth)));
        p.setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
        if (o.kind == ObjectKind::Ellipse) p.drawEllipse(r);
        else if (o.kind == ObjectKind::RoundRectangle) p.drawRoundedRect(r, r.width() / 10, r.height() / 10);
        else p.drawRect(r);
        break;
    }
    case ObjectKind::Picture: {
        drawPictureFile(p, r, o.picture);
        break;
    }
    case ObjectKind::Report: break;
    case ObjectKind::Compute:
        // A computed field of bitmap(file) shows the picture, stretched to its box.
        if (lower(trim(o.expression)).rfind("bitmap", 0) == 0) {
            std::string err;
            const Value v = store_.evaluate(o.expression, row, &err);
            if (!err.empty() || v.isNull()) break;
            drawPictureFile(p, r, v.toString());
            break;
        }
        [[fallthrough]];
    default: {
        const QColor back = definitionColor(o.background);
        if (back.isValid()) p.fillRect(r, back);
        FontSpec fs{o.font.face, double(o.font.size), o.font.weight, o.font.italic, o.font.underline};
        p.setFont(makeFont(fs));
        p.setPen(ink);
        // A column with a check box shows the box before its caption.
        QRectF textRect = r;
        if (o.kind == ObjectKind::Column && row > 0) {
            const int col = store_.columnNumber(o.name);
            const ColumnDef* c = col > 0 ? &store_.def().columns[col - 1] : nullptr;
            // Radio buttons: one circle and caption per choice, side by side
            // in equal parts of the cell; the stored value's choice is filled.
            if (c && c->edit.style == EditStyle::RadioButtons && !c->edit.codeTable.empty()) {
                const auto& choices = c->edit.codeTable;
                const Value v = store_.getitem(row, col);
                const std::string current = v.isNull() ? std::string() : v.toString();
                const double part = r.width() / double(choices.size());
                const double side = std::min(r.height(), 13.0 * t.dpiY / 96.0);
                // Within whatever clip the caller set (a row's band on the screen).
                p.save();
                p.setClipRect(r.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
                for (size_t i = 0; i < choices.size(); ++i) {
                    const QRectF cellPart(r.left() + part * double(i), r.top(), part, r.height());
                    const QRectF circle(cellPart.left(), cellPart.top() + (cellPart.height() - side) / 2, side, side);
                    p.setBrush(Qt::NoBrush);
                    p.drawEllipse(circle);
                    if (!v.isNull() && choices[i].data == current) {
                        p.setBrush(ink);
                        p.drawEllipse(circle.adjusted(side * 0.3, side * 0.3, -side * 0.3, -side * 0.3));
                    }
                    p.drawText(cellPart.adjusted(side * 4 / 3, 0, 0, 0), int(Qt::AlignLeft | Qt::AlignVCenter),
                               QString::fromStdString(choices[i].display));
                }
                p.restore();
                break;
            }
            if (c && c->edit.style == EditStyle::CheckBox) {
                const double side = std::min(r.height(), 13.0 * t.dpiY / 96.0);
                QRectF box(r.left(), r.top() + (r.height() - side) / 2, side, side);
                p.drawRect(box);
                if (store_.getitem(row, col) == c->edit.onValue) {
                    p.drawLine(box.topLeft() + QPointF(side * 0.2, side * 0.5), box.topLeft() + QPointF(side * 0.45, side * 0.8));
                    p.drawLine(box.topLeft() + QPointF(side * 0.45, side * 0.8), box.topLeft() + QPointF(side * 0.85, side * 0.2));
                }
                textRect.setLeft(box.right() + side / 3);
            }
        }
        // Texts written by code carry the run time's CR LF line breaks.
        const QString text = QString::fromStdString(objectText(o, row)).replace("\r\n", "\n");
        // Lines break between words (and between Chinese characters), never
        // inside a number: a figure a little wider than its box runs past the
        // box's side instead of losing its last digits to a second, clipped line.
        const QFontMetricsF metrics(p.font());
        const double overrun = std::max(0.0, metrics.horizontalAdvance(text) - textRect.width());
        const bool oneWord = !text.contains(' ') && !text.contains('\n');
        p.save();
        p.setClipRect(r.adjusted(-1 - (oneWord ? overrun : 0), -1, 1 + (oneWord ? overrun : 0), 1), Qt::IntersectClip);
        // A button's caption sits in the middle of its face.
        const Qt::Alignment vertical = o.pushButton ? Qt::AlignVCenter : Qt::AlignTop;
        p.drawText(textRect, int(alignOf(o.align) | vertical | Qt::TextWordWrap), text);
        p.restore();
        break;
    }
    }
    // Borders.
    const Border border = objectBorder(o, row);
    if (o.kind != ObjectKind::Line && border != Border::None) {
        p.setBrush(Qt::NoBrush);
        const double w = std::max(1.0, penScale);
        switch (border) {
        case Border::Box:
        case Border::Resize:
            p.setPen(QPen(Qt::black, w));
            p.drawRect(r);
            break;
        case Border::ShadowBox:
            p.setPen(QPen(Qt::black, w));
            p.drawRect(r);
            p.fillRect(QRectF(r.left() + 3 * w, r.bottom(), r.width(), 2 * w), Qt::black);
            p.fillRect(QRectF(r.right(), r.top() + 3 * w, 2 * w, r.height()), Qt::black);
            break;
        case Border::Underline:
            p.setPen(QPen(Qt::black, w));
            p.drawLine(r.bottomLeft(), r.bottomRight());
            break;
        case Border::Lowered:
        case Border::Raised: {
            const QColor dark(Qt::darkGray), light(Qt::white);
            const bool low = border == Border::Lowered;
            p.setPen(QPen(low ? dark : light, w));
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(QPen(low ? light : dark, w));
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
            break;
        }
        default: break;
        }
    }
    p.restore();
}

namespace {

std::string groupKey(const DataStore& store, const GroupDef& g, long row)
{
    std::string key;
    for (const auto& c : g.columns) key += store.getitemstring(row, c) + '\x1f';
    return key;
}

double bandHeightAt(const LayoutPainter& lp, const std::string& band, double dpiY)
{
    return layoutToDevice({0, 0, 0, double(lp.bandHeight(band))}, 96, dpiY).height();
}

} // namespace

std::vector<BandPlacement> bandFlow(const DataStore& store, const LayoutPainter& lp, double dpiY)
{
    std::vector<GroupDef> groups = store.def().groups;
    std::sort(groups.begin(), groups.end(), [](const GroupDef& a, const GroupDef& b) { return a.level < b.level; });
    std::vector<BandPlacement> out;
    const long rows = store.rowcount();
    for (long r = 1; r <= rows; ++r) {
        // The outermost group whose key changes here; every group inside it
        // starts again with it.
        size_t changed = groups.size();
        for (size_t g = 0; g < groups.size(); ++g)
            if (r == 1 || groupKey(store, groups[g], r) != groupKey(store, groups[g], r - 1)) {
                changed = g;
                break;
            }
        if (r > 1)
            for (size_t g = groups.size(); g-- > changed;) {
                const std::string band = "trailer." + std::to_string(groups[g].level);
                out.push_back({band, r - 1, bandHeightAt(lp, band, dpiY)});
            }
        for (size_t g = changed; g < groups.size(); ++g) {
            const std::string band = "header." + std::to_string(groups[g].level);
            out.push_back({band, r, bandHeightAt(lp, band, dpiY), groups[g].newPage && r > 1});
        }
        out.push_back({"detail", r, bandHeightAt(lp, "detail", dpiY)});
    }
    for (size_t g = groups.size(); g-- > 0 && rows > 0;) {
        const std::string band = "trailer." + std::to_string(groups[g].level);
        out.push_back({band, rows, bandHeightAt(lp, band, dpiY)});
    }
    out.push_back({"summary", rows, bandHeightAt(lp, "summary", dpiY)});
    return out;
}

} // namespace rt
