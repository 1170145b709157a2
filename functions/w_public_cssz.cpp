#include "functions/w_public_cssz.h"

#include "functions/function_window.h"
#include "invoice/module_globals.h"
#include "runtime/messagebox.h"
#include "runtime/predicate.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "services/control_adapter.h"
#include "services/port_number.h"
#include "services/secret_text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <cmath>

namespace {

using rt::ColumnDef;
using rt::ObjectDef;

constexpr const char* kDefaultWebPos = "velmarFramework/UniVelmarService";

rt::DataWindowDefPtr makeDef()
{
    rt::DataWindowDef d;
    d.name = "d_public_cssz";
    const struct { const char* name; const char* label; } texts[] = {
        {"fpbm", "Fpbm:"},           {"uploadhost", "Uploadhost:"}, {"uploadport", "Uploadport:"},
        {"uploadtype", "Uploadtype:"}, {"uploadwebpos", "Uploadwebpos:"}, {"proxyhost", "Proxyhost:"},
        {"proxyport", "Proxyport:"}, {"proxytype", "Proxytype:"},   {"username", "Username:"},
        {"userpasswd", "Userpasswd:"}, {"autoupload", "Autoupload:"},
    };
    for (const auto& t : texts) {
        const int len = std::string(t.name) == "fpbm" || std::string(t.name) == "autoupload" ? 20 : 255;
        d.columns.push_back(ColumnDef::text(t.name, len).db(std::string("tn000031.") + t.name).header(t.label));
    }
    d.columns.push_back(ColumnDef::number("timeoutsec").db("tn000031.timeoutsec").header("Timeoutsec:"));
    d.columns[0].asKey();
    d.select = "SELECT fpbm, uploadhost, uploadport, uploadtype, uploadwebpos, proxyhost, proxyport, proxytype, "
               "username, userpasswd, autoupload, timeoutsec FROM tn000031";
    d.updateTable = "tn000031";
    d.presentation = rt::Presentation::Freeform;
    d.bands = {{"header", 0}, {"detail", 1500}, {"summary", 0}, {"footer", 0}};
    int y = 16;
    for (const ColumnDef& c : d.columns) {
        d.objects.push_back(ObjectDef::label(c.name + "_t", "detail", c.headerText, 37, y, 400, 64));
        d.objects.push_back(ObjectDef::column(c.name, "detail", 457, y, 1500, 64));
        y += 100;
    }
    return rt::makeDef(std::move(d));
}

bool empty(const std::optional<std::string>& t) { return !t || rt::trim(*t).empty(); }

std::optional<std::string> textOf(const rt::Value& v)
{
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

// Whether `entry` begins with `text`, letters compared without case.
bool beginsWithNoCase(const std::string& entry, const std::string& text)
{
    return entry.size() >= text.size() && rt::upper(entry.substr(0, text.size())) == rt::upper(text);
}

void tip(const std::string& text) { rt::messagebox("提示信息", text, rt::Icon::Question, rt::Buttons::OK); }
void stop(const std::string& title, const std::string& text)
{
    rt::messagebox(title, text, rt::Icon::StopSign, rt::Buttons::OK);
}

} // namespace

rt::DataWindowDefPtr d_public_cssz()
{
    static const rt::DataWindowDefPtr def = makeDef();
    return def;
}

w_public_cssz::w_public_cssz()
    : w_ancestor("w_public_cssz"),
      sle_uploadwebpos(*this, "sle_uploadwebpos"),
      sle_timeoutsec(*this, "sle_timeoutsec"),
      sle_autoupload(*this, "sle_autoupload"),
      ddlb_uploadhost(*this, "ddlb_uploadhost"),
      sle_userpasswd(*this, "sle_userpasswd"),
      sle_username(*this, "sle_username"),
      em_proxyport(*this, "em_proxyport"),
      sle_proxyhost(*this, "sle_proxyhost"),
      ddlb_proxytype(*this, "ddlb_proxytype"),
      rb_uploadtype_sslport(*this, "rb_uploadtype_sslport"),
      rb_uploadtype_httpport(*this, "rb_uploadtype_httpport"),
      em_uploadport(*this, "em_uploadport"),
      st_userpasswd(*this, "st_userpasswd"),
      st_username(*this, "st_username"),
      st_proxyport(*this, "st_proxyport"),
      st_proxyhost(*this, "st_proxyhost"),
      st_proxytype(*this, "st_proxytype"),
      st_uploadtype(*this, "st_uploadtype"),
      st_uploadport(*this, "st_uploadport"),
      st_uploadhost(*this, "st_uploadhost"),
      pb_exit(*this, "pb_exit"),
      pb_save(*this, "pb_save"),
      pb_test(*this, "pb_test"),
      uo_1(*this, "uo_1"),
      dw_data(*this, "dw_data")
{
    fifunctions::makeFixedResponseWindow(*this, 3008, 1884);

    rt::FontSpec f11;
    f11.points = 11;
    // The carriers of the three settings without a visible control.
    const struct { uo_singlelineedit* e; int x; } carriers[] = {
        {&sle_uploadwebpos, 1097}, {&sle_timeoutsec, 2258}, {&sle_autoupload, 1678}};
    for (const auto& c : carriers) {
        c.e->place(c.x, 1672, 443, 84);
        c.e->setLimit(40);
        c.e->setVisible(false);
        c.e->setEnabled(false);
    }

    const struct { rt::Control* c; int y, h, tab; } fields[] = {
        {&ddlb_uploadhost, 460, 1248, 10}, {&em_uploadport, 620, 84, 20},   {&ddlb_proxytype, 928, 800, 50},
        {&sle_proxyhost, 1088, 84, 60},    {&em_proxyport, 1244, 84, 70},   {&sle_username, 1400, 84, 80},
        {&sle_userpasswd, 1556, 84, 90},
    };
    for (const auto& f : fields) {
        f.c->place(1097, f.y, 1609, f.h);
        f.c->setFont(f11);
        f.c->setBackColor(0xFFFFFF);
        f.c->setTabOrder(f.tab);
    }
    ddlb_uploadhost.setAllowEdit(true);
    if (auto* edit = ddlb_uploadhost.combo()->lineEdit()) edit->setMaxLength(100);
    sle_proxyhost.setLimit(100);
    sle_username.setLimit(40);
    sle_userpasswd.setLimit(40);
    sle_userpasswd.setPassword(true);
    em_uploadport.setMask("#####");
    em_proxyport.setMask("#####");

    rb_uploadtype_httpport.setText("普通端口号");
    rb_uploadtype_httpport.place(1248, 776, 485, 84);
    rb_uploadtype_httpport.setTabOrder(30);
    rb_uploadtype_sslport.setText("加密端口号");
    rb_uploadtype_sslport.place(2034, 776, 485, 84);
    rb_uploadtype_sslport.setTabOrder(40);
    for (uo_radiobutton* rb : {&rb_uploadtype_httpport, &rb_uploadtype_sslport}) {
        rb->setFont(f11);
        rb->setChecked(false);
    }

    const struct { uo_statictext* st; const char* text; int y; } labels[] = {
        {&st_userpasswd, "用户密码：", 1560},       {&st_username, "用户名称：", 1404},
        {&st_proxyport, "代理服务器端口号：", 1248}, {&st_proxyhost, "代理服务器网址：", 1092},
        {&st_proxytype, "代理服务器类型：", 936},    {&st_uploadtype, "上传服务器端口号类型：", 780},
        {&st_uploadport, "上传服务器端口号：", 624}, {&st_uploadhost, "上传服务器网址：", 468},
    };
    for (const auto& l : labels) {
        l.st->setText(l.text);
        l.st->place(192, l.y, 809, 72);
        l.st->setFont(f11);
        l.st->setAlignment(rt::Alignment::Right);
    }

    fifunctions::placeToolbarButton(pb_test, 64, 100, "测试");
    fifunctions::placeToolbarButton(pb_save, 475, 110, "保存");
    fifunctions::placeToolbarButton(pb_exit, 887, 120, "关闭");
    uo_1.place(0, 0, 4498, 304);
    dw_data.place(0, 304, 2999, 1496);
    dw_data.setDataObject(d_public_cssz());
    dw_data.widget()->lower();
    uo_1.widget()->lower();

    ddlb_uploadhost.onSelectionChanged = [this] { return ddlb_uploadhost_selectionchanged(); };
    ddlb_proxytype.onSelectionChanged = [this] { return ddlb_proxytype_selectionchanged(); };
    dw_data.onClickedAt = [this](int, int, long row, const std::string&) -> long {
        fifunctions::highlightOnly(dw_data, row);
        return 1;
    };
    pb_save.onClicked = [this] { return pb_save_clicked(); };
    pb_exit.onClicked = [this] { return pb_exit_clicked(); };
    pb_test.onClicked = [this] { return pb_test_clicked(); };
}

w_public_cssz::~w_public_cssz() { wipePassword(); }

void w_public_cssz::wipePassword()
{
    if (is_userpasswd) rt::wipeText(*is_userpasswd);
}

long w_public_cssz::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    postUeOpen();
    return 0;
}

