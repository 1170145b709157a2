#include "runtime/gui/menu.h"

#include "runtime/gui/application.h"
#include "runtime/gui/controls.h"
#include "runtime/gui/menu_painter.h"
#include "runtime/gui/runtime_error.h"

#include <QAction>
#include <QMenu>
#include <QIcon>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

#include <algorithm>

namespace rt {

namespace {
// Items' ampersands are mnemonics in both run times; text is kept as given.
QString toQt(const std::string& s) { return QString::fromStdString(s); }
} // namespace

MenuItem::MenuItem(Menu& menu, std::string name, std::string text)
    : menu_(menu), name_(std::move(name)), text_(std::move(text))
{
    action_ = new QAction(toQt(text_));
    // An item whose text is "-" is a separator line.
    action_->setSeparator(text_ == "-");
    QObject::connect(action_, &QAction::triggered, action_, [this] { clicked(); });
    setMenuLook(action_, menu_.style());
}

MenuItem::~MenuItem()
{
    items_.clear();
    delete toolAction_;
    delete submenu_;
    delete action_;
}

void MenuItem::setText(const std::string& t)
{
    text_ = t;
    action_->setText(toQt(t));
    action_->setSeparator(t == "-");
}

void MenuItem::setEnabled(bool on)
{
    enabled_ = on;
    action_->setEnabled(on);
    if (toolAction_) toolAction_->setEnabled(on);
}

void MenuItem::setVisible(bool on)
{
    visible_ = on;
    action_->setVisible(on);
    if (toolAction_) toolAction_->setVisible(on);
}

void MenuItem::setToolbarItem(const std::string& text, const std::string& picture)
{
    onToolbar_ = true;
    toolbarText_ = text;
    toolbarPicture_ = picture;
}

MenuItem& MenuItem::addItem(const std::string& name, const std::string& text)
{
    if (!submenu_) {
        submenu_ = new QMenu;
        setMenuLook(submenu_, style(), MenuPart::DropDown);
        action_->setMenu(submenu_);
    }
    items_.push_back(std::make_unique<MenuItem>(menu_, name, text));
    submenu_->addAction(items_.back()->action());
    return *items_.back();
}

MenuItem* MenuItem::item(const std::string& name)
{
    for (auto& i : items_) {
        if (i->name() == name) return i.get();
        if (MenuItem* found = i->item(name)) return found;
    }
    return nullptr;
}

void MenuItem::setMenuImage(const std::string& name, const QIcon& icon)
{
    menuImage_ = name;
    action_->setIcon(icon);
}

const MenuStyle& MenuItem::style() const { return ownStyle_ ? style_ : menu_.style(); }

void MenuItem::setStyle(const MenuStyle& s)
{
    style_ = s;
    ownStyle_ = true;
    applyLook();
}

void MenuItem::applyLook()
{
    setMenuLook(action_, style());
    if (submenu_) setMenuLook(submenu_, style(), MenuPart::DropDown);
    if (toolAction_) {
        setMenuLook(toolAction_, style());
        for (QObject* o : toolAction_->associatedObjects())
            if (auto* button = qobject_cast<QWidget*>(o); button && !qobject_cast<QMenu*>(button))
                setMenuLook(button, style(), MenuPart::ToolButton);
    }
}

long MenuItem::clicked()
{
    if (!enabled_ || !onClicked) return 0;
    long rc = 0;
    runGuarded(menu_.className(), name_, "clicked", [&] { rc = onClicked(); });
    return rc;
}

Menu::Menu(std::string className) : className_(std::move(className)) { ensureApplication(); }

Menu::~Menu()
{
    items_.clear();
    delete root_;
}

MenuItem& Menu::addItem(const std::string& name, const std::string& text)
{
    items_.push_back(std::make_unique<MenuItem>(*this, name, text));
    if (root_) root_->addAction(items_.back()->action());
    return *items_.back();
}

MenuItem* Menu::item(const std::string& name)
{
    for (auto& i : items_) {
        if (i->name() == name) return i.get();
        if (MenuItem* found = i->item(name)) return found;
    }
    return nullptr;
}

void Menu::setStyle(const MenuStyle& s)
{
    style_ = s;
    if (root_) setMenuLook(root_, style_, MenuPart::DropDown);
    for (const QPointer<QWidget>& bar : bars_)
        if (bar) setMenuLook(bar, style_, qobject_cast<QToolBar*>(bar.data()) ? MenuPart::ToolBar : MenuPart::Bar);
    // Items without a style of their own are drawn in the menu's.
    std::function<void(const std::vector<std::unique_ptr<MenuItem>>&)> follow = [&](const auto& items) {
        for (const auto& i : items) {
            if (!i->ownStyle_) i->applyLook();
            follow(i->items_);
        }
    };
    follow(items_);
}

QMenuBar* Menu::menuBar(QWidget* window)
{
    auto* bar = new QMenuBar(window);
    setMenuLook(bar, style_, MenuPart::Bar);
    for (auto& i : items_) bar->addAction(i->action());
    keepBar(bar);
    return bar;
}

QToolBar* Menu::toolBar(QWidget* window)
{
    std::vector<MenuItem*> marked;
    std::function<void(const std::vector<std::unique_ptr<MenuItem>>&)> collect = [&](const auto& items) {
        for (const auto& i : items) {
            if (i->onToolbar_) marked.push_back(i.get());
            collect(i->items_);
        }
    };
    collect(items_);
    if (marked.empty()) return nullptr;
    auto* bar = new QToolBar(window);
    setMenuLook(bar, style_, MenuPart::ToolBar);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (MenuItem* i : marked) {
        delete i->toolAction_;
        const std::string picture = i->toolbarPicture_.empty() ? std::string() : resolvePictureFile(i->toolbarPicture_);
        i->toolAction_ = new QAction(QIcon(QString::fromStdString(picture)), toQt(i->toolbarText_));
        i->toolAction_->setEnabled(i->enabled_);
        i->toolAction_->setVisible(i->visible_);
        QObject::connect(i->toolAction_, &QAction::triggered, i->toolAction_, [i] { i->clicked(); });
        bar->addAction(i->toolAction_);
        i->applyLook();
    }
    keepBar(bar);
    return bar;
}

void Menu::keepBar(QWidget* bar)
{
    bars_.erase(std::remove_if(bars_.begin(), bars_.end(), [](const QPointer<QWidget>& b) { return b.isNull(); }),
                bars_.end());
    bars_.emplace_back(bar);
}

QMenu* Menu::popupMenu()
{
    if (!root_) {
        root_ = new QMenu;
        setMenuLook(root_, style_, MenuPart::DropDown);
        for (auto& i : items_) root_->addAction(i->action());
    }
    return root_;
}

void Menu::popmenu(int x, int y) { popupMenu()->popup(QPoint(x, y)); }

} // namespace rt
