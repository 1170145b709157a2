#include "base/m_ancestor.h"

#include "runtime/gui/application.h"

#include <QPalette>

m_ancestor::m_ancestor(std::string className) : rt::Menu(std::move(className))
{
    rt::ensureApplication();
    const QPalette pal = QApplication::palette();
    rt::MenuStyle s;
    s.menuTextColor = pal.color(QPalette::WindowText);          // COLOR_MENUTEXT
    s.menuBackColor = pal.color(QPalette::Window);              // COLOR_MENU
    s.menuHighlightColor = pal.color(QPalette::Highlight);      // COLOR_HIGHLIGHT
    s.textSize = 8;
    s.weight = 400;
    s.faceName = "Tahoma";
    s.titleBackColor = pal.color(QPalette::Highlight);          // COLOR_ACTIVECAPTION
    s.bitmapBackColor = QColor(192, 192, 192);
    s.menuBitmaps = true;
    s.titleGradient = true;
    s.toolbarTextColor = pal.color(QPalette::ButtonText);       // COLOR_BTNTEXT
    s.toolbarBackColor = pal.color(QPalette::Button);           // COLOR_BTNFACE
    s.toolbarHighlightColor = pal.color(QPalette::Highlight);
    s.toolbarGradient = true;
    s.bitmapGradient = true;
    setStyle(s);
}
