#pragma once
// The voiding windows' own data windows:
//   d_fpzf_plzfzz       the range form (code, first number, last number typed)
//   d_fpzf_plzfzz_czjg  one line per number a range run tried
//   d_fpzf_zfsj_czjg    one line per ticked invoice an issued-invoice run tried
//                       (the same grid under the other window's name)
//   d_fpzf_zfsj         the issued invoices of this unit and disk in an issue
//                       date range, not voided, with the tick column xzbz
// The invoice row set itself (d_fpzf_zfzz_01..03) lives with the invoice objects.
#include "runtime/dwdef.h"

namespace fifunctions {

rt::DataWindowDefPtr d_fpzf_plzfzz();
rt::DataWindowDefPtr d_fpzf_plzfzz_czjg();
rt::DataWindowDefPtr d_fpzf_zfsj_czjg();
rt::DataWindowDefPtr d_fpzf_zfsj();

} // namespace fifunctions
