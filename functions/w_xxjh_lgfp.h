#pragma once
// On-line invoice purchase: the clerk applies for an invoice range checked
// against the disk's invoice template, or downloads (confirms) a purchase.
// The exchange itself and its messages belong to the transfer client.
#include "base/uo_commandbutton.h"
#include "base/uo_editmask.h"
#include "base/uo_picture.h"
#include "base/w_ancestor.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "services/nvo_auxifunc.h"
#include "transfer/client/uo_internet.h"

#include <string>

class w_xxjh_lgfp : public w_ancestor {
public:
    w_xxjh_lgfp();

    std::string is_title = "网上领购发票";
    nvo_fpmx2skp_ancestor invo_fpmx2skp;
    nvo_auxifunc invo_auxifunc;
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;
    std::string is_cspbh;
    int ii_len_jddm = 0, ii_len_jdhm = 0;

    uo_picture p_back;
    uo_editmask em_fpdm, em_fphm_qs, em_fphm_zz;
    uo_commandbutton cb_upload, cb_download;
    uo_internet ole_inet;

    long open() override;
    void ue_open() override;
    long cb_upload_clicked();
    long cb_download_clicked();
};
