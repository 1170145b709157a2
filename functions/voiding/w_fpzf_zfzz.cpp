#include "functions/voiding/w_fpzf_zfzz.h"

#include "functions/function_window.h"
#include "functions/voiding/void_outcome.h"
#include "invoice/invoice_layouts.h"
#include "invoice/issuing/issuing_shared.h"
#include "invoice/issuing/issue_settling.h"
#include "invoice/module_globals.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"

namespace fifunctions {

w_fpzf_zfzz::w_fpzf_zfzz() : BlankVoidingWindow("w_fpzf_zfzz", "空白发票作废"), pb_next(*this, "pb_next")
{
    makeFixedResponseWindow(*this, 4480, 2688);
    placeToolbarButton(pb_make, 64, 20, "作废");
    placeToolbarButton(pb_next, 475, 30, "下一张");
    placeToolbarButton(pb_exit, 887, 40, "关闭");
    dw_data.place(0, 296, 4471, 2312);
    dw_data.setTabOrder(10);
    dw_data.setDataObject(fiinvoice::d_fpzf_zfzz_01());
    // The invoice face fills the control, as it fills the issuing window's.
    fiinvoice::withoutBorder(dw_data, false);
    pb_make.onClicked = [this] { return pb_make_clicked(); };
    pb_next.onClicked = [this] { return pb_next_clicked(); };
}

void w_fpzf_zfzz::ue_open()
{
    dw_data.setrow(dw_data.insertrow(0));
    if (fiinvoice::refuseWhileUnsettled(gs_skpbh, gi_swyy, gi_fpbm)) {
        rt::close(*this);
        return;
    }
    rt::DateTime day, time;
    std::string info;
    if (!wf_fpzf_read_time(day, time, nullptr) ||
        invo_fpmx2skp_ancestor.of_check_skp_qysj(gs_skpbh, gi_swyy, gi_fpbm, day, time, true, info) != 1 ||
        invo_fpmx2skp_ancestor.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm, is_swjgmc,
                                                 is_swjgdm, true, info) != 1 ||
        !invo_auxifunc.of_check_nsrdm(is_dkdwdm)) {
        rt::close(*this);
        return;
    }
    ole_inet.of_initial_value(gi_swyy, gi_fpbm, gs_skpbh, is_cspbh, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm);
    invo_fpmx2skp_ancestor.of_read_hint_info(gs_yhmc, il_fpsyzs, il_bssyts);
    ids_save = std::make_unique<rt::DataStore>(fiinvoice::d_fpzf_zfzz_01());
    ids_save->settransobject(rt::sqlca());
    if (!wf_fpzf_add_fpmx()) wf_fpzf_control_invalid();
}

long w_fpzf_zfzz::close()
{
    ids_save.reset();
    return 0;
}

void w_fpzf_zfzz::wf_fpzf_control_invalid()
{
    dw_data.setEnabled(false);
    pb_make.setEnabled(false);
    pb_next.setEnabled(false);
}

void w_fpzf_zfzz::wf_fpzf_msgerr(const std::string& as_msg)
{
    if (!as_msg.empty()) rt::messagebox("错误信息", as_msg, rt::Icon::StopSign);
    wf_fpzf_control_invalid();
}

bool w_fpzf_zfzz::wf_fpzf_read_fphm(std::string& as_fpdm, std::string& as_fphm)
{
    std::string info;
    return invo_fpmx2skp_ancestor.of_read_skp_fphm(gs_skpbh, gi_swyy, gi_fpbm, as_fpdm, as_fphm, false, true, info) == 1;
}

bool w_fpzf_zfzz::wf_fpzf_add_fpmx()
{
    pb_make.setEnabled(false);
    pb_next.setEnabled(false);
    dw_data.insertrow(0);
    rt::DataStore& face = dw_data.store();
    face.setObjectProperty("t_skm", "text", "");
    face.setObjectProperty("t_jshj", "text", invo_auxifunc.of_numtocap(rt::Decimal(0)));
    std::string fpdm, fphm;
    if (!wf_fpzf_read_fphm(fpdm, fphm)) return false;
    if (wf_fpzf_compare_skpxx(fpdm, fphm, nullptr) != 0) return false;
    rt::DateTime day, time;
    if (!wf_fpzf_read_time(day, time, nullptr)) return false;
    dw_data.reset();
    const long row = dw_data.insertrow(0);
    dw_data.setrow(row);
    fillVoidedRecord(face, row, fpdm, fphm, day, time, gs_yhmc);
    pb_make.setEnabled(true);
    pb_next.setEnabled(false);
    wf_fpzf_hint_info();
    return true;
}

long w_fpzf_zfzz::pb_make_clicked()
{
    dw_data.accepttext();
    if (dw_data.rowcount() < 1) return 0;
    if (fiinvoice::refuseWhileUnsettled(gs_skpbh, gi_swyy, gi_fpbm)) {
        wf_fpzf_control_invalid();
        return 0;
    }
    rt::DataStore& record = dw_data.store();
    if (!wf_fpzf_modify_time(record, nullptr)) return 0;
    if (!wf_fpzf_check_fpmx(record, nullptr)) return 0;
    if (rt::messagebox("提示信息", "是否作废此张发票？", rt::Icon::Exclamation, rt::Buttons::YesNo, 2) != 1) return 0;
    if (!wf_fpzf_modify_time(record, nullptr)) return 0;

    const long row = dw_data.getrow();
    const std::string fpdm = dw_data.getitemstring(row, "jddm");
    const std::string fphm = dw_data.getitemstring(row, "jdhm");
    ids_save->reset();
    record.rowscopy(1, record.rowcount(), rt::Buffer::Primary, *ids_save, ids_save->rowcount() + 1,
                    rt::Buffer::Primary);
    switch (voidStored(*ids_save, nullptr)) {
    case VoidResult::NotVoided: return 0;
    case VoidResult::OutOfStep: wf_fpzf_control_invalid(); return 0;
    case VoidResult::Voided: break;
    }
    VoidUploads uploads;
    uploads.readBack(fpdm, fphm);
    uploads.upload(ole_inet);
    pb_make.setEnabled(false);
    pb_next.setEnabled(true);
    rt::messagebox("提示信息", "发票作废成功！", rt::Icon::Exclamation);
    uploads.notice();
    return 0;
}

long w_fpzf_zfzz::pb_next_clicked()
{
    if (!wf_fpzf_add_fpmx()) wf_fpzf_control_invalid();
    return 0;
}

} // namespace fifunctions
