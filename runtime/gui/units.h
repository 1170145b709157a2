#pragma once
// Placing layout-unit boxes on a device (screen or printer).
//
// The unit itself (across 7/3072 inch, down 1/384 inch) is defined once beside
// the data-window definition (runtime/dwdef.h); this is the one function that
// turns a box in those units into device coordinates at a resolution.
#include "runtime/dwdef.h"

#include <QRect>
#include <QRectF>

namespace rt {

struct LayoutRect {
    double x = 0, y = 0, width = 0, height = 0;
};

inline constexpr double kScreenDpi = 96.0;

// Layout units to device units at the given resolution (dots per inch).
QRectF layoutToDevice(const LayoutRect& r, double dpiX = kScreenDpi, double dpiY = kScreenDpi);

// The same for the screen, rounded to whole pixels at the edges so that
// objects placed side by side stay side by side.
QRect layoutToScreen(double x, double y, double width, double height);

} // namespace rt
