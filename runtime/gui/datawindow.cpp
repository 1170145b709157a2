#include "runtime/gui/datawindow.h"

#include "runtime/gui/application.h"
#include "runtime/gui/layout_painter.h"
#include "runtime/gui/print_layout.h"
#include "runtime/gui/runtime_error.h"
#include "runtime/gui/units.h"
#include "runtime/messagebox.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTreeView>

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

// The drop-down list of a code table or drop-down data window; it tells the
// control before the list opens so that its owner can narrow the rows.
class DropDownCombo : public QComboBox {
public:
    explicit DropDownCombo(QWidget* parent) : QComboBox(parent) {}
    std::function<void()> beforePopup;
    void showPopup() override
    {
        if (beforePopup) beforePopup();
        QComboBox::showPopup();
    }
};

// The columns a drop-down data window shows when it drops: the visible
// columns and computed fields of its child's detail band, left to right.
std::vector<const ObjectDef*> dropDownListObjects(const DataWindowDef& child)
{
    std::vector<const ObjectDef*> out;
    for (const ObjectDef& o : child.objects)
        if (sameName(o.band, "detail") && o.visible && (o.kind == ObjectKind::Column || o.kind == ObjectKind::Compute))
            out.push_back(&o);
    std::stable_sort(out.begin(), out.end(), [](const ObjectDef* a, const ObjectDef* b) { return a->x < b->x; });
    return out;
}

// Fills the list of a drop-down data window from its child's rows. One model
// column per shown object; the display column keeps the raw display value
// (what the edit field shows and accepttext looks up) with the data value
// under Qt::UserRole, and is added as a hidden column when the child's
// layout does not show it.
void fillDropDownModel(QStandardItemModel& model, DataStore* child, const ColumnDef& c, int& displayModelColumn)
{
    model.setRowCount(0);
    std::vector<const ObjectDef*> shown;
    if (child && child->hasDef()) shown = dropDownListObjects(child->def());
    displayModelColumn = -1;
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i]->kind == ObjectKind::Column && sameName(shown[i]->name, c.edit.dddwDisplayColumn))
            displayModelColumn = static_cast<int>(i);
    const int columns = static_cast<int>(shown.size()) + (displayModelColumn < 0 ? 1 : 0);
    if (displayModelColumn < 0) displayModelColumn = columns - 1;
    model.setColumnCount(columns);
    if (!child) return;
    LayoutPainter painter(*child);
    for (long r = 1; r <= child->rowcount(); ++r) {
        QList<QStandardItem*> items;
        for (int col = 0; col < columns; ++col) {
            auto* item = new QStandardItem;
            item->setEditable(false);
            if (col == displayModelColumn) {
                item->setText(QString::fromStdString(child->getitemstring(r, c.edit.dddwDisplayColumn)));
                item->setData(QString::fromStdString(child->getitemstring(r, c.edit.dddwDataColumn)), Qt::UserRole);
            } else {
                item->setText(QString::fromStdString(painter.objectText(*shown[col], r)));
            }
            items.append(item);
        }
        model.appendRow(items);
    }
}

// The kind of mask a column's edit mask is, by the column's type.
EditMask::MaskType maskTypeOf(ColType t)
{
    switch (t) {
    case ColType::Date: return EditMask::MaskType::Date;
    case ColType::DateTime: return EditMask::MaskType::DateTime;
    case ColType::Time: return EditMask::MaskType::Time;
    case ColType::Long:
    case ColType::Decimal:
    case ColType::Number: return EditMask::MaskType::Number;
    default: return EditMask::MaskType::String;
    }
}

} // namespace

// --- the view ------------------------------------------------------------------

