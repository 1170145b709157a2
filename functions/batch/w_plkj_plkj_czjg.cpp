#include "functions/batch/w_plkj_plkj_czjg.h"

#include "device/nvo_skpcmd_inherit.h"
#include "functions/batch/batch_layouts.h"
#include "functions/batch/w_plkj_plkj.h"
#include "functions/function_window.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/gui/print_layout.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"

namespace fifunctions {

const w_plkj_plkj_czjg::Kind w_plkj_plkj_czjg::kBatch{"w_plkj_plkj_czjg", "发票批量开具清单", "d_plkj_plkj_czjg", "fpdm",
                                                    "fphm"};

namespace {

int info(const std::string& text, rt::Buttons buttons = rt::Buttons::OK, int defaultButton = 1)
{
    return rt::messagebox("提示信息", text, rt::Icon::Information, buttons, defaultButton);
}

} // namespace

w_plkj_plkj_czjg::w_plkj_plkj_czjg(const Kind& kind)
    : w_ancestor(kind.className),
      pb_exit(*this, "pb_exit"),
      pb_setup(*this, "pb_setup"),
      pb_print(*this, "pb_print"),
      uo_1(*this, "uo_1"),
      dw_data(*this, "dw_data"),
      kind_(kind)
{
    registerBatchLayouts();
    is_title = kind.title;
    makeFixedResponseWindow(*this, 2679, 1692);
    placeToolbarButton(pb_print, 64, 20, "打印发票");
    placeToolbarButton(pb_setup, 475, 30, "打印设置");
    placeToolbarButton(pb_exit, 887, 40, "关闭");
    uo_1.setPosition(0, 0);
    dw_data.place(0, 296, 2665, 1312);
    dw_data.setTabOrder(10);
    dw_data.setDataObject(kind.layout);
    pb_exit.onClicked = [this] {
        rt::close(*this);
        return 0L;
    };
    pb_setup.onClicked = [this] { return pb_setup_clicked(); };
    pb_print.onClicked = [this] { return pb_print_clicked(); };
}

w_plkj_plkj_czjg::~w_plkj_plkj_czjg() { release(); }

long w_plkj_plkj_czjg::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    postUeOpen();
    return 0;
}

void w_plkj_plkj_czjg::ue_open()
{
    std::string why;
    if (invo_fpmx2skp_ancestor.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm, is_swjgmc,
                                                 is_swjgdm, true, why) != 1) {
        rt::close(*this);
        return;
    }
    if (rt::DataStore* const* shared = std::any_cast<rt::DataStore*>(&parm()))
        ids_share = *shared;
    if (ids_share) ids_share->sharedata(dw_data.store());
    rt::Transaction& tx = rt::sqlca();
    ids_print = std::make_unique<rt::DataStore>();
    ids_print->setDataObject("d_dzkj_fpmx_print");
    ids_print->settransobject(tx);
    const char* const layouts[] = {"d_fpzf_zfzz_01", "d_fpzf_zfzz_02", "d_fpzf_zfzz_03"};
    for (size_t i = 0; i < 3; ++i) {
        ids_retrieve[i] = std::make_unique<rt::DataStore>();
        ids_retrieve[i]->setDataObject(layouts[i]);
        ids_retrieve[i]->settransobject(tx);
    }
}

long w_plkj_plkj_czjg::close()
{
    release();
    return 0;
}

void w_plkj_plkj_czjg::release()
{
    if (ids_share) ids_share->sharedataoff();
    ids_share = nullptr;
    ids_print.reset();
    for (auto& ds : ids_retrieve) ds.reset();
}

long w_plkj_plkj_czjg::pb_setup_clicked()
{
    hide();
    if (std::unique_ptr<rt::Window> w = fiinvoice::createModuleWindow("w_print_setup")) {
        rt::open(*w, this);
        if (w->isOpen()) rt::close(*w);
    } else {
        rt::messagebox("错误信息", "此功能目前无法使用！", rt::Icon::StopSign);
    }
    show();
    return 0;
}

bool w_plkj_plkj_czjg::wf_plkj_read_fpmx(const std::array<std::unique_ptr<rt::DataStore>, 3>& ads_data,
                                         const std::string& as_fpdm, const std::string& as_fphm)
{
    std::string ls_fpstatus, ls_returninfo;
    if (gnvo_skpcmd().of_skp_getinvostatus(true, true, gs_skpbh, gi_swyy, gi_fpbm, as_fpdm, as_fphm, ls_fpstatus,
                                           true, ls_returninfo) != 1)
        return false;
    if (ls_fpstatus != "00" && ls_fpstatus != "01") return false;
    rt::DataStore* const stores[] = {ads_data[0].get(), ads_data[1].get(), ads_data[2].get()};
    return invo_fpmx2skp_inherit.of_read_fpmx_code(gs_skpbh, gi_swyy, gi_fpbm, gs_kplx, is_dkdwmc, is_dkdwdm,
                                                   is_swjgmc, is_swjgdm, as_fpdm, as_fphm, as_fphm, stores, true,
                                                   ls_returninfo) == 1;
}

long w_plkj_plkj_czjg::pb_print_clicked()
{
    if (info("是否打印发票？", rt::Buttons::YesNo, 2) != 1) return 0;
    if (!ids_print || !invo_fpmx2print.of_printer_setup(*ids_print, true, 0, 0, 0, 0, 12)) return 0;
    dw_data.accepttext();
    const long ll_row = dw_data.rowcount();
    for (long ll_i = 1; ll_i <= ll_row; ++ll_i) {
        const std::string ls_fpdm = dw_data.getitemstring(ll_i, kind_.codeColumn);
        const std::string ls_fphm = dw_data.getitemstring(ll_i, kind_.numberColumn);
        if (ls_fpdm.empty() || ls_fphm.empty()) continue;
        if (dw_data.getitemstring(ll_i, "czjg") != "开具成功") continue;
        if (!wf_plkj_read_fpmx(ids_retrieve, ls_fpdm, ls_fphm)) continue;
        const std::string lead = "发票代码为：" + ls_fpdm + "  发票号码为：" + ls_fphm + " 的发票";
        // A read-back that brought no header has nothing to print.
        if (ids_retrieve[0]->rowcount() < 1) {
            info(lead + "未能从税控盘读回，不能打印！");
            continue;
        }
        if (!invo_fpmx2print.of_print_fpmx({ids_retrieve[0].get(), ids_retrieve[1].get(), ids_retrieve[2].get()},
                                           *ids_print))
            continue;
        info("准备打印发票，请把发票代码为：" + ls_fpdm + " 和发票号码为：" + ls_fphm + " 的发票放入打印机中！");
        if (rt::print(*ids_print) != 1) info(lead + "打印失败！");
    }
    info("发票打印完毕！");
    return 0;
}

void registerBatchWindows()
{
    fiinvoice::registerModuleWindow("w_plkj_plkj", [] { return std::make_unique<w_plkj_plkj>(); });
    fiinvoice::registerModuleWindow("w_plkj_plkj_czjg",
                                    [] { return std::make_unique<w_plkj_plkj_czjg>(w_plkj_plkj_czjg::kBatch); });
}

} // namespace fifunctions
