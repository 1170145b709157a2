#pragma once
// Data synchronisation: brings the tax authority's copy of the issued
// invoices up to date without the clerk. It asks for the day of the last
// invoice the authority holds, reads back every day from then (or from the
// reporting start date, whichever is later) to the device's date and uploads
// them in one message. Hidden unless it really runs; always closes itself.
#include "base/uo_picture.h"
#include "base/w_ancestor.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "runtime/datetime.h"
#include "services/nvo_auxifunc.h"
#include "transfer/client/uo_internet.h"

#include <string>

class w_xxjh_sjtb : public w_ancestor {
public:
    w_xxjh_sjtb();

    std::string is_title = "数据同步";
    nvo_fpmx2skp_ancestor invo_fpmx2skp;
    nvo_auxifunc invo_auxifunc;
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;
    std::string is_cspbh;

    uo_picture p_1;
    uo_internet ole_inet1, ole_inet2;

    long open() override;
    void ue_open() override;
    bool wf_initialize_date(rt::Date& adate_qsrq, rt::Date& adate_zzrq);
    void wf_update_fpmx();
};
