// The frame's maintenance windows headless on a real SQLite file and a real
// config.ini, with scripted message boxes, folder dialog and web browser:
// the backup folder (reading, saving, the close rule, the clerk's case), tool
// removal (listing by style, ticks, removal counting and failures), the
// upgrade settings (loading, the check's messages, the nine keys saved in one
// write around other keys, a cipher that fails, the connection test against a
// loopback listener), the value-added page and the about box.
#include "frame/frame_globals.h"
#include "frame/frame_windows.h"
#include "frame/navigation.h"
#include "frame/uo_internet.h"
#include "frame/w_system_about.h"
#include "frame/w_system_address.h"
#include "frame/w_system_backuppath.h"
#include "frame/w_system_uninstall.h"
#include "frame/w_system_upgrade.h"
#include "frame_fixture.h"
#include "tests/support/focus.h"
#include "runtime/default_program.h"
#include "runtime/file_dialog.h"
#include "runtime/profile.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "services/nvo_profile.h"
#include "services/secret_text.h"
#include "tests/support/loopback_listener.h"
#include "tests/transfer/client_fixture.h"
#include "tests/transfer/transfer_fixture.h"
#include "tests/support/shown_boxes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// "title|text" of every box shown since the last clear.
std::vector<std::string> shown(const rt::ScriptedMessageService& m) { return fitest::shownBoxes(m); }

std::string readBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// --- backup folder -----------------------------------------------------------

class BackupPath : public FrameInstallation {
protected:
    void SetUp() override
    {
        FrameInstallation::SetUp();
        openDatabase();
        gs_backuppath_bm = "tolvmern";
        gs_yhlx = "1";
        backup = dir / "backup";
        fs::create_directories(backup);
    }
    void storeRow(const std::string& key, const std::optional<std::string>& path)
    {
        rt::Transaction& tx = rt::sqlca();
        tx.execute("insert into tn000021 (fpbm, path) values (?, ?)",
                   {rt::Value(key), path ? rt::Value(*path) : rt::Value()});
        ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
        ASSERT_EQ(tx.commit(), 0);
    }
    std::vector<std::pair<std::string, std::string>> rows()
    {
        std::vector<std::pair<std::string, std::string>> out;
        auto c = rt::sqlca().query("select fpbm, path from tn000021 order by fpbm", {},
                                   {rt::ColType::String, rt::ColType::String});
        while (c.next()) out.emplace_back(c.value(0).toString(), c.value(1).isNull() ? "<null>" : c.value(1).toString());
        return out;
    }
    fs::path backup;
    rt::ScriptedFileDialogService dialogs;
    rt::ScopedFileDialogService scopedDialogs{rt::fileDialogService(), dialogs};
};

TEST_F(BackupPath, FirstStartRefusesToCloseUntilAFolderIsSaved)
{
    w_system_backuppath w;
    std::vector<std::string> seen;
    openAndRun(w, [&] {
        EXPECT_EQ(w.sle_path.text(), "");
        w.p_exit_clicked();
        EXPECT_TRUE(w.isOpen());
        w.p_save_clicked();
        // The folder ends in a separator, as a drive root does: stored as chosen.
        dialogs.queueFolder(backup.string() + "/");
        w.p_brower_clicked();
        EXPECT_EQ(w.sle_path.text(), backup.string() + "/");
        EXPECT_EQ(dialogs.folderCalls().back().title, "请选择备份路径");
        w.p_save_clicked();
        seen = shown(messages);
        w.p_exit_clicked();
    });
    EXPECT_FALSE(w.isOpen());
    EXPECT_EQ(seen, (std::vector<std::string>{"提示信息|备份路径错误，请更改备份路径！", "出错信息|备份路径不能为空！",
                                              "提示信息|更改备份路径成功！"}));
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, std::string>>{{"tolvmern", backup.string() + "/"}}));
}

TEST_F(BackupPath, AStoredRowIsChangedInPlaceWhateverTheCaseOfItsKey)
{
    const fs::path other = dir / "other";
    fs::create_directories(other);
    storeRow("TolvMern", backup.string());
    w_system_backuppath w;
    openAndRun(w, [&] {
        EXPECT_EQ(w.sle_path.text(), backup.string());
        dialogs.queueFolder(other.string());
        w.p_brower_clicked();
        w.p_save_clicked();
        w.p_exit_clicked();
    });
    EXPECT_FALSE(w.isOpen());
    EXPECT_EQ(shown(messages), std::vector<std::string>{"提示信息|更改备份路径成功！"});
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, std::string>>{{"TolvMern", other.string()}}));
}

