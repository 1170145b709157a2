#include "functions/register_function_windows.h"

#include "functions/catalogue/register_catalogue_windows.h"
#include "functions/editor/w_plkj_fpmx.h"
#include "functions/exchange/register_exchange_windows.h"
#include "functions/invoice_list/w_qdgl_fpqd.h"
#include "functions/usage_report/w_qdgl_fpbb.h"
#include "functions/voiding/register_voiding_windows.h"
#include "invoice/module_windows.h"

namespace fifunctions {

void registerFunctionWindows()
{
    registerCatalogueWindows();
    registerInvoiceEditor();
    registerExchangeWindows();
    registerVoidingWindows();
    fiinvoice::registerModuleWindow("w_qdgl_fpqd", [] { return std::make_unique<w_qdgl_fpqd>(); });
    fiinvoice::registerModuleWindow("w_qdgl_fpbb", [] { return std::make_unique<w_qdgl_fpbb>(); });
}

} // namespace fifunctions
