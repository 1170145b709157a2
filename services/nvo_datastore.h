#pragma once
// nvo_datastore: loads, narrows and changes the module program's cached
// lookup lists (the taxpayer list ds_nsr over tn000201 and the fee-item list
// ds_qtxm1 over tn000203 of gstr_datastore, see str_message.h).
//
// List state (the l_..._rowcount fields): -1 not loaded, 0 loaded and
// narrowed on a typed text, 1 loaded with every row shown; any other value
// counts as not loaded.
//
// Typed text never becomes filter or SQL text: filters are typed predicates
// (a quote, '%' or '_' matches only itself) and statement values are bound.
//
// Catalogue writes (delete, add/change, issue-time upkeep) change the table
// first and the cached list only once the table change is certain. Each write
// runs in its own savepoint: when nothing else is pending on the transaction
// it commits its own unit of work and checks the commit; when other work is
// pending (an invoice awaiting the device) it leaves its change in that unit
// of work and neither commits nor rolls back anything but its own statements.
// On any failure -- a statement error, a statement that matched no row, a
// failed commit -- the table and the list stay as they were and the result
// is false. No operation shows a message.
#include "runtime/datastore.h"
#include "runtime/transaction.h"
#include "services/nvo_auxifunc.h"
#include "services/str_xmlb.h"

#include <optional>
#include <string>

class nvo_datastore {
public:
    nvo_datastore();                                  // works on rt::sqlca()
    explicit nvo_datastore(rt::Transaction& tx);

    // --- loading and narrowing -----------------------------------------------------
    // State 1: true at once. State 0: shows every row sorted on as_sort, state 1.
    // Otherwise reads the unit's rows (xzbz "0" in each), sorts them on as_sort
    // ascending and sets state 1; false (state unchanged) when the read or the
    // sort fails.
    bool of_data_initial_nsrdm(const std::string& as_kpfdm, rt::DataStore& ads_data, long& al_state,
                               const std::string& as_filter, const std::string& as_sort);
    bool of_data_initial_xmlb(const std::string& as_kpfdm, const std::string& as_xmlx, rt::DataStore& ads_data,
                              long& al_state, const std::string& as_filter, const std::string& as_sort);
    // Shows the rows whose as_column_filter contains the typed text literally
    // (state 0), or, for the empty text, every row whose column has a value
    // (state 1; nothing is done when the state is 1 already); then sorts on
    // as_column_sort ascending. A null text keeps the filter in force (state 0).
    void of_data_filter(rt::DataStore& ads_data, long& al_state, const std::string& as_column_filter,
                        const std::optional<std::string>& as_xmxx_filter, const std::string& as_column_sort);

    // --- deleting ticked entries (xzbz "1" among the rows shown) --------------------
    bool of_data_delete_nsrdm(rt::DataStore& ads_nsrxx);
    bool of_data_delete_xmlb(rt::DataStore& ads_data);

    // --- saving one entry from a catalogue detail window ----------------------------
    // The list row with the old code is changed (table row chosen by the old
    // values), else a new row is added; the saved entry then stands in the
    // list at its place in code order. xzbz is saved as "0".
    bool of_cyxx_modify_xmlb(rt::DataStore& ads_data, str_xmlb astr_xmlb_old, str_xmlb astr_xmlb_new);
    bool of_cyxx_modify_nsrdm(rt::DataStore& ads_data, str_xmlb astr_xmlb_old, str_xmlb astr_xmlb_new);

    // --- issue-time upkeep ----------------------------------------------------------
    // Counts one use of the entry the list holds under that name (and id), or
    // adds it as a new entry with use count 1. A null or blank name (or id) is true.
    bool of_fpkj_modify_xmlb(rt::DataStore& ads_data, str_xmlb astr_xmlb);
    bool of_fpkj_update_xmlb(rt::DataStore& ads_data, str_xmlb astr_xmlb, std::optional<long> al_row);
    bool of_fpkj_insert_xmlb(rt::DataStore& ads_data, str_xmlb astr_xmlb);
    bool of_fpkj_modify_nsrdm(rt::DataStore& ads_data, str_xmlb astr_xmlb);
    bool of_fpkj_update_nsrdm(rt::DataStore& ads_data, str_xmlb astr_xmlb, std::optional<long> al_row);
    bool of_fpkj_insert_nsrdm(rt::DataStore& ads_data, str_xmlb astr_xmlb);

private:
    rt::Transaction& tx_;
    nvo_auxifunc invo_ancestor;
};
