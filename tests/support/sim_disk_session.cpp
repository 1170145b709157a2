#include "tests/support/sim_disk_session.h"

namespace fitest {

simdisk::DiskSpec stockedDisks(uint32_t stock)
{
    simdisk::DiskSpec s;
    s.stock = stock;
    s.invoiceCode = kInvoiceCode;
    s.firstNumber = 1;
    return s;
}

void cachePins(nvo_skpcmd_inherit& session, const simdisk::DiskSpec& spec)
{
    session.setPinPrompt([](str_opendisk& r, const std::string&) { r.value = -1; });
    session.of_initial_datastore();
    session.of_insert_row(spec.diskNumber, 0, 1, spec.pin);
    if (!spec.reportingNumber.empty()) session.of_insert_row(spec.reportingNumber, 1, 1, spec.pin);
}

} // namespace fitest
