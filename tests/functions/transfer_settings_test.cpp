// The transfer-settings window headless on a real SQLite file with scripted
// message boxes: loading the stored rows (host list, defaults, normalising,
// proxy types), the focus codes, the check's messages in order, saving
// (insert then update, the sealed password, an old clear one, a damaged one,
// a refused write), and the connection test against the simulated tax
// authority's server, directly and through microsocks.
#include "functions/settings_windows.h"
#include "functions/w_public_cssz.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/gui/application.h"
#include "runtime/transaction.h"
#include "services/secret_text.h"
#include "sim/taxserver/tax_server.h"
#include "tests/support/focus.h"
#include "tests/transfer/client_fixture.h"
#include "tests/transfer/transfer_fixture.h"
#include "tests/support/shown_boxes.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>

#include <functional>

namespace {

class TransferSettings : public ClientTest {
protected:
    void SetUp() override
    {
        rt::ensureApplication();
        ClientTest::SetUp();
        saved = {gs_fpmc, gs_linkchar};
        gs_fpmc = "货运发票";
        gs_linkchar = "－";
        rt::Transaction& tx = rt::sqlca();
        tx.execute("delete from tn000031");
        tx.commit();
    }
    void TearDown() override
    {
        gs_fpmc = saved[0];
        gs_linkchar = saved[1];
        ClientTest::TearDown();
    }
    void addRow(const SettingsRow& r)
    {
        auto val = [](const std::optional<std::string>& s) { return s ? rt::Value(*s) : rt::Value(); };
        rt::Transaction& tx = rt::sqlca();
        ASSERT_EQ(tx.execute("insert into tn000031 values (?,?,?,?,?,?,?,?,?,?,?,?)",
                             {rt::Value(r.fpbm), val(r.uploadhost), val(r.uploadport), val(r.uploadtype),
                              val(r.uploadwebpos), val(r.proxyhost), val(r.proxyport), val(r.proxytype),
                              val(r.username), val(r.userpasswd), val(r.autoupload),
                              r.timeoutsec ? rt::Value(*r.timeoutsec) : rt::Value()}),
                  0)
            << rt::sqlca().sqlerrtext;
        ASSERT_EQ(tx.commit(), 0);
    }
    // Opens the window (with `parm` when given) and runs `script` once it has loaded.
    void run(w_public_cssz& w, const std::function<void()>& script, std::optional<std::string> parm = std::nullopt)
    {
        QTimer::singleShot(30, [&] {
            script();
            if (w.isOpen()) w.pb_exit_clicked();
        });
        if (parm) rt::openwithparm(w, *parm);
        else rt::open(w);
    }
    std::string column(const std::string& name, const std::string& fpbm = "kesr")
    {
        auto row = rt::sqlca().selectInto("select " + name + " from tn000031 where fpbm = ?", {rt::Value(fpbm)},
                                          {rt::ColType::String});
        if (!row) return "<no row>";
        return (*row)[0].isNull() ? "<null>" : (*row)[0].toString();
    }
    long rows()
    {
        auto row = rt::sqlca().selectInto("select count(*) from tn000031", {}, {rt::ColType::Long});
        return row ? long((*row)[0].toLong()) : -1;
    }
    std::vector<std::string> shown() { return fitest::shownBoxes(messages); }
    // Fills the form for a complete save.
    static void fill(w_public_cssz& w, const char* type = "直连")
    {
        w.ddlb_uploadhost.setText("127.0.0.1");
        w.em_uploadport.setText("8080");
        w.rb_uploadtype_httpport.setChecked(true);
        w.rb_uploadtype_sslport.setChecked(false);
        w.ddlb_proxytype.selectitem(type);
        w.ddlb_proxytype_selectionchanged();
        w.sle_proxyhost.setText("127.0.0.1");
        w.em_proxyport.setText("1080");
        w.sle_username.setText("clerk");
        w.sle_userpasswd.setText(" s3cret ");
    }
    std::array<std::string, 2> saved;
};

TEST_F(TransferSettings, AnEmptyTableGivesTheDefaults)
{
    w_public_cssz w;
    run(w, [&] {
        EXPECT_EQ(w.title(), "货运发票－抄报网址设置");
        EXPECT_EQ(w.ddlb_uploadhost.totalitems(), 0);
        EXPECT_EQ(w.ddlb_uploadhost.text(), "");
        EXPECT_EQ(w.em_uploadport.text(), "");
        EXPECT_TRUE(w.rb_uploadtype_sslport.checked());
        EXPECT_FALSE(w.rb_uploadtype_httpport.checked());
        EXPECT_EQ(w.ddlb_proxytype.text(), "直连");
        for (rt::Control* c : {static_cast<rt::Control*>(&w.sle_proxyhost), static_cast<rt::Control*>(&w.em_proxyport),
                               static_cast<rt::Control*>(&w.sle_username), static_cast<rt::Control*>(&w.sle_userpasswd)}) {
            EXPECT_FALSE(c->enabled()) << c->name();
            EXPECT_EQ(c->text(), "") << c->name();
        }
        EXPECT_EQ(w.sle_uploadwebpos.text(), "velmarFramework/UniVelmarService");
        EXPECT_EQ(w.sle_autoupload.text(), "1");
        EXPECT_EQ(w.sle_timeoutsec.text(), "600");
        EXPECT_FALSE(w.sle_uploadwebpos.visible());
    });
    EXPECT_TRUE(messages.calls().empty());
}

TEST_F(TransferSettings, TheHostListKeepsStoreOrderAndDropsRepeatsAndPrefixes)
{
    const struct { const char* fpbm; std::optional<std::string> host; } stored[] = {
        {"a1", "beta"}, {"a2", "alpha"}, {"a3", "beta"}, {"a4", "ABCD"}, {"a5", "abc"}, {"a6", std::nullopt},
        {"a7", ""},     {"a8", "abcde"},
    };
    for (const auto& s : stored) {
        SettingsRow r;
        r.fpbm = s.fpbm;
        r.uploadhost = s.host;
        addRow(r);
    }
    w_public_cssz w;
    std::vector<std::string> items;
    run(w, [&] {
        for (int i = 1; i <= w.ddlb_uploadhost.totalitems(); ++i) items.push_back(w.ddlb_uploadhost.item(i));
        EXPECT_EQ(w.ddlb_uploadhost.text(), "");   // the module's type has no row
        EXPECT_EQ(w.sle_timeoutsec.text(), "600");
    });
    EXPECT_EQ(items, (std::vector<std::string>{"beta", "alpha", "ABCD", "abcde"}));
}

TEST_F(TransferSettings, StoredValuesAreNormalisedAsTheyAreShown)
{
    struct Case {
        const char* what;
        std::function<void(SettingsRow&)> change;
        std::function<void(w_public_cssz&)> expect;
    } cases[] = {
        {"type 1", [](SettingsRow& r) { r.uploadtype = "1"; },
         [](w_public_cssz& w) {
             EXPECT_TRUE(w.rb_uploadtype_httpport.checked());
             EXPECT_EQ(w.is_uploadtype, std::optional<std::string>("1"));
         }},
        {"type other", [](SettingsRow& r) { r.uploadtype = "7"; },
         [](w_public_cssz& w) {
             EXPECT_TRUE(w.rb_uploadtype_sslport.checked());
             EXPECT_EQ(w.is_uploadtype, std::optional<std::string>("2"));
         }},
        {"type null", [](SettingsRow& r) { r.uploadtype.reset(); },
         [](w_public_cssz& w) {
             EXPECT_TRUE(w.rb_uploadtype_sslport.checked());
             EXPECT_FALSE(w.is_uploadtype);
         }},
        {"flag 0, time-out -5, blank path",
         [](SettingsRow& r) {
             r.autoupload = "0";
             r.timeoutsec = -5;
             r.uploadwebpos = "  ";
         },
         [](w_public_cssz& w) {
             EXPECT_EQ(w.sle_autoupload.text(), "0");
             EXPECT_EQ(w.sle_timeoutsec.text(), "600");
             EXPECT_EQ(w.sle_uploadwebpos.text(), "  ");
         }},
        {"flag x, time-out 0, empty path",
         [](SettingsRow& r) {
             r.autoupload = "x";
             r.timeoutsec = 0;
             r.uploadwebpos = "";
         },
         [](w_public_cssz& w) {
             EXPECT_EQ(w.sle_autoupload.text(), "1");
             EXPECT_EQ(w.sle_timeoutsec.text(), "0");
             EXPECT_EQ(w.sle_uploadwebpos.text(), "velmarFramework/UniVelmarService");
         }},
        {"null flag and time-out",
         [](SettingsRow& r) {
             r.autoupload.reset();
             r.timeoutsec.reset();
         },
         [](w_public_cssz& w) {
             EXPECT_EQ(w.sle_autoupload.text(), "");
             EXPECT_EQ(w.sle_timeoutsec.text(), "");
         }},
        {"SOCK5 with blanks",
         [](SettingsRow& r) {
             r.proxytype = " SOCK5 ";
             r.proxyhost = "p";
             r.proxyport = "1080";
             r.username = "u";
             r.userpasswd = "clear";   // kept in the clear by an earlier version
         },
         [](w_public_cssz& w) {
             EXPECT_EQ(w.ddlb_proxytype.text(), "SOCK5");
             EXPECT_TRUE(w.sle_userpasswd.enabled());
             EXPECT_EQ(w.sle_username.text(), "u");
             EXPECT_EQ(w.sle_userpasswd.text(), "clear");
         }},
        {"HTTP",
         [](SettingsRow& r) {
             r.proxytype = "HTTP";
             r.proxyhost = "p";
             r.proxyport = "1080";
             r.username = "u";
         },
         [](w_public_cssz& w) {
             EXPECT_TRUE(w.sle_proxyhost.enabled());
             EXPECT_EQ(w.sle_proxyhost.text(), "p");
             EXPECT_FALSE(w.sle_username.enabled());
             EXPECT_EQ(w.sle_username.text(), "");
             EXPECT_EQ(w.is_username, std::optional<std::string>("u"));   // only the field is cleared
         }},
    };
    for (const Case& c : cases) {
        rt::sqlca().execute("delete from tn000031");
        rt::sqlca().commit();
        SettingsRow r;
        c.change(r);
        addRow(r);
        w_public_cssz w;
        run(w, [&] {
            SCOPED_TRACE(c.what);
            c.expect(w);
        });
    }
}

TEST_F(TransferSettings, PickingAHostLoadsItsRowTypingDoesNot)
{
    SettingsRow a;
    a.fpbm = "other";
    a.uploadhost = "H";
    a.uploadport = "9000";
    a.proxytype = "SOCK5";
    a.proxyhost = "pa";
    a.proxyport = "1";
    a.username = "ua";
    addRow(a);
    SettingsRow own;
    own.uploadhost = "H";
    own.uploadport = "80";
    addRow(own);
    w_public_cssz w;
    run(w, [&] {
        EXPECT_EQ(w.em_uploadport.text(), "80");
        w.em_uploadport.setText("1234");
        w.ddlb_uploadhost.setText("H");   // typed: nothing loads
        EXPECT_EQ(w.em_uploadport.text(), "1234");
        w.ddlb_uploadhost.selectitem(1);
        w.ddlb_uploadhost_selectionchanged();
        EXPECT_EQ(w.em_uploadport.text(), "9000");   // the first row with the host, another type's
        EXPECT_EQ(w.ddlb_proxytype.text(), "SOCK5");
        EXPECT_EQ(w.sle_username.text(), "ua");
        EXPECT_EQ(w.is_fpbm, "kesr");
    });
}

TEST_F(TransferSettings, TheFocusCodeNamesTheField)
{
    const struct { const char* code; const char* field; } cases[] = {
        {"01", "ddlb_uploadhost"}, {"02", "em_uploadport"}, {"04", "ddlb_proxytype"}, {"05", "sle_proxyhost"},
        {"06", "em_proxyport"},    {"07", "sle_username"},  {"08", "sle_userpasswd"}, {"03", ""},
        {"09", ""},                {" 01", ""},             {"1", ""},
    };
    SettingsRow r;
    r.proxytype = "SOCK5";
    r.proxyhost = "p";
    r.proxyport = "1";
    r.username = "u";
    addRow(r);
    for (const auto& c : cases) {
        w_public_cssz w;
        std::string focus;
        run(
            w,
            [&] {
                focus = fitest::focusedControl(w);
            },
            std::string(c.code));
        if (*c.field) EXPECT_EQ(focus, c.field) << c.code;
        else EXPECT_NE(focus, "em_uploadport") << c.code;
    }
}

TEST_F(TransferSettings, TheCheckSpeaksInOrderAndStopsAtTheFirstFailure)
{
    struct Case {
        std::function<void(w_public_cssz&)> spoil;
        const char* text;
        const char* focus;
    } cases[] = {
        {[](w_public_cssz& w) { w.ddlb_uploadhost.setText("   "); }, "请录入上传服务器网址！", "ddlb_uploadhost"},
        {[](w_public_cssz& w) { w.em_uploadport.setText(""); }, "请录入上传服务器端口号！", "em_uploadport"},
        {[](w_public_cssz& w) { w.em_uploadport.setText("0"); }, "上传服务器端口号应为1－65535！", "em_uploadport"},
        {[](w_public_cssz& w) { w.em_uploadport.setText("99999"); }, "上传服务器端口号应为1－65535！", "em_uploadport"},
        {[](w_public_cssz& w) { w.rb_uploadtype_httpport.setChecked(false); }, "请选择上传服务器端口号类型！", ""},
        {[](w_public_cssz& w) { w.sle_proxyhost.setText(" "); }, "请录入代理服务器网址！", "sle_proxyhost"},
        {[](w_public_cssz& w) { w.em_proxyport.setText(""); }, "请录入代理服务器端口号！", "em_proxyport"},
        {[](w_public_cssz& w) { w.em_proxyport.setText("70000"); }, "代理服务器端口号应为1－65535！", "em_proxyport"},
        {[](w_public_cssz& w) { w.sle_username.setText("  "); }, "请录入用户名称！", "sle_username"},
        {[](w_public_cssz& w) { w.sle_userpasswd.setText(""); }, "请录入用户密码！", "sle_userpasswd"},
    };
    for (const auto& c : cases) {
        messages.clear();
        w_public_cssz w;
        std::string focus;
        run(w, [&] {
            fill(w, "SOCK5");
            w.rb_uploadtype_httpport.setChecked(false);
            w.rb_uploadtype_sslport.setChecked(false);
            w.rb_uploadtype_httpport.setChecked(true);
            c.spoil(w);
            w.em_uploadport.setFocus();   // where the focus stays when no field is named
            w.pb_save_clicked();
            focus = fitest::focusedControl(w);
        });
        EXPECT_EQ(shown(), std::vector<std::string>{std::string("提示信息|") + c.text}) << c.text;
        EXPECT_EQ(focus, *c.focus ? c.focus : "em_uploadport") << c.text;
    }
    EXPECT_EQ(rows(), 0);
}

TEST_F(TransferSettings, SavesInsertThenUpdateWithThePasswordSealed)
{
    w_public_cssz w;
    run(w, [&] {
        fill(w, "SOCK5");
        w.ddlb_uploadhost.setText("  tax.example ");
        w.pb_save_clicked();
        EXPECT_EQ(w.ddlb_uploadhost.text(), "  tax.example ");   // the field keeps what was typed
        w.em_uploadport.setText("9090");
        w.pb_save_clicked();
    });
    EXPECT_EQ(shown(), (std::vector<std::string>{"提示信息|数据保存成功！", "提示信息|数据保存成功！"}));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(column("uploadhost"), "tax.example");
    EXPECT_EQ(column("uploadport"), "9090");
    EXPECT_EQ(column("uploadtype"), "1");
    EXPECT_EQ(column("uploadwebpos"), "velmarFramework/UniVelmarService");
    EXPECT_EQ(column("autoupload"), "1");
    EXPECT_EQ(column("timeoutsec"), "600");
    EXPECT_EQ(column("proxytype"), "SOCK5");
    EXPECT_EQ(column("username"), "clerk");
    const std::string sealed = column("userpasswd");
    EXPECT_NE(sealed, " s3cret ");
    EXPECT_TRUE(svc::isSealedSecret(sealed));
    // The transfer client reads what the window stored.
    auto client = makeClient();
    EXPECT_EQ(client->is_userpasswd, std::optional<std::string>(" s3cret "));

    // Back to a direct connection: the proxy fields are stored empty.
    messages.clear();
    w_public_cssz again;
    run(again, [&] {
        EXPECT_EQ(again.sle_userpasswd.text(), " s3cret ");
        again.ddlb_proxytype.selectitem("直连");
        again.ddlb_proxytype_selectionchanged();
        EXPECT_EQ(again.sle_username.text(), "clerk");   // disabled, still shown
        again.pb_save_clicked();
    });
    for (const char* c : {"proxyhost", "proxyport", "username", "userpasswd"}) EXPECT_EQ(column(c), "") << c;
}

TEST_F(TransferSettings, AnOldClearPasswordIsSealedAtTheNextSaveADamagedOneIsRefused)
{
    SettingsRow r;
    r.proxytype = "SOCK5";
    r.proxyhost = "p";
    r.proxyport = "1080";
    r.username = "u";
    r.userpasswd = "old clear";
    addRow(r);
    w_public_cssz w;
    run(w, [&] { w.pb_save_clicked(); });
    EXPECT_TRUE(svc::isSealedSecret(column("userpasswd")));
    EXPECT_EQ(makeClient()->is_userpasswd, std::optional<std::string>("old clear"));

    // A sealed value changed behind the window's back does not open.
    std::string damaged = column("userpasswd");
    damaged[damaged.size() - 2] = damaged[damaged.size() - 2] == 'A' ? 'B' : 'A';
    rt::sqlca().execute("update tn000031 set userpasswd = ?", {rt::Value(damaged)});
    rt::sqlca().commit();
    messages.clear();
    w_public_cssz again;
    std::string field;
    run(again, [&] {
        field = again.sle_userpasswd.text();
        again.pb_save_clicked();
    });
    EXPECT_EQ(field, "");
    const auto seen = shown();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].rfind("错误信息|", 0), 0u) << seen[0];
    EXPECT_EQ(seen[1], "提示信息|请录入用户密码！");
    EXPECT_EQ(column("userpasswd"), damaged);
}

