#include "functions/catalogue/w_cyxx_lb.h"

#include "base/list_ticks.h"

#include "functions/catalogue/code_tree.h"
#include "functions/function_window.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/messagebox.h"
#include "runtime/predicate.h"
#include "runtime/text.h"

#include <QWidget>

#include <any>

namespace fifunctions {

namespace {

constexpr const char* kNotice = "提示信息";

} // namespace

w_cyxx_lb::w_cyxx_lb(const CatalogueKind& kind)
    : w_ancestor(kind.listClass), pb_select_cancel(*this, "pb_select_cancel"), tv_bm(*this, "tv_bm"),
      pb_add(*this, "pb_add"), pb_modify(*this, "pb_modify"), pb_del(*this, "pb_del"), pb_exit(*this, "pb_exit"),
      pb_select_all(*this, "pb_select_all"), uo_1(*this, "uo_1"), dw_data(*this, "dw_data"), pb_ok(*this, "pb_ok"),
      kind_(kind)
{
    makeFixedResponseWindow(*this, 3483, 2168);
    if (!kind.byListKind) is_title = kind.windowWord;

    placeToolbarButton(pb_select_cancel, 64, 30, "取消");
    pb_select_cancel.setVisible(false);
    tv_bm.place(0, 304, 1088, 1780);
    tv_bm.setTabOrder(20);
    rt::FontSpec f = tv_bm.font();
    f.points = 10;
    tv_bm.setFont(f);
    placeToolbarButton(pb_add, 475, 50, "增加");
    placeToolbarButton(pb_modify, 1298, 70, "修改");
    placeToolbarButton(pb_del, 887, 60, "删除");
    placeToolbarButton(pb_exit, 1710, 80, "关闭");
    placeToolbarButton(pb_select_all, 64, 40, "全选");
    uo_1.setPosition(0, 0);
    dw_data.place(1088, 304, 2382, 1780);
    dw_data.setTabOrder(10);
    dw_data.setDataObject(kind.listLayout());
    placeToolbarButton(pb_ok, 1710, 90, "确定");
    pb_ok.setVisible(false);
    // The grid and the OK button lie over the strip and the tree.
    dw_data.widget()->raise();
    pb_ok.widget()->raise();

    pb_select_all.onClicked = [this] { return pb_select_all_clicked(); };
    pb_select_cancel.onClicked = [this] { return pb_select_cancel_clicked(); };
    pb_add.onClicked = [this] { return pb_add_clicked(); };
    pb_modify.onClicked = [this] { return pb_modify_clicked(); };
    pb_del.onClicked = [this] { return pb_del_clicked(); };
    pb_exit.onClicked = [this] { return long(rt::close(*this)); };
    pb_ok.onClicked = [this] { return long(rt::close(*this)); };
    dw_data.onClickedAt = [this](int, int, long row, const std::string&) { return dw_data_clicked(row); };
    tv_bm.onItemClicked = [this](long handle) { return tv_bm_clicked(handle); };
}

bool w_cyxx_lb::refuseParameter()
{
    rt::messagebox("错误信息", "参数错误！！", rt::Icon::StopSign);
    return false;
}

long w_cyxx_lb::open()
{
    w_ancestor::open();
    if (!kind_.byListKind) setTitle(gs_fpmc + gs_linkchar + is_title);
    ib_open = false;
    ib_modify = false;
    const std::optional<std::string> parm = textParameter(this->parm());
    if (!parm || parm->empty()) return refuseParameter(), 0;
    if (kind_.byListKind) {
        if (long(rt::len(*parm)) < kListKindWidth + 1) return refuseParameter(), 0;
        is_xmlx = rt::trim(rt::mid(*parm, 1, kListKindWidth));
        if (is_xmlx != gs_xmlx_qtxm1) return refuseParameter(), 0;
        is_czlx = rt::mid(*parm, kListKindWidth + 1, 1) == "2" ? "2" : "1";
    } else {
        // The whole text is the operation kind; only "2" picks.
        is_czlx = *parm == "2" ? "2" : "1";
    }
    is_bmmc = "编码";
    is_column = "bm";
    pb_exit.setVisible(is_czlx == "1");
    pb_ok.setVisible(is_czlx == "2");
    if (kind_.byListKind) {
        setTitle(gs_fpmc + gs_linkchar + kind_.windowWord);
        dw_data.modify("xmmc_t.text='费用项目'");
    }
    postUeOpen();
    return 0;
}

void w_cyxx_lb::ue_open()
{
    std::string info;
    if (invo_fpmx2skp.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, idt_skpdate, idt_skptime, true, info) != 1) {
        rt::close(*this);
        return;
    }
    if (invo_fpmx2skp.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm, true,
                                        info) != 1 ||
        !invo_auxifunc.of_check_nsrdm(is_dkdwdm)) {
        rt::close(*this);
        return;
    }
    is_kpfdm = is_dkdwdm;
    ib_open = true;
    std::unique_ptr<rt::DataStore>& list = gstr_datastore.*(kind_.list);
    if (list) {
        kind_.load(invo_datastore, is_kpfdm, gs_xmlx_qtxm1, *list, gstr_datastore.*(kind_.state));
        ids_share = list.get();
        ids_share->sharedata(dw_data.store());
    }
    const long rows = ids_share ? ids_share->rowcount() : 0;
    if (rows > 0) wf_make_treeview();
    pb_select_all.setEnabled(rows > 0);
    pb_add.setEnabled(true);
    pb_del.setEnabled(false);
    pb_modify.setEnabled(false);
    pb_exit.setEnabled(true);
}

