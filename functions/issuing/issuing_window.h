#pragma once
// The shell both single-issuing windows share (w_dzkj_zskj positive,
// w_dzkj_fskj negative): their controls, instance variables, service
// members, the opening on the tax-control disk, the device readers, the
// fresh invoice and the checks of an invoice number against the device.
//
// Every device access is one whole cycle of the module's device session
// (open the disk with the remembered PIN, one command, close); the device
// layer shows its own message when a read fails, and these functions then
// only answer false.
#include "base/uo_datawindow.h"
#include "base/uo_editmask.h"
#include "base/uo_statictext.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "invoice/issuing/issue_road.h"
#include "invoice/issuing/issuing_limits.h"
#include "invoice/issuing/issuing_shared.h"
#include "invoice/nvo_fpmx2print.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/datetime.h"
#include "runtime/decimal.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_datades.h"
#include "services/nvo_datastore.h"
#include "transfer/client/uo_internet.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class IssuingWindow : public w_ancestor {
public:
    ~IssuingWindow() override;

    // ---- instance variables ------------------------------------------------
    std::string is_title;
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;
    int ii_len_jddm = 0, ii_len_jdhm = 0, ii_len_tpdm = 0, ii_len_tphm = 0;
    std::string is_fpbz;
    int ii_sign = 1;
    rt::Decimal idc_je_max = rt::Decimal::fromString("999999999.99");
    std::array<std::unique_ptr<rt::DataStore>, 3> ids_data_update;
    std::array<std::unique_ptr<rt::DataStore>, 3> ids_data_encrypt;
    rt::DataStore* ids_slv = nullptr;
    rt::DataStore* ids_nsr = nullptr;
    std::unique_ptr<rt::DataStore> ids_spf;
    rt::DataStore* ids_qtxm1 = nullptr;
    std::unique_ptr<rt::DataStore> ids_print;
    rt::DataStore* idwc_shrmc = nullptr;
    rt::DataStore* idwc_shrdm = nullptr;
    rt::DataStore* idwc_fhrmc = nullptr;
    rt::DataStore* idwc_fhrdm = nullptr;
    rt::DataStore* idwc_cyrmc = nullptr;   // the carrier columns have no drop-down list
    rt::DataStore* idwc_cyrdm = nullptr;
    rt::DataStore* idwc_spfmc = nullptr;
    rt::DataStore* idwc_spfdm = nullptr;
    rt::DataStore* idwc_qtxm1 = nullptr;
    rt::DataStore* idwc_slv = nullptr;
    nvo_auxifunc invo_auxifunc;
    nvo_instance<nvo_fpmx2skp_ancestor> invo_fpmx2skp_ancestor;
    nvo_instance<nvo_fpmx2skp_inherit> invo_fpmx2skp_inherit;
    nvo_instance<nvo_fpmx2print> invo_fpmx2print;
    nvo_datastore invo_datastore;
    nvo_datades invo_datades;
    long il_fpsyzs = 0;
    long il_bssyts = 0;
    std::string is_cspbh;

    // ---- controls (the ones both windows have) --------------------------------
    uo_toolbar_button pb_setup;
    uo_datawindow dw_data2;
    uo_toolbar_button pb_exit;
    uo_toolbar_button pb_next;
    uo_toolbar_button pb_print;
    uo_toolbar_button pb_make;
    uo_toolbar uo_1;
    uo_datawindow dw_data1;
    uo_datawindow dw_data3;
    uo_internet ole_inet;

    // ---- events ----------------------------------------------------------------
    long open() override;
    void ue_open() override;
    long close() override;

    // ---- lookup lists and drop-down children -------------------------------------
    bool wf_dzkj_get_child();
    bool wf_dzkj_initial_datastore();
    void wf_dzkj_setfilter();
    void wf_dzkj_update() {}

    // ---- device clock, invoice number, tax rates, period totals ------------------
    bool wf_dzkj_read_time(rt::DateTime& adt_skpdate, rt::DateTime& adt_skptime);
    bool wf_dzkj_modify_time(rt::DataWindow& adw_data);
    bool wf_dzkj_read_fphm(std::string& as_fpdm, std::string& as_fphm);
    bool wf_dzkj_read_szsm();
    bool wf_dzkj_read_fpsyzk(rt::Decimal& adc_zsfpje, rt::Decimal& adc_fsfpje);

    // ---- usage hint --------------------------------------------------------------
    void wf_dzkj_hint_info();

    // ---- item rows, focus, error display -----------------------------------------
    bool wf_dzkj_get_rowcount(rt::DataWindow& adw_data2, long& al_data2, rt::DataWindow& adw_data3, long& al_data3);
    bool wf_dzkj_modify_qtxm(rt::DataWindow& adw_data, const std::string& as_jddm, const std::string& as_jdhm);
    void wf_dzkj_msgerr(rt::DataWindow& adw_data, long al_row, const std::string& as_field, std::optional<bool> ab_stop,
                        const std::string& as_msg);
    void wf_dzkj_control_getfocus(rt::DataWindow& dw_data, long al_row, const std::string& as_field);
    void wf_dzkj_control_invalid();

    // ---- amounts -------------------------------------------------------------------
    // Totals, tax and the amount in words from the fee lines; false (nothing
    // written) when the rate is missing or negative.
    bool wf_dzkj_calculate_hjje(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2, rt::DataWindow& adw_data3,
                                long al_row);
    // The stored header amounts against the fee lines, before issuing.
    bool wf_dzkj_check_hjje(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2, rt::DataWindow& adw_data3);

    // ---- data entry ------------------------------------------------------------------
    long dw_data1_ue_dropdown();
    long dw_data2_ue_dropdown();
    long dw_data1_editchanged(long row, const std::string& column, const std::string& data);
    long dw_data2_editchanged(long row, const std::string& column, const std::string& data);
    long dw_data1_itemchanged(long row, const std::string& column, const std::string& data);
    long dw_data2_itemchanged(long row, const std::string& column, const std::string& data);
    long dw_data1_clicked(long row, const std::string& object);
    long dw_data2_clicked(long row, const std::string& object);
    long dw_data2_doubleclicked(long row);

    // ---- the whole-invoice check --------------------------------------------------------
    // Everything an invoice must pass before it may go to the disk, the
    // device's own checks last; false after the first failure's message.
    bool wf_dzkj_check_fpmx(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2, long al_data2,
                            rt::DataWindow& adw_data3, long al_data3);
    // The header's rate against the rates the device allows.
    bool wf_dzkj_check_slv(rt::DataWindow& adw_data);
    // The field rules of the header and the fee lines (first failure reported).
    bool wf_dzkj_check_data(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2, long al_data2,
                            rt::DataWindow& adw_data3, long al_data3);

    // ---- commands ------------------------------------------------------------------
    // Issues the invoice on the form: checked, confirmed, saved enciphered in
    // an open transaction, issued on the disk, committed, its tax-control code
    // stored. An invoice the disk may hold is never dropped: it stays recorded
    // as in flight and the window locks until it is settled.
    long pb_make_clicked();
    // The points of the issue after which a stopped program leaves something
    // to settle; tests stop the program there.
    // Prints the issued invoice on the pre-printed form after the clerk
    // confirmed and loaded the form; tells whether printing succeeded.
    long pb_print_clicked();
    // Opens the print settings of the invoice type, the window hidden meanwhile.
    long pb_setup_clicked();
    using IssueStage = fiinvoice::IssueStage;
    std::function<void(IssueStage)> onIssueStage;

    // ---- the fresh invoice ---------------------------------------------------------
    bool wf_dzkj_add_fpmx(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2, rt::DataWindow& adw_data3);

    // The monitoring data, all five values the negative window uses (the
    // positive window's wf_dzkj_read_jksj hands on three of them).
    bool readLimits(rt::DateTime& adt_kpzzrq, rt::Decimal& adc_dzfpkpjexe, rt::Decimal& adc_zcfpljjexe,
                    rt::Decimal& adc_tpljjexe, long& al_tpxdts);

