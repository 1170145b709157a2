#include "frame/w_system_users_edit.h"

#include "frame/frame_globals.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "services/password_hash.h"

#include <QWidget>

#include <any>

namespace {

using rt::ColumnDef;
using rt::ObjectDef;

rt::DataWindowDefPtr makeForm(bool modify)
{
    rt::DataWindowDef d;
    d.name = modify ? "d_system_users_modify" : "d_system_users_add";
    ColumnDef yhmc = ColumnDef::text("yhmc", 20).db("tn000003.yhmc").asKey().limit(20);
    ColumnDef yhlx = ColumnDef::text("yhlx", 1).db("tn000003.yhlx").codes({{"管理员", "1"}, {"开票员", "2"}});
    if (modify) {
        yhmc.protectedCol();
        yhlx.protectedCol();
    } else {
        yhmc.tab(10);
        yhlx.tab(30);
    }
    ColumnDef passwd = ColumnDef::text("passwd", 255).readOnly().limit(modify ? 255 : 20).tab(modify ? 10 : 20);
    passwd.edit.password = true;
    d.columns = {
        yhmc,
        ColumnDef::text("yhkl", 255).db("tn000003.yhkl"),
        yhlx,
        ColumnDef::text("isenter", 1).db("tn000003.isenter"),
        ColumnDef::decimal("fpsyzs", 0).db("tn000003.fpsyzs").masked("#,##0").tab(modify ? 20 : 40),
        ColumnDef::decimal("bssyts", 0).db("tn000003.bssyts").masked("#,##0").tab(modify ? 30 : 50),
        ColumnDef::text("isidkl", 2).db("tn000003.isidkl"),
        ColumnDef::text("xzbz", 1).db("tn000003.xzbz"),
        passwd,
    };
    // The password box starts empty: the retrieve gives it an empty text, never yhkl.
    d.select = "SELECT yhmc, yhkl, yhlx, isenter, fpsyzs, bssyts, isidkl, xzbz, '' FROM tn000003";
    if (modify) {
        d.select += " WHERE yhmc = ?";
        d.arguments = {{"as_yhmc", rt::ColType::String}};
    }
    d.updateTable = "tn000003";
    d.presentation = rt::Presentation::Freeform;
    d.bands = {{"header", 0}, {"detail", 1200}, {"summary", 0}, {"footer", 0}};
    const struct { const char* col; const char* caption; } fields[] = {
        {"yhmc", "用户名称："},
        {"passwd", "用户口令："},
        {"yhlx", "用户类型："},
        {"fpsyzs", "发票剩余张数提示（张）："},
        {"bssyts", "报税剩余天数提示（天）："},
    };
    int y = 120;
    for (const auto& f : fields) {
        d.objects.push_back(ObjectDef::label(std::string(f.col) + "_t", "detail", f.caption, 100, y, 1000, 80)
                                .aligned(rt::Align::Right).sized(12));
        d.objects.push_back(ObjectDef::column(f.col, "detail", 1130, y, 1100, 80).bordered(rt::Border::Lowered).sized(12));
        y += 200;
    }
    return rt::makeDef(std::move(d));
}

} // namespace

rt::DataWindowDefPtr d_system_users_add()
{
    static const rt::DataWindowDefPtr def = makeForm(false);
    return def;
}

rt::DataWindowDefPtr d_system_users_modify()
{
    static const rt::DataWindowDefPtr def = makeForm(true);
    return def;
}

