#include "functions/exchange/w_xxjh_fpcx_fphm.h"

#include "functions/exchange/exchange_layouts.h"
#include "functions/exchange/exchange_records.h"
#include "functions/function_window.h"
#include "invoice/module_globals.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"

namespace fifunctions {

w_xxjh_fpcx_fphm::w_xxjh_fpcx_fphm()
    : w_ancestor("w_xxjh_fpcx_fphm"), uo_1(*this, "uo_1"), pb_query(*this, "pb_query"), pb_exit(*this, "pb_exit"),
      st_fpdm(*this, "st_fpdm"), em_fpdm(*this, "em_fpdm"), st_fphm(*this, "st_fphm"), em_fphm(*this, "em_fphm"),
      dw_data(*this, "dw_data")
{
    makeFixedResponseWindow(*this, 2811, 1864);
    uo_1.setPosition(0, 0);
    placeToolbarButton(pb_query, 64, 30, "查询");
    placeToolbarButton(pb_exit, 475, 40, "关闭");
    const struct { uo_statictext& caption; uo_editmask& field; int x; const char* text; const char* mask; int tab; }
        fields[] = {{st_fpdm, em_fpdm, 64, "发票代码：", "############", 10},
                    {st_fphm, em_fphm, 1307, "发票号码：", "########", 20}};
    for (const auto& f : fields) {
        f.caption.place(f.x, 348, 530, 72);
        f.caption.setText(f.text);
        f.field.place(f.x + 530, 340, 600, 84);
        f.field.setMask(f.mask);
        f.field.setTabOrder(f.tab);
    }
    dw_data.place(0, 464, 2802, 1316);
    dw_data.setDataObject(d_xxjh_fpcx());

    pb_query.onClicked = [this] { return pb_query_clicked(); };
    pb_exit.onClicked = [this] { return long(rt::close(*this)); };
    dw_data.onClickedAt = [this](int, int, long row, const std::string&) { return dw_data_clicked(row); };
}

long w_xxjh_fpcx_fphm::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    em_fpdm.setText("");
    em_fphm.setText("");
    postUeOpen();
    return 0;
}

void w_xxjh_fpcx_fphm::ue_open()
{
    std::string info;
    if (invo_fpmx2skp_ancestor.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm,
                                                 true, info) != 1 ||
        !invo_auxifunc.of_check_nsrdm(is_dkdwdm) ||
        invo_fpmx2skp_ancestor.of_read_skp_fpmb(gs_skpbh, gi_swyy, gi_fpbm, ii_len_jddm, ii_len_jdhm, ii_len_tpdm,
                                                ii_len_tphm, true, info) != 1) {
        rt::close(*this);
        return;
    }
    em_fpdm.setMask(std::string(std::size_t(ii_len_jddm), '#'));
    em_fphm.setMask(std::string(std::size_t(ii_len_jdhm), '#'));
    ole_inet.of_initial_value(gi_swyy, gi_fpbm, gs_skpbh, is_cspbh, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm);
}

long w_xxjh_fpcx_fphm::pb_query_clicked()
{
    const std::string ls_jddm = rt::trim(em_fpdm.text());
    const std::string ls_jdhm = rt::trim(em_fphm.text());
    if (long(rt::len(ls_jddm)) != ii_len_jddm) {
        rt::messagebox("出错信息", "发票代码为 " + std::to_string(ii_len_jddm) + " 位数字！", rt::Icon::StopSign);
        em_fpdm.setFocus();
        return 0;
    }
    if (long(rt::len(ls_jdhm)) != ii_len_jdhm) {
        rt::messagebox("出错信息", "发票号码为 " + std::to_string(ii_len_jdhm) + " 位数字！", rt::Icon::StopSign);
        em_fphm.setFocus();
        return 0;
    }
    if (rt::messagebox("提示信息", "是否查询？", rt::Icon::Question, rt::Buttons::YesNo, 2) != 1) return 0;
    dw_data.reset();
    const std::string request = reportedRecord(ls_jddm, ls_jdhm);
    std::string ls_fphm;   // the answer: a run of records
    if (!ole_inet.of_findfpmx("1", request, "", ls_fphm, true, true)) return 0;
    bool found = false;
    for (const ReportedInvoice& r : reportedRecords(ls_fphm))
        if (r.fpdm == ls_jddm && r.fphm == ls_jdhm) {
            found = true;
            break;
        }
    const long row = dw_data.insertrow(0);
    dw_data.setitem(row, "fpdm", ls_jddm);
    dw_data.setitem(row, "fphm", ls_jdhm);
    dw_data.setitem(row, "fpbz", std::string(found ? "1" : "0"));
    return 0;
}

long w_xxjh_fpcx_fphm::dw_data_clicked(long row)
{
    return highlightOnly(dw_data, row);
}

} // namespace fifunctions
