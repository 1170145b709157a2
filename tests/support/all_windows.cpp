#include "tests/support/all_windows.h"

#include "base/w_system_error.h"
#include "device/nvo_skpcmd_inherit.h"
#include "device/pin_entry_window.h"
#include "frame/frame_globals.h"
#include "frame/frame_start.h"
#include "frame/frame_windows.h"
#include "frame/navigation.h"
#include "frame/nvo_database.h"
#include "frame/w_system_splash.h"
#include "frame/workspace/str_a_fplx.h"
#include "frame/workspace/w_x_workspace.h"
#include "invoice/export_service.h"
#include "invoice/module_globals.h"
#include "invoice/module_params.h"
#include "invoice/module_settings.h"
#include "invoice/module_windows.h"
#include "invoice/w_main.h"
#include "programs/kesrmodule/function_windows.h"
#include "programs/kesrmodule/test_panel.h"
#include "runtime/datastore.h"
#include "runtime/gui/application.h"
#include "runtime/gui/controls.h"
#include "runtime/gui/runtime_error.h"
#include "runtime/gui/window.h"
#include "runtime/installation.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_database.h"
#include "sim/disk/setup.h"
#include "tests/support/programs.h"
#include "tests/support/temp_folder.h"
#include "upgrade/gui/upgrade_windows.h"
#include "upgrade/gui/w_systemerror.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <any>
#include <cstdlib>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;

namespace fitest {

namespace {

// The demo's user and PIN (scripts/make-demo.sh) and its disk (simdisk's own).
const char* const kUser = "管理员";
const char* const kPin = "88888888";

// The main window's workspaces the demo's administrator is offered, by code.
struct Workspace {
    const char* code;
    const char* name;
};
constexpr Workspace kWorkspaces[] = {{"1103", "发票管理"}, {"1105", "基础资料"}, {"1107", "系统设置"}};

// Windows that never show themselves on the demo, and why.
struct LeftOut {
    const char* className;
    const char* why;
};
constexpr LeftOut kLeftOut[] = {
    {"w_system_address", "hides before it is drawn and hands the product page to the web browser"},
    {"w_n_fplx_00", "decides from the disk and closes without showing itself"},
    {"w_xxjh_sjtb", "shows only while it sends invoices to the tax authority, which the demo's module does not"},
};

bool leftOut(const std::string& cls)
{
    return std::any_of(std::begin(kLeftOut), std::end(kLeftOut), [&](const LeftOut& l) { return cls == l.className; });
}

// The device's PIN windows: the picture window for either disk, the plain one.
struct PinWindow {
    const char* key;
    const char* className;
    int diskType;
    const char* caption;
};
constexpr PinWindow kPinWindows[] = {{"w_skp_welcome_0", "w_skp_welcome", 0, "税控盘口令"},
                                     {"w_skp_welcome_1", "w_skp_welcome", 1, "报税盘口令"},
                                     {"w_skp_welcome0", "w_skp_welcome0", 0, "税控盘口令（无图片）"}};

// The upgrade program's windows.
constexpr const char* kUpgradeWindows[] = {"w_main", "w_popup", "w_tips", "w_systemerror"};

std::vector<std::string> frameClassNames()
{
    // The frame's classes are those its registration adds; the module
    // program's registration comes after, so none of its classes is counted
    // as the frame's.
    static const std::vector<std::string> names = [] {
        const auto before = rt::windowClassNames();
        frm::registerFrameWindows();
        frm::registerFrameUserObjects();
        std::vector<std::string> added;
        for (const std::string& n : rt::windowClassNames())
            if (std::find(before.begin(), before.end(), n) == before.end()) added.push_back(n);
        fiinvoice::registerFunctionWindows();
        return added;
    }();
    return names;
}

// What the ground answers a message: its last button, the one that does
// nothing (No, Cancel); an OK box is simply confirmed.
class RecordingMessages : public rt::MessageService {
public:
    int show(const rt::MessageRequest& r) override
    {
        shown.push_back(r.title + ": " + r.text);
        return rt::buttonCount(r.buttons);
    }
    std::vector<std::string> shown;
};

QWidget* shownTopLevel(const std::string& className)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName().toStdString() == className) return w;
    return nullptr;
}

