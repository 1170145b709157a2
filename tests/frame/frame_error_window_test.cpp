// The frame's error window: its title alone, the frame's toolbar strip and
// buttons, the folder it had before a print, and exit through the frame's
// database service (roll back, disconnect, end).
#include "base/w_system_error.h"
#include "base/uo_toolbar.h"
#include "frame/frame_start.h"
#include "frame/frame_windows.h"
#include "frame/nvo_database.h"
#include "frame_fixture.h"
#include "runtime/gui/application.h"
#include "runtime/gui/print_layout.h"
#include "runtime/gui/window.h"
#include "runtime/transaction.h"
#include "tests/support/temp_folder.h"

#include <QDir>

namespace {

class FrameErrorWindow : public FrameInstallation {
protected:
    void SetUp() override
    {
        FrameInstallation::SetUp();
        frm::installFrameErrorWindow();
        svc::DatabaseService::setHaltHandler([this] { ++halted; });
        rt::error() = {7, "Null object reference", "w_system_login", "p_ok", "clicked", 12};
    }
    void TearDown() override
    {
        svc::DatabaseService::setHaltHandler(nullptr);
        w_system_error::setContext({});
        rt::setSystemErrorHandler(nullptr);
        rt::setDefaultPrintTarget({});
        FrameInstallation::TearDown();
    }
    void openFilled(w_system_error& w)
    {
        w.setWindowType(rt::WindowType::Child);
        rt::open(w);
        rt::processPosted();
    }
    int halted = 0;
};

TEST_F(FrameErrorWindow, TitleAloneAndTheFramesToolbar)
{
    w_system_error w;
    openFilled(w);
    EXPECT_EQ(w.title(), "系统错误信息");
    EXPECT_NE(dynamic_cast<uo_toolbar*>(&w.uo_1), nullptr);
    for (uo_picturebutton* b : {&w.pb_print, &w.pb_cancel, &w.pb_exit})
        EXPECT_NE(dynamic_cast<uo_toolbar_button*>(b), nullptr) << b->name();
    EXPECT_EQ(w.pb_exit.x(), 887);
    EXPECT_EQ(w.pb_exit.tabOrder(), 70);
    EXPECT_EQ(w.pb_print.pictureName(), ".\\image\\pb_打印1.jpg");
    EXPECT_EQ(w.dw_data.getitemstring(1, "where"), "w_system_login");
}

TEST_F(FrameErrorWindow, PrintReturnsToTheFolderItHad)
{
    const fitest::TempFolder elsewhereFolder("fi_elsewhere_");
    const QString elsewhere = QString::fromStdString(elsewhereFolder.string());
    const QString start = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere));
    for (int answer : {2, 1}) {
        messages.clear();
        w_system_error w;
        openFilled(w);
        rt::setDefaultPrintTarget(rt::PrintTarget::pdf((elsewhere + "/e.pdf").toStdString()));
        messages.queueAnswer(answer);
        w.pb_print_clicked();
        EXPECT_EQ(QDir::currentPath(), elsewhere) << answer;
        EXPECT_EQ(messages.callCount(), answer == 1 ? 2u : 1u);
    }
    QDir::setCurrent(start);
}

TEST_F(FrameErrorWindow, ExitRollsBackAndEndsThroughTheFramesService)
{
    openDatabase();
    rt::sqlca().execute("insert into tn000021 (fpbm, path) values ('x', '/tmp')");   // not committed
    {
        w_system_error w;
        openFilled(w);
        w.pb_exit.clicked();
    }
    EXPECT_EQ(halted, 1);
    EXPECT_FALSE(rt::sqlca().isConnected());
    frm::nvo_database db;
    ASSERT_TRUE(db.of_database_open());
    auto row = rt::sqlca().selectInto("select count(*) from tn000021", {}, {rt::ColType::Long});
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)[0].toLong(), 0);
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST(FrameWindows, OpenByClassName)
{
    rt::ensureApplication();
    frm::registerFrameWindows();
    for (const char* cls : {"w_system_splash", "w_system_login", "w_system_locking", "w_system_identity",
                            "w_system_error", "w_x_workspace"}) {
        ASSERT_TRUE(rt::windowClassExists(cls)) << cls;
        auto w = rt::createWindow(cls);
        ASSERT_NE(w, nullptr) << cls;
        EXPECT_EQ(w->className(), cls);
    }
    EXPECT_FALSE(rt::windowClassExists("w_x_missing"));
    EXPECT_EQ(rt::createWindow("w_x_missing"), nullptr);
}

} // namespace
