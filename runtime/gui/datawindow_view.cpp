#include "runtime/gui/datawindow_view.h"

#include "runtime/gui/layout_painter.h"
#include "runtime/gui/print_layout.h"
#include "runtime/gui/units.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace rt {

namespace {

bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

DataWindowView::DataWindowView(DataWindow& dw) : dw_(dw)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    viewport()->setMouseTracking(true);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(p);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QObject::connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int) {
        if (!ready) return;
        dw_.refreshEditor();
        viewport()->update();
    });
    QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (syncing_ || !ready) return;
        dw_.firstRow_ = v + 1;
        dw_.refreshEditor();
        viewport()->update();
    });
}

int DataWindowView::px(int unitsDown) const { return unitsToPixelsY(unitsDown) > 0 ? static_cast<int>(unitsToPixelsY(unitsDown) + 0.5) : 0; }
int DataWindowView::headerHeight() const { return px(LayoutPainter(*dw_.store_).bandHeight("header")); }
int DataWindowView::footerHeight() const { return px(LayoutPainter(*dw_.store_).bandHeight("footer")); }
int DataWindowView::detailHeight() const
{
    if (!dw_.store_->hasDef()) return 20;
    int h = LayoutPainter(*dw_.store_).bandHeight("detail");
    if (h <= 0) {
        for (const auto& o : dw_.store_->def().objects)
            if (sameName(o.band, "detail")) h = std::max(h, (o.kind == ObjectKind::Line ? std::max(o.y, o.y2) : o.y + o.height) + 8);
    }
    return std::max(1, px(h > 0 ? h : 80));
}
int DataWindowView::dx() const { return horizontalScrollBar()->value(); }
int DataWindowView::contentWidth() const
{
    int right = 0;
    if (dw_.store_->hasDef())
        for (const auto& o : dw_.store_->def().objects)
            right = std::max(right, o.kind == ObjectKind::Line ? std::max(o.x, o.x2) : o.x + o.width);
    return layoutToScreen(0, 0, right, 0).width();
}
int DataWindowView::rowTop(long row) const
{
    if (grouped() && row >= dw_.firstRow_) {
        int end = headerHeight();
        for (const ShownBand& b : shownBands()) {
            if (b.band == "detail" && b.row == row) return b.top;
            end = b.top + b.height;
        }
        return end;
    }
    return headerHeight() + static_cast<int>(row - dw_.firstRow_) * detailHeight();
}

bool DataWindowView::grouped() const { return dw_.store_->hasDef() && !dw_.store_->def().groups.empty(); }
std::vector<DataWindowView::ShownBand> DataWindowView::shownBands() const
{
    std::vector<ShownBand> out;
    int y = headerHeight();
    const LayoutPainter lp(*dw_.store_);
    const long rows = dw_.store_->rowcount();
    for (const BandPlacement& b : bandFlow(*dw_.store_, lp, kScreenDpi)) {
        if (b.row < dw_.firstRow_ || (b.band == "summary" && rows < dw_.firstRow_)) continue;
        const int h = b.band == "detail" ? detailHeight() : static_cast<int>(b.height + 0.5);
        if (h <= 0) continue;
        out.push_back({b.band, b.row, y, h});
        y += h;
    }
    return out;
}