// The demo user's password (scripts/make-demo.sh).
const char* const kPassword = "88888888";

// A window that refuses to close until the user has done what it asks: the
// lock window is unlocked with the demo user's password.
void leave(rt::Window& w)
{
    if (w.className() != "w_system_locking") return;
    rt::Control* password = w.control("sle_passwd");
    rt::Control* ok = w.control("p_ok");
    if (!password || !ok) return;
    password->setText(kPassword);
    ok->clicked();
}

// Closes every run-time window still open, the most recently shown first,
// and every other visible top-level window but those kept.
void closeLeftOvers(const std::set<QWidget*>& keep)
{
    for (int round = 0; round < 4; ++round) {
        bool any = false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (keep.count(w)) continue;
            if (rt::Window* rw = rt::windowOf(w)) {
                if (rw->isOpen()) {
                    if (rt::close(*rw) != 1) leave(*rw);
                    any = true;
                }
            } else if (w->isVisible() && w->isWindow() && !w->inherits("QMenu")) {
                w->close();
                any = true;
            }
        }
        QCoreApplication::processEvents();
        if (!any) break;
    }
}

} // namespace

std::vector<std::pair<std::string, std::string>> windowsLeftOut()
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const LeftOut& l : kLeftOut) out.emplace_back(l.className, l.why);
    return out;
}

std::string WindowRow::id() const
{
    const char* prefix[] = {"module_", "frame_", "device_", "upgrade_"};
    std::string s = prefix[static_cast<int>(program)];
    s += program == WindowProgram::Module ? key + "_" + className : key;
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
    return s;
}

std::vector<WindowRow> allWindowRows()
{
    std::vector<WindowRow> rows;
    const std::vector<std::string> frame = frameClassNames();
    for (const fiinvoice::ModuleCode& c : fiinvoice::moduleCodeTable())
        if (!leftOut(c.className)) rows.push_back({WindowProgram::Module, c.code, c.className, c.caption});
    for (const std::string& cls : frame) {
        if (leftOut(cls)) continue;
        if (cls == "w_x_workspace") {
            for (const Workspace& w : kWorkspaces)
                rows.push_back({WindowProgram::Frame, cls + "_" + w.code, cls, std::string("主窗口 ") + w.name});
            continue;
        }
        rows.push_back({WindowProgram::Frame, cls, cls, cls});
    }
    for (const PinWindow& p : kPinWindows) rows.push_back({WindowProgram::Device, p.key, p.className, p.caption});
    for (const char* cls : kUpgradeWindows) rows.push_back({WindowProgram::Upgrade, cls, cls, cls});
    return rows;
}

struct WindowGround::Impl {
    TempFolder folder{"fi_windows_"};
    fs::path install;
    RecordingMessages messages;
    std::unique_ptr<rt::ScopedMessageService> scopedMessages;
    std::string disk = simdisk::DiskSpec().diskNumber;
    bool navigationLoaded = false;
    std::unique_ptr<rt::DataStore> twoModules;

    void layOut(Pictures pictures)
    {
        const char* source = std::getenv("FI_SOURCE_DIR");
        if (!source || !*source) throw std::runtime_error("FI_SOURCE_DIR is not set");
        const fs::path build = fs::path(builtProgram("simdisk")).parent_path().parent_path();
        install = folder.path() / "demo";
        const std::string script = (fs::path(source) / "scripts" / "make-demo.sh").string();
        const ProgramRun run = runProgram("/bin/bash", {script, build.string(), install.string()});
        if (run.status != 0 || !fs::exists(install / "simdisk"))
            throw std::runtime_error("the demo installation could not be laid out: " + run.out);
        if (pictures == Pictures::None) {
            for (const auto& e : fs::directory_iterator(install / "image")) fs::remove_all(e.path());
        }
        ::setenv("FI_SIMDISK_DIR", (install / "simdisk").c_str(), 1);
        ::setenv("FI_INSTALL_DIR", install.c_str(), 1);
        rt::setInstallDir(install.string());
    }

