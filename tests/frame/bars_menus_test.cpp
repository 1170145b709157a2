// The message bar, the status bar and the frame's two menus: layouts from the
// right edge, the banner by edition, the own-password button hiding the main
// window around the password window, the status text set once, the menu
// items and their styles, the tools started inside the installation and the
// exit question.
#include "frame/frame_globals.h"
#include "frame/frame_windows.h"
#include "frame/furniture/m_x_menu.h"
#include "frame/furniture/m_x_popmenu.h"
#include "frame/furniture/uo_x_msgbar.h"
#include "frame/furniture/uo_x_statusbar.h"
#include "frame/w_system_user_modify.h"
#include "pane_fixture.h"
#include "runtime/gui/menu_painter.h"
#include "runtime/installation.h"
#include "tests/support/temp_folder.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// --- status bar -------------------------------------------------------------------

class StatusBarTest : public PaneTest {
protected:
    void TearDown() override
    {
        uo_x_statusbar::setClock(nullptr);
        PaneTest::TearDown();
    }
};

TEST_F(StatusBarTest, NamesTheUserAndTheMomentOfBuildingOnce)
{
    struct Case { rt::DateTime at; const char* user; const char* text; };
    const Case cases[] = {
        {{rt::Date(2011, 3, 5), rt::Time(9, 7, 2)}, "kp01", "登录用户：kp01        登录时刻：2011年03月05日 09时07分02秒"},
        {{rt::Date(2026, 12, 31), rt::Time(23, 59, 9)}, "管理员", "登录用户：管理员        登录时刻：2026年12月31日 23时59分09秒"},
    };
    for (const auto& c : cases) {
        gs_yhmc = c.user;
        uo_x_statusbar::setClock([&] { return c.at; });
        uo_x_statusbar bar(window, "uo_statusbar");
        EXPECT_EQ(bar.st_msg.text(), c.text);
        // Later changes of the clock or the user's name do not reach the label.
        uo_x_statusbar::setClock([] { return rt::DateTime(rt::Date(2030, 1, 1), rt::Time(1, 1, 1)); });
        gs_yhmc = "other";
        bar.resize(3000, 100);
        bar.of_resize();
        EXPECT_EQ(bar.st_msg.text(), c.text);
    }
    gs_yhmc.clear();
}

TEST_F(StatusBarTest, TheLabelFollowsOnlyTheWidth)
{
    uo_x_statusbar bar(window, "uo_statusbar");
    EXPECT_EQ(bar.st_msg.x(), 507);
    struct Case { int w, h, labelW; };
    for (const Case c : {Case{2235, 100, 2135}, Case{3000, 100, 2900}, Case{2235, 300, 2135}, Case{500, 40, 400}}) {
        bar.resize(c.w, c.h);
        bar.of_resize();
        EXPECT_EQ(bar.st_msg.x(), 0);
        EXPECT_EQ(bar.st_msg.y(), 24);
        EXPECT_EQ(bar.st_msg.width(), c.labelW);
        EXPECT_EQ(bar.st_msg.height(), 80);
    }
}

// --- message bar ---------------------------------------------------------------------

class MessageBarTest : public PaneTest {
protected:
    void TearDown() override
    {
        gs_type.clear();
        frm::registerFrameWindows();
        PaneTest::TearDown();
    }
};

TEST_F(MessageBarTest, TheBannerFollowsTheEdition)
{
    struct Case { const char* type; const char* banner; };
    const Case cases[] = {{"0", ".\\image\\p_系统辅助信息_标准版.jpg"},
                          {"1", ".\\image\\p_系统辅助信息_增强版.jpg"},
                          {"", ".\\image\\p_系统辅助信息_增强版.jpg"},
                          {"00", ".\\image\\p_系统辅助信息_增强版.jpg"}};
    for (const auto& c : cases) {
        gs_type = c.type;
        uo_x_msgbar bar(window, "uo_msgbar");
        EXPECT_EQ(bar.p_2.pictureName(), c.banner) << c.type;
    }
}

