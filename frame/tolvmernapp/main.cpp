// tolvmernapp: the invoicing frame. Connects the installation's database,
// builds the system tables, shows the splash while it loads the module
// registry, logs a user in and opens the main window; the program ends when
// the main window closes.
//
// Exit codes: 0 the main window closed (or the login was cancelled), 3 the
// database could not be opened or its system tables built.
#include "frame/frame_globals.h"
#include "frame/frame_start.h"
#include "frame/frame_windows.h"
#include "runtime/gui/application.h"
#include "runtime/gui/qt_dialog_services.h"
#include "runtime/gui/qt_message_service.h"

int main(int argc, char** argv)
{
    rt::Application app(argc, argv);
    rt::installQtTranslations();
    app.setQuitOnLastWindowClosed(false);
    rt::installQtMessageService();
    rt::installQtDialogServices();
    frm::installFrameErrorWindow();
    frm::registerFrameWindows();
    const frm::StartResult started = frm::startFrame();
    // The cached PINs go before the program does, whatever the start gave.
    struct SessionEnd {
        ~SessionEnd() { frm::dropDeviceSession(); }
    } sessionEnd;
    switch (started) {
    case frm::StartResult::DatabaseFailed: return 3;
    case frm::StartResult::Cancelled: return 0;
    case frm::StartResult::LoggedIn: break;
    }
    frm::runMainWindow();
    return 0;
}
