#include "frame/w_system_login.h"

#include "frame/password_prompt.h"

#include "frame/frame_globals.h"
#include "runtime/messagebox.h"
#include "runtime/predicate.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "services/password_hash.h"

#include <QWidget>

#include <any>

namespace {

rt::DataWindowDefPtr makeLoginDef()
{
    using rt::ColumnDef;
    rt::DataWindowDef d;
    d.name = "d_system_login";
    d.columns = {
        ColumnDef::text("yhmc", 255).db("tn000003.yhmc").asKey(), ColumnDef::text("yhkl", 255).db("tn000003.yhkl"),
        ColumnDef::text("yhlx", 1).db("tn000003.yhlx"),           ColumnDef::text("isenter", 1).db("tn000003.isenter"),
        ColumnDef::decimal("fpsyzs", 4).db("tn000003.fpsyzs"),    ColumnDef::decimal("bssyts", 4).db("tn000003.bssyts"),
        ColumnDef::text("isidkl", 2).db("tn000003.isidkl"),       ColumnDef::text("xzbz", 1).db("tn000003.xzbz"),
    };
    d.select = "SELECT yhmc, yhkl, yhlx, isenter, fpsyzs, bssyts, isidkl, xzbz FROM tn000003 ORDER BY yhmc ASC";
    d.updateTable = "tn000003";
    return rt::makeDef(std::move(d));
}

} // namespace

rt::DataWindowDefPtr d_system_login()
{
    static const rt::DataWindowDefPtr def = makeLoginDef();
    return def;
}

w_system_login::w_system_login()
    : w_ancestor("w_system_login"),
      cbx_yhkl(*this, "cbx_yhkl"),
      p_back(*this, "p_back"),
      ddlb_name(*this, "ddlb_name"),
      p_ok(*this, "p_ok"),
      p_cancel(*this, "p_cancel"),
      sle_passwd(*this, "sle_passwd")
{
    frm::makePictureDialog(*this, p_back, ".\\image\\p_系统登录界面.jpg");

    cbx_yhkl.place(1605, 772, 59, 56);
    cbx_yhkl.setText("");
    rt::FontSpec f12;
    f12.points = 12;
    cbx_yhkl.setFont(f12);
    cbx_yhkl.setChecked(false);

    ddlb_name.place(1591, 368, 1047, 104);
    ddlb_name.setAllowEdit(false);
    ddlb_name.setTabOrder(10);
    rt::FontSpec f14;
    f14.points = 14;
    ddlb_name.setFont(f14);
    ddlb_name.setBackColor(0xFFFFFF);

    frm::pictureButton(p_ok, ".\\image\\p_系统登录界面_确定1.jpg", 2350, 1012, 645, 184);
    frm::pictureButton(p_cancel, ".\\image\\p_系统登录界面_取消1.jpg", 2350, 1208, 645, 184);
    frm::passwordBox(sle_passwd, 1591, 576);
    sle_passwd.setText("");

    for (rt::Control* c : {static_cast<rt::Control*>(&cbx_yhkl), static_cast<rt::Control*>(&ddlb_name),
                           static_cast<rt::Control*>(&p_ok), static_cast<rt::Control*>(&p_cancel),
                           static_cast<rt::Control*>(&sle_passwd)})
        c->bringToTop();

    ddlb_name.onSelectionChanged = [this] { return ddlb_name_selectionchanged(); };
    p_ok.onClicked = [this] { return p_ok_clicked(); };
    p_cancel.onClicked = [this] { return p_cancel_clicked(); };
}

w_system_login::~w_system_login() = default;

long w_system_login::open()
{
    w_ancestor::open();
    ids_data = std::make_unique<rt::DataStore>(d_system_login());
    ids_data->settransobject(rt::sqlca());
    postUeOpen();
    return 0;
}

bool w_system_login::remembered(long row) const
{
    const std::string flag = ids_data->getitemstring(row, "isidkl");
    return rt::len(flag) == 2 && flag.substr(1) == "1";
}

