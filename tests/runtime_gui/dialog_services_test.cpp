// The Qt save-file dialog behind the run time's getfilesavename, driven
// headless: a name typed and accepted, and a cancel; the printer dialogs
// with no printer (the test program's own print system has none).
#include "runtime/default_program.h"
#include "runtime/file_dialog.h"
#include "runtime/gui/application.h"
#include "runtime/gui/qt_dialog_services.h"
#include "tests/support/temp_folder.h"

#include <QApplication>
#include <QFileDialog>
#include <QPrinterInfo>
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