TEST_F(BackupPath, AnUnusableStoredFolderKeepsTheWindowAndDropsAnUnsavedChoice)
{
    struct Case {
        const char* what;
        std::optional<std::string> stored;
    };
    const fs::path gone = dir / "gone";
    const Case cases[] = {{"deleted folder", gone.string()}, {"null path", std::nullopt}};
    for (const Case& c : cases) {
        rt::sqlca().execute("delete from tn000021");
        ASSERT_EQ(rt::sqlca().commit(), 0);
        storeRow("tolvmern", c.stored);
        messages.clear();
        w_system_backuppath w;
        std::vector<std::string> seen;
        std::string afterRefusal;
        openAndRun(w, [&] {
            EXPECT_EQ(w.sle_path.text(), c.stored.value_or("")) << c.what;
            w.p_save_clicked();   // the shown text itself
            dialogs.queueFolder(backup.string());
            w.p_brower_clicked();
            w.p_exit_clicked();   // chosen but not saved
            afterRefusal = w.sle_path.text();
            dialogs.queueFolder(backup.string());
            w.p_brower_clicked();
            w.p_save_clicked();
            seen = shown(messages);
            w.p_exit_clicked();
        });
        EXPECT_FALSE(w.isOpen()) << c.what;
        EXPECT_EQ(afterRefusal, c.stored.value_or("")) << c.what;
        const std::vector<std::string> expected = {
            c.stored ? "出错信息|备份路径不存在，请重新更改备份路径！" : "出错信息|备份路径不能为空！",
            "提示信息|备份路径错误，请更改备份路径！", "提示信息|更改备份路径成功！"};
        EXPECT_EQ(seen, expected) << c.what;
    }
}

TEST_F(BackupPath, ACancelledDialogLeavesTheFieldAndAFailedWriteKeepsTheRow)
{
    storeRow("tolvmern", backup.string());
    rt::Transaction& tx = rt::sqlca();
    tx.execute("create trigger refuse before update on tn000021 begin select raise(abort, 'no'); end");
    ASSERT_EQ(tx.commit(), 0);
    const fs::path other = dir / "other";
    fs::create_directories(other);
    w_system_backuppath w;
    openAndRun(w, [&] {
        w.p_brower_clicked();   // nothing queued: cancelled
        EXPECT_EQ(w.sle_path.text(), backup.string());
        EXPECT_TRUE(fitest::hasFocus(w.sle_path));
        dialogs.queueFolder(other.string());
        w.p_brower_clicked();
        w.p_save_clicked();
        EXPECT_EQ(w.sle_path.text(), other.string());
        w.p_exit_clicked();   // the stored folder is still usable
    });
    EXPECT_FALSE(w.isOpen());
    EXPECT_EQ(shown(messages), std::vector<std::string>{"出错信息|更改备份路径失败！"});
    EXPECT_EQ(rows(), (std::vector<std::pair<std::string, std::string>>{{"tolvmern", backup.string()}}));
}

TEST_F(BackupPath, ADatabaseThatCannotBeReadDoesNotTrapTheUser)
{
    rt::sqlca().execute("drop table tn000021");
    ASSERT_EQ(rt::sqlca().commit(), 0);
    w_system_backuppath w;
    openAndRun(w, [&] {
        EXPECT_EQ(w.sle_path.text(), "");
        dialogs.queueFolder(backup.string());
        w.p_brower_clicked();
        w.p_save_clicked();
        w.p_exit_clicked();
    });
    EXPECT_FALSE(w.isOpen());
    EXPECT_EQ(shown(messages), std::vector<std::string>{"出错信息|更改备份路径失败！"});
}

TEST_F(BackupPath, AClerkHasTheWindowOnlyWhileTheStoredFolderIsUnusable)
{
    gs_yhlx = "2";
    {
        storeRow("tolvmern", backup.string());
        w_system_backuppath w;
        bool ran = false;
        openAndRun(w, [&] { ran = true; });
        EXPECT_FALSE(ran);
        EXPECT_FALSE(w.isOpen());
    }
    fs::remove(backup);
    w_system_backuppath w;
    bool ran = false;
    openAndRun(w, [&] {
        ran = true;
        fs::create_directories(backup);   // the start-up case: the folder is made good
        w.p_exit_clicked();
    });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(w.isOpen());
    EXPECT_TRUE(messages.calls().empty());
}

