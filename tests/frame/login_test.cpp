// Login, lock and identity check headless on a real SQLite file with the
// scripted message service: the messages, salted hashes (stored, clear text
// upgraded once, never shown back), failing update and commit.
#include "frame/frame_globals.h"
#include "frame/w_system_identity.h"
#include "frame/w_system_locking.h"
#include "frame/w_system_login.h"
#include "frame_fixture.h"
#include "runtime/gui/window.h"
#include "runtime/transaction.h"
#include "services/password_hash.h"

#include <sqlite3.h>

#include <any>

namespace {

class Login : public FrameInstallation {
protected:
    void SetUp() override
    {
        FrameInstallation::SetUp();
        openDatabase();
        gs_yhmc = "before";
        gs_yhlx = "before";
        gs_login_credential.clear();
    }
    // Opens the window as the frame does (its ue_open runs at once here).
    std::unique_ptr<w_system_login> openLogin()
    {
        auto w = std::make_unique<w_system_login>();
        w->open();
        w->ue_open();
        return w;
    }
    std::string yhkl(const std::string& name) { return column("select yhkl from tn000003 where yhmc = ?", name); }
    std::string isidkl(const std::string& name)
    {
        return column("select isidkl from tn000003 where yhmc = ?", name);
    }
    static std::string answer()
    {
        const auto* s = std::any_cast<std::string>(&rt::message().returnValue);
        return s ? *s : "<none>";
    }
    // Confirm in a window shown modally, as the frame's start opens it.
    std::string loginModally(const std::string& name, const std::string& password, bool tick)
    {
        w_system_login w;
        rt::message().returnValue.reset();
        openAndRun(w, [&] {
            w.ddlb_name.setText(name);
            w.sle_passwd.setText(password);
            w.cbx_yhkl.setChecked(tick);
            w.p_ok.clicked();
            if (w.isOpen()) w.p_cancel.clicked();
        });
        return answer();
    }
};

TEST_F(Login, MessagesOfTheConfirm)
{
    addUser("admin", svc::hashPassword("Secret 1"), "1", "10");
    addUser("clerk", svc::hashPassword(""), "2", "10");
    auto w = openLogin();
    EXPECT_EQ(w->ddlb_name.totalitems(), 2);
    EXPECT_EQ(w->ddlb_name.text(), "");
    struct Case { const char* name; const char* password; const char* message; };
    const Case cases[] = {
        {"", "x", "请选择用户名！"},
        {"admin", "secret 1", "口令错误，请重新输入！"},
        {"admin", "Secret 1 ", "口令错误，请重新输入！"},
        {"admin", "", "口令错误，请重新输入！"},
    };
    for (const Case& c : cases) {
        messages.clear();
        w->ddlb_name.setText(c.name);
        w->sle_passwd.setText(c.password);
        w->p_ok_clicked();
        ASSERT_EQ(messages.callCount(), 1u) << c.name << "/" << c.password;
        EXPECT_EQ(messages.lastCall().title, "出错信息");
        EXPECT_EQ(messages.lastCall().text, c.message);
        EXPECT_EQ(messages.lastCall().icon, rt::Icon::StopSign);
    }
    EXPECT_EQ(w->sle_passwd.selectedtext(), "");   // an empty refused text
    w->sle_passwd.setText("wrong");
    w->ddlb_name.setText("admin");
    w->p_ok_clicked();
    EXPECT_EQ(w->sle_passwd.selectedtext(), "wrong");
    // A name no longer among the rows read.
    messages.clear();
    w->ids_data->reset();
    w->p_ok_clicked();
    EXPECT_EQ(messages.lastCall().text, "用户名不存在，请重新选择！");
    EXPECT_EQ(gs_yhmc, "before");
    EXPECT_EQ(isidkl("admin"), "10");
}

TEST_F(Login, SuccessStoresTheFlagAndSetsTheGlobals)
{
    addUser("admin", svc::hashPassword("pw"), "1", "10");
    addUser("clerk", svc::hashPassword(""), "0", "10");
    EXPECT_EQ(loginModally("admin", "pw", true), "1");
    EXPECT_EQ(isidkl("admin"), "11");
    EXPECT_EQ(gs_yhmc, "admin");
    EXPECT_EQ(gs_yhlx, "1");
    EXPECT_EQ(gs_login_credential, yhkl("admin"));   // the hash, not the password
    EXPECT_EQ(loginModally("clerk", "", false), "1");
    EXPECT_EQ(isidkl("clerk"), "10");
    EXPECT_EQ(gs_yhlx, "2");
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST_F(Login, ClearTextIsAcceptedOnceAndReplacedByItsHash)
{
    addUser("old", std::string("plain"), "2", "10");
    EXPECT_EQ(loginModally("old", "plain", false), "1");
    const std::string stored = yhkl("old");
    EXPECT_TRUE(svc::isPasswordHash(stored));
    EXPECT_EQ(stored.find("plain"), std::string::npos);
    EXPECT_TRUE(svc::verifyPassword("plain", stored));
    // The next login checks the hash; the same clear text typed as a
    // "password" equal to the old stored text is no longer a match by text.
    EXPECT_EQ(loginModally("old", "plain", false), "1");
    EXPECT_EQ(yhkl("old"), stored);
    EXPECT_NE(loginModally("old", stored, false), "1");
}

TEST_F(Login, RememberedUserIsChosenButNoPasswordIsFilled)
{
    addUser("a", svc::hashPassword("1"), "2", "10");
    addUser("b", svc::hashPassword("2"), "2", "11");
    addUser("c", svc::hashPassword("3"), "2", "01");
    {
        // Two flagged users: nothing chosen.
        auto w = openLogin();
        EXPECT_EQ(w->ddlb_name.text(), "");
        const struct { int item; bool tick; } picks[] = {{1, false}, {2, true}, {3, true}};
        for (const auto& p : picks) {
            w->sle_passwd.setText("typed");
            w->ddlb_name.selectitem(p.item);
            w->ddlb_name_selectionchanged();
            EXPECT_EQ(w->cbx_yhkl.checked(), p.tick) << p.item;
            EXPECT_EQ(w->sle_passwd.text(), "");   // never filled
        }
    }
    rt::sqlca().execute("update tn000003 set isidkl = '10' where yhmc = 'c'");
    ASSERT_EQ(rt::sqlca().commit(), 0);
    auto w = openLogin();
    EXPECT_EQ(w->ddlb_name.text(), "b");
    EXPECT_TRUE(w->cbx_yhkl.checked());
    EXPECT_EQ(w->sle_passwd.text(), "");
    EXPECT_EQ(w->sle_passwd.limit(), 20);
}

TEST_F(Login, FailingUpdateOrCommitKeepsTheWindowOpen)
{
    addUser("admin", svc::hashPassword("pw"), "1", "10");
    for (const char* when : {"UPDATE", "COMMIT"}) {
        // A trigger that refuses the write, or a deferred check that fails at commit.
        rt::Transaction& tx = rt::sqlca();
        if (std::string(when) == "UPDATE") {
            tx.execute("create trigger refuse before update on tn000003 begin select raise(abort, 'no'); end");
        } else {
            tx.execute("create table guard (x integer references tn000003(yhmc) deferrable initially deferred)");
            tx.execute("create trigger refuse after update on tn000003 begin insert into guard values ('none'); end");
        }
        ASSERT_EQ(tx.commit(), 0) << tx.sqlerrtext;
        sqlite3_exec(tx.dbhandle(), "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
        auto w = openLogin();
        w->ddlb_name.setText("admin");
        w->sle_passwd.setText("pw");
        w->p_ok_clicked();
        EXPECT_EQ(gs_yhmc, "before") << when;
        EXPECT_EQ(isidkl("admin"), "10") << when;
        EXPECT_FALSE(tx.inTransaction()) << when;
        EXPECT_EQ(messages.callCount(), 0u);
        sqlite3_exec(tx.dbhandle(), "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
        tx.execute("drop trigger refuse");
        tx.execute("drop table if exists guard");
        ASSERT_EQ(tx.commit(), 0);
    }
}

TEST_F(Login, CancelAndOtherClosesAnswerZero)
{
    addUser("admin", svc::hashPassword("pw"), "1", "10");
    {
        w_system_login w;
        openAndRun(w, [&] { w.p_cancel.clicked(); });
        EXPECT_EQ(answer(), "0");
    }
    {
        w_system_login w;
        rt::message().returnValue = std::string("1");
        openAndRun(w, [&] { rt::close(w); });
        EXPECT_EQ(answer(), "0");
    }
    EXPECT_EQ(isidkl("admin"), "10");
    EXPECT_EQ(gs_yhmc, "before");
}

TEST_F(Login, LockOpensOnlyForTheLoggedInUsersPassword)
{
    addUser("admin", svc::hashPassword("pw"), "1", "10");
    ASSERT_EQ(loginModally("admin", "pw", false), "1");
    w_system_locking w;
    int refused = 0;
    openAndRun(w, [&] {
        EXPECT_EQ(w.sle_name.text(), "admin");
        rt::close(w);                           // refused: no way out but the password
        for (const char* wrong : {"PW", "pw ", ""}) {
            w.sle_passwd.setText(wrong);
            w.p_ok_clicked();
            if (w.isOpen()) ++refused;
        }
        EXPECT_EQ(w.sle_passwd.selectedtext(), "");
        w.sle_passwd.setText("pw");
        w.p_reset_clicked();
        EXPECT_EQ(w.sle_passwd.text(), "");
        w.sle_passwd.setText("pw");
        w.p_ok_clicked();
    });
    EXPECT_FALSE(w.isOpen());
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(messages.callCount(), 3u);
    EXPECT_EQ(messages.lastCall().text, "口令错误，请重新输入！");
}

TEST_F(Login, IdentityCheckAgainstTheUsersRow)
{
    addUser("admin", svc::hashPassword("pw"), "1", "10");
    ASSERT_EQ(loginModally("admin", "pw", false), "1");
    const struct { const char* typed; bool ok; bool cancel; const char* result; size_t messages; } cases[] = {
        {"pw", true, false, "1", 0}, {"Pw", true, true, "0", 1}, {"pw", false, true, "0", 0}};
    for (const auto& c : cases) {
        messages.clear();
        w_system_identity w;
        openAndRun(w, [&] {
            w.sle_passwd.setText(c.typed);
            if (c.ok) w.p_ok_clicked();
            if (c.cancel) w.p_cancel_clicked();
        });
        EXPECT_EQ(answer(), c.result) << c.typed;
        EXPECT_EQ(messages.callCount(), c.messages) << c.typed;
    }
    // A password changed in the user's row since the login counts.
    rt::sqlca().execute("update tn000003 set yhkl = ? where yhmc = 'admin'", {rt::Value(svc::hashPassword("new"))});
    ASSERT_EQ(rt::sqlca().commit(), 0);
    w_system_identity w;
    openAndRun(w, [&] {
        w.sle_passwd.setText("new");
        w.p_ok_clicked();
    });
    EXPECT_EQ(answer(), "1");
}

TEST(PasswordHash, StoredFormVerifiesAndNeverHoldsThePassword)
{
    const std::string a = svc::hashPassword("密码 1");
    const std::string b = svc::hashPassword("密码 1");
    EXPECT_NE(a, b);   // fresh salt
    EXPECT_TRUE(svc::isPasswordHash(a));
    EXPECT_TRUE(svc::verifyPassword("密码 1", a));
    EXPECT_FALSE(svc::verifyPassword("密码 2", a));
    EXPECT_FALSE(svc::verifyPassword("密码 1", a.substr(0, a.size() - 2)));   // damaged: never clear text
    EXPECT_TRUE(svc::verifyPassword("plain", "plain"));
    EXPECT_FALSE(svc::verifyPassword("Plain", "plain"));
    EXPECT_LE(a.size(), 255u);
}

} // namespace