void w_public_cssz::ue_open()
{
    ids_data = std::make_unique<rt::DataStore>(d_public_cssz());
    ids_data->settransobject(rt::sqlca());
    wf_read_value();

    const auto code = fifunctions::textParameter(parm());
    if (!code || code->empty()) return;
    const struct { const char* code; rt::Control* field; } focus[] = {
        {"01", &ddlb_uploadhost}, {"02", &em_uploadport}, {"03", nullptr},       {"04", &ddlb_proxytype},
        {"05", &sle_proxyhost},   {"06", &em_proxyport},  {"07", &sle_username}, {"08", &sle_userpasswd},
    };
    for (const auto& f : focus) {
        if (*code != f.code) continue;
        if (f.field) f.field->setFocus();
        return;
    }
}

long w_public_cssz::close()
{
    ids_data.reset();
    wipePassword();
    sle_userpasswd.setText("");
    return 0;
}

void w_public_cssz::readRow(long row)
{
    rt::DataStore& ds = *ids_data;
    is_uploadhost = textOf(ds.getitem(row, "uploadhost"));
    is_uploadport = textOf(ds.getitem(row, "uploadport"));
    is_uploadtype = textOf(ds.getitem(row, "uploadtype"));
    is_uploadwebpos = textOf(ds.getitem(row, "uploadwebpos"));
    is_proxyhost = textOf(ds.getitem(row, "proxyhost"));
    is_proxyport = textOf(ds.getitem(row, "proxyport"));
    is_proxytype = textOf(ds.getitem(row, "proxytype"));
    is_username = textOf(ds.getitem(row, "username"));
    wipePassword();
    std::string failure;
    // Never an empty password for one that did not open: the check asks for it again.
    is_userpasswd = svc::readStoredSecret(textOf(ds.getitem(row, "userpasswd")), kProxyPasswordPurpose, "代理密码",
                                          failure);
    if (!failure.empty()) stop("错误信息", failure);
    is_autoupload = textOf(ds.getitem(row, "autoupload"));
    const rt::Value t = ds.getitem(row, "timeoutsec");
    ii_timeoutsec = t.isNull() ? std::nullopt : std::optional<long>(static_cast<long>(std::trunc(ds.getitemnumber(row, "timeoutsec"))));
}