protected:
    struct Kind {
        const char* className;
        const char* title;
        const char* fpbz;
        int sign;
        int height;
    };
    explicit IssuingWindow(const Kind& kind);

    // The state check of an invoice number and the monitoring checks, with
    // the reversed invoice's issue date of the negative window ("" in the
    // positive window and for a fresh invoice).
    int compareSkpxx(const std::string& as_fpdm, const std::string& as_fphm, bool ab_jksj,
                     const std::optional<rt::Decimal>& adc_hjje, const std::string& as_fpkjrq);
    virtual bool compareJksj(const std::string& as_jksj, const std::optional<rt::Decimal>& adc_hjje,
                             const std::string& as_fpkjrq) = 0;
    // Check "1": the device date against the issuing end date; the device
    // date through adt_skpdate.
    bool checkEndDate(rt::DateTime& adt_skpdate, rt::DateTime& adt_kpzzrq, rt::Decimal& adc_dzfpkpjexe,
                      rt::Decimal& adc_zcfpljjexe, rt::Decimal& adc_tpljjexe, long& al_tpxdts);
    // Check "2" once the limits are read: the amount limits of the window's
    // kind, the period's totals read from the device; a refusal in a box.
    bool checkAmountLimits(const std::optional<rt::Decimal>& adc_hjje, const fiinvoice::AmountLimits& limits);

    // The negative window trusts the amounts of a loaded reversal.
    virtual bool checksAmounts() const { return true; }
    // The reversed invoice's checks of the negative window, with the focus
    // moves they ask for; false stops the issue. Fills its issue date.
    virtual bool checkReversal(rt::DataWindow&, rt::DataWindow&, long, const std::optional<rt::Decimal>&,
                               std::string&)
    {
        return true;
    }

    // The steps of the opening that differ between the windows.
    virtual void afterEnterpriseChecked() {}
    virtual bool afterTemplateRead() { return true; }
    virtual void afterFirstInvoice() {}
    virtual void beforeFreshInvoice() {}

    // Wires the forms' events to the data-entry handlers.
    void bindEntryHandlers();
    void filterTaxpayers(const std::string& column, const std::string& text);
    void filterFeeItems(const std::string& text, const std::string& sortColumn);
    // Hides the window while the catalogue window picks; true when the clerk
    // confirmed one choice.
    bool pickFromCatalogue(const char* className, const std::string& parm);
    static std::string feeItemPickerParam();

    // Puts a text into a text object of a data window.
    static void setObjectText(rt::DataWindow& dw, const char* object, const std::string& text);
    // Places the common controls; the derived windows give the places.
    void placeCommon(int toolbarShift, int formTop);
    // Brings the controls to the front in reverse order of the control array,
    // so that the first lies on top.
    void stackControls(std::initializer_list<rt::Control*> arrayOrder);

private:
    // The immediate upload after issuing belongs to the transfer client's
    // business transactions; until they exist an issued invoice is uploaded
    // with the others later.
    void uploadIssuedInvoice(const std::string& fpdm, const std::string& fphm);
    // Locks the window over an invoice the disk holds (or may hold) that is
    // not fully saved, and tells the clerk.
    void lockUnsettled(const std::string& text);

    // Resets each target store and copies into it the form's header and its
    // fee and cargo rows 1 to the counts given; trailing empty rows stay behind.
    void copyForm(long ll_data2, long ll_data3, std::array<std::unique_ptr<rt::DataStore>, 3>& targets);

    void release();
    bool released_ = false;
};

namespace fiinvoice {
// Registers both issuing windows with the module's window registry.
void registerIssuingWindows();
}
