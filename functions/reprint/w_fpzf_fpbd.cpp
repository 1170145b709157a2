#include "functions/reprint/w_fpzf_fpbd.h"

#include "device/nvo_skpcmd_inherit.h"
#include "functions/fptj_common.h"
#include "functions/queries/deciphered_list.h"
#include "functions/queries/query_layouts.h"
#include "invoice/invoice_layouts.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/gui/print_layout.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"

#include <vector>

namespace fifunctions {

w_fpzf_fpbd::w_fpzf_fpbd()
    : w_ancestor("w_fpzf_fpbd"), pb_select_cancel(*this, "pb_select_cancel"), pb_setup(*this, "pb_setup"),
      pb_print(*this, "pb_print"), em_zzrq(*this, "em_zzrq"), st_zzrq(*this, "st_zzrq"), em_qsrq(*this, "em_qsrq"),
      st_qsrq(*this, "st_qsrq"), pb_exit(*this, "pb_exit"), pb_select_all(*this, "pb_select_all"),
      pb_query(*this, "pb_query"), uo_1(*this, "uo_1"), dw_data(*this, "dw_data")
{
    makeFixedResponseWindow(*this, 4480, 2688);
    const struct {
        uo_toolbar_button& b;
        int x, tab;
        const char* picture;
    } buttons[] = {{pb_select_cancel, 475, 40, "取消"}, {pb_setup, 1298, 60, "打印设置"}, {pb_print, 887, 70, "打印发票"},
                   {pb_exit, 1710, 80, "关闭"},         {pb_select_all, 475, 50, "全选"}, {pb_query, 64, 30, "查询"}};
    for (const auto& b : buttons) placeToolbarButton(b.b, b.x, b.tab, b.picture);
    pb_select_cancel.setVisible(false);

    placeIssueDateRange(st_qsrq, em_qsrq, st_zzrq, em_zzrq);
    uo_1.setPosition(0, 0);
    dw_data.place(0, 464, 4471, 2144);
    dw_data.setDataObject(d_fpzf_fpbd());

    pb_query.onClicked = [this] { return pb_query_clicked(); };
    pb_print.onClicked = [this] { return pb_print_clicked(); };
    pb_setup.onClicked = [this] { return pb_setup_clicked(); };
    pb_select_all.onClicked = [this] { return pb_select_all_clicked(); };
    pb_select_cancel.onClicked = [this] { return pb_select_cancel_clicked(); };
    pb_exit.onClicked = [this] { return long(rt::close(*this)); };
    dw_data.onClickedAt = [this](int, int, long row, const std::string&) { return dw_data_clicked(row); };
    dw_data.onDoubleClickedAt = [this](int, int, long row, const std::string&) { return dw_data_doubleclicked(row); };
}

w_fpzf_fpbd::~w_fpzf_fpbd()
{
    if (ids_retrieve) ids_retrieve->sharedataoff();
}

TickButtons w_fpzf_fpbd::ticks() { return {&pb_select_all, &pb_select_cancel, &pb_print}; }

long w_fpzf_fpbd::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    ids_fpmx_print = std::make_unique<rt::DataStore>(fiinvoice::d_dzkj_fpmx_print());
    ids_fpmx_print->settransobject(rt::sqlca());
    makeInvoiceStores(ids_update, {fiinvoice::d_fpzf_zfzz_01(), fiinvoice::d_fpzf_zfzz_02(),
                                   fiinvoice::d_fpzf_zfzz_03()});
    dw_data.settransobject(rt::sqlca());
    ids_retrieve = std::make_unique<rt::DataStore>(d_fpzf_fpbd());
    ids_retrieve->settransobject(rt::sqlca());
    ids_retrieve->sharedata(dw_data.store());
    setDefaultRange(em_qsrq, em_zzrq);
    postUeOpen();
    return 0;
}

void w_fpzf_fpbd::ue_open()
{
    if (!wf_fpzf_check_time()) rt::close(*this);
}

bool w_fpzf_fpbd::wf_fpzf_check_time()
{
    rt::DateTime date, time;
    std::string info;
    if (invo_fpmx2skp_ancestor.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, date, time, true, info) != 1) return false;
    if (invo_fpmx2skp_ancestor.of_check_skp_qysj(gs_skpbh, gi_swyy, gi_fpbm, date, time, true, info) != 1) return false;
    if (invo_fpmx2skp_ancestor.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm,
                                                 true, info) != 1)
        return false;
    if (!invo_auxifunc.of_check_nsrdm(is_dkdwdm)) return false;
    setDefaultRange(em_qsrq, em_zzrq, date.date());
    pb_select_all.setEnabled(false);
    pb_print.setEnabled(false);
    em_qsrq.setFocus();
    return true;
}

long w_fpzf_fpbd::close()
{
    if (ids_retrieve) {
        ids_retrieve->sharedataoff();
        ids_retrieve.reset();
    }
    for (auto& ds : ids_update) ds.reset();
    ids_fpmx_print.reset();
    return 0;
}

