#pragma once
// The invoice editor of batch and copy issuing: one invoice of the caller's
// batch on the invoice form, recalculated on every change, checked whole and
// written back into the batch when the clerk saves. The single-issuing
// windows' lookup, device and amount steps do the work (issuing_shared.h);
// this window adds its own reporting (a failed check locks the form or puts
// the clerk at the field) and the road back into the batch.
#include "base/uo_datawindow.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "functions/editor/plkj_edit.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/datetime.h"
#include "runtime/decimal.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_datades.h"
#include "services/nvo_datastore.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace fifunctions {

class w_plkj_fpmx : public w_ancestor {
public:
    w_plkj_fpmx();
    ~w_plkj_fpmx() override;

    // ---- instance variables ------------------------------------------------
    std::string is_title = "发票明细";
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;
    int ii_len_jddm = 0, ii_len_jdhm = 0, ii_len_tpdm = 0, ii_len_tphm = 0;
    std::string is_fpbz = "0";
    int ii_sign = 1;
    rt::Decimal idc_je_max = rt::Decimal::fromString("999999999.99");
    std::array<rt::DataStore*, 3> ids_update_data{};   // the caller's batch, never owned
    rt::DataWindow* idw_show = nullptr;                 // the caller's list, never owned
    std::array<std::unique_ptr<rt::DataStore>, 3> ids_retrieve_data;
    rt::DataStore* ids_slv = nullptr;
    rt::DataStore* ids_nsr = nullptr;
    std::unique_ptr<rt::DataStore> ids_spf;
    rt::DataStore* ids_qtxm1 = nullptr;
    rt::DataStore* idwc_shrmc = nullptr;
    rt::DataStore* idwc_shrdm = nullptr;
    rt::DataStore* idwc_fhrmc = nullptr;
    rt::DataStore* idwc_fhrdm = nullptr;
    rt::DataStore* idwc_spfmc = nullptr;
    rt::DataStore* idwc_spfdm = nullptr;
    rt::DataStore* idwc_qtxm1 = nullptr;
    rt::DataStore* idwc_slv = nullptr;
    nvo_auxifunc invo_auxifunc;
    nvo_instance<nvo_fpmx2skp_ancestor> invo_fpmx2skp_ancestor;
    nvo_instance<nvo_fpmx2skp_inherit> invo_fpmx2skp_inherit;
    nvo_datastore invo_datastore;
    nvo_datades invo_datades;
    bool ib_open = false;
    str_plkj_fpmx_msg istr_message;

    // ---- controls ------------------------------------------------------------
    uo_toolbar_button pb_save;
    uo_datawindow dw_data2;
    uo_toolbar_button pb_exit;
    uo_toolbar uo_1;
    uo_datawindow dw_data1;
    uo_datawindow dw_data3;

    // ---- events ----------------------------------------------------------------
    long open() override;
    void ue_open() override;
    long closequery() override;
    long close() override;
    long pb_save_clicked();

    long dw_data1_editchanged(long row, const std::string& column, const std::string& data);
    long dw_data1_itemchanged(long row, const std::string& column, const std::string& data);
    long dw_data1_clicked(long row, const std::string& object);
    long dw_data2_clicked(long row, const std::string& object);
    long dw_data2_doubleclicked(long row);
    long dw_data2_editchanged(long row, const std::string& column, const std::string& data);
    long dw_data2_itemchanged(long row, const std::string& column, const std::string& data);

    // ---- the single-issuing steps under the editor's names ---------------------
    bool wf_plkj_read_time(rt::DateTime& adt_skpdate, rt::DateTime& adt_skptime);
    bool wf_plkj_get_child();
    bool wf_plkj_initial_datastore();
    bool wf_plkj_read_szsm();
    void wf_plkj_setfilter();
    bool wf_plkj_read_jksj(rt::DateTime& adt_kpzzrq, rt::Decimal& adc_dzfpkpjexe, rt::Decimal& adc_zcfpljjexe);
    bool wf_plkj_read_fpsyzk(rt::Decimal& adc_zsfpje, rt::Decimal& adc_fsfpje);

    // ---- item rows, focus, error display -----------------------------------------
    // The fee rows up to the last one with a name or an amount; goods rows
    // are never counted.
    bool wf_plkj_get_rowcount(rt::DataWindow& adw_data2, long& al_data2, rt::DataWindow& adw_data3, long& al_data3);
    bool wf_plkj_modify_qtxm(rt::DataWindow& adw_data, const std::string& as_jddm, const std::string& as_jdhm);
    void wf_plkj_control_getfocus(rt::DataWindow& dw_data, long al_row, const std::string& as_field);
    // Locks the form: the three data windows and the save button; closing stays possible.
    void wf_plkj_control_invalid();
    void wf_plkj_msgerr(rt::DataWindow& adw_data, long al_row, const std::string& as_field,
                        std::optional<bool> ab_stop, const std::string& as_msg);

    // ---- amounts and checks --------------------------------------------------------
    bool wf_plkj_calculate_hjje(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2, rt::DataWindow& adw_data3,
                                long al_row);
    bool wf_plkj_check_slv(rt::DataWindow& adw_data);
    bool wf_plkj_check_hjje(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2, rt::DataWindow& adw_data3);
    bool wf_plkj_check_data(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2, long al_data2,
                            rt::DataWindow& adw_data3, long al_data3);
    // "1" the issuing end date, "2" the single-invoice and cumulative limits.
    bool wf_plkj_compare_jksj(const std::string& as_jksj, const std::optional<rt::Decimal>& adc_hjje);
    // 0 passed, 3 end date (or its reading) failed, 4 an amount limit (or its reading) failed.
    int wf_plkj_compare_skpxx(std::optional<bool> ab_jksj, const std::optional<rt::Decimal>& adc_hjje);
    bool wf_plkj_check_fpmx(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2, long al_data2,
                            rt::DataWindow& adw_data3, long al_data3);

    // ---- saving ------------------------------------------------------------------------
    // Checks the invoice and puts it back into the caller's batch; with
    // ab_tip the clerk confirms first.
    bool wf_plkj_save_data(bool ab_tip);
    // The list row of the invoice takes the header's values, its tick excepted.
    void wf_plkj_modify_fpmx(rt::DataWindow& adw_source, rt::DataWindow& adw_destination);

private:
    void loadInvoice();
    void changed();
    void release();
    bool released_ = false;
};

// Registers the editor under its class name.
void registerInvoiceEditor();

} // namespace fifunctions
