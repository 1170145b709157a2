#pragma once
// The lists of batch issuing:
//   d_plkj_plkj       the imported invoices, one header row each, ticked in "选择"
//   d_plkj_plkj_czjg  one line per invoice of a batch issue run
//   d_plkj_fzkj_czjg  one line per invoice of a copy issue run
// Registered by name when first asked for.
#include "runtime/dwdef.h"

namespace fifunctions {

rt::DataWindowDefPtr d_plkj_plkj();
rt::DataWindowDefPtr d_plkj_plkj_czjg();
rt::DataWindowDefPtr d_plkj_fzkj_czjg();
void registerBatchLayouts();

} // namespace fifunctions
