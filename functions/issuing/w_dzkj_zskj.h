#pragma once
// w_dzkj_zskj: issues one positive invoice at a time (module code
// "00010001"). Everything but what is positive-only lives in IssuingWindow.
#include "functions/issuing/issuing_window.h"

class w_dzkj_zskj : public IssuingWindow {
public:
    w_dzkj_zskj();

    // The sample's pixel size, kept on the window as its record; never shown.
    uo_statictext st_value;

    bool wf_dzkj_read_jksj(rt::DateTime& adt_kpzzrq, rt::Decimal& adc_dzfpkpjexe, rt::Decimal& adc_zcfpljjexe);
    bool wf_dzkj_compare_jksj(const std::string& as_jksj, const std::optional<rt::Decimal>& adc_hjje);
    int wf_dzkj_compare_skpxx(const std::string& as_fpdm, const std::string& as_fphm, bool ab_jksj,
                              const std::optional<rt::Decimal>& adc_hjje);
    // Starts the companion program with the tax office's code, not waiting.
    void wf_run_cmd(const std::string& as_swjgdm);

protected:
    bool compareJksj(const std::string& as_jksj, const std::optional<rt::Decimal>& adc_hjje,
                     const std::string& as_fpkjrq) override;
    void afterEnterpriseChecked() override { wf_run_cmd(is_swjgdm); }
};
