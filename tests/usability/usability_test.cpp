// Every window of the system, opened on the demo installation as its program
// opens it, checked as a person at the screen would use it (see
// usability_check.h): once with the demo's pictures and once with an empty
// picture folder, where every command must still show its text. The rows
// come from the module code table and from the registry of window classes
// each program fills, so a new window is checked without a new line here.
#include "tests/usability/usability_check.h"

#include "base/w_system_error.h"
#include "device/nvo_skpcmd_inherit.h"
#include "device/pin_entry_window.h"
#include "frame/frame_globals.h"
#include "frame/frame_start.h"
#include "frame/frame_windows.h"
#include "frame/w_system_splash.h"
#include "frame/workspace/w_x_workspace.h"
#include "invoice/module_globals.h"
#include "invoice/module_params.h"
#include "invoice/module_settings.h"
#include "invoice/module_windows.h"
#include "invoice/w_main.h"
#include "programs/kesrmodule/function_windows.h"
#include "programs/kesrmodule/test_panel.h"
#include "runtime/gui/application.h"
#include "runtime/gui/runtime_error.h"
#include "runtime/gui/window.h"
#include "runtime/installation.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"
#include "services/nvo_database.h"
#include "tests/support/temp_folder.h"
#include "upgrade/clock.h"
#include "upgrade/gui/upgrade_windows.h"
#include "upgrade/gui/w_systemerror.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The demo's tax-control disk and its PIN (scripts/make-demo.sh).
constexpr const char* kDemoDisk = "661000000001";
constexpr const char* kDemoPin = "88888888";
constexpr const char* kDemoPassword = "88888888";   // the demo user 管理员

struct WindowRow {
    std::string program;   // the program the window belongs to
    std::string window;    // its class
    std::string code;      // the module code that opens it; "" for a window opened by its class
    std::string param;     // the module parameter of the code
    bool builtParam = false;   // the parameter is built at the click, as the test panel does
};

void PrintTo(const WindowRow& row, std::ostream* os)
{
    *os << row.program << " " << row.window << (row.code.empty() ? "" : " " + row.code);
}

// --- faults being mended elsewhere -------------------------------------------------------

// Known faults of windows whose mending is under way in other pieces of work:
// "pictures" (the demo's pictures, and a picture used as a button showing its
// text where the picture cannot load), "forms" (captions cut off). A fault
// listed here does not fail its row; one listed but no longer found does, so
// the list empties as the work lands.
struct KnownFault {
    const char* row;     // as PrintTo writes the row
    const char* fault;   // as the check reports it
    const char* owner;
};
const KnownFault kKnownFaults[] = {
    // Grid headings wider than their column: the second line is cut off.
    {"kesrmodule w_fpzf_zfsj 00010011", "dw_data.slv_t \"税率（%）\": text does not fit its box of 53x16", "forms"},
    {"kesrmodule w_fpzf_zfsj 00010011", "dw_data.swjgdm_t \"主管税务机关代码\": text does not fit its box of 88x16", "forms"},
    {"kesrmodule w_qdgl_fpqd 00040001", "dw_data.slv_t \"税率（%）\": text does not fit its box of 53x16", "forms"},
    {"kesrmodule w_qdgl_fpqd 00040001", "dw_data.swjgdm_t \"主管税务机关代码\": text does not fit its box of 88x16", "forms"},
    {"kesrmodule w_xxjh_hfsj 00050001", "dw_data.slv_t \"税率（%）\": text does not fit its box of 53x16", "forms"},
    {"kesrmodule w_xxjh_hfsj 00050001", "dw_data.swjgdm_t \"主管税务机关代码\": text does not fit its box of 88x16", "forms"},
    // Windows made of pictures whose pictures the demo lacks or that show no
    // text without them.
    {"kesrmodule w_skcx_skpcx 00050011", "rb_fprq \"日期查询\": caption does not fit its box of -6x18", "pictures"},
    {"kesrmodule w_skcx_skpcx 00050011", "rb_fpmx \"发票信息\": caption does not fit its box of -6x18", "pictures"},
    {"kesrmodule w_skcx_skpcx 00050011", "rb_qtxx \"其他信息\": caption does not fit its box of -6x18", "pictures"},
    {"kesrmodule w_skcx_skpcx 00050011", "rb_fphm \"号码查询\": caption does not fit its box of -6x18", "pictures"},
    {"tolvmernapp w_system_skpkl_tips", "rb_1: shows neither a caption nor a picture", "pictures"},
    {"tolvmernapp w_system_skpkl_tips", "rb_2: shows neither a caption nor a picture", "pictures"},
    {"tolvmernapp w_system_login", "cbx_yhkl: shows neither a caption nor a picture", "pictures"},
    // The frame's toolbar buttons.
};

