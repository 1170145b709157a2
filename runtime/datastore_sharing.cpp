// The data store: copying and moving rows between stores, shared data and update.
#include "runtime/datastore.h"

#include "runtime/datastore_rows.h"
#include "runtime/expression.h"
#include "runtime/text.h"
#include "runtime/transaction.h"

#include <algorithm>

namespace rt {

using namespace datastore_detail;

// ---------------------------------------------------------------- copying and sharing

int DataStore::rowscopy(long start, long end, Buffer from, DataStore& target, long beforeRow, Buffer to)
{
    return transfer(start, end, from, target, beforeRow, to, false);
}

int DataStore::rowsmove(long start, long end, Buffer from, DataStore& target, long beforeRow, Buffer to)
{
    return transfer(start, end, from, target, beforeRow, to, true);
}

int DataStore::transfer(long start, long end, Buffer from, DataStore& target, long beforeRow, Buffer to, bool move)
{
    if (!def_ || !target.def_) return -1;
    auto& src = buf(from);
    long n = static_cast<long>(src.size());
    if (start < 1 || start > n || end < start) return -1;
    end = std::min(end, n);
    const bool sameSet = shared_ == target.shared_;
    const size_t ncol = target.def_->columns.size();
    if (!sameSet && ncol != def_->columns.size()) return -1;
    if (from == Buffer::Primary) ensureComputed();

    // Convert first, so that a value that does not fit leaves both stores untouched.
    std::vector<RowPtr> rows;
    if (!(move && sameSet)) {
        for (long i = start; i <= end; ++i) {
            const Row& s = *src[static_cast<size_t>(i - 1)];
            auto r = std::make_unique<Row>();
            r->v.resize(ncol);
            r->mod.assign(ncol, 0);
            for (size_t c = 0; c < ncol; ++c) {
                if (!target.def_->columns[c].computed.empty() || s.v[c].isNull()) continue;
                auto v = s.v[c].convertTo(target.def_->columns[c].type);
                if (!v) return -1;
                r->v[c] = std::move(*v);
                r->mod[c] = 1;
            }
            r->status = RowStatus::NewModified;
            r->orig = std::make_unique<std::vector<Value>>(ncol);
            target.computeRow(*r);
            rows.push_back(std::move(r));
        }
    }
    long count = end - start + 1;
    if (move) {
        std::vector<RowPtr> taken;
        for (long i = start; i <= end; ++i) taken.push_back(std::move(src[static_cast<size_t>(i - 1)]));
        src.erase(src.begin() + (start - 1), src.begin() + end);
        if (sameSet) {
            // Within one row set a move keeps the rows and their statuses.
            rows = std::move(taken);
            if (from == to && beforeRow > end)
                beforeRow -= count;
            else if (from == to && beforeRow > start)
                beforeRow = start;
        }
        markDirty();
        if (from == Buffer::Primary) {
            long rc = rowcount();
            for (auto* m : shared_->members)
                if (m->currentRow_ > rc) m->currentRow_ = rc;
            notify({DataChange::Kind::RowsDeleted, start, count});
        }
    }
    return target.insertRows(std::move(rows), beforeRow, to) > 0 ? 1 : -1;
}

long DataStore::insertRows(std::vector<RowPtr> rows, long beforeRow, Buffer to)
{
    auto& dst = buf(to);
    long n = static_cast<long>(dst.size());
    if (beforeRow < 1 || beforeRow > n) beforeRow = n + 1;
    long count = static_cast<long>(rows.size());
    dst.insert(dst.begin() + (beforeRow - 1), std::make_move_iterator(rows.begin()),
               std::make_move_iterator(rows.end()));
    markDirty();
    if (to == Buffer::Primary) {
        for (auto* m : shared_->members)
            if (m->currentRow_ == 0) m->currentRow_ = 1;
        notify({DataChange::Kind::RowsInserted, beforeRow, count});
    }
    return beforeRow;
}

void DataStore::leaveShared()
{
    auto& m = shared_->members;
    m.erase(std::remove(m.begin(), m.end(), this), m.end());
    shared_ = std::make_shared<Shared>();
    shared_->members.push_back(this);
    currentRow_ = 0;
}

int DataStore::sharedata(DataStore& secondary)
{
    if (&secondary == this || !def_ || !secondary.def_) return -1;
    if (sharePrimary_) return -1; // a secondary cannot share further
    const auto& a = def_->columns;
    const auto& b = secondary.def_->columns;
    if (a.size() != b.size()) return -1;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].type != b[i].type) return -1;
    secondary.sharedataoff();
    auto& m = secondary.shared_->members;
    m.erase(std::remove(m.begin(), m.end(), &secondary), m.end());
    secondary.shared_ = shared_;
    shared_->members.push_back(&secondary);
    secondary.sharePrimary_ = this;
    secondary.currentRow_ = rowcount() > 0 ? 1 : 0;
    secondaries_.push_back(&secondary);
    auto obs = secondary.observers_;
    for (auto& [id, fn] : obs)
        if (fn) fn({DataChange::Kind::Reset});
    return 1;
}

