#include "functions/voiding/w_fpzf_plzfzz.h"

#include "device/w_public_wait.h"
#include "functions/function_window.h"
#include "functions/voiding/void_outcome.h"
#include "functions/voiding/voiding_layouts.h"
#include "functions/voiding/w_fpzf_czjg.h"
#include "invoice/invoice_layouts.h"
#include "invoice/issuing/issue_settling.h"
#include "invoice/module_globals.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"

#include <cstdlib>

namespace fifunctions {

w_fpzf_plzfzz::w_fpzf_plzfzz() : BlankVoidingWindow("w_fpzf_plzfzz", "空白发票批量作废")
{
    makeFixedResponseWindow(*this, 2478, 1688);
    placeToolbarButton(pb_make, 64, 20, "作废");
    placeToolbarButton(pb_exit, 475, 30, "关闭");
    dw_data.place(0, 296, 2473, 1312);
    dw_data.setTabOrder(10);
    dw_data.setDataObject(d_fpzf_plzfzz());
    pb_make.onClicked = [this] { return pb_make_clicked(); };
    showResults = [this](rt::DataStore& results) {
        std::unique_ptr<w_fpzf_czjg> list = w_fpzf_czjg::forRange();
        rt::openwithparm(*list, &results, this);
        if (list->isOpen()) rt::close(*list);
    };
}

void w_fpzf_plzfzz::ue_open()
{
    dw_data.setrow(dw_data.insertrow(0));
    if (fiinvoice::refuseWhileUnsettled(gs_skpbh, gi_swyy, gi_fpbm)) {
        rt::close(*this);
        return;
    }
    std::string info;
    if (invo_fpmx2skp_ancestor.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm, is_swjgmc,
                                                 is_swjgdm, true, info) != 1 ||
        !invo_auxifunc.of_check_nsrdm(is_dkdwdm) ||
        invo_fpmx2skp_ancestor.of_read_skp_fpmb(gs_skpbh, gi_swyy, gi_fpbm, ii_len_jddm, ii_len_jdhm, ii_len_tpdm,
                                                ii_len_tphm, true, info) != 1 ||
        !wf_fpzf_check_time()) {
        rt::close(*this);
        return;
    }
    wf_fpzf_initial_fphm();
    ole_inet.of_initial_value(gi_swyy, gi_fpbm, gs_skpbh, is_cspbh, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm);
    invo_fpmx2skp_ancestor.of_read_hint_info(gs_yhmc, il_fpsyzs, il_bssyts);
    wf_fpzf_hint_info();
    ids_save = std::make_unique<rt::DataStore>(fiinvoice::d_fpzf_zfzz_01());
    ids_save->settransobject(rt::sqlca());
    ids_result = std::make_unique<rt::DataStore>(d_fpzf_plzfzz_czjg());
    ids_result->settransobject(rt::sqlca());
    // Digits only, as many as the template's invoice number has.
    dw_data.store().setObjectProperty("fphm_zz", "editmask.mask", std::string(std::size_t(std::max(ii_len_jdhm, 0)), '#'));
    dw_data.setcolumn("fphm_zz");
    dw_data.setFocus();
}

long w_fpzf_plzfzz::close()
{
    ids_save.reset();
    ids_result.reset();
    return 0;
}

bool w_fpzf_plzfzz::wf_fpzf_check_time()
{
    rt::DateTime day, time, kpzzrq;
    std::string info;
    if (invo_fpmx2skp_ancestor.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, day, time, true, info) != 1) return false;
    if (invo_fpmx2skp_ancestor.of_check_skp_qysj(gs_skpbh, gi_swyy, gi_fpbm, day, time, true, info) != 1) return false;
    if (!wf_fpzf_read_jksj(kpzzrq, nullptr)) return false;
    if (day >= kpzzrq) {
        rt::messagebox("提示信息", "当前日期已经超过开票终止日期，请到税务机关修改监控管理数据！", rt::Icon::Exclamation);
        return false;
    }
    return true;
}

void w_fpzf_plzfzz::wf_fpzf_initial_fphm()
{
    std::string fpdm, fphm, info;
    if (invo_fpmx2skp_ancestor.of_read_skp_fphm(gs_skpbh, gi_swyy, gi_fpbm, fpdm, fphm, false, false, info) != 1)
        return;
    const long row = dw_data.getrow();
    dw_data.setitem(row, "fpdm", fpdm);
    dw_data.setitem(row, "fphm_qs", fphm);
    dw_data.setitem(row, "fphm_zz", fphm);
}

bool w_fpzf_plzfzz::wf_fpzf_read_fphm(std::string& as_fpdm, std::string& as_fphm, std::string& as_returninfo)
{
    return invo_fpmx2skp_ancestor.of_read_skp_fphm(gs_skpbh, gi_swyy, gi_fpbm, as_fpdm, as_fphm, false, false,
                                                   as_returninfo) == 1;
}

