#pragma once
// Reported-invoice query by issue date ("上传发票日期查询"): every invoice the
// tax-control disk holds from the data-reporting start date to the device's
// date, each marked with whether the tax authority holds it as reported.
#include "base/uo_datawindow.h"
#include "base/uo_editmask.h"
#include "base/uo_statictext.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/datastore.h"
#include "services/nvo_auxifunc.h"
#include "transfer/client/uo_internet.h"

#include <array>
#include <memory>
#include <string>

namespace fifunctions {

class w_xxjh_fpcx_kjrq : public w_ancestor {
public:
    w_xxjh_fpcx_kjrq();
    ~w_xxjh_fpcx_kjrq() override;

    long open() override;
    void ue_open() override;
    long close() override;
    bool wf_initialize_date();
    long pb_query_clicked();
    long dw_data_clicked(long row);

    uo_toolbar uo_1;
    uo_toolbar_button pb_query, pb_exit;
    uo_statictext st_qsrq;
    uo_editmask em_qsrq;
    uo_statictext st_zzrq;
    uo_editmask em_zzrq;
    uo_datawindow dw_data;
    uo_internet ole_inet;

    std::string is_title = "上传发票日期查询";
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;
    std::string is_cspbh;
    std::unique_ptr<rt::DataStore> ids_fphm;
    std::array<std::unique_ptr<rt::DataStore>, 3> ids_data;

protected:
    nvo_auxifunc invo_auxifunc;
    nvo_fpmx2skp_ancestor invo_fpmx2skp_ancestor;
    nvo_fpmx2skp_inherit invo_fpmx2skp_inherit;
};

} // namespace fifunctions
