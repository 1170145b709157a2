#pragma once
// Data windows over the three invoice tables that several windows share:
//   d_fpzf_zfzz_01  one invoice's header row of ta000101, by code and number
//   d_fpzf_zfzz_02  its fee lines (ta000102), by line number
//   d_fpzf_zfzz_03  its cargo lines (ta000103), by line number
//   d_dzkj_fpmx_print  the printed invoice on the pre-printed form
//   d_dzkj_fpmx_test   the same page with only the frame of the printing area
// The issuing windows keep their save and print stores on them; the
// cancellation, reprint and batch windows reuse them. All are registered by
// name at start-up.
#include "runtime/dwdef.h"

#include <string>
#include <string_view>
#include <vector>

namespace fiinvoice {

// The columns of an invoice table in table order, typed as the table
// directory declares them (texts with their width, money as exact decimals
// with four places, the rate as a number, dates with time, integers), each
// bound to its database column. Binary columns are left out.
std::vector<rt::ColumnDef> invoiceTableColumns(std::string_view table);
// The columns' names, comma-separated, for a select list.
std::string columnList(const std::vector<rt::ColumnDef>& cols);
// One invoice's rows of an invoice table as stored, selected by code and
// number and saved by key; `byLine` sorts them by line number.
rt::DataWindowDefPtr invoiceRows(const char* name, const char* table, bool byLine);

rt::DataWindowDefPtr d_fpzf_zfzz_01();
rt::DataWindowDefPtr d_fpzf_zfzz_02();
rt::DataWindowDefPtr d_fpzf_zfzz_03();
rt::DataWindowDefPtr d_dzkj_fpmx_print();
rt::DataWindowDefPtr d_dzkj_fpmx_test();

void registerInvoiceLayouts();

} // namespace fiinvoice
