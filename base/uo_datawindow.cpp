#include "base/uo_datawindow.h"

#include "runtime/transaction.h"

uo_datawindow::uo_datawindow(rt::Object& owner, std::string name) : rt::DataWindow(owner, std::move(name))
{
    resize(686, 400);
    settransobject(rt::sqlca());
}

long uo_datawindow::dberror(const rt::DbError& error)
{
    // The caller learns of the failure from the operation's result and
    // reports it in its own words.
    rt::DataWindow::dberror(error);
    return 1;
}

long uo_datawindow::itemerror(long row, const std::string& column, const std::string& data)
{
    rt::DataWindow::itemerror(row, column, data);
    return 1;
}

long uo_datawindow::losefocus()
{
    accepttext();
    return rt::DataWindow::losefocus();
}

long uo_datawindow::ue_enterkey()
{
    // In the remarks a clerk may need Enter for itself; elsewhere it moves on.
    if (getcolumnname() != "bz") keyPress(Qt::Key_Tab);
    rt::DataWindow::ue_enterkey();
    return 1;
}

long uo_datawindow::ue_keydown(int key, Qt::KeyboardModifiers mods)
{
    // The Tab goes to this control behind the page key's own handling, never
    // into the desktop's input stream where another window could catch it.
    if (key == Qt::Key_PageDown) postKey(Qt::Key_Tab);
    else if (key == Qt::Key_PageUp) postKey(Qt::Key_Tab, Qt::ShiftModifier);
    return rt::DataWindow::ue_keydown(key, mods);
}

long uo_datawindow::ue_lbuttonup(unsigned flags, int x, int y)
{
    if (ib_tablesort && !is_clickedtitle.empty()) {
        rt::HourGlass hourglass;
        const std::string column = is_clickedtitle.size() > 2 ? is_clickedtitle.substr(0, is_clickedtitle.size() - 2) : std::string();
        const std::string spec = column + (ii_sorttype == 1 ? " A" : " D");
        ii_sorttype = ii_sorttype + 1 > 2 ? 1 : ii_sorttype + 1;
        setsort(spec);
        sort();
        modify(is_clickedtitle + ".Border=6");
        is_clickedtitle.clear();
    }
    return rt::DataWindow::ue_lbuttonup(flags, x, y);
}