class DataWindowView : public QAbstractScrollArea {
public:
    explicit DataWindowView(DataWindow& dw) : dw_(dw)
    {
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setAutoFillBackground(true);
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

    QWidget* editor = nullptr;
    std::function<std::string()> editorText;
    std::function<void(const std::string&)> setEditorText;
    bool syncing_ = false;
    bool ready = false;   // the control around the view is fully built

    int px(int unitsDown) const { return unitsToPixelsY(unitsDown) > 0 ? static_cast<int>(unitsToPixelsY(unitsDown) + 0.5) : 0; }
    int headerHeight() const { return px(LayoutPainter(*dw_.store_).bandHeight("header")); }
    int footerHeight() const { return px(LayoutPainter(*dw_.store_).bandHeight("footer")); }
    int detailHeight() const
    {
        if (!dw_.store_->hasDef()) return 20;
        int h = LayoutPainter(*dw_.store_).bandHeight("detail");
        if (h <= 0) {
            for (const auto& o : dw_.store_->def().objects)
                if (sameName(o.band, "detail")) h = std::max(h, (o.kind == ObjectKind::Line ? std::max(o.y, o.y2) : o.y + o.height) + 8);
        }
        return std::max(1, px(h > 0 ? h : 80));
    }
    int dx() const { return horizontalScrollBar()->value(); }
    // Width of the layout: the right edge of its furthest object.
    int contentWidth() const
    {
        int right = 0;
        if (dw_.store_->hasDef())
            for (const auto& o : dw_.store_->def().objects)
                right = std::max(right, o.kind == ObjectKind::Line ? std::max(o.x, o.x2) : o.x + o.width);
        return layoutToScreen(0, 0, right, 0).width();
    }
    int rowTop(long row) const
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

    // With groups the rows are laid out with their group headers and
    // trailers between them, as printing does; without, at equal steps.
    bool grouped() const { return dw_.store_->hasDef() && !dw_.store_->def().groups.empty(); }
    struct ShownBand {
        std::string band;
        long row;
        int top, height;
    };
    // The bands from the first shown row on, with their tops in pixels.
    std::vector<ShownBand> shownBands() const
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

protected:
    bool event(QEvent* e) override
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

    void keyPressEvent(QKeyEvent* e) override { dw_.handleKey(e->key(), e->modifiers()); }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == editor && e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const bool multiLine = qobject_cast<QPlainTextEdit*>(editor) != nullptr;
            const bool combo = qobject_cast<QComboBox*>(editor) != nullptr;
            bool ours = isNavigationKey(k->key());
            if (!multiLine && !combo && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) ours = true;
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

    void paintEvent(QPaintEvent*) override
    {
        if (!ready || !dw_.redraw_ || !dw_.store_->hasDef()) return;
        QPainter p(viewport());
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
            lp.paintBand(p, "detail", r, {kScreenDpi, kScreenDpi, QPointF(-dx(), top)}, r == dw_.getrow() ? editCol : std::string());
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

    void mousePressEvent(QMouseEvent* e) override
    {
        setFocus(Qt::MouseFocusReason);
        dw_.clickAt(e->pos(), false);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override { dw_.clickAt(e->pos(), true); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton) return;
        const QPoint pos = e->pos();
        dw_.raiseEvent("ue_lbuttonup", [&] { return dw_.ue_lbuttonup(0, pos.x(), pos.y()); });
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QAbstractScrollArea::focusInEvent(e);
        if (ready) dw_.hasFocus_ = true;
        if (ready && !editor) dw_.openEditor();
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QAbstractScrollArea::resizeEvent(e);
        if (ready) dw_.syncScrollBar();
    }

private:
    DataWindow& dw_;
};

// --- the control -----------------------------------------------------------------

DataWindow::DataWindow(Object& owner, std::string name)
    : Control(owner, std::move(name), new DataWindowView(*this)),
      ownStore_(std::make_unique<DataStore>()), store_(ownStore_.get())
{
    view_ = static_cast<DataWindowView*>(widget());
    bindStore();
    view_->ready = true;
    focusConnection_ = QObject::connect(qApp, &QApplication::focusChanged, view_, [this](QWidget* old, QWidget* now) {
        auto inside = [this](QWidget* w) { return w && (w == view_ || view_->isAncestorOf(w)); };
        if (inside(old) && !inside(now)) focusLost();
    });
}

DataWindow::~DataWindow()
{
    QObject::disconnect(focusConnection_);
    if (view_->editor) {
        QWidget* e = view_->editor;
        closeEditor();
        delete e;
    }
    if (observer_) store_->removeObserver(observer_);
    store_->setDbErrorHandler(nullptr);
}

void DataWindow::bindStore()
{
    observer_ = store_->addObserver([this](const DataChange& c) { onStoreChange(c); });
    store_->setDbErrorHandler([this](const DbError& e) -> int {
        long rc = 0;
        rc = raiseEvent("dberror", [&] { return dberror(e); });
        if (rc == 0) messagebox("数据窗口错误", e.text, Icon::StopSign, Buttons::OK, 1);
        return static_cast<int>(rc);
    });
}

long DataWindow::raiseEvent(const char* event, const std::function<long()>& h)
{
    long rc = 0;
    Window* w = enclosingWindow();
    runGuarded(w ? w->name() : std::string(), name(), event, [&] { rc = h(); });
    return rc;
}

int DataWindow::setDataObject(DataWindowDefPtr def)
{
    closeEditor();
    const int rc = store_->setDataObject(std::move(def));
    if (rc == 1) {
        const auto seq = tabSequence();
        column_ = seq.empty() ? 0 : seq.front();
        firstRow_ = 1;
        selected_.clear();
        syncScrollBar();
        view_->viewport()->update();
    }
    return rc;
}

int DataWindow::setDataObject(std::string_view registeredName)
{
    auto def = findDef(registeredName);
    if (!def) return -1;
    return setDataObject(def);
}

std::string DataWindow::dataObject() const { return store_->hasDef() ? store_->def().name : std::string(); }
int DataWindow::settransobject(Transaction& t) { return store_->settransobject(t); }

long DataWindow::retrieve(const std::vector<Value>& args)
{
    closeEditor();
    const long n = store_->retrieve(args);
    if (n > 0 && store_->getrow() == 0) store_->setrow(1);
    if (hasFocus_) openEditor();
    return n;
}

int DataWindow::update(bool acceptText, bool resetFlags)
{
    if (acceptText && accepttext() != 1) return -1;
    return store_->update(false, resetFlags);
}

int DataWindow::reset()
{
    closeEditor();
    return store_->reset();
}

int DataWindow::print()
{
    accepttext();
    return PrintLayout(*store_).print();
}

int DataWindow::printpreview()
{
    accepttext();
    return PrintLayout(*store_).printPreview(widget()->window());
}

long DataWindow::insertrow(long beforeRow) { return store_->insertrow(beforeRow); }
int DataWindow::deleterow(long row) { return store_->deleterow(row); }

std::vector<int> DataWindow::tabSequence() const
{
    std::vector<int> seq;
    if (!store_->hasDef()) return seq;
    const auto& cols = store_->def().columns;
    for (size_t i = 0; i < cols.size(); ++i) {
        const auto& c = cols[i];
        if (c.tabOrder <= 0 || c.protect || !c.visible || !c.computed.empty()) continue;
        const ObjectDef* o = store_->def().findObject(c.name);
        if (o && !o->visible) continue;
        seq.push_back(static_cast<int>(i) + 1);
    }
    std::stable_sort(seq.begin(), seq.end(), [&](int a, int b) { return cols[a - 1].tabOrder < cols[b - 1].tabOrder; });
    return seq;
}

std::string DataWindow::getcolumnname() const
{
    if (!store_->hasDef() || column_ < 1 || column_ > static_cast<int>(store_->def().columns.size())) return {};
    return store_->def().columns[column_ - 1].name;
}

int DataWindow::setcolumn(int column)
{
    const auto seq = tabSequence();
    if (std::find(seq.begin(), seq.end(), column) == seq.end()) return -1;
    moveTo(getrow(), column, false);
    return column_ == column ? 1 : -1;
}

int DataWindow::setcolumn(std::string_view column) { return setcolumn(store_->columnNumber(column)); }

int DataWindow::setrow(long row)
{
    if (row < 1 || row > rowcount()) return -1;
    moveTo(row, column_, false);
    return getrow() == row ? 1 : -1;
}

int DataWindow::setfocus()
{
    if (!widget()->isEnabled()) return -1;
    view_->setFocus(Qt::OtherFocusReason);
    hasFocus_ = true;
    if (!view_->editor) openEditor();
    return 1;
}

int DataWindow::rowsPerPage() const
{
    const int avail = view_->viewport()->height() - view_->headerHeight() - view_->footerHeight();
    if (view_->grouped()) {
        int fit = 0;
        for (const auto& b : view_->shownBands())
            if (b.band == "detail" && b.top + b.height <= view_->headerHeight() + avail) ++fit;
        return std::max(1, fit);
    }
    return std::max(1, avail / view_->detailHeight());
}

void DataWindow::syncScrollBar()
{
    QScrollBar* sb = view_->verticalScrollBar();
    view_->syncing_ = true;
    const long rows = rowcount();
    sb->setRange(0, static_cast<int>(std::max(0L, rows - rowsPerPage())));
    sb->setPageStep(rowsPerPage());
    firstRow_ = std::clamp(firstRow_, 1L, std::max(1L, rows));
    sb->setValue(static_cast<int>(firstRow_ - 1));
    QScrollBar* hb = view_->horizontalScrollBar();
    hb->setRange(0, std::max(0, view_->contentWidth() - view_->viewport()->width()));
    hb->setPageStep(view_->viewport()->width());
    view_->syncing_ = false;
}

int DataWindow::scrolltorow(long row)
{
    if (rowcount() == 0) return -1;
    row = std::clamp(row, 1L, rowcount());
    if (row < firstRow_) firstRow_ = row;
    else if (row >= firstRow_ + rowsPerPage()) firstRow_ = row - rowsPerPage() + 1;
    syncScrollBar();
    moveTo(row, column_, false);
    view_->viewport()->update();
    return 1;
}

int DataWindow::selectrow(long row, bool select)
{
    if (row == 0) {
        if (select)
            for (long r = 1; r <= rowcount(); ++r) selected_.insert(r);
        else
            selected_.clear();
    } else {
        if (row < 0 || row > rowcount()) return -1;
        if (select) selected_.insert(row);
        else selected_.erase(row);
    }
    view_->viewport()->update();
    return 1;
}

bool DataWindow::isselected(long row) const { return selected_.count(row) > 0; }

long DataWindow::getselectedrow(long afterRow) const
{
    auto it = selected_.upper_bound(afterRow);
    return it == selected_.end() ? 0 : *it;
}

int DataWindow::setredraw(bool on)
{
    redraw_ = on;
    view_->viewport()->setUpdatesEnabled(on);
    if (on) {
        syncScrollBar();
        view_->viewport()->update();
    }
    return 1;
}

QRect DataWindow::cellRect(long row, int column) const
{
    if (!store_->hasDef() || row < firstRow_ || row > rowcount() || column < 1) return {};
    const ObjectDef* o = store_->def().findObject(store_->def().columns[column - 1].name);
    if (!o || o->kind != ObjectKind::Column || !sameName(o->band, "detail")) return {};
    return layoutToScreen(o->x, o->y, o->width, o->height).translated(-view_->dx(), view_->rowTop(row));
}

std::pair<long, std::string> DataWindow::objectAt(QPoint pos) const
{
    if (!store_->hasDef()) return {0, {}};
    const int hh = view_->headerHeight(), dh = view_->detailHeight();
    std::string band = "header";
    long row = 0;
    int top = 0;
    if (pos.y() >= hh && view_->grouped()) {
        band.clear();
        for (const auto& b : view_->shownBands())
            if (pos.y() >= b.top && pos.y() < b.top + b.height) {
                // A group header or trailer answers the row it stands for.
                band = b.band;
                row = b.band == "summary" ? 0 : b.row;
                top = b.top;
                break;
            }
        if (band.empty()) return {0, {}};
    } else if (pos.y() >= hh) {
        const long r = firstRow_ + (pos.y() - hh) / dh;
        if (r <= rowcount()) {
            band = "detail";
            row = r;
            top = view_->rowTop(r);
        } else {
            band = "summary";
            top = view_->rowTop(rowcount() + 1);
        }
    }
    const LayoutPainter lp(*const_cast<DataStore*>(store_));
    const auto& objs = store_->def().objects;
    // The topmost object wins: later objects are painted over earlier ones.
    for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
        if (!sameName(it->band, band) || it->kind == ObjectKind::Line) continue;
        if (!lp.objectVisible(*it, row)) continue;
        const QRect r = layoutToScreen(it->x, it->y, it->width, it->height).translated(-view_->dx(), top);
        if (r.contains(pos)) return {row, it->name};
    }
    return {row, {}};
}

void DataWindow::clickAt(QPoint pos, bool doubleClick)
{
    auto [row, object] = objectAt(pos);
    raiseEvent(doubleClick ? "doubleclicked" : "clicked", [&] {
        return doubleClick ? doubleclicked(pos.x(), pos.y(), row, object) : clicked(pos.x(), pos.y(), row, object);
    });
    const ObjectDef* clickedObject = object.empty() ? nullptr : store_->def().findObject(object);
    const bool button = !doubleClick && clickedObject && clickedObject->pushButton;
    auto raiseButton = [&] {
        if (button) raiseEvent("buttonclicked", [&] { return buttonclicked(row, object); });
    };
    if (doubleClick || row < 1 || object.empty()) return raiseButton();
    const int col = store_->columnNumber(object);
    const auto seq = tabSequence();
    if (col < 1 || std::find(seq.begin(), seq.end(), col) == seq.end()) {
        if (row != getrow()) moveTo(row, column_, true);
        return raiseButton();
    }
    moveTo(row, col, true);
    if (getrow() != row || column_ != col) return;
    const ColumnDef& c = store_->def().columns[col - 1];
    // A radio button column takes the choice under the pointer.
    if (c.edit.style == EditStyle::RadioButtons && !c.edit.codeTable.empty()) {
        const QRect cell = cellRect(row, col);
        if (cell.width() <= 0) return;
        const int n = static_cast<int>(c.edit.codeTable.size());
        const int index = std::clamp((pos.x() - cell.left()) * n / cell.width(), 0, n - 1);
        chooseRadio(row, col, index);
        return;
    }
    // A check box changes with the click itself.
    if (c.edit.style == EditStyle::CheckBox) {
        const bool on = store_->getitem(row, col) == c.edit.onValue;
        const Value next = on ? c.edit.offValue : c.edit.onValue;
        const std::string data = next.toString();
        long rc = 0;
        rc = raiseEvent("itemchanged", [&] { return itemchanged(row, c.name, data); });
        if (rc == 0) store_->setitem(row, col, next);
    }
}

void DataWindow::chooseRadio(long row, int col, int index)
{
    const ColumnDef& c = store_->def().columns[col - 1];
    if (index < 0 || index >= static_cast<int>(c.edit.codeTable.size())) return;
    const std::string data = c.edit.codeTable[static_cast<size_t>(index)].data;
    const Value current = store_->getitem(row, col);
    if (!current.isNull() && current.toString() == data) return;
    const std::optional<Value> value = Value(data).convertTo(c.type);
    if (!value) {
        itemErrorAnswer(row, c.name, data);
        return;
    }
    long rc = 0;
    rc = raiseEvent("itemchanged", [&] { return itemchanged(row, c.name, data); });
    if (rc == 0) store_->setitem(row, col, *value);
    view_->viewport()->update();
}

void DataWindow::moveTo(long row, int column, bool viaUser)
{
    const long oldRow = getrow();
    const int oldCol = column_;
    if (row == oldRow && column == oldCol) {
        if (view_->hasFocus() || view_->editor) refreshEditor();
        return;
    }
    if (accepttext() != 1 && viaUser) return;
    // The owner may keep the current row (1), e.g. while it is incomplete.
    if (row != oldRow && row >= 1 && row <= rowcount()) {
        const long rc = raiseEvent("rowfocuschanging", [&] { return rowfocuschanging(oldRow, row); });
        if (rc == 1) {
            if (view_->hasFocus() || view_->editor) refreshEditor();
            return;
        }
    }
    const bool wasEditing = view_->editor != nullptr;
    closeEditor();
    if (row != oldRow && row >= 1 && row <= rowcount()) {
        store_->setrow(row);   // raises rowfocuschanged through the store's notice
        if (row < firstRow_ || row >= firstRow_ + rowsPerPage()) {
            firstRow_ = row < firstRow_ ? row : row - rowsPerPage() + 1;
            syncScrollBar();
        }
    }
    column_ = column;
    if (getrow() != oldRow || column_ != oldCol) {
        const long r = getrow();
        const std::string n = getcolumnname();
        raiseEvent("itemfocuschanged", [&] { return itemfocuschanged(r, n); });
    }
    if (wasEditing || hasFocus_ || view_->hasFocus()) openEditor();
    view_->viewport()->update();
}

void DataWindow::tabMove(bool backward)
{
    const auto seq = tabSequence();
    if (seq.empty() || rowcount() == 0) return;
    long row = std::max(1L, getrow());
    auto it = std::find(seq.begin(), seq.end(), column_);
    int col;
    if (it == seq.end()) {
        col = backward ? seq.back() : seq.front();
    } else if (!backward) {
        if (it + 1 != seq.end()) col = *(it + 1);
        else if (row < rowcount()) col = seq.front(), ++row;
        else return;   // the last column of the last row keeps the focus
    } else {
        if (it != seq.begin()) col = *(it - 1);
        else if (row > 1) col = seq.back(), --row;
        else return;
    }
    moveTo(row, col, true);
}

void DataWindow::handleKey(int key, Qt::KeyboardModifiers mods)
{
    raiseEvent("ue_keydown", [&] { return ue_keydown(key, mods); });
    // The arrow keys move between the choices of a radio button column.
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && column_ >= 1 && getrow() >= 1 && store_->hasDef()) {
        const ColumnDef& c = store_->def().columns[column_ - 1];
        if (c.edit.style == EditStyle::RadioButtons && !c.edit.codeTable.empty()) {
            const Value v = store_->getitem(getrow(), column_);
            int index = -1;
            for (size_t i = 0; i < c.edit.codeTable.size(); ++i)
                if (!v.isNull() && c.edit.codeTable[i].data == v.toString()) index = static_cast<int>(i);
            chooseRadio(getrow(), column_, index < 0 ? 0 : index + (key == Qt::Key_Right ? 1 : -1));
            return;
        }
    }
    switch (key) {
    case Qt::Key_Tab:
        tabMove(mods & Qt::ShiftModifier);
        break;
    case Qt::Key_Backtab:
        tabMove(true);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        long rc = 0;
        rc = raiseEvent("ue_enterkey", [&] { return ue_enterkey(); });
        // The run time's own Enter moves to the same column of the next row.
        if (rc != 1 && getrow() < rowcount()) moveTo(getrow() + 1, column_, true);
        else if (rc != 1) accepttext();
        break;
    }
    case Qt::Key_Down:
        if (getrow() < rowcount()) moveTo(getrow() + 1, column_, true);
        break;
    case Qt::Key_Up:
        if (getrow() > 1) moveTo(getrow() - 1, column_, true);
        break;
    case Qt::Key_PageDown:
        if (getrow() < rowcount()) moveTo(std::min(rowcount(), getrow() + rowsPerPage()), column_, true);
        break;
    case Qt::Key_PageUp:
        if (getrow() > 1) moveTo(std::max(1L, getrow() - rowsPerPage()), column_, true);
        break;
    default:
        break;
    }
}

