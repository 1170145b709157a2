#pragma once
// The result list of a voiding run: one line per number the run tried, the
// caller's own rows shown (shared, not copied) while the list is open and
// left to the caller when it closes. One class serves the blank-invoice range
// run (w_fpzf_plzfzz_czjg) and the issued-invoice run (w_fpzf_zfsj_czjg).
#include "base/uo_datawindow.h"
#include "base/w_ancestor.h"
#include "runtime/datastore.h"

#include <string>

namespace fifunctions {

class w_fpzf_czjg : public w_ancestor {
public:
    // The blank-invoice range run's list.
    static std::unique_ptr<w_fpzf_czjg> forRange();
    // The issued-invoice run's list.
    static std::unique_ptr<w_fpzf_czjg> forIssued();

    w_fpzf_czjg(std::string className, std::string title, rt::DataWindowDefPtr layout);

    long open() override;
    void ue_open() override;
    long close() override;

    uo_datawindow dw_data;
    std::string is_title;
    rt::DataStore* ids_share = nullptr;
};

} // namespace fifunctions
