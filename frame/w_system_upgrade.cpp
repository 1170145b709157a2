#include "frame/w_system_upgrade.h"

#include "frame/frame_globals.h"
#include "frame/system_boxes.h"
#include "frame/uo_internet.h"
#include "runtime/text.h"
#include "services/control_adapter.h"
#include "services/port_number.h"

#include <QWidget>

w_system_upgrade::w_system_upgrade()
    : w_ancestor("w_system_upgrade"),
      uo_1(*this, "uo_1"),
      pb_test(*this, "pb_test"),
      pb_save(*this, "pb_save"),
      pb_exit(*this, "pb_exit"),
      st_uploadhost(*this, "st_uploadhost"),
      sle_uploadhost(*this, "sle_uploadhost"),
      st_uploadport(*this, "st_uploadport"),
      em_uploadport(*this, "em_uploadport"),
      st_uploadtype(*this, "st_uploadtype"),
      rb_uploadtype_httpport(*this, "rb_uploadtype_httpport"),
      rb_uploadtype_sslport(*this, "rb_uploadtype_sslport"),
      st_proxytype(*this, "st_proxytype"),
      ddlb_proxytype(*this, "ddlb_proxytype"),
      st_proxyhost(*this, "st_proxyhost"),
      sle_proxyhost(*this, "sle_proxyhost"),
      st_proxyport(*this, "st_proxyport"),
      em_proxyport(*this, "em_proxyport"),
      st_username(*this, "st_username"),
      sle_username(*this, "sle_username"),
      st_userpasswd(*this, "st_userpasswd"),
      sle_userpasswd(*this, "sle_userpasswd"),
      dw_data(*this, "dw_data"),
      inet_(std::make_unique<frm::uo_internet>())
{
    rt::makeFixedResponseWindow(*this, 3008, 1700);

    uo_1.place(0, 0, 4498, 304);
    placeToolbarButton(pb_test, 64, 8, "测试");
    placeToolbarButton(pb_save, 475, 9, "保存");
    placeToolbarButton(pb_exit, 887, 10, "关闭");
    dw_data.place(0, 304, 2999, 1312);
    dw_data.widget()->lower();
    uo_1.widget()->lower();

    rt::FontSpec f11;
    f11.points = 11;
    int y = 420;
    const struct { uo_statictext* st; const char* text; rt::Control* field; int tab; } rows[] = {
        {&st_uploadhost, "升级服务器网址：", &sle_uploadhost, 1},
        {&st_uploadport, "升级服务器端口号：", &em_uploadport, 2},
        {&st_uploadtype, "升级服务器端口号类型：", nullptr, 0},
        {&st_proxytype, "代理服务器类型：", &ddlb_proxytype, 3},
        {&st_proxyhost, "代理服务器网址：", &sle_proxyhost, 4},
        {&st_proxyport, "代理服务器端口号：", &em_proxyport, 5},
        {&st_username, "用户名称：", &sle_username, 6},
        {&st_userpasswd, "用户密码：", &sle_userpasswd, 7},
    };
    for (const auto& r : rows) {
        r.st->setText(r.text);
        r.st->place(192, y + 4, 900, 72);
        r.st->setFont(f11);
        r.st->setAlignment(rt::Alignment::Right);
        if (r.field) {
            r.field->place(1097, y, 1609, r.field == &ddlb_proxytype ? 800 : 84);
            r.field->setFont(f11);
            r.field->setTabOrder(r.tab);
            if (r.field != &ddlb_proxytype) r.field->setBackColor(0xFFFFFF);
        }
        y += 150;
    }
    rb_uploadtype_httpport.setText("普通端口号");
    rb_uploadtype_httpport.place(1248, 724, 485, 84);
    rb_uploadtype_sslport.setText("加密端口号");
    rb_uploadtype_sslport.place(2034, 724, 485, 84);
    // The port kind is always the plain port here: the row stays hidden.
    for (rt::Control* c : {static_cast<rt::Control*>(&st_uploadtype), static_cast<rt::Control*>(&rb_uploadtype_httpport),
                           static_cast<rt::Control*>(&rb_uploadtype_sslport)}) {
        c->setVisible(false);
        c->setEnabled(false);
    }
    sle_uploadhost.setLimit(100);
    sle_proxyhost.setLimit(100);
    sle_username.setLimit(40);
    sle_userpasswd.setLimit(40);
    sle_userpasswd.setPassword(true);
    em_uploadport.setMask("#####");
    em_proxyport.setMask("#####");
    for (rt::Control* c : {static_cast<rt::Control*>(&pb_test), static_cast<rt::Control*>(&pb_save),
                           static_cast<rt::Control*>(&pb_exit)})
        c->bringToTop();

    ddlb_proxytype.onSelectionChanged = [this] { return ddlb_proxytype_selectionchanged(); };
    pb_test.onClicked = [this] { return pb_test_clicked(); };
    pb_save.onClicked = [this] { return pb_save_clicked(); };
    pb_exit.onClicked = [this] { return static_cast<long>(rt::close(*this)); };
}

w_system_upgrade::~w_system_upgrade() = default;

long w_system_upgrade::open()
{
    w_ancestor::open();
    setTitle(is_title);
    // The upgrade settings are the administrator's.
    refused_ = frm::openForAdministratorOnly(*this);
    return 0;
}

void w_system_upgrade::ue_open()
{
    if (!refused_) wf_read_value();
}

long w_system_upgrade::close()
{
    rt::wipeText(is_userpasswd);
    sle_userpasswd.setText("");
    return 0;
}

