#include "functions/copy/w_plkj_fzkj.h"

#include "device/w_public_wait.h"
#include "functions/batch/w_plkj_plkj_czjg.h"
#include "functions/copy/copy_layouts.h"
#include "functions/fptj_common.h"
#include "functions/function_window.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"

namespace fifunctions {

w_plkj_fzkj::w_plkj_fzkj()
    : PlkjIssuing("w_plkj_fzkj"),
      em_zzrq(*this, "em_zzrq"),
      st_zzrq(*this, "st_zzrq"),
      em_qsrq(*this, "em_qsrq"),
      st_qsrq(*this, "st_qsrq"),
      pb_query(*this, "pb_query"),
      pb_exit(*this, "pb_exit"),
      pb_select_all(*this, "pb_select_all"),
      pb_make(*this, "pb_make"),
      uo_1(*this, "uo_1"),
      dw_data(*this, "dw_data"),
      pb_select_cancel(*this, "pb_select_cancel")
{
    registerCopyLayouts();
    is_title = "发票复制开具";
    setUpListWindow({uo_1, pb_query, "查询", pb_select_all, pb_select_cancel, pb_make, pb_exit, st_qsrq, em_qsrq,
                     st_zzrq, em_zzrq, dw_data, "d_plkj_fzkj", true});
    pb_query.onClicked = [this] { return pb_query_clicked(); };
}

w_plkj_fzkj::~w_plkj_fzkj() { release(); }

void w_plkj_fzkj::ue_open()
{
    openIssuing("d_plkj_fzkj_czjg", [this] {
        createRowSet(ids_data_retrieve);
        ids_retrieve = std::make_unique<rt::DataStore>();
        ids_retrieve->setDataObject("d_plkj_fzkj");
        ids_retrieve->settransobject(rt::sqlca());
        ids_retrieve->sharedata(dw_data.store());
    });
}

bool w_plkj_fzkj::wf_plkj_check_time()
{
    rt::DateTime skpdate;
    if (!readyToIssue(skpdate)) return false;
    setDefaultRange(em_qsrq, em_zzrq, skpdate.date());
    pb_query.setEnabled(true);
    pb_select_all.setEnabled(false);
    pb_make.setEnabled(false);
    em_qsrq.setFocus();
    return true;
}

long w_plkj_fzkj::close()
{
    release();
    return PlkjIssuing::close();
}

void w_plkj_fzkj::release()
{
    for (auto& ds : ids_data_retrieve) ds.reset();
    if (ids_retrieve) ids_retrieve->sharedataoff();
    ids_retrieve.reset();
}

// ------------------------------------------------------------------ the query

long w_plkj_fzkj::pb_query_clicked()
{
    pb_select_all.setVisible(true);
    pb_select_cancel.setVisible(false);
    pb_select_all.setEnabled(false);
    pb_make.setEnabled(false);
    const std::optional<DayRange> range = checkDayRange(em_qsrq, em_zzrq);
    if (!range || !ids_retrieve) return 0;
    const rt::DateTime ldt_qsrq(range->first, rt::Time(0, 0, 0));
    const rt::DateTime ldt_zzrq(range->last, rt::Time(23, 59, 59, 999999));

    // The list never shows the rows while they are still enciphered.
    ids_retrieve->reset();
    ids_retrieve->sharedataoff();
    forgetIssued();
    long ll_row = 0;
    bool lb_rtn = false;
    {
        rt::HourGlass busy;
        w_public_wait wait;
        rt::open(wait);
        // The stored id is enciphered: the cipher gives one text for one id,
        // so the stored column is matched by equality.
        if (const std::optional<std::string> ls_dkdwdm = invo_datades.portenc(is_dkdwdm)) {
            ll_row = ids_retrieve->retrieve(*ls_dkdwdm, ldt_qsrq, ldt_zzrq);
            rt::DataStore* const stores[] = {ids_retrieve.get()};
            lb_rtn = invo_datades.of_datastore_dec(stores);
        }
        if (wait.isOpen()) rt::close(wait);
    }
    if (!lb_rtn) {
        ids_retrieve->reset();
        return 0;
    }
    ids_retrieve->sharedata(dw_data.store());
    forgetIssued();
    if (ll_row > 0) {
        pb_select_all.setEnabled(true);
        return 0;
    }
    showNoData();
    return 0;
}

// ------------------------------------------------------------------ the run

PlkjIssuing::Taken w_plkj_fzkj::takeCopy(const std::string& jddm, const std::string& jdhm, std::string& reason)
{
    // An invoice the clerk changed in the editor is issued as changed.
    if (gather(rowSet(ids_data_save), jddm, jdhm)) return Taken::Ready;
    for (auto& ds : ids_data_retrieve) ds->retrieve(jddm, jdhm);
    // A stored invoice that no longer deciphers is refused on its own line:
    // stopping there would drop the result list and the upload of the
    // invoices this run has already issued.
    if (!invo_datades.of_datastore_dec(rowSet(ids_data_retrieve))) {
        for (auto& ds : ids_data_retrieve) ds->reset();
        reason = "发票数据解密失败，不能复制开具此张发票！";
        return Taken::Refused;
    }
    // Not stored either: the copy stays empty and the check refuses it.
    gather(rowSet(ids_data_retrieve), jddm, jdhm);
    return Taken::Ready;
}

long w_plkj_fzkj::pb_make_clicked()
{
    RunSetup setup;
    setup.list = &dw_data;
    setup.resultWindow = w_plkj_plkj_czjg::kCopy.className;
    setup.skip = [this](long row) { return issued(row); };
    setup.take = [this](const std::string& jddm, const std::string& jdhm, std::string& reason) {
        return takeCopy(jddm, jdhm, reason);
    };
    markIssued(runIssue(setup));
    return 0;
}

void w_plkj_fzkj::writeResultLine(const RunLine& line, const rt::DataStore&, long)
{
    rt::DataStore& r = *ids_result;
    const long row = r.insertrow(0);
    r.setitem(row, "xh", std::to_string(row));
    r.setitem(row, "fpdm_old", dw_data.getitemstring(line.listRow, "jddm"));
    r.setitem(row, "fphm_old", dw_data.getitemstring(line.listRow, "jdhm"));
    r.setitem(row, "czjg", std::string(line.issued ? "开具成功" : "开具失败"));
    // An invoice the disk holds though it is not issued keeps its code and number on the line.
    const bool numbered = line.issued || line.onDisk;
    r.setitem(row, "fpdm_new", numbered ? line.fpdm : std::string());
    r.setitem(row, "fphm_new", numbered ? line.fphm : std::string());
    r.setitem(row, "sbyy", line.sbyy);
}

void registerCopyWindows()
{
    registerCopyLayouts();
    fiinvoice::registerModuleWindow("w_plkj_fzkj", [] { return std::make_unique<w_plkj_fzkj>(); });
    fiinvoice::registerModuleWindow(w_plkj_plkj_czjg::kCopy.className,
                                    [] { return std::make_unique<w_plkj_plkj_czjg>(w_plkj_plkj_czjg::kCopy); });
}

} // namespace fifunctions
