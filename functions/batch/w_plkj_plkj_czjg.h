#pragma once
// The result list of an issue run: one line per invoice the run checked,
// shown straight from the run's result store, with printing of the issued
// invoices (each read back from the disk first), print set-up and close.
// Copy issuing opens the same window under its own class name, title and
// result layout.
#include "base/uo_datawindow.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "invoice/nvo_fpmx2print.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"

#include <array>
#include <memory>
#include <string>

namespace fifunctions {

class w_plkj_plkj_czjg : public w_ancestor {
public:
    struct Kind {
        const char* className;
        const char* title;
        const char* layout;
        const char* codeColumn;     // the columns holding the issued invoice's code and number
        const char* numberColumn;
    };
    static const Kind kBatch;
    static const Kind kCopy;

    explicit w_plkj_plkj_czjg(const Kind& kind = kBatch);
    ~w_plkj_plkj_czjg() override;

    std::string is_title;
    nvo_instance<nvo_fpmx2skp_ancestor> invo_fpmx2skp_ancestor;
    nvo_instance<nvo_fpmx2skp_inherit> invo_fpmx2skp_inherit;
    nvo_instance<nvo_fpmx2print> invo_fpmx2print;
    rt::DataStore* ids_share = nullptr;
    std::array<std::unique_ptr<rt::DataStore>, 3> ids_retrieve;
    std::unique_ptr<rt::DataStore> ids_print;
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;

    uo_toolbar_button pb_exit;
    uo_toolbar_button pb_setup;
    uo_toolbar_button pb_print;
    uo_toolbar uo_1;
    uo_datawindow dw_data;

    long open() override;
    void ue_open() override;
    long close() override;

    long pb_print_clicked();
    long pb_setup_clicked();
    bool wf_plkj_read_fpmx(const std::array<std::unique_ptr<rt::DataStore>, 3>& ads_data, const std::string& as_fpdm,
                           const std::string& as_fphm);

private:
    Kind kind_;
    void release();
};

void registerBatchWindows();

} // namespace fifunctions
