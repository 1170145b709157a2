// tolvupdateapp: runs in the tray beside the invoicing frame and upgrades the
// installed modules at most once a day. Ends with "退出(&X)".
#include "runtime/gui/application.h"
#include "runtime/gui/qt_message_service.h"
#include "runtime/gui/runtime_error.h"
#include "runtime/installation.h"
#include "runtime/single_instance.h"
#include "upgrade/gui/upgrade_windows.h"
#include "upgrade/gui/w_systemerror.h"

#include <QTimer>

#include <filesystem>

int main(int argc, char** argv)
{
    // The frame starts the program at each of its starts: one that is
    // already running keeps the tray, and a second one ends at once.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(rt::installDir()) / "ini", ec);
    const rt::SingleInstance guard(rt::installDir() + "/ini/tolvupdateapp.lock");
    if (!guard.first())
        return 0;
    rt::Application app(argc, argv);
    rt::installQtTranslations();
    app.setQuitOnLastWindowClosed(false);
    rt::installQtMessageService();
    upgrade::w_systemerror::install();
    // gs_oldicon and gs_tips of the program's start.
    const std::string gs_oldicon = rt::installDir() + "/image/tolvupdateapp.png";
    const std::string gs_tips = "发票Kavrodin系统升级";
    upgrade::w_main frame(gs_oldicon, gs_tips);
    frame.quitOnClose = true;
    // The frame stays hidden behind the tray icon; it shows itself when the
    // icon cannot stand in the tray.
    QTimer::singleShot(0, &frame, [&frame] { rt::runGuarded("w_main", "w_main", "ue_open", [&frame] { frame.ue_open(); }); });
    return app.exec();
}
