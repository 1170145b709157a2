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

#include "runtime/gui/drawn_control.h"

QColor codeColor(long code)
{
    rt::ensureApplication();
    const unsigned long v = static_cast<unsigned long>(code) & 0xffffffffUL;
    const QPalette pal = QApplication::palette();
    switch (v >> 24) {
    case 0x02: return pal.color(QPalette::WindowText);
    case 0x04: return pal.color(QPalette::Button);
    case 0x08: return pal.color(rt::systemColorRole(int(v & 0xffffff)));
    case 0x10: return pal.color(QPalette::Mid);
    case 0x20: return QColor();
    case 0x40: return pal.color(QPalette::Base);
    default: return rt::bgrColor(v & 0xffffff);
    }
}

unsigned codeRgb(long code)
{
    const QColor c = codeColor(code);
    return (c.isValid() ? c.rgb() : QColor(sysButtonFace()).rgb()) & 0xffffffu;
}