// --- tool removal --------------------------------------------------------------

class Uninstall : public FrameInstallation {
protected:
    void SetUp() override
    {
        FrameInstallation::SetUp();
        gs_yhlx = "1";
        gds_navigation_a = std::make_unique<rt::DataStore>(frm::d_x_data_navigation());
        fs::create_directories(dir / "ini");
    }
    void TearDown() override
    {
        gds_navigation_a.reset();
        FrameInstallation::TearDown();
    }
    void tool(const std::string& code, const std::string& name)
    {
        const long r = gds_navigation_a->insertrow(0);
        gds_navigation_a->setitem(r, "yhlx", rt::Value(std::string("1")));
        gds_navigation_a->setitem(r, "xmlcode", rt::Value(code));
        gds_navigation_a->setitem(r, "appname", rt::Value(name));
        gds_navigation_a->setitem(r, "command", rt::Value(std::string("kesrmodule")));
    }
    void style(const std::optional<std::string>& s)
    {
        fs::remove(dir / "ini" / "config.ini");
        if (s) ASSERT_TRUE(rt::setProfileString((dir / "ini" / "config.ini").string(), "TOLVMERN", "Style", *s));
    }
    std::vector<std::string> listed(w_system_uninstall& w)
    {
        std::vector<std::string> out;
        for (long i = 1; i <= w.dw_data.rowcount(); ++i) out.push_back(w.dw_data.getitemstring(i, "bm"));
        return out;
    }
};

TEST_F(Uninstall, ListsTheToolsOfTheStylesFolderOnly)
{
    tool("00001", "甲");
    tool("00002", "乙");
    tool("00003", "丙");
    writeFile("iniA/00001.xml", "a");
    writeFile("iniB/00002.xml", "b");
    writeFile("iniB/00003.xml", "b");
    const struct { std::optional<std::string> style; std::vector<std::string> codes; } cases[] = {
        {std::string("0"), {"00001"}},  {std::string("1"), {"00002", "00003"}}, {std::string("2"), {"00002", "00003"}},
        {std::string(""), {"00002", "00003"}}, {std::nullopt, {"00002", "00003"}},
    };
    for (const auto& c : cases) {
        style(c.style);
        w_system_uninstall w;
        std::vector<std::string> codes;
        bool enabled = true;
        openAndRun(w, [&] {
            codes = listed(w);
            enabled = w.pb_uninstall.enabled();
            rt::close(w);
        });
        EXPECT_EQ(codes, c.codes) << c.style.value_or("<missing>");
        EXPECT_FALSE(enabled);
        EXPECT_EQ(w.title(), "插件卸载");
    }
}

TEST_F(Uninstall, ACodeThatIsNoPlainFileNameIsNeverUsedInAPath)
{
    tool("../victim", "坏");
    tool("sub/x", "坏");
    writeFile("victim.xml", "keep");
    fs::create_directories(dir / "iniB" / "sub");
    writeFile("iniB/sub/x.xml", "keep");
    style("1");
    w_system_uninstall w;
    std::vector<std::string> codes;
    openAndRun(w, [&] {
        codes = listed(w);
        rt::close(w);
    });
    EXPECT_TRUE(codes.empty());
    for (const char* code : {"../victim", ".", "..", "a\\b", "c:d", ""}) EXPECT_FALSE(w_system_uninstall::plainCode(code)) << code;
    EXPECT_TRUE(w_system_uninstall::plainCode("00001"));
    EXPECT_TRUE(fs::exists(dir / "victim.xml"));
}

