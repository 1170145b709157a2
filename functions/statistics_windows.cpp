#include "functions/statistics_windows.h"

#include "functions/w_fptj_sdfx.h"
#include "functions/w_fptj_table.h"
#include "invoice/module_windows.h"

namespace fifunctions {

void registerStatisticsWindows()
{
    fiinvoice::registerModuleWindow("w_fptj_nsr", [] { return std::make_unique<w_fptj_nsr>(); });
    fiinvoice::registerModuleWindow("w_fptj_kjrq", [] { return std::make_unique<w_fptj_kjrq>(); });
    fiinvoice::registerModuleWindow("w_fptj_fpdm", [] { return std::make_unique<w_fptj_fpdm>(); });
    fiinvoice::registerModuleWindow("w_fptj_sdfx", [] { return std::make_unique<w_fptj_sdfx>(); });
}

} // namespace fifunctions
