#include "runtime/datastore.h"

#include "runtime/datastore_rows.h"
#include "runtime/expression.h"
#include "runtime/transaction.h"

#include <algorithm>
#include <cctype>

namespace rt {

using namespace datastore_detail;

// ---------------------------------------------------------------- life

DataStore::DataStore()
    : exprCache_(std::make_unique<ExpressionCache>()),
      shared_(std::make_shared<Shared>())
{
    shared_->members.push_back(this);
}

DataStore::DataStore(DataWindowDefPtr def)
    : DataStore()
{
    setDataObject(std::move(def));
}

DataStore::~DataStore()
{
    children_.clear();
    sharedataoff();
    auto& m = shared_->members;
    m.erase(std::remove(m.begin(), m.end(), this), m.end());
}

const DataWindowDef& DataStore::def() const { return def_ ? *def_ : emptyDef(); }
bool DataStore::hasDef() const { return def_ != nullptr; }

int DataStore::setDataObject(DataWindowDefPtr def)
{
    if (!def) return -1;
    sharedataoff();
    def_ = std::make_shared<DataWindowDef>(*def);
    exprCache_->clear();
    children_.clear();
    filterExpr_.clear();
    filterPred_.reset();
    sortSpec_ = def_->sortSpec;
    if (!def_->filterSpec.empty()) filterExpr_ = def_->filterSpec;
    compileComputed();
    reset();
    return 1;
}

int DataStore::setDataObject(std::string_view registeredName) { return setDataObject(findDef(registeredName)); }

void DataStore::compileComputed()
{
    localComputed_.clear();
    globalComputed_.clear();
    DefResolver res(*def_);
    for (size_t i = 0; i < def_->columns.size(); ++i) {
        const auto& c = def_->columns[i];
        if (c.computed.empty()) continue;
        std::string err;
        auto e = Expression::parse(c.computed, res, &err);
        if (!e) {
            errorText_ = "Computed column " + c.name + ": " + err;
            continue;
        }
        (e->dependsOnOtherRows() ? globalComputed_ : localComputed_).emplace_back(static_cast<int>(i), e);
    }
}

int DataStore::settransobject(Transaction& t)
{
    trans_ = &t;
    return 1;
}

// ---------------------------------------------------------------- helpers

std::vector<RowPtr>& DataStore::buf(Buffer b) const
{
    switch (b) {
    case Buffer::Filter:
        return shared_->filter;
    case Buffer::Delete:
        return shared_->del;
    default:
        return shared_->primary;
    }
}

DataStore::Row* DataStore::rowAt(long row, Buffer b) const
{
    auto& v = buf(b);
    if (row < 1 || row > static_cast<long>(v.size())) return nullptr;
    return v[static_cast<size_t>(row - 1)].get();
}

int DataStore::colIndex(std::string_view col) const
{
    if (!def_) return -1;
    if (!col.empty() && col[0] == '#') {
        int n = 0;
        for (char ch : col.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(ch))) return -1;
            n = n * 10 + (ch - '0');
            if (n > 100000) return -1;
        }
        return colIndex(n);
    }
    return def_->columnIndex(col);
}

int DataStore::colIndex(int col) const
{
    if (!def_ || col < 1 || col > static_cast<int>(def_->columns.size())) return -1;
    return col - 1;
}

int DataStore::columnNumber(std::string_view col) const { return colIndex(col) + 1; }
std::string DataStore::columnName(int col) const
{
    int c = colIndex(col);
    return c < 0 ? std::string() : def_->columns[c].name;
}
int DataStore::columnCount() const { return def_ ? static_cast<int>(def_->columns.size()) : 0; }

void DataStore::notify(const DataChange& c) const
{
    // Copy: an observer may add or remove observers or stores while we run.
    auto members = shared_->members;
    for (auto* m : members) {
        auto obs = m->observers_;
        for (auto& [id, fn] : obs)
            if (fn) fn(c);
    }
}

int DataStore::addObserver(Observer o)
{
    int id = nextObserver_++;
    observers_[id] = std::move(o);
    return id;
}

void DataStore::removeObserver(int id) { observers_.erase(id); }

void DataStore::markDirty() const { shared_->computedDirty = true; }

