#pragma once
// On-line copy-report: uploads the invoice details of the reporting period
// (after showing the range and refusing an empty one) and downloads the
// monitoring data onto the tax-control disk, through the transfer client.
#include "base/uo_picture.h"
#include "base/uo_singlelineedit.h"
#include "base/w_ancestor.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "services/nvo_auxifunc.h"
#include "transfer/client/uo_internet.h"

#include <string>

class w_xxjh_wsfpsb : public w_ancestor {
public:
    w_xxjh_wsfpsb();

    std::string is_title = "网上数据抄报";
    nvo_fpmx2skp_ancestor invo_fpmx2skp;
    nvo_auxifunc invo_auxifunc;
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;
    std::string is_cspbh;

    uo_picture p_1;
    uo_singlelineedit sle_qsrq, sle_zzrq;
    uo_picture p_2, p_3;
    uo_internet ole_inet;

    long open() override;
    void ue_open() override;
    bool wf_initialize_date();
    long p_2_clicked();
    long p_3_clicked();
};