TEST_F(TransferSettings, ARefusedWriteOrCipherFailsTheSave)
{
    SettingsRow r;
    r.uploadport = "1";
    addRow(r);
    rt::Transaction& tx = rt::sqlca();
    tx.execute("create trigger refuse before update on tn000031 begin select raise(abort, 'no'); end");
    ASSERT_EQ(tx.commit(), 0);
    w_public_cssz w;
    run(w, [&] {
        fill(w);
        w.pb_save_clicked();
    });
    EXPECT_EQ(shown(), std::vector<std::string>{"出错信息|数据保存失败！"});
    EXPECT_EQ(column("uploadport"), "1");
    tx.execute("drop trigger refuse");
    ASSERT_EQ(tx.commit(), 0);

    // The installation key made, then opened to others: refused, nothing stored.
    ASSERT_TRUE(svc::sealSecret("x", "probe"));
    ASSERT_EQ(::chmod((folder.path() / svc::kSecretKeyFile).c_str(), 0644), 0);
    messages.clear();
    w_public_cssz again;
    run(again, [&] {
        fill(again, "SOCK5");
        again.pb_save_clicked();
    });
    EXPECT_EQ(shown(), std::vector<std::string>{"出错信息|数据保存失败！"});
    EXPECT_EQ(column("uploadport"), "1");
}