TEST_F(Uninstall, TicksFollowClicksAndTheButtonFollowsTheTicks)
{
    tool("00001", "甲");
    tool("00002", "乙");
    writeFile("iniB/00001.xml", "b");
    writeFile("iniB/00002.xml", "b");
    style("1");
    w_system_uninstall w;
    openAndRun(w, [&] {
        EXPECT_EQ(w.dw_data.clicked(10, 10, 0, "bm_t"), 1);   // the header: nothing
        EXPECT_FALSE(w.pb_uninstall.enabled());
        w.dw_data.clicked(10, 10, 1, "name");
        w.dw_data.clicked(10, 10, 2, "name");
        EXPECT_TRUE(w.pb_uninstall.enabled());
        EXPECT_TRUE(w.dw_data.isselected(1));
        w.dw_data.clicked(10, 10, 1, "name");
        EXPECT_EQ(w.dw_data.getitemstring(1, "xzbz"), "0");
        EXPECT_FALSE(w.dw_data.isselected(1));
        EXPECT_TRUE(w.pb_uninstall.enabled());
        w.dw_data.clicked(10, 10, 2, "name");
        EXPECT_FALSE(w.pb_uninstall.enabled());
        rt::close(w);
    });
    EXPECT_TRUE(messages.calls().empty());
}

TEST_F(Uninstall, RemovalCountsOnlyRealRemovalsAndNamesTheFailures)
{
    tool("00001", "甲");
    tool("00002", "乙");
    tool("00003", "丙");
    writeFile("iniA/00001.xml", "a");
    writeFile("iniB/00001.xml", "b");
    writeFile("iniB/00002.xml", "b");
    // A description "file" that cannot be deleted: a folder with something in it.
    fs::create_directories(dir / "iniB" / "00003.xml");
    writeFile("iniB/00003.xml/inside", "x");
    style("1");
    w_system_uninstall w;
    std::vector<std::string> afterNo, afterYes, seen;
    openAndRun(w, [&] {
        w.pb_uninstall.setEnabled(true);
        w.pb_uninstall_clicked();   // nothing ticked
        w.dw_data.clicked(1, 1, 1, "name");
        w.dw_data.clicked(1, 1, 3, "name");
        messages.queueAnswer(2);
        w.pb_uninstall_clicked();
        afterNo = listed(w);
        messages.queueAnswer(1);
        w.pb_uninstall_clicked();
        afterYes = listed(w);
        EXPECT_TRUE(w.pb_uninstall.enabled());
        w.pb_uninstall_clicked();   // nothing ticked any more
        seen = shown(messages);
        rt::close(w);
    });
    EXPECT_EQ(afterNo, (std::vector<std::string>{"00001", "00002", "00003"}));
    EXPECT_EQ(afterYes, (std::vector<std::string>{"00002", "00003"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"提示信息|请选择所要删除的工具！", "提示信息|是否删除所选工具？",
                                              "提示信息|是否删除所选工具？", "出错信息|下列工具无法卸载：丙！",
                                              "提示信息|卸载完毕，请重新启动本系统！",
                                              "提示信息|请选择所要删除的工具！"}));
    EXPECT_FALSE(fs::exists(dir / "iniA" / "00001.xml"));   // both folders, whatever the style
    EXPECT_FALSE(fs::exists(dir / "iniB" / "00001.xml"));
    EXPECT_TRUE(fs::exists(dir / "iniB" / "00002.xml"));
}

TEST_F(Uninstall, OnlyFailuresGiveNoRestartNotice)
{
    tool("00003", "丙");
    fs::create_directories(dir / "iniB" / "00003.xml");
    writeFile("iniB/00003.xml/inside", "x");
    style("1");
    w_system_uninstall w;
    openAndRun(w, [&] {
        w.dw_data.clicked(1, 1, 1, "name");
        messages.queueAnswer(1);
        w.pb_uninstall_clicked();
        rt::close(w);
    });
    EXPECT_EQ(shown(messages),
              (std::vector<std::string>{"提示信息|是否删除所选工具？", "出错信息|下列工具无法卸载：丙！"}));
}

// --- decision 22 ---------------------------------------------------------------

TEST_F(FrameInstallation, TheAdministratorsWindowsCloseForAnyoneElse)
{
    frm::registerFrameWindows();
    gs_yhlx = "2";
    for (const char* cls : {"w_system_uninstall", "w_system_upgrade", "w_system_skpkl_modify", "w_system_cspkl_modify",
                            "w_system_users"}) {
        auto w = rt::createWindow(cls);
        ASSERT_TRUE(w) << cls;
        bool ran = false;
        openAndRun(*w, [&] { ran = true; });
        EXPECT_FALSE(ran) << cls;
        EXPECT_FALSE(w->isOpen()) << cls;
    }
    EXPECT_TRUE(messages.calls().empty());
}

