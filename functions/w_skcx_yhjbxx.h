#pragma once
// The user-data view: the registration records "02" and "03" of the
// tax-control disk, read once when the window opens.
#include "functions/w_skcx_view.h"

rt::DataWindowDefPtr d_skcx_yhjbxx();

class w_skcx_yhjbxx : public w_skcx_view {
public:
    w_skcx_yhjbxx();
    explicit w_skcx_yhjbxx(nvo_skpcmd_inherit& session);
    void ue_open() override;
};
