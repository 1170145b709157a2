#pragma once
// The frame's start-up window: shows its picture while it loads the module
// registry of the style folder into the four navigation stores, stays at
// least two whole seconds from the start of loading, then closes itself.
#include "base/uo_listbox.h"
#include "base/uo_picture.h"
#include "base/w_ancestor.h"
#include "frame/nvo_cst_crc.h"
#include "runtime/datastore.h"
#include "services/nvo_auxifunc.h"
#include "services/module_description.h"
#include "services/nvo_profile.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class w_system_splash : public w_ancestor {
public:
    w_system_splash();

    uo_picture p_splash;
    uo_listbox lb_file;
    nvo_profile invo_profile;
    nvo_auxifunc invo_auxifunc;
    nvo_cst_crc invo_crc;   // offered to the window; the description check uses crc_16

    long open() override;
    void ue_open() override;
    void timer() override;

    void wf_read_data();
    std::string wf_get_filename(const std::optional<std::string>& as_pathname) const;
    void wf_read_xmlini(const std::string& as_filename);
    void wf_read_xmlinia(rt::DataStore& ads_data_a, rt::DataStore& ads_data_h, rt::DataStore& ads_data_k,
                         rt::DataStore& ads_data_n, const std::string& as_filename);
    void wf_read_xmlinib(rt::DataStore& ads_data_a, rt::DataStore& ads_data_h, rt::DataStore& ads_data_k,
                         rt::DataStore& ads_data_n, const std::string& as_filename);
    bool wf_check_crc(const std::string& as_xml, const std::string& as_filename, const std::string& as_crc) const;

    // A second set of loaders kept beside the one start-up uses: ".\iniA\"
    // registers modules in store A, ".\iniB\" adds the entries of modules
    // registered there.
    void wf_read_data0();
    void wf_read_xmlinia0(rt::DataStore& ads_data, const std::string& as_filename);
    void wf_read_xml(rt::DataStore& ads_data_a, rt::DataStore& ads_data_h, rt::DataStore& ads_data_k,
                     rt::DataStore& ads_data_n, const std::string& as_filename);
    void wf_read_xmlinib0(rt::DataStore& ads_data_a, rt::DataStore& ads_data_h, rt::DataStore& ads_data_k,
                          rt::DataStore& ads_data_n, const std::string& as_filename);
    // Seven base-36 digits, letters first (see nvo_cst_crc::of_itoz).
    std::string wf_itoz(std::int64_t n) const;

    // The clock the minimum display time is measured with (steady, so that a
    // change of the wall clock or midnight does not count).
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static void setClock(Clock clock);
    // The interval the timer was started with in the last ue_open (0: closed at once).
    int timerSeconds() const { return timerSeconds_; }

private:
    // Empties the four navigation stores and records the style ("0" or "1").
    void resetStoresAndStyle();
    // Lists the plain files of an installation folder into lb_file; the
    // process's working folder is never changed.
    void listFolder(const std::string& folder);
    // Reads and checks one description: its text, and whether it is named
    // after its module code.
    bool readNamed(const std::string& as_filename, std::string& text, svc::ModuleDescription& d) const;
    // One reader for both folders; they differ in the classes they accept.
    void readDescription(rt::DataStore& a, rt::DataStore& h, rt::DataStore& k, rt::DataStore& n,
                         const std::string& as_filename, bool acceptClass2);
    int timerSeconds_ = 0;
};
