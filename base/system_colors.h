#pragma once
// The system colours the definitions name (window text, button face, menu,
// highlight ...) as the desktop's palette has them, as 0xRRGGBB.
unsigned sysWindowText();
unsigned sysButtonFace();
unsigned sysLinkColor();

#include <QColor>

// A colour as the frame's panes and menus store one: 0x00BBGGRR, or a system
// colour flagged in the high byte (0x02000000 window text, 0x04000000 button
// face, 0x08000000 + n the desktop's colour n, 0x10000000 application
// workspace, 0x40000000 window background). Transparent (0x20000000) is an
// invalid QColor. Any other high byte carries its colour in the low three
// bytes, so that no odd value turns black by accident.
QColor codeColor(long code);
// The same as 0xRRGGBB, for the controls' colour setters; transparent gives
// the button face the panes sit on.
unsigned codeRgb(long code);