void DataStore::computeRow(Row& r) const
{
    if (localComputed_.empty()) return;
    SingleRowContext ctx(*def_, r);
    for (auto& [c, e] : localComputed_) r.v[c] = e->evaluate(ctx, 1);
}

void DataStore::ensureComputed() const
{
    if (!shared_->computedDirty) return;
    shared_->computedDirty = false;
    if (globalComputed_.empty()) return;
    auto& p = shared_->primary;
    BufferContext ctx(*def_, p, nullptr, currentRow_, pageInfo_);
    // Aggregates see the values computed before this pass; two passes settle a
    // computed column that sums another computed column.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& [c, e] : globalComputed_) {
            ExprEvaluation ev(*e, ctx);
            std::vector<Value> vals(p.size());
            for (size_t i = 0; i < p.size(); ++i) vals[i] = ev.evaluate(static_cast<long>(i + 1));
            for (size_t i = 0; i < p.size(); ++i) p[i]->v[c] = std::move(vals[i]);
        }
        if (globalComputed_.size() == 1) break;
    }
}

void DataStore::reportDbError(DbError e)
{
    errorText_ = e.text;
    lastDbError_ = std::move(e);
    if (dberror_) dberror_(lastDbError_);
}

// ---------------------------------------------------------------- rows

int DataStore::reset()
{
    shared_->primary.clear();
    shared_->filter.clear();
    shared_->del.clear();
    shared_->computedDirty = false;
    for (auto* m : shared_->members) m->currentRow_ = 0;
    notify({DataChange::Kind::Reset});
    return 1;
}

long DataStore::retrieve(const std::vector<Value>& args)
{
    errorText_.clear();
    if (!def_) return -1;
    if (!trans_) {
        errorText_ = "Transaction not set";
        return -1;
    }
    if (def_->select.empty()) {
        errorText_ = "No select to retrieve";
        return -1;
    }
    if (args.size() != def_->arguments.size()) {
        errorText_ = "Wrong number of retrieval arguments";
        return -1;
    }
    Params params;
    params.reserve(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        auto v = args[i].convertTo(def_->arguments[i].type);
        if (!v) {
            errorText_ = "Retrieval argument " + def_->arguments[i].name + " has the wrong type";
            return -1;
        }
        params.push_back(std::move(*v));
    }
    std::vector<int> dataCols;
    std::vector<ColType> types;
    for (size_t i = 0; i < def_->columns.size(); ++i)
        if (def_->columns[i].computed.empty()) {
            dataCols.push_back(static_cast<int>(i));
            types.push_back(def_->columns[i].type);
        }
    Cursor cur = trans_->query(def_->select, params, types);
    if (!cur.valid() || trans_->sqlcode == -1) {
        reportDbError({static_cast<int>(trans_->sqldbcode), trans_->sqlerrtext, def_->select, 0, Buffer::Primary});
        return -1;
    }
    if (cur.columnCount() < static_cast<int>(dataCols.size())) {
        errorText_ = "The select gives fewer columns than the data window has";
        return -1;
    }
    std::vector<RowPtr> rows;
    const size_t ncol = def_->columns.size();
    const int nd = static_cast<int>(dataCols.size());
    while (cur.next()) {
        auto r = std::make_unique<Row>();
        r->v.resize(ncol);
        for (int i = 0; i < nd; ++i) r->v[dataCols[i]] = cur.value(i);
        r->fromDb = true;
        computeRow(*r);
        rows.push_back(std::move(r));
    }
    if (trans_->sqlcode == -1) {
        reportDbError({static_cast<int>(trans_->sqldbcode), trans_->sqlerrtext, def_->select, 0, Buffer::Primary});
        return -1;
    }
    if (!retrieveAppends_) {
        shared_->primary.clear();
        shared_->filter.clear();
        shared_->del.clear();
    }
    auto& p = shared_->primary;
    if (p.empty()) {
        p = std::move(rows);
    } else {
        p.reserve(p.size() + rows.size());
        for (auto& r : rows) p.push_back(std::move(r));
    }
    markDirty();
    if (!filterExpr_.empty() || filterPred_) applyFilter();
    if (!sortSpec_.empty()) applySort();
    for (auto* m : shared_->members) m->currentRow_ = p.empty() ? 0 : 1;
    notify({DataChange::Kind::Reset});
    return rowcount();
}

