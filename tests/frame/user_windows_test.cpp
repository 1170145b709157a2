// The frame's user windows headless on a real SQLite file with the scripted
// message service: adding and modifying users (checks, hashed passwords,
// access), own password change (messages, salted hash written, the
// session's checks following the change, refused and failing writes).
#include "frame/frame_globals.h"
#include "frame/w_system_identity.h"
#include "frame/user_credentials.h"
#include "frame/w_system_user_modify.h"
#include "frame/w_system_users_edit.h"
#include "frame_fixture.h"
#include "runtime/transaction.h"
#include "services/password_hash.h"

#include <any>

namespace {

class UserWindows : public FrameInstallation {
protected:
    void SetUp() override
    {
        FrameInstallation::SetUp();
        openDatabase();
    }
    // Logs `name` in as the login does: the session names the user and keeps
    // the stored value it verified against.
    void loggedIn(const std::string& name, const std::string& yhlx)
    {
        gs_yhmc = name;
        gs_yhlx = yhlx;
        gs_login_credential = frm::readUserCredential(rt::sqlca(), name).value_or("");
    }
    std::string yhkl(const std::string& name) { return column("select yhkl from tn000003 where yhmc = ?", name); }
    // Types the three texts and confirms; answers the one message shown.
    std::string changeOwn(const std::string& old, const std::string& n1, const std::string& n2,
                          std::string* focused = nullptr)
    {
        messages.clear();
        w_system_user_modify w;
        openAndRun(w, [&] {
            w.sle_passwd_old.setText(old);
            w.sle_passwd_new1.setText(n1);
            w.sle_passwd_new2.setText(n2);
            w.p_ok_clicked();
            if (focused) *focused = w.sle_passwd_old.hasFocus() ? "old" : w.sle_passwd_new1.hasFocus() ? "new1" : "";
            EXPECT_EQ(w.sle_passwd_new1.text(), n1);   // the texts stay
            w.p_exit_clicked();
        });
        EXPECT_EQ(messages.callCount(), 1u);
        return messages.callCount() ? messages.lastCall().title + "|" + messages.lastCall().text : "";
    }
    bool identityAccepts(const std::string& typed)
    {
        messages.clear();
        w_system_identity w;
        rt::message().returnValue.reset();
        openAndRun(w, [&] {
            w.sle_passwd.setText(typed);
            w.p_ok_clicked();
            if (w.isOpen()) w.p_cancel_clicked();
        });
        const auto* s = std::any_cast<std::string>(&rt::message().returnValue);
        return s && *s == "1";
    }
};

TEST_F(UserWindows, OwnPasswordChecksInOrder)
{
    addUser("clerk", svc::hashPassword("old"), "2", "0");
    loggedIn("clerk", "2");
    const std::string before = yhkl("clerk");
    const struct { const char* old; const char* n1; const char* n2; const char* shown; const char* focus; } cases[] = {
        {"old", "a", "A", "出错信息|新口令不一致，请重新输入！", "new1"},
        {"old", "a", "a ", "出错信息|新口令不一致，请重新输入！", "new1"},
        {"bad", "a", "b", "出错信息|新口令不一致，请重新输入！", "new1"},   // only the first check speaks
        {"Old", "a", "a", "出错信息|原始口令错误，请重新输入！", "old"},
        {"", "a", "a", "出错信息|原始口令错误，请重新输入！", "old"},
    };
    for (const auto& c : cases) {
        std::string focus;
        EXPECT_EQ(changeOwn(c.old, c.n1, c.n2, &focus), c.shown) << c.old << "/" << c.n1 << "/" << c.n2;
        EXPECT_EQ(focus, c.focus) << c.old;
        EXPECT_EQ(yhkl("clerk"), before);
    }
}

TEST_F(UserWindows, OwnPasswordChangeIsStoredHashedAndFollowedByTheSession)
{
    addUser("clerk", std::string("legacy"), "2", "0");   // clear value of an earlier version
    loggedIn("clerk", "2");
    EXPECT_EQ(changeOwn("legacy", "新口令1", "新口令1"), "提示信息|口令修改成功！");
    const std::string stored = yhkl("clerk");
    EXPECT_TRUE(svc::isPasswordHash(stored));
    EXPECT_NE(stored.find("pbkdf2"), std::string::npos);
    EXPECT_TRUE(svc::verifyPassword("新口令1", stored));
    EXPECT_EQ(gs_login_credential, stored);
    EXPECT_TRUE(identityAccepts("新口令1"));
    EXPECT_FALSE(identityAccepts("legacy"));
    // Unchanged texts a second time: the old one is no longer the password.
    EXPECT_EQ(changeOwn("legacy", "新口令1", "新口令1"), "出错信息|原始口令错误，请重新输入！");
    // Empty new password, also stored as a hash, then the empty old one works.
    EXPECT_EQ(changeOwn("新口令1", "", ""), "提示信息|口令修改成功！");
    EXPECT_TRUE(svc::isPasswordHash(yhkl("clerk")));
    EXPECT_TRUE(svc::verifyPassword("", yhkl("clerk")));
    EXPECT_EQ(changeOwn("", "x", "x"), "提示信息|口令修改成功！");
}

TEST_F(UserWindows, OwnPasswordFailuresKeepTheOldOne)
{
    addUser("clerk", std::nullopt, "2", "0");   // a missing value is the empty password
    loggedIn("clerk", "2");
    rt::Transaction& tx = rt::sqlca();
    tx.execute("create trigger refuse before update on tn000003 begin select raise(abort, 'no'); end");
    ASSERT_EQ(tx.commit(), 0);
    EXPECT_EQ(changeOwn("", "n", "n"), "出错信息|口令修改失败！");
    EXPECT_EQ(gs_login_credential, "");
    EXPECT_TRUE(identityAccepts(""));
    tx.execute("drop trigger refuse");
    ASSERT_EQ(tx.commit(), 0);
    // The row was deleted meanwhile: nothing is written.
    tx.execute("delete from tn000003 where yhmc = 'clerk'");
    ASSERT_EQ(tx.commit(), 0);
    EXPECT_EQ(changeOwn("", "n", "n"), "出错信息|口令修改失败！");
    EXPECT_EQ(column("select count(*) from tn000003 where yhmc = ?", "clerk"), "0");
}

// --- adding and modifying users --------------------------------------------

class UserEdit : public UserWindows {
protected:
    void SetUp() override
    {
        UserWindows::SetUp();
        addUser("admin", svc::hashPassword("adminpw"), "1", "10");
        loggedIn("admin", "1");
    }
    // Types into a field as the user does (raises the change events).
    static void type(w_system_users_edit& w, const char* column, const std::string& text)
    {
        w.dw_data.setcolumn(column);
        w.dw_data.settext(text);
        w.dw_data.accepttext();
    }
    // The hints the fixture leaves empty, as the add window would store them.
    void hintsOfOne()
    {
        rt::sqlca().execute("update tn000003 set fpsyzs = 1, bssyts = 1, isenter = '1' where fpsyzs is null");
        ASSERT_EQ(rt::sqlca().commit(), 0);
    }
    std::string count(const std::string& name)
    {
        return column("select count(*) from tn000003 where yhmc = ?", name);
    }
    std::string returned()
    {
        const auto* s = std::any_cast<std::string>(&rt::message().returnValue);
        return s ? *s : "<none>";
    }
};

TEST_F(UserEdit, AddStoresTheTrimmedUserWithAHashedPassword)
{
    w_system_users_add w;
    rt::message().returnValue.reset();
    openAndRun(w, "1", [&] {
        EXPECT_EQ(w.dw_data.rowcount(), 1);
        EXPECT_EQ(w.dw_data.getitemstring(1, "yhlx"), "2");
        EXPECT_EQ(w.dw_data.getitemstring(1, "fpsyzs"), "1");
        EXPECT_EQ(w.dw_data.getitemstring(1, "passwd"), "");
        EXPECT_FALSE(w.pb_save.enabled());
        type(w, "yhmc", "  新用户 ");
        EXPECT_TRUE(w.pb_save.enabled());
        type(w, "passwd", "secret");
        messages.queueAnswer(2);   // No: nothing happens
        w.pb_save_clicked();
        EXPECT_EQ(count("新用户"), "0");
        EXPECT_TRUE(w.pb_save.enabled());
        messages.queueAnswer(1);
        w.pb_save_clicked();
        EXPECT_EQ(messages.lastCall().text, "数据保存成功！");
        EXPECT_FALSE(w.pb_save.enabled());
        EXPECT_EQ(w.dw_data.getitemstring(1, "yhmc"), "新用户");
        // A second save updates the same row.
        type(w, "fpsyzs", "25");
        messages.queueAnswer(1);
        w.pb_save_clicked();
        EXPECT_EQ(messages.lastCall().text, "数据保存成功！");
        w.pb_exit_clicked();
    });
    EXPECT_EQ(returned(), "1");
    EXPECT_EQ(count("新用户"), "1");
    const std::string stored = yhkl("新用户");
    EXPECT_NE(stored, "secret");
    EXPECT_TRUE(svc::isPasswordHash(stored));
    EXPECT_TRUE(svc::verifyPassword("secret", stored));
    EXPECT_EQ(column("select fpsyzs || '/' || bssyts || '/' || yhlx || '/' || isidkl || '/' || xzbz || '/' || isenter "
                     "from tn000003 where yhmc = ?", "新用户"),
              "25/1/2/10/0/1");
    EXPECT_EQ(gs_yhmc, "admin");
}

TEST_F(UserEdit, ChecksStopAtTheFirstFailure)
{
    const std::string tenHan = "一二三四五六七八九十";
    const struct { std::string name; const char* yhlx; double fp; double bs; const char* text; const char* col; } cases[] = {
        {"  ", "2", 0, 1, "用户名称内容不能为空！", "yhmc"},
        {tenHan + "一", "2", 1, 1, "用户名称内容最长不超过２０个字符与数字或１０个汉字！", "yhmc"},
        {"abc\xc3\xa9", "2", 1, 1, "用户名称内容中含有非法字符：\xc3\xa9", "yhmc"},
        {"u", "3", 1, 1, "选择用户类型！", "yhlx"},
        {"u", "1", 0, 1, "发票剩余张数为１－９９９９的数！", "fpsyzs"},
        {"u", "1", 10000, 1, "发票剩余张数为１－９９９９的数！", "fpsyzs"},
        {"u", "1", 9999, 0, "报税剩余天数为１－９９９９的数！", "bssyts"},
        {"u", "1", 1, -1, "报税剩余天数为１－９９９９的数！", "bssyts"},
    };
    w_system_users_add w;
    openAndRun(w, "1", [&] {
        for (const auto& c : cases) {
            messages.clear();
            w.dw_data.setitem(1, "yhmc", rt::Value(c.name));
            w.dw_data.setitem(1, "yhlx", rt::Value(std::string(c.yhlx)));
            w.dw_data.setitem(1, "fpsyzs", rt::Value(c.fp));
            w.dw_data.setitem(1, "bssyts", c.bs < 0 ? rt::Value() : rt::Value(c.bs));
            EXPECT_EQ(w.wf_save_data(true), -1) << c.text;
            ASSERT_EQ(messages.callCount(), 1u) << c.text;
            EXPECT_EQ(messages.lastCall().title, "错误信息");
            EXPECT_EQ(messages.lastCall().text, c.text);
            EXPECT_EQ(w.dw_data.getcolumnname(), c.col) << c.text;
        }
        // Ten Chinese characters and the limits pass; the empty password too.
        w.dw_data.setitem(1, "yhmc", rt::Value(tenHan));
        w.dw_data.setitem(1, "yhlx", rt::Value(std::string("1")));
        w.dw_data.setitem(1, "fpsyzs", rt::Value(9999.0));
        w.dw_data.setitem(1, "bssyts", rt::Value(1.0));
        EXPECT_EQ(w.wf_save_data(false), 1);
        w.pb_exit_clicked();
    });
    EXPECT_TRUE(svc::verifyPassword("", yhkl(tenHan)));
    EXPECT_TRUE(svc::isPasswordHash(yhkl(tenHan)));
}

TEST_F(UserEdit, RefusedSaveKeepsTheFormAndStoresNothing)
{
    addUser("dup", svc::hashPassword("x"), "2", "10");
    const std::string before = yhkl("dup");
    w_system_users_add w;
    rt::message().returnValue.reset();
    openAndRun(w, "1", [&] {
        type(w, "yhmc", "dup");
        type(w, "passwd", "other");
        EXPECT_EQ(w.wf_save_data(false), -2);
        EXPECT_EQ(messages.lastCall().title, "出错信息");
        EXPECT_EQ(messages.lastCall().text, "数据保存失败！");
        EXPECT_TRUE(w.pb_save.enabled());
        EXPECT_EQ(w.dw_data.getitemstring(1, "passwd"), "other");
        // Renamed, the same form saves as a new user.
        type(w, "yhmc", "dup2");
        EXPECT_EQ(w.wf_save_data(false), 1);
        w.pb_exit_clicked();
    });
    EXPECT_EQ(returned(), "1");
    EXPECT_EQ(yhkl("dup"), before);
    EXPECT_TRUE(svc::verifyPassword("other", yhkl("dup2")));
}

TEST_F(UserEdit, ModifyKeepsOrReplacesThePasswordAndFollowsTheSession)
{
    addUser("clerk", std::string("legacy"), "2", " 01");
    hintsOfOne();
    const struct { const char* parm; const char* user; } opens[] = {{"20clerk", "clerk"}, {"21admin", "admin"}};
    for (const auto& o : opens) {
        const std::string before = yhkl(o.user);
        const std::string sessionBefore = gs_login_credential;
        {
            w_system_users_modify w;
            openAndRun(w, o.parm, [&] {
                EXPECT_EQ(w.dw_data.getitemstring(1, "yhmc"), o.user);
                EXPECT_EQ(w.dw_data.getitemstring(1, "passwd"), "");   // never the stored value
                EXPECT_FALSE(w.pb_save.enabled());
                type(w, "bssyts", "30");
                EXPECT_EQ(w.wf_save_data(false), 1);
                w.pb_exit_clicked();
            });
        }
        EXPECT_EQ(yhkl(o.user), before) << o.parm;                   // empty box: kept
        EXPECT_EQ(gs_login_credential, sessionBefore) << o.parm;
        {
            w_system_users_modify w;
            openAndRun(w, o.parm, [&] {
                type(w, "passwd", "新的");
                EXPECT_EQ(w.wf_save_data(false), 1);
                w.pb_exit_clicked();
            });
        }
        EXPECT_TRUE(svc::verifyPassword("新的", yhkl(o.user))) << o.parm;
        EXPECT_EQ(column("select bssyts || xzbz from tn000003 where yhmc = ?", o.user), "300");
    }
    EXPECT_EQ(column("select isidkl from tn000003 where yhmc = ?", "clerk"), "01");
    // The logged-in administrator: the session checks follow the new password.
    EXPECT_EQ(gs_yhmc, "admin");
    EXPECT_EQ(gs_login_credential, yhkl("admin"));
    EXPECT_TRUE(identityAccepts("新的"));
    EXPECT_FALSE(identityAccepts("adminpw"));
}

TEST_F(UserEdit, OnlyAnAdministratorAddsOrEditsOthers)
{
    addUser("clerk", svc::hashPassword("c"), "2", "11");
    hintsOfOne();
    rt::sqlca().execute("update tn000003 set xzbz = '1' where yhmc = 'clerk'");
    ASSERT_EQ(rt::sqlca().commit(), 0);
    loggedIn("clerk", "2");
    // Refused, and invalid open texts: an empty form on which a save does nothing.
    const struct { bool add; const char* parm; } refused[] = {
        {true, "1"}, {false, "20admin"}, {false, "21admin"}, {false, "3"}, {false, "2"}, {false, "2xclerk"}};
    for (const auto& r : refused) {
        std::unique_ptr<w_system_users_edit> w;
        if (r.add) w = std::make_unique<w_system_users_add>();
        else w = std::make_unique<w_system_users_modify>();
        rt::message().returnValue.reset();
        messages.clear();
        openAndRun(*w, r.parm, [&] {
            EXPECT_EQ(w->dw_data.rowcount(), 0) << r.parm;
            EXPECT_EQ(w->wf_save_data(true), -4) << r.parm;
            w->pb_exit_clicked();
        });
        EXPECT_EQ(returned(), "0") << r.parm;
        EXPECT_EQ(messages.callCount(), 0u) << r.parm;
    }
    // The own row, even when the open text claims another user ("20"): only
    // the password and the two hints are written.
    w_system_users_modify w;
    openAndRun(w, "20clerk", [&] {
        w.dw_data.setitem(1, "yhlx", rt::Value(std::string("1")));   // not editable on the form
        type(w, "fpsyzs", "7");
        type(w, "passwd", "c2");
        EXPECT_EQ(w.wf_save_data(false), 1);
        w.pb_exit_clicked();
    });
    EXPECT_EQ(column("select yhlx || fpsyzs || isidkl || xzbz from tn000003 where yhmc = ?", "clerk"), "27111");
    EXPECT_EQ(gs_login_credential, yhkl("clerk"));
    EXPECT_TRUE(identityAccepts("c2"));
}

} // namespace
