#pragma once
// The read-only invoice view ("发票明细"): one invoice of the database drawn
// like the printed form, with its fee lines, the tax-control code in lines,
// the total in capital characters and the stamp of its state. Every invoice
// list opens it with the code and number of a row (openInvoiceView). It
// writes nothing and has no buttons; the clerk closes it with the close box.
#include "base/uo_datawindow.h"
#include "base/w_ancestor.h"
#include "functions/function_window.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_datades.h"

#include <string>

namespace fifunctions {

class w_fpcx_fpmx : public w_ancestor {
public:
    w_fpcx_fpmx();

    long open() override;
    void ue_open() override;

    // Controls, in creation order: the cargo lines (never shown), the fee
    // lines over the form's fee area, the header over the form picture.
    uo_datawindow dw_data3, dw_data2, dw_data1;

    std::string is_title = "发票明细";
    str_fpmx_state istr_state;

protected:
    nvo_auxifunc invo_auxifunc;
    nvo_datades invo_datades;
};

} // namespace fifunctions
