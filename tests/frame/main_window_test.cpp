// The frame's main window on a private installation with a real database
// file: its opening order (the backup-path window while the frame is still
// hidden), its two layouts and least size, the workspaces it opens through
// the holder and the sheets containers, and the backup written when it
// closes; and the frame program's road from the login to the main window on
// the demo installation.
#include "frame/frame_globals.h"
#include "frame/frame_start.h"
#include "frame/frame_windows.h"
#include "frame/furniture/uo_x_sheets.h"
#include "frame/navigation.h"
#include "frame/w_system_splash.h"
#include "frame/widgets/uo_x_outlookbar.h"
#include "frame/workspace/item_launcher.h"
#include "frame/workspace/uo_a_workspace.h"
#include "frame/workspace/uo_n_workspace.h"
#include "frame/widgets/uo_x_picturebutton.h"
#include "frame/workspace/w_x_workspace.h"
#include "invoice/module_settings.h"
#include "runtime/gui/application.h"
#include "runtime/gui/window.h"
#include "runtime/transaction.h"
#include "tests/frame/frame_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

std::unique_ptr<rt::DataStore> navigationStore(int rows)
{
    auto ds = std::make_unique<rt::DataStore>(frm::d_x_data_navigation());
    for (int i = 0; i < rows; ++i) {
        const long r = ds->insertrow(0);
        ds->setitem(r, "yhlx", rt::Value("1"));
        ds->setitem(r, "xmlcode", rt::Value("1000" + std::to_string(i + 1)));
        ds->setitem(r, "auxiname", rt::Value("登记项" + std::to_string(i + 1)));
        ds->setitem(r, "auxiserial", rt::Value(std::to_string(i + 1)));
    }
    return ds;
}

bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The count of a holder's entries.
int entries(const uo_x_slotholder& h)
{
    int limit = 0, count = 0;
    h.of_checkvalue(limit, count);
    return count;
}

// A table in a database file read through SQLite itself ("(none)" when empty).
std::string rowsOf(const fs::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    std::string s;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(db, sql, [](void* out, int, char** v, char**) {
            *static_cast<std::string*>(out) += v[0] ? v[0] : "";
            return 0;
        }, &s, nullptr);
    }
    sqlite3_close(db);
    return s.empty() ? "(none)" : s;
}

// What the backup-path window saw when the frame opened it.
struct BackupPathSeen {
    int opened = 0;
    bool frameVisible = true;
    int workspaces = -1;
    std::optional<rt::WindowState> frameState;
    std::function<void()> store;   // what the user stores before closing
};
BackupPathSeen seen;

// Stands in for the backup-path window: a response window that the user
// closes at once, after storing a folder when the test says so.
class BackupPathStandIn : public rt::Window {
public:
    BackupPathStandIn() : rt::Window("w_system_backuppath") { setWindowType(rt::WindowType::Response); }
    long open() override
    {
        ++seen.opened;
        if (auto* frame = dynamic_cast<frm::w_x_workspace*>(parentWindow())) {
            seen.frameVisible = frame->visible();
            seen.workspaces = entries(frame->uo_4);
            seen.frameState = frame->windowState();
        }
        post("close", [this] {
            if (seen.store) seen.store();
            rt::close(*this);
        });
        return 0;
    }
};

