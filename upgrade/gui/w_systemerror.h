#pragma once
// The system-error window of the upgrade and companion programs: the run
// time's error record in a read-only form with a summary sentence, and the
// choice to go on or to end the program.
#include "runtime/dwdef.h"
#include "runtime/gui/controls.h"
#include "runtime/gui/datawindow.h"
#include "runtime/gui/runtime_error.h"
#include "runtime/gui/window.h"

#include <functional>
#include <string>

namespace upgrade {

// The error form: seven text columns, labels at the left of their fields,
// all in one detail band, so a form without a row shows nothing.
rt::DataWindowDefPtr d_systemerror();

class w_systemerror : public rt::Window {
public:
    w_systemerror();

    // The error the form is filled from when the window opens.
    void setError(const rt::ErrorInfo& e) { error_ = e; }
    long open() override;
    // Builds the summary and fills a single row from the error.
    void ue_open() override;
    // The text a column of the form shows ("errornum", "message", "where",
    // "object", "objectevent", "line", "detail").
    std::string item(const std::string& column) const;

    rt::DataWindow dw_show;
    rt::CommandButton cb_continue;
    rt::CommandButton cb_exit;
    // Ends the program at once (终止[&X]); tests replace it.
    std::function<void()> terminate;

    // Makes this window the program's systemerror event.
    static void install();

private:
    rt::ErrorInfo error_;
};

} // namespace upgrade
