#pragma once
// A catalogue detail window (taxpayers w_cyxx_nsr_mx, fee items
// w_cyxx_xmlb_mx): adds or changes one catalogue row in its one-row form,
// with the pinyin initials following the name, the row's checks in their
// order, and the save through the cached lookup lists, which change the
// table and the cached list together. Closing offers to save an unsaved
// edit and tells the list window through gstr_datastore.xgbz whether a save
// went ahead.
#include "base/uo_datawindow.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "functions/catalogue/catalogue_kind.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "runtime/datetime.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_datastore.h"
#include "services/str_xmlb.h"

#include <string>

namespace fifunctions {

class w_cyxx_mx : public w_ancestor {
public:
    explicit w_cyxx_mx(const CatalogueKind& kind);

    long open() override;
    void ue_open() override;
    long closequery() override;

    bool wf_check_data();
    // 1 saved; 0 the user said No; -1 a check failed; -2 the write failed;
    // -3 the form has no current row.
    int wf_save_data(bool ab_tip);

    // The form's itemchanged and editchanged (the same steps).
    long nameEntry(long row, const std::string& column, const std::string& data);
    long pb_save_clicked();

    const CatalogueKind& kind() const { return kind_; }

    uo_datawindow dw_data;
    uo_toolbar_button pb_exit, pb_save;
    uo_toolbar uo_1;

    std::string is_title;
    std::string is_kpfdm, is_czlx, is_xmlx, is_bm, is_nsrmc, is_nsrdm, is_xmmc;
    std::string is_xmmc_title;
    int ii_len = 72;
    rt::DataStore* ids_share = nullptr;      // the cached list itself, never owned
    rt::DateTime idt_skpdate, idt_skptime;
    bool ib_open = false;
    bool ib_modify = false;
    str_xmlb istr_xmlb_old, istr_xmlb_new;
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;

protected:
    nvo_auxifunc invo_auxifunc;
    nvo_datastore invo_datastore;
    nvo_fpmx2skp_ancestor invo_fpmx2skp;

private:
    bool fail(const std::string& text, const char* column);
    bool repeated(const char* column, const std::string& value) const;
    void newRow();
    // The name's stored value as the row holds it now.
    std::string& storedName() { return kind_.byListKind ? is_xmmc : is_nsrmc; }

    const CatalogueKind& kind_;
};

} // namespace fifunctions
