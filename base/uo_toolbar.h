#pragma once
// The toolbar pieces of the module's function windows: the raised strip
// along the top of a window, the picture button every command button on it
// derives from, and an etched separator.
#include "base/uo_ancestor.h"
#include "base/uo_picturebutton.h"

#include <QColor>

#include <array>
#include <string>

// The raised border of a toolbar strip around its background colour.
void raiseToolbarPanel(rt::UserObject& strip, const QColor& background);
// The grip of four vertical lines near a strip's left edge, from y 20 to 268:
// a light band, grey, white and grey.
void layToolbarGrip(rt::Line& ln_1, rt::Line& ln_2, rt::Line& ln_3, rt::Line& ln_4);

// The strip lies behind every other control of its window, whichever was
// made first, so the buttons on it stay in sight and within the mouse's reach.
class uo_toolbar : public uo_ancestor {
public:
    uo_toolbar(rt::Object& owner, std::string name);
    // Grip lines near the left edge; they stay hidden, so the strip shows as
    // a plain raised panel.
    rt::Line ln_1, ln_2, ln_3, ln_4;
};

class uo_toolbar_button : public uo_picturebutton {
public:
    uo_toolbar_button(rt::Object& owner, std::string name);
    // Where the windows put their buttons on the strip, left to right.
    static constexpr std::array<int, 6> kSlotX = {64, 475, 887, 1298, 1710, 2121};
    static constexpr int kY = 8;
};

// A toolbar button at its place on the strip, with the pictures
// ".\image\pb_<picture>1.jpg" (enabled) and "...2.jpg" (disabled).
void placeToolbarButton(uo_toolbar_button& b, int x, int tabOrder, const std::string& picture);

class uo_toolbar_space : public uo_ancestor {
public:
    uo_toolbar_space(rt::Object& owner, std::string name);
    rt::Line ln_1, ln_2;
    // Stretches both lines to the separator's own height (their ends 24
    // units above its bottom).
    void of_resize();
};
