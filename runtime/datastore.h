#pragma once
// DataStore: the rows of a data window without a window. Buffers (primary, filter,
// delete), row and item statuses, retrieve/update through a Transaction, filter,
// sort, find, row copying, shared row sets, drop-down children, describe/modify.
// The visual data-window control sits on top of one of these and repaints from
// its change notifications.
//
// Rows and columns are numbered from 1 as in the run time; column 0 in the status
// calls means the whole row.
#include "runtime/dwdef.h"
#include "runtime/predicate.h"
#include "runtime/value.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Transaction;
class Expression;
class ExpressionCache;

enum class Buffer { Primary, Filter, Delete };

// Row status; an item (one cell) is only ever NotModified or DataModified.
enum class RowStatus { NotModified, DataModified, New, NewModified };

// What a change notification reports; rows are 1-based primary-buffer rows.
struct DataChange {
    enum class Kind {
        Reset,          // everything changed (reset, retrieve, sharedata, modify of the layout)
        RowsInserted,   // `count` rows now start at `row`
        RowsDeleted,    // `count` rows that started at `row` left the primary buffer
        ItemChanged,    // one cell (`row`, `column`) changed
        RowsReordered,  // sort or filter: the primary buffer was rebuilt
        CurrentRow,     // the current row became `row`
        Layout,         // a property changed through modify
    };
    Kind kind = Kind::Reset;
    long row = 0;
    long count = 0;
    int column = 0;
};

// The failing statement of an update, handed to the dberror hook.
struct DbError {
    int code = 0;                    // the Transaction's sqlcode / database error code
    std::string text;                // the database's message
    std::string sql;                 // the statement as prepared (with '?')
    long row = 0;                    // row in the buffer it came from
    Buffer buffer = Buffer::Primary;
};

// Print-time values a renderer provides to expressions: page() and pagecount(),
// and, when it has laid the rows out, the first row of every page so that page()
// answers per row and aggregates "for page" cover the right rows.
struct PageInfo {
    long page = 1;
    long pageCount = 1;
    std::vector<long> firstRows{};   // firstRows[i] = first primary row of page i+1 (ascending)
};

class DataStore {
public:
    DataStore();
    explicit DataStore(DataWindowDefPtr def);
    ~DataStore();
    DataStore(const DataStore&) = delete;
    DataStore& operator=(const DataStore&) = delete;

    // The definition in use (with the changes made by modify applied).
    const DataWindowDef& def() const;
    bool hasDef() const;
    // Gives the store a (new) definition; empties the rows. 1 or -1 (unknown name).
    int setDataObject(DataWindowDefPtr def);
    int setDataObject(std::string_view registeredName);

    int settransobject(Transaction& t);
    Transaction* transobject() const { return trans_; }

    // --- rows --------------------------------------------------------------
    int reset();
    // Reads the rows of the select with the arguments bound in order to its '?'.
    // Returns the row count (0 none) or -1. Rows are NotModified; the current
    // filter and sort are applied.
    long retrieve(const std::vector<Value>& args = {});
    template <class... A>
    long retrieve(const Value& first, const A&... rest) { return retrieve(std::vector<Value>{first, Value(rest)...}); }
    // When set, retrieve appends to the rows already there instead of emptying them.
    void setRetrieveAppends(bool on) { retrieveAppends_ = on; }

    long insertrow(long beforeRow);  // 0 or rowcount()+1 appends; the new row number or -1
    int deleterow(long row);         // 0 = the current row; 1 or -1
    long rowcount() const;
    long filteredcount() const;
    long deletedcount() const;
    long modifiedcount() const;      // rows of primary+filter that update() would write

    long getrow() const { return currentRow_; }
    int setrow(long row);