bool w_public_cssz::wf_read_value()
{
    rt::DataStore& ds = *ids_data;
    ds.retrieve();
    long ll_row = ds.rowcount();
    for (long i = 1; i <= ll_row; ++i) {
        is_uploadhost = textOf(ds.getitem(i, "uploadhost"));
        if (!is_uploadhost || is_uploadhost->empty()) continue;
        bool listed = false;
        for (int k = 1; k <= ddlb_uploadhost.totalitems() && !listed; ++k)
            listed = beginsWithNoCase(ddlb_uploadhost.item(k), *is_uploadhost);
        if (!listed) ddlb_uploadhost.additem(*is_uploadhost);
    }
    is_fpbm = gs_fpbm;
    is_uploadhost = is_uploadport = is_uploadtype = is_uploadwebpos = is_proxyhost = is_proxyport = is_proxytype =
        is_username = std::string();
    wipePassword();
    is_userpasswd = std::string();
    is_autoupload = std::string("1");
    ii_timeoutsec = 600;
    if (ll_row > 0) {
        // The code is compared as data, never pasted into an expression.
        ll_row = ds.find(rt::pred::eq("fpbm", rt::Value(is_fpbm)), 1, ds.rowcount());
        if (ll_row > 0) readRow(ll_row);
    }
    showValues();
    return true;
}