// --- the rows -----------------------------------------------------------------------------

// The classes one program's registration puts in the registry, each alone.
std::vector<std::string> classesOf(const std::function<void()>& registerAll)
{
    for (const std::string& c : rt::windowClassNames()) rt::unregisterWindowClass(c);
    registerAll();
    std::vector<std::string> names = rt::windowClassNames();
    for (const std::string& c : names) rt::unregisterWindowClass(c);
    return names;
}

std::vector<WindowRow> windowRows()
{
    std::vector<WindowRow> rows;
    std::set<std::string> byCode;
    for (const fiinvoice::ModuleCode& c : fiinvoice::moduleCodeTable()) {
        rows.push_back({"kesrmodule", c.className, c.code, c.param ? c.param : "", c.param == nullptr});
        byCode.insert(c.className);
    }
    for (const std::string& c : classesOf(fiinvoice::registerFunctionWindows))
        if (!byCode.count(c)) rows.push_back({"kesrmodule", c, "", ""});
    // The module's error window, which the program makes itself.
    rows.push_back({"kesrmodule", "w_system_error", "", ""});
    // The device's PIN window, as a session opens it (the picture window, or
    // the plain one where the installation lacks its pictures).
    rows.push_back({"device", "w_skp_welcome", "", ""});
    for (const std::string& c : classesOf(frm::registerFrameWindows)) rows.push_back({"tolvmernapp", c, "", ""});
    for (const char* c : {"w_main", "w_tips", "w_popup", "w_systemerror"}) rows.push_back({"tolvupdateapp", c, "", ""});
    return rows;
}

std::string rowName(const testing::TestParamInfo<WindowRow>& info)
{
    std::string name = info.param.program + "_" + info.param.window + (info.param.code.empty() ? "" : "_" + info.param.code);
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

// --- the ground -----------------------------------------------------------------------------

// The demo installation as scripts/make-demo.sh lays it out, in a folder of
// this test, used by this process (installation folder and simulated disks).
class DemoInstallation {
public:
    DemoInstallation()
    {
        rt::ensureApplication();
        const std::string bin = std::getenv("FI_BIN_DIR");
        const std::string source = std::getenv("FI_SOURCE_DIR");
        const std::string cmd = "'" + source + "/scripts/make-demo.sh' '" + bin + "/..' '" + dir_.string() + "' >/dev/null 2>&1";
        laid_ = std::system(cmd.c_str()) == 0;
        setenv("FI_SIMDISK_DIR", (dir_ / "simdisk").c_str(), 1);
        rt::setInstallDir(dir_.string());
    }
    ~DemoInstallation() { rt::setInstallDir(""); }
    bool laid() const { return laid_; }
    const fs::path& path() const { return dir_.path(); }

    // Moves the demo's pictures aside, leaving an empty picture folder, or
    // puts them back.
    void emptyPictures(bool empty)
    {
        const fs::path image = dir_ / "image", aside = dir_ / "image.demo";
        if (empty && !fs::exists(aside)) {
            fs::rename(image, aside);
            fs::create_directory(image);
        } else if (!empty && fs::exists(aside)) {
            fs::remove_all(image);
            fs::rename(aside, image);
        }
    }

private:
    fitest::TempFolder dir_{"fi_usability_"};
    bool laid_ = false;
};

// Failures of handlers while a window is open: each is a fault of the window.
struct ErrorLog {
    ErrorLog()
    {
        rt::setSystemErrorHandler([this](const rt::ErrorInfo& e) {
            errors.push_back("run-time error in " + e.windowMenu + "." + e.object + "." + e.event + ": " + e.text);
        });
    }
    ~ErrorLog() { rt::setSystemErrorHandler(nullptr); }
    std::vector<std::string> errors;
};

// Answers the frame's login with the demo user's password and the given
// button ("p_ok" or "p_cancel") once it shows.
class LoginAnswer {
public:
    explicit LoginAnswer(const char* button) : button_(button)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(20);
    }

private:
    void poll()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w->objectName() != "w_system_login") continue;
            timer_.stop();
            if (auto* e = w->findChild<QLineEdit*>("sle_passwd")) e->setText(kDemoPassword);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            if (auto* b = w->findChild<QLabel*>(button_)) QApplication::sendEvent(b, &release);
            return;
        }
    }
    const char* button_;
    QTimer timer_;
};

