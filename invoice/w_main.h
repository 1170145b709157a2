#pragma once
// w_main: the module program's host window. It stays hidden, reads the
// module parameter string (its string open parameter), sets the session
// globals, caches the device PIN in the device session, reads the module
// description, opens or creates the database, runs the start-up
// synchronisation check and opens the one function window the module code
// names; when that window closes, the host window closes and the program
// ends. In test mode it shows the test panel instead (test builds only).
#include "base/w_ancestor.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_database.h"
#include "services/nvo_profile.h"

#include "runtime/gui/controls.h"

#include <functional>
#include <memory>
#include <vector>
#include <string>

class w_main : public w_ancestor {
public:
    w_main();
    ~w_main() override;

    nvo_database invo_database;
    nvo_auxifunc invo_auxifunc;
    nvo_profile invo_profile;
    nvo_instance<nvo_fpmx2skp_ancestor> invo_fpmx2skp;
    std::string is_type;

    long open() override;
    long close() override;

    void wf_read_configure();
    void wf_get_directory();
    std::string wf_get_classname(const std::string& as_type);
    void wf_open_win(const std::string& as_type, const std::string& as_param);
    void wf_upload_fpmx();

    // What the last opening reached (for the program's exit code and tests).
    enum class Outcome { NotOpened, ParameterRefused, DeviceRefused, DatabaseFailed, FunctionRan, PanelShown };
    Outcome outcome() const { return outcome_; }

    // Runs after the database is open and before the function window opens
    // (the issuing layer settles unfinished issues there).
    using BeforeFunction = std::function<void()>;
    static void setBeforeFunction(BeforeFunction step);

    // The test build's panel: installed by the program when it holds one.
    using PanelBuilder = std::function<void(w_main&)>;
    static void setTestPanelBuilder(PanelBuilder builder);
    // The panel's buttons live and die with the window.
    void adoptPanelControl(std::unique_ptr<rt::Control> control) { panel_.push_back(std::move(control)); }
    const std::vector<std::unique_ptr<rt::Control>>& panelControls() const { return panel_; }

private:
    Outcome outcome_ = Outcome::NotOpened;
    std::vector<std::unique_ptr<rt::Control>> panel_;
};

namespace fiinvoice {
// The synchronisation key: device number right-aligned in 14, tax
// application in 2, invoice type in 4 (a longer part stays whole).
std::string syncKey(const std::string& skpbh, int swyy, int fpbm);
}
