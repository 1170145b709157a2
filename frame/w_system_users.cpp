#include "frame/w_system_users.h"

#include "base/list_ticks.h"
#include "frame/frame_globals.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"

#include <QWidget>

#include <any>

namespace {

using rt::ColumnDef;
using rt::ObjectDef;

const std::vector<rt::CodeEntry> kTypes = {{"管理员", "1"}, {"开票员", "2"}};
const std::vector<rt::CodeEntry> kEnter = {{"不代替", "0"}, {"代替", "1"}};
constexpr const char* kSelect = "SELECT yhmc, yhlx, fpsyzs, bssyts, isenter, isidkl, xzbz FROM tn000003";

// The user columns without yhkl: neither window shows or needs a stored password.
std::vector<ColumnDef> userColumns()
{
    return {
        ColumnDef::text("yhmc", 20).db("tn000003.yhmc").asKey().header("用户名称"),
        ColumnDef::text("yhlx", 1).db("tn000003.yhlx").codes(kTypes).header("用户类型"),
        ColumnDef::decimal("fpsyzs", 0).db("tn000003.fpsyzs").fmt("###,##0").header("发票剩余张数提示（张）"),
        ColumnDef::decimal("bssyts", 0).db("tn000003.bssyts").header("报税剩余天数提示（天）"),
        ColumnDef::text("isenter", 1).db("tn000003.isenter").codes(kEnter).header("是否用回车键代替Tab键"),
        ColumnDef::text("isidkl", 2).db("tn000003.isidkl").header("是否显示用户ＩＤ和名称"),
        ColumnDef::text("xzbz", 1).db("tn000003.xzbz").checkBox(rt::Value(std::string("1")), rt::Value(std::string("0")))
            .header("选择"),
    };
}

rt::DataWindowDefPtr makeList()
{
    rt::DataWindowDef d;
    d.name = "d_system_users";
    d.columns = userColumns();
    d.select = std::string(kSelect) + " ORDER BY yhmc ASC";
    d.updateTable = "tn000003";
    d.bands = {{"header", 72}, {"detail", 72}, {"summary", 0}, {"footer", 0}};
    int x = 9;
    d.objects.push_back(ObjectDef::label("rownum_t", "header", "序号", x, 4, 180, 64));
    d.objects.push_back(ObjectDef::compute("rownum", "detail", "getrow()", x, 4, 180, 64));
    x += 189;
    const struct { const char* col; int width; } order[] = {{"xzbz", 160}, {"yhmc", 400},   {"yhlx", 260},
                                                          {"fpsyzs", 620}, {"bssyts", 620}, {"isenter", 620},
                                                          {"isidkl", 620}};
    for (const auto& o : order) {
        const ColumnDef& c = d.columns[static_cast<size_t>(d.columnIndex(o.col))];
        d.objects.push_back(ObjectDef::label(c.name + "_t", "header", c.headerText, x, 4, o.width, 64));
        d.objects.push_back(ObjectDef::column(c.name, "detail", x, 4, o.width, 64));
        x += o.width + 9;
    }
    return rt::makeDef(std::move(d));
}

rt::DataWindowDefPtr makeOwn()
{
    rt::DataWindowDef d;
    d.name = "d_system_user";
    d.columns = userColumns();
    d.columns[2].masked("#,##0");
    d.columns[3].masked("#,##0");
    d.select = std::string(kSelect) + " WHERE yhmc = ?";
    d.arguments = {{"as_yhmc", rt::ColType::String}};
    d.presentation = rt::Presentation::Freeform;
    d.bands = {{"header", 0}, {"detail", 1400}, {"summary", 0}, {"footer", 0}};
    const struct { const char* col; const char* caption; bool shown; } fields[] = {
        {"yhmc", "用户名称：", true},         {"yhlx", "用户类型：", true},
        {"fpsyzs", "发票剩余张数提示（张）：", true}, {"bssyts", "报税剩余天数提示（天）：", true},
        {"isenter", "是否用回车代替Tab键：", false}, {"isidkl", "是否显示用户ＩＤ和名称：", false},
        {"xzbz", "选择标志：", false},
    };
    int y = 196;
    for (const auto& f : fields) {
        auto label = ObjectDef::label(std::string(f.col) + "_t", "detail", f.caption, 178, y, 901, 72).aligned(rt::Align::Right);
        auto value = ObjectDef::column(f.col, "detail", 1166, y, 978, 72);
        if (!f.shown) {
            label.hidden();
            value.hidden();
        }
        d.objects.push_back(label);
        d.objects.push_back(value);
        y += 192;
    }
    return rt::makeDef(std::move(d));
}

void toolbarButton(uo_toolbar_button& b, int slot, const char* picture, int tab)
{
    placeToolbarButton(b, uo_toolbar_button::kSlotX[static_cast<size_t>(slot)], tab, picture);
}

std::string returnText()
{
    const auto* s = std::any_cast<std::string>(&rt::message().returnValue);
    return s ? *s : std::string("0");
}

} // namespace