long w_fpzf_fpbd::pb_query_clicked()
{
    pb_select_all.setVisible(true);
    pb_select_cancel.setVisible(false);
    pb_select_all.setEnabled(false);
    pb_print.setEnabled(false);
    const std::optional<DayRange> range = checkDayRange(em_qsrq, em_zzrq);
    if (!range) return 0;
    // The unit and the disk are stored enciphered, and the cipher gives one
    // text for one value: the arguments compare as stored.
    const std::optional<std::string> unit = invo_datades.portenc(is_dkdwdm);
    const std::optional<std::string> disk = invo_datades.portenc(gs_skpbh);
    if (!unit || !disk) {
        rt::messagebox("错误信息", "查询条件加密失败，无法查询发票！", rt::Icon::StopSign);
        return 0;
    }
    std::vector<rt::Value> args{rt::Value(*unit), rt::Value(*disk)};
    for (const rt::Value& bound : range->bounds()) args.push_back(bound);
    if (fillDecipheredList(*ids_retrieve, dw_data, invo_datades, args) == ListFill::Rows)
        pb_select_all.setEnabled(true);
    return 0;
}

long w_fpzf_fpbd::pb_select_all_clicked()
{
    selectAllTicks(dw_data, ticks());
    return 0;
}

long w_fpzf_fpbd::pb_select_cancel_clicked()
{
    cancelAllTicks(dw_data, ticks());
    return 0;
}

long w_fpzf_fpbd::dw_data_clicked(long row) { return toggleTick(dw_data, row, ticks()); }

long w_fpzf_fpbd::dw_data_doubleclicked(long row) { return openInvoiceView(*this, dw_data, row); }

long w_fpzf_fpbd::pb_setup_clicked()
{
    fiinvoice::openPrintSetup(*this);
    return 0;
}

bool w_fpzf_fpbd::wf_fpzf_read_fpmx(std::array<std::unique_ptr<rt::DataStore>, 3>& ads_data, const std::string& as_fpdm,
                                    const std::string& as_fphm)
{
    std::string ls_fpstatus, ls_returninfo;
    if (gnvo_skpcmd().of_skp_getinvostatus(true, true, gs_skpbh, gi_swyy, gi_fpbm, as_fpdm, as_fphm, ls_fpstatus, false,
                                           ls_returninfo) != 1)
        return false;
    // Only an issued positive or negative invoice is printed again.
    if (ls_fpstatus != "00" && ls_fpstatus != "01") return false;
    const std::array<rt::DataStore*, 3> stores = storeViews(ads_data);
    return invo_fpmx2skp_inherit.of_read_fpmx_code(gs_skpbh, gi_swyy, gi_fpbm, gs_kplx, is_dkdwmc, is_dkdwdm, is_swjgmc,
                                                   is_swjgdm, as_fpdm, as_fphm, as_fphm, stores, false,
                                                   ls_returninfo) == 1;
}

long w_fpzf_fpbd::pb_print_clicked()
{
    dw_data.accepttext();
    long ll_rowcount = dw_data.rowcount();
    if (ll_rowcount < 1) return 0;
    long ll_num = 0;
    for (long i = 1; i <= ll_rowcount; ++i)
        if (dw_data.getitemstring(i, "xzbz") == "1") ++ll_num;
    if (ll_num < 1) {
        rt::messagebox("提示信息", "请选择所要打印的发票！", rt::Icon::Exclamation);
        return 0;
    }
    if (rt::messagebox("提示信息", "是否打印所选发票？", rt::Icon::Question, rt::Buttons::YesNo, 2) != 1) return 0;
    if (!invo_fpmx2print.of_printer_setup(*ids_fpmx_print, true, 0, 0, 0, 0, 12)) return 0;

    ll_rowcount = dw_data.rowcount();
    long ll_num1 = 0, ll_num2 = 0;
    const std::vector<rt::DataStore*> invoice{ids_update[0].get(), ids_update[1].get(), ids_update[2].get()};
    for (long i = 1; i <= ll_rowcount; ++i) {
        if (dw_data.getitemstring(i, "xzbz") != "1") continue;
        const std::string ls_fpdm = dw_data.getitemstring(i, "jddm");
        const std::string ls_fphm = dw_data.getitemstring(i, "jdhm");
        if (!wf_fpzf_read_fpmx(ids_update, ls_fpdm, ls_fphm) || !invo_fpmx2print.of_print_fpmx(invoice, *ids_fpmx_print)) {
            ++ll_num2;
            continue;
        }
        rt::messagebox("提示信息",
                       "准备打印发票，请把发票代码为：" + ls_fpdm + " 和发票号码为：" + ls_fphm + " 的发票放入打印机中！",
                       rt::Icon::Exclamation);
        // A print the printer or the spooler refused is not counted as printed.
        if (rt::print(*ids_fpmx_print) == 1)
            ++ll_num1;
        else
            ++ll_num2;
    }
    const std::string printed = std::to_string(ll_num1), failed = std::to_string(ll_num2);
    if (ll_num1 > 0 && ll_num2 == 0)
        rt::messagebox("提示信息", printed + " 张发票打印全部成功！", rt::Icon::Exclamation);
    else if (ll_num1 == 0 && ll_num2 > 0)
        rt::messagebox("提示信息", failed + " 张发票打印全部失败！", rt::Icon::Exclamation);
    else if (ll_num1 + ll_num2 > 0)
        rt::messagebox("提示信息", printed + " 张发票打印成功，" + failed + " 张发票打印失败！", rt::Icon::Exclamation);
    return 0;
}

} // namespace fifunctions