    // --- cells -------------------------------------------------------------
    // Out-of-range rows or columns give null (getitem) or the null conversions
    // ("", 0, 1900-01-01); a null cell reads as "" through getitemstring, so code
    // that must tell null from empty text uses getitem(...).isNull().
    Value getitem(long row, int col, Buffer b = Buffer::Primary, bool original = false) const;
    Value getitem(long row, std::string_view col, Buffer b = Buffer::Primary, bool original = false) const;
    std::string getitemstring(long row, int col, Buffer b = Buffer::Primary, bool original = false) const;
    std::string getitemstring(long row, std::string_view col, Buffer b = Buffer::Primary, bool original = false) const;
    double getitemnumber(long row, int col, Buffer b = Buffer::Primary, bool original = false) const;
    double getitemnumber(long row, std::string_view col, Buffer b = Buffer::Primary, bool original = false) const;
    Decimal getitemdecimal(long row, int col, Buffer b = Buffer::Primary, bool original = false) const;
    Decimal getitemdecimal(long row, std::string_view col, Buffer b = Buffer::Primary, bool original = false) const;
    Date getitemdate(long row, int col, Buffer b = Buffer::Primary, bool original = false) const;
    Date getitemdate(long row, std::string_view col, Buffer b = Buffer::Primary, bool original = false) const;
    DateTime getitemdatetime(long row, int col, Buffer b = Buffer::Primary, bool original = false) const;
    DateTime getitemdatetime(long row, std::string_view col, Buffer b = Buffer::Primary, bool original = false) const;

    // Converts to the column type; 1, or -1 (bad row/column, value does not convert,
    // computed column).
    int setitem(long row, int col, const Value& v);
    int setitem(long row, std::string_view col, const Value& v);
    int setitem(long row, int col, const Value& v, Buffer b);
    int setitem(long row, std::string_view col, const Value& v, Buffer b);

    RowStatus getitemstatus(long row, int col, Buffer b = Buffer::Primary) const;
    RowStatus getitemstatus(long row, std::string_view col, Buffer b = Buffer::Primary) const;
    int setitemstatus(long row, int col, Buffer b, RowStatus s);
    int setitemstatus(long row, std::string_view col, Buffer b, RowStatus s);

    // Column by name (1-based; 0 when absent) and the reverse.
    int columnNumber(std::string_view col) const;
    std::string columnName(int col) const;
    int columnCount() const;

    // --- filter, sort, find ------------------------------------------------
    // Expression text must be a constant of the code (see predicate.h). 1 or -1.
    int setfilter(std::string_view expr);
    int setfilter(const Predicate& p);
    int filter();
    int setsort(std::string_view spec);   // "col A, col2 D" (also "#2 D"); "" = none
    int sort();
    // First matching primary row from start to end (backwards when end < start);
    // 0 when none; -1 on an invalid expression or column.
    long find(std::string_view expr, long start, long end) const;
    long find(const Predicate& p, long start, long end) const;

    // --- copying and sharing -----------------------------------------------
    int rowscopy(long start, long end, Buffer from, DataStore& target, long beforeRow, Buffer to);
    int rowsmove(long start, long end, Buffer from, DataStore& target, long beforeRow, Buffer to);
    // The secondary shows this store's rows (all buffers, filter and sort). The two
    // definitions must have the same column types in the same order. 1 or -1.
    int sharedata(DataStore& secondary);
    int sharedataoff();

    // The store behind a drop-down data-window column (created on first use from
    // the child definition); nullptr when the column has none.
    DataStore* getchild(std::string_view col);
    int getchild(std::string_view col, DataStore*& child) { child = getchild(col); return child ? 1 : -1; }

    // --- update ------------------------------------------------------------
    // Deletes (rows of the delete buffer that came from the database), then updates
    // and inserts in row order, each a prepared statement with '?'. 1 or -1. Never
    // commits. On failure the statuses stay as they were; the error goes to the
    // dberror hook and errorText(). resetFlags=false keeps the statuses after success.
    int update(bool acceptText = true, bool resetFlags = true);
    int resetupdate();               // every status NotModified, delete buffer emptied
    // Hook called with the failing statement; answers 0 (show) or 1 (silent). The
    // store shows nothing itself; the window layer reads the answer.
    void setDbErrorHandler(std::function<int(const DbError&)> h) { dberror_ = std::move(h); }
    const std::string& errorText() const { return errorText_; }
    const DbError& lastDbError() const { return lastDbError_; }