// --- about box and value-added page ------------------------------------------------

class AboutAndPage : public FrameInstallation {
protected:
    void SetUp() override
    {
        FrameInstallation::SetUp();
        gds_navigation_a = std::make_unique<rt::DataStore>(frm::d_x_data_navigation());
    }
    void TearDown() override
    {
        gds_navigation_a.reset();
        FrameInstallation::TearDown();
    }
    void module(const std::string& name, const std::string& version, const std::string& date)
    {
        const long r = gds_navigation_a->insertrow(0);
        gds_navigation_a->setitem(r, "appname", rt::Value(name));
        gds_navigation_a->setitem(r, "version", rt::Value(version));
        gds_navigation_a->setitem(r, "vdate", rt::Value(date));
    }
};

TEST_F(AboutAndPage, TheAboutBoxShowsTheGlobalsAndKeepsItsModuleListHidden)
{
    gs_apptitle = "货物运输业增值税专用发票税控系统";
    gs_appversion = "";
    gs_appdate = "";
    module("", "x", "y");   // skipped, yet the next entry is not the first row
    module("货运发票", "1.0.3", "2013-05-01");
    module("", "", "");
    module("清单", "", "2013-06-01");
    w_system_about w;
    std::string other;
    openAndRun(w, [&] {
        EXPECT_EQ(w.title(), "关于");
        EXPECT_EQ(w.st_name.text(), gs_apptitle);
        EXPECT_EQ(w.st_version.text(), "");
        EXPECT_EQ(w.st_date.text(), "");
        EXPECT_FALSE(w.mle_other.visible());
        EXPECT_FALSE(w.st_copyright2.visible());
        other = w.mle_other.text();
        rt::close(w);
    });
    EXPECT_EQ(other, "\r\n\r\n货运发票\r\n2013-05-01    1.0.3\r\n\r\n清单\r\n2013-06-01    ");
    gds_navigation_a->reset();
    EXPECT_EQ(w_system_about::moduleList(), "");
}

TEST_F(AboutAndPage, TheValueAddedPageHandsItsAddressToTheBrowserAndLeavesNoWindow)
{
    rt::RecordingWebBrowser browser;
    rt::ScopedWebBrowser scoped(rt::webBrowser(), browser);
    const std::string ini = (dir / "ini" / "config.ini").string();
    fs::create_directories(dir / "ini");
    struct Case {
        std::optional<std::string> setting;
        std::vector<std::string> opened;
    } cases[] = {
        {std::nullopt, {w_system_address::kDefaultProductPage}},
        {std::string("http://intranet.example/product/"), {"http://intranet.example/product/"}},
        {std::string("file:///etc/passwd"), {}},
        {std::string("tolvupdateapp"), {}},
    };
    for (const Case& c : cases) {
        browser.opened.clear();
        fs::remove(ini);
        if (c.setting) ASSERT_TRUE(rt::setProfileString(ini, "TOLVMERN", "ProductPage", *c.setting));
        w_system_address w;
        bool ran = false;
        openAndRun(w, [&] { ran = true; });
        EXPECT_FALSE(ran);
        EXPECT_FALSE(w.isOpen());
        EXPECT_EQ(browser.opened, c.opened) << c.setting.value_or("<default>");
    }
    EXPECT_EQ(std::string(w_system_address::kDefaultProductPage).rfind("https://", 0), 0u);
    browser.answer = false;   // no browser came up: still no message
    w_system_address w;
    openAndRun(w, [] {});
    EXPECT_FALSE(w.isOpen());
    EXPECT_TRUE(messages.calls().empty());
}

// --- upgrade settings ---------------------------------------------------------------

class FrameUpgradeSettings : public FrameInstallation {
protected:
    void SetUp() override
    {
        FrameInstallation::SetUp();
        gs_yhlx = "1";
        fs::create_directories(dir / "ini");
        ini = (dir / "ini" / "config.ini").string();
    }
    void put(const std::string& key, const std::string& value)
    {
        ASSERT_TRUE(rt::setProfileString(ini, "UPGRADE", key, value));
    }
    std::string key(const std::string& k) { return rt::profileValue(ini, "UPGRADE", k).value_or("<missing>"); }
    std::string password()
    {
        nvo_profile p;
        std::string pw, why;
        return p.of_upgrade_read_userpasswd(pw, why) ? pw : "!" + why;
    }
    std::string ini;
};

