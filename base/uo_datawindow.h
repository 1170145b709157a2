#pragma once
// The system's data-window control: bound to the shared transaction, Enter
// moves on as Tab does (except in the remarks column `bz`), Page Down and Page
// Up move on as Tab and Shift+Tab do, no run-time message for database errors
// or rejected values, the edit text is accepted when the focus leaves, and a
// header-click sort that stays off until the owner switches it on.
#include "runtime/gui/datawindow.h"

class uo_datawindow : public rt::DataWindow {
public:
    uo_datawindow(rt::Object& owner, std::string name);

    bool ib_tablesort = false;     // header-click sorting is on
    std::string is_clickedtitle;   // header text object pressed, set by the owner
    int ii_sorttype = 1;           // next direction: 1 ascending, 2 descending

    long dberror(const rt::DbError& error) override;
    long itemerror(long row, const std::string& column, const std::string& data) override;
    long losefocus() override;
    long ue_enterkey() override;
    long ue_keydown(int key, Qt::KeyboardModifiers mods) override;
    long ue_lbuttonup(unsigned flags, int x, int y) override;
};
