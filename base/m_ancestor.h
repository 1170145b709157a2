#pragma once
// Ancestor of the menus: the common menu, title band, picture band and
// toolbar style, applied once at creation before the descendant's items.
#include "runtime/gui/menu.h"

class m_ancestor : public rt::Menu {
public:
    explicit m_ancestor(std::string className);
};
