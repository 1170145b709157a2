#include "functions/exchange/w_xxjh_hfsj.h"

#include "device/w_public_wait.h"
#include "functions/exchange/exchange_layouts.h"
#include "functions/function_window.h"
#include "invoice/module_globals.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"
#include "runtime/unit_of_work.h"

namespace fifunctions {

namespace {

bool refuseDate(const char* text, rt::Control& focus)
{
    rt::messagebox("错误信息", text, rt::Icon::StopSign);
    focus.setFocus();
    return false;
}

} // namespace

w_xxjh_hfsj::w_xxjh_hfsj()
    : w_ancestor("w_xxjh_hfsj"), uo_1(*this, "uo_1"), pb_query(*this, "pb_query"), pb_save(*this, "pb_save"),
      pb_exit(*this, "pb_exit"), st_qsrq(*this, "st_qsrq"), em_qsrq(*this, "em_qsrq"), st_zzrq(*this, "st_zzrq"),
      em_zzrq(*this, "em_zzrq"), dw_data(*this, "dw_data"), dw_update1(*this, "dw_update1"),
      dw_update2(*this, "dw_update2"), dw_update3(*this, "dw_update3")
{
    makeFixedResponseWindow(*this, 4480, 2688);
    uo_1.setPosition(0, 0);
    placeToolbarButton(pb_query, 64, 30, "恢复");
    placeToolbarButton(pb_save, 475, 40, "保存");
    placeToolbarButton(pb_exit, 887, 50, "关闭");
    placeIssueDateRange(st_qsrq, em_qsrq, st_zzrq, em_zzrq);
    dw_data.place(0, 464, 4471, 2144);
    dw_data.setDataObject(d_xxjh_hfsj_save_02());
    const struct { uo_datawindow& dw; rt::DataWindowDefPtr def; int x; } updates[] = {
        {dw_update1, d_xxjh_hfsj_update_01(), 471},
        {dw_update2, d_xxjh_hfsj_update_02(), 1317},
        {dw_update3, d_xxjh_hfsj_update_03(), 2162}};
    for (const auto& u : updates) {
        u.dw.setPosition(u.x, 1292);
        u.dw.setDataObject(u.def);
        u.dw.settransobject(rt::sqlca());
        // Each keyed retrieval adds the stored rows of one more invoice.
        u.dw.store().setRetrieveAppends(true);
        u.dw.setVisible(false);
        u.dw.setEnabled(false);
    }

    pb_query.onClicked = [this] { return pb_query_clicked(); };
    pb_save.onClicked = [this] { return pb_save_clicked(); };
    pb_exit.onClicked = [this] { return long(rt::close(*this)); };
    dw_data.onClickedAt = [this](int, int, long row, const std::string&) { return dw_data_clicked(row); };
    dw_data.onDoubleClickedAt = [this](int, int, long row, const std::string&) { return dw_data_doubleclicked(row); };
}

w_xxjh_hfsj::~w_xxjh_hfsj() { endSharing(); }

long w_xxjh_hfsj::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    dw_data.setDataObject(gb_limit ? d_xxjh_hfsj_save_01() : d_xxjh_hfsj_save_02());
    dw_data.settransobject(rt::sqlca());
    makeInvoiceStores(ids_retrieve, {d_xxjh_hfsj_update_01(), d_xxjh_hfsj_update_02(), d_xxjh_hfsj_update_03()});
    ids_retrieve[0]->sharedata(dw_data.store());
    const rt::Date today = rt::Date::today();
    em_qsrq.setText(today.format("YYYY-MM") + "-01");
    em_zzrq.setText(today.format("YYYY-MM-DD"));
    postUeOpen();
    return 0;
}

void w_xxjh_hfsj::ue_open()
{
    std::string info;
    if (invo_fpmx2skp_ancestor.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, idt_skpdate, idt_skptime, true, info) != 1 ||
        invo_fpmx2skp_ancestor.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm,
                                                 true, info) != 1 ||
        !invo_auxifunc.of_check_nsrdm(is_dkdwdm)) {
        rt::close(*this);
        return;
    }
    em_qsrq.setText(idt_skpdate.date().format("YYYY-MM") + "-01");
    em_zzrq.setText(idt_skpdate.date().format("YYYY-MM-DD"));
    pb_query.setEnabled(true);
    pb_save.setEnabled(false);
    em_qsrq.setFocus();
}

void w_xxjh_hfsj::endSharing()
{
    if (ids_retrieve[0]) ids_retrieve[0]->sharedataoff();
}

long w_xxjh_hfsj::close()
{
    endSharing();
    for (auto& ds : ids_retrieve) ds.reset();
    return 0;
}

long w_xxjh_hfsj::dw_data_clicked(long row)
{
    return highlightOnly(dw_data, row);
}

long w_xxjh_hfsj::dw_data_doubleclicked(long row)
{
    return openInvoiceView(*this, dw_data, row);
}

