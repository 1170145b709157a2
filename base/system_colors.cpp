#include "base/system_colors.h"

#include "runtime/gui/application.h"

#include <QPalette>

namespace {
unsigned rgbOf(QPalette::ColorRole role)
{
    rt::ensureApplication();
    return QApplication::palette().color(role).rgb() & 0xffffffu;
}
} // namespace

unsigned sysWindowText() { return rgbOf(QPalette::WindowText); }
unsigned sysButtonFace() { return rgbOf(QPalette::Button); }
unsigned sysLinkColor() { return rgbOf(QPalette::Link); }
