#include "frame/frame_start.h"

#include "base/w_system_error.h"
#include "base/uo_toolbar.h"
#include "frame/frame_globals.h"
#include "frame/nvo_database.h"
#include "frame/w_system_login.h"
#include "frame/w_system_splash.h"
#include "runtime/gui/window.h"
#include "runtime/installation.h"
#include "runtime/profile.h"
#include "services/nvo_auxifunc.h"

#include <QEventLoop>
#include <QTimer>

#include <any>

namespace frm {

void installFrameErrorWindow()
{
    SystemErrorContext context;
    context.fpmc = [] { return std::string(); };
    context.linkchar = [] { return std::string(); };
    // No folder of its own: after printing it returns to the folder it had.
    context.wrap = [](const std::string& text, long width) { return nvo_auxifunc().of_get_string(text, width); };
    context.terminate = [] {
        nvo_database db;
        db.of_database_close(true);
    };
    // The frame's own toolbar strip and buttons.
    context.strip = [](rt::Object& owner, const std::string& name) -> std::unique_ptr<uo_ancestor> {
        return std::make_unique<uo_toolbar>(owner, name);
    };
    context.button = [](rt::Object& owner, const std::string& name) -> std::unique_ptr<uo_picturebutton> {
        return std::make_unique<uo_toolbar_button>(owner, name);
    };
    w_system_error::setContext(std::move(context));
    w_system_error::install();
}

StartResult startFrame()
{
    if (const auto settings = rt::installPath(kModuleSettingsFile))
        gs_database_version = rt::profileString(*settings, "MODULE", "database_version", "");
    nvo_database db;
    if (!db.of_database_open()) return StartResult::DatabaseFailed;
    if (!db.of_database_create()) {
        db.of_database_close(false);
        return StartResult::DatabaseFailed;
    }
    gs_apptitle = kAppTitle;
    gs_backuppath_bm = kBackupPathKey;
    createDeviceSession();
    {
        w_system_splash splash;
        rt::open(splash);
    }
    rt::message().returnValue.reset();
    {
        w_system_login login;
        rt::open(login);
    }
    const std::string answer = rt::message().returnValue.type() == typeid(std::string)
                                   ? std::any_cast<std::string>(rt::message().returnValue)
                                   : std::string();
    if (answer != "1") {
        db.of_database_close(false);
        return StartResult::Cancelled;
    }
    return StartResult::LoggedIn;
}

void runMainWindow()
{
    std::unique_ptr<rt::Window> frame = rt::createWindow("w_x_workspace");
    if (frame) {
        rt::open(*frame);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!frame->isOpen()) loop.quit();
        });
        poll.start(50);
        if (frame->isOpen()) loop.exec();
    }
    // Whatever the window did, the program ends with the connection closed.
    nvo_database().of_database_close(false);
}

} // namespace frm
