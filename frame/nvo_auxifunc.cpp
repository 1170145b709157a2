#include "frame/nvo_auxifunc.h"

#include "runtime/installation.h"
#include "runtime/registry.h"
#include "services/module_globals.h"

namespace frm {

std::string nvo_auxifunc::of_get_systemdir() const
{
    if (auto dir = rt::registryGet(rt::installKeyPath(gs_database_version), "installdir")) return *dir;
    return rt::installDir();
}

void nvo_auxifunc::of_write_report(const Text&, const Text& as_fplx, const Text& as_skpbh,
                                   const std::optional<rt::Date>& as_date, const Text& as_fpdm, const Text& as_fphm,
                                   const Text& as_front, const Text& as_after) const
{
    writeReport("tolv", as_fplx, as_skpbh, as_date, as_fpdm, as_fphm, as_front, as_after);
}

bool nvo_auxifunc::of_saveto_excel(rt::DataStore& ads_data, const Text& as_title, const Text& as_param) const
{
    ExportManner manner;
    manner.exclamation = true;
    manner.reportUnreplaceable = true;
    manner.stateNouns = true;
    manner.headerCountsCharacters = true;
    return saveToExcel(ads_data, as_title, as_param, manner);
}

} // namespace frm
