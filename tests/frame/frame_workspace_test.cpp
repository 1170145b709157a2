// The main frame's navigation groups, its built-in system items and the
// database backup at closing, on a private installation with a real
// database file.
#include "frame/frame_globals.h"
#include "frame/navigation.h"
#include "frame/workspace/builtin_items.h"
#include "frame/workspace/frame_backup.h"
#include "frame/workspace/nvo_x_workspace.h"
#include "runtime/gui/application.h"
#include "runtime/gui/window.h"
#include "runtime/transaction.h"
#include "services/datasource.h"
#include "services/install_path.h"
#include "tests/frame/frame_fixture.h"

#include <sqlite3.h>

namespace fs = std::filesystem;

namespace {

std::unique_ptr<rt::DataStore> navigationStore(int rows, const std::string& yhlx = "1")
{
    auto ds = std::make_unique<rt::DataStore>(frm::d_x_data_navigation());
    for (int i = 0; i < rows; ++i) {
        const long r = ds->insertrow(0);
        ds->setitem(r, "yhlx", rt::Value(yhlx));
        ds->setitem(r, "xmlcode", rt::Value("0000" + std::to_string(i + 1)));
        ds->setitem(r, "auxiname", rt::Value("登记项" + std::to_string(i + 1)));
        ds->setitem(r, "auxiserial", rt::Value(std::to_string(i + 1)));
    }
    return ds;
}

void layStores(int a, int h, int k, int n)
{
    gds_navigation_a = navigationStore(a);
    gds_navigation_h = navigationStore(h);
    gds_navigation_k = navigationStore(k);
    gds_navigation_n = navigationStore(n);
}

std::string joined(rt::DataStore& ds, const char* col)
{
    std::string s;
    for (long r = 1; r <= ds.rowcount(); ++r) s += (r > 1 ? "," : "") + ds.getitemstring(r, col);
    return s;
}

TEST(FrameGroups, TheGroupsFollowTheStoresThatHoldRows)
{
    struct Case {
        int a, h, k, n;
        const char* codes;
    };
    const Case cases[] = {
        {0, 0, 0, 0, "1103"},                 // invoice management even without a module
        {2, 0, 1, 0, "1103,1105"},
        {1, 1, 1, 1, "1103,1109,1107,1105"},  // table order, not numeric order
        {1, 0, 0, 2, "1103,1107"},
    };
    for (const Case& c : cases) {
        layStores(c.a, c.h, c.k, c.n);
        frm::nvo_x_workspace ws;
        EXPECT_TRUE(ws.of_read_configure());
        EXPECT_TRUE(ws.of_read_configure());   // a second run starts from an empty list
        EXPECT_EQ(joined(*ws.ids_navigation, "code"), c.codes);
        for (long r = 1; r <= ws.ids_navigation->rowcount(); ++r) {
            EXPECT_EQ(ws.ids_navigation->getitemstring(r, "objecttype"), "U");
            EXPECT_EQ(ws.ids_navigation->getitemstring(r, "groupname"), "功能导航");
            EXPECT_FALSE(ws.ids_navigation->getitemstring(r, "bitmapname").empty());
            EXPECT_EQ(ws.ids_navigation->getitemstring(r, "iconid"), ws.ids_navigation->getitemstring(r, "code"));
        }
    }
    layStores(0, 1, 1, 1);
    frm::nvo_x_workspace ws;
    ws.of_read_configure();
    EXPECT_EQ(joined(*ws.ids_navigation, "classname"), "uo_a_workspace,uo_h_workspace,uo_n_workspace,uo_k_workspace");
    EXPECT_EQ(joined(*ws.ids_navigation, "icontext"), "发票管理,扩展功能,系统设置,基础资料");
}

TEST(FrameGroups, BuiltInItemsByUserTypeAndStyle)
{
    struct Case {
        const char* yhlx;
        const char* type;
        const char* k;
        const char* n;
        const char* h;
    };
    const Case cases[] = {
        {"1", "0", "用户管理,登记项1", "更改备份路径,系统升级设置,税控盘口令修改,报税盘口令修改,登记项1", "登记项1"},
        {"2", "0", "用户管理,登记项1", "登记项1", "登记项1"},
        {"", "1", "用户管理,登记项1", "登记项1", "登记项1,增值服务"},
    };
    for (const Case& c : cases) {
        layStores(1, 0, 0, 0);
        // Registry rows carry "1" or "2" in yhlx; the built-in "0" rows sort before them.
        gds_navigation_h = navigationStore(1, "2");
        gds_navigation_k = navigationStore(1, "1");
        gds_navigation_n = navigationStore(1, "2");
        gs_yhlx = c.yhlx;
        gs_type = c.type;
        frm::of_auxidata_initial();
        EXPECT_EQ(joined(*gds_navigation_k, "auxiname"), c.k) << c.yhlx;
        EXPECT_EQ(joined(*gds_navigation_n, "auxiname"), c.n) << c.yhlx;
        EXPECT_EQ(joined(*gds_navigation_h, "auxiname"), c.h) << c.yhlx;
    }
    // The clerk's item opens the clerk's own record; the administrator's the user list.
    EXPECT_EQ(gds_navigation_k->getitemstring(1, "auxiclassname"), "w_system_user");
    EXPECT_EQ(gds_navigation_k->getitemstring(1, "yhlx"), "0");
    EXPECT_EQ(gds_navigation_k->getitemstring(1, "use"), "0");
    EXPECT_EQ(gds_navigation_k->getitemstring(1, "auxipicname"), ".\\image\\p_图标按钮_用户管理.jpg");
    EXPECT_EQ(gds_navigation_h->getitemstring(2, "auxiclassname"), "w_system_address");
    gs_yhlx.clear();
    gs_type.clear();
}

class FrameBackup : public FrameInstallation {
protected:
    void SetUp() override
    {
        FrameInstallation::SetUp();
        openDatabase();
        gs_backuppath_bm = frm::kBackupPathKey;
        rt::sqlca().execute("CREATE TABLE IF NOT EXISTS work (v TEXT)");
        rt::sqlca().execute("INSERT INTO work VALUES ('kept')");
        ASSERT_EQ(rt::sqlca().commit(), 0);
        database = *svc::installOrAbsolutePath(svc::lookupDataSource("tolvmern" + gs_database_version)->database);
    }
    void storeFolder(const std::string& key, const std::optional<std::string>& path)
    {
        rt::sqlca().execute("INSERT INTO tn000021 (fpbm, path) VALUES (?, ?)",
                            {rt::Value(key), path ? rt::Value(*path) : rt::Value()});
        ASSERT_EQ(rt::sqlca().sqlcode, 0) << rt::sqlca().sqlerrtext;
        ASSERT_EQ(rt::sqlca().commit(), 0);
    }
    // The rows of `work` in a database file, read through SQLite itself.
    static std::string workRows(const fs::path& file)
    {
        sqlite3* db = nullptr;
        std::string s;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_exec(db, "SELECT v FROM work", [](void* out, int, char** v, char**) {
                *static_cast<std::string*>(out) += v[0] ? v[0] : "";
                return 0;
            }, &s, nullptr);
        }
        sqlite3_close(db);
        return s.empty() ? "(none)" : s;
    }
    fs::path database;
    int pauses = 0;
    std::function<void()> pause = [this] { ++pauses; };
};