long DataStore::insertrow(long beforeRow)
{
    if (!def_) return -1;
    auto& p = shared_->primary;
    long n = static_cast<long>(p.size());
    if (beforeRow < 0 || beforeRow > n + 1) return -1;
    if (beforeRow == 0) beforeRow = n + 1;
    auto r = std::make_unique<Row>();
    r->v.resize(def_->columns.size());
    for (size_t i = 0; i < def_->columns.size(); ++i) {
        const auto& c = def_->columns[i];
        if (c.initial.isNull()) continue;
        auto v = c.initial.convertTo(c.type);
        if (v) r->v[i] = std::move(*v);
    }
    r->status = RowStatus::New;
    r->orig = std::make_unique<std::vector<Value>>(def_->columns.size());
    computeRow(*r);
    p.insert(p.begin() + (beforeRow - 1), std::move(r));
    markDirty();
    notify({DataChange::Kind::RowsInserted, beforeRow, 1});
    return beforeRow;
}

int DataStore::deleterow(long row)
{
    if (row == 0) row = currentRow_;
    auto& p = shared_->primary;
    if (row < 1 || row > static_cast<long>(p.size())) return -1;
    auto r = std::move(p[static_cast<size_t>(row - 1)]);
    p.erase(p.begin() + (row - 1));
    shared_->del.push_back(std::move(r));
    markDirty();
    long n = static_cast<long>(p.size());
    for (auto* m : shared_->members) {
        if (m->currentRow_ > row) --m->currentRow_;
        if (m->currentRow_ > n) m->currentRow_ = n;
    }
    notify({DataChange::Kind::RowsDeleted, row, 1});
    return 1;
}

long DataStore::rowcount() const { return static_cast<long>(shared_->primary.size()); }
long DataStore::filteredcount() const { return static_cast<long>(shared_->filter.size()); }
long DataStore::deletedcount() const { return static_cast<long>(shared_->del.size()); }
long DataStore::bufferCount(Buffer b) const { return static_cast<long>(buf(b).size()); }

long DataStore::modifiedcount() const
{
    long n = 0;
    for (auto* v : {&shared_->primary, &shared_->filter})
        for (auto& r : *v)
            if (r->status == RowStatus::DataModified || r->status == RowStatus::NewModified) ++n;
    return n;
}

int DataStore::setrow(long row)
{
    if (row < 1 || row > rowcount()) return -1;
    if (currentRow_ != row) {
        currentRow_ = row;
        auto obs = observers_;
        for (auto& [id, fn] : obs)
            if (fn) fn({DataChange::Kind::CurrentRow, row});
    }
    return 1;
}

const std::vector<Value>& DataStore::rowValues(long row, Buffer b) const
{
    if (b == Buffer::Primary) ensureComputed();
    auto* r = rowAt(row, b);
    return r ? r->v : emptyRow();
}

RowStatus DataStore::rowStatus(long row, Buffer b) const
{
    auto* r = rowAt(row, b);
    return r ? r->status : RowStatus::NotModified;
}

// ---------------------------------------------------------------- cells

Value DataStore::getitem(long row, int col, Buffer b, bool original) const
{
    int c = colIndex(col);
    auto* r = rowAt(row, b);
    if (c < 0 || !r) return {};
    if (b == Buffer::Primary && !def_->columns[c].computed.empty()) ensureComputed();
    return original ? r->original(c) : r->v[c];
}

Value DataStore::getitem(long row, std::string_view col, Buffer b, bool original) const
{
    return getitem(row, colIndex(col) + 1, b, original);
}

