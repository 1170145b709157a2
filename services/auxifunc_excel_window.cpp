// The data-window form of the spreadsheet export: the control's rows.
#include "services/nvo_auxifunc.h"

#include "runtime/gui/datawindow.h"

bool nvo_auxifunc::of_saveto_excel(rt::DataWindow& adw_data, const Text& as_title, const Text& as_param) const
{
    return of_saveto_excel(adw_data.store(), as_title, as_param);
}
