#pragma once
// Reported-invoice query by number ("上传发票号码查询"): whether the tax
// authority holds one invoice, given by its code and number, as reported.
#include "base/uo_datawindow.h"
#include "base/uo_editmask.h"
#include "base/uo_statictext.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "services/nvo_auxifunc.h"
#include "transfer/client/uo_internet.h"

#include <string>

namespace fifunctions {

class w_xxjh_fpcx_fphm : public w_ancestor {
public:
    w_xxjh_fpcx_fphm();

    long open() override;
    void ue_open() override;
    long pb_query_clicked();
    long dw_data_clicked(long row);

    uo_toolbar uo_1;
    uo_toolbar_button pb_query, pb_exit;
    uo_statictext st_fpdm;
    uo_editmask em_fpdm;
    uo_statictext st_fphm;
    uo_editmask em_fphm;
    uo_datawindow dw_data;
    uo_internet ole_inet;

    std::string is_title = "上传发票号码查询";
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;
    std::string is_cspbh;
    int ii_len_jddm = 0, ii_len_jdhm = 0, ii_len_tpdm = 0, ii_len_tphm = 0;

protected:
    nvo_auxifunc invo_auxifunc;
    nvo_fpmx2skp_ancestor invo_fpmx2skp_ancestor;
};

} // namespace fifunctions
