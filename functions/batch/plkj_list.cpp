// What the batch and copy issuing windows do alike around their invoice
// list: the disk checks and opening work before issuing, the tick commands,
// the editor call and the rows already issued.
#include "functions/batch/plkj_issuing.h"

#include "functions/editor/plkj_edit.h"
#include "invoice/issuing/issue_settling.h"
#include "invoice/issuing/issuing_shared.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/messagebox.h"

namespace fifunctions {

bool PlkjIssuing::readyToIssue(rt::DateTime& skpdate)
{
    // An issue or void the disk may hold unsettled: nothing is issued until a start settles it.
    if (fiinvoice::refuseWhileUnsettled(gs_skpbh, gi_swyy, gi_fpbm)) return false;
    rt::DateTime skptime;
    std::string why;
    if (invo_fpmx2skp_ancestor.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, skpdate, skptime, true, why) != 1)
        return false;
    if (invo_fpmx2skp_ancestor.of_check_skp_qysj(gs_skpbh, gi_swyy, gi_fpbm, skpdate, skptime, true, why) != 1)
        return false;
    const int nsrxx = invo_fpmx2skp_ancestor.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm,
                                                                is_swjgmc, is_swjgdm, true, why);
    if (nsrxx == -1) fiinvoice::tellForeignDisk();
    if (nsrxx != 1) return false;
    if (!invo_auxifunc.of_check_nsrdm(is_dkdwdm)) return false;
    if (invo_fpmx2skp_ancestor.of_read_skp_fpmb(gs_skpbh, gi_swyy, gi_fpbm, ii_len_jddm, ii_len_jdhm, ii_len_tpdm,
                                                ii_len_tphm, true, why) != 1)
        return false;
    rt::DateTime end, from;
    rt::Decimal single, positive, negative;
    long days = 0;
    int flag = 0;
    if (invo_fpmx2skp_ancestor.of_read_skp_jksj(gs_skpbh, gi_swyy, gi_fpbm, end, single, positive, negative, from, days,
                                                flag, true, why) != 1)
        return false;
    if (fiinvoice::pastIssuingEnd(skpdate, end)) {
        rt::messagebox("提示信息", fiinvoice::kPastIssuingEnd, rt::Icon::Information);
        return false;
    }
    return true;
}

bool PlkjIssuing::openIssuing(const char* resultLayout, const std::function<void()>& ownStores)
{
    if (!wf_plkj_check_time()) {
        rt::close(*this);
        return false;
    }
    ole_inet.of_initial_value(gi_swyy, gi_fpbm, gs_skpbh, is_cspbh, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm);
    invo_fpmx2skp_ancestor.of_read_hint_info(gs_yhmc, il_fpsyzs, il_bssyts);
    wf_plkj_hint_info();
    createStores(resultLayout);
    if (ownStores) ownStores();
    if (!wf_plkj_read_szsm()) {
        rt::close(*this);
        return false;
    }
    ids_slv = gstr_datastore.ds_slv.get();
    return true;
}

void PlkjIssuing::setUpListWindow(const ListWindowParts& p)
{
    makeFixedResponseWindow(*this, 4480, 2688);
    placeToolbarButton(p.fill, 64, 40, p.fillPicture);
    placeToolbarButton(p.selectAll, 475, 50, "全选");
    placeToolbarButton(p.selectCancel, 475, 60, "取消");
    placeToolbarButton(p.make, 887, 70, "开具发票");
    placeToolbarButton(p.exit, 1298, 80, "关闭");
    p.selectCancel.setVisible(false);
    placeIssueDateRange(p.stQsrq, p.emQsrq, p.stZzrq, p.emZzrq, p.styledDates);
    p.toolbar.setPosition(0, 0);
    p.list.place(0, 464, 4471, 2144);
    p.list.setTabOrder(30);
    p.list.setDataObject(p.dataObject);
    bindList(p.list, {&p.selectAll, &p.selectCancel, &p.make});

    p.exit.onClicked = [this] {
        rt::close(*this);
        return 0L;
    };
    p.make.onClicked = [this] { return pb_make_clicked(); };
    p.selectAll.onClicked = [this] { return selectAllRows(); };
    p.selectCancel.onClicked = [this] { return cancelAllRows(); };
    p.list.onClickedAt = [this](int, int, long row, const std::string&) { return clickRow(row); };
    p.list.onDoubleClickedAt = [this](int, int, long row, const std::string&) { return editRow(row); };
}

void PlkjIssuing::bindList(rt::DataWindow& list, const TickButtons& buttons)
{
    list_ = &list;
    buttons_ = buttons;
}

bool PlkjIssuing::issued(long row) const
{
    return row >= 1 && static_cast<size_t>(row) < issued_.size() && issued_[static_cast<size_t>(row)];
}

void PlkjIssuing::forgetIssued() { issued_.assign(list_ ? static_cast<size_t>(list_->rowcount()) + 1 : 0, false); }

long PlkjIssuing::selectAllRows()
{
    selectAllTicks(*list_, buttons_);
    // An issued invoice is never ticked again until the list is filled anew.
    bool any = false;
    for (long row = 1; row <= list_->rowcount(); ++row) {
        if (issued(row)) {
            list_->setitem(row, "xzbz", std::string("0"));
            list_->selectrow(row, false);
        } else {
            any = true;
        }
    }
    if (!any && list_->rowcount() > 0) cancelAllTicks(*list_, buttons_);
    return 0;
}

long PlkjIssuing::cancelAllRows()
{
    cancelAllTicks(*list_, buttons_);
    return 0;
}

long PlkjIssuing::clickRow(long row)
{
    if (issued(row)) return 1;
    return toggleTick(*list_, row, buttons_);
}

long PlkjIssuing::editRow(long row)
{
    if (row < 1 || row > list_->rowcount()) return 0;
    str_plkj_fpmx_msg msg;
    msg.s_kjlx = "1";
    msg.s_jddm = list_->getitemstring(row, "jddm");
    msg.s_jdhm = list_->getitemstring(row, "jdhm");
    msg.ds_data = {ids_data_save[0].get(), ids_data_save[1].get(), ids_data_save[2].get()};
    msg.dw_show = list_;
    hide();
    if (std::unique_ptr<rt::Window> editor = fiinvoice::createModuleWindow(kPlkjFpmxClass)) {
        rt::openwithparm(*editor, std::any(msg), this);
        if (editor->isOpen()) rt::close(*editor);
    } else {
        rt::messagebox("错误信息", "此功能目前无法使用！", rt::Icon::StopSign);
    }
    show();
    if (list_->getitemstring(row, "xzbz") == "1" && buttons_.make) buttons_.make->setEnabled(true);
    return 0;
}

void PlkjIssuing::markIssued(const std::vector<RunLine>& lines)
{
    bool any = false;
    for (const RunLine& l : lines) {
        if (!l.issued && !l.skipped) continue;
        any = true;
        if (static_cast<size_t>(l.listRow) >= issued_.size()) issued_.resize(static_cast<size_t>(l.listRow) + 1);
        issued_[static_cast<size_t>(l.listRow)] = true;
        list_->setitem(l.listRow, "xzbz", std::string("0"));
        list_->selectrow(l.listRow, false);
    }
    if (!any) return;
    bool ticked = false;
    for (long row = 1; row <= list_->rowcount() && !ticked; ++row) ticked = list_->getitemstring(row, "xzbz") == "1";
    if (!ticked) cancelAllTicks(*list_, buttons_);
}

} // namespace fifunctions