void w_system_login::ue_open()
{
    ddlb_name.setText("");
    sle_passwd.setText("");
    if (ids_data->retrieve() < 1) return;
    const long rows = ids_data->rowcount();
    long added = 0, flagged = 0, flaggedRow = 0;
    for (long r = 1; r <= rows; ++r) {
        ddlb_name.additem(ids_data->getitemstring(r, "yhmc"));
        ++added;
        if (remembered(r)) {
            ++flagged;
            flaggedRow = r;
        }
    }
    // One user, or one remembered user among several, stands chosen; the
    // tick shows whether that name is the remembered one.
    long chosen = added == 1 ? 1 : (flagged == 1 ? flaggedRow : 0);
    if (chosen > 0) {
        ddlb_name.selectitem(static_cast<int>(chosen));
        cbx_yhkl.setChecked(remembered(chosen));
        sle_passwd.setFocus();
    } else {
        ddlb_name.setText("");
        ddlb_name.setFocus();
    }
}

long w_system_login::findUser(const std::string& name) const
{
    // The typed name is data, compared exactly (letter case and blanks count).
    if (!ids_data || ids_data->rowcount() < 1) return 0;
    const long row = ids_data->find(rt::pred::eq("yhmc", rt::Value(name)), 1, ids_data->rowcount());
    return row > 0 ? row : 0;
}

long w_system_login::ddlb_name_selectionchanged()
{
    sle_passwd.setText("");
    cbx_yhkl.setChecked(false);
    const std::string name = rt::trim(ddlb_name.text());
    if (name.empty()) return 0;
    const long row = findUser(name);
    if (row == 0) return 0;
    // A remembered user gets the tick; the password is always typed.
    if (remembered(row)) cbx_yhkl.setChecked(true);
    return 0;
}

long w_system_login::p_ok_clicked()
{
    const std::string name = rt::trim(ddlb_name.text());
    if (name.empty()) {
        rt::messagebox("出错信息", "请选择用户名！", rt::Icon::StopSign, rt::Buttons::OK);
        return 0;
    }
    const long row = findUser(name);
    if (row == 0) {
        rt::messagebox("出错信息", "用户名不存在，请重新选择！", rt::Icon::StopSign, rt::Buttons::OK);
        return 0;
    }
    const std::string stored = ids_data->getitemstring(row, "yhkl");
    std::string typed = sle_passwd.text();
    if (!svc::verifyPassword(typed, stored)) {
        svc::wipePassword(typed);
        sle_passwd.selecttext(1, static_cast<int>(rt::len(sle_passwd.text())));
        sle_passwd.setFocus();
        rt::messagebox("出错信息", "口令错误，请重新输入！", rt::Icon::StopSign, rt::Buttons::OK);
        return 0;
    }

    rt::Transaction& tx = rt::sqlca();
    tx.selectInto("select isidkl from tn000003 where yhmc = ?", {rt::Value(name)}, {rt::ColType::String});
    if (tx.sqlcode != 0) {
        svc::wipePassword(typed);
        return 0;
    }
    const std::string flag = cbx_yhkl.checked() ? "11" : "10";
    std::string credential = stored;
    if (svc::isPasswordHash(stored)) {
        tx.execute("update tn000003 set isidkl = ? where yhmc = ?", {rt::Value(flag), rt::Value(name)});
    } else {
        // An old clear-text password: replaced by its hash with the flag.
        credential = svc::hashPassword(typed);
        if (credential.empty()) {
            svc::wipePassword(typed);
            return 0;
        }
        tx.execute("update tn000003 set isidkl = ?, yhkl = ? where yhmc = ?",
                   {rt::Value(flag), rt::Value(credential), rt::Value(name)});
    }
    svc::wipePassword(typed);
    if (tx.sqlcode != 0) {
        tx.rollback();
        return 0;
    }
    if (tx.commit() != 0) {
        tx.rollback();
        return 0;
    }
    gs_yhmc = name;
    gs_login_credential = credential;
    const std::string yhlx = ids_data->getitemstring(row, "yhlx");
    gs_yhlx = yhlx == "1" ? "1" : "2";
    sle_passwd.setText("");
    answered_ = true;
    rt::closewithreturn(*this, std::string("1"));
    return 0;
}

long w_system_login::p_cancel_clicked()
{
    sle_passwd.setText("");
    answered_ = true;
    rt::closewithreturn(*this, std::string("0"));
    return 0;
}

long w_system_login::close()
{
    // Closed any other way (the window manager, the task list): cancelled.
    if (!answered_) rt::message().returnValue = std::string("0");
    sle_passwd.setText("");
    ids_data.reset();
    return 0;
}
