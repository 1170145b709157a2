// The frame's user windows headless on a real SQLite file with the scripted
// message service: the user list and the own record (ticks, access, the
// children they open), adding and modifying users (checks, hashed passwords,
// access), own password change (messages, salted hash written, the
// session's checks following the change, refused and failing writes).
#include "frame/frame_globals.h"
#include "frame/w_system_identity.h"
#include "frame/user_credentials.h"
#include "frame/w_system_user_modify.h"
#include "frame/frame_windows.h"
#include "frame/w_system_users.h"
#include "frame/w_system_users_edit.h"
#include "frame_fixture.h"
#include "runtime/transaction.h"
#include "services/password_hash.h"

#include <any>
#include <functional>
#include <map>
#include <vector>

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

// --- the user list and the own record ----------------------------------------

// Stands in for a child window: records its open text and whether its opener
// was hidden, and closes at once with a canned return text.
struct ChildLog {
    std::vector<std::string> opened;   // "class:parm"
    std::map<std::string, std::string> answer;
    std::function<void(const std::string&)> before;   // runs before the answer
    rt::Window* opener = nullptr;
    bool openerHidden = true;
};
ChildLog* gChildren = nullptr;

class ChildStub : public w_ancestor {
public:
    explicit ChildStub(std::string cls) : w_ancestor(cls), cls_(std::move(cls)) { setWindowType(rt::WindowType::Response); }
    long open() override
    {
        w_ancestor::open();
        const std::string parm = rt::message().stringParm();
        gChildren->opened.push_back(cls_ + ":" + parm);
        post("answer", [this] {
            if (gChildren->opener && gChildren->opener->visible()) gChildren->openerHidden = false;
            if (gChildren->before) gChildren->before(cls_);
            auto it = gChildren->answer.find(cls_);
            if (it == gChildren->answer.end()) rt::close(*this);
            else rt::closewithreturn(*this, it->second);
        });
        return 0;
    }

private:
    std::string cls_;
};

class UserList : public UserEdit {
protected:
    void SetUp() override
    {
        UserEdit::SetUp();
        addUser("b", svc::hashPassword("b"), "2", "10");
        addUser("a", svc::hashPassword("a"), "1", "10");
        hintsOfOne();
        gChildren = &children;
        for (const char* cls : {"w_system_users_add", "w_system_users_modify", "w_system_identity"})
            rt::registerWindowClass(cls, [cls] { return std::make_unique<ChildStub>(cls); });
    }
    void TearDown() override
    {
        frm::registerFrameWindows();
        gChildren = nullptr;
        UserEdit::TearDown();
    }
    static std::string buttons(w_system_users& w)
    {
        std::string s;
        s += w.pb_select_all.visible() ? "A" : "-";
        s += w.pb_select_cancel.visible() ? "C" : "-";
        s += w.pb_del.enabled() ? "D" : "-";
        s += w.pb_modify.enabled() ? "M" : "-";
        return s;
    }
    static void click(w_system_users& w, long row) { w.dw_data.clicked(10, 10, row, "xzbz"); }
    std::string names(w_system_users& w)
    {
        std::string s;
        for (long r = 1; r <= w.dw_data.rowcount(); ++r) s += w.dw_data.getitemstring(r, "yhmc") + " ";
        return s;
    }
    ChildLog children;
};

TEST(UserWindowClasses, TheFrameOpensThemByClassName)
{
    frm::registerFrameWindows();
    EXPECT_NE(dynamic_cast<w_system_users*>(rt::createWindow("w_system_users").get()), nullptr);
    EXPECT_NE(dynamic_cast<w_system_user*>(rt::createWindow("w_system_user").get()), nullptr);
    EXPECT_NE(dynamic_cast<w_system_users_add*>(rt::createWindow("w_system_users_add").get()), nullptr);
    EXPECT_NE(dynamic_cast<w_system_users_modify*>(rt::createWindow("w_system_users_modify").get()), nullptr);
    EXPECT_NE(dynamic_cast<w_system_user_modify*>(rt::createWindow("w_system_user_modify").get()), nullptr);
}