// Watches for the row's window (of one of `classNames`) to show, gives its posted
// opening work time to run, then checks it, and every window it opened in
// front of itself (a PIN window, say), and closes them all, front first.
class Watch {
public:
    explicit Watch(std::vector<std::string> classNames) : classNames_(std::move(classNames))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(20);
    }
    bool seen() const { return seen_ && !giveUp_; }
    const std::vector<std::string>& faults() const { return faults_; }

private:
    void poll()
    {
        QWidget* target = nullptr;
        std::vector<QWidget*> others;
        for (QWidget* t : QApplication::topLevelWidgets()) {
            if (!t->isVisible() || !t->isWindow()) continue;
            if (std::count(classNames_.begin(), classNames_.end(), t->objectName().toStdString())) target = t;
            else others.push_back(t);
        }
        if (!seen_) {
            if (!target) {
                if (++waits_ < kGiveUp) return;
                // Something else holds the screen: name it and close it, so
                // the row ends instead of waiting for a person.
                for (QWidget* t : others)
                    faults_.push_back("instead of the window, " + t->objectName().toStdString() + " \"" +
                                      t->windowTitle().toStdString() + "\" stayed open");
                seen_ = true;
                giveUp_ = true;
            } else {
                // The posted opening (ue_open) runs before the third look.
                if (++looks_ < 3) return;
                seen_ = true;
                faults_ = usability::inspect(target, rt::windowOf(target));
            }
        }
        // A window opened in front of it is checked in its turn, once its
        // own opening has run, and closed.
        if (!others.empty()) {
            QWidget* front = others.back();
            if (!giveUp_) {
                if (++frontLooks_[front] < 3) return;
                for (const std::string& f : usability::inspect(front, rt::windowOf(front)))
                    faults_.push_back("in " + front->objectName().toStdString() + " opened by it: " + f);
            }
            front->close();
            return;
        }
        if (!target) {
            timer_.stop();
            return;
        }
        // A window that will not close before its password is given (the
        // lock window) gets the demo user's password and its confirmation.
        if (closeTries_++ > 0) {
            for (QLineEdit* e : target->findChildren<QLineEdit*>())
                if (e->echoMode() == QLineEdit::Password) e->setText(kDemoPassword);
            if (auto* ok = target->findChild<QWidget*>("p_ok")) {
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(ok, &release);
            }
        }
        target->close();
    }

    static constexpr int kGiveUp = 750;   // polls: fifteen seconds
    std::vector<std::string> classNames_;
    QTimer timer_;
    bool seen_ = false;
    bool giveUp_ = false;
    int looks_ = 0;
    int waits_ = 0;
    int closeTries_ = 0;
    std::map<QWidget*, int> frontLooks_;
    std::vector<std::string> faults_;
};

class EveryWindow : public testing::TestWithParam<WindowRow> {
protected:
    struct Outcome {
        bool shown = false;
        std::vector<std::string> faults;
    };

