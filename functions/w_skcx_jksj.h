#pragma once
// The monitoring-data view: record "01" of the tax-control disk, read once
// when the window opens, every field shown as display text.
#include "functions/w_skcx_view.h"

rt::DataWindowDefPtr d_skcx_jksj();

class w_skcx_jksj : public w_skcx_view {
public:
    w_skcx_jksj();
    explicit w_skcx_jksj(nvo_skpcmd_inherit& session);
    void ue_open() override;
};