TEST_F(FrameUpgradeSettings, LoadingFollowsTheStoredProxyType)
{
    struct Case {
        const char* stored;
        const char* shown;
        bool hostOn, loginOn;
        const char* host;
        const char* user;
    } cases[] = {
        {"SOCK5", "SOCK5", true, true, "proxy.example", "u"},
        {"sock5", "SOCK5", true, true, "proxy.example", "u"},
        {"HTTP", "HTTP", true, false, "proxy.example", ""},
        {"SOCK4", "SOCK4", true, false, "proxy.example", ""},
        {"直连", "直连", false, false, "", ""},
        {"", "直连", false, false, "", ""},
        {"FTP", "直连", false, false, "", ""},
    };
    nvo_profile p;
    ASSERT_TRUE(p.of_upgrade_write_userpasswd("pw 1"));
    put("ProxyHost", "proxy.example");
    put("ProxyPort", "1080");
    put("UserName", "u");
    put("UploadHost", "upgrade.example");
    put("UploadPort", "8080");
    for (const Case& c : cases) {
        put("ProxyType", c.stored);
        w_system_upgrade w;
        openAndRun(w, [&] {
            EXPECT_EQ(w.title(), "系统升级设置");
            EXPECT_EQ(w.sle_uploadhost.text(), "upgrade.example");
            EXPECT_EQ(w.em_uploadport.text(), "8080");
            EXPECT_EQ(w.ddlb_proxytype.text(), c.shown) << c.stored;
            EXPECT_EQ(w.sle_proxyhost.enabled(), c.hostOn) << c.stored;
            EXPECT_EQ(w.em_proxyport.enabled(), c.hostOn) << c.stored;
            EXPECT_EQ(w.sle_username.enabled(), c.loginOn) << c.stored;
            EXPECT_EQ(w.sle_userpasswd.enabled(), c.loginOn) << c.stored;
            EXPECT_EQ(w.sle_proxyhost.text(), c.host) << c.stored;
            EXPECT_EQ(w.sle_username.text(), c.user) << c.stored;
            EXPECT_EQ(w.sle_userpasswd.text(), c.loginOn ? "pw 1" : "") << c.stored;
            EXPECT_FALSE(w.rb_uploadtype_httpport.visible());
            EXPECT_TRUE(w.rb_uploadtype_httpport.checked());
            rt::close(w);
        });
    }
    EXPECT_TRUE(messages.calls().empty());
}

TEST_F(FrameUpgradeSettings, TheCheckSpeaksInOrderAndPutsTheFocusOnTheField)
{
    put("ProxyType", "SOCK5");
    struct Case {
        const char* host;
        const char* port;
        const char* proxyhost;
        const char* proxyport;
        const char* user;
        const char* shown;
        const char* focus;
    } cases[] = {
        {"  ", "8080", "p", "1080", "u", "请录入升级服务器网址！", "sle_uploadhost"},
        {"h", "", "p", "1080", "u", "请录入升级服务器端口号！", "em_uploadport"},
        {"h", "0", "p", "1080", "u", "升级服务器端口号应为1－65535！", "em_uploadport"},
        {"h", "99999", "p", "1080", "u", "升级服务器端口号应为1－65535！", "em_uploadport"},
        {"h", "8080", " ", "1080", "u", "请录入代理服务器网址！", "sle_proxyhost"},
        {"h", "8080", "p", "", "u", "请录入代理服务器端口号！", "em_proxyport"},
        {"h", "8080", "p", "65536", "u", "代理服务器端口号应为1－65535！", "em_proxyport"},
        {"h", "8080", "p", "1080", "  ", "请录入用户名称！", "sle_username"},
    };
    const std::string before = readBytes(ini);
    for (const Case& c : cases) {
        messages.clear();
        w_system_upgrade w;
        std::string focus;
        openAndRun(w, [&] {
            w.sle_uploadhost.setText(c.host);
            w.em_uploadport.setText(c.port);
            w.sle_proxyhost.setText(c.proxyhost);
            w.em_proxyport.setText(c.proxyport);
            w.sle_username.setText(c.user);
            w.pb_save_clicked();
            focus = fitest::focusedControl(w);
            rt::close(w);
        });
        EXPECT_EQ(shown(messages), std::vector<std::string>{std::string("提示信息|") + c.shown}) << c.shown;
        EXPECT_EQ(focus, c.focus) << c.shown;
    }
    EXPECT_EQ(readBytes(ini), before);
}