void DataWindow::keyPress(int qtKey, Qt::KeyboardModifiers mods)
{
    QWidget* target = view_->editor ? view_->editor : static_cast<QWidget*>(view_);
    QKeyEvent e(QEvent::KeyPress, qtKey, mods);
    QApplication::sendEvent(target, &e);
}

void DataWindow::postKey(int qtKey, Qt::KeyboardModifiers mods)
{
    // Delivered to the control (never into the system's input queue), behind
    // the key being handled; it goes to the edit field that has the focus then.
    QPointer<DataWindowView> view = view_;
    rt::post([this, view, qtKey, mods] {
        if (view) keyPress(qtKey, mods);
    }, enclosingWindow() ? enclosingWindow()->name() : std::string(), name(), "key", {});
}

void DataWindow::focusLost()
{
    hasFocus_ = false;
    raiseEvent("losefocus", [&] { return losefocus(); });
}

// --- the edit field --------------------------------------------------------------

bool DataWindow::editing() const { return view_->editor != nullptr; }
QWidget* DataWindow::editorWidget() const { return view_->editor; }

std::string DataWindow::gettext() const
{
    if (view_->editor && view_->editorText) return view_->editorText();
    if (getrow() < 1 || column_ < 1) return {};
    return cellDisplayText(*store_, getrow(), column_);
}