w_system_users_edit::w_system_users_edit(std::string className, rt::DataWindowDefPtr form)
    : w_ancestor(std::move(className)),
      pb_save(*this, "pb_save"),
      pb_exit(*this, "pb_exit"),
      dw_data(*this, "dw_data"),
      uo_1(*this, "uo_1")
{
    rt::makeFixedResponseWindow(*this, 2523, 1668);
    setTitle(is_title);

    uo_1.place(0, 0, 2523, 304);
    uo_1.widget()->lower();
    pb_save.setPosition(uo_toolbar_button::kSlotX[0], uo_toolbar_button::kY);
    pb_save.setPictures(".\\image\\pb_保存1.jpg", ".\\image\\pb_保存2.jpg");
    pb_save.setTabOrder(10);
    pb_exit.setPosition(uo_toolbar_button::kSlotX[1], uo_toolbar_button::kY);
    pb_exit.setPictures(".\\image\\pb_关闭1.jpg", ".\\image\\pb_关闭2.jpg");
    pb_exit.setTabOrder(60);
    dw_data.place(0, 304, 2514, 1280);
    dw_data.setTabOrder(70);
    dw_data.setDataObject(std::move(form));
    dw_data.settransobject(rt::sqlca());

    pb_save.onClicked = [this] { return pb_save_clicked(); };
    pb_exit.onClicked = [this] { return pb_exit_clicked(); };
    auto edited = [this](long, const std::string&, const std::string&) -> long {
        pb_save.setEnabled(true);
        return 0;
    };
    dw_data.onItemChanged = edited;
    dw_data.onEditChanged = edited;
}

w_system_users_add::w_system_users_add() : w_system_users_edit("w_system_users_add", d_system_users_add()) {}

w_system_users_modify::w_system_users_modify()
    : w_system_users_edit("w_system_users_modify", d_system_users_modify())
{
}

bool w_system_users_edit::editsSelf() const { return is_czlx == "2" && !is_yhmc.empty() && is_yhmc == gs_yhmc; }

long w_system_users_edit::open()
{
    w_ancestor::open();
    setTitle(is_title);
    is_save = "0";
    const std::string parm = rt::message().stringParm();
    is_czlx = parm.substr(0, 1);
    is_yhsf = parm.size() > 1 ? parm.substr(1, 1) : std::string();
    is_yhmc = parm.size() > 2 ? parm.substr(2) : std::string();
    if (is_czlx != "1" && is_czlx != "2") return 0;
    if (is_czlx == "2" && ((is_yhsf != "0" && is_yhsf != "1") || is_yhmc.empty())) return 0;
    // Only an administrator adds users or edits another one; anyone else gets
    // the empty form on which a save does nothing.
    if (gs_yhlx != "1" && !editsSelf()) return 0;
    postUeOpen();
    return 0;
}

void w_system_users_edit::ue_open()
{
    dw_data.reset();
    if (is_czlx == "2") dw_data.retrieve({rt::Value(is_yhmc)});
    if (dw_data.rowcount() != 1) {
        dw_data.reset();
        const long row = dw_data.insertrow(0);
        dw_data.setitem(row, "yhmc", rt::Value(std::string()));
        dw_data.setitem(row, "yhkl", rt::Value(std::string()));
        dw_data.setitem(row, "yhlx", rt::Value(std::string("2")));
        dw_data.setitem(row, "isenter", rt::Value(std::string("1")));
        dw_data.setitem(row, "fpsyzs", rt::Value(1LL));
        dw_data.setitem(row, "bssyts", rt::Value(1LL));
        dw_data.setitem(row, "isidkl", rt::Value(std::string("10")));
        dw_data.setitem(row, "xzbz", rt::Value(std::string("0")));
        dw_data.setitem(row, "passwd", rt::Value(std::string()));
    }
    pb_save.setEnabled(false);
    dw_data.setfocus();
}

void w_system_users_edit::fail(const char* text, const char* column)
{
    rt::messagebox("错误信息", text, rt::Icon::StopSign, rt::Buttons::OK);
    dw_data.setcolumn(column);
    dw_data.setfocus();
}

