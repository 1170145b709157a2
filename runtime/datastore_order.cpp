// The data store: filter, sort, find and evaluation over its rows.
#include "runtime/datastore.h"

#include "runtime/datastore_rows.h"
#include "runtime/expression.h"
#include "runtime/text.h"

#include <algorithm>
#include <numeric>

namespace rt {

using namespace datastore_detail;

// ---------------------------------------------------------------- filter, sort, find

int DataStore::setfilter(std::string_view expr)
{
    if (!def_) return -1;
    std::string text = trim(expr, true);
    if (!text.empty()) {
        DefResolver res(*def_);
        std::string err;
        if (!exprCache_->get(text, res, &err)) {
            errorText_ = err;
            return -1;
        }
    }
    filterExpr_ = text;
    filterPred_.reset();
    return 1;
}

int DataStore::setfilter(const Predicate& p)
{
    if (!def_) return -1;
    std::string err;
    if (!p.bind(*def_, &err)) {
        errorText_ = err;
        return -1;
    }
    filterPred_ = std::make_shared<const Predicate>(p);
    filterExpr_.clear();
    return 1;
}

int DataStore::filter()
{
    int rc = applyFilter();
    if (rc == 1) {
        for (auto* m : shared_->members) m->currentRow_ = std::min(std::max(m->currentRow_, 1L), rowcount());
        notify({DataChange::Kind::RowsReordered});
    }
    return rc;
}

int DataStore::applyFilter()
{
    if (!def_) return -1;
    auto& p = shared_->primary;
    auto& f = shared_->filter;
    std::vector<char> keep(p.size() + f.size(), 1);
    if (filterPred_) {
        auto bound = filterPred_->bind(*def_, &errorText_);
        if (!bound) return -1;
        ensureComputed();
        for (size_t i = 0; i < p.size(); ++i) keep[i] = Predicate::matches(*bound, p[i]->v);
        for (size_t i = 0; i < f.size(); ++i) keep[p.size() + i] = Predicate::matches(*bound, f[i]->v);
    } else if (!filterExpr_.empty()) {
        DefResolver res(*def_);
        auto e = exprCache_->get(filterExpr_, res, &errorText_);
        if (!e) return -1;
        ensureComputed();
        BufferContext ctx(*def_, p, &f, currentRow_, pageInfo_);
        ExprEvaluation ev(*e, ctx);
        for (size_t i = 0; i < keep.size(); ++i) keep[i] = ev.test(static_cast<long>(i + 1));
    }
    std::vector<RowPtr> np, nf;
    np.reserve(p.size() + f.size());
    for (size_t i = 0; i < p.size(); ++i) (keep[i] ? np : nf).push_back(std::move(p[i]));
    for (size_t i = 0; i < f.size(); ++i) (keep[p.size() + i] ? np : nf).push_back(std::move(f[i]));
    p = std::move(np);
    f = std::move(nf);
    markDirty();
    return 1;
}

int DataStore::setsort(std::string_view spec)
{
    if (!def_) return -1;
    std::string text = trim(spec, true);
    DefResolver res(*def_);
    std::vector<SortKey> keys;
    if (!text.empty() && !parseSortSpec(text, res, keys, &errorText_)) return -1;
    sortSpec_ = text;
    return 1;
}

int DataStore::sort()
{
    int rc = applySort();
    if (rc == 1) notify({DataChange::Kind::RowsReordered});
    return rc;
}

namespace {
// Sort keys taken out of the rows into one contiguous array of plain values, so
// that the comparison neither visits a variant nor chases a row pointer. The row
// index breaks ties, which keeps the sort stable while using std::sort. Answers
// false when a cell does not hold the column's type (the caller then uses the
// general comparison).
template <class K, class Get>
bool sortByKey(const std::vector<RowPtr>& p, int col, bool asc, std::vector<std::uint32_t>& idx, Get get)
{
    struct E {
        K key;
        std::uint32_t i;
        bool null;
    };
    std::vector<E> es(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        const Value& v = p[i]->v[col];
        es[i].i = static_cast<std::uint32_t>(i);
        es[i].null = v.isNull();
        if (!es[i].null && !get(v, es[i].key)) return false;
    }
    auto less = [](const E& a, const E& b) {
        if (a.null != b.null) return a.null; // null before any value
        if (!a.null && a.key < b.key) return true;
        if (!a.null && b.key < a.key) return false;
        return a.i < b.i;
    };
    if (asc) {
        std::sort(es.begin(), es.end(), less);
    } else {
        std::sort(es.begin(), es.end(), [&](const E& a, const E& b) {
            if (a.null != b.null) return b.null;
            if (!a.null && b.key < a.key) return true;
            if (!a.null && a.key < b.key) return false;
            return a.i < b.i;
        });
    }
    for (size_t i = 0; i < es.size(); ++i) idx[i] = es[i].i;
    return true;
}

bool typedColumnSort(const std::vector<RowPtr>& p, int col, ColType type, bool asc, std::vector<std::uint32_t>& idx)
{
    switch (type) {
    case ColType::String:
        return sortByKey<std::string_view>(p, col, asc, idx, [](const Value& v, std::string_view& k) {
            auto* s = std::get_if<std::string>(&v.storage());
            if (!s) return false;
            k = *s;
            return true;
        });
    case ColType::Long:
        return sortByKey<long long>(p, col, asc, idx, [](const Value& v, long long& k) {
            auto* x = std::get_if<long long>(&v.storage());
            if (!x) return false;
            k = *x;
            return true;
        });
    case ColType::Date:
        return sortByKey<long>(p, col, asc, idx, [](const Value& v, long& k) {
            auto* x = std::get_if<Date>(&v.storage());
            if (!x) return false;
            k = x->toSerial();
            return true;
        });
    case ColType::Decimal: {
        // Exact: every amount brought to the largest scale of the column as one
        // 128-bit integer; far too large a value falls back to Decimal's compare.
        int scale = 0;
        for (auto& r : p)
            if (auto* d = std::get_if<Decimal>(&r->v[col].storage())) scale = std::max(scale, d->scale());
        if (scale > 18) return false;
        const __int128 limit = static_cast<__int128>(1000000000000000000LL) * 1000000000000000000LL;
        return sortByKey<__int128>(p, col, asc, idx, [&](const Value& v, __int128& k) {
            auto* d = std::get_if<Decimal>(&v.storage());
            if (!d) return false;
            __int128 c = d->coefficient();
            for (int s = d->scale(); s < scale; ++s) {
                if (c > limit || c < -limit) return false;
                c *= 10;
            }
            k = c;
            return true;
        });
    }
    default:
        return false;
    }
}
} // namespace

int DataStore::applySort()
{
    if (!def_) return -1;
    if (sortSpec_.empty()) return 1;
    DefResolver res(*def_);
    std::vector<SortKey> keys;
    if (!parseSortSpec(sortSpec_, res, keys, &errorText_)) return -1;
    ensureComputed();
    auto& p = shared_->primary;
    const size_t n = p.size();
    // Precomputed keys: a key that names a column reads the stored cell; any other
    // key expression is evaluated once per row before sorting.
    struct Key {
        int col = -1;
        std::vector<Value> computed;
        bool asc = true;
    };
    std::vector<Key> ks(keys.size());
    BufferContext ctx(*def_, p, nullptr, currentRow_, pageInfo_);
    for (size_t k = 0; k < keys.size(); ++k) {
        ks[k].asc = keys[k].ascending;
        std::string t = trim(keys[k].expr->text(), true);
        int c = colIndex(t);
        if (c >= 0) {
            ks[k].col = c;
            continue;
        }
        ExprEvaluation ev(*keys[k].expr, ctx);
        ks[k].computed.resize(n);
        for (size_t i = 0; i < n; ++i) ks[k].computed[i] = ev.evaluate(static_cast<long>(i + 1));
    }
    std::vector<std::uint32_t> idx(n);
    std::iota(idx.begin(), idx.end(), 0u);
    if (ks.size() == 1 && ks[0].col >= 0 &&
        typedColumnSort(p, ks[0].col, def_->columns[ks[0].col].type, ks[0].asc, idx)) {
        // done: one column whose cells all hold the column's type
    } else {
        std::stable_sort(idx.begin(), idx.end(), [&](std::uint32_t a, std::uint32_t b) {
            for (auto& k : ks) {
                const Value& x = k.col >= 0 ? p[a]->v[k.col] : k.computed[a];
                const Value& y = k.col >= 0 ? p[b]->v[k.col] : k.computed[b];
                int c = compareForSort(x, y);
                if (c != 0) return k.asc ? c < 0 : c > 0;
            }
            return false;
        });
    }
    std::vector<RowPtr> sorted(n);
    for (size_t i = 0; i < n; ++i) sorted[i] = std::move(p[idx[i]]);
    p = std::move(sorted);
    markDirty();
    return 1;
}

namespace {
// Clamps a find range to the rows there are; false when nothing is left to scan.
bool findRange(long n, long& start, long& end)
{
    if (n <= 0) return false;
    if (start < 1) start = 1;
    if (end < 1) end = 1;
    if (start > n && end > n) return false;
    start = std::min(start, n);
    end = std::min(end, n);
    return true;
}
} // namespace

long DataStore::find(std::string_view expr, long start, long end) const
{
    if (!def_) return -1;
    DefResolver res(*def_);
    std::string err;
    auto e = exprCache_->get(trim(expr, true), res, &err);
    if (!e) return -1;
    auto& p = shared_->primary;
    if (!findRange(static_cast<long>(p.size()), start, end)) return 0;
    ensureComputed();
    BufferContext ctx(*def_, p, nullptr, currentRow_, pageInfo_);
    ExprEvaluation ev(*e, ctx);
    long step = end >= start ? 1 : -1;
    for (long r = start;; r += step) {
        if (ev.test(r)) return r;
        if (r == end) break;
    }
    return 0;
}

long DataStore::find(const Predicate& pr, long start, long end) const
{
    if (!def_) return -1;
    auto bound = pr.bind(*def_);
    if (!bound) return -1;
    auto& p = shared_->primary;
    if (!findRange(static_cast<long>(p.size()), start, end)) return 0;
    ensureComputed();
    long step = end >= start ? 1 : -1;
    for (long r = start;; r += step) {
        if (Predicate::matches(*bound, p[static_cast<size_t>(r - 1)]->v)) return r;
        if (r == end) break;
    }
    return 0;
}

Value DataStore::evaluate(std::string_view expr, long row, std::string* error) const
{
    if (!def_) return {};
    DefResolver res(*def_);
    auto e = exprCache_->get(trim(expr, true), res, error);
    if (!e) return {};
    ensureComputed();
    BufferContext ctx(*def_, shared_->primary, nullptr, currentRow_, pageInfo_);
    if (row < 0 || row > rowcount()) {
        if (error) *error = "Row out of range";
        return {};
    }
    return e->evaluate(ctx, row);
}

std::string DataStore::evaluateForDescribe(std::string_view argument) const
{
    ensureComputed();
    BufferContext ctx(*def_, shared_->primary, nullptr, currentRow_, pageInfo_);
    return describeEvaluate(argument, ctx);
}

} // namespace rt
