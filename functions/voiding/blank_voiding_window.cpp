#include "functions/voiding/blank_voiding_window.h"

#include "device/nvo_skpcmd_inherit.h"
#include "functions/function_window.h"
#include "functions/voiding/void_outcome.h"
#include "invoice/invoice_field_check.h"
#include "invoice/module_globals.h"
#include "runtime/messagebox.h"

#include <array>

namespace fifunctions {

std::string blankStateRefusal(const std::string& state, const std::string& fpdm, const std::string& fphm)
{
    const std::string lead = "发票代码为：" + fpdm + "  发票号码为：" + fphm;
    if (state == "10") return {};
    if (state == "00" || state == "01") return lead + " 的发票已经开具，不能对此张发票再次作废！";
    if (state == "02" || state == "03" || state == "04") return lead + " 的发票已经作废，不能作废此张发票！";
    if (state == "11") return lead + " 的发票不在本税控盘中，不能作废此张发票！";
    if (state == "12") return lead + " 已开具发票，对应的发票明细数据已被删除，不能作废此张发票！";
    return "发票的发票代码：" + fpdm + "  发票号码：" + fphm + " 有问题，不能作废此张发票！";
}

BlankVoidingWindow::BlankVoidingWindow(std::string className, std::string title)
    : w_ancestor(std::move(className)), is_title(std::move(title)), pb_exit(*this, "pb_exit"),
      pb_make(*this, "pb_make"), uo_1(*this, "uo_1"), dw_data(*this, "dw_data")
{
    pb_exit.onClicked = [this] { return long(rt::close(*this)); };
    uo_1.setPosition(0, 0);
}

BlankVoidingWindow::~BlankVoidingWindow() = default;

long BlankVoidingWindow::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    postUeOpen();
    return 0;
}

void BlankVoidingWindow::tell(const std::string& text, std::string* as_returninfo)
{
    if (as_returninfo)
        *as_returninfo = text;
    else
        rt::messagebox("提示信息", text, rt::Icon::Exclamation);
}

void BlankVoidingWindow::tellLostRead(const std::string& why, std::string* as_returninfo)
{
    if (as_returninfo || gnvo_skpcmd().lastCallEnd() != nvo_skpcmd0::CallEnd::Lost) return;
    rt::messagebox("错误信息", why + "\n此张发票未作废，税控盘中的发票数据没有改变，请检查税控盘后重试！",
                   rt::Icon::StopSign);
}

bool BlankVoidingWindow::wf_fpzf_read_time(rt::DateTime& adt_skpdate, rt::DateTime& adt_skptime,
                                           std::string* as_returninfo)
{
    std::string local;
    if (invo_fpmx2skp_ancestor.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, adt_skpdate, adt_skptime,
                                                 as_returninfo == nullptr, as_returninfo ? *as_returninfo : local) == 1)
        return true;
    tellLostRead(local, as_returninfo);
    return false;
}

bool BlankVoidingWindow::wf_fpzf_read_jksj(rt::DateTime& adt_kpzzrq, std::string* as_returninfo)
{
    rt::DateTime kpzzrq, sbsjqsrq;
    rt::Decimal single, positive, negative;
    long days = 0;
    int flag = 0;
    std::string local;
    if (invo_fpmx2skp_ancestor.of_read_skp_jksj(gs_skpbh, gi_swyy, gi_fpbm, kpzzrq, single, positive, negative,
                                                sbsjqsrq, days, flag, as_returninfo == nullptr,
                                                as_returninfo ? *as_returninfo : local) != 1) {
        tellLostRead(local, as_returninfo);
        return false;
    }
    adt_kpzzrq = kpzzrq;
    return true;
}

bool BlankVoidingWindow::wf_fpzf_compare_jksj(std::string* as_returninfo)
{
    rt::DateTime kpzzrq, day, time;
    if (!wf_fpzf_read_jksj(kpzzrq, as_returninfo)) return false;
    if (!wf_fpzf_read_time(day, time, as_returninfo)) return false;
    if (day >= kpzzrq) {
        tell("当前日期已经超过开票终止日期，请到税务机关修改监控管理数据！", as_returninfo);
        return false;
    }
    return true;
}

int BlankVoidingWindow::wf_fpzf_compare_skpxx(const std::string& as_fpdm, const std::string& as_fphm,
                                              std::string* as_returninfo)
{
    std::string state, local;
    if (gnvo_skpcmd().of_skp_getinvostatus(true, true, gs_skpbh, gi_swyy, gi_fpbm, as_fpdm, as_fphm, state,
                                           as_returninfo == nullptr, as_returninfo ? *as_returninfo : local) != 1) {
        tellLostRead(local, as_returninfo);
        return 1;
    }
    const std::string refusal = blankStateRefusal(state, as_fpdm, as_fphm);
    if (refusal.empty()) return wf_fpzf_compare_jksj(as_returninfo) ? 0 : 3;
    tell(refusal, as_returninfo);
    return 2;
}

bool BlankVoidingWindow::wf_fpzf_modify_time(rt::DataStore& ads_data, std::string* as_returninfo)
{
    rt::DateTime day, time;
    if (!wf_fpzf_read_time(day, time, as_returninfo)) return false;
    const long row = ads_data.getrow();
    ads_data.setitem(row, "kprq", day);
    ads_data.setitem(row, "kpsj", time);
    ads_data.setitem(row, "zfrq", day);
    ads_data.setitem(row, "zfsj", time);
    return true;
}