int DataWindow::settext(const std::string& text)
{
    if (!view_->editor) openEditor();
    if (!view_->editor || !view_->setEditorText) return -1;
    view_->setEditorText(text);
    return 1;
}

void DataWindow::closeEditor()
{
    if (childObserver_.first) {
        childObserver_.first->removeObserver(childObserver_.second);
        childObserver_ = {nullptr, 0};
    }
    if (!view_->editor) return;
    QWidget* e = view_->editor;
    view_->editor = nullptr;
    view_->editorText = nullptr;
    view_->setEditorText = nullptr;
    const bool hadFocus = e->hasFocus();
    e->hide();
    e->removeEventFilter(view_);
    // The field may be closed from inside one of its own signals; it goes
    // later, but says nothing more from now on.
    QObject::disconnect(e, nullptr, nullptr, nullptr);
    for (QObject* child : e->findChildren<QObject*>()) QObject::disconnect(child, nullptr, nullptr, nullptr);
    e->setParent(nullptr);
    e->deleteLater();
    if (hadFocus) view_->setFocus(Qt::OtherFocusReason);
    view_->viewport()->update();
}

void DataWindow::refreshEditor()
{
    if (!view_->editor) return;
    const QRect r = cellRect(getrow(), column_);
    if (r.isEmpty()) {
        closeEditor();
        return;
    }
    view_->editor->setGeometry(r);
    if (!inAccept_ && view_->setEditorText) {
        editOriginal_ = cellDisplayText(*store_, getrow(), column_);
        view_->setEditorText(editOriginal_);
    }
}

