// Windows, posted events, response windows, the error net and the pointer.
#include "runtime/gui/application.h"
#include "runtime/gui/controls.h"
#include "runtime/gui/menu.h"
#include "runtime/gui/menu_painter.h"
#include "runtime/gui/runtime_error.h"
#include "runtime/gui/window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

namespace {

struct Recorder : rt::Window {
    explicit Recorder(std::string name = "w_recorder") : rt::Window(std::move(name)) {}
    std::vector<std::string> log;
    bool hideInOpen = false;
    long refuse = 0;
    long open() override
    {
        log.push_back(std::string("open visible=") + (visible() ? "1" : "0"));
        if (hideInOpen) hide();
        postUeOpen();
        return 0;
    }
    void ue_open() override { log.push_back(std::string("ue_open visible=") + (visible() ? "1" : "0")); }
    long closequery() override { log.push_back("closequery"); return refuse; }
    long close() override { log.push_back("close"); return 0; }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::ensureApplication();
        errors.clear();
        rt::setSystemErrorHandler([this](const rt::ErrorInfo& e) { errors.push_back(e); });
    }
    void TearDown() override { rt::setSystemErrorHandler(nullptr); }
    std::vector<rt::ErrorInfo> errors;
};

TEST_F(WindowTest, OpenRunsOpenThenPostedUeOpenAfterShowing)
{
    Recorder w;
    ASSERT_EQ(rt::open(w), 1);
    EXPECT_EQ(w.log, (std::vector<std::string>{"open visible=0"}));   // ue_open is queued, not run
    rt::processPosted();
    EXPECT_EQ(w.log, (std::vector<std::string>{"open visible=0", "ue_open visible=1"}));
    EXPECT_TRUE(w.isOpen());
}

TEST_F(WindowTest, WindowHiddenInOpenRunsUeOpenHidden)
{
    Recorder w;
    w.hideInOpen = true;
    rt::open(w);
    rt::processPosted();
    EXPECT_EQ(w.log.back(), "ue_open visible=0");
    w.show();
    EXPECT_TRUE(w.visible());
}

TEST_F(WindowTest, CloseQueryRefusesThenAllows)
{
    Recorder w;
    rt::open(w);
    rt::processPosted();
    w.log.clear();
    w.refuse = 1;
    EXPECT_EQ(rt::close(w), -1);
    EXPECT_TRUE(w.isOpen());
    EXPECT_TRUE(w.visible());
    w.refuse = 0;
    EXPECT_EQ(rt::close(w), 1);
    EXPECT_FALSE(w.isOpen());
    EXPECT_FALSE(w.visible());
    EXPECT_EQ(w.log, (std::vector<std::string>{"closequery", "closequery", "close"}));
    EXPECT_EQ(rt::close(w), -1);   // already closed
}

TEST_F(WindowTest, TitleBarCloseGoesThroughCloseQuery)
{
    Recorder w;
    rt::open(w);
    w.refuse = 1;
    w.widget()->close();
    EXPECT_TRUE(w.isOpen());
    w.refuse = 0;
    w.widget()->close();
    EXPECT_FALSE(w.isOpen());
}

struct Reply {
    int code = 0;
    std::string text;
};

// A response window that reads its parameter in ue_open and closes with a structure.
struct Dialog : rt::Window {
    Dialog() : rt::Window("w_dialog") { setWindowType(rt::WindowType::Response); }
    std::string seen;
    long open() override { postUeOpen(); return 0; }
    void ue_open() override
    {
        seen = rt::message().stringParm();
        rt::closewithreturn(*this, Reply{7, seen + "!"});
    }
};

TEST_F(WindowTest, ResponseWindowBlocksAndHandsBackAValue)
{
    Recorder opener("w_opener");
    rt::open(opener);
    Dialog d;
    const int rc = rt::openwithparm(d, std::string("税控盘"), &opener);
    // openwithparm returns only after the dialog closed itself in ue_open.
    EXPECT_EQ(rc, 1);
    EXPECT_FALSE(d.isOpen());
    EXPECT_EQ(d.seen, "税控盘");
    EXPECT_EQ(d.parentWindow(), &opener);
    auto reply = std::any_cast<Reply>(rt::message().returnValue);
    EXPECT_EQ(reply.code, 7);
    EXPECT_EQ(reply.text, "税控盘!");
}