rt::DataWindowDefPtr d_system_users()
{
    static const rt::DataWindowDefPtr def = makeList();
    return def;
}

rt::DataWindowDefPtr d_system_user()
{
    static const rt::DataWindowDefPtr def = makeOwn();
    return def;
}

namespace frm {

std::string openUserChild(rt::Window& parent, const std::string& className, const std::string& parm)
{
    std::unique_ptr<rt::Window> child = rt::createWindow(className);
    if (!child) return "0";
    child->setHidesOpener(true);
    rt::message().returnValue.reset();
    if (rt::openwithparm(*child, parm, &parent) != 1) return "0";
    return returnText();
}

} // namespace frm

// --- the administrator's list ------------------------------------------------

w_system_users::w_system_users()
    : w_ancestor("w_system_users"),
      pb_select_all(*this, "pb_select_all"),
      pb_select_cancel(*this, "pb_select_cancel"),
      pb_add(*this, "pb_add"),
      pb_del(*this, "pb_del"),
      pb_modify(*this, "pb_modify"),
      pb_exit(*this, "pb_exit"),
      dw_data(*this, "dw_data"),
      uo_1(*this, "uo_1")
{
    rt::makeFixedResponseWindow(*this, 3483, 2168);
    uo_1.place(0, 0, 4498, 304);
    uo_1.widget()->lower();
    toolbarButton(pb_select_all, 0, "全选", 10);
    toolbarButton(pb_select_cancel, 0, "取消", 20);
    pb_select_cancel.setVisible(false);
    pb_select_cancel.bringToTop();
    toolbarButton(pb_add, 1, "增加", 30);
    toolbarButton(pb_del, 2, "删除", 40);
    toolbarButton(pb_modify, 3, "修改", 50);
    toolbarButton(pb_exit, 4, "关闭", 60);
    dw_data.place(0, 304, 3474, 1780);
    dw_data.setTabOrder(70);
    dw_data.setDataObject(d_system_users());
    dw_data.settransobject(rt::sqlca());

    const base::TickButtons ticks{pb_select_all, pb_select_cancel, pb_del, pb_modify};
    dw_data.onClickedAt = [this, ticks](int, int, long row, const std::string&) -> long {
        return base::tickRow(dw_data, row, ticks);
    };
    pb_select_all.onClicked = [this, ticks] {
        base::tickAll(dw_data, ticks);
        return 0L;
    };
    pb_select_cancel.onClicked = [this, ticks] {
        base::untickAll(dw_data, ticks);
        return 0L;
    };
    pb_add.onClicked = [this] { return pb_add_clicked(); };
    pb_modify.onClicked = [this] { return pb_modify_clicked(); };
    pb_del.onClicked = [this] { return pb_del_clicked(); };
    pb_exit.onClicked = [this] { return static_cast<long>(rt::close(*this)); };
}

long w_system_users::open()
{
    w_ancestor::open();
    setTitle(is_title);
    // The list is the administrator's alone; anyone else gets nothing of it.
    refused_ = frm::openForAdministratorOnly(*this);
    return 0;
}

void w_system_users::ue_open()
{
    if (!refused_) wf_retrieve();
}

void w_system_users::wf_retrieve()
{
    dw_data.setredraw(false);
    const long rows = dw_data.retrieve();
    dw_data.setredraw(true);
    if (rows < 0) dw_data.reset();
    pb_select_all.setVisible(rows > 0);
    pb_select_cancel.setVisible(false);
    pb_add.setEnabled(true);
    pb_del.setEnabled(false);
    pb_modify.setEnabled(false);
    pb_exit.setEnabled(true);
}

long w_system_users::pb_add_clicked()
{
    if (gs_yhlx != "1") return 0;
    if (frm::openUserChild(*this, "w_system_users_add", "1") == "1") wf_retrieve();
    return 0;
}