class MainWindow : public FrameInstallation {
protected:
    void SetUp() override
    {
        FrameInstallation::SetUp();
        openDatabase();
        gs_yhlx = "1";
        gs_type = "0";
        gs_yhmc = "管理员";
        gs_apptitle = "货运税控";
        gs_backuppath_bm = frm::kBackupPathKey;
        gds_navigation_a = navigationStore(1);
        gds_navigation_h = navigationStore(0);
        gds_navigation_k = navigationStore(1);
        gds_navigation_n = navigationStore(1);
        frm::registerFrameWindows();
        rt::registerWindowClass("w_system_backuppath", [] { return std::make_unique<BackupPathStandIn>(); });
        frm::w_x_workspace::setBackupPause([this] { ++pauses; });
        seen = BackupPathSeen{};
        rt::sqlca().execute("CREATE TABLE IF NOT EXISTS work (v TEXT)");
        rt::sqlca().execute("INSERT INTO work VALUES ('kept')");
        ASSERT_EQ(rt::sqlca().commit(), 0);
    }
    void TearDown() override
    {
        frame.reset();
        frm::w_x_workspace::setBackupPause(nullptr);
        rt::unregisterWindowClass("w_system_backuppath");
        for (auto* s : {&gds_navigation_a, &gds_navigation_h, &gds_navigation_k, &gds_navigation_n}) s->reset();
        gs_yhlx.clear();
        gs_type.clear();
        FrameInstallation::TearDown();
    }
    void storeFolder(const std::string& path)
    {
        rt::sqlca().execute("INSERT INTO tn000021 (fpbm, path) VALUES (?, ?)",
                            {rt::Value(frm::kBackupPathKey), rt::Value(path)});
        ASSERT_EQ(rt::sqlca().sqlcode, 0) << rt::sqlca().sqlerrtext;
        ASSERT_EQ(rt::sqlca().commit(), 0);
    }
    // Opens the frame and lets its posted opening run to its end.
    frm::w_x_workspace& openFrame()
    {
        frame = std::make_unique<frm::w_x_workspace>();
        rt::open(*frame);
        EXPECT_TRUE(waitFor([&] { return frame->visible(); }));
        return *frame;
    }
    // The frame laid out again in a plain window of this client size.
    void sizeTo(int width, int height)
    {
        frame->setWindowState(rt::WindowState::Normal);
        frame->setSize(width, height);
        QCoreApplication::processEvents();
    }
    int pauses = 0;
    std::unique_ptr<frm::w_x_workspace> frame;
};

struct Box {
    int x, y, width, height;
    bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Box& b)
{
    return o << b.x << "," << b.y << " " << b.width << "x" << b.height;
}
Box box(const rt::Control& c) { return {c.x(), c.y(), c.width(), c.height()}; }