void DataWindow::openEditor()
{
    closeEditor();
    const long row = getrow();
    if (!store_->hasDef() || row < 1 || row > rowcount() || column_ < 1) return;
    const auto seq = tabSequence();
    if (std::find(seq.begin(), seq.end(), column_) == seq.end()) return;
    const QRect r = cellRect(row, column_);
    if (r.isEmpty()) return;
    const ColumnDef& c = store_->def().columns[column_ - 1];
    const ObjectDef* o = store_->def().findObject(c.name);
    QFont font = makeFont({o ? o->font.face : std::string("宋体"), o ? double(o->font.size) : 9.0, o ? o->font.weight : 400});
    editOriginal_ = cellDisplayText(*store_, row, column_);
    const std::string colName = c.name;

    auto raiseEditChanged = [this, colName](const QString& t) {
        const long rr = getrow();
        const std::string data = t.toStdString();
        raiseEvent("editchanged", [&] { return editchanged(rr, colName, data); });
    };

    switch (c.edit.style) {
    case EditStyle::CheckBox:
    case EditStyle::RadioButtons:
        return;   // changed by clicking (or the arrow keys), no edit field
    case EditStyle::MultiLine: {
        auto* e = new QPlainTextEdit(view_->viewport());
        e->setPlainText(QString::fromStdString(editOriginal_));
        const int limit = c.edit.limit;
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [e, limit, raiseEditChanged] {
            QString t = e->toPlainText();
            if (limit > 0 && t.size() > limit) {
                QSignalBlocker b(e);
                t = t.left(limit);
                e->setPlainText(t);
                QTextCursor cur = e->textCursor();
                cur.movePosition(QTextCursor::End);
                e->setTextCursor(cur);
            }
            raiseEditChanged(t);
        });
        view_->editorText = [e] { return e->toPlainText().toStdString(); };
        view_->setEditorText = [e](const std::string& t) { QSignalBlocker b(e); e->setPlainText(QString::fromStdString(t)); };
        view_->editor = e;
        break;
    }
    case EditStyle::CodeTable:
    case EditStyle::DropDownDW: {
        auto* cb = new DropDownCombo(view_->viewport());
        cb->setEditable(c.edit.allowEdit);
        if (c.edit.allowEdit && c.edit.limit > 0) cb->lineEdit()->setMaxLength(c.edit.limit);
        const bool dddw = c.edit.style == EditStyle::DropDownDW;
        // A drop-down data window drops its child's rows with every column the
        // child's layout shows (a name beside its taxpayer id), not only the
        // display column.
        QStandardItemModel* listModel = nullptr;
        QTreeView* listView = nullptr;
        if (dddw) {
            listModel = new QStandardItemModel(cb);
            listView = new QTreeView(cb);
            listView->setHeaderHidden(true);
            listView->setRootIsDecorated(false);
            listView->setItemsExpandable(false);
            listView->setUniformRowHeights(true);
            listView->setSelectionBehavior(QAbstractItemView::SelectRows);
            listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            cb->setModel(listModel);
            cb->setView(listView);
            listView->header()->setStretchLastSection(false);
        }
        // The dropped list may be wider than its column (a width in percent).
        if (c.edit.style == EditStyle::DropDownDW && c.edit.dddwWidthPercent > 100)
            cb->view()->setMinimumWidth(r.width() * c.edit.dddwWidthPercent / 100);
        auto fillKeeping = [this, cb, colName, dddw, listModel, listView](const QString& keep) {
            QSignalBlocker b(cb);
            const ColumnDef& cc = store_->def().columns[store_->columnNumber(colName) - 1];
            if (!dddw) {
                cb->clear();
                for (const auto& e : cc.edit.codeTable) cb->addItem(QString::fromStdString(e.display), QString::fromStdString(e.data));
            } else {
                DataStore* child = store_->getchild(colName);
                int displayColumn = 0;
                fillDropDownModel(*listModel, child, cc, displayColumn);
                cb->setModelColumn(displayColumn);
                const auto shown = child && child->hasDef() ? dropDownListObjects(child->def()) : std::vector<const ObjectDef*>{};
                for (int col = 0; col < listModel->columnCount(); ++col) {
                    const bool visible = col < static_cast<int>(shown.size());
                    listView->setColumnHidden(col, !visible && !shown.empty());
                    if (visible) listView->setColumnWidth(col, std::max(1, int(unitsToPixelsX(shown[col]->width))));
                }
            }
            if (cb->isEditable()) {
                cb->setCurrentIndex(-1);
                cb->setEditText(keep);
            } else {
                cb->setCurrentIndex(cb->findText(keep));
            }
        };
        auto fill = [cb, fillKeeping] { fillKeeping(cb->currentText()); };
        fillKeeping(QString::fromStdString(editOriginal_));
        cb->beforePopup = [this, fill] {
            raiseEvent("dropdown", [&] { return dropdown(); });
            fill();
        };
        // A narrowed child list shows at once in the open list.
        if (dddw) {
            if (DataStore* child = store_->getchild(colName)) {
                QPointer<DropDownCombo> guard = cb;
                childObserver_ = {child, child->addObserver([guard, fill](const DataChange&) {
                    if (guard) fill();
                })};
            }
        }
        if (cb->isEditable()) QObject::connect(cb->lineEdit(), &QLineEdit::textEdited, cb, raiseEditChanged);
        QObject::connect(cb, &QComboBox::activated, cb, [this](int) { accepttext(); });
        view_->editorText = [cb] { return cb->currentText().toStdString(); };
        view_->setEditorText = [cb](const std::string& t) {
            QSignalBlocker b(cb);
            if (cb->isEditable()) cb->setEditText(QString::fromStdString(t));
            else cb->setCurrentIndex(cb->findText(QString::fromStdString(t)));
        };
        view_->editor = cb;
        break;
    }
    default: {
        auto* e = new QLineEdit(view_->viewport());
        e->setFrame(false);
        const bool masked = c.edit.style == EditStyle::EditMask && !c.edit.mask.empty();
        const EditMask::MaskType maskType = masked ? maskTypeOf(c.type) : EditMask::MaskType::String;
        if (masked) {
            applyEditMask(e, c.edit.mask, maskType);
            // A number is edited as its plain digits, not in its display format.
            if (maskType == EditMask::MaskType::Number) {
                const Value v = store_->getitem(row, column_);
                editOriginal_ = v.isNull() ? std::string() : v.toString();
            }
        } else if (c.edit.limit > 0) {
            e->setMaxLength(c.edit.limit);
        }
        if (c.edit.password) e->setEchoMode(QLineEdit::Password);
        e->setReadOnly(c.edit.displayOnly);
        e->setText(QString::fromStdString(editOriginal_));
        const bool upper = c.edit.upperCase || c.edit.mask.find('!') != std::string::npos;
        QObject::connect(e, &QLineEdit::textEdited, e, [e, upper, raiseEditChanged](const QString& t) {
            if (upper && t != t.toUpper()) {
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            }
            raiseEditChanged(e->text());
        });
        // A date field whose positions are all blank is empty.
        const bool fixedPositions = masked && maskType != EditMask::MaskType::String && maskType != EditMask::MaskType::Number;
        view_->editorText = [e, fixedPositions, maskType] {
            return fixedPositions ? maskedText(e, maskType) : e->text().toStdString();
        };
        view_->setEditorText = [e](const std::string& t) { QSignalBlocker b(e); e->setText(QString::fromStdString(t)); };
        view_->editor = e;
        break;
    }
    }
    view_->editor->setFont(font);
    view_->editor->setGeometry(r);
    view_->editor->installEventFilter(view_);
    view_->editor->show();
    if (view_->hasFocus()) view_->editor->setFocus(Qt::OtherFocusReason);
    view_->viewport()->update();
}

