#pragma once
// The invoice usage report window ("发票领用存月报表", module code
// "00040003"): for one of three months, the opening stock, the invoices
// bought, issued, returned unissued and voided or lost, and the closing
// stock, as counts and runs of invoice numbers, read from the tax-control
// disk; shown in a grid and printed.
#include "base/uo_datawindow.h"
#include "base/uo_radiobutton.h"
#include "base/uo_statictext.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "functions/usage_report/usage_figures.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "runtime/datetime.h"
#include "services/nvo_auxifunc.h"

#include <string>
#include <vector>

namespace fifunctions {

class w_qdgl_fpbb : public w_ancestor {
public:
    w_qdgl_fpbb();

    long open() override;
    void ue_open() override;

    bool wf_calculate_month(rt::Date as_date);
    // Days of the three months whose details could not be read (a day the
    // disk holds nothing for is read, not failed); false when a read record
    // was malformed, which fails its day too.
    std::vector<rt::Date> wf_tj_fpmx();
    bool wf_tj_fpdxx();
    bool wf_tj_data(int ai_index);

    long pb_statis_clicked();
    long pb_print_clicked();
    long dw_show_clicked(long row);

    // Controls, in creation order.
    uo_datawindow dw_print;
    uo_radiobutton rb_date3, rb_date2, rb_date1;
    uo_statictext st_title;
    uo_datawindow dw_show;
    uo_toolbar_button pb_statis, pb_print, pb_exit;
    uo_toolbar uo_1;

    std::string is_title = "发票领用存月报表";
    rt::DateTime idt_skpdate, idt_skptime;
    UsageFigures figures;
    int ii_index = 0;
    int ii_len_jddm = 0, ii_len_jdhm = 0, ii_len_tpdm = 0, ii_len_tphm = 0;
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;

protected:
    nvo_auxifunc invo_auxifunc;
    nvo_fpmx2skp_ancestor invo_fpmx2skp_ancestor;
};

} // namespace fifunctions
