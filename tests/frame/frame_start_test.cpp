// The frame's start on an installation laid out with the setup tool: system
// tables, splash with the stamped descriptions, login through the window's
// own widgets; a database that cannot be opened ends the start.
#include "frame/frame_globals.h"
#include "frame/frame_start.h"
#include "frame/w_system_splash.h"
#include "frame_fixture.h"
#include "runtime/gui/application.h"
#include "runtime/profile.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "services/module_description.h"
#include "services/password_hash.h"
#include "tests/support/programs.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

QWidget* openWindow(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == className && w->isVisible()) return w;
    return nullptr;
}

void click(QWidget* w)
{
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

std::string run(const std::string& cmd) { return std::to_string(std::system(cmd.c_str())); }

class FrameStart : public FrameInstallation {
protected:
    void SetUp() override
    {
        FrameInstallation::SetUp();
        using namespace std::chrono;
        w_system_splash::setClock([n = 0]() mutable { return steady_clock::time_point{} + seconds(3 * n++); });
    }
    void TearDown() override
    {
        w_system_splash::setClock(nullptr);
        FrameInstallation::TearDown();
    }
    // Types the password and presses the button `button` once the login shows.
    void answerLogin(const std::string& password, const char* button)
    {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [=] {
            QWidget* login = openWindow("w_system_login");
            if (!login) return;
            timer->stop();
            timer->deleteLater();
            login->findChild<QLineEdit*>("sle_passwd")->setText(QString::fromStdString(password));
            click(login->findChild<QLabel*>(button));
        });
        timer->start(20);
    }
};

TEST_F(FrameStart, LaysOutWithTheToolAndLogsIn)
{
    const std::string tool = std::string(std::getenv("FI_BIN_DIR")) + "/fi-frame-setup";
    writeFile("kesrmodule", "module program");
    rt::setProfileString((dir / "ini" / "config.ini").string(), "TOLVMERN", "Style", "0");
    writeFile("iniA/10001.xml", rt::toGbk(descriptionXml("10001", "1", {}, {"纳税人|01|K|w_cyxx_nsr_lb"})));
    ASSERT_EQ(run("'" + tool + "' stamp '" + (dir / "iniA" / "10001.xml").string() + "'"), "0");
    ASSERT_EQ(run("echo 'se cret' | '" + tool + "' user admin 1"), "0");
    const std::string images = std::string(std::getenv("FI_BIN_DIR")) + "/demo_images";
    ASSERT_EQ(run("'" + images + "' '" + (dir / "image").string() + "'"), "0");
    EXPECT_TRUE(fs::exists(dir / "image" / "p_splash.jpg"));
    EXPECT_TRUE(fs::exists(dir / "image" / "p_系统登录界面_确定1.jpg"));

    answerLogin("se cret", "p_ok");
    EXPECT_EQ(frm::startFrame(), frm::StartResult::LoggedIn);
    EXPECT_EQ(gs_yhmc, "admin");
    EXPECT_EQ(gs_yhlx, "1");
    EXPECT_EQ(gs_type, "0");
    EXPECT_EQ(gs_apptitle, frm::kAppTitle);
    EXPECT_EQ(gs_backuppath_bm, frm::kBackupPathKey);
    // The device session and its (empty) PIN cache exist before any window uses a disk.
    ASSERT_NE(frm::gnvo_skpcmd, nullptr);
    ASSERT_TRUE(frm::gnvo_skpcmd->ids_disk);
    EXPECT_EQ(frm::gnvo_skpcmd->ids_disk->rowcount(), 0);
    ASSERT_NE(gds_navigation_a, nullptr);
    EXPECT_EQ(gds_navigation_a->rowcount(), 1);
    EXPECT_EQ(gds_navigation_k->rowcount(), 1);
    EXPECT_TRUE(rt::sqlca().isConnected());
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST_F(FrameStart, TheToolStampsGbkDescriptionsAndNamesAFileThatIsNoGbkText)
{
    const std::string tool = std::string(std::getenv("FI_BIN_DIR")) + "/fi-frame-setup";
    const std::string good = rt::toGbk(descriptionXml("10001", "1", {}, {"纳税人|01|K|w_cyxx_nsr_lb"}));
    const std::string bad = good + "\xFF\xFF";
    writeFile("iniA/10001.xml", good);
    writeFile("iniA/10002.xml", bad);
    const fs::path errors = dir / "errors.txt";
    EXPECT_EQ(run("'" + tool + "' stamp '" + (dir / "iniA" / "10002.xml").string() + "' '" +
                  (dir / "iniA" / "10001.xml").string() + "' 2>'" + errors.string() + "'"),
              "256");   // exit code 1
    EXPECT_EQ(fitest::readBytes(errors), (dir / "iniA" / "10002.xml").string() + ": not GBK text\n");
    EXPECT_EQ(fitest::readBytes(dir / "iniA" / "10002.xml"), bad);
    const std::string stamped = rt::fromGbk(fitest::readBytes(dir / "iniA" / "10001.xml"));
    const svc::ModuleDescription d = svc::parseModuleDescription(stamped);
    EXPECT_TRUE(svc::checkDescriptionCrc(stamped, d.item("Command"), d.item("Other"))) << stamped;
}

// A folder, a device that never ends and a pipe nobody writes to are named
// and passed over; the description after them is still stamped.
TEST_F(FrameStart, TheToolRefusesToStampWhatIsNoRegularFile)
{
    const std::string good = rt::toGbk(descriptionXml("10001", "1", {}, {"纳税人|01|K|w_cyxx_nsr_lb"}));
    const fs::path pipe = dir / "iniA" / "pipe.xml";
    writeFile("iniA/10001.xml", good);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& odd : {(dir / "iniA").string(), std::string("/dev/zero"), pipe.string()}) {
        SCOPED_TRACE(odd);
        writeFile("iniA/10001.xml", good);
        // Bounded from outside: the tool must end by itself.
        const fitest::ProgramRun r = fitest::runProgram(
            "/usr/bin/timeout",
            {"20", fitest::builtProgram("fi-frame-setup"), "stamp", odd, (dir / "iniA" / "10001.xml").string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, odd + ": not a regular file\n");
        const std::string stamped = rt::fromGbk(fitest::readBytes(dir / "iniA" / "10001.xml"));
        const svc::ModuleDescription d = svc::parseModuleDescription(stamped);
        EXPECT_TRUE(svc::checkDescriptionCrc(stamped, d.item("Command"), d.item("Other")));
    }
}

TEST_F(FrameStart, CancelClosesTheConnection)
{
    openDatabase();
    addUser("admin", svc::hashPassword("x"), "1", "10");
    rt::sqlca().disconnect();
    answerLogin("", "p_cancel");
    EXPECT_EQ(frm::startFrame(), frm::StartResult::Cancelled);
    EXPECT_FALSE(rt::sqlca().isConnected());
}

TEST_F(FrameStart, MissingDatabaseShowsItsMessageAndEnds)
{
    fs::remove(dir / "database" / "tolvmern.mdb");
    EXPECT_EQ(frm::startFrame(), frm::StartResult::DatabaseFailed);
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_EQ(messages.lastCall().title, "出错信息");
    EXPECT_EQ(messages.lastCall().text.rfind("不能连接数据库：", 0), 0u);
}

} // namespace
