#include "functions/exchange/w_xxjh_fpcx_kjrq.h"

#include "device/nvo_skpcmd_inherit.h"
#include "functions/exchange/exchange_layouts.h"
#include "functions/exchange/exchange_records.h"
#include "functions/function_window.h"
#include "invoice/management_record.h"
#include "invoice/module_globals.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"

namespace fifunctions {

w_xxjh_fpcx_kjrq::w_xxjh_fpcx_kjrq()
    : w_ancestor("w_xxjh_fpcx_kjrq"), uo_1(*this, "uo_1"), pb_query(*this, "pb_query"), pb_exit(*this, "pb_exit"),
      st_qsrq(*this, "st_qsrq"), em_qsrq(*this, "em_qsrq"), st_zzrq(*this, "st_zzrq"), em_zzrq(*this, "em_zzrq"),
      dw_data(*this, "dw_data")
{
    makeFixedResponseWindow(*this, 2811, 1864);
    uo_1.setPosition(0, 0);
    placeToolbarButton(pb_query, 64, 30, "查询");
    placeToolbarButton(pb_exit, 475, 40, "关闭");
    placeIssueDateRange(st_qsrq, em_qsrq, st_zzrq, em_zzrq);
    // The range is the disk's reporting period: shown, never typed.
    em_qsrq.setDisplayOnly(true);
    em_zzrq.setDisplayOnly(true);
    dw_data.place(0, 464, 2802, 1316);
    dw_data.setDataObject(d_xxjh_fpcx());

    pb_query.onClicked = [this] { return pb_query_clicked(); };
    pb_exit.onClicked = [this] { return long(rt::close(*this)); };
    dw_data.onClickedAt = [this](int, int, long row, const std::string&) { return dw_data_clicked(row); };
}

w_xxjh_fpcx_kjrq::~w_xxjh_fpcx_kjrq() = default;

long w_xxjh_fpcx_kjrq::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    em_qsrq.setText("0000-00-00");
    em_zzrq.setText("0000-00-00");
    postUeOpen();
    return 0;
}

void w_xxjh_fpcx_kjrq::ue_open()
{
    std::string info;
    int jddm = 0, jdhm = 0, tpdm = 0, tphm = 0;
    if (invo_fpmx2skp_ancestor.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm,
                                                 true, info) != 1 ||
        !invo_auxifunc.of_check_nsrdm(is_dkdwdm) ||
        invo_fpmx2skp_ancestor.of_read_skp_fpmb(gs_skpbh, gi_swyy, gi_fpbm, jddm, jdhm, tpdm, tphm, true, info) != 1 ||
        !wf_initialize_date()) {
        rt::close(*this);
        return;
    }
    ids_fphm = std::make_unique<rt::DataStore>(d_xxjh_fpcx());
    ids_fphm->settransobject(rt::sqlca());
    makeInvoiceStores(ids_data, {d_xxjh_hfsj_update_01(), d_xxjh_hfsj_update_02(), d_xxjh_hfsj_update_03()});
    ole_inet.of_initial_value(gi_swyy, gi_fpbm, gs_skpbh, is_cspbh, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm);
}

long w_xxjh_fpcx_kjrq::close()
{
    ids_fphm.reset();
    for (auto& ds : ids_data) ds.reset();
    return 0;
}

bool w_xxjh_fpcx_kjrq::wf_initialize_date()
{
    em_qsrq.setText("0000-00-00");
    em_zzrq.setText("0000-00-00");
    std::string record, info;
    if (gnvo_skpcmd().of_public_readmanagedata(true, true, gs_skpbh, 0, gi_swyy, gi_fpbm, "01", record, true, info) !=
        1)
        return false;
    const std::string start = fiinvoice::hyphenDate(fiinvoice::recordField(record, "01", "sbsjqsrq"));
    rt::DateTime day, time;
    // The clock reader names a reply that is no date and time itself.
    if (invo_fpmx2skp_ancestor.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, day, time, true, info) != 1) return false;
    const std::string end = day.date().format("YYYY-MM-DD");
    em_qsrq.setText(start);
    em_zzrq.setText(end);
    // A start that is no date gives no range to ask about.
    const std::optional<rt::Date> first = rt::Date::parse(start);
    if (!first) {
        rt::messagebox("错误信息", fiinvoice::kMonitoringDataFault, rt::Icon::StopSign);
        return false;
    }
    if (*first > day.date()) {
        rt::messagebox("错误信息", "起始日期不应该大于终止日期！", rt::Icon::StopSign);
        return false;
    }
    return true;
}

long w_xxjh_fpcx_kjrq::pb_query_clicked()
{
    if (!wf_initialize_date()) return 0;
    if (rt::messagebox("提示信息", "是否查询？", rt::Icon::Question, rt::Buttons::YesNo, 2) != 1) return 0;
    ids_fphm->reset();
    dw_data.reset();
    const rt::Date first = rt::Date::fromString(em_qsrq.text());
    const rt::Date last = rt::Date::fromString(em_zzrq.text());
    std::string answer;
    if (!ole_inet.of_findfpmx("2", "", first.format("YYYYMMDD") + last.format("YYYYMMDD"), answer, true, true))
        return 0;
    std::string info;
    const std::array<rt::DataStore*, 3> stores = storeViews(ids_data);
    // With messages on, the reader names the days it could not read; a
    // range with a day missing is not listed as if it were whole.
    if (invo_fpmx2skp_inherit.of_read_fpmx_date(gs_skpbh, gi_swyy, gi_fpbm, gs_kplx, is_dkdwmc, is_dkdwdm, is_swjgmc,
                                                is_swjgdm, first, last, stores, true, info) != 1) {
        rt::messagebox("提示信息", "税控盘中没有找到指定的数据！", rt::Icon::Information);
        return 0;
    }
    rt::DataStore& headers = *ids_data[0];
    if (headers.rowcount() == 0) {
        rt::messagebox("提示信息", "没有找到符合条件的数据！", rt::Icon::Information);
        return 0;
    }
    for (long r = 1; r <= headers.rowcount(); ++r) {
        const long row = ids_fphm->insertrow(0);
        ids_fphm->setitem(row, "fpdm", headers.getitemstring(r, "jddm"));
        ids_fphm->setitem(row, "fphm", headers.getitemstring(r, "jdhm"));
        ids_fphm->setitem(row, "fpbz", std::string("0"));
    }
    markReported(*ids_fphm, answer);
    if (ids_fphm->rowcount() > 0)
        ids_fphm->rowscopy(1, ids_fphm->rowcount(), rt::Buffer::Primary, dw_data.store(), 1, rt::Buffer::Primary);
    else
        rt::messagebox("提示信息", "没有找到符合条件的数据！", rt::Icon::Information);
    return 0;
}

long w_xxjh_fpcx_kjrq::dw_data_clicked(long row)
{
    return highlightOnly(dw_data, row);
}

} // namespace fifunctions
