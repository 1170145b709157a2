#include "functions/w_xxjh_bdfpgx.h"

#include "device/nvo_skpcmd_inherit.h"
#include "invoice/module_globals.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"

#include <QWidget>

namespace {

const char* kPictures[3][2] = {
    {".\\image\\p_信息交互管理_更新税控盘信息_反写发票领购信息1.jpg",
     ".\\image\\p_信息交互管理_更新税控盘信息_反写发票领购信息2.jpg"},
    {".\\image\\p_信息交互管理_更新税控盘信息_反写监控管理数据1.jpg",
     ".\\image\\p_信息交互管理_更新税控盘信息_反写监控管理数据2.jpg"},
    {".\\image\\p_信息交互管理_更新税控盘信息_更新税控盘时钟1.jpg",
     ".\\image\\p_信息交互管理_更新税控盘信息_更新税控盘时钟2.jpg"},
};

// The device writes its state in hex digits of either case.
bool stateIsC447(const std::string& state) { return state.size() >= 24 && rt::upper(state.substr(20, 4)) == "C447"; }

// "YYYY-MM-DD  HH:MM:SS" -> "YYYYMMDDHHMMSS".
std::string clock14(const std::string& t)
{
    auto mid = [&](std::size_t from, std::size_t n) { return from - 1 < t.size() ? t.substr(from - 1, n) : ""; };
    return mid(1, 4) + mid(6, 2) + mid(9, 2) + mid(13, 2) + mid(16, 2) + mid(19, 2);
}

bool confirm(const char* question)
{
    return rt::messagebox("提示信息", question, rt::Icon::Question, rt::Buttons::YesNo, 2) == 1;
}

} // namespace

w_xxjh_bdfpgx::w_xxjh_bdfpgx() : w_xxjh_bdfpgx(gnvo_skpcmd()) {}

w_xxjh_bdfpgx::w_xxjh_bdfpgx(nvo_skpcmd_inherit& session)
    : w_ancestor("w_xxjh_bdfpgx"), invo_fpmx2skp(session), p_back(*this, "p_back"), p_1(*this, "p_1"),
      p_2(*this, "p_2"), p_3(*this, "p_3"), session_(session)
{
    rt::makeFixedResponseWindow(*this, 3621, 1724);
    p_back.place(0, 0, 3611, 1644);
    p_back.setPicture(".\\image\\p_信息交互管理_更新税控盘信息.jpg");
    const struct { uo_picture& p; int x; int i; } commands[] = {{p_1, 242, 0}, {p_2, 1307, 1}, {p_3, 2359, 2}};
    for (const auto& c : commands) {
        c.p.place(c.x, 648, 969, 212);
        c.p.setPicture(kPictures[c.i][0]);
        c.p.setCommandText(rt::pictureCommandText(kPictures[c.i][0]));
        c.p.widget()->setCursor(Qt::PointingHandCursor);
    }
    for (uo_picture* p : {&p_back, &p_1, &p_2, &p_3}) p->setOriginalSize(false);
    p_back.widget()->lower();
    p_1.onClicked = [this] { return p_1_clicked(); };
    p_2.onClicked = [this] { return p_2_clicked(); };
    p_3.onClicked = [this] { return p_3_clicked(); };
}

long w_xxjh_bdfpgx::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    postUeOpen();
    return 0;
}

void w_xxjh_bdfpgx::ue_open()
{
    std::string info;
    rt::DateTime day, time;
    const bool ok = invo_fpmx2skp.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, day, time, true, info) == 1 &&
                    invo_fpmx2skp.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm, is_swjgmc,
                                                    is_swjgdm, true, info) == 1 &&
                    invo_auxifunc.of_check_nsrdm(is_dkdwdm) &&
                    session_.of_public_getdiskno(true, true, 1, gi_swyy, gi_fpbm, is_cspbh, true, info) == 1 &&
                    invo_fpmx2skp.of_read_csp_nsrxx(is_cspbh, gi_swyy, gi_fpbm, is_nsrdm, true, info) == 1;
    if (ok && is_dkdwdm != is_nsrdm)
        rt::messagebox("提示信息", " 所用的税控盘和报税盘不是同一个纳税人，请更换税控盘或报税盘！",
                       rt::Icon::Information, rt::Buttons::OK);
    if (!ok || is_dkdwdm != is_nsrdm) {
        rt::close(*this);
        return;
    }
    paired_ = true;
}

bool w_xxjh_bdfpgx::wf_update_skp_time()
{
    // The steps chain on open disks; whatever way the alignment ends, neither
    // disk is left open behind it.
    const bool aligned = alignClocks();
    session_.closeIfOpen(1);
    session_.closeIfOpen(0);
    return aligned;
}

