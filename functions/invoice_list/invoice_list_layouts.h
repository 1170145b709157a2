#pragma once
// The invoice list's data windows: d_qdgl_fpqd_retrieve_01 to _03 hold what
// the invoice reader reads from the disk (header rows of ta000101, fee and
// cargo item rows); the grids d_qdgl_fpqd_save_01 (16 columns shown) and
// d_qdgl_fpqd_save_02 (27 shown) carry the header rows' 60 columns in the
// same order, so either can show the rows of the first store.
#include "runtime/dwdef.h"

namespace fifunctions {

rt::DataWindowDefPtr d_qdgl_fpqd_retrieve_01();
rt::DataWindowDefPtr d_qdgl_fpqd_retrieve_02();
rt::DataWindowDefPtr d_qdgl_fpqd_retrieve_03();
rt::DataWindowDefPtr d_qdgl_fpqd_save_01();
rt::DataWindowDefPtr d_qdgl_fpqd_save_02();

} // namespace fifunctions
