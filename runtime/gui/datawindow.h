#pragma once
// The data-window control: shows a DataStore through its definition as a
// grid, a tabular list or a free form, with one edit field over the current
// cell, and raises the run time's data-window events.
//
// The rows, buffers, filter, sort, describe and modify belong to the
// DataStore (store()); the control adds what needs a screen: current column,
// edit field and accepttext, selection, scrolling, redraw and the events.
// Named objects are read and set through describe/modify, so code and
// display always agree.
#include "runtime/datastore.h"
#include "runtime/gui/controls.h"

#include <QMetaObject>
#include <QPoint>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace rt {

class DataWindowView;

class DataWindow : public Control {
public:
    DataWindow(Object& owner, std::string name);
    ~DataWindow() override;

    // --- the data ---------------------------------------------------------------
    DataStore& store() { return *store_; }
    const DataStore& store() const { return *store_; }
    int setDataObject(DataWindowDefPtr def);
    int setDataObject(std::string_view registeredName);
    std::string dataObject() const;
    int settransobject(Transaction& t);

    // The run time's operations that code calls on the control, forwarded to
    // the store (rows are 1-based, column 0 = the current column where noted).
    long retrieve(const std::vector<Value>& args = {});
    int update(bool acceptText = true, bool resetFlags = true);
    int reset();
    long insertrow(long beforeRow);
    int deleterow(long row);
    long rowcount() const { return store_->rowcount(); }
    int setitem(long row, std::string_view col, const Value& v) { return store_->setitem(row, col, v); }
    int setitem(long row, int col, const Value& v) { return store_->setitem(row, col, v); }
    std::string getitemstring(long row, std::string_view col) const { return store_->getitemstring(row, col); }
    Value getitem(long row, std::string_view col) const { return store_->getitem(row, col); }
    int setsort(std::string_view spec) { return store_->setsort(spec); }
    int sort() { return store_->sort(); }
    int setfilter(std::string_view expr) { return store_->setfilter(expr); }
    int setfilter(const Predicate& p) { return store_->setfilter(p); }
    int filter() { return store_->filter(); }
    long find(std::string_view expr, long start, long end) const { return store_->find(expr, start, end); }
    // The store's describe, and what only the control knows:
    // "DataWindow.FirstRowOnPage" and "DataWindow.LastRowOnPage", the first
    // and last row shown.
    std::string describe(std::string_view props) const;
    std::string modify(std::string_view spec) { return store_->modify(spec); }
    int getchild(std::string_view col, DataStore*& child) { return store_->getchild(col, child); }
    int sharedata(DataWindow& secondary) { return store_->sharedata(secondary.store()); }
    int sharedata(DataStore& secondary) { return store_->sharedata(secondary); }
    int sharedataoff() { return store_->sharedataoff(); }
    // Prints the rows through the print layout (the current print target);
    // 1 or -1. The edit text is accepted first.
    int print();
    int printpreview();

    // --- current row and column, focus ------------------------------------------
    long getrow() const { return store_->getrow(); }
    int setrow(long row);
    int getcolumn() const { return column_; }
    std::string getcolumnname() const;
    int setcolumn(int column);
    int setcolumn(std::string_view column);
    int setfocus();
    int scrolltorow(long row);
    // The row before / after the current one becomes current, scrolled into
    // view; the row reached, or -1 when there is none to go to.
    long scrollpriorrow();
    long scrollnextrow();
    // The object under the pointer and its row, "name<tab>row"; "" where no
    // object is. The pointer is where the control last saw the mouse.
    std::string getobjectatpointer() const;
    long firstVisibleRow() const { return firstRow_; }
    int selectrow(long row, bool select);   // row 0: every row
    bool isselected(long row) const;
    long getselectedrow(long afterRow) const;
    int setredraw(bool on);

    // --- the edit field ---------------------------------------------------------------
    // Text in the edit field of the current cell (the cell's text when none).
    std::string gettext() const;
    int settext(const std::string& text);
    // Validates the edit text and moves it into the current cell: 1 accepted or
    // nothing to do, -1 rejected (itemerror / itemchanged decided it).
    int accepttext();
    bool editing() const;
    QWidget* editorWidget() const;   // the edit field over the current cell, or null