TEST_F(WindowTest, OpenerHiddenWhileItsChildIsOpen)
{
    Recorder opener("w_opener");
    rt::open(opener);
    Recorder child("w_child");
    child.setHidesOpener(true);
    rt::open(child, &opener);
    EXPECT_FALSE(opener.visible());
    EXPECT_TRUE(child.visible());
    rt::close(child);
    EXPECT_TRUE(opener.visible());
    // An opener hidden by its own code stays hidden.
    opener.hide();
    Recorder second("w_second");
    second.setHidesOpener(true);
    rt::open(second, &opener);
    rt::close(second);
    EXPECT_FALSE(opener.visible());
}

TEST_F(WindowTest, RefusedCloseWithReturnKeepsThePreviousReturnValue)
{
    rt::message().returnValue = std::string("old");
    Recorder w;
    rt::open(w);
    w.refuse = 1;
    EXPECT_EQ(rt::closewithreturn(w, std::string("new")), -1);
    EXPECT_EQ(std::any_cast<std::string>(rt::message().returnValue), "old");
}

TEST_F(WindowTest, PostedEventOfADestroyedWindowIsDropped)
{
    int ran = 0;
    {
        Recorder w;
        w.post("ue_late", [&] { ++ran; });
    }
    rt::processPosted();
    EXPECT_EQ(ran, 0);
}

TEST_F(WindowTest, ExceptionInPostedEventRaisesSystemErrorAndTheLoopGoesOn)
{
    Recorder w("w_dzkj_zskj");
    int after = 0;
    int expectedLine = 0;
    w.post("ue_open", [&] {
        expectedLine = __LINE__ + 1;
        throw rt::RuntimeError(2, "Null object reference");
    });
    w.post("ue_next", [&] { ++after; });
    rt::processPosted();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].number, 2);
    EXPECT_EQ(errors[0].text, "Null object reference");
    EXPECT_EQ(errors[0].windowMenu, "w_dzkj_zskj");
    EXPECT_EQ(errors[0].event, "ue_open");
    EXPECT_EQ(errors[0].line, expectedLine);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(rt::error().text, "Null object reference");
}

TEST_F(WindowTest, ExceptionInAControlEventNamesTheControl)
{
    Recorder w("w_form");
    rt::CommandButton cb(w, "cb_ok");
    cb.onClicked = []() -> long { throw std::out_of_range("index 9"); };
    rt::open(w);
    static_cast<QAbstractButton*>(cb.widget())->click();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].windowMenu, "w_form");
    EXPECT_EQ(errors[0].object, "cb_ok");
    EXPECT_EQ(errors[0].event, "clicked");
    EXPECT_EQ(errors[0].number, rt::kErrBounds);
}

TEST_F(WindowTest, ExceptionOutsideAnyGuardIsCaughtAtTheEventLoop)
{
    int after = 0;
    QTimer::singleShot(0, [] { throw std::runtime_error("raw handler"); });
    QTimer::singleShot(0, [&] { ++after; });
    for (int i = 0; i < 5; ++i) rt::processPosted();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "raw handler");
    EXPECT_EQ(after, 1);
}

TEST_F(WindowTest, ErrorInsideTheErrorHandlerDoesNotRecurse)
{
    int calls = 0;
    rt::setSystemErrorHandler([&](const rt::ErrorInfo&) {
        ++calls;
        rt::runGuarded("w_system_error", "", "ue_open", [] { throw std::runtime_error("again"); });
    });
    rt::runGuarded("w_a", "", "open", [] { throw std::runtime_error("first"); });
    EXPECT_EQ(calls, 1);
}

TEST_F(WindowTest, ResizeEventGivesTheNewSizeInLayoutUnits)
{
    struct Sized : rt::Window {
        Sized() : rt::Window("w_x_workspace") {}
        int width = 0, height = 0;
        long resize(int w, int h) override { width = w; height = h; return 0; }
    } w;
    rt::open(w);
    w.widget()->resize(700, 400);
    EXPECT_EQ(w.width, 3200);   // 700 pixels * 32/7
    EXPECT_EQ(w.height, 1600);  // 400 pixels * 4
}

TEST_F(WindowTest, StateSetWhileHiddenHoldsWhenTheWindowShows)
{
    Recorder w;
    w.hideInOpen = true;
    rt::open(w);
    w.setWindowState(rt::WindowState::Maximized);
    EXPECT_FALSE(w.visible());
    w.show();
    EXPECT_EQ(w.windowState(), rt::WindowState::Maximized);
    EXPECT_TRUE(w.widget()->isMaximized());
    w.setWindowState(rt::WindowState::Minimized);
    EXPECT_EQ(w.windowState(), rt::WindowState::Minimized);
    w.setWindowState(rt::WindowState::Normal);
    EXPECT_EQ(w.windowState(), rt::WindowState::Normal);
}

