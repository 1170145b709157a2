#include "invoice/issuing/issuing_window.h"
#include "invoice/issuing/w_dzkj_fskj.h"
#include "invoice/issuing/w_dzkj_zskj.h"
#include "invoice/module_windows.h"

namespace fiinvoice {

void registerIssuingWindows()
{
    registerModuleWindow("w_dzkj_zskj", [] { return std::make_unique<w_dzkj_zskj>(); });
    registerModuleWindow("w_dzkj_fskj", [] { return std::make_unique<w_dzkj_fskj>(); });
}

} // namespace fiinvoice
