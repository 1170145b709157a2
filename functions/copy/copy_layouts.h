#pragma once
// The copy issuing window's list:
//   d_plkj_fzkj  the earlier positive invoices of one issuing unit whose issue
//                date lies in a range, as stored (enciphered columns stay so)
#include "runtime/dwdef.h"

namespace fifunctions {

rt::DataWindowDefPtr d_plkj_fzkj();

void registerCopyLayouts();

} // namespace fifunctions