    // --- the module program -------------------------------------------------

    void enterModule()
    {
        rt::sqlca().disconnect();
        std::string error;
        const auto settings = fiinvoice::readModuleSettings(error);
        fiinvoice::applyModuleSettings(settings ? *settings : fiinvoice::defaultModuleSettings());
        SystemErrorContext context;
        context.fpmc = [] { return gs_fpmc; };
        context.linkchar = [] { return gs_linkchar; };
        context.systemdir = [] { return gs_systemdir; };
        context.wrap = [](const std::string& text, long width) { return nvo_auxifunc().of_get_string(text, width); };
        context.terminate = [] {};
        w_system_error::setContext(std::move(context));
        // As the program starts: no test panel, no immediate upload until a
        // module description turns it on.
        gb_run_test = false;
        gb_immediate_upload = false;
    }

    void openModule(const WindowRow& row)
    {
        enterModule();
        const char* fixed = nullptr;
        for (const fiinvoice::ModuleCode& c : fiinvoice::moduleCodeTable())
            if (row.key == c.code) fixed = c.param;
        const std::string parm = fiinvoice::formatModuleParams(
            {disk, "1", kPin, "9", kUser, row.key, fixed ? std::string(fixed) : fiinvoice::feeItemPanelParam()});
        // Only the tax-control disk's PIN comes down the pipe; the windows
        // that also read the tax-reporting disk find its PIN cached, as after
        // the clerk has typed it once.
        const std::string reporting = simdisk::DiskSpec().reportingNumber;
        w_main::setBeforeFunction([reporting] { gnvo_skpcmd().of_insert_row(reporting, 1, 1, kPin); });
        w_main host;
        rt::openwithparm(host, parm);
        w_main::setBeforeFunction(nullptr);
    }

    // --- the frame ----------------------------------------------------------

    void enterFrame()
    {
        frm::installFrameErrorWindow();
        w_system_error::setContext([] {
            SystemErrorContext c = w_system_error::context();
            c.terminate = [] {};
            return c;
        }());
        if (!rt::sqlca().isConnected()) {
            frm::nvo_database db;
            db.of_database_open();
            db.of_database_create();
        }
        if (!frm::gnvo_skpcmd) {
            // The PINs cached as once the clerk has typed them.
            frm::createDeviceSession();
            frm::gnvo_skpcmd->of_insert_row(disk, 0, 1, kPin);
            frm::gnvo_skpcmd->of_insert_row(simdisk::DiskSpec().reportingNumber, 1, 1, kPin);
        }
        gs_apptitle = frm::kAppTitle;
        gs_backuppath_bm = frm::kBackupPathKey;
        gs_yhmc = kUser;
        gs_yhlx = "1";
        // What the login verified the user against, for the lock window.
        if (auto row = rt::sqlca().selectInto("select yhkl from tn000003 where yhmc = ?", {rt::Value(kUser)},
                                              {rt::ColType::String}))
            gs_login_credential = (*row)[0].isNull() ? std::string() : (*row)[0].toString();
        frm::w_x_workspace::setBackupPause([] {});
        if (!navigationLoaded) {
            // The splash loads the module registry; its two seconds on
            // screen pass at once here.
            int calls = 0;
            w_system_splash::setClock([&calls] {
                return std::chrono::steady_clock::time_point(std::chrono::seconds(10 * calls++));
            });
            {
                w_system_splash splash;
                rt::open(splash);
            }
            w_system_splash::setClock(nullptr);
            navigationLoaded = true;
        }
    }

