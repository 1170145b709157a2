#pragma once
// The invoice stock segments of the tax-control disk: the next unissued
// invoice, the invoices left, and one list row per purchased segment.
#include "base/uo_datawindow.h"
#include "base/uo_picture.h"
#include "base/uo_statictext.h"
#include "base/w_ancestor.h"
#include "runtime/dwdef.h"

#include <string>
#include <vector>

class nvo_skpcmd_inherit;

namespace fifunctions {

struct SegmentRow {
    std::string lgrq, lgry, fpdm, fphm, fpfs, fpsys;
};

struct SegmentList {
    std::string code, number;   // "发票已用完" when nothing is left
    std::string total;          // "###,##0"
    long count = 0;             // segments the header announces
    std::vector<SegmentRow> rows;
};

// Cuts the segment text from the left with code length c and number length
// n. A text that ends before its header says stops there: the rows are the
// blocks read whole.
SegmentList cutSegmentText(nvo_skpcmd_inherit& session, const std::string& text, int c, int n);

} // namespace fifunctions

rt::DataWindowDefPtr d_skcx_fpdxx();

class w_skcx_fpdxx : public w_ancestor {
public:
    w_skcx_fpdxx();
    explicit w_skcx_fpdxx(nvo_skpcmd_inherit& session);

    std::string is_title = "发票段查询";
    uo_picture p_back;
    uo_datawindow dw_data;
    uo_statictext st_wkfpdm_0, st_wkfpdm, st_wkfphm_0, st_wkfphm, st_syfpzs_0, st_syfpzs, st_fpds_0, st_fpds;

    long open() override;
    void ue_open() override;

private:
    nvo_skpcmd_inherit& session_;
};
