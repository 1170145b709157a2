#pragma once
// The tax-control disk update window: pairs the tax-control disk with a
// tax-reporting disk of the same taxpayer, aligns the tax-control disk's
// clock module with the reporting disk's, and writes the purchase and
// monitoring data the tax office put on the reporting disk back onto it.
#include "base/uo_picture.h"
#include "base/w_ancestor.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "services/nvo_auxifunc.h"

#include <string>

class w_xxjh_bdfpgx : public w_ancestor {
public:
    w_xxjh_bdfpgx();
    explicit w_xxjh_bdfpgx(nvo_skpcmd_inherit& session);

    std::string is_title = "税控盘信息更新";
    nvo_auxifunc invo_auxifunc;
    nvo_fpmx2skp_ancestor invo_fpmx2skp;
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;
    std::string is_cspbh, is_nsrdm;

    uo_picture p_back, p_1, p_2, p_3;

    long open() override;
    void ue_open() override;
    bool wf_update_skp_time();
    long p_1_clicked();
    long p_2_clicked();
    long p_3_clicked();

    // Whether ue_open found the two disks paired (the window stays open).
    bool paired() const { return paired_; }

private:
    bool alignClocks();
    void done(uo_picture& p, const char* picture, const char* message);
    nvo_skpcmd_inherit& session_;
    bool paired_ = false;
};
