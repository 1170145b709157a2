#include "runtime/gui/datawindow_editors.h"

#include "runtime/gui/controls.h"
#include "runtime/gui/layout_painter.h"
#include "runtime/gui/units.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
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
        dddw_ = c.edit.style == EditStyle::DropDownDW;
        // A drop-down data window drops its child's rows with every column the
        // child's layout shows (a name beside its taxpayer id), not only the
        // display column.
        if (dddw_) {
            listModel_ = new QStandardItemModel(cb);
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
        // under the pointer, as the run time's notification from an open
        // list makes it.
        if (dddw_) {
            listView_->setMouseTracking(true);
            QObject::connect(listView_, &QAbstractItemView::entered, cb, [this](const QModelIndex& index) {
                DataStore* child = store_ ? store_->getchild(column_) : nullptr;
                const long row = index.row() + 1;
                if (!child || row < 1 || row > child->rowcount() || row == child->getrow()) return;
                child->setrow(row);
                listView_->scrollTo(index);
                listView_->setCurrentIndex(index);
            });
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
    bool keepsVerticalKeys() const override { return true; }

private:
    // Fills the list afresh (the code table or the child's rows may have
    // changed) and shows `keep` again.
    void fill(const QString& keep)
    {
        QSignalBlocker b(cb_);
        const ColumnDef& cc = store_->def().columns[store_->columnNumber(column_) - 1];
        if (!dddw_) {
            cb_->clear();
            for (const auto& e : cc.edit.codeTable) cb_->addItem(QString::fromStdString(e.display), QString::fromStdString(e.data));
        } else {
            DataStore* child = store_->getchild(column_);
            int displayColumn = 0;
            fillDropDownModel(*listModel_, child, cc, displayColumn);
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
        } else {
            cb_->setCurrentIndex(cb_->findText(keep));
        }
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
