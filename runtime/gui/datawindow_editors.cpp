#include "runtime/gui/datawindow_editors.h"

#include "runtime/gui/controls.h"
#include "runtime/gui/layout_painter.h"
#include "runtime/gui/units.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>

namespace rt {

namespace {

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

// What a line edit would hold once it takes the key being pressed, kept for
// the moment after the field has refused the key.
class TypedText : public QObject {
public:
    explicit TypedText(QLineEdit* e) : QObject(e), e_(e) {}
    QString would;   // empty unless the last key types a character
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        const QString typed = static_cast<QKeyEvent*>(e)->text();
        would.clear();
        if (typed.isEmpty() || !typed.at(0).isPrint()) return false;
        QString t = e_->text();
        int at = e_->cursorPosition();
        if (e_->hasSelectedText()) {
            at = e_->selectionStart();
            t.remove(at, static_cast<int>(e_->selectedText().size()));
        }
        would = t.insert(at, typed);
        return false;
    }

private:
    QLineEdit* e_;
};

// --- edit, edit mask -------------------------------------------------------------

class LineEditor : public CellEditor {
public:
    QWidget* createEditor(QWidget* parent, CellEditRequest& req) override
    {
        const ColumnDef& c = req.store.def().columns[req.columnNumber - 1];
        e_ = new QLineEdit(parent);
        e_->setFrame(false);
        const bool masked = c.edit.style == EditStyle::EditMask && !c.edit.mask.empty();
        maskType_ = masked ? maskTypeOf(c.type) : EditMask::MaskType::String;
        if (masked) {
            applyEditMask(e_, c.edit.mask, maskType_);
            // A number is edited as its plain digits, not in its display format.
            if (maskType_ == EditMask::MaskType::Number) {
                const Value v = req.store.getitem(req.row, req.columnNumber);
                req.text = v.isNull() ? std::string() : v.toString();
            }
        } else if (c.edit.limit > 0) {
            e_->setMaxLength(c.edit.limit);
        }
        if (c.edit.password) e_->setEchoMode(QLineEdit::Password);
        e_->setReadOnly(c.edit.displayOnly);
        e_->setText(QString::fromStdString(req.text));
        const bool upper = c.edit.upperCase || c.edit.mask.find('!') != std::string::npos;
        QLineEdit* e = e_;
        QObject::connect(e, &QLineEdit::textEdited, e, [e, upper, changed = req.editChanged](const QString& t) {
            if (upper && t != t.toUpper()) {
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            }
            changed(e->text());
        });
        // A date field whose positions are all blank is empty.
        fixedPositions_ = masked && maskType_ != EditMask::MaskType::String && maskType_ != EditMask::MaskType::Number;
        // A key the mask refuses does not go by unsaid: letters in an amount
        // are refused, and the control tells its owner.
        if (masked && req.refused) {
            auto* typed = new TypedText(e);
            e->installEventFilter(typed);
            // Told once the field has finished with the key: while it refuses
            // it, the field holds the refused text for a moment, and a box
            // shown then would take the focus and have that text accepted.
            QObject::connect(e, &QLineEdit::inputRejected, e, [e, typed, refused = req.refused] {
                if (typed->would.isEmpty()) return;
                const QString would = typed->would;
                typed->would.clear();
                QMetaObject::invokeMethod(e, [refused, would] { refused(would); }, Qt::QueuedConnection);
            });
        }
        return e_;
    }
    void setEditorData(const std::string& t) override
    {
        QSignalBlocker b(e_);
        e_->setText(QString::fromStdString(t));
    }
    std::string editorData() const override
    {
        return fixedPositions_ ? maskedText(e_, maskType_) : e_->text().toStdString();
    }
    void selectAll() override { e_->selectAll(); }
    bool partial() const override
    {
        if (maskType_ != EditMask::MaskType::Number) return false;
        const QString t = e_->text().trimmed();
        return !t.isEmpty() && !t.contains(QRegularExpression("[0-9]"));
    }

private:
    QLineEdit* e_ = nullptr;
    EditMask::MaskType maskType_ = EditMask::MaskType::String;
    bool fixedPositions_ = false;
};

// --- multi-line edit ---------------------------------------------------------------

class MultiLineEditor : public CellEditor {
public:
    QWidget* createEditor(QWidget* parent, CellEditRequest& req) override
    {
        const ColumnDef& c = req.store.def().columns[req.columnNumber - 1];
        e_ = new QPlainTextEdit(parent);
        e_->setPlainText(QString::fromStdString(req.text));
        const int limit = c.edit.limit;
        QPlainTextEdit* e = e_;
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [e, limit, changed = req.editChanged] {
            QString t = e->toPlainText();
            if (limit > 0 && t.size() > limit) {
                QSignalBlocker b(e);
                t = t.left(limit);
                e->setPlainText(t);
                QTextCursor cur = e->textCursor();
                cur.movePosition(QTextCursor::End);
                e->setTextCursor(cur);
            }
            changed(t);
        });
        return e_;
    }
    void setEditorData(const std::string& t) override
    {
        QSignalBlocker b(e_);
        e_->setPlainText(QString::fromStdString(t));
    }
    std::string editorData() const override { return e_->toPlainText().toStdString(); }
    void selectAll() override { e_->selectAll(); }
    bool keepsVerticalKeys() const override { return true; }

private:
    QPlainTextEdit* e_ = nullptr;
};

