#pragma once
// The invoice-type selection windows: w_n_fplx_01 (opened for button-grid
// items of kind "1"), its twin w_n_fplx, and w_a_fplx (the invoice-management
// workspace's). One class: the three differ only in which navigation rows
// become candidates, in what the grid's windows check of the clicked item,
// and in what is said when nothing is usable.
//
// The window opens hidden, lists the module rows whose tax application and
// invoice type the plugged-in tax-control disk holds, and closes at once with
// the single usable type, or shows itself for the user to choose. Every close
// hands the selection structure back, with rtn 1 only for a complete choice.
#include "base/w_ancestor.h"
#include "frame/workspace/str_a_fplx.h"

#include <memory>
#include <optional>
#include <string>

namespace rt {
class DataStore;
}
class uo_picture;
class uo_statictext;
class uo_dropdownlistbox;
class nvo_skpcmd;

class w_n_fplx : public w_ancestor {
public:
    enum class Kind {
        Grid,       // w_n_fplx_01
        GridTwin,   // w_n_fplx
        Invoice,    // w_a_fplx
    };
    explicit w_n_fplx(Kind kind);
    ~w_n_fplx() override;

    static const char* classNameOf(Kind kind);

    long open() override;
    void ue_open() override;
    long close() override;

    bool wf_initial_fplx();
    bool wf_check_fplx(const std::optional<std::string>& as_name, const std::string& as_class,
                       const std::string& as_param);
    bool wf_show_picture(bool ab_initial);
    bool wf_get_value();
    long wf_find_row(const std::string& as_data) const;
    // The twin's functions that no script calls.
    bool wf_check_fplx0000(int ai_swyy, int ai_fpdm) const;
    long wf_find_row0000(int ai_swyy, int ai_fpdm) const;
    bool wf_get_value0000(std::string& as_fpbm, std::string& as_fpmc, int& ai_fpdm, int& ai_swyy,
                          std::string& as_cmd) const;

    // The user's actions.
    void ddlb_fplx_modified();
    void p_ok_clicked();
    void p_cancel_clicked();

    Kind kind() const { return kind_; }
    const frm::str_a_fplx& selection() const { return istr_fplx; }
    rt::DataStore* candidates() const { return ids_fplx.get(); }
    const std::string& diskNumber() const { return is_skpbh; }

    uo_dropdownlistbox& ddlb() { return *ddlb_fplx; }
    uo_statictext& codeText() { return *st_fpdm; }
    uo_statictext& numberText() { return *st_fphm; }
    uo_statictext& stockText() { return *st_fpfs; }
    uo_picture& specimen() { return *p_invoice; }

private:
    void closeWith(int rtn);
    nvo_skpcmd& session() const;

    Kind kind_;
    frm::str_a_fplx istr_fplx;
    std::unique_ptr<rt::DataStore> ids_fplx;
    std::unique_ptr<rt::DataStore> ids_temp;
    std::string is_skpbh;
    bool closingByScript_ = false;
    bool pinMissing_ = false;

    std::unique_ptr<uo_picture> p_back, p_invoice, p_ok, p_cancel;
    std::unique_ptr<uo_statictext> st_fpdm, st_fphm, st_fpfs, st_3;
    std::unique_ptr<uo_dropdownlistbox> ddlb_fplx;
};
