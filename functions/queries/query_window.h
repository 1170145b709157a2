#pragma once
// The invoice query windows: by total amount (w_fpcx_hjje, "00020005"), by
// invoice number (w_fpcx_fphm, "00020003"), by issuer (w_fpcx_kpr,
// "00020007") and by issue date (w_fpcx_kjrq, "00020001"). One family: the
// state drop-down, the toolbar, the list in its short or long layout, the
// deciphered retrieval, the export and the list's click and double-click
// live in QueryWindow; each member adds its entries, their checks, the
// retrieval's values and the export's condition lines. The database is only
// read.
#include "base/uo_datawindow.h"
#include "base/uo_dropdownlistbox.h"
#include "base/uo_editmask.h"
#include "base/uo_singlelineedit.h"
#include "base/uo_statictext.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "runtime/datastore.h"
#include "runtime/datetime.h"
#include "services/nvo_datades.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fifunctions {

class QueryWindow : public w_ancestor {
public:
    ~QueryWindow() override;

    long open() override;
    long close() override;

    long pb_query_clicked();
    long pb_save_clicked();
    long dw_data_clicked(long row);
    long dw_data_doubleclicked(long row);

    uo_dropdownlistbox ddlb_fplx;
    uo_statictext st_fplx;
    uo_toolbar_button pb_exit, pb_save, pb_query;
    uo_toolbar uo_1;
    uo_datawindow dw_data;

    std::string is_title;
    std::string is_fplx;
    std::unique_ptr<rt::DataStore> ids_retrieve;

protected:
    // `query` names the data windows: d_fpcx_<query>_retrieve, _save_01, _save_02.
    QueryWindow(const char* className, std::string title, std::string query);

    // Sets the entries at opening and puts the focus in the first.
    virtual void openEntries() = 0;
    // Reads and checks the entries (and the state, through checkedState, at
    // the member's place in its order of checks); keeps the export texts of
    // a query that passed; answers the retrieval's arguments, the state mask
    // first, or nullopt after telling the clerk.
    virtual std::optional<std::vector<rt::Value>> takeConditions() = 0;
    // The export's condition lines, label and value in turn.
    virtual std::vector<std::string> exportConditions() const = 0;

    // The trimmed state text; nullopt after "发票状态错误！" when it is empty.
    std::optional<std::string> checkedState();
    // Places a label and its entry on the query row (12-point, white).
    static void placeEntry(rt::Control& label, const char* caption, int lx, int lw, rt::Control& entry, int ex, int ew,
                           int tab);

    nvo_fpmx2skp_ancestor invo_fpmx2skp;
    nvo_datades invo_datades;

private:
    std::string query_;
};

// Query by total amount: the lowest and highest total without tax.
class w_fpcx_hjje : public QueryWindow {
public:
    w_fpcx_hjje();
    uo_editmask em_max;
    uo_statictext st_max;
    uo_editmask em_min;
    uo_statictext st_min;
    std::string is_min, is_max;

protected:
    void openEntries() override;
    std::optional<std::vector<rt::Value>> takeConditions() override;
    std::vector<std::string> exportConditions() const override;
};

// Query by invoice number: fragments of the code and of the number.
class w_fpcx_fphm : public QueryWindow {
public:
    w_fpcx_fphm();
    uo_editmask em_fphm;
    uo_statictext st_fphm;
    uo_editmask em_fpdm;
    uo_statictext st_fpdm;
    std::string is_fpdm, is_fphm;
    // Digits the code entry takes: the template's code length, or the
    // longest code there is when the disk cannot be read.
    int ii_len_jddm = 12;

protected:
    void openEntries() override;
    std::optional<std::vector<rt::Value>> takeConditions() override;
    std::vector<std::string> exportConditions() const override;
};

// Query by issuer: a fragment of the issuer's name, in which "%" and "_"
// stand for any run of characters and any one character.
class w_fpcx_kpr : public QueryWindow {
public:
    w_fpcx_kpr();
    uo_singlelineedit sle_kpr;
    uo_statictext st_kpr;
    std::string is_kpr;

protected:
    void openEntries() override;
    std::optional<std::vector<rt::Value>> takeConditions() override;
    std::vector<std::string> exportConditions() const override;
};

// Query by issue date: a first and a last day, both included.
class w_fpcx_kjrq : public QueryWindow {
public:
    w_fpcx_kjrq();
    uo_editmask em_zzrq;
    uo_statictext st_zzrq;
    uo_editmask em_qsrq;
    uo_statictext st_qsrq;
    std::string is_qsrq, is_zzrq;
    // The computer's date the opening offers its month of.
    void setToday(const rt::Date& d) { today_ = d; }

protected:
    void openEntries() override;
    std::optional<std::vector<rt::Value>> takeConditions() override;
    std::vector<std::string> exportConditions() const override;

private:
    rt::Date today_ = rt::Date::today();
};

} // namespace fifunctions