bool w_xxjh_bdfpgx::alignClocks()
{
    auto& s = session_;
    std::string ls_csp_rtcstate, ls_skp_rtcstate, ls_time, ls_csp_time, ls_error, ls_returninfo;
    if (s.of_public_queryrtckeystate(true, false, is_cspbh, 1, gi_swyy, gi_fpbm, ls_csp_rtcstate, true,
                                     ls_returninfo) != 1)
        return false;
    const bool lb_csp_check = stateIsC447(ls_csp_rtcstate);
    if (s.of_public_queryrtckeystate(true, false, gs_skpbh, 0, gi_swyy, gi_fpbm, ls_skp_rtcstate, true,
                                     ls_returninfo) != 1)
        return false;
    const bool lb_skp_check = stateIsC447(ls_skp_rtcstate);

    auto readModule = [&](bool close, bool tip) {
        return s.of_csp_getrtctime(false, close, is_cspbh, gi_swyy, gi_fpbm, ls_time, tip, ls_returninfo) == 1;
    };
    auto setModule = [&](bool close) {
        return s.of_skp_setrtctime(false, close, gs_skpbh, gi_swyy, gi_fpbm, ls_time, true, ls_returninfo) == 1;
    };
    auto readClock = [&] {
        if (s.of_public_getclock(false, false, is_cspbh, 1, gi_swyy, gi_fpbm, ls_csp_time, ls_error, true,
                                 ls_returninfo) != 1)
            return false;
        ls_csp_time = clock14(ls_csp_time);
        return true;
    };
    auto update = [&](const std::string& disk, int type, int mode, bool tip) {
        return s.of_public_updateclock(false, false, is_dkdwdm, disk, type, gi_swyy, gi_fpbm, mode, ls_csp_time, tip,
                                       ls_returninfo) == 1;
    };

    if (lb_skp_check == lb_csp_check) {          // A and B
        if (!readModule(false, true) || !setModule(false)) return false;
    } else if (lb_skp_check) {                   // C
        if (!readModule(false, true) || !readClock() || !setModule(false)) return false;
        update(gs_skpbh, 0, 1, false);
    } else {                                     // D
        if (!readClock() || !update(is_cspbh, 1, 0, true)) return false;
        if (!readModule(false, true)) {
            update(is_cspbh, 1, 1, true);
            return false;
        }
        update(is_cspbh, 1, 1, false);
        if (!setModule(false)) return false;
    }
    return readModule(true, true) && setModule(true);
}

void w_xxjh_bdfpgx::done(uo_picture& p, const char* picture, const char* message)
{
    rt::messagebox("提示信息", message, rt::Icon::Information, rt::Buttons::OK);
    p.setPicture(picture);
    p.setEnabled(false);
}

long w_xxjh_bdfpgx::p_3_clicked()
{
    if (!confirm("是否更新税控盘时钟？")) return 0;
    if (!wf_update_skp_time()) return 0;
    done(p_3, kPictures[2][1], "税控盘时钟更新成功！");
    return 0;
}

long w_xxjh_bdfpgx::p_1_clicked()
{
    if (!confirm("是否反写发票领购信息？")) return 0;
    std::string ls_data, info;
    if (session_.of_csp_readbuyinvoinfo(true, true, gs_skpbh, is_cspbh, gi_swyy, gi_fpbm, ls_data, true, info) != 1)
        return 0;
    if (session_.of_skp_recordinvo(true, true, gs_skpbh, gi_swyy, gi_fpbm, ls_data, true, info) != 1) return 0;
    done(p_1, kPictures[0][1], "发票领购信息反写成功！");
    return 0;
}

long w_xxjh_bdfpgx::p_2_clicked()
{
    if (!confirm("是否反写监控管理数据？")) return 0;
    if (!wf_update_skp_time()) return 0;
    auto& s = session_;
    std::string ls_jkglsj, ls_edition, info;
    bool lb_new = false;
    if (s.of_csp_readrtcdeclaredata(true, true, gs_skpbh, is_cspbh, gi_swyy, gi_fpbm, ls_jkglsj, true, info) != 1)
        return 0;
    if (s.of_public_getdiskversion(true, true, gs_skpbh, 0, gi_swyy, gi_fpbm, ls_edition, lb_new, true, info) != 1)
        return 0;
    if (!lb_new && s.of_csp_readdeclaredata(true, true, gs_skpbh, is_cspbh, gi_swyy, true, info) != 1) return 0;
    if (s.of_skp_writertcinvoice(true, true, gs_skpbh, gi_swyy, gi_fpbm, ls_jkglsj, true, info) != 1) return 0;
    if (s.of_csp_readctldata(true, true, is_dkdwdm, gs_skpbh, is_cspbh, gi_swyy, gi_fpbm, ls_jkglsj, true, info) != 1)
        return 0;
    if (s.of_skp_sendctldata(true, true, is_dkdwdm, gs_skpbh, gi_swyy, gi_fpbm, ls_jkglsj, true, info) != 1) return 0;
    done(p_2, kPictures[1][1], "监控管理数据反写成功！");
    return 0;
}
