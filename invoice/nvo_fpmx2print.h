#pragma once
// nvo_fpmx2print: the print settings of the module's invoice type (the four
// margins and the paper size, in table tn000022) and their application to a
// print data store before an invoice or a test page prints.
//
// Each setting is one row (fpbm, xmlx) of tn000022; codes and item keys
// match whatever their case, and rows this object adds carry both upper-cased.
// A missing, null or negative value reads as the item's default. Every write
// runs in a savepoint of its own on the shared transaction and ends its unit
// of work only when no other work is pending, so a caller's uncommitted work
// is never committed or undone here. A database without tn000022 gives the
// defaults and is never written.
#include "base/nvo_ancestor.h"
#include "runtime/datastore.h"
#include "runtime/transaction.h"

#include <functional>
#include <optional>
#include <string>


class nvo_fpmx2print : public nvo_ancestor {
public:
    nvo_fpmx2print();                                   // on the shared transaction
    explicit nvo_fpmx2print(rt::Transaction& tx);

    // Item keys and defaults.
    const std::string is_top = "1", is_bottom = "2", is_left = "3", is_right = "4", is_papersize = "5";
    const double idc_top = 10, idc_bottom = 10, idc_left = 10, idc_right = 10, idc_papersize = 12;

    // The stored setting, or adc_default (a missing row is then added with it).
    double of_read_printer_value(const std::string& as_fpbm, const std::string& as_xmlx, double adc_default);
    // Stores adc_xmxx and answers it. A value the setting cannot take (a
    // negative one; a paper code outside 0 to 41) is refused, and a failed
    // write is undone: both answer what the table holds for the item (its
    // default when that is missing or unusable, or the read failed).
    double of_update_printer_value(const std::string& as_fpbm, const std::string& as_xmlx, double adc_xmxx,
                                   double adc_default);

    // The five settings of gs_fpbm: loaded, stored (each answers what now
    // holds), or reset to 10, 10, 10, 10 and 12. Each item stands alone.
    void of_initial_printer_value(int& ai_top, int& ai_bottom, int& ai_left, int& ai_right, int& ai_papersize);
    void of_modify_printer_value(int& ai_top, int& ai_bottom, int& ai_left, int& ai_right, int& ai_papersize);
    void of_restore_printer_value(int& ai_top, int& ai_bottom, int& ai_left, int& ai_right, int& ai_papersize);

    // False (after "本机没有安装打印机，请先安装打印机！" when ab_tip) when the
    // store names no printer; else sets its four margins (stored value plus
    // the argument when that is 0 or more) and its paper (the argument when
    // it is 0 to 41, else the stored one) and answers true.
    bool of_printer_setup(rt::DataStore& ads_data, std::optional<bool> ab_tip, std::optional<int> ai_top,
                          std::optional<int> ai_bottom, std::optional<int> ai_left, std::optional<int> ai_right,
                          std::optional<int> ai_papersize);

    // The test page's custom paper, in millimetres.
    const int ii_width = 300, ii_height = 177;
    // Lays a test page out on ads_print: the custom paper, no label texts and
    // one sample invoice row of placeholders. It prints nothing; the caller
    // prints the store.
    bool of_print_test(rt::DataStore& ads_print);

private:
    struct Stored;
    Stored read(const std::string& code, const std::string& key);
    bool write(const char* sql, const rt::Params& params);
    // Runs `step` (key, default, argument) over the five items in their
    // order and puts each answer, as an integer, into the item's argument.
    void eachItem(int& ai_top, int& ai_bottom, int& ai_left, int& ai_right, int& ai_papersize,
                  const std::function<double(const std::string&, double, int)>& step);

    rt::Transaction* tx_;
};
