#include "functions/exchange/register_exchange_windows.h"

#include "functions/exchange/w_xxjh_bdfpsb.h"
#include "functions/exchange/w_xxjh_fpcx_fphm.h"
#include "functions/exchange/w_xxjh_fpcx_kjrq.h"
#include "functions/exchange/w_xxjh_hfsj.h"
#include "invoice/module_windows.h"

#include <memory>

namespace fifunctions {

void registerExchangeWindows()
{
    fiinvoice::registerModuleWindow("w_xxjh_hfsj", [] { return std::make_unique<w_xxjh_hfsj>(); });
    fiinvoice::registerModuleWindow("w_xxjh_bdfpsb", [] { return std::make_unique<w_xxjh_bdfpsb>(); });
    fiinvoice::registerModuleWindow("w_xxjh_fpcx_kjrq", [] { return std::make_unique<w_xxjh_fpcx_kjrq>(); });
    fiinvoice::registerModuleWindow("w_xxjh_fpcx_fphm", [] { return std::make_unique<w_xxjh_fpcx_fphm>(); });
}

} // namespace fifunctions
