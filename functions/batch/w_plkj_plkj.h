#pragma once
// The batch issuing window (module code "00010007"): it opens only when the
// tax-control disk allows issuing, imports an invoice file into its list,
// lets the clerk tick invoices or correct one in the invoice editor, and
// issues the ticked ones in one run whose outcomes the result list shows.
// Imported invoices live in the window until issued; nothing of an import is
// saved.
#include "base/uo_datawindow.h"
#include "base/uo_editmask.h"
#include "base/uo_statictext.h"
#include "base/uo_toolbar.h"
#include "functions/batch/batch_import.h"
#include "functions/batch/plkj_issuing.h"

#include <string>
#include <vector>

namespace fifunctions {

class w_plkj_plkj : public PlkjIssuing {
public:
    w_plkj_plkj();

    uo_toolbar_button pb_select_cancel;
    uo_editmask em_zzrq;
    uo_statictext st_zzrq;
    uo_editmask em_qsrq;
    uo_statictext st_qsrq;
    uo_toolbar_button pb_import;
    uo_toolbar_button pb_exit;
    uo_toolbar_button pb_select_all;
    uo_toolbar_button pb_make;
    uo_toolbar uo_1;
    uo_datawindow dw_data;

    void ue_open() override;
    bool wf_plkj_check_time() override;

    // The import of the chosen file; the file dialog gives the path.
    long pb_import_clicked();
    // The import of one file's bytes as read; false when the file was
    // refused (told in a box) and nothing changed. While it runs, the wait
    // window says how far it has come and keeps the screen alive; the other
    // windows take no input until it closes.
    bool importFile(const std::string& path);
    long pb_make_clicked() override;
    long dw_data_clicked(long row) { return clickRow(row); }
    long dw_data_doubleclicked(long row) { return editRow(row); }
    long pb_select_all_clicked() { return selectAllRows(); }
    long pb_select_cancel_clicked() { return cancelAllRows(); }

    // The key of each imported invoice, in file order (list key "1" first):
    // the file's digest, the invoice's place in it and its content, so that
    // a run of the same file never issues an invoice twice.
    const std::vector<std::string>& importKeys() const { return importKeys_; }

private:
    // Builds the import's invoices into ids_data_save and the list, letting
    // each go once its rows are built; `fileDigest` (of the file's bytes)
    // identifies the import, and `progress` is told after each invoice.
    void takeImport(std::vector<ImportedInvoice> invoices, const std::string& fileDigest,
                    const ImportProgress& progress);
    std::string keyOfRow(long row);

    std::vector<std::string> importKeys_;
};

} // namespace fifunctions