int DataStore::sharedataoff()
{
    if (sharePrimary_) {
        auto& s = sharePrimary_->secondaries_;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
        sharePrimary_ = nullptr;
        leaveShared();
        auto obs = observers_;
        for (auto& [id, fn] : obs)
            if (fn) fn({DataChange::Kind::Reset});
        return 1;
    }
    auto secs = secondaries_;
    for (auto* s : secs) s->sharedataoff();
    return 1;
}

DataStore* DataStore::getchild(std::string_view col)
{
    int c = colIndex(col);
    if (c < 0) return nullptr;
    const auto& e = def_->columns[c].edit;
    if (e.style != EditStyle::DropDownDW || e.dddwName.empty()) return nullptr;
    std::string key = lower(def_->columns[c].name);
    auto it = children_.find(key);
    if (it != children_.end()) return it->second.get();
    auto childDef = findDef(e.dddwName);
    if (!childDef) return nullptr;
    auto child = std::make_unique<DataStore>(childDef);
    if (trans_) child->settransobject(*trans_);
    auto* raw = child.get();
    children_[key] = std::move(child);
    return raw;
}

// ---------------------------------------------------------------- update

int DataStore::resetupdate()
{
    for (auto* v : {&shared_->primary, &shared_->filter}) {
        for (auto& r : *v) {
            if (r->status == RowStatus::New) continue; // still nothing in the database
            r->status = RowStatus::NotModified;
            r->fromDb = true;
            r->mod.clear();
            r->orig.reset();
        }
    }
    shared_->del.clear();
    return 1;
}

