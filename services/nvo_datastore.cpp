#include "services/nvo_datastore.h"

#include "runtime/expression.h"
#include "runtime/gui/window.h"
#include "runtime/predicate.h"
#include "runtime/text.h"
#include "runtime/unit_of_work.h"
#include "services/lookup_layouts.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

rt::Value val(const std::optional<std::string>& s) { return s ? rt::Value(*s) : rt::Value(); }
rt::Value val(const std::optional<rt::DateTime>& d) { return d ? rt::Value(*d) : rt::Value(); }
rt::Value val(const std::optional<long>& n) { return n ? rt::Value(*n) : rt::Value(); }

using Cells = std::vector<std::pair<const char*, rt::Value>>;

// One statement of a catalogue write: it must succeed and touch a row. A
// statement that matches nothing means the list and the table disagree; going
// on would leave the list showing a change the table does not hold.
bool run(rt::Transaction& tx, const char* sql, const rt::Params& params)
{
    return tx.execute(sql, params) == 0 && tx.sqlnrows > 0;
}

void setCells(rt::DataStore& ds, long row, const Cells& cells)
{
    for (const auto& [col, v] : cells) ds.setitem(row, col, v);
}

// The row before which an entry with this code belongs: the first row whose
// code sorts after it (by the comparison the list is sorted with); rows
// without a code never decide. rowcount()+1 when none.
long placeFor(const rt::DataStore& ds, const std::optional<std::string>& bm)
{
    const long n = ds.rowcount();
    if (!bm) return n + 1;
    const rt::Value code(*bm);
    for (long i = 1; i <= n; ++i) {
        const auto c = rt::compareValues(code, ds.getitem(i, "bm"));
        if (c && *c < 0) return i;
    }
    return n + 1;
}

// The list rows mirror the table, so none of them is pending for an update.
void settle(rt::DataStore& ds) { ds.resetupdate(); }

bool ticked(const rt::DataStore& ds, long row)
{
    const rt::Value v = ds.getitem(row, "xzbz");
    return v.isString() && v.toString() == "1";
}

long nextUseCount(const rt::DataStore& ds, long row)
{
    const rt::Value v = ds.getitem(row, "sycs");
    if (v.isNull()) return 1;
    const long long n = v.toDecimal().truncate(0).toLongLong();
    return n < 0 ? 1 : static_cast<long>(n + 1);
}

std::optional<std::string> textAt(const rt::DataStore& ds, long row, const char* col)
{
    const rt::Value v = ds.getitem(row, col);
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

} // namespace

nvo_datastore::nvo_datastore() : nvo_datastore(rt::sqlca()) {}

nvo_datastore::nvo_datastore(rt::Transaction& tx) : tx_(tx) { svc::registerLookupLayouts(); }

// --- loading and narrowing ---------------------------------------------------------------

void nvo_datastore::of_data_filter(rt::DataStore& ads_data, long& al_state, const std::string& as_column_filter,
                                   const std::optional<std::string>& as_xmxx_filter,
                                   const std::string& as_column_sort)
{
    const bool emptyText = as_xmxx_filter && as_xmxx_filter->empty();
    if (emptyText && al_state == 1) return;
    rt::HourGlass busy;
    if (emptyText) {
        al_state = 1;
        ads_data.setfilter(rt::pred::notNull(as_column_filter));
    } else {
        al_state = 0;
        // A null text (a drop-down opened on an empty cell) keeps the filter in force.
        if (as_xmxx_filter) ads_data.setfilter(rt::pred::contains(as_column_filter, *as_xmxx_filter));
    }
    ads_data.filter();
    ads_data.setsort(as_column_sort + " A");
    ads_data.sort();
}

