#pragma once
// The print margins of the module's invoice type: four margin fields (tenths
// of a millimetre) over the print-setting store, apply, back to the defaults,
// the printer set-up dialog and a test page on the current print target.
#include "base/uo_editmask.h"
#include "base/uo_statictext.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "invoice/nvo_fpmx2print.h"
#include "runtime/datastore.h"

#include <array>
#include <memory>
#include <string>

class w_print_setup : public w_ancestor {
public:
    w_print_setup();

    uo_editmask em_papersize;
    uo_statictext st_papersize;
    uo_statictext st_msg;
    uo_editmask em_right;
    uo_statictext st_right;
    uo_editmask em_left;
    uo_statictext st_left;
    uo_editmask em_bottom;
    uo_statictext st_bottom;
    uo_editmask em_top;
    uo_statictext st_top;
    uo_toolbar_button pb_ok;
    uo_toolbar_button pb_setup;
    uo_toolbar_button pb_exit;
    uo_toolbar_button pb_default;
    uo_toolbar_button pb_print;
    uo_toolbar uo_1;

    std::string is_title = "打印参数设置";
    nvo_fpmx2print invo_fpmx2print;
    std::unique_ptr<rt::DataStore> ids_print;

    long open() override;
    long close() override;
    long pb_ok_clicked();
    long pb_default_clicked();
    long pb_setup_clicked();
    long pb_print_clicked();

private:
    using Values = std::array<int, 5>;   // top, bottom, left, right, paper size
    void storeAndShow(const Values& wanted);
    void show(int top, int bottom, int left, int right, int paper);
};