TEST_F(MainWindow, OpeningAsksForTheMissingBackupFolderBeforeTheFrameShows)
{
    fs::create_directories(dir / "later");
    // The user stores a folder now; it counts only from the next start.
    seen.store = [&] { storeFolder((dir / "later").string()); };
    writeFile("tolvupdateapp", "#!/bin/sh\n: > upgrade-started\n");
    fs::permissions(dir / "tolvupdateapp", fs::perms::owner_all);

    frm::w_x_workspace& w = openFrame();
    EXPECT_EQ(seen.opened, 1);
    EXPECT_FALSE(seen.frameVisible);
    EXPECT_EQ(seen.workspaces, 1);   // the invoice-management workspace is already open
    EXPECT_EQ(seen.frameState, rt::WindowState::Maximized);
    EXPECT_EQ(w.is_pathname, "");
    EXPECT_EQ(w.title(), "货运税控");
    EXPECT_TRUE(waitFor([&] { return fs::exists(dir / "upgrade-started"); }));
    EXPECT_EQ(frm::itemLauncher(), &w.invo_auxifunc);

    rt::close(w);
    EXPECT_FALSE(w.visible());
    EXPECT_EQ(pauses, 1);
    EXPECT_FALSE(rt::sqlca().isConnected());
    EXPECT_FALSE(fs::exists(dir / "later" / "backup.mdb"));
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST_F(MainWindow, AStoredFolderOpensNoWindowAndTakesTheBackupAtClosing)
{
    const fs::path folder = dir / "bak";
    fs::create_directories(folder);
    storeFolder(folder.string() + "/");
    writeFile("bak/backup.mdb", "an older backup");

    frm::w_x_workspace& w = openFrame();
    EXPECT_EQ(seen.opened, 0);
    EXPECT_EQ(w.is_pathname, folder.string() + "/");
    rt::close(w);
    EXPECT_FALSE(rt::sqlca().isConnected());
    EXPECT_EQ(rowsOf(folder / "backup.mdb", "SELECT v FROM work"), "kept");
    EXPECT_EQ(rowsOf(dir / "database" / "tolvmern.mdb", "SELECT v FROM work"), "kept");
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST_F(MainWindow, AFolderGoneSinceItWasStoredAsksAgainAndMakesNoBackup)
{
    storeFolder((dir / "gone").string());
    frm::w_x_workspace& w = openFrame();
    EXPECT_EQ(seen.opened, 1);
    EXPECT_EQ(w.is_pathname, (dir / "gone").string());
    rt::close(w);
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST_F(MainWindow, LayoutsFollowTheStateAndTheDockBarsWidth)
{
    storeFolder(dir.string());
    frm::w_x_workspace& w = openFrame();
    sizeTo(6000, 4000);
    const int W = w.clientWidth(), H = w.clientHeight();
    ASSERT_GE(W, 5990);
    ASSERT_GE(H, 3990);
    auto expectLayout = [&](bool shown, int D) {
        EXPECT_EQ(box(w.uo_1), (Box{0, 0, W, 488}));
        EXPECT_EQ(box(w.uo_2), (Box{0, 488, 151, H - 588}));
        EXPECT_EQ(box(w.uo_3), (Box{0, 488, D, H - 588}));
        EXPECT_EQ(box(w.st_splitbar), (Box{D, 488, 18, H - 588}));
        EXPECT_EQ(box(w.uo_4), shown ? (Box{D + 18, 488, W - D - 18, H - 588}) : (Box{147, 488, W - 147, H - 588}));
        EXPECT_EQ(box(w.uo_5), (Box{0, H - 100, W, 100}));
        EXPECT_TRUE(w.uo_1.visible());
        EXPECT_EQ(w.uo_2.visible(), !shown);
        EXPECT_EQ(w.uo_3.visible(), shown);
        EXPECT_EQ(w.st_splitbar.visible(), shown);
        EXPECT_TRUE(w.uo_4.visible());
        EXPECT_TRUE(w.uo_5.visible());
    };
    expectLayout(true, 700);

    const struct {
        std::optional<int> state;
        bool shown;
    } states[] = {{1, false}, {0, true}, {2, false}, {0, true}, {-1, false}, {std::nullopt, false}, {0, true}};
    for (const auto& s : states) {
        SCOPED_TRACE(s.state ? std::to_string(*s.state) : "null");
        w.of_state(s.state);
        expectLayout(s.shown, 700);
    }

    // The dock bar's close button and the dock-bar button go through the window.
    w.uo_3.of_close();
    expectLayout(false, 700);
    w.uo_2.of_clicked();
    expectLayout(true, 700);

    // A drag left the dock bar 900 wide: every later layout starts from it,
    // and resizing keeps the state in force.
    w.uo_3.resize(900, w.uo_3.height());
    sizeTo(6100, 4000);
    const int W2 = w.clientWidth();
    EXPECT_EQ(box(w.st_splitbar).x, 900);
    EXPECT_EQ(box(w.uo_4), (Box{918, 488, W2 - 918, H - 588}));
    w.of_close_outlookbar();
    sizeTo(6000, 4500);
    const int H2 = w.clientHeight();
    EXPECT_EQ(box(w.uo_4), (Box{147, 488, w.clientWidth() - 147, H2 - 588}));
    // The hidden dock bar was sized and laid out its own contents as well.
    EXPECT_EQ(w.uo_3.height(), H2 - 588);
    EXPECT_EQ(w.uo_3.dw_1->control().height(), w.uo_3.height() - w.uo_3.uo_1.height() - 16);
    w.of_show();
    EXPECT_EQ(w.uo_3.width(), 900);
    rt::close(w);
}

TEST_F(MainWindow, TheWindowKeepsItsLeastSizeButNotWhileMinimised)
{
    storeFolder(dir.string());
    frm::w_x_workspace& w = openFrame();
    const struct {
        int width, height;   // client area the event reports
        int outWidth, outHeight;
    } cases[] = {
        {4000, 3000, 4700, 3000},
        {5000, 2000, 5000, 2700},
        {100, 100, 4700, 2700},
        {4800, 2800, 5555, 3333},   // large enough: left as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        sizeTo(5555, 3333);
        w.resize(c.width, c.height);
        EXPECT_EQ(w.width(), c.outWidth);
        EXPECT_EQ(w.height(), c.outHeight);
    }
    sizeTo(5555, 3333);
    const Box holder = box(w.uo_4);
    w.setWindowState(rt::WindowState::Minimized);
    w.resize(0, 0);
    EXPECT_EQ(w.width(), 5555);
    EXPECT_EQ(w.height(), 3333);
    EXPECT_EQ(box(w.uo_4), holder);
    rt::close(w);
}

TEST_F(MainWindow, WorkspacesOpenOnceAsSheetsInTheHolderAndCloseThroughTheirStrip)
{
    gds_navigation_h = navigationStore(1);   // the extended-functions group, whose class does not exist
    storeFolder(dir.string());
    frm::w_x_workspace& w = openFrame();
    uo_x_workspace& holder = w.uo_4;
    ASSERT_EQ(entries(holder), 1);
    EXPECT_EQ(holder.is_lx(1), "1");
    EXPECT_EQ(holder.is_title(1), "发票管理");
    EXPECT_EQ(holder.ii_xh(1), 1103);
    auto* invoices = dynamic_cast<uo_x_sheets*>(holder.ido_activeuo(1));
    ASSERT_NE(invoices, nullptr);
    EXPECT_EQ(invoices->of_getspecifiedindex("0", "发票管理", 1103), 1);
    EXPECT_NE(dynamic_cast<frm::uo_a_workspace*>(invoices->ido_activeuo(1)), nullptr);
    EXPECT_EQ(invoices->uo_1.st_1.text(), "发票管理");
    EXPECT_EQ(invoices->parent(), &holder);
    const std::size_t objects = w.userObjects().size();

    w.of_open_workspace("1103");   // again: made active, nothing opened
    EXPECT_EQ(entries(holder), 1);
    EXPECT_EQ(w.userObjects().size(), objects);

    w.uo_3.of_openuserobject("1107");   // an item of the dock bar
    ASSERT_EQ(entries(holder), 2);
    EXPECT_EQ(holder.of_getcurpos(), 2);
    EXPECT_EQ(holder.is_title(2), "系统设置");
    EXPECT_FALSE(invoices->visible());
    EXPECT_TRUE(holder.ido_activeuo(2)->visible());
    const std::size_t withSettings = w.userObjects().size();

    messages.clear();
    EXPECT_TRUE(w.invo_workspace.of_open_workspace(w, holder, "1109"));
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().title, "错误信息");
    EXPECT_EQ(messages.lastCall().text, "类 uo_h_workspace 不存在！");
    EXPECT_EQ(entries(holder), 2);
    EXPECT_EQ(w.userObjects().size(), withSettings);   // the container opened for it is gone again

    messages.clear();
    for (const char* code : {"", "9999", "1103'", "' or '1'='1"}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(w.invo_workspace.of_open_workspace(w, holder, code));
    }
    EXPECT_FALSE(w.invo_workspace.of_open_sheets(w, holder, "1", "空", 7, "", ""));
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().text, "类  不存在！");
    EXPECT_EQ(entries(holder), 2);

    // The sheet-opening entry point finds no entry of its own keys.
    w.of_open_sheet("1", "系统设置", 1107, "uo_n_workspace", "");
    w.of_open_sheet(std::nullopt, "系统设置", 1107, "uo_n_workspace", "");
    w.of_open_sheet("3", "系统设置", 1107, "uo_n_workspace", "");
    EXPECT_EQ(w.userObjects().size(), withSettings);

    // The close button of the active container's strip closes it, and the
    // invoice workspace shows again.
    auto* settings = dynamic_cast<uo_x_sheets*>(holder.ido_activeuo(2));
    ASSERT_NE(settings, nullptr);
    settings->of_close();
    EXPECT_EQ(entries(holder), 1);
    EXPECT_EQ(w.userObjects().size(), objects);
    EXPECT_TRUE(invoices->visible());
    w.of_close_workspace();
    EXPECT_EQ(entries(holder), 0);
    w.of_close_workspace();   // nothing left: nothing happens
    EXPECT_EQ(entries(holder), 0);
    // A nested sheet needs a visible entry of the holder; kind "1" looks for
    // number -1, which no group has, and opens nothing.
    EXPECT_FALSE(w.invo_workspace.of_open_sheet(w, holder, "2", "系统设置", "uo_n_workspace", ""));
    EXPECT_TRUE(w.invo_workspace.of_open_sheet(w, holder, "1", "系统设置", "uo_n_workspace", ""));
    EXPECT_FALSE(w.invo_workspace.of_open_sheet(w, holder, std::nullopt, "系统设置", "uo_n_workspace", ""));
    EXPECT_EQ(w.userObjects().size(), objects - 2);
    rt::close(w);
}

TEST_F(MainWindow, SwitchingWorkspacesShowsOnlyTheButtonsOfTheOneSwitchedTo)
{
    storeFolder(dir.string());
    frm::w_x_workspace& w = openFrame();
    uo_x_workspace& holder = w.uo_4;
    auto* invoices = dynamic_cast<uo_x_sheets*>(holder.ido_activeuo(1));
    ASSERT_NE(invoices, nullptr);
    auto* quick = dynamic_cast<frm::uo_a_workspace*>(invoices->ido_activeuo(1));
    ASSERT_NE(quick, nullptr);
    w.of_open_workspace("1107");
    ASSERT_EQ(entries(holder), 2);
    auto* settingsSheets = dynamic_cast<uo_x_sheets*>(holder.ido_activeuo(2));
    ASSERT_NE(settingsSheets, nullptr);
    auto* settings = dynamic_cast<uo_n_workspace*>(settingsSheets->ido_activeuo(1));
    ASSERT_NE(settings, nullptr);
    ASSERT_GT(settings->buttonCount(), 0);

    // Each workspace's buttons on the screen: visible or not.
    auto shown = [&](bool invoiceButtons) {
        std::vector<bool> v;
        if (invoiceButtons)
            for (int n = 1; n <= 5; ++n) v.push_back(quick->uo_1.button(n).widget()->isVisible());
        else
            for (int i = 1; i <= settings->buttonCount(); ++i) v.push_back(settings->button(i)->widget()->isVisible());
        return v;
    };
    const std::vector<bool> none5(5, false), all5(5, true);
    const std::vector<bool> noneSettings(settings->buttonCount(), false), allSettings(settings->buttonCount(), true);
    EXPECT_EQ(shown(false), allSettings);
    EXPECT_EQ(shown(true), none5);
    // Back and forth through the dock bar's codes, twice.
    for (int round = 0; round < 2; ++round) {
        w.of_open_workspace("1103");
        EXPECT_EQ(shown(true), all5) << round;
        EXPECT_EQ(shown(false), noneSettings) << round;
        EXPECT_TRUE(invoices->uo_1.widget()->isVisible()) << round;
        EXPECT_FALSE(settingsSheets->uo_1.widget()->isVisible()) << round;
        w.of_open_workspace("1107");
        EXPECT_EQ(shown(false), allSettings) << round;
        EXPECT_EQ(shown(true), none5) << round;
    }
    rt::close(w);
}

TEST_F(MainWindow, TheDockBarGetsOneItemPerGroupUnderItsTitle)
{
    storeFolder(dir.string());
    frm::w_x_workspace& w = openFrame();
    auto* bar = dynamic_cast<uo_x_outlookbar*>(&w.uo_3.dw_1->control());
    ASSERT_NE(bar, nullptr);
    auto items = [&](const char* column) {
        std::string s;
        for (long r = 1; r <= bar->items().rowcount(); ++r)
            s += (r > 1 ? "," : "") + bar->items().getitemstring(r, column);
        return s;
    };
    EXPECT_EQ(items("objectname"), "1103,1107,1105");
    EXPECT_EQ(items("icontext"), "发票管理,系统设置,基础资料");
    EXPECT_EQ(items("groupname"), "功能导航,功能导航,功能导航");
    EXPECT_EQ(w.uo_3.uo_1.st_1.text(), "功能导航");
    EXPECT_TRUE(w.uo_3.uo_1.cb_1.visible());

    // The blanks around a row's texts go; the object name is the code,
    // whatever the row's own object name says.
    frm::nvo_x_workspace ws;
    ws.of_insertrow(*ws.ids_navigation, " 功能导航 ", " 新组 ", " 1111 ", " p.jpg ", 1111, "other", " U ", "", 0,
                    "uo_x", "", "", "", "");
    ws.of_initial_workspace(&w, w.uo_3, &w.uo_4);
    EXPECT_EQ(items("objectname"), "1103,1107,1105,1111");
    EXPECT_EQ(bar->items().getitemstring(4, "icontext"), "新组");
    EXPECT_EQ(bar->items().getitemstring(4, "bitmapname"), "p.jpg");

    // A click on an item opens its group's workspace in the holder.
    bar->ue_itemclicked(2, 1107, "1107", "U", "");
    EXPECT_EQ(w.uo_4.is_title(w.uo_4.of_getcurpos()), "系统设置");
    rt::close(w);
}

TEST_F(MainWindow, AGridItemReachesTheFramesLauncherWhichHidesTheFrameWhileItsWindowIsOpen)
{
    storeFolder(dir.string());
    frm::w_x_workspace& w = openFrame();
    w.of_open_workspace("1107");
    auto* sheets = dynamic_cast<uo_x_sheets*>(w.uo_4.ido_activeuo(w.uo_4.of_getcurpos()));
    ASSERT_NE(sheets, nullptr);
    auto* grid = dynamic_cast<uo_n_workspace*>(sheets->ido_activeuo(1));
    ASSERT_NE(grid, nullptr);
    uo_x_picturebutton* backupButton = nullptr;
    for (int i = 1; i <= grid->buttonCount(); ++i)
        if (grid->button(i)->item().auxiclassname == "w_system_backuppath") backupButton = grid->button(i);
    ASSERT_NE(backupButton, nullptr);   // the administrator's built-in item

    backupButton->of_clicked();
    EXPECT_EQ(seen.opened, 1);
    EXPECT_FALSE(seen.frameVisible);
    EXPECT_TRUE(w.visible());
    EXPECT_EQ(messages.callCount(), 0u);
    rt::close(w);
}

// The frame program's road on the demo installation: splash, login, the
// main window maximised with the invoice workspace, closing with the backup.
class DemoFrame : public FrameInstallation {
protected:
    void SetUp() override
    {
        FrameInstallation::SetUp();
        using namespace std::chrono;
        w_system_splash::setClock([n = 0]() mutable { return steady_clock::time_point{} + seconds(3 * n++); });
        frm::registerFrameWindows();
        frm::w_x_workspace::setBackupPause([] {});
    }
    void TearDown() override
    {
        w_system_splash::setClock(nullptr);
        frm::w_x_workspace::setBackupPause(nullptr);
        FrameInstallation::TearDown();
    }
};

QWidget* shownWindow(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == className && w->isVisible()) return w;
    return nullptr;
}