int DataStore::update(bool /*acceptText*/, bool resetFlags)
{
    errorText_.clear();
    if (!def_) return -1;
    if (!trans_) {
        errorText_ = "Transaction not set";
        return -1;
    }
    const auto& d = *def_;
    if (d.updateTable.empty()) {
        errorText_ = "The data window is not updatable";
        return -1;
    }
    auto ofTable = [&](const ColumnDef& c) {
        if (c.dbName.empty() || !c.computed.empty()) return false;
        std::string t = c.dbTable();
        return t.empty() || sameName(t, d.updateTable);
    };
    std::vector<int> keys, cols;
    for (size_t i = 0; i < d.columns.size(); ++i) {
        const auto& c = d.columns[i];
        if (!ofTable(c)) continue;
        if (c.key) keys.push_back(static_cast<int>(i));
        if (c.updatable || c.key) cols.push_back(static_cast<int>(i));
    }
    std::string where;
    for (int k : keys) where += (where.empty() ? " WHERE " : " AND ") + d.columns[k].dbColumn() + " IS ?";

    struct Stmt {
        std::string sql;
        Params params;
        long row;
        Buffer buffer;
        bool mustHit; // an update/delete that finds no row means the row changed meanwhile
    };
    std::vector<Stmt> stmts;
    auto deleteStmt = [&](const Row& r, long row, Buffer b) {
        Params ps;
        for (int k : keys) ps.push_back(r.original(k));
        stmts.push_back({"DELETE FROM " + d.updateTable + where, std::move(ps), row, b, true});
    };
    auto insertStmt = [&](const Row& r, long row, Buffer b) {
        std::string names, marks;
        Params ps;
        for (int c : cols) {
            if (r.v[c].isNull() && !r.itemModified(c)) continue;
            names += (names.empty() ? "" : ", ") + d.columns[c].dbColumn();
            marks += marks.empty() ? "?" : ", ?";
            ps.push_back(r.v[c]);
        }
        if (names.empty()) return;
        stmts.push_back(
            {"INSERT INTO " + d.updateTable + " (" + names + ") VALUES (" + marks + ")", std::move(ps), row, b, false});
    };

    bool needKeys = false;
    for (size_t i = 0; i < shared_->del.size(); ++i) {
        const Row& r = *shared_->del[i];
        if (!r.fromDb || r.isNew()) continue; // never reached the database
        needKeys = true;
        deleteStmt(r, static_cast<long>(i + 1), Buffer::Delete);
    }
    for (Buffer b : {Buffer::Primary, Buffer::Filter}) {
        auto& v = buf(b);
        for (size_t i = 0; i < v.size(); ++i) {
            const Row& r = *v[i];
            long row = static_cast<long>(i + 1);
            if (r.status == RowStatus::NewModified) {
                insertStmt(r, row, b);
            } else if (r.status == RowStatus::DataModified) {
                bool keyChanged = false;
                for (int k : keys)
                    if (r.itemModified(k) && !(r.v[k] == r.original(k))) keyChanged = true;
                needKeys = true;
                if (keyChanged && d.keyUpdate == KeyUpdate::DeleteThenInsert) {
                    deleteStmt(r, row, b);
                    insertStmt(r, row, b);
                    continue;
                }
                std::string set;
                Params ps;
                for (int c : cols) {
                    if (!r.itemModified(c) || !d.columns[c].updatable) continue;
                    set += (set.empty() ? "" : ", ") + d.columns[c].dbColumn() + " = ?";
                    ps.push_back(r.v[c]);
                }
                if (set.empty()) continue;
                for (int k : keys) ps.push_back(r.original(k));
                stmts.push_back({"UPDATE " + d.updateTable + " SET " + set + where, std::move(ps), row, b, true});
            }
        }
    }
    if (needKeys && keys.empty()) {
        errorText_ = "The data window has no key columns to update by";
        return -1;
    }
    if (stmts.empty()) {
        if (resetFlags) resetupdate();
        return 1;
    }
    // A savepoint so that a failure part-way leaves the database as the statuses
    // say it is: nothing of this update written. Committing stays the caller's.
    Savepoint sp(*trans_);
    if (!sp.ok()) {
        reportDbError({static_cast<int>(trans_->sqldbcode), trans_->sqlerrtext, {}, 0, Buffer::Primary});
        return -1;
    }
    for (auto& s : stmts) {
        long rc = trans_->execute(s.sql, s.params);
        if (rc == 0 && s.mustHit && trans_->sqlnrows == 0) {
            sp.rollback();
            reportDbError({0, "Row changed between retrieve and update.", s.sql, s.row, s.buffer});
            return -1;
        }
        if (rc != 0) {
            DbError e{static_cast<int>(trans_->sqldbcode), trans_->sqlerrtext, s.sql, s.row, s.buffer};
            sp.rollback();
            reportDbError(std::move(e));
            return -1;
        }
    }
    if (!sp.release()) {
        reportDbError({static_cast<int>(trans_->sqldbcode), trans_->sqlerrtext, {}, 0, Buffer::Primary});
        return -1;
    }
    if (resetFlags) resetupdate();
    return 1;
}

} // namespace rt