// --- code table, drop-down data window -----------------------------------------------

// The drop-down list; it tells the control before the list opens so that its
// owner can narrow the rows.
class DropDownCombo : public QComboBox {
public:
    explicit DropDownCombo(QWidget* parent) : QComboBox(parent) {}
    std::function<void()> beforePopup;
    void showPopup() override
    {
        if (beforePopup) beforePopup();
        // An empty list has nothing to offer and would only hold the keys.
        if (count() > 0) drop();
    }
    bool popupShown() const { return view() && view()->isVisible(); }
    // An open list whose rows changed takes the size of its new rows; the
    // list is not opened anew, so its owner hears nothing.
    void fitPopup()
    {
        if (!popupShown()) return;
        hidePopup();
        if (count() > 0) drop();
    }

private:
    // Drops the list with the entry the field holds highlighted, or none:
    // the first Down then highlights the first entry, not the second.
    void drop()
    {
        QComboBox::showPopup();
        const int at = isEditable() ? findText(currentText(), Qt::MatchExactly) : currentIndex();
        if (at >= 0) view()->setCurrentIndex(model()->index(at, modelColumn()));
        else view()->setCurrentIndex(QModelIndex());
    }
};

// Keys for the edit text of an editable drop-down: letters, digits and signs,
// and the keys that edit or move within the text.
bool editsText(const QKeyEvent* k)
{
    switch (k->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        break;
    }
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    return !k->text().isEmpty() && k->text().at(0).isPrint();
}

// Typing into an editable drop-down: a key that adds to the text drops the
// list first (so that the owner narrows it to what the field holds as it
// opens) and then goes into the text, where the owner narrows the list to
// what has been typed; while the list is open, the keys that edit the text
// go to the text rather than to the list, so the clerk keeps typing and sees
// the list narrow. Up, Down, Enter and Escape stay with the open list.
class TypingIntoList : public QObject {
public:
    TypingIntoList(DropDownCombo* cb) : QObject(cb), cb_(cb) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !cb_->lineEdit()) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == cb_) {
            if (!cb_->popupShown() && !k->text().isEmpty() && k->text().at(0).isPrint() &&
                !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                cb_->showPopup();
            return false;
        }
        QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
        // Tab leaves the open list and the cell, as it leaves the field.
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            cb_->hidePopup();
            QApplication::sendEvent(cb_, &copy);
            return true;
        }
        if (!editsText(k)) return false;
        QApplication::sendEvent(cb_->lineEdit(), &copy);
        return true;
    }

private:
    DropDownCombo* cb_;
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

// The list model of a drop-down data window. An editable field takes the
// text of an entry in its edit role; where the child's layout shows other
// objects than the display column (a taxpayer's id and name in one computed
// text), that role answers the display column's value, so that the list
// shows what the layout shows while the field takes the display value.
constexpr int kDisplayValueRole = Qt::UserRole + 1;
class DropDownListModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::EditRole) {
            const QVariant display = QStandardItemModel::data(index, kDisplayValueRole);
            if (display.isValid()) return display;
        }
        return QStandardItemModel::data(index, role);
    }
};