namespace {

bool loadList(nvo_datastore& self, rt::DataStore& ds, long& state, const std::vector<rt::Value>& args,
              const std::string& as_filter, const std::string& as_sort)
{
    if (state == 1) return true;
    if (state == 0) {
        self.of_data_filter(ds, state, as_filter, std::string(), as_sort);
        state = 1;
        return true;
    }
    rt::HourGlass busy;
    ds.reset();
    if (ds.retrieve(args) < 0) return false;
    for (rt::Buffer b : {rt::Buffer::Primary, rt::Buffer::Filter})
        for (long row = 1; row <= ds.bufferCount(b); ++row) ds.setitem(row, ds.columnNumber("xzbz"), "0", b);
    settle(ds);
    if (ds.setsort(as_sort + " A") != 1) return false;
    if (ds.sort() != 1) return false;
    state = 1;
    return true;
}

} // namespace

bool nvo_datastore::of_data_initial_nsrdm(const std::string& as_kpfdm, rt::DataStore& ads_data, long& al_state,
                                          const std::string& as_filter, const std::string& as_sort)
{
    return loadList(*this, ads_data, al_state, {as_kpfdm}, as_filter, as_sort);
}

bool nvo_datastore::of_data_initial_xmlb(const std::string& as_kpfdm, const std::string& as_xmlx,
                                         rt::DataStore& ads_data, long& al_state, const std::string& as_filter,
                                         const std::string& as_sort)
{
    return loadList(*this, ads_data, al_state, {as_kpfdm, as_xmlx}, as_filter, as_sort);
}

// --- deleting ------------------------------------------------------------------------------

namespace {

bool deleteTicked(rt::Transaction& tx, rt::DataStore& ds, const char* sql, std::vector<const char*> keyColumns)
{
    const long n = ds.rowcount();
    if (n < 1) return true;
    rt::HourGlass busy;
    const bool ok = rt::writeInOwnUnit(tx, [&] {
        for (long row = 1; row <= n; ++row) {
            if (!ticked(ds, row)) continue;
            rt::Params params;
            for (const char* col : keyColumns) params.push_back(ds.getitem(row, col));
            if (!run(tx, sql, params)) return false;
        }
        return true;
    });
    if (!ok) return false;
    for (long row = n; row >= 1; --row)
        if (ticked(ds, row)) ds.deleterow(row);
    settle(ds);
    return true;
}

} // namespace

bool nvo_datastore::of_data_delete_nsrdm(rt::DataStore& ads_nsrxx)
{
    return deleteTicked(tx_, ads_nsrxx, "DELETE FROM tn000201 WHERE kpfdm=? AND bm=? AND nsrmc=?",
                        {"kpfdm", "bm", "nsrmc"});
}

bool nvo_datastore::of_data_delete_xmlb(rt::DataStore& ads_data)
{
    return deleteTicked(tx_, ads_data, "DELETE FROM tn000203 WHERE kpfdm=? AND xmlx=? AND bm=? AND xmmc=?",
                        {"kpfdm", "xmlx", "bm", "xmmc"});
}

// --- saving one entry ------------------------------------------------------------------------

namespace {

Cells xmlbCells(const str_xmlb& e)
{
    return {{"kpfdm", val(e.kpfdm)}, {"xmlx", val(e.xmlx)}, {"bm", val(e.bm)},     {"pyjm", val(e.pyjm)},
            {"xmmc", val(e.xmmc)},   {"syrq", val(e.syrq)}, {"sycs", val(e.sycs)}, {"xzbz", val(e.xzbz)}};
}

Cells nsrCells(const str_xmlb& e)
{
    return {{"kpfdm", val(e.kpfdm)}, {"bm", val(e.bm)},     {"pyjm", val(e.pyjm)},     {"nsrmc", val(e.nsrmc)},
            {"nsrdm", val(e.nsrdm)}, {"syrq", val(e.syrq)}, {"sycs", val(e.sycs)},     {"xzbz", val(e.xzbz)}};
}

rt::Params paramsOf(const Cells& cells)
{
    rt::Params p;
    for (const auto& c : cells) p.push_back(c.second);
    return p;
}

// Saves the entry, then puts it into the list in place of the row `oldRow`
// (0: a new entry) at its place in code order.
bool saveEntry(rt::Transaction& tx, rt::DataStore& ds, long oldRow, const char* changeSql,
               const rt::Params& changeParams, const char* addSql, const Cells& listCells,
               const std::optional<std::string>& newBm)
{
    const bool ok = rt::writeInOwnUnit(tx, [&] {
        return oldRow > 0 ? run(tx, changeSql, changeParams) : run(tx, addSql, paramsOf(listCells));
    });
    if (!ok) return false;
    if (oldRow > 0) ds.deleterow(oldRow);
    const long row = ds.insertrow(placeFor(ds, newBm));
    if (row > 0) setCells(ds, row, listCells);
    settle(ds);
    return true;
}

long rowWithCode(const rt::DataStore& ds, const std::optional<std::string>& bm)
{
    if (!bm || ds.rowcount() < 1) return 0;
    return ds.find(rt::pred::eq("bm", *bm), 1, ds.rowcount());
}

} // namespace

