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
//
// It also lays one issued invoice onto the print layout d_dzkj_fpmx_print
// (of_print_fpmx) or a made-up one onto the test layout (of_print_test); the
// caller prints the store. The custom page is 177 by 300 millimetres, which
// holds the form's printing area (about 145 by 204 mm) with any margins the
// settings allow. Every text, position and visibility goes to its object
// through the store's typed setter, so an invoice value is only ever the text
// of its own object.
#include "base/nvo_ancestor.h"
#include "runtime/datastore.h"
#include "runtime/datetime.h"
#include "runtime/transaction.h"
#include "services/nvo_auxifunc.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>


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

    // Fills ads_print with the header of ads_data[0] and the fee lines of
    // ads_data[1] (ads_data[2] is not read). An invoice with more fee lines
    // than the form's 18 pairs is refused with a message and leaves the store
    // as it was; else true.
    bool of_print_fpmx(const std::vector<rt::DataStore*>& ads_data, rt::DataStore& ads_print);
    // A made-up invoice of field names, zeros and today's date on the test
    // layout, which prints only the frame of the printing area. Always true.
    bool of_print_test(rt::DataStore& ads_print);

    nvo_auxifunc invo_auxifunc;
    const int ii_width = 300, ii_height = 177;   // the custom page, millimetres
    static constexpr int kFeePairs = 18;         // fee-line pairs the form holds

private:
    // The custom page, the header texts emptied and the fee pairs 1 to
    // gi_num_qtxm1 cleared; a test page also empties the fee-column headings
    // and leaves the total without tax to its own text.
    void clearLayout(rt::DataStore& ads_print, bool ab_test);
    // Date and amount texts of the header row.
    void headerTexts(rt::DataStore& ads_print, long al_row, const rt::DateTime& adt_date);
    struct Stored;
    Stored read(const std::string& code, const std::string& key);
    bool write(const char* sql, const rt::Params& params);
    // Runs `step` (key, default, argument) over the five items in their
    // order and puts each answer, as an integer, into the item's argument.
    void eachItem(int& ai_top, int& ai_bottom, int& ai_left, int& ai_right, int& ai_papersize,
                  const std::function<double(const std::string&, double, int)>& step);

    rt::Transaction* tx_;
};
