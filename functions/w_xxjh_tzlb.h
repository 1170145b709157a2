#pragma once
// The tax authority's unread notices of the disk owner, oldest first; a
// double click marks one read and shows its text.
#include "base/uo_datawindow.h"
#include "base/w_ancestor.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "runtime/dwdef.h"
#include "services/nvo_auxifunc.h"
#include "transfer/client/uo_internet.h"

#include <string>

rt::DataWindowDefPtr d_xxjh_tzlb();

class w_xxjh_tzlb : public w_ancestor {
public:
    w_xxjh_tzlb();

    std::string is_title = "在线通知";
    nvo_fpmx2skp_ancestor invo_fpmx2skp;
    nvo_auxifunc invo_auxifunc;
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;
    std::string is_cspbh;

    uo_datawindow dw_data;
    uo_internet ole_inet;

    long open() override;
    void ue_open() override;
    long dw_data_clicked(long row);
    long dw_data_doubleclicked(long row);
};

// The parameter the notice text window is opened with: the invoice-type code
// padded to 10 characters, then the notice id.
std::string noticeParameter(const std::string& fpbm, const std::string& id);
