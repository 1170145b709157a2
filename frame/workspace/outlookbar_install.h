#pragma once
// Gives the dock bar its outlook bar: the frame's navigation bar behind the
// port the dock bar speaks.
namespace frm {

void installOutlookBar();

} // namespace frm
