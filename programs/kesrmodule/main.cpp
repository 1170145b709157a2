// kesrmodule: the freight-invoice module program. The frame starts it and
// writes the module parameter string (which holds the device PIN) to its
// standard input, then closes the pipe; the string is never taken from the
// command line or the environment. The program reads its start settings,
// opens the hidden host window with the string and ends when the host window
// closes.
//
// Exit codes: 0 the function window ran (or the panel was closed), 2 the
// parameter string was refused, 3 the database could not be opened, 4 the
// device could not be read (test panel), 5 the start settings are unusable.
#include "base/w_system_error.h"
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/export_service.h"
#include "programs/kesrmodule/function_windows.h"
#include "invoice/module_globals.h"
#include "invoice/module_params.h"
#include "invoice/module_settings.h"
#include "invoice/w_main.h"
#include "runtime/gui/application.h"
#include "runtime/gui/qt_dialog_services.h"
#include "runtime/gui/qt_message_service.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_database.h"

#ifdef FI_MODULE_TEST_PANEL
#include "programs/kesrmodule/test_panel.h"
#endif

#include <QEventLoop>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    bool panel = false;
#ifdef FI_MODULE_TEST_PANEL
    // Test builds only: --test-panel [--tax-app=N] [--invoice-type=N]. The
    // panel reads the attached disk's number itself; no parameter string.
    int taxApp = 1, invoiceType = 9;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--test-panel") == 0) panel = true;
        if (std::strncmp(argv[i], "--tax-app=", 10) == 0) taxApp = fiinvoice::fieldToInteger(argv[i] + 10);
        if (std::strncmp(argv[i], "--invoice-type=", 15) == 0) invoiceType = fiinvoice::fieldToInteger(argv[i] + 15);
    }
#endif
    rt::Application app(argc, argv);
    rt::installQtTranslations();
    app.setQuitOnLastWindowClosed(false);
    rt::installQtMessageService();
    rt::installQtDialogServices();
    fiinvoice::installSpreadsheetExport();

    std::string error;
    const auto settings = fiinvoice::readModuleSettings(error);
    if (!settings) {
        rt::messagebox("错误信息", error, rt::Icon::StopSign);
        return 5;
    }
    fiinvoice::applyModuleSettings(*settings);

    // An error that escapes a handler ends in the system-error window.
    SystemErrorContext context;
    context.fpmc = [] { return gs_fpmc; };
    context.linkchar = [] { return gs_linkchar; };
    context.systemdir = [] { return gs_systemdir; };
    context.wrap = [](const std::string& text, long width) { return nvo_auxifunc().of_get_string(text, width); };
    context.terminate = [] {
        nvo_database db;
        db.of_database_close(gstr_datastore, true);
    };
    w_system_error::setContext(std::move(context));
    w_system_error::install();
    gb_run_test = panel;
#ifdef FI_MODULE_TEST_PANEL
    fiinvoice::installTestPanel();
    if (panel) {
        gi_swyy = taxApp;
        gi_fpbm = invoiceType;
        gs_yhmc = "test";
    }
#endif
    fiinvoice::registerFunctionWindows();
    gnvo_skpcmd();

    std::string parm;
    if (!panel) {
        std::string gbk = fiinvoice::readModuleParamsPipe(STDIN_FILENO);
        if (auto text = rt::tryFromGbk(gbk)) parm = std::move(*text);
        rt::wipeText(gbk);
    }

    int code = 0;
    {
        w_main w;
        // Handed over, not copied: the host window wipes it once the PIN is cached.
        rt::openwithparm(w, std::move(parm));
        rt::wipeText(parm);
        while (w.isOpen()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        switch (w.outcome()) {
        case w_main::Outcome::ParameterRefused:
            std::fprintf(stderr, "kesrmodule: the module parameter string was refused\n");
            code = 2;
            break;
        case w_main::Outcome::DatabaseFailed: code = 3; break;
        case w_main::Outcome::DeviceRefused: code = 4; break;
        default: code = 0;
        }
    }
    return code;
}
