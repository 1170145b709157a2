#pragma once
// How the run time's menus look. A drop-down or pop-up menu draws every
// entry in the colours and font of that entry's own style, with the picture
// band (its colour, as a gradient or flat) down the left beside the text and
// the entry's picture on it; the titles of a menu bar stand on the title band
// (its colour, as a gradient or flat) in the caption text colour; a toolbar
// built from a menu stands on its own band, in its text colour, with its
// highlight under the button beneath the pointer.
//
// Each widget and each entry carries the style it is drawn in; an entry
// without one is drawn in its widget's.
#include "runtime/gui/menu.h"

#include <QColor>
#include <QFont>

class QAction;
class QWidget;

namespace rt {

enum class MenuPart { DropDown, Bar, ToolBar, ToolButton };

// The font of a style: its face, size (negative or not, in points) and weight.
QFont menuFont(const MenuStyle& s);
// Gives the widget the style and the drawing of its part.
void setMenuLook(QWidget* w, const MenuStyle& s, MenuPart part);
// The style one entry is drawn in, wherever it stands.
void setMenuLook(QAction* a, const MenuStyle& s);

// The colours a style draws in: its own, or the desktop's where it sets none.
struct MenuColours {
    QColor text, back, highlight, highlightText, disabledText;
    QColor title, titleText;
    QColor bitmap;
    QColor toolbarText, toolbarBack, toolbarHighlight;
};
MenuColours menuColours(const MenuStyle& s);

// The two ends of a band drawn as a gradient: a light tint of the colour,
// then the colour itself (at the text side of the picture band, at the
// bottom of the title band and the toolbar).
QColor bandTint(const QColor& c);

} // namespace rt