bool w_fpzf_plzfzz::wf_fpzf_add_fpmx(rt::DataStore& ads_data, const std::string& as_fpdm, const std::string& as_fphm,
                                     std::string& as_returninfo)
{
    ads_data.reset();
    ads_data.setrow(ads_data.insertrow(0));
    if (wf_fpzf_compare_skpxx(as_fpdm, as_fphm, &as_returninfo) != 0) return false;
    rt::DateTime day, time;
    if (!wf_fpzf_read_time(day, time, &as_returninfo)) return false;
    ads_data.reset();
    const long row = ads_data.insertrow(0);
    ads_data.setrow(row);
    fillVoidedRecord(ads_data, row, as_fpdm, as_fphm, day, time, "");
    return true;
}

BlankVoidingWindow::VoidResult w_fpzf_plzfzz::wf_fpzf_save_fpmx(rt::DataStore& ads_data, std::string& as_returninfo)
{
    if (ads_data.rowcount() < 1) {
        as_returninfo = "数据内容有问题！";
        return VoidResult::NotVoided;
    }
    if (!wf_fpzf_check_fpmx(ads_data, &as_returninfo)) return VoidResult::NotVoided;
    if (!wf_fpzf_modify_time(ads_data, &as_returninfo)) return VoidResult::NotVoided;
    return voidStored(ads_data, &as_returninfo);
}

long w_fpzf_plzfzz::pb_make_clicked()
{
    dw_data.accepttext();
    const long row = dw_data.getrow();
    const std::string fpdm = dw_data.getitemstring(row, "fpdm");
    const std::string first = dw_data.getitemstring(row, "fphm_qs");
    const std::string last = dw_data.getitemstring(row, "fphm_zz");
    if (!invo_auxifunc.of_isfphm(last) || static_cast<long>(last.size()) != ii_len_jdhm) {
        rt::messagebox("提示信息", "发票终止号码长度应该是 " + std::to_string(ii_len_jdhm) + " 位数字！",
                       rt::Icon::Exclamation);
        return 0;
    }
    if (first > last) {
        rt::messagebox("提示信息", "发票终止号码应该大于等于发票起始号码！", rt::Icon::Exclamation);
        return 0;
    }
    if (fiinvoice::refuseWhileUnsettled(gs_skpbh, gi_swyy, gi_fpbm)) return 0;
    if (rt::messagebox("提示信息", "此作废将无法还原，请您谨慎操作！是否继续？", rt::Icon::Exclamation,
                       rt::Buttons::YesNo, 2) != 1)
        return 0;
    if (rt::messagebox("提示信息", "是否作废该段发票？", rt::Icon::Exclamation, rt::Buttons::YesNo, 2) != 1) return 0;

    long voided = 0, failed = 0;
    std::string outOfStep;
    VoidUploads uploads;
    {
        rt::HourGlass busy;
        w_public_wait wait;
        rt::open(wait);
        ids_result->reset();
        const long count = std::atol(last.c_str()) - std::atol(first.c_str()) + 1;
        for (long pass = 0; pass < count; ++pass) {
            std::string code, number, why;
            if (!wf_fpzf_read_fphm(code, number, why) || code != fpdm || number < first || number > last) break;
            VoidResult result = VoidResult::NotVoided;
            if (wf_fpzf_add_fpmx(*ids_save, code, number, why)) result = wf_fpzf_save_fpmx(*ids_save, why);
            if (result == VoidResult::Voided)
                ++voided;
            else
                ++failed;
            const long r = ids_result->insertrow(0);
            ids_result->setitem(r, "xh", std::to_string(r));
            ids_result->setitem(r, "fpdm", code);
            ids_result->setitem(r, "fphm", number);
            if (result == VoidResult::Voided) {
                ids_result->setitem(r, "czjg", "作废成功");
                ids_result->setitem(r, "sbyy", "");
                uploads.readBack(code, number);
                continue;
            }
            ids_result->setitem(r, "czjg", result == VoidResult::OutOfStep ? kVoidedNotSaved : "作废失败");
            ids_result->setitem(r, "sbyy", why);
            if (result == VoidResult::OutOfStep) outOfStep = why;
            break;
        }
        uploads.upload(ole_inet);
        rt::close(wait);
    }
    if (!outOfStep.empty()) rt::messagebox("错误信息", outOfStep, rt::Icon::StopSign);
    if (voided >= 1 && failed == 0) {
        rt::messagebox("提示信息", std::to_string(voided) + " 张发票作废成功！", rt::Icon::Exclamation);
    } else if (voided + failed >= 1) {
        hide();
        if (showResults) showResults(*ids_result);
        show();
    }
    uploads.notice();
    wf_fpzf_initial_fphm();
    return 0;
}

} // namespace fifunctions