TEST_F(TransferSettings, TheTestReachesTheServerWithTheFormsValuesAndStoresNothing)
{
    simtax::TaxServer server;
    ASSERT_GT(server.start(), 0);
    const int closed = transfer_test::freeLoopbackPort();
    w_public_cssz w;
    run(w, [&] {
        fill(w);
        w.em_uploadport.setText(std::to_string(server.port()));
        w.pb_test_clicked();
        w.em_uploadport.setText(std::to_string(closed));
        w.pb_test_clicked();
        w.rb_uploadtype_httpport.setChecked(false);
        w.rb_uploadtype_sslport.setChecked(true);
        w.pb_test_clicked();
    });
    EXPECT_EQ(shown(), (std::vector<std::string>{"提示信息|恭喜，已成功连接上传服务器！",
                                                 "错误信息|使用普通端口号无法连接上传服务器！",
                                                 "错误信息|使用加密端口号无法连接上传服务器！"}));
    EXPECT_EQ(rows(), 0);
}

TEST_F(TransferSettings, TheTestGoesThroughASocks5ProxyWithTheTypedCredentials)
{
    simtax::TaxServer server;
    ASSERT_GT(server.start(), 0);
    transfer_test::ChildProxy proxy;
    if (!proxy.startMicrosocks("clerk", " s3cret "))
        GTEST_SKIP() << "microsocks could not start: " << proxy.why();
    w_public_cssz w;
    run(w, [&] {
        fill(w, "SOCK5");
        w.em_uploadport.setText(std::to_string(server.port()));
        w.em_proxyport.setText(std::to_string(proxy.port()));
        w.pb_test_clicked();
        w.sle_userpasswd.setText("wrong");
        w.pb_test_clicked();
    });
    EXPECT_EQ(shown(), (std::vector<std::string>{"提示信息|恭喜，已成功连接上传服务器！",
                                                 "错误信息|使用普通端口号无法连接上传服务器！"}));
}