TEST_F(WindowTest, TimerEventsRunWhileTheWindowIsOpen)
{
    struct Ticking : rt::Window {
        Ticking() : rt::Window("w_wait") {}
        int ticks = 0;
        void timer() override
        {
            if (++ticks == 2) throw std::runtime_error("tick");
        }
    } w;
    rt::open(w);
    ASSERT_EQ(w.settimer(0.01), 1);
    QElapsedTimer clock;
    clock.start();
    while (w.ticks < 3 && clock.elapsed() < 5000) rt::yield();
    EXPECT_GE(w.ticks, 3);             // a failing tick does not stop the timer
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].event, "timer");
    rt::close(w);
    const int after = w.ticks;
    clock.restart();
    while (clock.elapsed() < 50) rt::yield();
    EXPECT_EQ(w.ticks, after);         // closed windows get no timer events
    EXPECT_EQ(w.settimer(-1), -1);
}

TEST_F(WindowTest, HourGlassLastsForItsScopeAndNests)
{
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        rt::HourGlass outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            rt::HourGlass inner;
            EXPECT_EQ(rt::setpointer(rt::Pointer::HourGlass), rt::Pointer::HourGlass);
        }
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WindowTest, TopmostHintAndSizeInLayoutUnits)
{
    Recorder w;
    w.setSize(2912, 1840);
    w.setTopmost(true);
    rt::open(w);
    EXPECT_TRUE(w.widget()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.widget()->width(), 637);    // 2912 * 7 / 32
    EXPECT_EQ(w.widget()->height(), 460);   // 1840 / 4
    // A window that may not be resized still takes the size its code gives.
    Recorder fixed;
    fixed.setResizable(false);
    fixed.setSize(1618, 1016);
    EXPECT_EQ(fixed.widget()->size(), QSize(354, 254));
}

TEST_F(WindowTest, MenuBarSitsAboveTheClientAreaAndRunsItsItems)
{
    rt::Menu menu("m_x_menu");
    auto& file = menu.addItem("m_file", "文件");
    auto& exit = file.addItem("m_exit", "退出系统");
    auto& help = menu.addItem("m_help", "帮助");
    help.addItem("m_support", "技术支持").setEnabled(false);
    std::vector<std::string> ran;
    exit.onClicked = [&] { ran.push_back("exit"); return 0L; };

    struct Sized : rt::Window {
        Sized() : rt::Window("w_frame") { setSize(2912, 1840); }
        int height = 0;
        long resize(int, int h) override { height = h; return 0; }
    } w;
    rt::CommandButton cb(w, "cb_ok");
    cb.place(0, 0, 400, 100);
    rt::open(w);
    const int clientTop = cb.widget()->y();
    ASSERT_EQ(clientTop, 0);

    ASSERT_EQ(w.changemenu(&menu), 1);
    EXPECT_EQ(w.menuid(), &menu);
    QMenuBar* bar = w.menuBar();
    ASSERT_NE(bar, nullptr);
    const int barHeight = w.clientTop();
    ASSERT_GT(barHeight, 0);
    std::vector<std::string> titles;
    for (QAction* a : bar->actions()) titles.push_back(a->text().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"文件", "帮助"}));
    // The control keeps its layout position, now below the bar, and the
    // window grows by the bar so that its client area stays the same.
    EXPECT_EQ(cb.widget()->y(), barHeight);
    EXPECT_GE(bar->geometry().bottom(), 0);
    EXPECT_LE(bar->geometry().bottom(), cb.widget()->y());
    EXPECT_EQ(w.widget()->height(), 460 + barHeight);
    EXPECT_EQ(w.height, 1840);   // the client height, bar left out

    // An item chosen from the bar runs its event; a disabled one shows so.
    bar->actions()[0]->menu()->actions()[0]->trigger();
    EXPECT_EQ(ran, (std::vector<std::string>{"exit"}));
    EXPECT_FALSE(bar->actions()[1]->menu()->actions()[0]->isEnabled());

    // Taking the menu away gives the space back.
    w.changemenu(nullptr);
    EXPECT_EQ(w.menuBar(), nullptr);
    EXPECT_EQ(cb.widget()->y(), 0);
    EXPECT_EQ(w.widget()->height(), 460);
    EXPECT_TRUE(menu.item("m_exit")->action() != nullptr);   // the menu itself is untouched
}

