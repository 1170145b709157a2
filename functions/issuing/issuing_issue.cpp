// The issue command. Its order is fixed: rows inserted in one open
// transaction, the invoice recorded as in flight, the device write, the
// commit, the tax-control code with a second commit, and only then the
// in-flight record removed. Every failure after the device may have stored
// the invoice keeps the record and locks the window instead of dropping or
// half-saving it.
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/issue_journal.h"
#include "invoice/issuing/issue_settling.h"
#include "functions/issuing/issuing_window.h"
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
    if (fiinvoice::refuseWhileUnsettled(gs_skpbh, gi_swyy, gi_fpbm)) {
        wf_dzkj_control_invalid();
        return 0;
    }
    long ll_data2 = 0, ll_data3 = 0;
    if (!wf_dzkj_get_rowcount(dw_data2, ll_data2, dw_data3, ll_data3)) return 0;
    if (!wf_dzkj_modify_time(dw_data1)) return 0;
    if (!wf_dzkj_check_fpmx(dw_data1, dw_data2, ll_data2, dw_data3, ll_data3)) return 0;
    if (rt::messagebox("提示信息", "是否开具发票？", rt::Icon::Exclamation, rt::Buttons::YesNo, 2) == 2) return 0;
    if (!wf_dzkj_modify_time(dw_data1)) return 0;

    // The plain copy goes to the device, an enciphered one to the database.
    copyForm(ll_data2, ll_data3, ids_data_update);
    const long ll_row = dw_data1.getrow();
    fiinvoice::IssueRequest request{
        {ids_data_update[0].get(), ids_data_update[1].get(), ids_data_update[2].get()},
        {ids_data_encrypt[0].get(), ids_data_encrypt[1].get(), ids_data_encrypt[2].get()},
        is_dkdwdm, gs_skpbh, gi_swyy, gi_fpbm, is_fpbz, true, invo_datades, invo_fpmx2skp_inherit, onIssueStage,
        {}, {}};
    request.afterCommit = [this, &request] {
        if (!gb_immediate_upload) return;
        const rt::DataStore& header = *request.plain[0];
        uploadIssuedInvoice(header.getitemstring(header.getrow(), "jddm"), header.getitemstring(header.getrow(), "jdhm"));
    };
    const fiinvoice::IssueResult r = fiinvoice::issueInvoice(request);
    const std::string notSaved =
        invoiceLead(r.fpdm, r.fphm) + "已开具到税控盘，但未能完整保存到数据库，请重新进入本功能！";
    using fiinvoice::IssueOutcome;
    switch (r.outcome) {
    case IssueOutcome::CipherFailed: error("数据转换失败！"); return 0;
    case IssueOutcome::SaveFailed: error("数据保存到数据库过程中失败！"); return 0;
    case IssueOutcome::StorageFailed: error(fiinvoice::storageFailedText(r.returninfo)); return 0;
    case IssueOutcome::InDoubt:
        // The disk may hold it; the record stays until the number is read back.
        lockUnsettled(invoiceLead(r.fpdm, r.fphm) + "无法确认是否已开具到税控盘，请检查税控盘后重新进入本功能！");
        return 0;
    case IssueOutcome::DeviceRefused: wf_dzkj_control_invalid(); return 0;
    case IssueOutcome::NotCommitted: lockUnsettled(notSaved); return 0;
    case IssueOutcome::CodeNotStored:
    case IssueOutcome::Issued: break;
    }
    dw_data1.setitem(ll_row, "skm", r.skm);
    ids_data_update[0]->setitem(ids_data_update[0]->getrow(), "skm", r.skm);
    ids_data_encrypt[0]->setitem(ids_data_encrypt[0]->getrow(), "skm", r.skm);
    setObjectText(dw_data1, "t_skm", invo_auxifunc.of_get_string(r.skm, gi_skm_width));
    if (r.outcome == IssueOutcome::CodeNotStored) {
        lockUnsettled(notSaved);
        return 0;
    }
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