    // --- properties --------------------------------------------------------
    // "obj.prop obj2.prop2" -> answers separated by newlines; "!" unknown, "?" no value.
    // Also "Evaluate('expr', row)".
    std::string describe(std::string_view props) const;
    // "obj.prop=value ..." -> "" or an error text; a bad clause changes nothing.
    // Like expression text, the spec is a constant of the code: values from outside
    // never go into it (a select that needs one takes a retrieval argument).
    std::string modify(std::string_view spec);
    // Sets one property of a layout or column object ("t_je_01", "x") to a
    // value taken exactly as given, never read as modify text, so that a text
    // from an invoice or a user only ever becomes that object's own text. 1, or
    // -1 for an unknown object or property or a value it cannot take.
    int setObjectProperty(std::string_view object, std::string_view property, const std::string& value);
    // Adds a layout object (the run time's "create" of modify, without text
    // to parse); 1, or -1 when an object or column of that name exists.
    int addObject(ObjectDef object);

    // Evaluates an expression against a row (row 0 = no row); null Value on error,
    // with *error set when given. Aggregates "for group n" follow the definition's
    // groups (a group runs while its columns keep their values).
    Value evaluate(std::string_view expr, long row, std::string* error = nullptr) const;

    // Print-time values for page() and pagecount(); the renderer sets them while printing.
    void setPageInfo(PageInfo p) {
        pageInfo_ = std::move(p);
        markDirty();
    }
    const PageInfo& pageInfo() const { return pageInfo_; }

    // --- change notification -----------------------------------------------
    using Observer = std::function<void(const DataChange&)>;
    int addObserver(Observer o);     // returns an id for removeObserver
    void removeObserver(int id);

    // --- raw access for the renderer and the grid (fast paths) -------------
    // Current values of a row, including computed columns (evaluated on read).
    const std::vector<Value>& rowValues(long row, Buffer b = Buffer::Primary) const;
    RowStatus rowStatus(long row, Buffer b = Buffer::Primary) const;
    long bufferCount(Buffer b) const;

    struct Row;
    struct Shared;

private:
    friend class DataStoreAccess;
    Row* rowAt(long row, Buffer b) const;
    std::vector<std::unique_ptr<Row>>& buf(Buffer b) const;
    int colIndex(std::string_view col) const;   // 0-based or -1
    int colIndex(int col) const;                 // 0-based or -1
    void notify(const DataChange& c) const;
    void computeRow(Row& r) const;
    long insertRows(std::vector<std::unique_ptr<Row>> rows, long beforeRow, Buffer to);
    int applyFilter();
    int applySort();
    int transfer(long start, long end, Buffer from, DataStore& target, long beforeRow, Buffer to, bool move);

    void markDirty() const;
    void ensureComputed() const;
    void compileComputed();
    void leaveShared();
    void reportDbError(DbError e);
    std::string evaluateForDescribe(std::string_view argument) const;

    std::shared_ptr<DataWindowDef> def_;
    std::unique_ptr<ExpressionCache> exprCache_;
    // Computed columns: those that look only at their own row are evaluated when
    // the row changes; the others (aggregates, getrow()) lazily before a read.
    std::vector<std::pair<int, std::shared_ptr<const Expression>>> localComputed_, globalComputed_;
    std::string filterExpr_;
    std::shared_ptr<const Predicate> filterPred_;
    std::string sortSpec_;
    std::shared_ptr<Shared> shared_;          // the row set (own, or a primary's)
    DataStore* sharePrimary_ = nullptr;       // set on a secondary
    std::vector<DataStore*> secondaries_;     // set on a primary
    Transaction* trans_ = nullptr;
    bool retrieveAppends_ = false;
    long currentRow_ = 0;
    std::string errorText_;
    DbError lastDbError_;
    std::function<int(const DbError&)> dberror_;
    PageInfo pageInfo_;
    std::map<int, Observer> observers_;
    int nextObserver_ = 1;
    std::map<std::string, std::unique_ptr<DataStore>> children_;
};

// A value written into a modify text as one quoted value: double quotes
// around it, '~' before every quote and tilde inside, so that any text --
// also one that came from outside -- stays a value and never becomes
// another clause ("t_skm.text=" + quoteForModify(code)).
std::string quoteForModify(std::string_view value);

} // namespace rt
