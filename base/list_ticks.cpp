#include "base/list_ticks.h"

namespace base {

namespace {
constexpr const char* kTick = "xzbz";

void setAll(rt::DataWindow& dw, const char* value)
{
    dw.setredraw(false);
    for (long r = 1; r <= dw.rowcount(); ++r) dw.setitem(r, kTick, rt::Value(std::string(value)));
    dw.setredraw(true);
}
} // namespace

bool isTicked(const rt::DataWindow& dw, long row)
{
    const rt::Value v = dw.getitem(row, kTick);
    return !v.isNull() && v.toString() != "0";
}

long tickRow(rt::DataWindow& dw, long row, const TickButtons& b)
{
    if (row < 1 || row > dw.rowcount()) return 0;
    dw.setredraw(false);
    const bool ticked = !isTicked(dw, row);
    dw.selectrow(row, ticked);
    dw.setitem(row, kTick, rt::Value(std::string(ticked ? "1" : "0")));
    int count = 0;
    for (long r = 1; r <= dw.rowcount() && count < 2; ++r)
        if (isTicked(dw, r)) ++count;
    b.selectAll.setVisible(count == 0);
    b.selectCancel.setVisible(count > 0);
    b.del.setEnabled(count > 0);
    b.modify.setEnabled(count == 1);
    dw.setredraw(true);
    return 1;
}

void tickAll(rt::DataWindow& dw, const TickButtons& b)
{
    if (dw.rowcount() < 1) return;
    dw.selectrow(0, true);
    b.selectAll.setVisible(false);
    b.selectCancel.setVisible(true);
    // The modify command checks for exactly one tick itself.
    b.del.setEnabled(true);
    b.modify.setEnabled(true);
    setAll(dw, "1");
}

void untickAll(rt::DataWindow& dw, const TickButtons& b)
{
    if (dw.rowcount() < 1) return;
    dw.selectrow(0, false);
    b.selectAll.setVisible(true);
    b.selectCancel.setVisible(false);
    b.del.setEnabled(false);
    b.modify.setEnabled(false);
    setAll(dw, "0");
}

} // namespace base
