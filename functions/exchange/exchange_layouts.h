#pragma once
// The data windows of the restore window and the reported-invoice queries:
//   d_xxjh_hfsj_update_01..03  one invoice's rows of ta000101, ta000102 and
//                              ta000103 by code and number, saved by key
//   d_xxjh_hfsj_save_01/_02    the restore list (16 or 27 columns shown),
//                              the header rows' 60 columns in the same order
//                              as _update_01 so that it can show its rows
//   d_xxjh_fpcx                the reported-invoice list (code, number, flag)
#include "runtime/dwdef.h"

namespace fifunctions {

rt::DataWindowDefPtr d_xxjh_hfsj_update_01();
rt::DataWindowDefPtr d_xxjh_hfsj_update_02();
rt::DataWindowDefPtr d_xxjh_hfsj_update_03();
rt::DataWindowDefPtr d_xxjh_hfsj_save_01();
rt::DataWindowDefPtr d_xxjh_hfsj_save_02();
rt::DataWindowDefPtr d_xxjh_fpcx();

} // namespace fifunctions