TEST_F(MessageBarTest, LaysThePanelOutFromTheRightEdgeWithoutClamping)
{
    uo_x_msgbar bar(window, "uo_msgbar");
    struct Case { int w, h; int p3, pb1, pb2; QPoint popup; };
    const Case cases[] = {{5147, 488, 3611, 3835, 4507, {3763, 456}},
                          {1400, 488, -136, 88, 760, {16, 456}},
                          {1000, 600, -536, -312, 360, {-384, 456}}};
    for (const auto& c : cases) {
        bar.resize(c.w, c.h);
        bar.of_resize();
        EXPECT_EQ(bar.p_1.x(), 0);
        EXPECT_EQ(bar.p_1.width(), c.w);
        EXPECT_EQ(bar.p_1.height(), c.h);
        EXPECT_EQ(bar.p_2.x(), 0);
        EXPECT_EQ(bar.p_3.x(), c.p3) << c.w;
        EXPECT_EQ(bar.pb_1.x(), c.pb1);
        EXPECT_EQ(bar.pb_2.x(), c.pb2);
        for (const uo_picture* p : {&bar.p_2, &bar.p_3}) EXPECT_EQ(p->y(), 52);
        for (const uo_picture* p : {&bar.pb_1, &bar.pb_2}) {
            EXPECT_EQ(p->y(), 252);
            EXPECT_EQ(p->height(), 184);
        }
        EXPECT_EQ(bar.p_2.height(), 404);
        EXPECT_EQ(bar.popupPoint(), c.popup);
    }
    EXPECT_EQ(bar.pb_1.pointer(), rt::Pointer::Hand);
    EXPECT_EQ(bar.pb_2.pointer(), rt::Pointer::Hand);
}

