#pragma once
// A catalogue list window (taxpayers w_cyxx_nsr_lb, fee items
// w_cyxx_xmlb_lb): the cached list of the issuing unit in a grid beside a
// tree of its codes, rows ticked by click, select all or the tree, and add,
// change and delete through the catalogue's detail window. Opened for
// maintenance ("1") or picking ("2"); on closing it hands back through
// gstr_datastore whether the catalogue changed and, when picking with one
// row ticked, that row.
#include "base/list_ticks.h"
#include "base/uo_datawindow.h"
#include "base/uo_treeview.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "functions/catalogue/catalogue_kind.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "runtime/datetime.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_datastore.h"

#include <string>

namespace fifunctions {

class w_cyxx_lb : public w_ancestor {
public:
    explicit w_cyxx_lb(const CatalogueKind& kind);

    long open() override;
    void ue_open() override;
    long closequery() override;

    void wf_modify_state();
    void wf_make_treeview();
    void wf_select_state(long al_handle, int ai_state);
    void wf_delete_data(long al_handle, bool& ab_delete);

    // Events of the controls.
    long pb_select_all_clicked();
    long pb_select_cancel_clicked();
    long dw_data_clicked(long row);
    long tv_bm_clicked(long handle);
    long pb_add_clicked();
    long pb_modify_clicked();
    long pb_del_clicked();

    const CatalogueKind& kind() const { return kind_; }

    // Controls, in the order the window creates them.
    uo_toolbar_button pb_select_cancel;
    uo_treeview tv_bm;
    uo_toolbar_button pb_add, pb_modify, pb_del, pb_exit, pb_select_all;
    uo_toolbar uo_1;
    uo_datawindow dw_data;
    uo_toolbar_button pb_ok;

    std::string is_title;
    std::string is_kpfdm, is_czlx, is_xmlx;
    rt::DataStore* ids_share = nullptr;      // the cached list itself, never owned
    rt::DateTime idt_skpdate, idt_skptime;
    bool ib_open = false;
    bool ib_modify = false;
    std::string is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm;
    std::string is_bmmc, is_column;

protected:
    nvo_auxifunc invo_auxifunc;
    nvo_datastore invo_datastore;
    nvo_fpmx2skp_ancestor invo_fpmx2skp;

private:
    bool refuseParameter();
    bool ticked(long row) const;            // a mark other than "0" (null reads as "0")
    long findCode(const std::string& code) const;
    base::TickButtons tickButtons();
    void openDetail(const std::string& param);
    void refreshAfterSave();

    const CatalogueKind& kind_;
};

} // namespace fifunctions