bool BlankVoidingWindow::wf_fpzf_check_data(rt::DataStore& ads_data, std::string* as_returninfo)
{
    const std::optional<fiinvoice::FieldFailure> f =
        fiinvoice::checkVoidedFields(ads_data, ads_data.getrow(), is_fpbz, invo_auxifunc, gs_kplx);
    if (!f) return true;
    if (as_returninfo)
        *as_returninfo = f->message;
    else
        wf_fpzf_msgerr(f->message);
    return false;
}

bool BlankVoidingWindow::wf_fpzf_check_fpmx(rt::DataStore& ads_data, std::string* as_returninfo)
{
    if (ads_data.rowcount() < 1) {
        if (as_returninfo)
            *as_returninfo = "数据内容有问题！";
        else
            rt::messagebox("错误信息", "数据内容有问题！", rt::Icon::StopSign);
        return false;
    }
    if (!wf_fpzf_check_data(ads_data, as_returninfo)) return false;
    const long row = ads_data.getrow();
    const int r = wf_fpzf_compare_skpxx(ads_data.getitemstring(row, "jddm"), ads_data.getitemstring(row, "jdhm"),
                                        as_returninfo);
    if (r == 0) return true;
    if ((r == 2 || r == 3) && !as_returninfo) wf_fpzf_msgerr("");
    return false;
}

void BlankVoidingWindow::wf_fpzf_hint_info()
{
    invo_fpmx2skp_ancestor.of_hint_info(gs_skpbh, gi_swyy, gi_fpbm, il_fpsyzs, true, il_bssyts, false);
}

void BlankVoidingWindow::fillVoidedRecord(rt::DataStore& ads_data, long row, const std::string& fpdm,
                                          const std::string& fphm, const rt::DateTime& day, const rt::DateTime& time,
                                          const std::string& zfr)
{
    fiinvoice::fillBlankVoidRecord(ads_data, row,
                                   {fpdm, fphm, gs_skpbh, day, time, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm,
                                    gs_yhmc, zfr, gs_kplx, gi_fpbm});
}

BlankVoidingWindow::VoidResult BlankVoidingWindow::voidStored(rt::DataStore& ads_data, std::string* as_returninfo)
{
    const auto say = [as_returninfo](const char* title, const std::string& text) {
        if (as_returninfo)
            *as_returninfo = text;
        else
            rt::messagebox(title, text, rt::Icon::StopSign);
    };
    const long row = ads_data.getrow();
    fiinvoice::VoidRequest request;
    request.blankRow = &ads_data;
    request.nsrdm = is_dkdwdm;
    request.disk = gs_skpbh;
    request.swyy = gi_swyy;
    request.fpbm = gi_fpbm;
    request.fpdm = ads_data.getitemstring(row, "jddm");
    request.fphm = ads_data.getitemstring(row, "jdhm");
    const rt::Value hjje = ads_data.getitem(row, "hjje");
    const rt::Value zfrq = ads_data.getitem(row, "zfrq");
    const rt::Value zfsj = ads_data.getitem(row, "zfsj");
    const rt::Value zfr = ads_data.getitem(row, "zfr");
    if (!hjje.isNull()) request.hjje = hjje.toDecimal();
    if (!zfrq.isNull()) request.day = zfrq.toDateTime();
    if (!zfr.isNull()) request.zfr = zfr.toString();
    request.time = zfsj.isNull() ? request.day.value_or(rt::DateTime::now()) : zfsj.toDateTime();
    request.kpr = ads_data.getitemstring(row, "kpr");
    request.tip = as_returninfo == nullptr;
    request.cipher = &invo_datades;
    request.device = &invo_fpmx2skp_inherit;
    request.onStage = onVoidStage;

    const fiinvoice::VoidResult r = fiinvoice::voidNumber(request);
    using fiinvoice::VoidOutcome;
    switch (r.outcome) {
    case VoidOutcome::Voided: return VoidResult::Voided;
    case VoidOutcome::CipherFailed: say("出错信息", "数据转换失败！"); return VoidResult::NotVoided;
    case VoidOutcome::SaveFailed: say("出错信息", "数据保存到数据库过程中失败！"); return VoidResult::NotVoided;
    case VoidOutcome::StorageFailed: say("出错信息", storageFailedText(r.why)); return VoidResult::NotVoided;
    case VoidOutcome::NotVoided:
        // The device layer has told the clerk (boxes on) or left its reason.
        if (as_returninfo) *as_returninfo = r.why;
        return VoidResult::NotVoided;
    case VoidOutcome::InDoubt:
    case VoidOutcome::NotCommitted: break;
    }
    // The disk has voided the number (or may have): the record stays for the
    // next start to settle, and the clerk must know before anything else.
    const bool inDoubt = r.outcome == VoidOutcome::InDoubt;
    say("错误信息", reportOutOfStep(request.fpdm, request.fphm, request.day.value_or(request.time), inDoubt));
    return VoidResult::OutOfStep;
}

} // namespace fifunctions