    // Opens the row's window as its program does and answers what the check found.
    Outcome openAndCheck(const WindowRow& row)
    {
        if (row.program == "tolvupdateapp") return {true, openUpgradeWindow(row)};
        std::vector<std::string> names{row.window};
        if (row.program == "device") names.push_back(row.window + "0");
        ErrorLog log;
        std::unique_ptr<Watch> watch;
        const auto watchNow = [&] { watch = std::make_unique<Watch>(names); };
        if (row.program == "kesrmodule") {
            watchNow();
            openModuleWindow(row);
        } else if (row.program == "device") {
            watchNow();
            openPinWindow();
        } else {
            openFrameWindow(row, watchNow);
        }
        if (!watch) return {false, log.errors};
        std::vector<std::string> faults = watch->faults();
        faults.insert(faults.end(), log.errors.begin(), log.errors.end());
        return {watch->seen(), faults};
    }

    // The module program's start (its settings, its windows, the host window
    // with the parameter string the frame hands over), or for a window no
    // code opens, the ground the host window lays and the window by its class.
    void openModuleWindow(const WindowRow& row)
    {
        std::string error;
        const auto settings = fiinvoice::readModuleSettings(error);
        ASSERT_TRUE(settings) << error;
        fiinvoice::applyModuleSettings(*settings);
        fiinvoice::registerFunctionWindows();
        if (!row.code.empty()) {
            fiinvoice::ModuleParams p;
            p.skpbh = kDemoDisk;
            p.swyy = "1";
            p.passwd = kDemoPin;
            p.fpbm = "9";
            p.yhmc = "管理员";
            p.classname = row.code;
            p.classparam = row.builtParam ? fiinvoice::feeItemPanelParam() : row.param;
            w_main host;
            rt::openwithparm(host, fiinvoice::formatModuleParams(p));
            while (host.isOpen()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            return;
        }
        gs_skpbh = kDemoDisk;
        gi_swyy = 1;
        gi_fpbm = 9;
        gs_yhmc = "管理员";
        nvo_skpcmd_inherit& session = gnvo_skpcmd();
        session.of_initial_datastore();
        session.of_insert_row(kDemoDisk, 0, 1, kDemoPin);
        nvo_database db;
        ASSERT_TRUE(db.of_database_open());
        ASSERT_TRUE(db.of_database_create(gstr_datastore));
        std::unique_ptr<rt::Window> w;
        if (row.window == "w_system_error") {
            // As the program's start wires it: plain picture buttons.
            SystemErrorContext context;
            context.fpmc = [] { return gs_fpmc; };
            context.linkchar = [] { return gs_linkchar; };
            w_system_error::setContext(std::move(context));
            w = std::make_unique<w_system_error>();
        } else {
            w = fiinvoice::createModuleWindow(row.window);
        }
        if (w) openAndWait(*w);
        db.of_database_close(gstr_datastore, false);
    }

    static void openAndWait(rt::Window& w)
    {
        rt::open(w);
        for (int i = 0; i < 20 && w.isOpen(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (w.isOpen()) rt::close(w);
    }

    // A device session asking for the reporting disk's PIN.
    static void openPinWindow()
    {
        nvo_skpcmd_inherit session;
        session.of_initial_datastore();
        str_opendisk request;
        request.disknumber = "671000000001";
        request.disktype = 1;
        request.taxapp = 1;
        openPinEntryWindow(session, request, "");
    }

    // The frame's start on the demo (splash, then the login answered with the
    // demo user's password), then the row's window: the main window as the
    // program runs it, any other by its class. The splash and the login are
    // checked where the start shows them (the login is then cancelled).
    static void openFrameWindow(const WindowRow& row, const std::function<void()>& watchNow)
    {
        using namespace std::chrono;
        // The splash stays its two seconds only where it is the window checked.
        if (row.window != "w_system_splash")
            w_system_splash::setClock([n = 0]() mutable { return steady_clock::time_point{} + seconds(3 * n++); });
        frm::w_x_workspace::setBackupPause([] {});
        frm::installFrameErrorWindow();
        frm::registerFrameWindows();
        const bool atStart = row.window == "w_system_splash" || row.window == "w_system_login";
        if (atStart) watchNow();
        {
            // The login, when it is the window checked, is closed by the watch.
            std::unique_ptr<LoginAnswer> answer;
            if (row.window != "w_system_login") answer = std::make_unique<LoginAnswer>(atStart ? "p_cancel" : "p_ok");
            if (frm::startFrame() == frm::StartResult::LoggedIn && !atStart) {
                watchNow();
                if (row.window == "w_x_workspace") {
                    frm::runMainWindow();
                } else if (std::unique_ptr<rt::Window> w = rt::createWindow(row.window)) {
                    openAndWait(*w);
                }
            }
        }
        rt::sqlca().disconnect();
        frm::dropDeviceSession();
        w_system_splash::setClock(nullptr);
        frm::w_x_workspace::setBackupPause(nullptr);
    }

    // The upgrade program's windows are the toolkit's own: made, shown,
    // checked and closed here (the main window without its daily check).
    static std::vector<std::string> openUpgradeWindow(const WindowRow& row)
    {
        upgrade::setTimeScale(0.01);
        std::unique_ptr<QWidget> w;
        std::unique_ptr<upgrade::w_systemerror> error;
        if (row.window == "w_main") w = std::make_unique<upgrade::w_main>(rt::installDir() + "/image/tolvupdateapp.png", "发票Kavrodin系统升级");
        else if (row.window == "w_tips") w = std::make_unique<upgrade::w_tips>();
        else if (row.window == "w_popup") w = std::make_unique<upgrade::w_popup>();
        std::vector<std::string> faults;
        QWidget* shown = w.get();
        if (row.window == "w_systemerror") {
            error = std::make_unique<upgrade::w_systemerror>();
            rt::ErrorInfo e;
            e.number = 1;
            e.text = "示例错误";
            e.windowMenu = "w_main";
            error->setError(e);
            error->setWindowType(rt::WindowType::Main);
            rt::open(*error);
            shown = error->widget();
        } else {
            w->show();
        }
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        faults = usability::inspect(shown, rt::windowOf(shown));
        if (error) rt::close(*error);
        else w->close();
        upgrade::setTimeScale(1);
        return faults;
    }

    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};
};

TEST_P(EveryWindow, IsUsableWithTheDemoPicturesAndWithoutAnyPicture)
{
    const WindowRow& row = GetParam();
    std::ostringstream key;
    PrintTo(row, &key);
    std::set<std::string> known, found;
    for (const KnownFault& k : kKnownFaults)
        if (key.str() == k.row) known.insert(k.fault);
    DemoInstallation demo;
    ASSERT_TRUE(demo.laid());
    for (const bool empty : {false, true}) {
        demo.emptyPictures(empty);
        Outcome seen = openAndCheck(row);
        std::erase_if(seen.faults, [&](const std::string& f) {
            if (!known.count(f)) return false;
            found.insert(f);
            return true;
        });
        std::string all;
        for (const std::string& f : seen.faults) all += "\n  " + f;
        // A window that shows only when there is something to show (a notice
        // list's detail, the synchronisation without immediate upload) closes
        // itself on the demo without a word; anything else must show.
        if (!seen.shown && seen.faults.empty() && !empty)
            GTEST_SKIP() << "closes itself on the demo installation without showing" << all;
        EXPECT_TRUE(seen.shown) << "the window did not show" << all;
        EXPECT_TRUE(seen.faults.empty()) << (empty ? "with an empty picture folder:" : "with the demo pictures:") << all;
    }
    for (const KnownFault& k : kKnownFaults)
        if (key.str() == k.row)
            EXPECT_TRUE(found.count(k.fault)) << "mended by \"" << k.owner << "\"; take it off kKnownFaults: " << k.fault;
}

INSTANTIATE_TEST_SUITE_P(Usability, EveryWindow, testing::ValuesIn(windowRows()), rowName);

} // namespace
