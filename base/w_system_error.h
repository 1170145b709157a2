#pragma once
// The module program's application-wide error window: shows the failure of a
// handler (number, text, window or menu, object, event, line and a summary
// sentence) and offers print, continue and terminate.
#include "base/uo_ancestor.h"
#include "base/uo_datawindow.h"
#include "base/uo_picturebutton.h"
#include "base/w_ancestor.h"
#include "runtime/dwdef.h"
#include "runtime/gui/runtime_error.h"

#include <functional>
#include <memory>
#include <string>

// What the window takes from the module program, wired by its start-up:
// the module globals, the utility service's line wrapping and the database
// service's shutdown.
struct SystemErrorContext {
    std::function<std::string()> fpmc;        // gs_fpmc
    std::function<std::string()> linkchar;    // gs_linkchar
    std::function<std::string()> systemdir;   // gs_systemdir
    // nvo_auxifunc.of_get_string(text, width)
    std::function<std::string(const std::string&, long)> wrap;
    // nvo_database.of_database_close(gstr_datastore, true): frees the lookup
    // lists, rolls back, disconnects and ends the program.
    std::function<void()> terminate;
    // The program's own toolbar strip and its picture buttons; without them
    // the window draws a strip of its own and plain picture buttons.
    std::function<std::unique_ptr<uo_ancestor>(rt::Object& owner, const std::string& name)> strip{};
    std::function<std::unique_ptr<uo_picturebutton>(rt::Object& owner, const std::string& name)> button{};
};

// The layout of the error fields.
rt::DataWindowDefPtr d_system_error();

class w_system_error : public w_ancestor {
public:
    w_system_error();

    static void setContext(SystemErrorContext context);
    static const SystemErrorContext& context();
    // Makes this window the program's systemerror event: every failure that
    // reaches the event loop opens it modally.
    static void install();

    std::string is_title = "系统错误信息";

    uo_datawindow dw_data;

private:
    std::unique_ptr<uo_picturebutton> print_, cancel_, exit_;
    std::unique_ptr<uo_ancestor> strip_;

public:
    uo_picturebutton& pb_print;
    uo_picturebutton& pb_cancel;
    uo_picturebutton& pb_exit;
    uo_ancestor& uo_1;   // the toolbar strip behind the buttons

    long open() override;
    void ue_open() override;
    long pb_print_clicked();
    long pb_cancel_clicked();
    long pb_exit_clicked();

    // The summary sentence of an error. The module program takes a name
    // beginning with "W" for a window; the upgrade and companion programs
    // take "w" as well (windowInEitherCase).
    static std::string summary(const rt::ErrorInfo& e, bool windowInEitherCase = false);
};
