#include "invoice/kesrmodule/function_windows.h"

#include "functions/statistics_windows.h"
#include "invoice/module_windows.h"

namespace fiinvoice {

// Each function window's library adds its class here as it arrives, e.g.
//   registerModuleWindow("w_dzkj_zskj", [] { return std::make_unique<w_dzkj_zskj>(); });
void registerFunctionWindows()
{
    fifunc::registerStatisticsWindows();
}

} // namespace fiinvoice