TEST_F(FrameUpgradeSettings, TheNineKeysAreSavedInOneWriteAroundEverythingElse)
{
    const std::string head = "; settings\r\n[TOLVMERN]\r\nStyle=0\r\n\r\n[UPGRADE]\r\nUploadType=2\r\nTimeOutSec=900\r\n"
                             "PortType=1\r\nTips=1\r\n";
    const std::string tail = "[OTHER]\r\nKey=值\r\n";
    fitest::writeBytes(dir / "ini" / "config.ini", rt::toGbk(head + tail));
    w_system_upgrade w;
    openAndRun(w, [&] {
        w.sle_uploadhost.setText("  upgrade.example ");
        w.em_uploadport.setText("8080");
        w.ddlb_proxytype.selectitem("SOCK5");
        w.ddlb_proxytype_selectionchanged();
        w.sle_proxyhost.setText("proxy.example");
        w.em_proxyport.setText("1080");
        w.sle_username.setText("用户");
        w.sle_userpasswd.setText(" pass word ");
        w.pb_save_clicked();
        EXPECT_EQ(w.sle_uploadhost.text(), "upgrade.example");
        rt::close(w);
    });
    EXPECT_EQ(shown(messages), std::vector<std::string>{"提示信息|数据保存成功！"});
    const std::map<std::string, std::string> expected = {
        {"UploadHost", "upgrade.example"}, {"UploadPort", "8080"}, {"UploadType", "1"}, {"ProxyType", "SOCK5"},
        {"ProxyHost", "proxy.example"},    {"ProxyPort", "1080"},  {"UserName", "用户"}, {"Tips", "0"},
        {"TimeOutSec", "900"},             {"PortType", "1"},
    };
    for (const auto& [k, v] : expected) EXPECT_EQ(key(k), v) << k;
    EXPECT_TRUE(svc::isSealedSecret(key("UserPasswd")));
    EXPECT_EQ(password(), " pass word ");
    // Every other line stays byte for byte, in its place.
    const std::string now = rt::fromGbk(readBytes(ini));
    EXPECT_EQ(now.rfind("; settings\r\n[TOLVMERN]\r\nStyle=0\r\n\r\n[UPGRADE]\r\nUploadType=1\r\nTimeOutSec=900\r\n"
                        "PortType=1\r\nTips=0\r\n",
                        0),
              0u)
        << now;
    EXPECT_NE(now.find("\r\n" + tail), std::string::npos);

    // Back to a direct connection: the proxy keys are stored empty.
    messages.clear();
    w_system_upgrade again;
    openAndRun(again, [&] {
        EXPECT_EQ(again.sle_userpasswd.text(), " pass word ");
        again.ddlb_proxytype.selectitem("直连");
        again.ddlb_proxytype_selectionchanged();
        EXPECT_FALSE(again.sle_proxyhost.enabled());
        EXPECT_EQ(again.sle_proxyhost.text(), "proxy.example");   // shown, not stored
        again.pb_save_clicked();
        rt::close(again);
    });
    for (const char* k : {"ProxyHost", "ProxyPort", "UserName", "UserPasswd"}) EXPECT_EQ(key(k), "") << k;
    EXPECT_EQ(key("ProxyType"), "直连");
}

TEST_F(FrameUpgradeSettings, ACipherThatFailsFailsTheWholeSave)
{
    put("UploadHost", "old.example");
    nvo_profile p;
    ASSERT_TRUE(p.of_upgrade_write_userpasswd("old"));   // makes the key
    const std::string before = readBytes(ini);
    ASSERT_EQ(::chmod((dir / svc::kSecretKeyFile).c_str(), 0644), 0);   // open to others: refused
    w_system_upgrade w;
    openAndRun(w, [&] {
        messages.clear();
        w.sle_uploadhost.setText("new.example");
        w.em_uploadport.setText("80");
        w.ddlb_proxytype.selectitem("SOCK5");
        w.ddlb_proxytype_selectionchanged();
        w.sle_proxyhost.setText("p");
        w.em_proxyport.setText("1080");
        w.sle_username.setText("u");
        w.sle_userpasswd.setText("new");
        w.pb_save_clicked();
        rt::close(w);
    });
    EXPECT_EQ(shown(messages), std::vector<std::string>{"出错信息|数据保存失败！"});
    EXPECT_EQ(readBytes(ini), before);
}

