#pragma once
// The frame's module launcher: what a click on a workspace item ends in. For
// a module item it learns the invoice type and the disk from a selection
// window, builds the module parameter string, hides the frame, starts the
// module program with the string on its standard input, waits until it ends
// and shows the frame again. A built-in item opens its frame window instead.
#include "frame/workspace/item_launcher.h"
#include "frame/workspace/str_a_fplx.h"

#include <string>

namespace rt {
class Window;
}

namespace frm {

class nvo_x_auxifunc : public ItemLauncher {
public:
    // The selection kept from one start to the next: a start sets only the
    // fields it needs and takes back the whole structure the window returns.
    str_a_fplx is_fplx;

    // An item of the invoice-management tree or its quick buttons: the
    // invoice type is always chosen in w_a_fplx.
    void of_open_a_window(rt::Object& apo, const std::string& as_classname, const std::string& as_param);
    // A picture button of a button-grid workspace: its navigation row decides.
    void of_open_n_window(rt::Object& apo, rt::DataStore* ads_data, const NavigationItem& item) override;
    // Starts `as_cmd` (a program inside the installation folder) with
    // `as_param` as its input and waits for it while the window holding
    // `apo` is hidden. False when nothing was started: no such program (the
    // frame stays as it was) or a failed start (said in a box).
    bool of_run_cmd(rt::Object& apo, const std::string& as_cmd, std::string as_param);
    // The module parameter string (UTF-8 text whose lengths count GBK bytes).
    static std::string of_get_param(const std::string& as_skpbh, const std::string& as_swyy,
                                    const std::string& as_passwd, const std::string& as_fpdm,
                                    const std::string& as_yhmc, const std::string& as_classname,
                                    const std::string& as_classparam);
    // The nearest window holding `apo` (the launcher always asks the nearest).
    static rt::Window* of_getparentwindow(rt::Object& apo, bool ab_immediate = true);

private:
    bool selectAndRun(rt::Object& apo, const char* window, const std::string& command, const std::string& classname,
                      const std::string& param, bool commandFromSelection);
};

} // namespace frm
