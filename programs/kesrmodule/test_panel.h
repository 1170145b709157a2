#pragma once
// The test panel of the host window: 34 buttons on a grid of 5 columns and
// 8 rows, one per module code, each opening its function window with the
// panel's parameter. Only test builds of the module program hold it.
#include "base/uo_commandbutton.h"

#include <memory>
#include <string>
#include <vector>

class w_main;

namespace fiinvoice {

// Builds the buttons on the window (the window's create event).
void buildTestPanel(w_main& w);
// The parameter of the fee-item button: gs_xmlx_qtxm1, blanks up to 20
// characters, then "1"; built anew at each click.
std::string feeItemPanelParam();
// Makes every host window built from now on carry the panel.
void installTestPanel();

} // namespace fiinvoice
