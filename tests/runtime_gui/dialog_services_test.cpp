// The Qt save-file dialog behind the run time's getfilesavename, driven
// headless: a name typed and accepted, and a cancel; the printer dialogs
// with no printer (the test program's own print system has none); every
// dialog in front of the window that asked for it, and Qt's own texts in
// Chinese.
#include "runtime/default_program.h"
#include "runtime/file_dialog.h"
#include "runtime/gui/application.h"
#include "runtime/gui/dialog_owner.h"
#include "runtime/gui/qt_dialog_services.h"
#include "runtime/gui/qt_message_service.h"
#include "runtime/gui/window.h"
#include "tests/support/temp_folder.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// Runs `act` on the file dialog as soon as it is shown.
void whenDialogShows(std::function<void(QFileDialog&)> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (dialog && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(*dialog);
                return;
            }
        }
    });
    timer->start(10);
}

struct QtFileDialog : ::testing::Test {
    QtFileDialog() { rt::ensureApplication(); }
    rt::QtFileDialogService qt;
    rt::ScopedFileDialogService scoped{rt::fileDialogService(), qt};
};

} // namespace

TEST(QtDialogServices, NameFiltersFromTheRunTimesForm)
{
    EXPECT_EQ(rt::qtNameFilters("Excel文件(*.xlsx),*.xlsx"), QStringList{"Excel文件(*.xlsx)"});
    EXPECT_EQ(rt::qtNameFilters("Text,*.txt;*.log,All,*.*"), (QStringList{"Text (*.txt *.log)", "All (*.*)"}));
}

TEST_F(QtFileDialog, TypedNameGetsTheDefaultExtension)
{
    const fitest::TempFolder dir("fi_dialog_");
    std::string path = dir.string(), file;
    QString offered;
    whenDialogShows([&](QFileDialog& d) {
        offered = d.windowTitle() + "|" + d.nameFilters().join(";") + "|" + d.defaultSuffix();
        d.selectFile(QString::fromStdString((dir / "清单").string()));
        QMetaObject::invokeMethod(&d, "accept", Qt::DirectConnection);
    });
    ASSERT_EQ(rt::getfilesavename("保存文件", path, file, "xlsx", "Excel文件(*.xlsx),*.xlsx"), 1);
    EXPECT_EQ(offered, "保存文件|Excel文件(*.xlsx)|xlsx");
    EXPECT_EQ(path, (dir / "清单.xlsx").string());
    EXPECT_EQ(file, "清单.xlsx");
}

TEST_F(QtFileDialog, CancelLeavesTheTextsAlone)
{
    std::string path = "/somewhere", file = "kept";
    whenDialogShows([](QFileDialog& d) { d.reject(); });
    EXPECT_EQ(rt::getfilesavename("保存文件", path, file, "xlsx", "Excel文件(*.xlsx),*.xlsx"), 0);
    EXPECT_EQ(path, "/somewhere");
    EXPECT_EQ(file, "kept");
}

TEST_F(QtFileDialog, AFolderIsChosenFromWhereTheFieldPointsOrCancelled)
{
    const fitest::TempFolder dir("fi_folder_");
    std::filesystem::create_directories(dir / "备份");
    std::string folder = dir.string();
    QString title, start;
    whenDialogShows([&](QFileDialog& d) {
        title = d.windowTitle();
        start = d.directory().absolutePath();
        d.setDirectory(QString::fromStdString((dir / "备份").string()));
        QMetaObject::invokeMethod(&d, "accept", Qt::DirectConnection);
    });
    ASSERT_EQ(rt::getfolder("请选择备份路径", folder), 1);
    EXPECT_EQ(title, "请选择备份路径");
    EXPECT_EQ(start.toStdString(), dir.string());
    EXPECT_EQ(folder, (dir / "备份").string());

    whenDialogShows([](QFileDialog& d) { d.reject(); });
    EXPECT_EQ(rt::getfolder("请选择备份路径", folder), 0);
    EXPECT_EQ(folder, (dir / "备份").string());
}

TEST(WebAddresses, OnlyHttpAndHttpsReachTheBrowser)
{
    rt::RecordingWebBrowser browser;
    rt::ScopedWebBrowser scoped(rt::webBrowser(), browser);
    const struct { const char* url; bool handed; } cases[] = {
        {"https://www.example.cn/product/", true}, {"HTTP://intranet/product/", true},
        {"file:///etc/passwd", false},            {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},                {"https://a b/", false},
        {"", false},
    };
    for (const auto& c : cases) {
        browser.opened.clear();
        EXPECT_EQ(rt::openWebAddress(c.url), c.handed) << c.url;
        EXPECT_EQ(browser.opened.size(), c.handed ? 1u : 0u) << c.url;
    }
}

TEST(WebAddresses, WithoutABrowserNothingOpens)
{
    EXPECT_FALSE(rt::openWebAddress("https://www.example.cn/"));
}

TEST(QtPrinterDialogs, NoPrinterMeansNoDialog)
{
    rt::ensureApplication();
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty()) << "the machine's printers reached the test";
    rt::QtPrinterDialogService qt;
    EXPECT_FALSE(qt.printSetup(0));
    EXPECT_FALSE(qt.pageSetup(0));
}