long w_cyxx_lb::closequery()
{
    if (ib_open) wf_modify_state();
    return 0;
}

void w_cyxx_lb::wf_modify_state()
{
    gstr_datastore.xgbz = ib_modify ? 1 : 0;
    rt::HourGlass busy;
    dw_data.setredraw(false);
    gstr_datastore.xzjg = 0;
    if (ids_share && ids_share->rowcount() > 0) {
        if (is_czlx == "2") {
            long count = 0;
            long pickedRow = 0;
            for (long r = 1; r <= ids_share->rowcount(); ++r) {
                if (ids_share->getitemstring(r, "xzbz") != "1") continue;
                if (count == 2) break;
                ++count;
                pickedRow = r;
            }
            if (count == 1) {
                gstr_datastore.xzjg = 1;
                if (kind_.byListKind) {
                    gstr_datastore.s_xmmc = ids_share->getitemstring(pickedRow, "xmmc");
                } else {
                    gstr_datastore.s_nsrmc = ids_share->getitemstring(pickedRow, "nsrmc");
                    gstr_datastore.s_nsrdm = ids_share->getitemstring(pickedRow, "nsrdm");
                }
            }
        }
        for (long r = 1; r <= ids_share->rowcount(); ++r) ids_share->setitem(r, "xzbz", "0");
    }
    dw_data.setredraw(true);
}

// ---- row marks --------------------------------------------------------------

bool w_cyxx_lb::ticked(long row) const { return base::isTicked(dw_data, row); }

base::TickButtons w_cyxx_lb::tickButtons() { return {pb_select_all, pb_select_cancel, pb_del, pb_modify}; }

long w_cyxx_lb::pb_select_all_clicked()
{
    base::tickAll(dw_data, tickButtons());
    return 0;
}

long w_cyxx_lb::pb_select_cancel_clicked()
{
    base::untickAll(dw_data, tickButtons());
    return 0;
}

long w_cyxx_lb::dw_data_clicked(long row)
{
    return base::tickRow(dw_data, row, tickButtons());
}

// ---- code tree --------------------------------------------------------------

long w_cyxx_lb::findCode(const std::string& code) const
{
    if (dw_data.rowcount() == 0) return 0;
    return dw_data.store().find(rt::pred::eq(is_column, code), 1, dw_data.rowcount());
}

void w_cyxx_lb::wf_make_treeview()
{
    rt::HourGlass busy;
    tv_bm.widget()->setUpdatesEnabled(false);
    dw_data.accepttext();
    const long rows = dw_data.rowcount();
    tv_bm.deleteallitems();
    pb_del.setEnabled(rows > 0);
    if (rows > 0) {
        std::vector<std::string> codes;
        codes.reserve(std::size_t(rows));
        for (long r = 1; r <= rows; ++r) codes.push_back(rt::trim(dw_data.getitemstring(r, is_column)));
        const CodeTreeShape shape = buildCodeTree(codes, is_bmmc);
        std::vector<long> handles(shape.items.size());
        for (std::size_t i = 0; i < shape.items.size(); ++i) {
            const CodeTreeItem& it = shape.items[i];
            handles[i] = tv_bm.insertitemlast(it.parent < 0 ? 0 : handles[std::size_t(it.parent)], it.label);
        }
        // The code root opens with everything beneath it; the temporary root stays shut.
        if (shape.codeRoot >= 0)
            for (std::size_t i = 0; i < shape.items.size(); ++i)
                if (int(i) != shape.temporaryRoot && (shape.temporaryRoot < 0 || int(i) < shape.temporaryRoot))
                    tv_bm.expanditem(handles[i]);
    }
    tv_bm.widget()->setUpdatesEnabled(true);
}

long w_cyxx_lb::tv_bm_clicked(long handle)
{
    tv_bm.selectitem(handle);
    const long row = findCode(tv_bm.label(handle));
    if (row <= 0) return 0;
    dw_data.setredraw(false);
    dw_data.scrolltorow(row);
    dw_data.selectrow(0, false);
    dw_data.selectrow(row, true);
    for (long r = 1; r <= dw_data.rowcount(); ++r) dw_data.setitem(r, "xzbz", r == row ? "1" : "0");
    dw_data.setredraw(true);
    pb_select_all.setVisible(false);
    pb_select_cancel.setVisible(true);
    pb_del.setEnabled(true);
    pb_modify.setEnabled(true);
    return 0;
}

