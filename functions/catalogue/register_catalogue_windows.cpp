#include "functions/catalogue/register_catalogue_windows.h"

#include "functions/catalogue/w_cyxx_lb.h"
#include "functions/catalogue/w_cyxx_mx.h"
#include "invoice/module_windows.h"

namespace fifunctions {

void registerCatalogueWindows()
{
    for (const CatalogueKind* kind : {&taxpayerCatalogue(), &feeItemCatalogue()}) {
        fiinvoice::registerModuleWindow(kind->listClass, [kind] { return std::make_unique<w_cyxx_lb>(*kind); });
        fiinvoice::registerModuleWindow(kind->detailClass, [kind] { return std::make_unique<w_cyxx_mx>(*kind); });
    }
}

} // namespace fifunctions