bool DataWindowView::event(QEvent* e)
{
    // Tab and Shift+Tab move between columns, not out of the control.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            dw_.handleKey(k->key(), k->modifiers());
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void DataWindowView::keyPressEvent(QKeyEvent* e) { dw_.handleKey(e->key(), e->modifiers()); }

bool DataWindowView::eventFilter(QObject* o, QEvent* e)
{
    if (o == editor && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        bool ours = isNavigationKey(k->key());
        if (!(cellEditor && cellEditor->keepsVerticalKeys()) && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) ours = true;
        if (ours) {
            dw_.handleKey(k->key(), k->modifiers());
            return true;
        }
        // Every other key: the key-down event first, then the edit field.
        {
            const int key = k->key();
            const auto mods = k->modifiers();
            dw_.raiseEvent("ue_keydown", [&] { return dw_.ue_keydown(key, mods); });
        }
    }
    if (o == editor && e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(o, e);
}

void DataWindowView::paintEvent(QPaintEvent*)
{
    if (!ready || !dw_.redraw_ || !dw_.store_->hasDef()) return;
    QPainter p(viewport());
    // Aggregates "for page" see the rows shown.
    const PageInfo before = dw_.store_->pageInfo();
    dw_.store_->setPageInfo(dw_.screenPage());
    struct Restore {
        DataStore& s;
        const PageInfo& p;
        ~Restore() { s.setPageInfo(p); }
    } restore{*dw_.store_, before};
    LayoutPainter lp(*dw_.store_);
    const bool grid = dw_.store_->def().presentation == Presentation::Grid;
    const int hh = headerHeight(), dh = detailHeight(), fh = footerHeight();
    const int h = viewport()->height();
    const std::string editCol = editor ? dw_.getcolumnname() : std::string();
    const long rows = dw_.store_->rowcount();
    long last = dw_.firstRow_ - 1;
    int afterRows = hh;
    if (grouped()) {
        for (const ShownBand& b : shownBands()) {
            if (b.top >= h - fh) break;
            const PaintTarget at{kScreenDpi, kScreenDpi, QPointF(-dx(), b.top)};
            if (b.band != "detail") {
                lp.paintBand(p, b.band, b.row, at);
                continue;
            }
            if (dw_.isselected(b.row)) p.fillRect(QRect(0, b.top, viewport()->width(), dh), palette().color(QPalette::Highlight).lighter(170));
            lp.paintBand(p, "detail", b.row, at, b.row == dw_.getrow() ? editCol : std::string());
            if (grid) {
                p.setPen(QColor(0xc0, 0xc0, 0xc0));
                p.drawLine(0, b.top + dh - 1, viewport()->width(), b.top + dh - 1);
            }
            last = b.row;
            afterRows = b.top + dh;
        }
    }
    for (long r = dw_.firstRow_; r <= rows && !grouped(); ++r) {
        const int top = rowTop(r);
        if (top >= h - fh) break;
        if (dw_.isselected(r)) p.fillRect(QRect(0, top, viewport()->width(), dh), palette().color(QPalette::Highlight).lighter(170));
        // What lies below the row's band is not part of the row.
        p.save();
        p.setClipRect(QRect(0, top, viewport()->width(), dh));
        lp.paintBand(p, "detail", r, {kScreenDpi, kScreenDpi, QPointF(-dx(), top)}, r == dw_.getrow() ? editCol : std::string());
        p.restore();
        if (grid) {
            p.setPen(QColor(0xc0, 0xc0, 0xc0));
            p.drawLine(0, top + dh - 1, viewport()->width(), top + dh - 1);
        }
        last = r;
    }
    if (!grouped()) {
        afterRows = rowTop(last + 1);
        if (last == rows) lp.paintBand(p, "summary", rows, {kScreenDpi, kScreenDpi, QPointF(-dx(), afterRows)});
    }
    if (hh > 0) {
        p.fillRect(QRect(0, 0, viewport()->width(), hh), viewport()->palette().color(QPalette::Window));
        lp.paintBand(p, "header", dw_.firstRow_ <= rows ? dw_.firstRow_ : 0, {kScreenDpi, kScreenDpi, QPointF(-dx(), 0)});
    }
    if (fh > 0) lp.paintBand(p, "footer", last, {kScreenDpi, kScreenDpi, QPointF(-dx(), h - fh)});
    if (grid) {
        p.setPen(QColor(0xc0, 0xc0, 0xc0));
        for (const auto& o : dw_.store_->def().objects)
            if (o.kind == ObjectKind::Column && o.visible && sameName(o.band, "detail")) {
                const int x = layoutToScreen(o.x + o.width, 0, 0, 0).x() - dx();
                p.drawLine(x, 0, x, afterRows);
            }
    }
}

void DataWindowView::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    dw_.clickAt(e->pos(), false);
}
void DataWindowView::mouseDoubleClickEvent(QMouseEvent* e) { dw_.clickAt(e->pos(), true); }
void DataWindowView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    dw_.releaseAt(e->pos());
}
void DataWindowView::mouseMoveEvent(QMouseEvent* e)
{
    QAbstractScrollArea::mouseMoveEvent(e);
    dw_.moveMouseTo(e->pos());
}
void DataWindowView::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    if (!ready) return;
    dw_.hasFocus_ = true;
    // A closing field hands the focus to the view for a moment only.
    if (dw_.focusToView_) return;
    // What the clerk types goes into the current cell's field.
    if (!editor) dw_.openEditor();
    else editor->setFocus(Qt::OtherFocusReason);
}
void DataWindowView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    if (ready) dw_.syncScrollBar();
}

} // namespace rt