TEST_F(DemoFrame, LogsInAndOpensTheMainWindowThenBacksUpWhenItCloses)
{
    const std::string bin = std::getenv("FI_BIN_DIR");
    const fs::path source = fs::path(std::getenv("FI_SOURCE_DIR"));
    const std::string cmd = "'" + (source / "scripts" / "make-demo.sh").string() + "' '" +
                            fs::path(bin).parent_path().string() + "' '" + dir.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_TRUE(fs::exists(dir / "iniA" / "00000.xml"));
    // The module program starts on the demo with the issuing kind that puts
    // the issuing unit in the carrier fields a clerk cannot type into.
    std::string error;
    const auto module = fiinvoice::readModuleSettings((dir / "ini" / "kesrmodule.ini").string(), error);
    ASSERT_TRUE(module) << error;
    EXPECT_EQ(module->kplx, "1");
    setenv("FI_SIMDISK_DIR", (dir / "simdisk").c_str(), 1);

    auto* login = new QTimer;
    QObject::connect(login, &QTimer::timeout, [=] {
        QWidget* w = shownWindow("w_system_login");
        if (!w) return;
        login->stop();
        login->deleteLater();
        w->findChild<QLineEdit*>("sle_passwd")->setText("88888888");
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w->findChild<QLabel*>("p_ok"), &release);
    });
    login->start(20);
    ASSERT_EQ(frm::startFrame(), frm::StartResult::LoggedIn);
    EXPECT_EQ(gs_yhmc, "管理员");
    EXPECT_EQ(gs_appversion, "1.0");

    bool sawFrame = false;
    std::string title;
    Qt::WindowStates state;
    auto* closer = new QTimer;
    QObject::connect(closer, &QTimer::timeout, [&] {
        QWidget* w = shownWindow("w_x_workspace");
        if (!w) return;
        closer->stop();
        closer->deleteLater();
        sawFrame = true;
        title = w->windowTitle().toStdString();
        state = w->windowState();
        w->close();
    });
    closer->start(20);
    frm::runMainWindow();
    EXPECT_TRUE(sawFrame);
    EXPECT_EQ(title, frm::kAppTitle);
    (void)state;
    EXPECT_FALSE(rt::sqlca().isConnected());
    EXPECT_TRUE(fs::exists(dir / "backup" / "backup.mdb"));
    EXPECT_EQ(rowsOf(dir / "backup" / "backup.mdb", "SELECT yhmc FROM tn000003"), "管理员");
    EXPECT_EQ(messages.callCount(), 0u);
    frm::dropDeviceSession();
}

} // namespace
