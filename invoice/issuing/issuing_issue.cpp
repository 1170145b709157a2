// The issue command. Its order is fixed: rows inserted in one open
// transaction, the invoice recorded as in flight, the device write, the
// commit, the tax-control code with a second commit, and only then the
// in-flight record removed. Every failure after the device may have stored
// the invoice keeps the record and locks the window instead of dropping or
// half-saving it.
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/issue_journal.h"
#include "invoice/issuing/issuing_window.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"

namespace {

void error(const std::string& text) { rt::messagebox("出错信息", text, rt::Icon::StopSign); }

std::string invoiceLead(const std::string& fpdm, const std::string& fphm)
{
    return "发票代码为：" + fpdm + "  发票号码为：" + fphm + " 的发票";
}

// Commit, and once more when the database was busy or failed the first time.
bool commitChecked(rt::Transaction& tx) { return tx.commit() == 0 || tx.commit() == 0; }

} // namespace

// The upload is a courtesy after the invoice is safely issued and committed:
// a failed read-back or transfer leaves the invoice as it is, and the data
// synchronisation carries it later.
void IssuingWindow::uploadIssuedInvoice(const std::string& fpdm, const std::string& fphm)
{
    const rt::Date day = rt::Date::fromString("1900-01-01");
    std::string fpmx, why;
    if (gnvo_skpcmd().of_skp_readinvodetail(true, true, gs_skpbh, gi_swyy, gi_fpbm, 0, day, day, fpdm, fphm, fphm,
                                            fpmx, false, why) != 1)
        return;
    ole_inet.of_uploadfpmx(fpmx);
}

void IssuingWindow::lockUnsettled(const std::string& text)
{
    wf_dzkj_control_invalid();
    error(text);
}

void IssuingWindow::copyForm(long ll_data2, long ll_data3, std::array<std::unique_ptr<rt::DataStore>, 3>& targets)
{
    const std::array<std::pair<rt::DataStore*, long>, 3> sources = {
        std::pair{&dw_data1.store(), dw_data1.rowcount()}, std::pair{&dw_data2.store(), ll_data2},
        std::pair{&dw_data3.store(), ll_data3}};
    for (size_t i = 0; i < 3; ++i) {
        targets[i]->reset();
        if (sources[i].second > 0)
            sources[i].first->rowscopy(1, sources[i].second, rt::Buffer::Primary, *targets[i], 1, rt::Buffer::Primary);
    }
}

long IssuingWindow::pb_make_clicked()
{
    dw_data1.accepttext();
    dw_data2.accepttext();
    dw_data3.accepttext();
    long ll_data2 = 0, ll_data3 = 0;
    if (!wf_dzkj_get_rowcount(dw_data2, ll_data2, dw_data3, ll_data3)) return 0;
    if (!wf_dzkj_modify_time(dw_data1)) return 0;
    if (!wf_dzkj_check_fpmx(dw_data1, dw_data2, ll_data2, dw_data3, ll_data3)) return 0;
    if (rt::messagebox("提示信息", "是否开具发票？", rt::Icon::Exclamation, rt::Buttons::YesNo, 2) == 2) return 0;
    if (!wf_dzkj_modify_time(dw_data1)) return 0;

    // Two copies: the plain one goes to the device, the enciphered one to the database.
    copyForm(ll_data2, ll_data3, ids_data_update);
    copyForm(ll_data2, ll_data3, ids_data_encrypt);
    rt::DataStore* const plain[] = {ids_data_update[0].get(), ids_data_update[1].get(), ids_data_update[2].get()};
    rt::DataStore* const enciphered[] = {ids_data_encrypt[0].get(), ids_data_encrypt[1].get(),
                                         ids_data_encrypt[2].get()};
    if (!invo_datades.of_datastore_enc(enciphered)) {
        error("数据转换失败！");
        return 0;
    }

    rt::Transaction& tx = rt::sqlca();
    bool lb_commit = ids_data_encrypt[0]->update() == 1;
    for (size_t i = 1; i < 3 && lb_commit; ++i)
        if (ids_data_encrypt[i]->rowcount() > 0) lb_commit = ids_data_encrypt[i]->update() == 1;

    const long ll_row = dw_data1.getrow();
    const std::string ls_fpdm = dw_data1.getitemstring(ll_row, "jddm");
    const std::string ls_fphm = dw_data1.getitemstring(ll_row, "jdhm");
    std::string why;
    if (lb_commit)
        lb_commit = fiinvoice::recordInFlight({gs_skpbh, gi_swyy, gi_fpbm, ls_fpdm, ls_fphm, is_fpbz}, why);
    if (!lb_commit) {
        tx.rollback();
        error("数据保存到数据库过程中失败！");
        return 0;
    }

    if (onIssueStage) onIssueStage(IssueStage::Saved);
    std::string ls_skm, ls_returninfo;
    const int li_rtn = invo_fpmx2skp_inherit.of_fpkj_makeoutinvo(is_dkdwdm, gs_skpbh, gi_swyy, gi_fpbm, is_fpbz,
                                                                 plain, ls_skm, true, ls_returninfo);
    if (li_rtn == nvo_fpmx2skp_inherit::kIssueInDoubt) {
        // The disk may hold it; the record stays until the number is read back.
        tx.rollback();
        lockUnsettled(invoiceLead(ls_fpdm, ls_fphm) + "无法确认是否已开具到税控盘，请检查税控盘后重新进入本功能！");
        return 0;
    }
    if (li_rtn < 0) {
        tx.rollback();
        fiinvoice::clearInFlight(ls_fpdm, ls_fphm);
        wf_dzkj_control_invalid();
        return 0;
    }
    if (onIssueStage) onIssueStage(IssueStage::DeviceWritten);
    const std::string notSaved =
        invoiceLead(ls_fpdm, ls_fphm) + "已开具到税控盘，但未能完整保存到数据库，请重新进入本功能！";
    if (!commitChecked(tx)) {
        tx.rollback();
        lockUnsettled(notSaved);
        return 0;
    }

    if (onIssueStage) onIssueStage(IssueStage::Committed);
    if (gb_immediate_upload) uploadIssuedInvoice(ls_fpdm, ls_fphm);

    dw_data1.setitem(ll_row, "skm", ls_skm);
    ids_data_update[0]->setitem(ll_row, "skm", ls_skm);
    ids_data_encrypt[0]->setitem(ll_row, "skm", ls_skm);
    setObjectText(dw_data1, "t_skm", invo_auxifunc.of_get_string(ls_skm, gi_skm_width));
    if (!fiinvoice::storeTaxControlCode(tx, ls_skm, ls_fpdm, ls_fphm) &&
        !fiinvoice::storeTaxControlCode(tx, ls_skm, ls_fpdm, ls_fphm)) {
        lockUnsettled(notSaved);
        return 0;
    }
    if (onIssueStage) onIssueStage(IssueStage::CodeStored);
    fiinvoice::clearInFlight(ls_fpdm, ls_fphm);
    wf_dzkj_update();

    rt::messagebox("提示信息", "发票开具成功！", rt::Icon::Exclamation);
    dw_data1.setEnabled(false);
    dw_data2.setEnabled(false);
    dw_data3.setEnabled(false);
    pb_make.setEnabled(false);
    pb_print.setEnabled(true);
    pb_next.setEnabled(true);
    pb_next.setFocus();
    return 0;
}

long IssuingWindow::pb_setup_clicked()
{
    fiinvoice::openPrintSetup(*this);
    return 0;
}