TEST_F(UserList, OnlyTheAdministratorGetsTheList)
{
    loggedIn("b", "2");
    w_system_users w;
    openAndRun(w, [&] {});
    EXPECT_FALSE(w.isOpen());
    EXPECT_EQ(w.dw_data.rowcount(), 0);
    // Commands reached some other way do nothing for a clerk.
    w.pb_add_clicked();
    EXPECT_TRUE(children.opened.empty());
}

TEST_F(UserList, TicksDriveTheToolbar)
{
    w_system_users w;
    openAndRun(w, [&] {
        EXPECT_EQ(w.title(), "用户管理");
        EXPECT_EQ(names(w), "a admin b ");
        EXPECT_EQ(buttons(w), "A---");
        const struct { long row; const char* after; } clicks[] = {
            {0, "A---"}, {1, "-CDM"}, {3, "-CD-"}, {3, "-CDM"}, {1, "A---"}};
        for (const auto& c : clicks) {
            click(w, c.row);
            EXPECT_EQ(buttons(w), c.after) << c.row;
        }
        click(w, 2);
        EXPECT_TRUE(w.dw_data.isselected(2));
        click(w, 2);
        EXPECT_FALSE(w.dw_data.isselected(2));
        w.pb_select_all.clicked();
        EXPECT_EQ(buttons(w), "-CDM");   // modify checks the ticks itself
        EXPECT_EQ(w.dw_data.getitemstring(3, "xzbz"), "1");
        messages.clear();
        w.pb_modify_clicked();
        EXPECT_EQ(messages.lastCall().text, "请选择一条记录进行修改！");
        w.pb_select_cancel.clicked();
        EXPECT_EQ(buttons(w), "A---");
        EXPECT_EQ(w.dw_data.getitemstring(3, "xzbz"), "0");
        w.pb_exit.clicked();
    });
    // An empty table: only add and close.
    rt::sqlca().execute("delete from tn000003");
    ASSERT_EQ(rt::sqlca().commit(), 0);
    messages.clear();
    w_system_users empty;
    openAndRun(empty, [&] {
        EXPECT_EQ(buttons(empty), "----");
        EXPECT_FALSE(empty.pb_select_cancel.visible());
        empty.pb_select_all.clicked();
        EXPECT_EQ(buttons(empty), "----");
        empty.pb_del_clicked();
        empty.pb_modify_clicked();
        empty.pb_exit.clicked();
    });
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST_F(UserList, AddAndModifyOpenTheirWindows)
{
    w_system_users w;
    children.opener = &w;
    openAndRun(w, [&] {
        w.pb_add_clicked();              // closed without saving: ticks stay
        click(w, 3);
        children.answer["w_system_users_modify"] = "1";
        w.pb_modify_clicked();           // another user: no identity check
        EXPECT_EQ(buttons(w), "A---");   // reloaded
        click(w, 2);                     // the logged-in user
        children.answer["w_system_identity"] = "0";
        w.pb_modify_clicked();
        EXPECT_EQ(buttons(w), "-CDM");   // cancelled: nothing opened, ticks kept
        children.answer["w_system_identity"] = "1";
        children.answer["w_system_users_modify"] = "0";
        w.pb_modify_clicked();
        EXPECT_EQ(buttons(w), "-CDM");
        EXPECT_TRUE(w.visible());
        w.pb_exit.clicked();
    });
    const std::vector<std::string> expected = {"w_system_users_add:1", "w_system_users_modify:20b",
                                               "w_system_identity:", "w_system_identity:",
                                               "w_system_users_modify:21admin"};
    EXPECT_EQ(children.opened, expected);
    EXPECT_TRUE(children.openerHidden);
}

TEST_F(UserList, DeleteNeverTakesTheLoggedInUser)
{
    w_system_users w;
    openAndRun(w, [&] {
        w.pb_del_clicked();
        EXPECT_EQ(messages.lastCall().text, "请选择所要删除的记录！");
        w.pb_select_all.clicked();
        w.pb_del_clicked();
        EXPECT_EQ(messages.lastCall().title, "错误信息");
        EXPECT_EQ(messages.lastCall().text, "用户名称：admin 是当前登陆用户，不能被删除！");
        w.pb_select_cancel.clicked();
        click(w, 1);
        click(w, 3);
        messages.queueAnswer(2);
        w.pb_del_clicked();
        EXPECT_EQ(messages.lastCall().text, "是否删除所选记录？");
        EXPECT_EQ(messages.lastCall().defaultButton, 2);
        EXPECT_EQ(names(w), "a admin b ");
        // Refused by the database: reported after the reload, nobody gone.
        rt::sqlca().execute("create trigger refuse before delete on tn000003 begin select raise(abort, 'no'); end");
        ASSERT_EQ(rt::sqlca().commit(), 0);
        messages.queueAnswer(1);
        w.pb_del_clicked();
        EXPECT_EQ(messages.lastCall().text, "数据删除失败！");
        EXPECT_EQ(names(w), "a admin b ");
        EXPECT_EQ(buttons(w), "A---");
        rt::sqlca().execute("drop trigger refuse");
        ASSERT_EQ(rt::sqlca().commit(), 0);
        click(w, 1);
        click(w, 3);
        messages.queueAnswer(1);
        w.pb_del_clicked();
        EXPECT_EQ(messages.lastCall().text, "数据删除成功！");
        EXPECT_EQ(names(w), "admin ");
        w.pb_exit.clicked();
    });
    EXPECT_EQ(column("select group_concat(yhmc) from tn000003 where yhmc <> ?", ""), "admin");
}

TEST_F(UserList, OwnRecordOpensTheModifyWindowAfterTheIdentityCheck)
{
    loggedIn("b", "2");
    rt::sqlca().execute("update tn000003 set fpsyzs = 1000 where yhmc = 'b'");
    ASSERT_EQ(rt::sqlca().commit(), 0);
    w_system_user w;
    children.opener = &w;
    children.before = [](const std::string& cls) {
        if (cls == "w_system_users_modify") rt::sqlca().execute("update tn000003 set bssyts = 9 where yhmc = 'b'");
        rt::sqlca().commit();
    };
    openAndRun(w, [&] {
        EXPECT_EQ(w.title(), "用户管理");
        EXPECT_EQ(w.dw_data.getitemstring(1, "yhmc"), "b");
        EXPECT_EQ(w.dw_data.getitemstring(1, "fpsyzs"), "1000");
        EXPECT_TRUE(w.pb_modify.enabled());
        EXPECT_FALSE(w.dw_data.enabled());
        w.pb_modify_clicked();           // identity cancelled
        EXPECT_EQ(w.dw_data.getitemstring(1, "bssyts"), "1");
        children.answer["w_system_identity"] = "1";
        children.answer["w_system_users_modify"] = "1";
        w.pb_modify_clicked();
        EXPECT_EQ(w.dw_data.getitemstring(1, "bssyts"), "9");
        w.pb_exit.clicked();
    });
    const std::vector<std::string> expected = {"w_system_identity:", "w_system_identity:", "w_system_users_modify:21b"};
    EXPECT_EQ(children.opened, expected);
    EXPECT_TRUE(children.openerHidden);
    // A session user without a row: empty fields, no way to the modify window.
    gs_yhmc = "gone";
    w_system_user none;
    openAndRun(none, [&] {
        EXPECT_EQ(none.dw_data.rowcount(), 1);
        EXPECT_EQ(none.dw_data.getitemstring(1, "yhmc"), "");
        EXPECT_FALSE(none.pb_modify.enabled());
        none.pb_exit.clicked();
    });
    EXPECT_EQ(messages.callCount(), 0u);
}

} // namespace
