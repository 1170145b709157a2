#pragma once
// The edit field a data-window control lays over its current cell: one small
// editor per edit style, in the shape of an item delegate. The control asks
// the editor of the column's style to create its field, loads the cell's text
// into it and takes the typed text back when it accepts; everything the field
// must tell the control goes through the request's callbacks.
#include "runtime/datastore.h"

#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace rt {

// The cell an editor is created for, and the control's side of the talk.
struct CellEditRequest {
    DataStore& store;
    std::string column;     // column name; its definition is read afresh, a modify() may change it
    long row = 0;
    int columnNumber = 0;   // 1-based
    QRect rect;             // the cell in pixels of the view
    std::string text;       // the text the field starts with; an editor may choose another form
    std::function<void(const QString&)> editChanged;  // every change the user types
    std::function<void()> dropDown;                   // a list is about to drop
    std::function<void()> chosen;                     // an entry of a list was picked
    // A typed key the column's edit mask refused, with the text it would
    // have made: the field keeps its text and the control tells its owner.
    std::function<void(const QString&)> refused;
};

class CellEditor {
public:
    virtual ~CellEditor() = default;
    // create: builds the field as a child of `parent`, starting from
    // request.text (which the editor may rewrite to the form it edits in).
    virtual QWidget* createEditor(QWidget* parent, CellEditRequest& request) = 0;
    // load: shows a text in the field without raising editchanged.
    virtual void setEditorData(const std::string& text) = 0;
    // take: the field's text as the user left it.
    virtual std::string editorData() const = 0;
    // The field holds the start of a value and no value yet (a sign or a
    // point typed into an amount): there is nothing to accept until more
    // is typed.
    virtual bool partial() const { return false; }
    // Selects the whole text, so that what is typed next replaces it.
    virtual void selectAll() {}
    // The field uses Up and Down itself (lines of a text, entries of a list);
    // otherwise they move between rows.
    virtual bool keepsVerticalKeys() const { return false; }
};

// The editor for a column's edit style; null for styles changed by clicking
// (check boxes, radio buttons), which have no edit field.
std::unique_ptr<CellEditor> cellEditorFor(const ColumnDef& column);

} // namespace rt