TEST_F(FrameUpgradeSettings, AStoredPasswordThatDoesNotOpenIsReportedNotShownEmpty)
{
    put("ProxyType", "SOCK5");
    put("UserPasswd", std::string(svc::kSecretMark) + "AAAAdamaged");
    w_system_upgrade w;
    openAndRun(w, [&] {
        EXPECT_EQ(w.sle_userpasswd.text(), "");
        rt::close(w);
    });
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().title, "错误信息");
    EXPECT_NE(messages.lastCall().text.find("代理密码"), std::string::npos);
}

TEST_F(FrameUpgradeSettings, TheConnectionTestUsesTheFormAndStoresNothing)
{
    put("UploadHost", "stored.example");
    put("UploadPort", "1");
    const std::string before = readBytes(ini);
    fitest::LoopbackListener server;
    ASSERT_GT(server.port(), 0);
    const int closed = transfer_test::freeLoopbackPort();
    w_system_upgrade w;
    std::vector<std::string> seen;
    openAndRun(w, [&] {
        w.sle_uploadhost.setText("127.0.0.1");
        w.em_uploadport.setText(std::to_string(server.port()));
        w.pb_test_clicked();
        w.em_uploadport.setText(std::to_string(closed));
        w.pb_test_clicked();
        seen = shown(messages);
        rt::close(w);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"提示信息|恭喜，已成功连接升级服务器！", "错误信息|无法连接升级服务器！"}));
    EXPECT_EQ(readBytes(ini), before);
}

TEST_F(FrameUpgradeSettings, TheTestHandsTheProxyOfTheFormToTheTransferObject)
{
    struct Case {
        const char* type;
        std::vector<std::string> calls;
    } cases[] = {
        {"SOCK5", {"SetProxyServerType(2,u, pw )", "SetProxyIPPort(p,1080)", "SetRecTimes(600)",
                   "IsServerCanConnect(h,8080)"}},
        {"HTTP", {"SetProxyServerType(0,,)", "SetProxyIPPort(p,1080)", "SetRecTimes(600)", "IsServerCanConnect(h,8080)"}},
        {"直连", {"SetProxyServerType(3,,)", "SetRecTimes(600)", "IsServerCanConnect(h,8080)"}},
    };
    for (const Case& c : cases) {
        w_system_upgrade w;
        auto control = std::make_unique<RecordingControl>();
        RecordingControl* rec = control.get();
        w.ole_inet().ole_object = std::move(control);
        openAndRun(w, [&] {
            w.sle_uploadhost.setText("h");
            w.em_uploadport.setText("8080");
            w.ddlb_proxytype.selectitem(c.type);
            w.ddlb_proxytype_selectionchanged();
            w.sle_proxyhost.setText("p");
            w.em_proxyport.setText("1080");
            w.sle_username.setText("u");
            w.sle_userpasswd.setText(" pw ");
            w.pb_test_clicked();
            rt::close(w);
        });
        EXPECT_EQ(rec->calls, c.calls) << c.type;
    }
}

} // namespace

namespace {

TEST_F(FrameUpgradeSettings, AProxyTheControlRefusesEndsTheTestWithTheClientsMessage)
{
    w_system_upgrade w;
    auto control = std::make_unique<RecordingControl>();
    control->ipport = false;
    RecordingControl* rec = control.get();
    w.ole_inet().ole_object = std::move(control);
    openAndRun(w, [&] {
        w.sle_uploadhost.setText("h");
        w.em_uploadport.setText("8080");
        w.ddlb_proxytype.selectitem("HTTP");
        w.ddlb_proxytype_selectionchanged();
        w.sle_proxyhost.setText("p");
        w.em_proxyport.setText("1080");
        w.pb_test_clicked();
        rt::close(w);
    });
    EXPECT_EQ(shown(messages), std::vector<std::string>{"错误信息|代理方式连接服务器参数设置错误！"});
    for (const std::string& call : rec->calls) EXPECT_EQ(call.rfind("IsServerCanConnect", 0), std::string::npos);
}

} // namespace
