#pragma once
// The opening parameter of the invoice editor w_plkj_fpmx.
//
// How the caller's batch is passed: the batch and copy issuing windows hold
// their imported invoices in three memory data stores (header rows, fee rows,
// goods rows). On a double click in their invoice list they fill this
// structure with s_kjlx "1", the row's jddm and jdhm, raw pointers to their
// three stores in that order in ds_data, and a pointer to the list itself in
// dw_show; they then hide themselves and open the editor through the window
// registry, class "w_plkj_fpmx" (fiinvoice::createModuleWindow), with
//     rt::openwithparm(*editor, std::any(msg), &callerWindow)
// as a modal window, i.e. the std::any holds a str_plkj_fpmx_msg by value.
// The editor works on the caller's stores by reference: it reads the invoice
// from them, writes the edited invoice back into them when the clerk saves
// (the header row replaced, the fee rows replaced, the goods rows carried
// through unchanged) and refreshes the list row of the invoice; it never
// creates, resets or frees any of them, so they must outlive the editor.
// Rows are found by comparing jddm and jdhm as values.
//
// A parameter that is missing, not of this type, or whose s_kjlx is neither
// "1" nor "2" leaves the editor idle with "参数错误！！"; a ds_data with fewer
// than three stores counts as missing as well.
#include <string>
#include <vector>

namespace rt {
class DataStore;
class DataWindow;
}

namespace fifunctions {

struct str_plkj_fpmx_msg {
    std::string s_kjlx;                  // "1" issuing, "2" hides code, number, date and tax-control code
    std::string s_jddm;                  // invoice code of the invoice to edit
    std::string s_jdhm;                  // invoice number of the invoice to edit
    std::vector<rt::DataStore*> ds_data; // the caller's header, fee and goods stores, in that order
    rt::DataWindow* dw_show = nullptr;   // the caller's invoice list (may be null: no list to refresh)
};

// Class name under which the editor is registered.
inline constexpr const char* kPlkjFpmxClass = "w_plkj_fpmx";

} // namespace fifunctions