bool w_public_cssz::wf_find_value()
{
    const std::string host = ddlb_uploadhost.text();
    rt::DataStore& ds = *ids_data;
    const long row = ds.rowcount() > 0 ? ds.find(rt::pred::eq("uploadhost", rt::Value(host)), 1, ds.rowcount()) : 0;
    if (row > 0) readRow(row);
    showValues();
    return true;
}

void w_public_cssz::showValues()
{
    if (!is_uploadwebpos || rt::len(*is_uploadwebpos) < 1) is_uploadwebpos = std::string(kDefaultWebPos);
    if (is_autoupload && *is_autoupload != "0") is_autoupload = std::string("1");
    if (ii_timeoutsec && *ii_timeoutsec < 0) ii_timeoutsec = 600;
    sle_uploadwebpos.setText(*is_uploadwebpos);
    sle_autoupload.setText(is_autoupload.value_or(""));
    sle_timeoutsec.setText(ii_timeoutsec ? std::to_string(*ii_timeoutsec) : std::string());
    ddlb_uploadhost.setText(is_uploadhost.value_or(""));
    em_uploadport.setText(is_uploadport.value_or(""));
    if (is_uploadtype && *is_uploadtype != "1") is_uploadtype = std::string("2");
    const bool plain = is_uploadtype && *is_uploadtype == "1";
    rb_uploadtype_httpport.setChecked(plain);
    rb_uploadtype_sslport.setChecked(!plain);

    const std::string type = is_proxytype.value_or("");
    svc::controls::of_proxy_set_value(invo_profile, ddlb_proxytype, type);
    if (!invo_profile.of_proxy_get_use(type)) {
        for (rt::Control* c : {static_cast<rt::Control*>(&sle_proxyhost), static_cast<rt::Control*>(&em_proxyport),
                               static_cast<rt::Control*>(&sle_username), static_cast<rt::Control*>(&sle_userpasswd)}) {
            c->setText("");
            c->setEnabled(false);
        }
        return;
    }
    sle_proxyhost.setText(is_proxyhost.value_or(""));
    em_proxyport.setText(is_proxyport.value_or(""));
    sle_proxyhost.setEnabled(true);
    em_proxyport.setEnabled(true);
    const bool login = invo_profile.of_proxy_get_state(type) == 1;
    sle_username.setText(login ? is_username.value_or("") : "");
    sle_userpasswd.setText(login ? is_userpasswd.value_or("") : "");
    sle_username.setEnabled(login);
    sle_userpasswd.setEnabled(login);
}

long w_public_cssz::ddlb_uploadhost_selectionchanged()
{
    wf_find_value();
    return 0;
}

long w_public_cssz::ddlb_proxytype_selectionchanged()
{
    const std::string type = ddlb_proxytype.text();
    const bool use = invo_profile.of_proxy_get_use(type);
    const bool login = use && invo_profile.of_proxy_get_state(type) == 1;
    sle_proxyhost.setEnabled(use);
    em_proxyport.setEnabled(use);
    sle_username.setEnabled(login);
    sle_userpasswd.setEnabled(login);
    return 0;
}

bool w_public_cssz::wf_check_value()
{
    auto refuse = [](const char* message, rt::Control* field) {
        tip(message);
        if (field) field->setFocus();
        return false;
    };
    is_uploadhost = rt::trim(ddlb_uploadhost.text());
    if (empty(is_uploadhost)) return refuse("请录入上传服务器网址！", &ddlb_uploadhost);
    is_uploadport = rt::trim(em_uploadport.text());
    if (empty(is_uploadport)) return refuse("请录入上传服务器端口号！", &em_uploadport);
    if (!svc::portNumber(*is_uploadport)) return refuse("上传服务器端口号应为1－65535！", &em_uploadport);
    const bool plain = rb_uploadtype_httpport.checked(), ssl = rb_uploadtype_sslport.checked();
    if (plain && !ssl) is_uploadtype = std::string("1");
    else if (ssl && !plain) is_uploadtype = std::string("2");
    else return refuse("请选择上传服务器端口号类型！", nullptr);
    is_proxytype = rt::trim(ddlb_proxytype.text());
    if (empty(is_proxytype)) return refuse("请选择代理服务器类型！", &ddlb_proxytype);
    if (!invo_profile.of_proxy_get_use(*is_proxytype)) {
        is_proxyhost = is_proxyport = is_username = std::string();
        wipePassword();
        is_userpasswd = std::string();
        return true;
    }
    is_proxyhost = rt::trim(sle_proxyhost.text());
    if (empty(is_proxyhost)) return refuse("请录入代理服务器网址！", &sle_proxyhost);
    is_proxyport = rt::trim(em_proxyport.text());
    if (empty(is_proxyport)) return refuse("请录入代理服务器端口号！", &em_proxyport);
    if (!svc::portNumber(*is_proxyport)) return refuse("代理服务器端口号应为1－65535！", &em_proxyport);
    if (invo_profile.of_proxy_get_state(*is_proxytype) != 1) {
        is_username = std::string();
        wipePassword();
        is_userpasswd = std::string();
        return true;
    }
    is_username = rt::trim(sle_username.text());
    if (empty(is_username)) return refuse("请录入用户名称！", &sle_username);
    wipePassword();
    is_userpasswd = sle_userpasswd.text();
    // A proxy that takes a login is given no empty password.
    if (is_userpasswd->empty()) return refuse("请录入用户密码！", &sle_userpasswd);
    return true;
}

