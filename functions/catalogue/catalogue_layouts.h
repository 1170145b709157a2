#pragma once
// The catalogue windows' data windows. The list grids and the detail forms
// carry the columns of the cached lists in the same order, so a grid can
// show a cached list's rows and a form can take a copy of one of them.
//   d_dzkj_nsr_lb / d_dzkj_nsr_mx    taxpayers of tn000201
//   d_dzkj_xmlb_lb / d_dzkj_xmlb_mx  fee items of tn000203
#include "runtime/dwdef.h"

namespace fifunctions {

rt::DataWindowDefPtr d_dzkj_nsr_lb();
rt::DataWindowDefPtr d_dzkj_xmlb_lb();
rt::DataWindowDefPtr d_dzkj_nsr_mx();
rt::DataWindowDefPtr d_dzkj_xmlb_mx();

} // namespace fifunctions
