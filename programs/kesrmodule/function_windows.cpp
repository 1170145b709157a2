#include "programs/kesrmodule/function_windows.h"

#include "functions/disk_windows.h"
#include "functions/register_function_windows.h"
#include "functions/settings_windows.h"
#include "functions/statistics_windows.h"
#include "functions/issuing/issuing_window.h"
#include "invoice/module_windows.h"

namespace fiinvoice {

// Each function window's library adds its classes here as it arrives.
void registerFunctionWindows()
{
    registerIssuingWindows();
    fifunctions::registerDiskWindows();
    fifunctions::registerFunctionWindows();
    fifunctions::registerSettingsWindows();
    fifunctions::registerStatisticsWindows();
}

} // namespace fiinvoice