bool w_public_cssz::wf_write_value()
{
    auto text = [](const Text& t) { return t ? rt::Value(*t) : rt::Value(); };
    std::optional<std::string> sealed;
    if (is_userpasswd) {
        sealed = svc::sealSecret(*is_userpasswd, kProxyPasswordPurpose);
        // A password that cannot be sealed is not stored in the clear instead.
        if (!sealed) return false;
    }
    rt::Transaction& tx = rt::sqlca();
    tx.selectInto("SELECT fpbm FROM tn000031 WHERE fpbm = ?", {rt::Value(is_fpbm)}, {rt::ColType::String});
    const long found = tx.sqlcode;
    const rt::Value timeout = ii_timeoutsec ? rt::Value(static_cast<long long>(*ii_timeoutsec)) : rt::Value();
    if (found == 0) {
        tx.execute("UPDATE tn000031 SET uploadhost = ?, uploadport = ?, uploadtype = ?, uploadwebpos = ?, "
                   "proxyhost = ?, proxyport = ?, proxytype = ?, username = ?, userpasswd = ?, autoupload = ?, "
                   "timeoutsec = ? WHERE fpbm = ?",
                   {text(is_uploadhost), text(is_uploadport), text(is_uploadtype), text(is_uploadwebpos),
                    text(is_proxyhost), text(is_proxyport), text(is_proxytype), text(is_username), text(sealed),
                    text(is_autoupload), timeout, rt::Value(is_fpbm)});
    } else if (found == 100) {
        tx.execute("INSERT INTO tn000031 (fpbm, uploadhost, uploadport, uploadtype, uploadwebpos, proxyhost, "
                   "proxyport, proxytype, username, userpasswd, autoupload, timeoutsec) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {rt::Value(is_fpbm), text(is_uploadhost), text(is_uploadport), text(is_uploadtype),
                    text(is_uploadwebpos), text(is_proxyhost), text(is_proxyport), text(is_proxytype),
                    text(is_username), text(sealed), text(is_autoupload), timeout});
    } else {
        return false;
    }
    // A commit that fails has stored nothing: that is a failed save.
    if (tx.sqlcode == 0 && tx.commit() == 0) return true;
    tx.rollback();
    return false;
}

long w_public_cssz::pb_save_clicked()
{
    if (!wf_check_value()) return 0;
    if (wf_write_value()) tip("数据保存成功！");
    else stop("出错信息", "数据保存失败！");
    return 0;
}

long w_public_cssz::pb_exit_clicked()
{
    rt::close(*this);
    return 0;
}

long w_public_cssz::pb_test_clicked()
{
    if (!wf_check_value()) return 0;
    if (!ole_inet.of_setproxyservertype(is_proxytype, is_proxyhost, is_proxyport, is_username, is_userpasswd, true,
                                        false))
        return 0;
    const long port = svc::portNumber(is_uploadport.value_or("")).value_or(0);
    if (ole_inet.of_ocx_isservercanconnect(is_uploadhost.value_or(""), port, false, false))
        tip("恭喜，已成功连接上传服务器！");
    else if (is_uploadtype && *is_uploadtype == "1")
        stop("错误信息", "使用普通端口号无法连接上传服务器！");
    else
        stop("错误信息", "使用加密端口号无法连接上传服务器！");
    return 0;
}
