// tolvupdateapp: runs in the tray beside the invoicing frame and upgrades the
// installed modules at most once a day. Ends with "退出(&X)".
#include "runtime/gui/application.h"
#include "runtime/gui/qt_message_service.h"
#include "runtime/gui/runtime_error.h"
#include "runtime/installation.h"
#include "upgrade/gui/upgrade_windows.h"
#include "upgrade/gui/w_systemerror.h"

#include <QTimer>

int main(int argc, char** argv)
{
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
    frame.show();
    QTimer::singleShot(0, &frame, [&frame] { rt::runGuarded("w_main", "w_main", "ue_open", [&frame] { frame.ue_open(); }); });
    return app.exec();
}
