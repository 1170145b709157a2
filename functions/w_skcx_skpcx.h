#pragma once
// The disk-data query window: invoice records read back from the tax-control
// disk by number or date range, or its management records and stock
// segments, shown as the device session returns them, under headings.
#include "base/uo_editmask.h"
#include "base/uo_groupbox.h"
#include "base/uo_multilineedit.h"
#include "base/uo_picture.h"
#include "base/uo_radiobutton.h"
#include "base/w_ancestor.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "runtime/datetime.h"

#include <string>

class QButtonGroup;

class w_skcx_skpcx : public w_ancestor {
public:
    w_skcx_skpcx();
    explicit w_skcx_skpcx(nvo_skpcmd_inherit& session);
    ~w_skcx_skpcx() override;

    std::string is_title = "税控盘数据查询";
    nvo_fpmx2skp_ancestor invo_fpmx2skp_ancestor;
    rt::DateTime idt_skpdate, idt_skptime;
    int ii_len_jddm = 0, ii_len_jdhm = 0, ii_len_tpdm = 0, ii_len_tphm = 0;
    std::string is_mask_fpdm, is_mask_fphm;

    uo_multilineedit mle_result;
    uo_editmask em_3, em_2, em_1;
    uo_radiobutton rb_fprq, rb_fpmx, rb_qtxx, rb_fphm;
    uo_picture p_1, p_2;
    uo_groupbox gb_1, gb_2;
    uo_picture p_back;

    long open() override;
    void ue_open() override;
    void wf_set_focus(bool ab_state);
    void wf_set_mask(bool ab_state);
    long p_2_clicked();

private:
    bool fail(const std::string& text, rt::Control& focus);
    nvo_skpcmd_inherit& session_;
    QButtonGroup* kind_;
    QButtonGroup* mode_;
};