frm::uo_internet& w_system_upgrade::ole_inet() { return *inet_; }

void w_system_upgrade::enableProxyFields(const std::string& type)
{
    const bool use = invo_profile.of_proxy_get_use(type);
    const bool login = use && invo_profile.of_proxy_get_state(type) == 1;
    sle_proxyhost.setEnabled(use);
    em_proxyport.setEnabled(use);
    sle_username.setEnabled(login);
    sle_userpasswd.setEnabled(login);
}

bool w_system_upgrade::wf_read_value()
{
    is_uploadhost = invo_profile.of_upgrade_read_uploadhost();
    is_uploadport = invo_profile.of_upgrade_read_uploadport();
    is_uploadtype = invo_profile.of_upgrade_read_uploadtype();
    is_proxytype = invo_profile.of_upgrade_read_proxytype();
    is_proxyhost = invo_profile.of_upgrade_read_proxyhost();
    is_proxyport = invo_profile.of_upgrade_read_proxyport();
    is_username = invo_profile.of_upgrade_read_username();
    std::string why;
    if (!invo_profile.of_upgrade_read_userpasswd(is_userpasswd, why))
        // A stored password that does not open is said so, never shown as an empty one.
        frm::stopBox("错误信息", why);
    is_tips = invo_profile.of_upgrade_read_tips();
    is_uploadtype = "1";
    is_tips = "0";

    sle_uploadhost.setText(is_uploadhost);
    em_uploadport.setText(is_uploadport);
    rb_uploadtype_httpport.setChecked(true);
    rb_uploadtype_sslport.setChecked(false);
    svc::controls::of_proxy_set_value(invo_profile, ddlb_proxytype, is_proxytype);
    const bool use = invo_profile.of_proxy_get_use(is_proxytype);
    const bool login = use && invo_profile.of_proxy_get_state(is_proxytype) == 1;
    sle_proxyhost.setText(use ? is_proxyhost : "");
    em_proxyport.setText(use ? is_proxyport : "");
    sle_username.setText(login ? is_username : "");
    sle_userpasswd.setText(login ? is_userpasswd : "");
    enableProxyFields(is_proxytype);
    return true;
}

long w_system_upgrade::ddlb_proxytype_selectionchanged()
{
    enableProxyFields(ddlb_proxytype.text());
    return 0;
}

bool w_system_upgrade::wf_check_value()
{
    auto required = [](std::string& into, rt::Control& field, const char* message) {
        into = rt::trim(field.text());
        field.setText(into);
        if (!into.empty()) return true;
        frm::tipBox(message);
        field.setFocus();
        return false;
    };
    auto port = [](const std::string& value, rt::Control& field, const char* message) {
        if (svc::portNumber(value)) return true;
        frm::tipBox(message);
        field.setFocus();
        return false;
    };
    if (!required(is_uploadhost, sle_uploadhost, "请录入升级服务器网址！")) return false;
    if (!required(is_uploadport, em_uploadport, "请录入升级服务器端口号！")) return false;
    if (!port(is_uploadport, em_uploadport, "升级服务器端口号应为1－65535！")) return false;
    is_uploadtype = rb_uploadtype_httpport.checked() && !rb_uploadtype_sslport.checked() ? "1" : "2";
    is_proxytype = rt::trim(ddlb_proxytype.text());
    if (invo_profile.of_proxy_get_use(is_proxytype)) {
        if (!required(is_proxyhost, sle_proxyhost, "请录入代理服务器网址！")) return false;
        if (!required(is_proxyport, em_proxyport, "请录入代理服务器端口号！")) return false;
        if (!port(is_proxyport, em_proxyport, "代理服务器端口号应为1－65535！")) return false;
        if (invo_profile.of_proxy_get_state(is_proxytype) == 1) {
            if (!required(is_username, sle_username, "请录入用户名称！")) return false;
            is_userpasswd = sle_userpasswd.text();
        } else {
            is_username.clear();
            rt::wipeText(is_userpasswd);
        }
    } else {
        is_proxyhost.clear();
        is_proxyport.clear();
        is_username.clear();
        rt::wipeText(is_userpasswd);
    }
    return true;
}

bool w_system_upgrade::wf_write_value()
{
    nvo_profile::UpgradeConnection c;
    c.uploadhost = is_uploadhost;
    c.uploadport = is_uploadport;
    c.uploadtype = is_uploadtype;
    c.proxytype = is_proxytype;
    c.proxyhost = is_proxyhost;
    c.proxyport = is_proxyport;
    c.username = is_username;
    c.userpasswd = is_userpasswd;
    c.tips = is_tips;
    const bool ok = invo_profile.of_upgrade_write_connection(c);
    rt::wipeText(*c.userpasswd);
    return ok;
}

long w_system_upgrade::pb_save_clicked()
{
    if (!wf_check_value()) return 0;
    if (wf_write_value()) frm::tipBox("数据保存成功！");
    else frm::stopBox("出错信息", "数据保存失败！");
    return 0;
}

long w_system_upgrade::pb_test_clicked()
{
    if (!wf_check_value()) return 0;
    frm::uo_internet& inet = ole_inet();
    if (!inet.of_setproxyservertype(is_proxytype, is_proxyhost, is_proxyport, is_username, is_userpasswd, true, false))
        return 0;
    const long port = svc::portNumber(is_uploadport).value_or(0);
    if (inet.of_ocx_isservercanconnect(is_uploadhost, port, false, false))
        frm::tipBox("恭喜，已成功连接升级服务器！");
    else
        frm::stopBox("错误信息", "无法连接升级服务器！");
    return 0;
}
