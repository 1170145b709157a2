#include "base/w_ancestor.h"

#include <QApplication>
#include <QWidget>

w_ancestor::w_ancestor(std::string className) : rt::Window(std::move(className))
{
    setSize(837, 704);
    setTitle("Untitled");
    setTitleBar(true);
    setControlMenu(true);
    setMinBox(true);
    setMaxBox(true);
    setResizable(true);
    setCentered(true);
    widget()->setWindowIcon(QApplication::windowIcon());
    // The topmost band is set before the window opens, so it holds by the time
    // any descendant's open event runs; the size and place stay as they are.
    setTopmost(true);
}
