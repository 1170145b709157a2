#pragma once
// The data windows of the invoice queries and the reprint list. Every one of
// them selects the same 60 columns of ta000101 in the same order, so a
// retrieval store shares its rows with whichever list layout shows them.
//   d_fpcx_<q>_retrieve   the retrieval of query <q> (hjje, fphm, kpr, kjrq):
//                         the state mask and the query's values bound as
//                         arguments, ordered by issue date, code and number
//   d_fpcx_<q>_save_01    the short list (16 invoice columns shown)
//   d_fpcx_<q>_save_02    the long list (27 invoice columns shown)
//   d_fpzf_fpbd           the reprint list: not-voided invoices of one unit
//                         and disk in a day range, with the tick column
#include "runtime/dwdef.h"

#include <string>
#include <vector>

namespace fifunctions {

// The 60 columns of the invoice lists, in their order.
const std::vector<std::string>& invoiceListColumns();

rt::DataWindowDefPtr d_fpcx_hjje_retrieve();   // (mask, lowest hjje, highest hjje)
rt::DataWindowDefPtr d_fpcx_fphm_retrieve();   // (mask, code pattern, number pattern)
rt::DataWindowDefPtr d_fpcx_kpr_retrieve();    // (mask, issuer pattern)
rt::DataWindowDefPtr d_fpcx_kjrq_retrieve();   // (mask, first day, day after the last)

// The short (`shorter`) or long list layout of query `query` ("hjje", ...).
rt::DataWindowDefPtr queryListLayout(const std::string& query, bool shorter);

// The ticking list of issued invoices of one unit and disk in a day range,
// not voided: (enciphered taxpayer id, enciphered disk number, first day,
// day after the last). The voiding window's list has this very definition
// under its own name.
rt::DataWindowDefPtr tickedInvoiceList(const std::string& name);
rt::DataWindowDefPtr d_fpzf_fpbd();

} // namespace fifunctions