bool nvo_datastore::of_cyxx_modify_xmlb(rt::DataStore& ads_data, str_xmlb o, str_xmlb n)
{
    rt::HourGlass busy;
    o.xzbz = "0";
    n.xzbz = "0";
    const long row = rowWithCode(ads_data, o.bm);
    return saveEntry(tx_, ads_data, row,
                     "UPDATE tn000203 SET bm=?, pyjm=?, xmmc=?, xzbz=? WHERE kpfdm=? AND xmlx=? AND bm=? AND xmmc=?",
                     {val(n.bm), val(n.pyjm), val(n.xmmc), val(n.xzbz), val(o.kpfdm), val(o.xmlx), val(o.bm),
                      val(o.xmmc)},
                     "INSERT INTO tn000203 (kpfdm, xmlx, bm, pyjm, xmmc, syrq, sycs, xzbz) VALUES (?,?,?,?,?,?,?,?)",
                     xmlbCells(n), n.bm);
}

bool nvo_datastore::of_cyxx_modify_nsrdm(rt::DataStore& ads_data, str_xmlb o, str_xmlb n)
{
    rt::HourGlass busy;
    o.xzbz = "0";
    n.xzbz = "0";
    const long row = rowWithCode(ads_data, o.bm);
    return saveEntry(tx_, ads_data, row,
                     "UPDATE tn000201 SET bm=?, pyjm=?, nsrmc=?, nsrdm=?, xzbz=? WHERE kpfdm=? AND bm=? AND nsrmc=?",
                     {val(n.bm), val(n.pyjm), val(n.nsrmc), val(n.nsrdm), val(n.xzbz), val(o.kpfdm), val(o.bm),
                      val(o.nsrmc)},
                     "INSERT INTO tn000201 (kpfdm, bm, pyjm, nsrmc, nsrdm, syrq, sycs, xzbz) VALUES (?,?,?,?,?,?,?,?)",
                     nsrCells(n), n.bm);
}

// --- issue-time upkeep --------------------------------------------------------------------------

namespace {

std::optional<std::string> trimmed(const std::optional<std::string>& s)
{
    if (!s) return s;
    return rt::trim(*s);
}

bool insertEntry(rt::Transaction& tx, rt::DataStore& ds, const char* sql, const Cells& cells,
                 const std::optional<std::string>& bm)
{
    if (!rt::writeInOwnUnit(tx, [&] { return run(tx, sql, paramsOf(cells)); })) return false;
    const long row = ds.insertrow(placeFor(ds, bm));
    if (row > 0) setCells(ds, row, cells);
    settle(ds);
    return true;
}

bool updateEntry(rt::Transaction& tx, rt::DataStore& ds, const char* sql, const rt::Params& params,
                 std::optional<long> row, const Cells& cells)
{
    if (!rt::writeInOwnUnit(tx, [&] { return run(tx, sql, params); })) return false;
    if (row && *row > 0 && *row <= ds.rowcount()) {
        setCells(ds, *row, cells);
        settle(ds);
    }
    return true;
}

} // namespace