    std::any frameParm(const std::string& cls)
    {
        if (cls == "w_system_users_add") return std::string("1");
        if (cls == "w_system_users_modify") return std::string("21") + kUser;
        if (cls.rfind("w_n_fplx", 0) == 0 || cls == "w_a_fplx") {
            // A choice shows only between two modules the disk can serve:
            // the demo's module, and the same once more under another name.
            twoModules = std::make_unique<rt::DataStore>(frm::d_x_data_navigation());
            if (gds_navigation_a && gds_navigation_a->rowcount() > 0) {
                gds_navigation_a->rowscopy(1, 1, rt::Buffer::Primary, *twoModules, 1, rt::Buffer::Primary);
                gds_navigation_a->rowscopy(1, 1, rt::Buffer::Primary, *twoModules, 2, rt::Buffer::Primary);
                twoModules->setitem(2, "AppName", rt::Value(twoModules->getitemstring(1, "AppName") + "（二）"));
                // The sheet the grid kinds are asked for is an item of both.
                for (long r = 1; r <= 2; ++r) twoModules->setitem(r, "AuxiName", rt::Value(std::string("发票查询")));
            }
            frm::str_a_fplx s;
            s.ds_data = twoModules.get();
            s.sheetname = "发票查询";
            return s;
        }
        return {};
    }

