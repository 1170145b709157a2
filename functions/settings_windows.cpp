#include "functions/settings_windows.h"

#include "functions/w_print_setup.h"
#include "functions/w_public_cssz.h"
#include "invoice/module_windows.h"

#include <memory>

namespace fifunctions {

void registerSettingsWindows()
{
    fiinvoice::registerModuleWindow("w_print_setup", [] { return std::make_unique<w_print_setup>(); });
    fiinvoice::registerModuleWindow("w_public_cssz", [] { return std::make_unique<w_public_cssz>(); });
}

} // namespace fifunctions
