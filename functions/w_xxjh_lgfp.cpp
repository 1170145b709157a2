#include "functions/w_xxjh_lgfp.h"

#include "invoice/module_globals.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"

#include <QString>
#include <QWidget>

#include <cstdint>

namespace {

int characters(const std::string& s) { return static_cast<int>(QString::fromStdString(s).size()); }

// The fields hold digits only; the numbers may run past 32 bits.
std::uint64_t number64(const std::string& digits)
{
    std::uint64_t v = 0;
    for (char c : digits)
        if (c >= '0' && c <= '9') v = v * 10 + static_cast<std::uint64_t>(c - '0');
    return v;
}

bool refuse(const char* text, rt::Control& focus)
{
    rt::messagebox("提示信息", text, rt::Icon::Information, rt::Buttons::OK);
    focus.setFocus();
    return false;
}

bool confirm(const char* question)
{
    return rt::messagebox("提示信息", question, rt::Icon::Question, rt::Buttons::YesNo, 2) == 1;
}

} // namespace

w_xxjh_lgfp::w_xxjh_lgfp()
    : w_ancestor("w_xxjh_lgfp"), p_back(*this, "p_back"), em_fpdm(*this, "em_fpdm"),
      em_fphm_qs(*this, "em_fphm_qs"), em_fphm_zz(*this, "em_fphm_zz"), cb_upload(*this, "cb_upload"),
      cb_download(*this, "cb_download")
{
    rt::makeFixedResponseWindow(*this, 3621, 1724);
    p_back.place(0, 0, 3611, 1644);
    p_back.setPicture(".\\image\\p_信息交互管理_网上领购发票.jpg");
    p_back.setOriginalSize(false);
    p_back.widget()->lower();
    const struct { uo_editmask& e; int y; int tab; const char* mask; } fields[] = {
        {em_fpdm, 520, 10, "##########"}, {em_fphm_qs, 660, 20, "########"}, {em_fphm_zz, 800, 30, "########"}};
    for (const auto& f : fields) {
        f.e.place(1700, f.y, 878, 76);
        f.e.setBackColor(0xFFFFFF);
        f.e.setTabOrder(f.tab);
        f.e.setMask(f.mask);
    }
    cb_upload.place(1300, 1000, 640, 100);
    cb_upload.setText("申请发票领购信息[&U]");
    cb_upload.setTabOrder(40);
    cb_download.place(2040, 1000, 640, 100);
    cb_download.setText("下载发票领购信息[&D]");
    cb_download.setTabOrder(50);
    cb_upload.onClicked = [this] { return cb_upload_clicked(); };
    cb_download.onClicked = [this] { return cb_download_clicked(); };
}

long w_xxjh_lgfp::open()
{
    w_ancestor::open();
    em_fpdm.setText("");
    em_fphm_qs.setText("");
    em_fphm_zz.setText("");
    setTitle(gs_fpmc + gs_linkchar + is_title);
    postUeOpen();
    return 0;
}

void w_xxjh_lgfp::ue_open()
{
    std::string info;
    int tpdm = 0, tphm = 0;
    if (invo_fpmx2skp.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm, true,
                                        info) != 1 ||
        !invo_auxifunc.of_check_nsrdm(is_dkdwdm) ||
        invo_fpmx2skp.of_read_skp_fpmb(gs_skpbh, gi_swyy, gi_fpbm, ii_len_jddm, ii_len_jdhm, tpdm, tphm, true,
                                       info) != 1) {
        rt::close(*this);
        return;
    }
    em_fpdm.setMask(std::string(static_cast<std::size_t>(ii_len_jddm), '#'));
    const std::string number(static_cast<std::size_t>(ii_len_jdhm), '#');
    em_fphm_qs.setMask(number);
    em_fphm_zz.setMask(number);
    ole_inet.of_initial_value(gi_swyy, gi_fpbm, gs_skpbh, is_cspbh, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm);
}

long w_xxjh_lgfp::cb_upload_clicked()
{
    const std::string fpdm = rt::trim(em_fpdm.text());
    const std::string qshm = rt::trim(em_fphm_qs.text());
    const std::string zzhm = rt::trim(em_fphm_zz.text());
    if (characters(fpdm) != ii_len_jddm) return refuse("发票代码长度错误！", em_fpdm), 0;
    if (characters(qshm) != ii_len_jdhm) return refuse("发票号码长度错误！", em_fphm_qs), 0;
    if (characters(zzhm) != ii_len_jdhm) return refuse("发票号码长度错误！", em_fphm_zz), 0;
    if (number64(qshm) > number64(zzhm)) return refuse("发票起始号码不能大于发票终止号码！", em_fphm_qs), 0;
    if (!confirm("是否申请发票领购信息？")) return 0;
    ole_inet.of_internet_buy_invoice(fpdm, qshm, zzhm, "", true, false, true, true);
    return 0;
}

long w_xxjh_lgfp::cb_download_clicked()
{
    em_fpdm.setText("");
    em_fphm_qs.setText("");
    em_fphm_zz.setText("");
    if (!confirm("是否下载发票领购信息？")) return 0;
    ole_inet.of_internet_buy_invoice("", "", "", "", false, true, true, true);
    return 0;
}
