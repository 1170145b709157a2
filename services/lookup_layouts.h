#pragma once
// The six data windows of the lookup lists:
//   d_datastore_nsr  / d_dzkj_nsr   taxpayers of tn000201
//   d_datastore_xmlb / d_dzkj_xmlb  fee items of tn000203
//   d_datastore_slv  / d_dzkj_slv   tax rates (external, filled by the program)
// The d_datastore_ layouts back the cached lists; the d_dzkj_ layouts are the
// drop-downs of the issuing grids and share the rows of those lists, so each
// pair has the same columns in the same order. The drop-downs show one
// object each: d_dzkj_nsr the computed text compute_1 (the id padded with
// blanks to 22 GBK bytes, then the name), d_dzkj_xmlb the item name.
//
// All six are registered by name when the program starts (and again, to no
// effect, by registerLookupLayouts()); a store can then be given one with
// setDataObject("d_datastore_nsr").
#include "runtime/dwdef.h"

namespace svc {

void registerLookupLayouts();

rt::DataWindowDefPtr d_datastore_nsr();
rt::DataWindowDefPtr d_datastore_xmlb();
rt::DataWindowDefPtr d_datastore_slv();
rt::DataWindowDefPtr d_dzkj_nsr();
rt::DataWindowDefPtr d_dzkj_xmlb();
rt::DataWindowDefPtr d_dzkj_slv();

} // namespace svc