namespace {
// Items handled by a walk from `h`: everything beneath h and beneath its later
// siblings, each item after what lies beneath it and after its later
// siblings, h itself last. Nests only as deep as the tree.
void walkOrder(const rt::TreeView& tv, long h, std::vector<long>& out)
{
    const long parent = tv.parentof(h);
    if (parent < 0) return;
    const std::vector<long> siblings = tv.children(parent);
    std::size_t at = 0;
    while (at < siblings.size() && siblings[at] != h) ++at;
    for (std::size_t i = at; i < siblings.size(); ++i) {
        const std::vector<long> kids = tv.children(siblings[i]);
        if (!kids.empty()) walkOrder(tv, kids.front(), out);
    }
    for (std::size_t i = siblings.size(); i-- > at;) out.push_back(siblings[i]);
}
} // namespace

void w_cyxx_lb::wf_select_state(long al_handle, int ai_state)
{
    std::vector<long> order;
    walkOrder(tv_bm, al_handle, order);
    for (long h : order) {
        tv_bm.setstatepictureindex(h, ai_state);
        const long row = findCode(tv_bm.label(h));
        if (row <= 0) continue;
        dw_data.setitem(row, "xzbz", ai_state == 2 ? "1" : "0");
        dw_data.scrolltorow(row);
        dw_data.selectrow(0, false);
        dw_data.selectrow(row, true);
    }
}

void w_cyxx_lb::wf_delete_data(long al_handle, bool& ab_delete)
{
    std::vector<long> order;
    walkOrder(tv_bm, al_handle, order);
    for (long h : order) {
        if (tv_bm.statepictureindex(h) != 2) continue;
        const long row = findCode(tv_bm.label(h));
        if (row <= 0) continue;
        dw_data.deleterow(row);
        ab_delete = true;
    }
}

// ---- add, change, delete ------------------------------------------------------

void w_cyxx_lb::openDetail(const std::string& param)
{
    gstr_datastore.xgbz = 0;
    hide();
    if (std::unique_ptr<rt::Window> detail = fiinvoice::createModuleWindow(kind_.detailClass))
        rt::openwithparm(*detail, param, this);
    show();
}

void w_cyxx_lb::refreshAfterSave()
{
    wf_make_treeview();
    ib_modify = true;
    if (!pb_select_all.enabled() && dw_data.rowcount() > 0) pb_select_all.setEnabled(true);
    for (long r = 1; r <= dw_data.rowcount(); ++r) dw_data.setitem(r, "xzbz", "0");
    pb_select_all.setVisible(true);
    pb_select_cancel.setVisible(false);
}

long w_cyxx_lb::pb_add_clicked()
{
    openDetail(kind_.byListKind ? listKindParameter(is_xmlx, "1") : std::string("1"));
    if (gstr_datastore.xgbz == 1) refreshAfterSave();
    return 0;
}

long w_cyxx_lb::pb_modify_clicked()
{
    if (dw_data.rowcount() == 0) return 0;
    long count = 0;
    std::string code;
    for (long r = 1; r <= dw_data.rowcount(); ++r) {
        if (dw_data.getitemstring(r, "xzbz") != "1") continue;
        if (count == 2) break;
        ++count;
        code = dw_data.getitemstring(r, "bm");
    }
    if (count != 1) {
        rt::messagebox(kNotice, "请选择一条记录进行修改！", rt::Icon::Information);
        return 0;
    }
    openDetail(kind_.byListKind ? listKindParameter(is_xmlx, "2", code) : "2" + code);
    if (gstr_datastore.xgbz == 1) {
        refreshAfterSave();
        pb_del.setEnabled(false);
        pb_modify.setEnabled(false);
    }
    return 0;
}

long w_cyxx_lb::pb_del_clicked()
{
    if (!ids_share || ids_share->rowcount() == 0) return 0;
    long count = 0;
    for (long r = 1; r <= ids_share->rowcount(); ++r)
        if (ids_share->getitemstring(r, "xzbz") == "1") ++count;
    if (count == 0) {
        rt::messagebox(kNotice, "请选择所要删除的记录！", rt::Icon::Information);
        return 0;
    }
    if (rt::messagebox(kNotice, "是否删除所选记录？", rt::Icon::Information, rt::Buttons::YesNo, 2) != 1) return 0;
    ib_modify = true;
    bool deleted = false;
    {
        rt::HourGlass busy;
        dw_data.setredraw(false);
        deleted = kind_.remove(invo_datastore, *ids_share);
        for (long r = 1; r <= dw_data.rowcount(); ++r) dw_data.setitem(r, "xzbz", "0");
        dw_data.setredraw(true);
    }
    wf_make_treeview();
    pb_select_all.setVisible(true);
    pb_select_cancel.setVisible(false);
    pb_del.setEnabled(false);
    pb_modify.setEnabled(false);
    if (ids_share->rowcount() > 0) {
        pb_select_all.setEnabled(true);
        dw_data.setrow(1);
        dw_data.scrolltorow(1);
        dw_data.setfocus();
    } else {
        pb_select_all.setEnabled(false);
    }
    if (deleted)
        rt::messagebox(kNotice, "数据删除成功！", rt::Icon::Information);
    else
        rt::messagebox("出错信息", "数据删除失败！", rt::Icon::StopSign);
    return 0;
}

} // namespace fifunctions