    void openFrame(const WindowRow& row, const bool& looked, const QElapsedTimer& clock, int timeoutMs)
    {
        // The main window adds the built-in items to the navigation it finds,
        // once per run of the frame: each opening starts from a fresh load.
        if (row.className == "w_x_workspace") navigationLoaded = false;
        enterFrame();
        std::unique_ptr<rt::Window> w = rt::createWindow(row.className);
        if (!w) return;
        if (row.className == "w_system_error") {
            rt::error() = rt::ErrorInfo{2, "Null object reference", "w_x_workspace", "uo_4", "clicked", 12};
        }
        const std::any parm = frameParm(row.className);
        if (parm.has_value())
            rt::openwithparm(*w, parm);
        else
            rt::open(*w);
        // A window that does not block (the main window, the wait window)
        // stays open until it has been looked at.
        while (w->isOpen() && !looked && clock.elapsed() <= timeoutMs + 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (w->isOpen()) rt::close(*w);
    }

    // --- the device's PIN windows -------------------------------------------

    void openDevice(const WindowRow& row)
    {
        for (const PinWindow& p : kPinWindows) {
            if (row.key != p.key) continue;
            const pin_entry_window::CachePin nowhere = [](const std::string&, int, int, const std::string&) {};
            std::unique_ptr<pin_entry_window> w;
            if (row.className == "w_skp_welcome0")
                w = std::make_unique<w_skp_welcome0>(nowhere);
            else
                w = std::make_unique<w_skp_welcome>(nowhere);
            str_opendisk request;
            request.disktype = p.diskType;
            request.taxapp = 1;
            request.disknumber = p.diskType == 0 ? disk : simdisk::DiskSpec().reportingNumber;
            rt::openwithparm(*w, request);
        }
    }

    // --- the upgrade program -----------------------------------------------

    std::unique_ptr<QWidget> makeUpgrade(const std::string& cls)
    {
        if (cls == "w_main") {
            auto w = std::make_unique<upgrade::w_main>(rt::installDir() + "/image/tolvupdateapp.png", "发票Kavrodin系统升级");
            return w;
        }
        if (cls == "w_popup") return std::make_unique<upgrade::w_popup>();
        if (cls == "w_tips") return std::make_unique<upgrade::w_tips>();
        return nullptr;
    }
};

WindowGround::WindowGround(Pictures pictures) : impl_(std::make_unique<Impl>())
{
    rt::ensureApplication();
    frameClassNames();
    impl_->layOut(pictures);
    impl_->scopedMessages = std::make_unique<rt::ScopedMessageService>(impl_->messages);
    fiinvoice::installSpreadsheetExport();
}

WindowGround::~WindowGround()
{
    closeLeftOvers({});
    frm::w_x_workspace::setBackupPause(nullptr);
    w_system_error::setContext({});
    rt::sqlca().disconnect();
    frm::dropDeviceSession();
    for (auto* s : {&gds_navigation_a, &gds_navigation_h, &gds_navigation_k, &gds_navigation_n}) s->reset();
    impl_->scopedMessages.reset();
    rt::setInstallDir("");
}

const fs::path& WindowGround::installation() const { return impl_->install; }

std::vector<std::string> WindowGround::messages() const { return impl_->messages.shown; }

bool WindowGround::open(const WindowRow& row, const std::function<void(const ShownWindow&)>& look, std::string& why,
                        int timeoutMs)
{
    impl_->messages.shown.clear();
    const std::set<QWidget*> before = [] {
        std::set<QWidget*> s;
        for (QWidget* w : QApplication::topLevelWidgets()) s.insert(w);
        return s;
    }();
    bool looked = false;
    QWidget* candidate = nullptr;
    QWidget* own = nullptr;   // an upgrade window made here
    std::unique_ptr<QWidget> upgradeWindow;
    std::unique_ptr<upgrade::w_systemerror> upgradeError;

    auto find = [&]() -> QWidget* {
        if (row.program == WindowProgram::Upgrade) return own && own->isVisible() ? own : nullptr;
        return shownTopLevel(row.className);
    };
    // What is done once the window first shows, before it is looked at one
    // round later: the main window opens the row's workspace.
    std::function<void(QWidget*)> prepare;
    if (row.className == "w_x_workspace") {
        const std::string code = row.key.substr(row.key.rfind('_') + 1);
        prepare = [code](QWidget* w) {
            if (auto* frame = dynamic_cast<frm::w_x_workspace*>(rt::windowOf(w))) frame->of_open_workspace(code);
        };
    }

    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(25);
    bool timedOut = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (looked || timedOut) {
            // What the window left open (or what blocked instead of it) is
            // closed round by round until the opening call returns.
            closeLeftOvers(before);
            return;
        }
        QWidget* w = find();
        if (!w) {
            candidate = nullptr;
            timedOut = clock.elapsed() > timeoutMs;
            return;
        }
        if (w != candidate) {
            // One more round: the work its opening posted runs first.
            candidate = w;
            if (prepare) prepare(w);
            return;
        }
        looked = true;
        ShownWindow shown{w, rt::windowOf(w)};
        look(shown);
        if (shown.window) {
            if (shown.window->isOpen()) rt::close(*shown.window);
        } else {
            w->close();
        }
    });
    poll.start();

    switch (row.program) {
    case WindowProgram::Module: impl_->openModule(row); break;
    case WindowProgram::Frame: impl_->openFrame(row, looked, clock, timeoutMs); break;
    case WindowProgram::Device: impl_->openDevice(row); break;
    case WindowProgram::Upgrade:
        if (row.className == "w_systemerror") {
            upgradeError = std::make_unique<upgrade::w_systemerror>();
            rt::ErrorInfo e;
            e.number = 2;
            e.text = "Null object reference";
            e.windowMenu = "w_main";
            e.object = "w_main";
            e.event = "ue_open";
            e.line = 12;
            upgradeError->setError(e);
            upgradeError->terminate = [] {};
            own = upgradeError->widget();
            rt::open(*upgradeError);
        } else {
            upgradeWindow = impl_->makeUpgrade(row.className);
            own = upgradeWindow.get();
            if (own) own->show();
        }
        break;
    }
    // A window that does not block is waited for here.
    while (!looked && !timedOut) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    poll.stop();
    closeLeftOvers(before);
    if (!looked) {
        why = "never showed";
        for (const std::string& m : impl_->messages.shown) why += "; " + m;
    }
    return looked;
}

} // namespace fitest
