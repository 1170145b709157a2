// The upgrade program's windows, headless: the notice's place and timing,
// the tip's answers, the menu, the tray and no-tray paths, and the daily
// check behind them.
#include "runtime/gui/application.h"
#include "runtime/gui/menu_painter.h"
#include "runtime/messagebox.h"
#include "tests/upgrade/upgrade_fixture.h"
#include "upgrade/clock.h"
#include "upgrade/gui/upgrade_windows.h"
#include "upgrade/upgrade_globals.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

using upgrade_test::Installation;

struct Headless : ::testing::Test {
    Headless()
    {
        rt::ensureApplication();
        upgrade::setTimeScale(0.01);
    }
    ~Headless() override { upgrade::setTimeScale(1); }
    rt::ScriptedMessageService messages;
    rt::ScopedMessageService scope{messages};
};

using UpgradeWindows = Headless;

TEST_F(UpgradeWindows, TheNoticeRestsFlushWithTheAvailableAreaAndClosesItself)
{
    Installation inst;
    upgrade::w_popup popup;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QPoint seenAtRest;
    QTimer::singleShot(upgrade::scaledMs(2000) + 30, &popup, [&] { seenAtRest = popup.pos(); });
    QElapsedTimer clock;
    clock.start();
    popup.exec();
    EXPECT_EQ(popup.restingPlace(), QPoint(area.right() + 1 - popup.width(), area.bottom() + 1 - popup.height()));
    EXPECT_EQ(seenAtRest, popup.restingPlace());
    EXPECT_TRUE(popup.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(popup.windowFlags() & Qt::WindowTitleHint);
    EXPECT_GE(clock.elapsed(), upgrade::scaledMs(10000) - 20);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(UpgradeWindows, TheTipAnswersOneForUpgradeZeroForCancelAndNothingOtherwise)
{
    Installation inst;
    const struct { const char* button; const char* answer; } cases[] = {{"p_ok", "1"}, {"p_cancel", "0"}, {"", ""}};
    for (const auto& k : cases) {
        upgrade::w_tips tips;
        QTimer::singleShot(0, &tips, [&] {
            if (*k.button)
                tips.findChild<QPushButton*>(k.button)->click();
            else
                tips.reject();
        });
        tips.exec();
        EXPECT_EQ(tips.answer(), k.answer) << k.button;
    }
}

TEST_F(UpgradeWindows, TheTrayTipIsCutToItsField)
{
    EXPECT_EQ(upgrade::w_systray::cutTip("升级"), "升级");
    const std::string longTip(40, 'a');
    EXPECT_EQ(upgrade::w_systray::cutTip(longTip + "升级升级升级升级升级升级升级升级升级升级升级升级"),
              longTip + "升级升级升级升级升级升");   // 62 bytes; the next character would pass 63
}

struct Frame {
    Installation inst;
    std::string icon;
    explicit Frame(bool withIcon)
    {
        if (withIcon) {
            QImage image(16, 16, QImage::Format_ARGB32);
            image.fill(Qt::blue);
            icon = (inst.path() / "image/tolvupdateapp.png").string();
            fs::create_directories(inst.path() / "image");
            image.save(QString::fromStdString(icon));
        }
        inst.config("");
    }
};

// The desktop's tray as a test sets it, for the life of the scope.
struct Tray {
    explicit Tray(bool available) { upgrade::w_systray::setTrayAvailable([available] { return available; }); }
    ~Tray() { upgrade::w_systray::setTrayAvailable(nullptr); }
};

TEST_F(UpgradeWindows, StartUpPutsTheIconInTheTrayAndRunsTheCheckOnce)
{
    Frame f(true);
    Tray tray(true);
    f.inst.module("00000.xml", "00000", "1");
    f.inst.write("upgradefile/left.zip", "x");
    upgrade::w_main frame(f.icon, "发票Kavrodin系统升级");
    frame.ue_open();
    ASSERT_NE(frame.systray(), nullptr);
    ASSERT_NE(frame.systray()->tray(), nullptr);
    EXPECT_EQ(frame.systray()->tray()->toolTip().toStdString(), "发票Kavrodin系统升级");
    EXPECT_TRUE(frame.iconInTray());
    // Behind its icon the program shows no window.
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(messages.callCount(), 0u);
    // The check ran (no server configured: nothing upgraded), emptied the
    // working folder and recorded the day.
    EXPECT_FALSE(fs::exists(f.inst / "upgradefile/left.zip"));
    EXPECT_EQ(nvo_profile().of_tolvmern_read_upgrade(), upgrade::todayText());
    EXPECT_EQ(gi_xml_total, 0);   // style missing: iniB, which is empty
    frame.close();
    EXPECT_EQ(frame.systray()->tray(), nullptr);
}

TEST_F(UpgradeWindows, WithoutAnIconInTheTrayTheFrameIsShownAndTheCheckStillRuns)
{
    // An icon that does not load is said in one box; a desktop without a
    // tray refuses the icon silently.
    const struct {
        const char* what;
        bool icon, tray;
        std::size_t boxes;
    } cases[] = {{"icon file missing", false, true, 1}, {"no tray on the desktop", true, false, 0}};
    for (const auto& c : cases) {
        messages.clear();
        Frame f(c.icon);
        Tray tray(c.tray);
        upgrade::w_main frame(c.icon ? f.icon : (f.inst.path() / "image/none.ico").string(), "tip");
        frame.ue_open();
        ASSERT_EQ(messages.callCount(), c.boxes) << c.what;
        if (c.boxes) {
            EXPECT_EQ(messages.lastCall().title, "错误信息") << c.what;
            EXPECT_EQ(messages.lastCall().text, "图标装载失败！") << c.what;
            EXPECT_EQ(messages.lastCall().icon, rt::Icon::StopSign) << c.what;
        }
        EXPECT_FALSE(frame.iconInTray()) << c.what;
        // The one window shown is the frame, whose menu reaches every command.
        EXPECT_TRUE(frame.isVisible()) << c.what;
        EXPECT_TRUE(frame.menuBar()->isVisible()) << c.what;
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) shown += w->isVisible();
        EXPECT_EQ(shown, 1) << c.what;
        EXPECT_EQ(nvo_profile().of_tolvmern_read_upgrade(), upgrade::todayText()) << c.what;
        frame.close();
        EXPECT_FALSE(frame.isVisible()) << c.what;
    }
}

TEST_F(UpgradeWindows, MenuEntries)
{
    Frame f(true);
    f.inst.config("Calculator=calc.exe\r\n");
    upgrade::w_main frame(f.icon, "tip");
    EXPECT_EQ(frame.actionRestore->text().toStdString(), "恢复(&R)");
    EXPECT_EQ(frame.actionCalculator->text().toStdString(), "计算器(&C)");
    EXPECT_EQ(frame.actionAbout->text().toStdString(), "关于(&A)");
    EXPECT_EQ(frame.actionExit->text().toStdString(), "退出(&X)");
    EXPECT_EQ(frame.menu()->m_item.action()->text().toStdString(), "系统");
    const auto* menu = qobject_cast<const QWidget*>(frame.actionExit->associatedObjects().value(0));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->font().family(), rt::menuFont(frame.menu()->style()).family());
    EXPECT_EQ(frame.menu()->style().faceName, "Tahoma");
    EXPECT_EQ(menu->font().pointSize(), 8);
    EXPECT_EQ(menu->palette().color(QPalette::Highlight), QApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(frame.menuBar()->actions().value(0), frame.menu()->m_item.action());

    frame.actionAbout->trigger();
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().title, "关于");
    EXPECT_EQ(messages.lastCall().text, "系统升级");
    EXPECT_EQ(messages.lastCall().icon, rt::Icon::Information);

    // A missing calculator shows nothing; one that is there is started.
    frame.actionCalculator->trigger();
    EXPECT_EQ(messages.callCount(), 1u);
    f.inst.write("calc", "#!/bin/sh\ntouch \"$PWD/calc-ran\"\n");
    fs::permissions(f.inst / "calc", fs::perms::owner_all);
    frame.actionCalculator->trigger();
    for (int i = 0; i < 200 && !fs::exists(f.inst / "calc-ran"); ++i)
        upgrade::pause(100 * 100);   // 100 ms at the tests' scale
    EXPECT_TRUE(fs::exists(f.inst / "calc-ran"));

    // 恢复 shows the notice until it goes by itself.
    QElapsedTimer clock;
    clock.start();
    frame.actionRestore->trigger();
    EXPECT_GE(clock.elapsed(), upgrade::scaledMs(10000) - 20);
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QImage drawn(QWidget* w)
{
    if (auto* m = qobject_cast<QMenu*>(w)) m->popup(QPoint(0, 0));
    else w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return image;
}

TEST_F(UpgradeWindows, TheMenuStandsOnItsTitleBandAndItsEntriesBesideTheSilverBand)
{
    Frame f(true);
    upgrade::w_main frame(f.icon, "tip");
    const rt::MenuColours c = rt::menuColours(frame.menu()->style());
    drawn(&frame);
    QMenuBar* bar = frame.menuBar();
    const QImage titles = drawn(bar);
    const QRect title = bar->actionGeometry(frame.menu()->m_item.action());
    // From a light tint at the top to the caption colour at the bottom, under
    // the title and across the rest of the bar.
    for (int x : {title.left() + 1, bar->width() - 2}) {
        EXPECT_TRUE(near(titles.pixel(x, 0), rt::bandTint(c.title), 12)) << x;
        EXPECT_TRUE(near(titles.pixel(x, bar->height() - 1), c.title, 12)) << x;
    }
    int captionInk = 0;
    for (int x = title.left(); x <= title.right(); ++x)
        for (int y = title.top(); y <= title.bottom(); ++y) captionInk += near(titles.pixel(x, y), c.titleText, 40);
    EXPECT_GT(captionInk, 10);   // the title in the caption text colour

    QMenu* drop = frame.menu()->m_item.submenu();
    const QImage entries = drawn(drop);
    const QColor silver(192, 192, 192);
    for (QAction* a : {frame.actionRestore, frame.actionCalculator, frame.actionAbout, frame.actionExit}) {
        const QRect r = drop->actionGeometry(a);
        const int y = r.top() + 1;
        int bandEnd = r.left();
        while (bandEnd < r.right() && QColor(entries.pixel(bandEnd + 1, y)) != c.back) ++bandEnd;
        EXPECT_GT(bandEnd - r.left(), 12) << a->text().toStdString();
        EXPECT_TRUE(near(entries.pixel(r.left(), y), rt::bandTint(silver), 12)) << a->text().toStdString();
        EXPECT_TRUE(near(entries.pixel(bandEnd, y), silver, 12)) << a->text().toStdString();
        EXPECT_EQ(QColor(entries.pixel(r.right() - 2, y)), c.back);
    }
    drop->hide();
    // No entry stands on a toolbar, so the frame has none.
    QWidget host;
    EXPECT_EQ(frame.menu()->toolBar(&host), nullptr);
    frame.close();
}

TEST_F(UpgradeWindows, TheCheckRunsOncePerDayOverTheStylesFolder)
{
    const struct { const char* style; const char* folder; } cases[] = {
        {"0", "iniA/"}, {"1", "iniB/"}, {"", "iniB/"}, {"x", "iniB/"},
    };
    for (const auto& k : cases) {
        Installation inst;
        inst.write("iniA/a.xml", "<m/>");
        inst.write("iniB/b.xml", "<m/>");
        inst.write("iniB/notes.txt", "");
        fs::create_directories(inst.path() / "iniB/sub");
        inst.write("ini/config.ini", std::string("[TOLVMERN]\r\nStyle=") + k.style + "\r\n");
        upgrade::w_update w;
        w.today = [] { return std::string("20261217"); };
        std::vector<int> waits;
        w.wait = [&](int ms) { waits.push_back(ms); };
        EXPECT_TRUE(w.ue_open()) << k.style;
        ASSERT_GE(gs_xml_filename.size(), 1u);
        EXPECT_EQ(gs_xml_filename[0].substr(0, 5), k.folder) << k.style;
        EXPECT_EQ(gi_xml_total, std::string(k.folder) == "iniA/" ? 1 : 2) << k.style;
        EXPECT_TRUE(waits.empty()) << k.style;   // nothing left in the working folder
        EXPECT_EQ(nvo_profile().of_tolvmern_read_upgrade(), "20261217");
        EXPECT_FALSE(w.ue_open()) << k.style;    // the same day again
    }
}

TEST_F(UpgradeWindows, ADayRecordedWhileTheCheckStartsSkipsThePassButEmptiesTheWorkFolder)
{
    Installation inst;
    inst.write("iniB/b.xml", "<m/>");
    inst.write("upgradefile/left.zip", "x");
    inst.write("ini/config.ini", "[TOLVMERN]\r\nStyle=1\r\nUpgrade=20261218\r\n");
    gs_xml_filename.clear();
    gi_xml_total = 0;
    upgrade::w_update w;
    int calls = 0;
    // Just before midnight at the first look, just after it at the second.
    w.today = [&] { return std::string(calls++ == 0 ? "20261217" : "20261218"); };
    std::vector<int> waits;
    w.wait = [&](int ms) { waits.push_back(ms); };
    EXPECT_TRUE(w.ue_open());
    EXPECT_EQ(gi_xml_total, 0);   // no description listed, no pass made
    EXPECT_TRUE(gs_xml_filename.empty());
    EXPECT_EQ(waits.size(), 1u);
    EXPECT_FALSE(fs::exists(inst.path() / "upgradefile/left.zip"));
    EXPECT_EQ(nvo_profile().of_tolvmern_read_upgrade(), "20261218");
}

TEST_F(UpgradeWindows, ExitDuringTheFrameWaitEndsTheRunWithNothingReplaced)
{
    Frame f(true);
    Tray tray(true);
    upgrade_test::Server server;
    f.inst.module("00000.xml", "00000", "1");
    f.inst.write("iniB/00000.xml", f.inst.read("iniA/00000.xml"));   // no Style setting: iniB
    f.inst.write("bin/app.txt", "old app");
    f.inst.config(server.settings());
    server->addPackage("00000", "1", "2", {{"bin/app.txt", "app 2"}});
    ASSERT_TRUE(server->publishList());
    upgrade::w_main frame(f.icon, "tip");
    int notices = 0;
    frame.prepareUpdate = [&](upgrade::w_update& u) {
        u.ole_internet.frameRunning = [] { return true; };   // the invoicing frame never ends
        u.ole_internet.openPopup = [&] { ++notices; };
    };
    // The menu stays usable during the pauses: 退出 is chosen in one.
    QTimer::singleShot(50, &frame, [&] { frame.actionExit->trigger(); });
    frame.show();
    frame.ue_open();
    EXPECT_GE(notices, 1);
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(frame.systray()->tray(), nullptr);
    EXPECT_EQ(f.inst.read("bin/app.txt"), "old app");
}

// A package put in place by a child process that stops dead at one step of
// the install (after the journal, after a number of renames, after the
// commit), then the program's next start: everything the package replaced is
// back byte for byte and everything it brought is gone, or, once committed,
// the package stays. The next run then installs the package whole.
TEST_F(UpgradeWindows, AnInstallKilledHalfwayIsUndoneAtTheNextStart)
{
    constexpr int kReplaced = 24;
    constexpr int kAdded = 9;
    constexpr std::size_t kRenames = 2 * kReplaced + kAdded;
    using Step = upgrade::InstallStep;
    const struct { const char* name; Step step; std::size_t renames; } cases[] = {
        {"journal laid", Step::Journalled, 0},
        {"first original set aside", Step::Renamed, 1},
        {"first file replaced", Step::Renamed, 2},
        {"halfway, an original aside", Step::Renamed, 31},
        {"every file moved", Step::Renamed, kRenames},
        {"committed", Step::Committed, kRenames},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Frame f(true);
        upgrade_test::Server server;
        f.inst.module("00000.xml", "00000", "1");
        // Originals of every size, with every byte value; the package sorts
        // its replacements first, ahead of its new files and folders.
        std::map<std::string, std::string> originals;
        std::vector<simupgrade::PackageFile> package;
        unsigned seed = 42;
        for (int i = 0; i < kReplaced; ++i) {
            std::string bytes(std::size_t(i * 97), '\0');
            for (char& c : bytes)
                c = char((seed = seed * 1103515245u + 12345u) >> 16);
            const std::string name = (i % 3 ? "a/bin/" : "a/") + std::to_string(100 + i) + ".dat";
            originals[name] = bytes;
            f.inst.write(name, bytes);
            package.push_back({name, "new " + name});
        }
        std::vector<std::string> added;
        for (int i = 0; i < kAdded; ++i)
            added.push_back((i % 2 ? "b/new/deep/" : "b/") + std::to_string(i) + ".dat");
        for (const std::string& name : added)
            package.push_back({name, "brought " + name});
        f.inst.config(server.settings());
        server->addPackage("00000", "1", "2", package);
        ASSERT_TRUE(server->publishList());

        // The package downloaded; the run waits for the frame.
        upgrade::uo_internet u;
        u.frameRunning = [] { return true; };
        u.stopRequested = true;
        ASSERT_EQ(u.of_upgrade_program(false), -1);
        ASSERT_EQ(u.is_upgrade_state, "4");
        u.frameRunning = [] { return false; };
        u.stopRequested = false;
        u.onInstallStep = [&k](Step step, std::size_t renames) {
            if (step == k.step && renames == k.renames)
                ::_exit(0);
        };
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            u.of_upgrade_program(false);
            ::_exit(3);   // the step was never reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        int changed = 0;
        for (const auto& [name, bytes] : originals)
            changed += !fs::exists(f.inst / name) || f.inst.read(name) != bytes;
        EXPECT_EQ(changed, std::min<int>(int(k.renames + 1) / 2, kReplaced));

        // The next start, on a day already checked: only the undoing runs.
        nvo_profile().of_tolvmern_write_upgrade(upgrade::todayText());
        {
            upgrade::w_main frame(f.icon, "tip");
            frame.ue_open();
            EXPECT_EQ(messages.callCount(), 0u);
            frame.close();
        }
        const bool stays = k.step == Step::Committed;
        for (const auto& [name, bytes] : originals)
            EXPECT_TRUE(f.inst.read(name) == (stays ? "new " + name : bytes)) << name;
        for (const std::string& name : added)
            EXPECT_EQ(fs::exists(f.inst / name), stays) << name;
        EXPECT_EQ(fs::exists(f.inst / "b"), stays);
        EXPECT_FALSE(fs::exists(f.inst / "upgradefile/install"));

        upgrade::uo_internet again;
        again.frameRunning = [] { return false; };
        EXPECT_EQ(again.of_upgrade_program(false), 1);
        for (const auto& [name, bytes] : originals)
            EXPECT_EQ(f.inst.read(name), "new " + name) << name;
        for (const std::string& name : added)
            EXPECT_EQ(f.inst.read(name), "brought " + name) << name;
    }
}

} // namespace
