#pragma once
// The frame's utility service: the shared one, with the installation folder
// from the registry, the frame's report file name, an inert printer set-up
// and the frame's own questions around the spreadsheet export. Nothing in the
// frame creates one; its windows read files through the shared service.
#include "services/nvo_auxifunc.h"

namespace rt {
class DataWindow;
}

namespace frm {

class nvo_auxifunc : public ::nvo_auxifunc {
public:
    // `installdir` under the installation key of gs_database_version, as
    // stored (a stored empty value stays empty); without one, the frame's
    // current folder, which is its installation folder.
    std::string of_get_systemdir() const;

    // report/tolv<fplx>_<YYYYMMDD>_<skpbh>_<fpdm>_<fphm>.txt in the
    // installation folder, laid out as the module's report; as_path is not
    // read. Nothing is reported, whatever happens.
    void of_write_report(const Text& as_path, const Text& as_fplx, const Text& as_skpbh,
                         const std::optional<rt::Date>& as_date, const Text& as_fpdm, const Text& as_fphm,
                         const Text& as_front, const Text& as_after) const;

    // Printing is set up elsewhere; the frame's scripts only expect a yes.
    bool of_printer_setup(rt::DataWindow&, bool, int, int, int, int, int) const { return true; }

    // The rows as an .xlsx workbook the user names, with the shared sheet
    // layout; the length fields of as_param count characters. False when
    // there are no rows, the dialog is cancelled, an existing file is not to
    // be or cannot be replaced, or the workbook cannot be written (the old
    // file then stays whole).
    bool of_saveto_excel(rt::DataStore& ads_data, const Text& as_title, const Text& as_param) const;
};

} // namespace frm
