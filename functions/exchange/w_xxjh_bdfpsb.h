#pragma once
// Copy-reporting ("数据抄报"): checks that the tax-control disk and the
// tax-reporting disk belong to one taxpayer, works out the reporting period
// from the monitoring data and the device clock, and copies the period's
// declaration data and the check-detail record onto the tax-reporting disk.
#include "base/uo_picture.h"
#include "base/uo_singlelineedit.h"
#include "base/w_ancestor.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "runtime/datetime.h"
#include "services/nvo_auxifunc.h"

#include <optional>
#include <string>

namespace fifunctions {

class w_xxjh_bdfpsb : public w_ancestor {
public:
    w_xxjh_bdfpsb();

    long open() override;
    void ue_open() override;
    bool wf_initialize_date(const rt::Date& adate_cur);
    long p_1_clicked();

    // Controls, in creation order.
    uo_singlelineedit sle_zzrq, sle_qsrq;
    uo_picture p_back, p_1;

    std::string is_title = "数据抄报";
    nvo_auxifunc invo_auxifunc;
    nvo_fpmx2skp_ancestor invo_fpmx2skp;
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;
    std::string is_cspbh, is_nsrdm;
    // Unset until a period was read: no report starts without one.
    std::optional<rt::Date> idate_qs, idate_zz;

private:
    void disableReport();
};

} // namespace fifunctions
