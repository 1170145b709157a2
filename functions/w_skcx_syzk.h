#pragma once
// The usage-status view: the period's issued totals, the device date, the
// free space and the current template of the tax-control disk, read through
// seven device operations when the window opens.
#include "functions/w_skcx_view.h"

rt::DataWindowDefPtr d_skcx_syzk();

namespace fifunctions {
// The free space as bytes, kilobytes or megabytes, always with the byte count.
std::string freeSpaceText(long long bytes);
}

class w_skcx_syzk : public w_skcx_view {
public:
    w_skcx_syzk();
    explicit w_skcx_syzk(nvo_skpcmd_inherit& session);
    void ue_open() override;
};