int DataWindow::itemErrorAnswer(long row, const std::string& col, const std::string& data)
{
    long rc = 0;
    rc = raiseEvent("itemerror", [&] { return itemerror(row, col, data); });
    if (rc == 0) messagebox("数据窗口错误", "项目“" + data + "”没有通过有效性检查。", Icon::StopSign, Buttons::OK, 1);
    return static_cast<int>(rc);
}

int DataWindow::accepttext()
{
    if (!view_->editor || !view_->editorText || inAccept_) return 1;
    const long row = getrow();
    if (row < 1 || column_ < 1) return 1;
    const std::string text = view_->editorText();
    if (text == editOriginal_) return 1;
    const ColumnDef c = store_->def().columns[column_ - 1];
    inAccept_ = true;
    struct Reset { bool& f; ~Reset() { f = false; } } reset{inAccept_};

    // The edit text as the column's data: a code table's or list's display
    // value stands for its data value.
    std::string data = text;
    bool known = true;
    if (c.edit.style == EditStyle::CodeTable || c.edit.style == EditStyle::RadioButtons) {
        known = false;
        for (const auto& e : c.edit.codeTable)
            if (e.display == text) data = e.data, known = true;
        if (!known && c.edit.allowEdit) known = true;
    } else if (c.edit.style == EditStyle::DropDownDW) {
        if (DataStore* child = store_->getchild(c.name)) {
            known = false;
            for (long r = 1; r <= child->rowcount(); ++r)
                if (child->getitemstring(r, c.edit.dddwDisplayColumn) == text) {
                    data = child->getitemstring(r, c.edit.dddwDataColumn);
                    known = true;
                    break;
                }
            if (!known && c.edit.allowEdit) known = true;
        }
    }
    Value value = data.empty() && c.type != ColType::String ? Value() : Value(data);
    std::optional<Value> converted = value.isNull() ? std::optional<Value>(Value()) : value.convertTo(c.type);
    auto restore = [&] {
        if (view_->setEditorText) view_->setEditorText(editOriginal_);
    };
    if (!known || !converted) {
        switch (itemErrorAnswer(row, c.name, data)) {
        case 2:
            if (converted && store_->setitem(row, column_, *converted) == 1) {
                editOriginal_ = text;
                return 1;
            }
            return -1;
        case 3: restore(); return 1;
        default: return -1;
        }
    }
    long rc = 0;
    rc = raiseEvent("itemchanged", [&] { return itemchanged(row, c.name, data); });
    if (rc == 1) return -1;
    if (rc == 2) {
        restore();
        return 1;
    }
    if (store_->setitem(row, column_, *converted) != 1) {
        const int answer = itemErrorAnswer(row, c.name, data);
        if (answer == 3) {
            restore();
            return 1;
        }
        return -1;
    }
    // The edit field keeps what was typed until the focus leaves the cell;
    // that text is now the accepted one.
    editOriginal_ = text;
    return 1;
}

// --- notices from the store ------------------------------------------------------

void DataWindow::onStoreChange(const DataChange& c)
{
    switch (c.kind) {
    case DataChange::Kind::CurrentRow:
        {
            const long r = c.row;
            raiseEvent("rowfocuschanged", [&] { return rowfocuschanged(r); });
        }
        break;
    case DataChange::Kind::ItemChanged:
        if (c.row == getrow() && c.column == column_ && !inAccept_) refreshEditor();
        break;
    case DataChange::Kind::Reset:
    case DataChange::Kind::RowsReordered:
        selected_.clear();
        [[fallthrough]];
    case DataChange::Kind::RowsInserted:
    case DataChange::Kind::RowsDeleted:
        if (getrow() == 0 && rowcount() > 0) store_->setrow(1);
        if (!inAccept_) {
            if (getrow() < 1) closeEditor();
            else refreshEditor();
        }
        if (redraw_) syncScrollBar();
        break;
    case DataChange::Kind::Layout:
        if (!inAccept_) refreshEditor();
        break;
    }
    if (redraw_) view_->viewport()->update();
}

} // namespace rt
