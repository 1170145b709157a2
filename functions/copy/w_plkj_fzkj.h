#pragma once
// The copy issuing window (module code "00010005"): it opens only when the
// tax-control disk allows issuing, lists the issuing unit's earlier positive
// invoices of a range of issue dates, lets the clerk tick them or change one
// in the invoice editor, and issues each ticked one again as a new invoice
// with the same contents; the old invoices stay as they are.
#include "base/uo_datawindow.h"
#include "base/uo_editmask.h"
#include "base/uo_statictext.h"
#include "base/uo_toolbar.h"
#include "functions/batch/plkj_issuing.h"

#include <memory>
#include <string>

namespace fifunctions {

class w_plkj_fzkj : public PlkjIssuing {
public:
    w_plkj_fzkj();
    ~w_plkj_fzkj() override;

    uo_editmask em_zzrq;
    uo_statictext st_zzrq;
    uo_editmask em_qsrq;
    uo_statictext st_qsrq;
    uo_toolbar_button pb_query;
    uo_toolbar_button pb_exit;
    uo_toolbar_button pb_select_all;
    uo_toolbar_button pb_make;
    uo_toolbar uo_1;
    uo_datawindow dw_data;
    uo_toolbar_button pb_select_cancel;

    // One invoice read from the database, deciphered, before it is copied.
    OwnedRowSet ids_data_retrieve;
    // The listed invoices, deciphered; the list shows them by sharing.
    std::unique_ptr<rt::DataStore> ids_retrieve;

    void ue_open() override;
    long close() override;
    bool wf_plkj_check_time() override;

    long pb_query_clicked();
    long pb_make_clicked() override;
    long pb_select_all_clicked() { return selectAllRows(); }
    long pb_select_cancel_clicked() { return cancelAllRows(); }
    long dw_data_clicked(long row) { return clickRow(row); }
    long dw_data_doubleclicked(long row) { return editRow(row); }

protected:
    void writeResultLine(const RunLine& line, const rt::DataStore& header, long headerRow) override;

private:
    // The copy of the old invoice into ids_data_update: as the editor left
    // it, else as stored, deciphered.
    Taken takeCopy(const std::string& jddm, const std::string& jdhm, std::string& reason);
    void release();
};

void registerCopyWindows();

} // namespace fifunctions