TEST_F(TransferSettings, TheModuleCodeAndTheClientsCheckOpenTheWindow)
{
    fifunctions::registerSettingsWindows();
    EXPECT_EQ(fiinvoice::classOfModuleCode("00070003"), "w_public_cssz");
    auto w = fiinvoice::createModuleWindow("w_public_cssz");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowType(), rt::WindowType::Response);
    // The client's check finds the port missing, says so and opens the window
    // with the field's code.
    SettingsRow r;
    r.uploadport = "";
    addRow(r);
    auto client = makeClient();
    std::string opened;
    QTimer::singleShot(50, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || top->windowTitle().toStdString() != "货运发票－抄报网址设置") continue;
            opened = "open";
            top->close();
            break;
        }
    });
    EXPECT_FALSE(client->of_checkparameter(true));
    EXPECT_EQ(opened, "open");
}

} // namespace

namespace {

TEST_F(TransferSettings, AProxyTheControlRefusesEndsTheTestWithTheClientsMessage)
{
    w_public_cssz w;
    auto control = std::make_unique<RecordingControl>();
    control->ipport = false;
    RecordingControl* rec = control.get();
    w.ole_inet.ole_object = std::move(control);
    run(w, [&] {
        fill(w, "SOCK4");
        w.pb_test_clicked();
    });
    EXPECT_EQ(shown(), std::vector<std::string>{"错误信息|代理方式连接服务器参数设置错误！"});
    EXPECT_EQ(rec->calls.front(), "SetProxyServerType(1,,)");
    for (const std::string& call : rec->calls) EXPECT_EQ(call.rfind("IsServerCanConnect", 0), std::string::npos);
}

} // namespace
