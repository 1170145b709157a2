#include "functions/exchange/w_xxjh_bdfpsb.h"

#include "device/nvo_skpcmd_inherit.h"
#include "device/w_public_wait.h"
#include "functions/exchange/exchange_records.h"
#include "functions/function_window.h"
#include "invoice/module_globals.h"
#include "runtime/messagebox.h"

#include <QWidget>

namespace fifunctions {

namespace {
const char* const kUsable = ".\\image\\p_信息交互管理_数据抄报_抄报数据1.jpg";
const char* const kSpent = ".\\image\\p_信息交互管理_数据抄报_抄报数据2.jpg";
const char* const kIncomplete = "报税盘中的申报数据不完整，请重新报送数据！";
} // namespace

w_xxjh_bdfpsb::w_xxjh_bdfpsb()
    : w_ancestor("w_xxjh_bdfpsb"), sle_zzrq(*this, "sle_zzrq"), sle_qsrq(*this, "sle_qsrq"), p_back(*this, "p_back"),
      p_1(*this, "p_1")
{
    makeFixedResponseWindow(*this, 3621, 1724);
    rt::FontSpec big = sle_qsrq.font();
    big.points = 11;
    const struct { uo_singlelineedit& e; int x, y; } dates[] = {{sle_zzrq, 1947, 732}, {sle_qsrq, 1024, 736}};
    for (const auto& d : dates) {
        d.e.place(d.x, d.y, 571, 76);
        d.e.setDisplayOnly(true);
        d.e.setBackColor(0xFFFFFF);
        d.e.setFont(big);
        d.e.setText("");
    }
    p_back.place(0, 0, 3611, 1644);
    p_back.setPicture(".\\image\\p_信息交互管理_数据抄报.jpg");
    p_back.widget()->lower();
    p_1.place(2587, 724, 325, 88);
    p_1.setPicture(kUsable);
    p_1.setCommandText("抄报数据");
    p_1.widget()->raise();
    p_1.widget()->setCursor(Qt::PointingHandCursor);
    for (uo_picture* p : {&p_back, &p_1}) p->setOriginalSize(false);
    p_1.onClicked = [this] { return p_1_clicked(); };
}

long w_xxjh_bdfpsb::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    postUeOpen();
    return 0;
}

void w_xxjh_bdfpsb::ue_open()
{
    std::string info;
    rt::DateTime day, time;
    nvo_skpcmd_inherit& session = invo_fpmx2skp.session();
    if (invo_fpmx2skp.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, day, time, true, info) != 1 ||
        invo_fpmx2skp.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm, true,
                                        info) != 1 ||
        !invo_auxifunc.of_check_nsrdm(is_dkdwdm) ||
        session.of_public_getdiskno(true, true, 1, gi_swyy, gi_fpbm, is_cspbh, true, info) != 1 ||
        invo_fpmx2skp.of_read_csp_nsrxx(is_cspbh, gi_swyy, gi_fpbm, is_nsrdm, true, info) != 1) {
        rt::close(*this);
        return;
    }
    if (is_dkdwdm != is_nsrdm) {
        rt::messagebox("提示信息", " 所用的税控盘和报税盘不是同一个纳税人，请更换税控盘或报税盘！", rt::Icon::Information);
        rt::close(*this);
        return;
    }
    wf_initialize_date(day.date());
}

void w_xxjh_bdfpsb::disableReport()
{
    p_1.setPicture(kSpent);
    p_1.setEnabled(false);
}

bool w_xxjh_bdfpsb::wf_initialize_date(const rt::Date& adate_cur)
{
    sle_qsrq.setText("");
    sle_zzrq.setText("");
    idate_qs.reset();
    idate_zz.reset();
    std::string record, info;
    // Without a period there is nothing the report could be given: the
    // button goes out rather than start a report on unset dates.
    if (invo_fpmx2skp.session().of_public_readmanagedata(true, true, gs_skpbh, 0, gi_swyy, gi_fpbm, "01", record, true,
                                                        info) != 1) {
        disableReport();
        return false;
    }
    const std::optional<ReportingPeriod> period = reportingPeriod(record, adate_cur);
    if (!period) {
        rt::messagebox("错误信息", fiinvoice::kMonitoringDataFault, rt::Icon::StopSign);
        disableReport();
        return false;
    }
    idate_qs = period->first;
    idate_zz = period->last;
    sle_qsrq.setText(period->firstText);
    sle_zzrq.setText(period->last.format("YYYY-MM-DD"));
    if (period->empty()) {
        disableReport();
        return false;
    }
    return true;
}

long w_xxjh_bdfpsb::p_1_clicked()
{
    if (!p_1.enabled() || !idate_qs || !idate_zz) return 0;
    if (rt::messagebox("提示信息", "是否报送数据？", rt::Icon::Question, rt::Buttons::YesNo, 2) != 1) return 0;
    nvo_skpcmd_inherit& session = invo_fpmx2skp.session();
    bool written = false;   // declaration records are on the reporting disk
    bool done = false;
    {
        rt::HourGlass busy;
        w_public_wait wait;
        rt::open(wait);
        std::string block, sjqm, sections, info;
        if (session.of_skp_readrtcinvoice(true, true, gs_skpbh, gi_swyy, gi_fpbm, block, true, info) == 1 &&
            session.of_skp_getsignature(true, true, gs_skpbh, gi_swyy, gi_fpbm, *idate_qs, *idate_zz, sjqm, true,
                                        info) == 1) {
            const int r = invo_fpmx2skp.of_write_bssj_fpmx(is_dkdwdm, gs_skpbh, is_cspbh, gi_swyy, gi_fpbm, idate_qs,
                                                           idate_zz, sjqm + block, true, info);
            written = invo_fpmx2skp.lastReportBlocks() > 0;
            if (r == 1) {
                if (session.of_skp_queryinvosection(true, true, gs_skpbh, gi_swyy, gi_fpbm, sections, false, false,
                                                    info) != 1)
                    sections = "00";
                const std::string record = checkDetailRecord(session, gs_skpbh, gi_fpbm, sections);
                done = session.of_csp_writecheckinvodetail(true, true, is_dkdwdm, is_cspbh, gi_swyy, record, true,
                                                           info) == 1;
            }
        }
        rt::close(wait);
    }
    if (done) {
        rt::messagebox("提示信息", "数据报送成功！", rt::Icon::Information);
        disableReport();
    } else if (written) {
        rt::messagebox("错误信息", kIncomplete, rt::Icon::StopSign);
    }
    return 0;
}

} // namespace fifunctions
