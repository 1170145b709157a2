#pragma once
// w_dzkj_fskj: issues one negative invoice at a time (module code
// "00010003"), reversing a positive invoice the same disk issued. Above the
// form a query bar takes the code and number of the invoice to reverse.
#include "functions/issuing/issuing_window.h"

class w_dzkj_fskj : public IssuingWindow {
public:
    w_dzkj_fskj();

    uo_editmask em_fphm;
    uo_statictext st_fphm;
    uo_editmask em_fpdm;
    uo_statictext st_fpdm;
    uo_toolbar_button pb_query;

    // True while the form holds an invoice prepared for entry (its totals are
    // recomputed before issuing); false while it holds a loaded reversal.
    bool ib_check_data = false;

    bool wf_dzkj_read_jksj(rt::DateTime& adt_kpzzrq, rt::Decimal& adc_dzfpkpjexe, rt::Decimal& adc_zcfpljjexe,
                           rt::Decimal& adc_tpljjexe, long& al_tpxdts);
    bool wf_dzkj_read_sbrq(std::string& as_qsrq, std::string& as_zzrq);
    bool wf_dzkj_compare_jksj(const std::string& as_jksj, const std::optional<rt::Decimal>& adc_hjje,
                              const std::string& as_fpkjrq);
    int wf_dzkj_compare_skpxx(const std::string& as_fpdm, const std::string& as_fphm, bool ab_jksj,
                              const std::optional<rt::Decimal>& adc_hjje, const std::string& as_fpkjrq);
    // The reversed invoice's checks before issuing: the monitoring data's
    // reversed-invoice check flag; whether the reversed invoice may be
    // reversed on this disk (0, 1 not read, 2 refused); its record against
    // this invoice's total and an earlier reversal (0, 1 not read, 2 total
    // too large, 3 already reversed), with its issue date "YYYY-MM-DD".
    bool wf_dzkj_check_jcypbz(int& ai_jcypbz);
    int wf_dzkj_check_tphm(const std::string& as_tpdm, const std::string& as_tphm);
    int wf_dzkj_check_tpje(const std::string& as_fpdm, const std::string& as_fphm,
                           const std::optional<rt::Decimal>& adc_hjje, std::string& as_kprq);

    // Looks up the invoice to reverse by the code and number typed above the
    // form; falls back to an empty negative invoice typed by hand.
    long pb_query_clicked();

    // Loads the invoice to reverse from the device as the negative invoice.
    bool wf_dzkj_read_fpmx(const std::string& as_fpdm, const std::string& as_fphm);

protected:
    bool compareJksj(const std::string& as_jksj, const std::optional<rt::Decimal>& adc_hjje,
                     const std::string& as_fpkjrq) override;
    bool afterTemplateRead() override;
    bool checksAmounts() const override { return ib_check_data; }
    bool checkReversal(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2, long al_row,
                       const std::optional<rt::Decimal>& adc_hjje, std::string& as_kprq) override;
    void afterFirstInvoice() override;
    void beforeFreshInvoice() override { ib_check_data = true; }
};
