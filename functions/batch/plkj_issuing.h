#pragma once
// What the batch and copy issuing windows share: the issuing context read
// from the disk, their row sets, the device readers, the checks of one
// invoice, its completion with the device's next number, its save and issue,
// and the issue run over the ticked rows of a list. Nothing here shows a
// message box while an invoice is checked or saved: every refusal is the
// text left in as_returninfo, which the run records as that invoice's
// failure reason. The opening work and the commands that fill the list are
// each window's own.
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "functions/function_window.h"
#include "invoice/issuing/issue_road.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/datetime.h"
#include "runtime/decimal.h"
#include "runtime/gui/datawindow.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_datades.h"
#include "transfer/client/uo_internet.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fifunctions {

// One invoice (or, for the imported set, many) as header, fee and cargo stores.
using RowSet = std::array<rt::DataStore*, 3>;
using OwnedRowSet = std::array<std::unique_ptr<rt::DataStore>, 3>;
RowSet rowSet(const OwnedRowSet& owned);
// Three stores on d_fpzf_zfzz_01..03, bound to the shared transaction.
void createRowSet(OwnedRowSet& set);

// What became of one ticked invoice of a run.
struct RunLine {
    long listRow = 0;
    bool issued = false;
    std::string fpdm, fphm;     // the header's code and number after check and save
    std::string sbyy;           // the failure reason or the warning of an issued invoice
    bool onDisk = false;        // not issued, yet the disk holds it under fpdm/fphm
    bool skipped = false;       // issued before (by an earlier run) under fpdm/fphm: not issued again
};

class PlkjIssuing : public w_ancestor {
public:
    ~PlkjIssuing() override;

    // ---- instance variables shared by the batch and copy windows ----------
    std::string is_title;
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;
    int ii_len_jddm = 0, ii_len_jdhm = 0, ii_len_tpdm = 0, ii_len_tphm = 0;
    std::string is_fpbz = "0";
    int ii_sign = 1;
    rt::Decimal idc_je_max = rt::Decimal::fromString("999999999.99");
    OwnedRowSet ids_data_save;
    OwnedRowSet ids_data_update;
    OwnedRowSet ids_data_encrypt;
    std::unique_ptr<rt::DataStore> ids_result;
    rt::DataStore* ids_slv = nullptr;
    nvo_auxifunc invo_auxifunc;
    nvo_instance<nvo_fpmx2skp_ancestor> invo_fpmx2skp_ancestor;
    nvo_instance<nvo_fpmx2skp_inherit> invo_fpmx2skp_inherit;
    nvo_datades invo_datades;
    long il_fpsyzs = 0;
    long il_bssyts = 0;
    std::string is_cspbh;
    uo_internet ole_inet;

    long open() override;
    long close() override;

    // ---- device readers: no message box, the reason in as_returninfo --------
    bool wf_plkj_read_fphm(std::string& as_fpdm, std::string& as_fphm, std::string& as_returninfo);
    bool wf_plkj_read_fpsyzk(rt::Decimal& adc_zsfpje, rt::Decimal& adc_fsfpje, std::string& as_returninfo);
    bool wf_plkj_read_jksj(rt::DateTime& adt_kpzzrq, rt::Decimal& adc_dzfpkpjexe, rt::Decimal& adc_zcfpljjexe,
                           std::string& as_returninfo);
    bool wf_plkj_read_time(rt::DateTime& adt_skpdate, rt::DateTime& adt_skptime, std::string& as_returninfo);
    // Reloads the module's shared tax-rate list from the disk (the device
    // layer shows its own failure).
    bool wf_plkj_read_szsm();
    void wf_plkj_hint_info();

    // ---- checks of one invoice ----------------------------------------------
    bool wf_plkj_get_rowcount(rt::DataStore& ads_data2, long& al_data2, rt::DataStore& ads_data3, long& al_data3);
    bool wf_plkj_check_slv(rt::DataStore& ads_data, std::string& as_returninfo);
    bool wf_plkj_check_hjje(const RowSet& ads_data, std::string& as_returninfo);
    bool wf_plkj_calculate_hjje(const RowSet& ads_data);
    bool wf_plkj_check_data(const RowSet& ads_data, std::string& as_returninfo);
    bool wf_plkj_modify_fpmx(const RowSet& ads_data, const std::string& as_jddm, const std::string& as_jdhm,
                             std::string& as_returninfo);
    bool wf_plkj_modify_time(rt::DataStore& ads_data, std::string& as_returninfo);
    bool wf_plkj_check_fpmx(const RowSet& ads_data, std::string& as_returninfo);
    // 0 may be issued; 1 the disk gave no state; 2 the state refuses the
    // number; 3 the issuing end date; 4 an amount limit.
    int wf_plkj_compare_skpxx(const std::string& as_fpdm, const std::string& as_fphm, bool ab_jksj,
                              const rt::Decimal& adc_hjje, std::string& as_returninfo);
    bool wf_plkj_compare_jksj(const std::string& as_jksj, const rt::Decimal& adc_hjje, std::string& as_returninfo);