bool w_system_users_edit::wf_check_data()
{
    dw_data.accepttext();
    const long row = dw_data.getrow();
    const bool admin = gs_yhlx == "1";
    const rt::Value name = dw_data.getitem(row, "yhmc");
    const std::string yhmc = name.isNull() ? std::string() : rt::trim(name.toString());
    if (yhmc.empty()) {
        fail("用户名称内容不能为空！", "yhmc");
        return false;
    }
    if (admin) dw_data.setitem(row, "yhmc", rt::Value(yhmc));
    if (invo_auxifunc.of_string_len(yhmc) > 20) {
        fail("用户名称内容最长不超过２０个字符与数字或１０个汉字！", "yhmc");
        return false;
    }
    std::string info;
    if (!invo_auxifunc.of_isalpha(yhmc, false, info)) {
        fail(("用户名称内容中" + info).c_str(), "yhmc");
        return false;
    }
    const rt::Value type = dw_data.getitem(row, "yhlx");
    const std::string yhlx = type.isNull() ? std::string() : rt::trim(type.toString());
    if (yhlx != "1" && yhlx != "2") {
        fail("选择用户类型！", "yhlx");
        return false;
    }
    if (admin) dw_data.setitem(row, "yhlx", rt::Value(yhlx));
    const auto inRange = [&](const char* col) {
        const rt::Value v = dw_data.getitem(row, col);
        if (v.isNull()) return false;
        const double n = v.toDouble();
        return n >= 1 && n <= 9999;
    };
    if (!inRange("fpsyzs")) {
        fail("发票剩余张数为１－９９９９的数！", "fpsyzs");
        return false;
    }
    if (!inRange("bssyts")) {
        fail("报税剩余天数为１－９９９９的数！", "bssyts");
        return false;
    }
    if (!admin) {
        // A clerk saving the own row writes only the password and the two
        // hints, whatever else the row holds now.
        for (const char* col : {"yhmc", "yhlx", "isenter", "isidkl", "xzbz"})
            dw_data.setitem(row, col, dw_data.store().getitem(row, col, rt::Buffer::Primary, true));
    } else {
        const rt::Value flags = dw_data.getitem(row, "isidkl");
        dw_data.setitem(row, "isidkl", rt::Value(flags.isNull() ? std::string("10") : rt::trim(flags.toString())));
        dw_data.setitem(row, "xzbz", rt::Value(std::string("0")));
    }
    return true;
}

int w_system_users_edit::wf_save_data(bool ab_tip)
{
    const long row = dw_data.getrow();
    if (row < 1 || dw_data.rowcount() < 1) return -4;
    if (!wf_check_data()) return -1;
    if (ab_tip && rt::messagebox("提示信息", "是否保存数据？", rt::Icon::Question, rt::Buttons::YesNo, 2) != 1)
        return 0;

    const rt::Pointer before = rt::setpointer(rt::Pointer::HourGlass);
    dw_data.setredraw(false);
    dw_data.accepttext();
    std::string typed = dw_data.getitemstring(row, "passwd");
    const std::string previous = dw_data.getitemstring(row, "yhkl");
    bool ok = true;
    if (is_czlx == "1" || !typed.empty()) {
        const std::string stored = svc::hashPassword(typed);
        // An empty hash means the random source failed; storing it would lock
        // the user out, so the save fails instead.
        ok = !stored.empty();
        if (ok) dw_data.setitem(row, "yhkl", rt::Value(stored));
    }
    svc::wipePassword(typed);
    rt::Transaction& tx = rt::sqlca();
    ok = ok && dw_data.update(true, false) == 1 && tx.commit() == 0;
    if (ok) {
        dw_data.store().resetupdate();
    } else {
        tx.rollback();
        dw_data.setitem(row, "yhkl", rt::Value(previous));
    }
    dw_data.setredraw(true);
    rt::setpointer(before);
    if (!ok) {
        rt::messagebox("出错信息", "数据保存失败！", rt::Icon::StopSign, rt::Buttons::OK);
        return -2;
    }
    if (editsSelf()) {
        gs_yhmc = dw_data.getitemstring(row, "yhmc");
        gs_login_credential = dw_data.getitemstring(row, "yhkl");
    }
    pb_save.setEnabled(false);
    rt::messagebox("提示信息", "数据保存成功！", rt::Icon::Question, rt::Buttons::OK);
    is_save = "1";
    return 1;
}

long w_system_users_edit::pb_save_clicked()
{
    wf_save_data(true);
    return 0;
}

long w_system_users_edit::pb_exit_clicked()
{
    rt::closewithreturn(*this, is_save);
    return 0;
}
