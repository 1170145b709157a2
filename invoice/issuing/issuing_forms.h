#pragma once
// The entry forms of the two issuing windows:
//   d_dzkj_zskj_01 / d_dzkj_fskj_01  the invoice header drawn over the
//                                    invoice sample (free form, one row)
//   d_dzkj_zskj_02 / d_dzkj_fskj_02  the fee-item list
//   d_dzkj_zskj_03 / d_dzkj_fskj_03  the cargo list (never shown)
// Each has the columns of its invoice table in table order, as the save
// layouts d_fpzf_zfzz_01..03 have them, so rows copy between the two by
// column position. Registered by name when the issuing library starts.
#include "runtime/dwdef.h"

#include <span>

namespace fiinvoice {

rt::DataWindowDefPtr d_dzkj_zskj_01();
rt::DataWindowDefPtr d_dzkj_zskj_02();
rt::DataWindowDefPtr d_dzkj_zskj_03();
rt::DataWindowDefPtr d_dzkj_fskj_01();
rt::DataWindowDefPtr d_dzkj_fskj_02();
rt::DataWindowDefPtr d_dzkj_fskj_03();
// The batch invoice editor's header, fee list and cargo list.
rt::DataWindowDefPtr d_plkj_fpmx_01();
rt::DataWindowDefPtr d_plkj_fpmx_02();
rt::DataWindowDefPtr d_plkj_fpmx_03();

void registerIssuingForms();

// The printed boxes of the invoice sample the header form lies on, in the
// form's layout units: the captions and, beside each, the cell its field is
// printed in. The installation's picture ".\image\p_发票票样.jpg" draws them;
// the fields of the invoice face (d_fpzf_zfzz_01), and so of every form laid
// over the sample, lie inside their cells and clear of every caption.
struct SampleBox {
    const char* caption;   // empty for a field's cell
    int x, y, w, h;
    const char* field = nullptr;   // the object in the cell: a field of the face, or the fee list "dw_data2"
};
std::span<const SampleBox> invoiceSampleBoxes();

} // namespace fiinvoice
