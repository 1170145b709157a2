#include "functions/disk_windows.h"

#include "functions/w_skcx_fpdxx.h"
#include "functions/w_skcx_jksj.h"
#include "functions/w_skcx_skpcx.h"
#include "functions/w_skcx_syzk.h"
#include "functions/w_skcx_yhjbxx.h"
#include "functions/w_xxjh_bdfpgx.h"
#include "functions/w_xxjh_lgfp.h"
#include "functions/w_xxjh_sjtb.h"
#include "functions/w_xxjh_tzlb.h"
#include "functions/w_xxjh_tzmx.h"
#include "functions/w_xxjh_wsfpsb.h"
#include "invoice/module_windows.h"

#include <memory>

namespace fifunctions {

void registerDiskWindows()
{
    fiinvoice::registerModuleWindow("w_skcx_jksj", [] { return std::make_unique<w_skcx_jksj>(); });
    fiinvoice::registerModuleWindow("w_skcx_yhjbxx", [] { return std::make_unique<w_skcx_yhjbxx>(); });
    fiinvoice::registerModuleWindow("w_skcx_syzk", [] { return std::make_unique<w_skcx_syzk>(); });
    fiinvoice::registerModuleWindow("w_skcx_skpcx", [] { return std::make_unique<w_skcx_skpcx>(); });
    fiinvoice::registerModuleWindow("w_xxjh_bdfpgx", [] { return std::make_unique<w_xxjh_bdfpgx>(); });
    fiinvoice::registerModuleWindow("w_skcx_fpdxx", [] { return std::make_unique<w_skcx_fpdxx>(); });
    fiinvoice::registerModuleWindow("w_xxjh_wsfpsb", [] { return std::make_unique<w_xxjh_wsfpsb>(); });
    fiinvoice::registerModuleWindow("w_xxjh_sjtb", [] { return std::make_unique<w_xxjh_sjtb>(); });
    // No module code names the purchase and notice windows; they are reached by class name.
    fiinvoice::registerModuleWindow("w_xxjh_lgfp", [] { return std::make_unique<w_xxjh_lgfp>(); });
    fiinvoice::registerModuleWindow("w_xxjh_tzlb", [] { return std::make_unique<w_xxjh_tzlb>(); });
    fiinvoice::registerModuleWindow("w_xxjh_tzmx", [] { return std::make_unique<w_xxjh_tzmx>(); });
}

} // namespace fifunctions