long w_xxjh_hfsj::pb_save_clicked()
{
    if (dw_data.rowcount() == 0) return 0;
    invo_fpmx2skp_ancestor.of_fpmx_saveexcel(dw_data, is_title, {"开具起始日期：", is_qsrq, "开具终止日期：", is_zzrq});
    return 0;
}

bool w_xxjh_hfsj::saveRead()
{
    uo_datawindow* updates[] = {&dw_update1, &dw_update2, &dw_update3};
    return rt::writeInOwnUnit(rt::sqlca(), [&] {
        // The stored rows go to the delete buffers and the rows read come in
        // as new ones: a save deletes before it inserts the same keys.
        for (std::size_t i = 0; i < 3; ++i) {
            rt::DataStore& dw = updates[i]->store();
            rt::DataStore& read = *ids_retrieve[i];
            if (dw.rowcount() > 0) dw.rowsmove(1, dw.rowcount(), rt::Buffer::Primary, dw, 1, rt::Buffer::Delete);
            if (read.rowcount() > 0)
                read.rowscopy(1, read.rowcount(), rt::Buffer::Primary, dw, dw.rowcount() + 1, rt::Buffer::Primary);
        }
        rt::DataStore* stores[] = {&dw_update1.store(), &dw_update2.store(), &dw_update3.store()};
        if (!invo_datades.of_datastore_enc(stores)) return false;
        // Lines before headers: a header is never saved without its lines.
        return dw_update3.update() == 1 && dw_update2.update() == 1 && dw_update1.update() == 1;
    });
}

long w_xxjh_hfsj::pb_query_clicked()
{
    pb_save.setEnabled(false);
    const std::optional<rt::Date> first = rt::Date::parse(em_qsrq.text());
    if (!first) return refuseDate("请正确填写起始日期！", em_qsrq), 0;
    const std::optional<rt::Date> last = rt::Date::parse(em_zzrq.text());
    if (!last) return refuseDate("请正确填写终止日期！", em_zzrq), 0;
    if (*first > *last) return refuseDate("起始日期不能晚于终止日期！", em_qsrq), 0;
    is_qsrq = "#" + first->format("YYYY-MM-DD") + "#";
    is_zzrq = "#" + last->format("YYYY-MM-DD") + "#";

    bool lb_commit = true;
    uo_datawindow* updates[] = {&dw_update1, &dw_update2, &dw_update3};
    for (uo_datawindow* dw : updates) dw->setredraw(false);
    for (uo_datawindow* dw : updates) dw->reset();
    ids_retrieve[0]->reset();
    ids_retrieve[0]->sharedataoff();

    int li_rtn = 0;
    std::string info;
    {
        rt::HourGlass busy;
        w_public_wait wait;
        rt::open(wait);
        const std::array<rt::DataStore*, 3> stores = storeViews(ids_retrieve);
        // Messages stay off during the read: its outcome is told once the
        // wait window is gone. A read that missed days (-1) still hands
        // back the invoices of the other days, and those are restored.
        li_rtn = invo_fpmx2skp_inherit.of_read_fpmx_date(gs_skpbh, gi_swyy, gi_fpbm, gs_kplx, is_dkdwmc, is_dkdwdm,
                                                         is_swjgmc, is_swjgdm, *first, *last, stores, false, info);
        if (li_rtn == 1 || li_rtn == -1) {
            const long long ll_rowcount = ids_retrieve[0]->rowcount();
            if (ll_rowcount > 0) {
                for (long long ll_index = 1; ll_index <= ll_rowcount; ++ll_index) {
                    const std::string ls_jddm = ids_retrieve[0]->getitemstring(long(ll_index), "jddm");
                    const std::string ls_jdhm = ids_retrieve[0]->getitemstring(long(ll_index), "jdhm");
                    for (uo_datawindow* dw : updates) dw->retrieve({ls_jddm, ls_jdhm});
                }
                lb_commit = saveRead();
            }
        }
        rt::close(wait);
    }
    for (uo_datawindow* dw : updates) dw->setredraw(true);

    if (li_rtn != 1 && li_rtn != -1) {
        ids_retrieve[0]->reset();
        if (!info.empty()) rt::messagebox("错误信息", info, rt::Icon::StopSign);
        return 0;
    }
    ids_retrieve[0]->sharedata(dw_data.store());
    if (!lb_commit) {
        rt::messagebox("提示信息", "数据恢复失败！", rt::Icon::Information);
        return 0;
    }
    if (li_rtn == -1) {
        // Some days could not be read: what was read is saved, and the
        // clerk learns which days are missing rather than a plain success.
        const std::string text =
            ids_retrieve[0]->rowcount() > 0 ? "已恢复从税控盘读出的发票数据，但" + info : info;
        rt::messagebox("提示信息", text, rt::Icon::Information);
        return 0;
    }
    if (ids_retrieve[0]->rowcount() == 0) {
        rt::messagebox("提示信息", "没有找到符合条件的数据！", rt::Icon::Information);
        return 0;
    }
    rt::messagebox("提示信息", "数据恢复成功！", rt::Icon::Information);
    pb_save.setEnabled(true);
    return 0;
}

} // namespace fifunctions
