#pragma once
// Menus of the run time: a tree of items with text, enabled and visible
// states and a clicked event that runs under the error guard (the menu's
// class name stands as the "window or menu" of a failure).
//
// Menus draw themselves from their style: every item in its own colours and
// font, with its picture band beside the text, the titles of a menu bar on
// the title band and the toolbar on its own band (menu_painter.h).
#include <QColor>
#include <QMetaType>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QMenuBar;
class QToolBar;
class QAction;
class QIcon;

namespace rt {

// Style of a menu, its title band, picture band and the toolbar built from it.
// A negative text size is in points (-12 is 12-point text). The menu style
// (-1 the run time's default, 1 contemporary) is kept as set; both are drawn
// the one way menu_painter.h describes, with their bands.
struct MenuStyle {
    int menuStyle = -1;
    QColor menuTextColor, menuBackColor, menuHighlightColor;
    int textSize = 8;
    int weight = 400;
    std::string faceName = "Tahoma";
    QColor titleBackColor, bitmapBackColor, toolbarTextColor, toolbarBackColor, toolbarHighlightColor;
    bool menuBitmaps = true, titleGradient = true, toolbarGradient = true, bitmapGradient = true;
};

} // namespace rt

Q_DECLARE_METATYPE(rt::MenuStyle)

namespace rt {

class MenuItem {
public:
    MenuItem(class Menu& menu, std::string name, std::string text);
    ~MenuItem();
    const std::string& name() const { return name_; }
    std::string text() const { return text_; }
    void setText(const std::string& t);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool visible() const { return visible_; }
    void setVisible(bool on);
    MenuItem& addItem(const std::string& name, const std::string& text);
    MenuItem* item(const std::string& name);
    const std::vector<std::unique_ptr<MenuItem>>& items() const { return items_; }

    // The item also stands on the toolbar built from its menu, as a button
    // with this text and picture (a file relative to the installation).
    void setToolbarItem(const std::string& text, const std::string& picture);
    bool onToolbar() const { return onToolbar_; }
    const std::string& toolbarText() const { return toolbarText_; }
    const std::string& toolbarPicture() const { return toolbarPicture_; }

    // The item's picture beside its text: a stock name ("Exit!") or a file.
    void setMenuImage(const std::string& name, const QIcon& icon);
    const std::string& menuImage() const { return menuImage_; }

    // The item's own copy of the style (the menu's until set).
    void setStyle(const MenuStyle& s);
    const MenuStyle& style() const;

    std::function<long()> onClicked;
    long clicked();   // raises the event as a choice of the user does

    QAction* action() const { return action_; }
    QMenu* submenu() const { return submenu_; }

private:
    friend class Menu;
    // Hands the item's style to its entry, its drop-down and its button.
    void applyLook();
    class Menu& menu_;
    std::string name_, text_;
    bool enabled_ = true, visible_ = true;
    bool onToolbar_ = false;
    std::string toolbarText_, toolbarPicture_;
    std::string menuImage_;
    MenuStyle style_;
    bool ownStyle_ = false;
    QAction* action_ = nullptr;
    QAction* toolAction_ = nullptr;   // its button on the toolbar, once built
    QMenu* submenu_ = nullptr;
    std::vector<std::unique_ptr<MenuItem>> items_;
};

class Menu {
public:
    explicit Menu(std::string className);
    virtual ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
    const std::string& className() const { return className_; }
    MenuItem& addItem(const std::string& name, const std::string& text);
    MenuItem* item(const std::string& name);   // searches the whole tree
    const std::vector<std::unique_ptr<MenuItem>>& items() const { return items_; }

    void setStyle(const MenuStyle& s);
    const MenuStyle& style() const { return style_; }

    // The menu as a bar on a window, or as a pop-up at a screen position.
    QMenuBar* menuBar(QWidget* window);
    // The toolbar of the items marked for it, in menu order; nullptr when
    // no item is. A button runs its item's clicked and follows its enabled
    // and visible states.
    QToolBar* toolBar(QWidget* window);
    QMenu* popupMenu();
    void popmenu(int x, int y);

private:
    friend class MenuItem;
    std::string className_;
    MenuStyle style_;
    std::vector<std::unique_ptr<MenuItem>> items_;
    QMenu* root_ = nullptr;
    // The bars built from the menu, which take a new style of the menu too.
    void keepBar(QWidget* bar);
    std::vector<QPointer<QWidget>> bars_;
};

} // namespace rt
