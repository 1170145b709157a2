#pragma once
// The tick column of the list windows (`xzbz`: "1" ticked, "0" or null not):
// a click on a row flips its tick, tick-all and untick-all set every row, and
// the list's toolbar follows — the tick-all/untick-all pair sharing one place,
// delete for any tick, modify for exactly one.
#include "runtime/gui/controls.h"
#include "runtime/gui/datawindow.h"

namespace base {

struct TickButtons {
    rt::Control& selectAll;
    rt::Control& selectCancel;
    rt::Control& del;
    rt::Control& modify;
};

// A row's tick as the lists read it: null counts as "0".
bool isTicked(const rt::DataWindow& dw, long row);
// Flips the tick of `row` (nothing below row 1) and sets the buttons by the
// count of ticked rows. Answers 1 for a row it flipped, the answer of a
// clicked handler that keeps the grid from flipping the tick box a second
// time, else 0.
long tickRow(rt::DataWindow& dw, long row, const TickButtons& b);
// Tick or untick every row; nothing on an empty list.
void tickAll(rt::DataWindow& dw, const TickButtons& b);
void untickAll(rt::DataWindow& dw, const TickButtons& b);

} // namespace base