// Fills the list of a drop-down data window from its child's rows. One model
// column per shown object; the entries' column (the one the combo box takes
// its text from) keeps the raw display value (what the edit field shows and
// accepttext looks up) with the data value under Qt::UserRole. Where the
// child's layout does not show the display column, an editable field takes
// it from the first shown column's edit role; a field that only chooses gets
// it as a hidden column of its own.
void fillDropDownModel(QStandardItemModel& model, DataStore* child, const ColumnDef& c, bool editable,
                       int& displayModelColumn)
{
    model.setRowCount(0);
    std::vector<const ObjectDef*> shown;
    if (child && child->hasDef()) shown = dropDownListObjects(child->def());
    displayModelColumn = -1;
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i]->kind == ObjectKind::Column && sameName(shown[i]->name, c.edit.dddwDisplayColumn))
            displayModelColumn = static_cast<int>(i);
    const bool inEditRole = displayModelColumn < 0 && editable && !shown.empty();
    const int columns = static_cast<int>(shown.size()) + (displayModelColumn < 0 && !inEditRole ? 1 : 0);
    if (displayModelColumn < 0) displayModelColumn = inEditRole ? 0 : columns - 1;
    model.setColumnCount(columns);
    if (!child) return;
    LayoutPainter painter(*child);
    for (long r = 1; r <= child->rowcount(); ++r) {
        QList<QStandardItem*> items;
        for (int col = 0; col < columns; ++col) {
            auto* item = new QStandardItem;
            item->setEditable(false);
            const QString display = QString::fromStdString(child->getitemstring(r, c.edit.dddwDisplayColumn));
            // The display column itself, shown or hidden, holds the raw value.
            const bool displayColumn = col == displayModelColumn && !inEditRole;
            item->setText(displayColumn ? display : QString::fromStdString(painter.objectText(*shown[col], r)));
            if (col == displayModelColumn) {
                if (inEditRole) item->setData(display, kDisplayValueRole);
                item->setData(QString::fromStdString(child->getitemstring(r, c.edit.dddwDataColumn)), Qt::UserRole);
            }
            items.append(item);
        }
        model.appendRow(items);
    }
}

class DropDownEditor : public CellEditor {
public:
    ~DropDownEditor() override
    {
        if (child_) child_->removeObserver(childObserver_);
        // The field itself goes later; from now on it no longer asks for us.
        if (cb_) cb_->beforePopup = nullptr;
    }

