#include "invoice/kesrmodule/function_windows.h"

#include "functions/register_function_windows.h"
#include "invoice/module_windows.h"

namespace fiinvoice {

// Each function window's library adds its classes here as it arrives.
void registerFunctionWindows() { fifunctions::registerFunctionWindows(); }

} // namespace fiinvoice
