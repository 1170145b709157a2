#include "runtime/gui/datawindow.h"

#include "runtime/gui/application.h"
#include "runtime/gui/datawindow_view.h"
#include "runtime/gui/layout_painter.h"
#include "runtime/gui/print_layout.h"
#include "runtime/gui/runtime_error.h"
#include "runtime/gui/units.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace rt {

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
    // A cell editor without its field (a drop-down's) still watches the
    // drop-down child, which goes with the store below: let it go first.
    view_->cellEditor.reset();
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
    // Typing goes into the current cell's field, not to the view behind it.
    else if (holdsFocus()) view_->editor->setFocus(Qt::OtherFocusReason);
    return 1;
}

bool DataWindow::holdsFocus() const
{
    const QWidget* f = view_->window() ? view_->window()->focusWidget() : nullptr;
    return f && (f == view_ || view_->isAncestorOf(f));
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

long DataWindow::lastRowOnPage() const
{
    const long rows = rowcount();
    if (rows == 0) return 0;
    return std::min(rows, firstRow_ + rowsPerPage() - 1);
}

PageInfo DataWindow::screenPage() const
{
    PageInfo p;
    const long rows = rowcount();
    p.firstRows.push_back(1);
    if (firstRow_ > 1 && firstRow_ <= rows) p.firstRows.push_back(firstRow_);
    const long after = lastRowOnPage() + 1;
    if (after > p.firstRows.back() && after <= rows) p.firstRows.push_back(after);
    p.pageCount = static_cast<long>(p.firstRows.size());
    return p;
}

std::string DataWindow::describe(std::string_view props) const
{
    const std::string l = lower(props);
    if (l.find("rowonpage") == std::string::npos) return store_->describe(props);
    std::string out;
    bool first = true;
    size_t i = 0;
    while (i < props.size()) {
        while (i < props.size() && std::isspace(static_cast<unsigned char>(props[i]))) ++i;
        if (i >= props.size()) break;
        size_t j = i;
        while (j < props.size() && !std::isspace(static_cast<unsigned char>(props[j]))) ++j;
        const std::string token = lower(props.substr(i, j - i));
        std::string answer;
        if (token == "datawindow.firstrowonpage") answer = std::to_string(rowcount() ? firstRow_ : 0);
        else if (token == "datawindow.lastrowonpage") answer = std::to_string(lastRowOnPage());
        else answer = store_->describe(props.substr(i, j - i));
        if (!first) out += "\n";
        out += answer;
        first = false;
        i = j;
    }
    return out;
}

long DataWindow::scrollpriorrow()
{
    if (getrow() <= 1) return -1;
    const long row = getrow() - 1;
    return scrolltorow(row) == 1 ? row : -1;
}

long DataWindow::scrollnextrow()
{
    if (getrow() >= rowcount()) return -1;
    const long row = getrow() + 1;
    return scrolltorow(row) == 1 ? row : -1;
}

std::string DataWindow::getobjectatpointer() const
{
    if (pointer_.x() < 0 || !view_->viewport()->rect().contains(pointer_)) return {};
    auto [row, object] = objectAt(pointer_);
    if (object.empty()) return {};
    return object + "\t" + std::to_string(row);
}

void DataWindow::moveMouseTo(QPoint pos)
{
    pointer_ = pos;
    raiseEvent("mousemove", [&] { return mousemove(0, pos.x(), pos.y()); });
}

void DataWindow::releaseAt(QPoint pos)
{
    pointer_ = pos;
    raiseEvent("ue_lbuttonup", [&] { return ue_lbuttonup(0, pos.x(), pos.y()); });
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
    const int hh = view_->headerHeight(), dh = view_->detailHeight(), fh = view_->footerHeight();
    std::string band = "header";
    long row = 0;
    int top = 0;
    if (fh > 0 && pos.y() >= view_->viewport()->height() - fh) {
        band = "footer";
        top = view_->viewport()->height() - fh;
    } else if (pos.y() >= hh && view_->grouped()) {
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
    DataStore& store = *const_cast<DataStore*>(store_);
    const PageInfo before = store.pageInfo();
    store.setPageInfo(screenPage());
    struct Restore {
        DataStore& s;
        const PageInfo& p;
        ~Restore() { s.setPageInfo(p); }
    } restore{store, before};
    const LayoutPainter lp(store);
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
    pointer_ = pos;
    auto [row, object] = objectAt(pos);
    const long answer = raiseEvent(doubleClick ? "doubleclicked" : "clicked", [&] {
        return doubleClick ? doubleclicked(pos.x(), pos.y(), row, object) : clicked(pos.x(), pos.y(), row, object);
    });
    const ObjectDef* clickedObject = object.empty() ? nullptr : store_->def().findObject(object);
    const bool button = !doubleClick && clickedObject && clickedObject->pushButton;
    auto raiseButton = [&] {
        if (button) raiseEvent("buttonclicked", [&] { return buttonclicked(row, object); });
    };
    // 1 from the owner's clicked: it has handled the click itself, so the
    // control neither moves to the cell nor changes a check box or a choice
    // under the pointer (a tick column the owner flips stays flipped once).
    if (doubleClick || row < 1 || object.empty() || answer == 1) return raiseButton();
    const int col = store_->columnNumber(object);
    const auto seq = tabSequence();
    if (col < 1 || std::find(seq.begin(), seq.end(), col) == seq.end()) {
        if (row != getrow()) moveTo(row, column_, true);
        return raiseButton();
    }
    byClick_ = true;
    moveTo(row, col, true);
    byClick_ = false;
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
        // Back to the cell being edited: what has been typed there stays.
        if (view_->editor) refreshEditor(false);
        else if (holdsFocus()) openEditor();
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
    if (view_->editor) return view_->cellEditor->editorData();
    if (getrow() < 1 || column_ < 1) return {};
    return cellDisplayText(*store_, getrow(), column_);
}

int DataWindow::settext(const std::string& text)
{
    if (!view_->editor) openEditor();
    if (!view_->editor) return -1;
    view_->cellEditor->setEditorData(text);
    return 1;
}

void DataWindow::closeEditor()
{
    view_->cellEditor.reset();
    if (!view_->editor) return;
    QWidget* e = view_->editor;
    view_->editor = nullptr;
    // The focus goes back to the view before the field is hidden: a hidden
    // field that holds the focus hands it on to the window's next control,
    // which would make the control lose (and regain) the focus on every move
    // between its cells.
    const QWidget* f = view_->window() ? view_->window()->focusWidget() : nullptr;
    if (f && (f == e || e->isAncestorOf(f))) {
        focusToView_ = true;
        view_->setFocus(Qt::OtherFocusReason);
        focusToView_ = false;
    }
    e->hide();
    e->removeEventFilter(view_);
    // The field may be closed from inside one of its own signals; it goes
    // later, but says nothing more from now on.
    QObject::disconnect(e, nullptr, nullptr, nullptr);
    for (QObject* child : e->findChildren<QObject*>()) QObject::disconnect(child, nullptr, nullptr, nullptr);
    e->setParent(nullptr);
    e->deleteLater();
    view_->viewport()->update();
}

void DataWindow::refreshEditor(bool reload)
{
    if (!view_->editor) return;
    const QRect r = cellRect(getrow(), column_);
    if (r.isEmpty()) {
        closeEditor();
        return;
    }
    view_->editor->setGeometry(r);
    if (reload && !inAccept_) {
        editOriginal_ = cellDisplayText(*store_, getrow(), column_);
        view_->cellEditor->setEditorData(editOriginal_);
    }
}

void DataWindow::openEditor()
{
    // Opening a field can move the focus; the view then asks for a field of
    // its own, which this one already is.
    if (openingEditor_) return;
    closeEditor();
    openingEditor_ = true;
    struct Done {
        bool& f;
        ~Done() { f = false; }
    } done{openingEditor_};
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
    auto cellEditor = cellEditorFor(c);
    if (!cellEditor) return;
    const std::string colName = c.name;
    CellEditRequest request{*store_, colName, row, column_, r, editOriginal_, {}, {}, {}, {}};
    request.editChanged = [this, colName](const QString& t) {
        const long rr = getrow();
        const std::string data = t.toStdString();
        raiseEvent("editchanged", [&] { return editchanged(rr, colName, data); });
    };
    request.dropDown = [this] { raiseEvent("dropdown", [&] { return dropdown(); }); };
    request.chosen = [this] { accepttext(); };
    request.refused = [this, colName](const QString& t) { itemErrorAnswer(getrow(), colName, t.toStdString()); };
    view_->editor = cellEditor->createEditor(view_->viewport(), request);
    view_->cellEditor = std::move(cellEditor);
    editOriginal_ = request.text;
    view_->editor->setFont(font);
    view_->editor->setGeometry(r);
    view_->editor->installEventFilter(view_);
    // A field entered from the keyboard (or by the code) has its text
    // selected, so that what the clerk types replaces it rather than being
    // added to it; a click leaves the cursor where the clerk put it.
    if (!byClick_) view_->cellEditor->selectAll();
    view_->editor->show();
    if (holdsFocus()) view_->editor->setFocus(Qt::OtherFocusReason);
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
    if (!view_->editor || inAccept_) return 1;
    const long row = getrow();
    if (row < 1 || column_ < 1) return 1;
    const std::string text = view_->cellEditor->editorData();
    if (text == editOriginal_ || view_->cellEditor->partial()) return 1;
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
        view_->cellEditor->setEditorData(editOriginal_);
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
