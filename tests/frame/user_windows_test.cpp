// The frame's user windows headless on a real SQLite file with the scripted
// message service: own password change (messages, salted hash written, the
// session's checks following the change, refused and failing writes).
#include "frame/frame_globals.h"
#include "frame/w_system_identity.h"
#include "frame/user_credentials.h"
#include "frame/w_system_user_modify.h"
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

} // namespace
