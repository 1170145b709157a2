#include "functions/w_xxjh_wsfpsb.h"

#include "device/nvo_skpcmd_inherit.h"
#include "functions/exchange/exchange_records.h"
#include "invoice/management_record.h"
#include "invoice/module_globals.h"
#include "runtime/messagebox.h"

#include <QWidget>

namespace {

bool confirm(const char* question)
{
    return rt::messagebox("提示信息", question, rt::Icon::Question, rt::Buttons::YesNo, 2) == 1;
}

} // namespace

w_xxjh_wsfpsb::w_xxjh_wsfpsb()
    : w_ancestor("w_xxjh_wsfpsb"), p_1(*this, "p_1"), sle_qsrq(*this, "sle_qsrq"), sle_zzrq(*this, "sle_zzrq"),
      p_2(*this, "p_2"), p_3(*this, "p_3")
{
    rt::makeFixedResponseWindow(*this, 3621, 1724);
    p_1.place(0, 0, 3611, 1644);
    p_1.setPicture(".\\image\\p_信息交互管理_网上数据抄报.jpg");
    p_1.widget()->lower();
    rt::FontSpec big = sle_qsrq.font();
    big.points = 11;
    const struct { uo_singlelineedit& e; int x; } dates[] = {{sle_qsrq, 1189}, {sle_zzrq, 2103}};
    for (const auto& d : dates) {
        d.e.place(d.x, 656, 571, 76);
        d.e.setDisplayOnly(true);
        d.e.setBackColor(0xFFFFFF);
        d.e.setFont(big);
        d.e.setText("");
    }
    p_2.place(1193, 832, 562, 112);
    p_2.setPicture(".\\image\\p_信息交互管理_网上数据抄报_上传发票明细数据1.jpg");
    p_3.place(2103, 832, 562, 112);
    p_3.setPicture(".\\image\\p_信息交互管理_网上数据抄报_下载监控管理数据1.jpg");
    for (uo_picture* p : {&p_1, &p_2, &p_3}) p->setOriginalSize(false);
    for (uo_picture* p : {&p_2, &p_3}) p->widget()->setCursor(Qt::PointingHandCursor);
    p_2.setCommandText("上传发票明细数据");
    p_3.setCommandText("下载监控管理数据");
    p_2.onClicked = [this] { return p_2_clicked(); };
    p_3.onClicked = [this] { return p_3_clicked(); };
}

long w_xxjh_wsfpsb::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    postUeOpen();
    return 0;
}

void w_xxjh_wsfpsb::ue_open()
{
    std::string info;
    rt::DateTime day, time;
    if (invo_fpmx2skp.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, day, time, true, info) != 1 ||
        invo_fpmx2skp.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm, true,
                                        info) != 1 ||
        !invo_auxifunc.of_check_nsrdm(is_dkdwdm)) {
        rt::close(*this);
        return;
    }
    ole_inet.of_initial_value(gi_swyy, gi_fpbm, gs_skpbh, is_cspbh, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm);
}

bool w_xxjh_wsfpsb::wf_initialize_date()
{
    sle_qsrq.setText("0000-00-00");
    sle_zzrq.setText("0000-00-00");
    std::string record, info;
    if (gnvo_skpcmd().of_public_readmanagedata(true, true, gs_skpbh, 0, gi_swyy, gi_fpbm, "01", record, true, info) !=
        1)
        return false;
    // Reporting dates that are no dates give no range at all.
    if (!fiinvoice::monitoringRecordUsable(record)) {
        rt::messagebox("错误信息", fiinvoice::kMonitoringDataFault, rt::Icon::StopSign, rt::Buttons::OK);
        return false;
    }
    rt::DateTime day, time;
    if (invo_fpmx2skp.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, day, time, true, info) != 1) return false;
    const fifunctions::ReportingPeriod period = *fifunctions::reportingPeriod(record, day.date());
    sle_qsrq.setText(period.firstText);
    sle_zzrq.setText(period.last.format("YYYY-MM-DD"));
    if (period.empty()) {
        rt::messagebox("错误信息", "起始日期不应该大于终止日期！", rt::Icon::StopSign, rt::Buttons::OK);
        return false;
    }
    return true;
}

long w_xxjh_wsfpsb::p_2_clicked()
{
    if (!wf_initialize_date()) return 0;
    if (!confirm("是否上传发票明细数据？")) return 0;
    ole_inet.of_internet_upload_fpmx(true, false, true, true);
    return 0;
}

long w_xxjh_wsfpsb::p_3_clicked()
{
    if (!confirm("是否下载监控管理数据？")) return 0;
    ole_inet.of_internet_upload_fpmx(false, true, true, true);
    return 0;
}