    // ---- save and issue -------------------------------------------------------
    // True when the invoice is on the disk and committed (also with a warning
    // in as_returninfo); false when nothing of it was committed, or when it is
    // on the disk but not in the database (lastIssue() tells which).
    // `batchKey`: the imported invoice's key, saved with it ("" for none).
    bool wf_plkj_save_fpmx(const RowSet& ads_data, std::string& as_returninfo, const std::string& batchKey = {});
    const fiinvoice::IssueResult& lastIssue() const { return lastIssue_; }
    // Tests stop the program at the stages of the save.
    std::function<void(fiinvoice::IssueStage)> onIssueStage;

    // ---- the issue run ---------------------------------------------------------
    // Issues the ticked rows of `list` one after the other, records one result
    // line each, uploads the issued ones when immediate upload is on, and
    // shows the result window. Rows for which `skip` answers true are passed
    // over. An invoice's rows come into ids_data_update through `take`, or,
    // without it, from `source` by the list row's jddm and jdhm (a row whose
    // invoice is not there is passed over). The lines, in run order, come back.
    enum class Taken {
        Ready,     // ids_data_update holds the copy to check (perhaps empty)
        Missing,   // the row is passed over without a line
        Refused,   // a line "开具失败" with the reason, and the run goes on
    };
    struct RunSetup {
        rt::DataWindow* list = nullptr;
        RowSet source{};
        const char* resultWindow = "w_plkj_plkj_czjg";
        std::function<bool(long row)> skip;
        std::function<Taken(const std::string& jddm, const std::string& jdhm, std::string& reason)> take;
        // The key of the list row's imported invoice ("" for none). A row
        // whose key an earlier run issued is not issued again: its line
        // names the invoice it was issued as.
        std::function<std::string(long row)> key;
    };
    std::vector<RunLine> runIssue(const RunSetup& setup);

    // ---- the invoice list: ticks, the editor, issued rows -----------------------
    // Whether the list row's invoice was issued since the list was last filled.
    bool issued(long row) const;
    long selectAllRows();
    long cancelAllRows();
    long clickRow(long row);
    // Opens the invoice editor on the row's invoice and the window's edit store.
    long editRow(long row);

protected:
    explicit PlkjIssuing(std::string className);

    // The checks of the tax-control disk before the window may issue: clock,
    // start of use, the unit, its taxpayer id, the template and the issuing
    // end date. Each failing device read has told the clerk itself.
    bool readyToIssue(rt::DateTime& skpdate);
    virtual bool wf_plkj_check_time() = 0;
    // The opening work after the window's own checks: transfer context,
    // thresholds and hint, the stores (the window's own made by `ownStores`),
    // the tax-rate list. False when the window closed.
    bool openIssuing(const char* resultLayout, const std::function<void()>& ownStores);

    // The controls of the list window both issuing windows show: the
    // toolbar with the command that fills the list (import or query) first,
    // the issue-date range and the invoice list on `dataObject`.
    struct ListWindowParts {
        uo_toolbar& toolbar;
        uo_toolbar_button& fill;
        const char* fillPicture;
        uo_toolbar_button& selectAll;
        uo_toolbar_button& selectCancel;
        uo_toolbar_button& make;
        uo_toolbar_button& exit;
        rt::Control& stQsrq;
        rt::EditMask& emQsrq;
        rt::Control& stZzrq;
        rt::EditMask& emZzrq;
        rt::DataWindow& list;
        const char* dataObject;
        bool styledDates;   // dates in 12 points on white fields
    };
    // Lays the window out and wires the shared commands: closing, the tick
    // commands, the editor on a double click, and the run on `make`.
    void setUpListWindow(const ListWindowParts& parts);
    virtual long pb_make_clicked() = 0;

    // The list the shared handlers act on, with its tick buttons.
    void bindList(rt::DataWindow& list, const TickButtons& buttons);
    // A refilled list: no row counts as issued.
    void forgetIssued();
    // After a run: issued rows unticked and kept from being ticked again.
    void markIssued(const std::vector<RunLine>& lines);

    // Creates the nine row-set stores and the result store on `resultLayout`.
    void createStores(const char* resultLayout);
    // Appends one result line for an invoice the run checked; the batch
    // record by default.
    virtual void writeResultLine(const RunLine& line, const rt::DataStore& header, long headerRow);
    // Gathers the rows of the invoice keyed `jddm`/`jdhm` into ids_data_update,
    // lines in line order; false when `source` holds no header of that key.
    bool gather(const RowSet& source, const std::string& jddm, const std::string& jdhm);

private:
    // The same over an index of the source's rows by key, for a run that
    // gathers many invoices from one source (see plkj_issue_run.cpp).
    struct SourceIndex;
    bool gather(const RowSet& source, const SourceIndex& index, const std::string& jddm, const std::string& jdhm);
    // The run stopped at an invoice the disk holds but the database does not:
    // every ticked row not yet reached is listed as not issued.
    void listNotReached(const RunSetup& setup, long fromRow, std::vector<RunLine>& lines);

    fiinvoice::IssueResult lastIssue_;
    bool released_ = false;
    rt::DataWindow* list_ = nullptr;
    TickButtons buttons_;
    std::vector<bool> issued_;   // by list row
};

// The device codes' meaning for the run: an invoice that is on the disk but
// not saved stops the run.
bool stopsRun(fiinvoice::IssueOutcome o);

} // namespace fifunctions