namespace {

// Runs `act` on the first shown top-level dialog of the class as soon as it is up.
template <class Dialog>
void whenShown(std::function<void(Dialog&)> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<Dialog*>(w);
            if (dialog && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(*dialog);
                return;
            }
        }
    });
    timer->start(10);
}

struct Asking : rt::Window {
    explicit Asking(const char* name) : rt::Window(name)
    {
        setSize(1200, 800);
        setTopmost(true);
    }
};

struct DialogsInFront : ::testing::Test {
    DialogsInFront() { rt::ensureApplication(); }
    rt::QtFileDialogService files;
    rt::ScopedFileDialogService scoped{rt::fileDialogService(), files};
    rt::QtMessageService boxes;
    rt::ScopedMessageService scopedBoxes{boxes};

    // Opens each kind of dialog and answers where it stood: its parent and
    // whether it shares the asking window's topmost band.
    void expectEveryDialogInFrontOf(QWidget* asking)
    {
        const struct {
            const char* kind;
            std::function<void()> open;
        } dialogs[] = {
            {"save", [] { std::string p, f; rt::getfilesavename("保存文件", p, f, "xlsx", "Excel文件(*.xlsx),*.xlsx"); }},
            {"open", [] { std::string p, f; rt::getfileopenname("选择文件", p, f, "XML", "XML Files (*.XML), *.XML"); }},
            {"folder", [] { std::string d; rt::getfolder("请选择备份路径", d); }},
            {"message", [] { rt::messagebox("错误信息", "图标装载失败！", rt::Icon::StopSign); }},
        };
        for (const auto& d : dialogs) {
            QWidget* parent = nullptr;
            bool onTop = false, seen = false;
            auto look = [&](QDialog& dialog) {
                seen = true;
                parent = dialog.parentWidget();
                onTop = dialog.windowFlags() & Qt::WindowStaysOnTopHint;
                dialog.reject();
            };
            if (std::string(d.kind) == "message") whenShown<QMessageBox>(look);
            else whenShown<QFileDialog>(look);
            d.open();
            EXPECT_TRUE(seen) << d.kind;
            EXPECT_EQ(parent, asking) << d.kind;
            EXPECT_TRUE(onTop) << d.kind;
        }
    }
};

} // namespace

TEST_F(DialogsInFront, EveryDialogHasTheActiveWindowAsParentAndItsBand)
{
    Asking first("w_first"), second("w_second");
    rt::open(first);
    rt::open(second);
    first.widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first.widget()));
    expectEveryDialogInFrontOf(first.widget());
    rt::close(second);
    rt::close(first);
}

TEST_F(DialogsInFront, WithNoWindowActiveTheLastActiveShownWindowAsks)
{
    Asking first("w_first"), second("w_second");
    rt::open(first);
    rt::open(second);
    second.widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(second.widget()));
    first.widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first.widget()));
    // The window that was active last goes; the desktop then has no active
    // window of the program (the program started behind another one).
    rt::close(first);
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    EXPECT_EQ(rt::dialogOwner(), second.widget());
    expectEveryDialogInFrontOf(second.widget());
    rt::close(second);
}

TEST(QtTexts, QtsOwnTextsAreChinese)
{
    rt::ensureApplication();
    ASSERT_TRUE(rt::installQtTranslations()) << "Qt's Chinese translations are not installed";
    EXPECT_TRUE(rt::installQtTranslations());   // a second call loads nothing more
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("取消"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QString::fromUtf8("保存"));
    QString lookIn;
    whenShown<QFileDialog>([&](QFileDialog& d) {
        lookIn = d.labelText(QFileDialog::LookIn);
        d.reject();
    });
    rt::QtFileDialogService files;
    files.saveFileName({"保存文件", "", "xlsx", "Excel文件(*.xlsx),*.xlsx"});
    EXPECT_FALSE(lookIn.isEmpty());
    EXPECT_FALSE(lookIn.contains("Look in")) << lookIn.toStdString();
}

TEST_F(DialogsInFront, AWindowThatGoesWhileItsDialogIsUpTakesTheDialogAlong)
{
    // The asking window is destroyed while its dialog is up: the dialog goes
    // with it and counts as cancelled.
    const struct {
        const char* kind;
        std::function<int()> open;
        int answer;
    } dialogs[] = {
        {"save", [] { std::string p = "/kept", f; return rt::getfilesavename("保存文件", p, f, "xlsx", ""); }, 0},
        {"message", [] { return rt::messagebox("提示信息", "是否保存？", rt::Icon::Question, rt::Buttons::YesNo); }, 2},
    };
    for (const auto& d : dialogs) {
        auto window = std::make_unique<Asking>("w_going");
        rt::open(*window);
        window->widget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget())) << d.kind;
        auto destroy = [&](QDialog& dialog) {
            EXPECT_EQ(dialog.parentWidget(), window->widget()) << d.kind;
            rt::close(*window);
            window.reset();
        };
        if (std::string(d.kind) == "message") whenShown<QMessageBox>(destroy);
        else whenShown<QFileDialog>(destroy);
        EXPECT_EQ(d.open(), d.answer) << d.kind;
        EXPECT_EQ(window, nullptr) << d.kind;
    }
}