TEST_F(FrameBackup, TheFolderIsTheRowUnderTheKeyInAnyLetterCase)
{
    EXPECT_EQ(frm::of_get_pathname(), "");
    storeFolder("TOLVMERN", (dir / "bak").string());
    EXPECT_EQ(frm::of_get_pathname(), (dir / "bak").string());
}

TEST_F(FrameBackup, ClosingCompactsIntoTheFolderAndKeepsTheWorkingData)
{
    rt::ensureApplication();
    fs::create_directories(dir / "bak");
    writeFile("bak/backup.mdb", "an older backup");
    rt::Window frame("w_x_workspace");
    rt::open(frame);
    // The folder with or without a closing separator names the same file.
    for (const std::string folder : {(dir / "bak").string() + "\\", (dir / "bak").string()}) {
        EXPECT_TRUE(frm::of_backup_database(&frame, folder, pause));
        EXPECT_FALSE(frame.visible());
        EXPECT_FALSE(rt::sqlca().isConnected());
        EXPECT_EQ(workRows(dir / "bak/backup.mdb"), "kept");
        EXPECT_EQ(workRows(database), "kept");
        EXPECT_FALSE(fs::exists(dir / "bak\\backup.mdb"));
        openDatabase();
    }
    EXPECT_EQ(pauses, 2);
    rt::close(frame);
}

TEST_F(FrameBackup, NoFolderOrNoDatabaseMakesNoBackupButStillClosesTheConnection)
{
    fs::create_directories(dir / "bak");
    for (const std::string folder : {std::string(), std::string("   "), (dir / "missing").string()}) {
        EXPECT_FALSE(frm::of_backup_database(nullptr, folder, pause)) << folder;
        EXPECT_FALSE(rt::sqlca().isConnected());
        openDatabase();
    }
    fs::remove(database);
    EXPECT_FALSE(frm::of_backup_database(nullptr, (dir / "bak").string(), pause));
    EXPECT_FALSE(fs::exists(dir / "bak/backup.mdb"));
    EXPECT_EQ(pauses, 4);
}

} // namespace
