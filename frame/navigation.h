#pragma once
// The navigation row (data window d_x_data_navigation: 27 text columns) and
// how an accepted module description becomes rows of the four stores.
#include "runtime/datastore.h"
#include "runtime/dwdef.h"
#include "services/module_description.h"

namespace frm {

rt::DataWindowDefPtr d_x_data_navigation();

// One module row in `a`, then one row per entry of type H, K or N (letter
// case aside) in that letter's store, in entry order; other types give none.
void appendNavigationRows(const svc::ModuleDescription& d, rt::DataStore& a, rt::DataStore& h, rt::DataStore& k,
                          rt::DataStore& n);
// The module row alone (auxiliary columns empty).
void appendModuleRow(const svc::ModuleDescription& d, rt::DataStore& a);
// The entry rows alone, each in the store of its type.
void appendEntryRows(const svc::ModuleDescription& d, rt::DataStore& h, rt::DataStore& k, rt::DataStore& n);

} // namespace frm