    QWidget* createEditor(QWidget* parent, CellEditRequest& req) override
    {
        store_ = &req.store;
        column_ = req.column;
        const ColumnDef& c = req.store.def().columns[req.columnNumber - 1];
        auto* cb = new DropDownCombo(parent);
        cb_ = cb;
        cb->setEditable(c.edit.allowEdit);
        if (c.edit.allowEdit && c.edit.limit > 0) cb->lineEdit()->setMaxLength(c.edit.limit);
        // The owner narrows the list as the clerk types; the field itself
        // completes nothing.
        if (cb->isEditable()) cb->setCompleter(nullptr);
        dddw_ = c.edit.style == EditStyle::DropDownDW;
        // A drop-down data window drops its child's rows with every column the
        // child's layout shows (a name beside its taxpayer id), not only the
        // display column.
        if (dddw_) {
            listModel_ = new DropDownListModel(cb);
            listView_ = new QTreeView(cb);
            listView_->setHeaderHidden(true);
            listView_->setRootIsDecorated(false);
            listView_->setItemsExpandable(false);
            listView_->setUniformRowHeights(true);
            listView_->setSelectionBehavior(QAbstractItemView::SelectRows);
            listView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            cb->setModel(listModel_);
            cb->setView(listView_);
            listView_->header()->setStretchLastSection(false);
            // The dropped list may be wider than its column (a width in percent).
            if (c.edit.dddwWidthPercent > 100) cb->view()->setMinimumWidth(req.rect.width() * c.edit.dddwWidthPercent / 100);
        }
        fill(QString::fromStdString(req.text));
        cb->beforePopup = [this, dropDown = req.dropDown] {
            dropDown();
            fill(cb_->currentText());
        };
        // While the list is open the child's current row follows the row
        // under the pointer (and the row the arrow keys highlight), as the
        // run time's notification from an open list makes it. The open list
        // highlights the row under the pointer itself; the row entered is
        // followed as well where the style leaves the highlight alone.
        if (dddw_) {
            listView_->setMouseTracking(true);
            auto follow = [this](const QModelIndex& index) {
                DataStore* child = store_ ? store_->getchild(column_) : nullptr;
                const long row = index.row() + 1;
                if (!cb_ || !cb_->popupShown() || !index.isValid()) return;
                if (!child || row < 1 || row > child->rowcount() || row == child->getrow()) return;
                child->setrow(row);
                listView_->scrollTo(index);
                if (listView_->currentIndex().row() != index.row()) listView_->setCurrentIndex(index);
            };
            QObject::connect(listView_, &QAbstractItemView::entered, cb, follow);
            QObject::connect(listView_->selectionModel(), &QItemSelectionModel::currentRowChanged, cb,
                             [follow](const QModelIndex& now, const QModelIndex&) { follow(now); });
        }
        // A narrowed child list shows at once in the open list.
        if (dddw_) {
            if (DataStore* child = store_->getchild(column_)) {
                child_ = child;
                childObserver_ = child->addObserver([this](const DataChange& change) {
                    // A row that only became current leaves the rows as they are.
                    if (cb_ && change.kind != DataChange::Kind::CurrentRow) fill(cb_->currentText());
                });
            }
        }
        if (cb->isEditable()) QObject::connect(cb->lineEdit(), &QLineEdit::textEdited, cb, req.editChanged);
        if (cb->isEditable() && dddw_) {
            auto* typing = new TypingIntoList(cb);
            cb->installEventFilter(typing);
            cb->view()->installEventFilter(typing);
        }
        QObject::connect(cb, &QComboBox::activated, cb, [chosen = req.chosen](int) { chosen(); });
        return cb;
    }
    void setEditorData(const std::string& t) override
    {
        QSignalBlocker b(cb_);
        if (cb_->isEditable()) cb_->setEditText(QString::fromStdString(t));
        else cb_->setCurrentIndex(cb_->findText(QString::fromStdString(t)));
    }
    std::string editorData() const override { return cb_->currentText().toStdString(); }
    void selectAll() override
    {
        if (cb_->lineEdit()) cb_->lineEdit()->selectAll();
    }
    bool keepsVerticalKeys() const override { return true; }

private:
    // Fills the list afresh (the code table or the child's rows may have
    // changed) and shows `keep` again.
    void fill(const QString& keep)
    {
        QSignalBlocker b(cb_);
        // The clerk may be typing in the middle of the text, or over its
        // selected part; emptying the list empties the field for a moment.
        QLineEdit* le = cb_->lineEdit();
        const int at = le ? le->cursorPosition() : 0;
        const int selStart = le ? le->selectionStart() : -1;
        const int selLength = le ? static_cast<int>(le->selectedText().size()) : 0;
        const ColumnDef& cc = store_->def().columns[store_->columnNumber(column_) - 1];
        if (!dddw_) {
            cb_->clear();
            for (const auto& e : cc.edit.codeTable) cb_->addItem(QString::fromStdString(e.display), QString::fromStdString(e.data));
        } else {
            DataStore* child = store_->getchild(column_);
            int displayColumn = 0;
            fillDropDownModel(*listModel_, child, cc, cb_->isEditable(), displayColumn);
            cb_->setModelColumn(displayColumn);
            const auto shown = child && child->hasDef() ? dropDownListObjects(child->def()) : std::vector<const ObjectDef*>{};
            for (int col = 0; col < listModel_->columnCount(); ++col) {
                const bool visible = col < static_cast<int>(shown.size());
                listView_->setColumnHidden(col, !visible && !shown.empty());
                if (visible) listView_->setColumnWidth(col, std::max(1, int(unitsToPixelsX(shown[col]->width))));
            }
        }
        if (cb_->isEditable()) {
            cb_->setCurrentIndex(-1);
            cb_->setEditText(keep);
            if (selStart >= 0 && selLength > 0 && selStart + selLength <= le->text().size())
                le->setSelection(selStart == at ? selStart + selLength : selStart, selStart == at ? -selLength : selLength);
            else
                le->setCursorPosition(at);
        } else {
            cb_->setCurrentIndex(cb_->findText(keep));
        }
        cb_->fitPopup();
    }

    DataStore* store_ = nullptr;
    std::string column_;
    QPointer<DropDownCombo> cb_;
    bool dddw_ = false;
    QStandardItemModel* listModel_ = nullptr;
    QTreeView* listView_ = nullptr;
    DataStore* child_ = nullptr;
    int childObserver_ = 0;
};

} // namespace

std::unique_ptr<CellEditor> cellEditorFor(const ColumnDef& column)
{
    switch (column.edit.style) {
    case EditStyle::CheckBox:
    case EditStyle::RadioButtons: return nullptr;   // changed by clicking (or the arrow keys)
    case EditStyle::MultiLine: return std::make_unique<MultiLineEditor>();
    case EditStyle::CodeTable:
    case EditStyle::DropDownDW: return std::make_unique<DropDownEditor>();
    default: return std::make_unique<LineEditor>();
    }
}

} // namespace rt