long w_system_users::pb_modify_clicked()
{
    if (gs_yhlx != "1" || dw_data.rowcount() < 1) return 0;
    int count = 0;
    std::string name;
    for (long r = 1; r <= dw_data.rowcount() && count < 2; ++r)
        if (dw_data.getitemstring(r, "xzbz") == "1") {
            name = dw_data.getitemstring(r, "yhmc");
            ++count;
        }
    if (count != 1) {
        rt::messagebox("提示信息", "请选择一条记录进行修改！", rt::Icon::Question, rt::Buttons::OK);
        return 0;
    }
    std::string parm = "20" + name;
    if (name == gs_yhmc) {
        if (frm::openUserChild(*this, "w_system_identity", "") != "1") return 0;
        parm = "21" + name;
    }
    if (frm::openUserChild(*this, "w_system_users_modify", parm) == "1") wf_retrieve();
    return 0;
}

long w_system_users::pb_del_clicked()
{
    if (gs_yhlx != "1" || dw_data.rowcount() < 1) return 0;
    const long rows = dw_data.rowcount();
    for (long r = 1; r <= rows; ++r)
        if (dw_data.getitemstring(r, "xzbz") == "1" && dw_data.getitemstring(r, "yhmc") == gs_yhmc) {
            rt::messagebox("错误信息", "用户名称：" + gs_yhmc + " 是当前登陆用户，不能被删除！", rt::Icon::StopSign,
                           rt::Buttons::OK);
            return 0;
        }
    long ticked = 0;
    for (long r = 1; r <= rows; ++r)
        if (dw_data.getitemstring(r, "xzbz") == "1") ++ticked;
    if (ticked == 0) {
        rt::messagebox("提示信息", "请选择所要删除的记录！", rt::Icon::Question, rt::Buttons::OK);
        return 0;
    }
    if (rt::messagebox("提示信息", "是否删除所选记录？", rt::Icon::Question, rt::Buttons::YesNo, 2) != 1) return 0;

    const rt::Pointer before = rt::setpointer(rt::Pointer::HourGlass);
    dw_data.setredraw(false);
    for (long r = rows; r >= 1; --r)
        if (dw_data.getitemstring(r, "xzbz") == "1") dw_data.deleterow(r);
    rt::Transaction& tx = rt::sqlca();
    const bool saved = dw_data.update() == 1 && tx.commit() == 0;
    if (!saved) tx.rollback();
    dw_data.setredraw(true);
    rt::setpointer(before);
    wf_retrieve();
    if (saved)
        rt::messagebox("提示信息", "数据删除成功！", rt::Icon::Question, rt::Buttons::OK);
    else
        rt::messagebox("出错信息", "数据删除失败！", rt::Icon::StopSign, rt::Buttons::OK);
    return 0;
}

// --- the own record -----------------------------------------------------------

w_system_user::w_system_user()
    : w_ancestor("w_system_user"),
      pb_modify(*this, "pb_modify"),
      pb_exit(*this, "pb_exit"),
      dw_data(*this, "dw_data"),
      uo_1(*this, "uo_1")
{
    rt::makeFixedResponseWindow(*this, 2523, 1668);
    uo_1.place(0, 0, 2523, 304);
    uo_1.widget()->lower();
    toolbarButton(pb_modify, 0, "修改", 10);
    toolbarButton(pb_exit, 1, "关闭", 60);
    pb_exit.bringToTop();
    dw_data.place(0, 304, 2514, 1280);
    dw_data.setTabOrder(70);
    dw_data.setDataObject(d_system_user());
    dw_data.settransobject(rt::sqlca());
    pb_modify.onClicked = [this] { return pb_modify_clicked(); };
    pb_exit.onClicked = [this] { return static_cast<long>(rt::close(*this)); };
}

long w_system_user::open()
{
    w_ancestor::open();
    setTitle(is_title);
    dw_data.reset();
    dw_data.insertrow(0);
    postUeOpen();
    return 0;
}

void w_system_user::ue_open()
{
    const rt::Pointer before = rt::setpointer(rt::Pointer::HourGlass);
    dw_data.setredraw(false);
    dw_data.reset();
    const long rows = dw_data.retrieve({rt::Value(gs_yhmc)});
    dw_data.setredraw(true);
    rt::setpointer(before);
    if (rows == 1) {
        pb_modify.setEnabled(true);
    } else {
        dw_data.reset();
        dw_data.insertrow(0);
        pb_modify.setEnabled(false);
    }
    dw_data.setEnabled(false);
}

long w_system_user::pb_modify_clicked()
{
    if (frm::openUserChild(*this, "w_system_identity", "") != "1") return 0;
    if (frm::openUserChild(*this, "w_system_users_modify", "21" + gs_yhmc) == "1")
        dw_data.retrieve({rt::Value(gs_yhmc)});
    return 0;
}
