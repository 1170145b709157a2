#include "functions/settings_windows.h"

#include "functions/w_print_setup.h"
#include "invoice/module_windows.h"

#include <memory>

namespace fifunctions {

void registerSettingsWindows()
{
    fiinvoice::registerModuleWindow("w_print_setup", [] { return std::make_unique<w_print_setup>(); });
}

} // namespace fifunctions
