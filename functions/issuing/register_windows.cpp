#include "device/nvo_skpcmd_inherit.h"
#include "invoice/issuing/issue_settling.h"
#include "functions/issuing/issuing_window.h"
#include "functions/issuing/w_dzkj_fskj.h"
#include "functions/issuing/w_dzkj_zskj.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "invoice/w_main.h"

namespace fiinvoice {

void registerIssuingWindows()
{
    registerModuleWindow("w_dzkj_zskj", [] { return std::make_unique<w_dzkj_zskj>(); });
    registerModuleWindow("w_dzkj_fskj", [] { return std::make_unique<w_dzkj_fskj>(); });
    // An issue that did not finish is settled against the disk before any
    // function can issue again.
    w_main::setBeforeFunction(
        [] { settleInFlight(gnvo_skpcmd(), gs_skpbh, gi_swyy, gi_fpbm, gs_kplx, true); });
}

} // namespace fiinvoice
