// What the data store's sources share and nobody else sees: its rows, the
// state shared between a primary store and its secondaries, and the views of
// its rows that expressions evaluate against.
#pragma once

#include "runtime/datastore.h"
#include "runtime/expression.h"

namespace rt {

struct DataStore::Row {
    std::vector<Value> v;
    // Values as last retrieved or updated; null pointer while they equal v, so an
    // untouched retrieved row carries no second copy.
    std::unique_ptr<std::vector<Value>> orig;
    std::vector<std::uint8_t> mod; // item statuses; empty = nothing modified
    RowStatus status = RowStatus::NotModified;
    bool fromDb = false; // exists in the database (retrieved or written by update)

    bool isNew() const { return status == RowStatus::New || status == RowStatus::NewModified; }
    bool itemModified(int c) const { return !mod.empty() && mod[c]; }
    void setModified(int c, bool on)
    {
        if (mod.empty()) {
            if (!on) return;
            mod.assign(v.size(), 0);
        }
        mod[c] = on ? 1 : 0;
    }
    bool anyModified() const
    {
        return std::any_of(mod.begin(), mod.end(), [](auto m) { return m != 0; });
    }
    void keepOriginals()
    {
        if (!orig) orig = std::make_unique<std::vector<Value>>(v);
    }
    const Value& original(int c) const { return orig ? (*orig)[c] : v[c]; }
};

using RowPtr = std::unique_ptr<DataStore::Row>;

struct DataStore::Shared {
    std::vector<RowPtr> primary, filter, del;
    std::vector<DataStore*> members; // every store that shows these rows
    bool computedDirty = false;
};

namespace datastore_detail {

class DefResolver : public ExprColumnResolver {
public:
    explicit DefResolver(const DataWindowDef& d)
        : d_(d)
    {}
    int columnIndex(std::string_view name) const override { return d_.columnIndex(name); }
    int columnCount() const override { return static_cast<int>(d_.columns.size()); }

private:
    const DataWindowDef& d_;
};

// The rows of one buffer (optionally followed by a second) as an expression sees them.
class BufferContext : public ExprContext {
public:
    BufferContext(const DataWindowDef& d, const std::vector<RowPtr>& a, const std::vector<RowPtr>* b, long current,
                  const PageInfo& page)
        : d_(d),
          a_(a),
          b_(b),
          current_(current),
          page_(page)
    {}
    int columnIndex(std::string_view name) const override { return d_.columnIndex(name); }
    int columnCount() const override { return static_cast<int>(d_.columns.size()); }
    long rowCount() const override { return static_cast<long>(a_.size() + (b_ ? b_->size() : 0)); }
    const Value& item(long row, int column) const override
    {
        auto i = static_cast<size_t>(row - 1);
        return i < a_.size() ? a_[i]->v[column] : (*b_)[i - a_.size()]->v[column];
    }
    long currentRow() const override { return current_; }
    long page(long row) const override
    {
        const auto& f = page_.firstRows;
        if (f.empty()) return page_.page;
        auto it = std::upper_bound(f.begin(), f.end(), row);
        return std::max<long>(1, static_cast<long>(it - f.begin()));
    }
    long pageCount() const override
    {
        return page_.firstRows.empty() ? page_.pageCount : static_cast<long>(page_.firstRows.size());
    }
    std::pair<long, long> pageRange(long row) const override
    {
        const auto& f = page_.firstRows;
        if (f.empty()) return {1, rowCount()};
        long p = page(row);
        long last = p < static_cast<long>(f.size()) ? f[static_cast<size_t>(p)] - 1 : rowCount();
        return {f[static_cast<size_t>(p - 1)], last};
    }
    // Group n runs while the columns of groups 1..n keep the values they have at `row`.
    std::pair<long, long> groupRange(int level, long row) const override
    {
        std::vector<int> cols;
        for (const auto& g : d_.groups)
            if (g.level <= level)
                for (const auto& c : g.columns)
                    if (int i = d_.columnIndex(c); i >= 0) cols.push_back(i);
        long n = rowCount();
        if (cols.empty() || row < 1 || row > n) return {1, n};
        auto same = [&](long r) {
            for (int c : cols)
                if (!(item(r, c) == item(row, c))) return false;
            return true;
        };
        long first = row, last = row;
        while (first > 1 && same(first - 1)) --first;
        while (last < n && same(last + 1)) ++last;
        return {first, last};
    }

private:
    const DataWindowDef& d_;
    const std::vector<RowPtr>& a_;
    const std::vector<RowPtr>* b_;
    long current_;
    const PageInfo& page_;
};

class SingleRowContext : public ExprContext {
public:
    SingleRowContext(const DataWindowDef& d, const DataStore::Row& r)
        : d_(d),
          r_(r)
    {}
    int columnIndex(std::string_view name) const override { return d_.columnIndex(name); }
    int columnCount() const override { return static_cast<int>(d_.columns.size()); }
    long rowCount() const override { return 1; }
    const Value& item(long, int column) const override { return r_.v[column]; }

private:
    const DataWindowDef& d_;
    const DataStore::Row& r_;
};

inline const DataWindowDef& emptyDef()
{
    static const DataWindowDef d;
    return d;
}

inline const std::vector<Value>& emptyRow()
{
    static const std::vector<Value> r;
    return r;
}

} // namespace datastore_detail

} // namespace rt
