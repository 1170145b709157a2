#include "runtime/gui/units.h"

#include <cmath>

namespace rt {

QRectF layoutToDevice(const LayoutRect& r, double dpiX, double dpiY)
{
    return QRectF(unitsToInchesX(r.x) * dpiX, unitsToInchesY(r.y) * dpiY,
                  unitsToInchesX(r.width) * dpiX, unitsToInchesY(r.height) * dpiY);
}

QRect layoutToScreen(double x, double y, double width, double height)
{
    const QRectF f = layoutToDevice({x, y, width, height});
    const int left = static_cast<int>(std::lround(f.left()));
    const int top = static_cast<int>(std::lround(f.top()));
    const int right = static_cast<int>(std::lround(f.right()));
    const int bottom = static_cast<int>(std::lround(f.bottom()));
    return QRect(left, top, right - left, bottom - top);
}

} // namespace rt