    // --- keys, as the user presses them (the tests too) ------------------------
    // Runs the control's own handling of a key, as if typed while it has focus.
    void keyPress(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Queues a key to the control itself behind the one being handled.
    void postKey(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // A mouse click at a point in the control (pixels of the view).
    void clickAt(QPoint pos, bool doubleClick = false);
    // Object under a point: row (0 outside rows) and object name ("" none).
    std::pair<long, std::string> objectAt(QPoint pos) const;
    // Pixel rectangle of a column's cell in a row (empty when not shown).
    QRect cellRect(long row, int column) const;

    // --- events (return codes as the run time's) --------------------------------
    // The control raises these methods; a descendant class overrides them and
    // calls the base, which runs the owner's handler (the on... members below).
    using Control::clicked;
    using Control::doubleclicked;
    virtual long itemchanged(long row, const std::string& column, const std::string& data) { return call(onItemChanged, row, column, data); }
    virtual long itemerror(long row, const std::string& column, const std::string& data) { return call(onItemError, row, column, data); }
    virtual long editchanged(long row, const std::string& column, const std::string& data) { return call(onEditChanged, row, column, data); }
    virtual long itemfocuschanged(long row, const std::string& column) { return call(onItemFocusChanged, row, column); }
    virtual long rowfocuschanged(long currentRow) { return call(onRowFocusChanged, currentRow); }
    // Before the control moves to another row (by the user or setrow); 1 keeps the current row.
    virtual long rowfocuschanging(long currentRow, long newRow) { return call(onRowFocusChanging, currentRow, newRow); }
    // clicked: 1 keeps the control from acting on the click (no move to the
    // cell, no check box or radio button changed by it).
    virtual long clicked(int x, int y, long row, const std::string& object) { return call(onClickedAt, x, y, row, object); }
    virtual long doubleclicked(int x, int y, long row, const std::string& object) { return call(onDoubleClickedAt, x, y, row, object); }
    virtual long losefocus() { return call(onLoseFocus); }
    virtual long ue_enterkey() { return call(onEnterKey); }
    virtual long ue_keydown(int key, Qt::KeyboardModifiers mods) { return call(onKeyDown, key, mods); }
    virtual long ue_lbuttonup(unsigned flags, int x, int y) { return call(onLButtonUp, flags, x, y); }
    // The pointer moved over the control (pixels of the view).
    virtual long mousemove(unsigned flags, int x, int y) { return call(onMouseMove, flags, x, y); }
    // The mouse moved to a point of the view, as the user moves it.
    void moveMouseTo(QPoint pos);
    // The left button let go at a point of the view.
    void releaseAt(QPoint pos);
    virtual long dberror(const DbError& error) { return call(onDbError, error); }
    virtual long dropdown() { return call(onDropDown); }
    // After clicked, when the object clicked is a push button of the layout.
    virtual long buttonclicked(long row, const std::string& object) { return call(onButtonClicked, row, object); }

    // The owner's handlers.
    std::function<long(long row, const std::string& column, const std::string& data)> onItemChanged;
    std::function<long(long row, const std::string& column, const std::string& data)> onItemError;
    std::function<long(long row, const std::string& column, const std::string& data)> onEditChanged;
    std::function<long(long row, const std::string& column)> onItemFocusChanged;
    std::function<long(long currentRow)> onRowFocusChanged;
    std::function<long(long currentRow, long newRow)> onRowFocusChanging;
    std::function<long(int x, int y, long row, const std::string& object)> onClickedAt;
    std::function<long(int x, int y, long row, const std::string& object)> onDoubleClickedAt;
    std::function<long()> onLoseFocus;
    std::function<long()> onEnterKey;                    // 1: the control's own Enter is suppressed
    std::function<long(int key, Qt::KeyboardModifiers mods)> onKeyDown;
    std::function<long(unsigned flags, int x, int y)> onLButtonUp;
    std::function<long(unsigned flags, int x, int y)> onMouseMove;
    std::function<long(const DbError& error)> onDbError; // 0 show the message, 1 silent
    std::function<long()> onDropDown;                     // a drop-down list opens
    std::function<long(long row, const std::string& object)> onButtonClicked;

    // Column numbers in tab order (visible, not protected, tab order > 0).
    std::vector<int> tabSequence() const;

private:
    template <class F, class... A>
    static long call(const F& f, A&&... a) { return f ? f(std::forward<A>(a)...) : 0L; }
    friend class DataWindowView;
    long raiseEvent(const char* event, const std::function<long()>& h);
    void bindStore();
    void onStoreChange(const DataChange& c);
    void openEditor();
    void closeEditor();
    // The view or its edit field holds the window's focus (also while the
    // window itself is not the active one).
    bool holdsFocus() const;
    // Lays the edit field over the current cell again; `reload` also shows
    // the cell's value in it, dropping what was typed and not accepted.
    void refreshEditor(bool reload = true);
    void moveTo(long row, int column, bool viaUser);
    void chooseRadio(long row, int col, int index);
    void tabMove(bool backward);
    void handleKey(int key, Qt::KeyboardModifiers mods);
    void focusLost();
    int rowsPerPage() const;
    long lastRowOnPage() const;
    // While painting and hit testing, "page" is the rows shown.
    PageInfo screenPage() const;
    void syncScrollBar();
    int itemErrorAnswer(long row, const std::string& col, const std::string& data);

    std::unique_ptr<DataStore> ownStore_;
    DataStore* store_;
    int observer_ = 0;
    DataWindowView* view_;
    int column_ = 0;
    long firstRow_ = 1;
    QPoint pointer_{-1, -1};   // where the mouse was last seen over the view
    std::set<long> selected_;   // rows by number (kept simple: cleared on row moves)
    bool redraw_ = true;
    bool inAccept_ = false;
    bool openingEditor_ = false;  // an edit field is being laid over the current cell
    bool focusToView_ = false;    // the focus moves from a closing edit field to the view
    bool byClick_ = false;        // the current cell changes by a click, which places the cursor
    bool hasFocus_ = false;     // the control holds the focus (also when its window is not active)
    std::string editOriginal_;  // what the edit field showed when it opened
    QMetaObject::Connection focusConnection_;
};

} // namespace rt