bool nvo_datastore::of_fpkj_modify_xmlb(rt::DataStore& ads_data, str_xmlb e)
{
    e.xmmc = trimmed(e.xmmc);
    if (!e.xmmc || e.xmmc->empty()) return true;
    e.xzbz = "0";
    const long row = ads_data.rowcount() > 0 ? ads_data.find(rt::pred::eq("xmmc", *e.xmmc), 1, ads_data.rowcount()) : 0;
    if (row > 0) {
        e.pyjm = textAt(ads_data, row, "pyjm");
        e.sycs = nextUseCount(ads_data, row);
        return of_fpkj_update_xmlb(ads_data, e, row);
    }
    e.pyjm = invo_ancestor.of_get_initialspell(e.xmmc);
    e.sycs = 1;
    return of_fpkj_insert_xmlb(ads_data, e);
}

bool nvo_datastore::of_fpkj_update_xmlb(rt::DataStore& ads_data, str_xmlb e, std::optional<long> al_row)
{
    return updateEntry(tx_, ads_data, "UPDATE tn000203 SET bm=?, pyjm=?, syrq=?, sycs=? WHERE kpfdm=? AND xmlx=? AND xmmc=?",
                       {val(e.bm), val(e.pyjm), val(e.syrq), val(e.sycs), val(e.kpfdm), val(e.xmlx), val(e.xmmc)},
                       al_row, {{"bm", val(e.bm)}, {"pyjm", val(e.pyjm)}, {"syrq", val(e.syrq)}, {"sycs", val(e.sycs)}});
}

bool nvo_datastore::of_fpkj_insert_xmlb(rt::DataStore& ads_data, str_xmlb e)
{
    return insertEntry(tx_, ads_data,
                       "INSERT INTO tn000203 (kpfdm, xmlx, bm, pyjm, xmmc, syrq, sycs, xzbz) VALUES (?,?,?,?,?,?,?,?)",
                       xmlbCells(e), e.bm);
}

bool nvo_datastore::of_fpkj_modify_nsrdm(rt::DataStore& ads_data, str_xmlb e)
{
    if (!e.nsrmc || !e.nsrdm) return true;
    e.nsrmc = trimmed(e.nsrmc);
    e.nsrdm = trimmed(e.nsrdm);
    if (e.nsrmc->empty() || e.nsrdm->empty()) return true;
    e.xzbz = "0";
    const long n = ads_data.rowcount();
    const long row =
        n > 0 ? ads_data.find(rt::pred::eq("nsrmc", *e.nsrmc) && rt::pred::eq("nsrdm", *e.nsrdm), 1, n) : 0;
    if (row > 0) {
        e.bm = textAt(ads_data, row, "bm");
        e.pyjm = textAt(ads_data, row, "pyjm");
        e.sycs = nextUseCount(ads_data, row);
        return of_fpkj_update_nsrdm(ads_data, e, row);
    }
    e.pyjm = invo_ancestor.of_get_initialspell(e.nsrmc);
    e.sycs = 1;
    return of_fpkj_insert_nsrdm(ads_data, e);
}

bool nvo_datastore::of_fpkj_update_nsrdm(rt::DataStore& ads_data, str_xmlb e, std::optional<long> al_row)
{
    return updateEntry(tx_, ads_data, "UPDATE tn000201 SET pyjm=?, nsrdm=?, syrq=?, sycs=? WHERE kpfdm=? AND bm=? AND nsrmc=?",
                       {val(e.pyjm), val(e.nsrdm), val(e.syrq), val(e.sycs), val(e.kpfdm), val(e.bm), val(e.nsrmc)},
                       al_row,
                       {{"pyjm", val(e.pyjm)}, {"nsrdm", val(e.nsrdm)}, {"syrq", val(e.syrq)}, {"sycs", val(e.sycs)}});
}

bool nvo_datastore::of_fpkj_insert_nsrdm(rt::DataStore& ads_data, str_xmlb e)
{
    return insertEntry(tx_, ads_data,
                       "INSERT INTO tn000201 (kpfdm, bm, pyjm, nsrmc, nsrdm, syrq, sycs, xzbz) VALUES (?,?,?,?,?,?,?,?)",
                       nsrCells(e), e.bm);
}