std::string DataStore::getitemstring(long row, int col, Buffer b, bool original) const
{
    return getitem(row, col, b, original).toString();
}
std::string DataStore::getitemstring(long row, std::string_view col, Buffer b, bool original) const
{
    return getitem(row, col, b, original).toString();
}
double DataStore::getitemnumber(long row, int col, Buffer b, bool original) const
{
    return getitem(row, col, b, original).toDouble();
}
double DataStore::getitemnumber(long row, std::string_view col, Buffer b, bool original) const
{
    return getitem(row, col, b, original).toDouble();
}
Decimal DataStore::getitemdecimal(long row, int col, Buffer b, bool original) const
{
    return getitem(row, col, b, original).toDecimal();
}
Decimal DataStore::getitemdecimal(long row, std::string_view col, Buffer b, bool original) const
{
    return getitem(row, col, b, original).toDecimal();
}
Date DataStore::getitemdate(long row, int col, Buffer b, bool original) const
{
    return getitem(row, col, b, original).toDate();
}
Date DataStore::getitemdate(long row, std::string_view col, Buffer b, bool original) const
{
    return getitem(row, col, b, original).toDate();
}
DateTime DataStore::getitemdatetime(long row, int col, Buffer b, bool original) const
{
    return getitem(row, col, b, original).toDateTime();
}
DateTime DataStore::getitemdatetime(long row, std::string_view col, Buffer b, bool original) const
{
    return getitem(row, col, b, original).toDateTime();
}

int DataStore::setitem(long row, int col, const Value& v) { return setitem(row, col, v, Buffer::Primary); }
int DataStore::setitem(long row, std::string_view col, const Value& v)
{
    return setitem(row, colIndex(col) + 1, v, Buffer::Primary);
}

int DataStore::setitem(long row, std::string_view col, const Value& v, Buffer b)
{
    return setitem(row, colIndex(col) + 1, v, b);
}

int DataStore::setitem(long row, int col, const Value& v, Buffer b)
{
    int c = colIndex(col);
    auto* r = rowAt(row, b);
    if (c < 0 || !r || !def_->columns[c].computed.empty()) return -1;
    auto converted = v.convertTo(def_->columns[c].type);
    if (!converted) return -1;
    if (!r->isNew()) r->keepOriginals();
    r->v[c] = std::move(*converted);
    r->setModified(c, true);
    if (r->status == RowStatus::NotModified)
        r->status = RowStatus::DataModified;
    else if (r->status == RowStatus::New)
        r->status = RowStatus::NewModified;
    computeRow(*r);
    markDirty();
    if (b == Buffer::Primary) notify({DataChange::Kind::ItemChanged, row, 1, c + 1});
    return 1;
}

RowStatus DataStore::getitemstatus(long row, int col, Buffer b) const
{
    auto* r = rowAt(row, b);
    if (!r) return RowStatus::NotModified;
    if (col == 0) return r->status;
    int c = colIndex(col);
    if (c < 0) return RowStatus::NotModified;
    return r->itemModified(c) ? RowStatus::DataModified : RowStatus::NotModified;
}

RowStatus DataStore::getitemstatus(long row, std::string_view col, Buffer b) const
{
    int c = colIndex(col);
    return c < 0 ? RowStatus::NotModified : getitemstatus(row, c + 1, b);
}

int DataStore::setitemstatus(long row, std::string_view col, Buffer b, RowStatus s)
{
    int c = colIndex(col);
    return c < 0 ? -1 : setitemstatus(row, c + 1, b, s);
}

int DataStore::setitemstatus(long row, int col, Buffer b, RowStatus s)
{
    auto* r = rowAt(row, b);
    if (!r) return -1;
    if (col == 0) {
        switch (s) {
        case RowStatus::NotModified:
            r->mod.clear();
            // A new row told "not modified" has still nothing in the database.
            r->status = r->isNew() ? RowStatus::New : RowStatus::NotModified;
            break;
        case RowStatus::DataModified:
            // Turns a new row into one that exists in the database (update, not insert).
            r->keepOriginals();
            r->fromDb = true;
            r->status = RowStatus::DataModified;
            break;
        case RowStatus::New:
        case RowStatus::NewModified:
            r->fromDb = false;
            r->status = s;
            if (s == RowStatus::New) r->mod.clear();
            break;
        }
        return 1;
    }
    int c = colIndex(col);
    if (c < 0 || s == RowStatus::New || s == RowStatus::NewModified) return -1;
    if (s == RowStatus::DataModified) {
        if (!r->isNew()) r->keepOriginals();
        r->setModified(c, true);
        if (r->status == RowStatus::NotModified)
            r->status = RowStatus::DataModified;
        else if (r->status == RowStatus::New)
            r->status = RowStatus::NewModified;
    } else {
        r->setModified(c, false);
        if (!r->anyModified() && r->status == RowStatus::DataModified) r->status = RowStatus::NotModified;
    }
    return 1;
}

} // namespace rt
