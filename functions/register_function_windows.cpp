#include "functions/register_function_windows.h"

#include "functions/batch/w_plkj_plkj_czjg.h"
#include "functions/catalogue/register_catalogue_windows.h"
#include "functions/editor/w_plkj_fpmx.h"
#include "functions/exchange/register_exchange_windows.h"
#include "functions/invoice_list/w_qdgl_fpqd.h"
#include "functions/queries/query_window.h"
#include "functions/queries/w_fpcx_fpmx.h"
#include "functions/reprint/w_fpzf_fpbd.h"
#include "functions/usage_report/w_qdgl_fpbb.h"
#include "functions/voiding/register_voiding_windows.h"
#include "invoice/module_windows.h"

namespace fifunctions {

void registerFunctionWindows()
{
    registerCatalogueWindows();
    registerBatchWindows();
    registerInvoiceEditor();
    registerExchangeWindows();
    registerVoidingWindows();
    fiinvoice::registerModuleWindow("w_qdgl_fpqd", [] { return std::make_unique<w_qdgl_fpqd>(); });
    fiinvoice::registerModuleWindow("w_qdgl_fpbb", [] { return std::make_unique<w_qdgl_fpbb>(); });
    fiinvoice::registerModuleWindow("w_fpzf_fpbd", [] { return std::make_unique<w_fpzf_fpbd>(); });
    fiinvoice::registerModuleWindow("w_fpcx_fpmx", [] { return std::make_unique<w_fpcx_fpmx>(); });
    fiinvoice::registerModuleWindow("w_fpcx_hjje", [] { return std::make_unique<w_fpcx_hjje>(); });
    fiinvoice::registerModuleWindow("w_fpcx_fphm", [] { return std::make_unique<w_fpcx_fphm>(); });
    fiinvoice::registerModuleWindow("w_fpcx_kpr", [] { return std::make_unique<w_fpcx_kpr>(); });
    fiinvoice::registerModuleWindow("w_fpcx_kjrq", [] { return std::make_unique<w_fpcx_kjrq>(); });
}

} // namespace fifunctions
