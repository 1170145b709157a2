#include "invoice/export_service.h"

#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "services/nvo_auxifunc.h"

namespace fiinvoice {

void installSpreadsheetExport()
{
    setSpreadsheetExport([](rt::DataStore& list, const std::string& title, const std::string& header) {
        return nvo_auxifunc().of_saveto_excel(list, title, header);
    });
}

} // namespace fiinvoice
