#pragma once
// The invoice list window ("发票明细管理", module code "00040001"): every
// invoice the tax-control disk holds as issued in one tax month, read from
// the disk day by day, in a grid, exported with the month, the tabulation
// date and the enterprise's data to a spreadsheet.
#include "base/uo_datawindow.h"
#include "base/uo_editmask.h"
#include "base/uo_statictext.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/datastore.h"
#include "runtime/datetime.h"
#include "services/nvo_auxifunc.h"

#include <array>
#include <memory>
#include <string>

namespace fifunctions {

class w_qdgl_fpqd : public w_ancestor {
public:
    w_qdgl_fpqd();
    ~w_qdgl_fpqd() override;

    long open() override;
    void ue_open() override;
    long close() override;

    long pb_query_clicked();
    long pb_save_clicked();
    long dw_data_clicked(long row);

    // Controls, in creation order.
    uo_editmask em_date;
    uo_statictext st_date;
    uo_toolbar_button pb_exit, pb_save, pb_query;
    uo_toolbar uo_1;
    uo_datawindow dw_data;

    std::string is_title = "发票明细管理";
    std::array<std::unique_ptr<rt::DataStore>, 3> ids_retrieve;
    rt::DateTime idt_skpdate, idt_skptime;
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;
    std::string is_ssq, is_zbrq;

protected:
    nvo_auxifunc invo_auxifunc;
    nvo_fpmx2skp_ancestor invo_fpmx2skp_ancestor;
    nvo_fpmx2skp_inherit invo_fpmx2skp_inherit;

private:
    void endSharing();
};

} // namespace fifunctions