TEST_F(MessageBarTest, TheMenuButtonPopsTheToolsMenuUp)
{
    uo_x_msgbar bar(window, "uo_msgbar");
    ASSERT_NE(bar.im_popmenu, nullptr);
    EXPECT_EQ(bar.im_popmenu->parentwindow, &window);
    window.widget()->show();
    bar.pb_1.clicked();
    QMenu* menu = bar.im_popmenu->popupMenu();
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

TEST_F(MessageBarTest, TheOwnPasswordButtonHidesTheFrameWhileThePasswordWindowIsOpen)
{
    frm::registerFrameWindows();
    // The real password window, cancelled by its own cancel picture once it is up.
    bool frameHiddenMeanwhile = false;
    int opened = 0;
    rt::registerWindowClass("w_system_user_modify", [&]() -> std::unique_ptr<rt::Window> {
        auto w = std::make_unique<w_system_user_modify>();
        ++opened;
        QTimer::singleShot(0, [&, raw = w.get()] {
            frameHiddenMeanwhile = !window.visible();
            raw->p_exit.clicked();
        });
        return w;
    });
    uo_x_msgbar bar(window, "uo_msgbar");
    rt::open(window);
    bar.pb_2.clicked();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(frameHiddenMeanwhile);
    EXPECT_TRUE(window.visible());

    // A password window that cannot even be built still gives the frame back.
    rt::registerWindowClass("w_system_user_modify", []() -> std::unique_ptr<rt::Window> {
        throw rt::RuntimeError(rt::kErrGeneral, "cannot build");
    });
    bar.pb_2.clicked();
    EXPECT_EQ(systemErrors.size(), 1u);
    EXPECT_TRUE(window.visible());
}

// --- menus -------------------------------------------------------------------------------

struct RecordedWindow : w_ancestor {
    explicit RecordedWindow(const std::string& cls, std::vector<std::string>& log) : w_ancestor(cls), log_(log) {}
    long open() override
    {
        log_.push_back(className() + (parentWindow() ? " over " + parentWindow()->className() : ""));
        post("close", [this] { rt::close(*this); });
        return 0;
    }
    std::vector<std::string>& log_;
};

class MenuTest : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        fs::create_directories(install / "tools");
        rt::setInstallDir(install.string());
        for (const char* cls : {"w_system_locking", "w_system_about"})
            rt::registerWindowClass(cls, [this, cls] { return std::make_unique<RecordedWindow>(cls, opened); });
        rt::open(window);
    }
    void TearDown() override
    {
        rt::setInstallDir("");
        frm::registerFrameWindows();
        PaneTest::TearDown();
    }
    // A tool that appends one line to a file of the installation each time it runs.
    void installTool(const std::string& name)
    {
        const fs::path p = install / "tools" / name;
        std::ofstream(p) << "#!/bin/sh\necho run >> \"$PWD/" << name << ".log\"\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    int runs(const std::string& name, int expected)
    {
        int n = 0;
        for (int i = 0; i < 250; ++i) {
            std::ifstream in(install / (name + ".log"));
            std::string line;
            n = 0;
            while (std::getline(in, line)) ++n;
            if (n >= expected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return n;
    }
    static std::vector<std::string> shown(const rt::Menu& m)
    {
        std::vector<std::string> out;
        for (const auto& i : m.items())
            if (i->visible()) out.push_back(i->text());
        return out;
    }
    fitest::TempFolder install{"fi_menu_"};
    std::vector<std::string> opened;
};

TEST_F(MenuTest, ThePopupMenuShowsSixEntriesInItsStyle)
{
    m_x_popmenu m;
    EXPECT_EQ(shown(m), (std::vector<std::string>{"锁定系统", "计算器", "记事本", "关于", "-", "退出系统"}));
    EXPECT_FALSE(m.m_万年历.visible());
    EXPECT_FALSE(m.m_万年历.enabled());
    EXPECT_TRUE(m.m_2.action()->isSeparator());
    EXPECT_EQ(m.style().menuStyle, 1);
    EXPECT_EQ(m.style().textSize, -14);
    EXPECT_EQ(m.style().faceName, "宋体");
    EXPECT_FALSE(m.style().bitmapGradient);
    for (const auto& i : m.items()) {
        const rt::MenuStyle& s = i->style();
        EXPECT_EQ(s.bitmapBackColor, i->name() == "m_锁定系统" ? QColor(39, 132, 210) : QColor(192, 192, 192)) << i->name();
        EXPECT_EQ(s.faceName, "宋体");
        EXPECT_EQ(s.textSize, -14);
        EXPECT_EQ(s.menuStyle, 1);
        EXPECT_FALSE(s.bitmapGradient);
        EXPECT_TRUE(s.titleGradient);
        EXPECT_EQ(i->menuImage(), "");
    }
}

TEST_F(MenuTest, TheMainMenuHasFileAndHelpInItsStyle)
{
    m_x_menu m;
    EXPECT_EQ(shown(m), (std::vector<std::string>{"文件", "帮助"}));
    ASSERT_EQ(m.m_文件.items().size(), 1u);
    EXPECT_EQ(m.m_文件.items()[0]->text(), "退出系统");
    EXPECT_EQ(m.m_退出系统.menuImage(), "Exit!");
    EXPECT_FALSE(m.m_退出系统.action()->icon().isNull());
    std::vector<std::string> help;
    for (const auto& i : m.m_帮助.items()) help.push_back(i->text());
    EXPECT_EQ(help, (std::vector<std::string>{"技术支持", "-", "关于系统"}));
    EXPECT_TRUE(m.m_0.action()->isSeparator());
    for (rt::MenuItem* i : {&m.m_文件, &m.m_退出系统, &m.m_帮助, &m.m_技术支持, &m.m_0, &m.m_关于系统}) {
        EXPECT_EQ(i->style().faceName, "Tahoma");
        EXPECT_EQ(i->style().textSize, -12);
        EXPECT_EQ(i->style().menuStyle, 1);
        EXPECT_TRUE(i->style().bitmapGradient);
        EXPECT_EQ(i->style().bitmapBackColor, QColor(192, 192, 192));
    }
    EXPECT_EQ(m.style().textSize, -12);
    EXPECT_EQ(m.style().faceName, "Tahoma");
}

// A menu shown and drawn as the screen would show it.
QImage shownImage(QWidget* w)
{
    if (auto* m = qobject_cast<QMenu*>(w)) m->popup(QPoint(0, 0));
    else w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return image;
}

bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST_F(MenuTest, ThePopupMenuDrawsEachEntryInItsOwnStyle)
{
    m_x_popmenu m;
    QMenu* menu = m.popupMenu();
    menu->setActiveAction(m.m_记事本.action());
    const QImage image = shownImage(menu);
    const rt::MenuColours c = rt::menuColours(m.style());
    const int textHeight = QFontMetrics(rt::menuFont(m_x_popmenu::itemStyle())).height();
    int drawn = 0;
    for (const auto& i : m.items()) {
        if (!i->visible() || i->text() == "-") continue;
        const QRect r = menu->actionGeometry(i->action());
        SCOPED_TRACE(i->name());
        EXPECT_GE(r.height(), textHeight + 8);   // rows in the entry's 14-point face
        // The picture band, flat in the entry's own colour from edge to edge.
        const QColor band = i.get() == &m.m_锁定系统 ? QColor(39, 132, 210) : QColor(192, 192, 192);
        EXPECT_EQ(QColor(image.pixel(r.left() + 1, r.center().y())), band);
        EXPECT_EQ(QColor(image.pixel(r.left() + 20, r.top() + 2)), band);
        // The text stands on the menu colour, or on the highlight under the pointer.
        const bool lit = i.get() == &m.m_记事本;
        const QColor ground = lit ? c.highlight : c.back;
        EXPECT_EQ(QColor(image.pixel(r.right() - 2, r.center().y())), ground);
        const QColor ink = lit ? c.highlightText : c.text;
        int inked = 0;
        for (int x = r.left() + 30; x < r.left() + 30 + 3 * textHeight; ++x)
            for (int y = r.top(); y <= r.bottom(); ++y) inked += near(image.pixel(x, y), ink, 40);
        EXPECT_GT(inked, 10);
        ++drawn;
    }
    EXPECT_EQ(drawn, 5);
    menu->hide();
}

TEST_F(MenuTest, TheMainMenuDrawsItsTitleBandAndPictureBandAsGradients)
{
    m_x_menu m;
    QWidget host;
    QMenuBar* bar = m.menuBar(&host);
    host.resize(400, bar->sizeHint().height());
    bar->setGeometry(0, 0, 400, bar->sizeHint().height());
    const rt::MenuColours c = rt::menuColours(m.style());

    const QImage titles = shownImage(&host);
    // The band runs from the light tint at the top to the caption colour at the
    // bottom, behind the titles and beyond them.
    const QRect file = bar->actionGeometry(m.m_文件.action());
    for (int x : {file.left() + 1, bar->width() - 2}) {
        EXPECT_TRUE(near(titles.pixel(x, 0), rt::bandTint(c.title), 12)) << x;
        EXPECT_TRUE(near(titles.pixel(x, bar->height() - 1), c.title, 12)) << x;
    }
    int captionInk = 0;
    for (int x = file.left(); x <= file.right(); ++x)
        for (int y = file.top(); y <= file.bottom(); ++y) captionInk += near(titles.pixel(x, y), c.titleText, 40);
    EXPECT_GT(captionInk, 10);   // 文件 in the caption text colour

    QMenu* drop = m.m_文件.submenu();
    const QImage entries = shownImage(drop);
    const QRect exit = drop->actionGeometry(m.m_退出系统.action());
    const QColor silver(192, 192, 192);
    // Light at the menu's edge, silver where the text begins.
    EXPECT_TRUE(near(entries.pixel(exit.left(), exit.top() + 1), rt::bandTint(silver), 12));
    int bandEnd = exit.left();
    while (bandEnd < exit.right() && QColor(entries.pixel(bandEnd + 1, exit.top() + 1)) != c.back) ++bandEnd;
    EXPECT_TRUE(near(entries.pixel(bandEnd, exit.top() + 1), silver, 12));
    // The exit picture stands on the band.
    int picture = 0;
    for (int x = exit.left(); x < bandEnd; ++x)
        for (int y = exit.top(); y <= exit.bottom(); ++y) picture += QColor(entries.pixel(x, y)).lightness() < 110;
    EXPECT_GT(picture, 10);
    drop->hide();
}

TEST_F(MenuTest, ExitAsksAndClosesTheWindowOnlyOnYes)
{
    m_x_popmenu pop;
    m_x_menu bar;
    for (rt::MenuItem* exit : {&pop.m_退出系统, &bar.m_退出系统}) {
        FrameHostWindow frame;
        pop.parentwindow = bar.parentwindow = &frame;
        rt::open(frame);
        messages.clear();
        struct Step { int answer; bool open; };
        for (const Step s : {Step{2, true}, Step{0, true}, Step{1, false}}) {
            messages.setDefaultAnswer(s.answer);   // 0: Enter at once, the default button
            exit->clicked();
            EXPECT_EQ(frame.isOpen(), s.open) << s.answer;
        }
        ASSERT_EQ(messages.callCount(), 3u);
        const rt::MessageRequest q = messages.lastCall();
        EXPECT_EQ(q.title, "提示信息");
        EXPECT_EQ(q.text, "是否要退出系统？");
        EXPECT_EQ(q.buttons, rt::Buttons::YesNo);
        EXPECT_EQ(q.defaultButton, 2);
    }
}

TEST_F(MenuTest, LockAndAboutOpenTheirWindowsOverTheFrame)
{
    m_x_popmenu m;
    m.parentwindow = &window;
    m.m_锁定系统.clicked();
    m.m_关于.clicked();
    EXPECT_EQ(opened, (std::vector<std::string>{"w_system_locking over w_x_workspace", "w_system_about over w_x_workspace"}));
}

TEST_F(MenuTest, ToolsStartFromTheInstallationEachTimeAndAMissingOneShowsNothing)
{
    m_x_popmenu m;
    installTool("calc");
    m.m_计算器.clicked();
    m.m_计算器.clicked();
    EXPECT_EQ(runs("calc", 2), 2);
    m.m_记事本.clicked();   // not installed
    EXPECT_EQ(messages.callCount(), 0u);
    EXPECT_TRUE(systemErrors.empty());
    EXPECT_TRUE(window.isOpen());
    // The calendar item is disabled, so choosing it starts nothing.
    installTool("brenlo");
    m.m_万年历.clicked();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(install / "brenlo.log"));
}

} // namespace
