// The whole-invoice check of the issue command: counts, rate, amounts, the
// field rules, then the device's word on the reversed invoice and on the
// invoice number.
#include "invoice/invoice_field_check.h"
#include "invoice/issuing/issuing_shared.h"
#include "functions/issuing/issuing_window.h"
#include "functions/issuing/w_dzkj_fskj.h"
#include "invoice/module_globals.h"
#include "runtime/messagebox.h"
#include "runtime/predicate.h"

bool IssuingWindow::wf_dzkj_check_slv(rt::DataWindow& adw_data)
{
    if (fiinvoice::rateAllowed(adw_data, ids_slv)) return true;
    wf_dzkj_msgerr(adw_data, 1, "slv", false, "税率错误！");
    return false;
}

bool IssuingWindow::wf_dzkj_check_data(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2, long al_data2,
                                       rt::DataWindow& adw_data3, long)
{
    const std::optional<fiinvoice::FieldFailure> f =
        fiinvoice::checkFormFields(adw_data1, adw_data2, al_data2, adw_data3, is_fpbz, ii_sign, ii_len_tpdm,
                                   ii_len_tphm, idc_je_max, invo_auxifunc, true);
    if (!f) return true;
    wf_dzkj_msgerr(fiinvoice::failureList(*f, adw_data1, adw_data2), f->row, f->column, f->stop, f->message);
    return false;
}

bool IssuingWindow::wf_dzkj_check_fpmx(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2, long al_data2,
                                       rt::DataWindow& adw_data3, long al_data3)
{
    if (!fiinvoice::checkFormRows(adw_data1, adw_data2, al_data2, adw_data3, al_data3)) return false;
    if (!wf_dzkj_check_slv(adw_data1)) return false;
    const bool amounts = checksAmounts();
    if (amounts && !wf_dzkj_calculate_hjje(adw_data1, adw_data2, adw_data3, 0)) return false;
    if (!wf_dzkj_check_data(adw_data1, adw_data2, al_data2, adw_data3, al_data3)) return false;
    if (amounts && !wf_dzkj_check_hjje(adw_data1, adw_data2, adw_data3)) return false;

    const long row = adw_data1.getrow();
    const rt::Value total = adw_data1.getitem(row, "hjje");
    const std::optional<rt::Decimal> hjje = total.isNull() ? std::nullopt : std::optional(total.toDecimal());
    const std::string fpdm = adw_data1.getitemstring(row, "jddm");
    const std::string fphm = adw_data1.getitemstring(row, "jdhm");
    wf_dzkj_modify_qtxm(adw_data2, fpdm, fphm);
    wf_dzkj_modify_qtxm(adw_data3, fpdm, fphm);

    std::string kprq;
    if (!checkReversal(adw_data1, adw_data2, row, hjje, kprq)) return false;
    switch (compareSkpxx(fpdm, fphm, true, hjje, kprq)) {
    case 1: return false;
    case 2:
    case 3: wf_dzkj_msgerr(adw_data2, 1, "sjje", true, ""); return false;
    case 4: wf_dzkj_msgerr(adw_data2, 1, "sjje", false, ""); return false;
    default: return true;
    }
}

bool w_dzkj_fskj::checkReversal(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2, long al_row,
                                const std::optional<rt::Decimal>& adc_hjje, std::string& as_kprq)
{
    const std::string tpdm = adw_data1.getitemstring(al_row, "tpdm");
    const std::string tphm = adw_data1.getitemstring(al_row, "tphm");
    switch (wf_dzkj_check_tphm(tpdm, tphm)) {
    case 1: return false;
    case 2: wf_dzkj_msgerr(adw_data1, al_row, "tpdm", false, ""); return false;
    default: break;
    }
    switch (wf_dzkj_check_tpje(tpdm, tphm, adc_hjje, as_kprq)) {
    case 1:
    case 3: return false;
    case 2: wf_dzkj_msgerr(adw_data2, 1, "xmmc", false, ""); return false;
    default: return true;
    }
}
