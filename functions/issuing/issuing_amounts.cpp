// The invoice's amounts from its fee lines, and their check before issuing.
#include "invoice/issuing/issuing_shared.h"
#include "functions/issuing/issuing_window.h"
#include "invoice/module_globals.h"

#include <optional>

bool IssuingWindow::wf_dzkj_calculate_hjje(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2,
                                           rt::DataWindow& adw_data3, long al_row)
{
    return fiinvoice::calculateInvoiceAmounts(adw_data1, adw_data2, adw_data3, al_row, ii_sign, invo_auxifunc);
}

bool IssuingWindow::wf_dzkj_check_hjje(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2,
                                       rt::DataWindow& adw_data3)
{
    const std::optional<fiinvoice::AmountFault> fault =
        fiinvoice::checkInvoiceAmounts(adw_data1, adw_data2, adw_data3, true);
    if (!fault) return true;
    if (!fault->silent) wf_dzkj_msgerr(adw_data2, 1, fault->column, false, fault->message);
    return false;
}
