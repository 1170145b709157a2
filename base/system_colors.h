#pragma once
// The system colours the definitions name (window text, button face, menu,
// highlight ...) as the desktop's palette has them, as 0xRRGGBB.
unsigned sysWindowText();
unsigned sysButtonFace();
unsigned sysLinkColor();
