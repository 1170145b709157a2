#pragma once
// The module program's output services, installed at its start: the
// spreadsheet export behind the invoice services' export hand-off.
namespace fiinvoice {

// Installs nvo_auxifunc's of_saveto_excel as the spreadsheet export that
// of_fpmx_saveexcel hands its lists to.
void installSpreadsheetExport();

} // namespace fiinvoice