TEST_F(WindowTest, ToolbarBuiltFromTheMenuRunsItsItemsAndFollowsThem)
{
    rt::Menu menu("m_frame");
    auto& file = menu.addItem("m_file", "文件");
    auto& open = file.addItem("m_open", "打开");
    auto& exit = file.addItem("m_exit", "退出系统");
    file.addItem("m_plain", "不在工具条");
    open.setToolbarItem("打开", "");
    exit.setToolbarItem("退出", "");
    std::vector<std::string> ran;
    open.onClicked = [&] { ran.push_back("open"); return 0L; };
    exit.onClicked = [&] { ran.push_back("exit"); return 0L; };

    Recorder w("w_frame");
    w.setSize(2912, 1840);
    rt::CommandButton cb(w, "cb_ok");
    cb.place(0, 0, 400, 100);
    rt::open(w);
    w.changemenu(&menu);
    QToolBar* tools = w.toolBar();
    ASSERT_NE(tools, nullptr);
    std::vector<std::string> buttons;
    for (QAction* a : tools->actions()) buttons.push_back(a->text().toStdString());
    EXPECT_EQ(buttons, (std::vector<std::string>{"打开", "退出"}));
    // Menu bar, then toolbar, then the client area.
    EXPECT_EQ(tools->geometry().top(), w.menuBar()->geometry().bottom() + 1);
    EXPECT_EQ(cb.widget()->y(), tools->geometry().bottom() + 1);

    tools->actions()[1]->trigger();
    EXPECT_EQ(ran, (std::vector<std::string>{"exit"}));
    exit.setEnabled(false);
    EXPECT_FALSE(tools->actions()[1]->isEnabled());
    open.setVisible(false);
    EXPECT_FALSE(tools->actions()[0]->isVisible());

    // A menu without toolbar items gives no toolbar.
    rt::Menu plain("m_plain");
    plain.addItem("m_help", "帮助");
    w.changemenu(&plain);
    EXPECT_EQ(w.toolBar(), nullptr);
    EXPECT_EQ(cb.widget()->y(), w.clientTop());
    w.changemenu(nullptr);
}

TEST_F(WindowTest, TheToolbarStandsOnItsBandInItsColours)
{
    rt::Menu menu("m_frame");
    rt::MenuStyle style;
    style.toolbarBackColor = QColor(150, 180, 220);
    style.toolbarTextColor = QColor(200, 0, 0);
    style.toolbarHighlightColor = QColor(0, 140, 60);
    style.toolbarGradient = true;
    menu.setStyle(style);
    auto& file = menu.addItem("m_file", "文件");
    file.addItem("m_open", "打开").setToolbarItem("打开", "");
    auto& save = file.addItem("m_save", "保存");
    save.setToolbarItem("保存", "");

    Recorder w("w_frame");
    w.setSize(2912, 1840);
    rt::open(w);
    w.changemenu(&menu);
    QToolBar* tools = w.toolBar();
    ASSERT_NE(tools, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.widget()));
    auto near = [](const QColor& a, const QColor& b, int tolerance) {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    };
    auto* open = qobject_cast<QToolButton*>(tools->widgetForAction(tools->actions()[0]));
    auto* saveButton = qobject_cast<QToolButton*>(tools->widgetForAction(tools->actions()[1]));
    ASSERT_TRUE(open && saveButton);
    // The item's own style reaches its button: its highlight lies under it while pressed.
    rt::MenuStyle own = style;
    own.toolbarHighlightColor = QColor(240, 200, 0);
    save.setStyle(own);
    open->setDown(true);
    saveButton->setDown(true);
    const QImage image = tools->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int right = tools->width() - 2;
    EXPECT_TRUE(near(image.pixel(right, 0), rt::bandTint(style.toolbarBackColor), 12));
    EXPECT_TRUE(near(image.pixel(right, tools->height() - 1), style.toolbarBackColor, 12));
    EXPECT_EQ(QColor(image.pixel(open->geometry().left() + 1, open->geometry().top() + 1)), QColor(0, 140, 60));
    EXPECT_EQ(QColor(image.pixel(saveButton->geometry().left() + 1, saveButton->geometry().top() + 1)),
              QColor(240, 200, 0));
    // Released, a button's text shows in the toolbar's text colour on the band.
    open->setDown(false);
    const QImage released = tools->grab().toImage();
    int red = 0;
    const QRect r = open->geometry();
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y) red += near(released.pixel(x, y), style.toolbarTextColor, 60);
    EXPECT_GT(red, 10);
    w.changemenu(nullptr);
}

} // namespace
