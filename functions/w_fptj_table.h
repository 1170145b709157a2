#pragma once
// The three statistics tables (per party, per issue date, per invoice code):
// a toolbar with statistics, export and exit, a range of issue days, a state
// filter, and a result list with its totals line that shows the rows of a
// result store. w_fptj_nsr adds the party kind; w_fptj_kjrq and w_fptj_fpdm
// are one window grouped by another column.
#include "base/uo_datawindow.h"
#include "base/uo_dropdownlistbox.h"
#include "base/uo_editmask.h"
#include "base/uo_statictext.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "functions/fptj_common.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "services/nvo_datades.h"

#include <memory>
#include <string>
#include <vector>

class w_fptj_table : public w_ancestor {
public:
    w_fptj_table(std::string className, std::string title, std::string dataobject);
    ~w_fptj_table() override;

    std::string is_title;
    nvo_instance<nvo_fpmx2skp_ancestor> invo_fpmx2skp;
    std::unique_ptr<rt::DataStore> ids_data;
    std::string is_fplx, is_qsrq, is_zzrq;

    uo_toolbar_button pb_exit, pb_save, pb_statis;
    uo_toolbar uo_1;
    uo_datawindow dw_data;
    uo_statictext st_qsrq, st_zzrq, st_fplx;
    uo_dropdownlistbox ddlb_fplx;
    uo_editmask em_zzrq, em_qsrq;

    long open() override;
    long close() override;
    // The statistics command (the button's click).
    long statis();
    // The export command.
    long save();

    std::string wf_get_fplx(const std::string& as_fplx) { return fifunctions::wf_get_fplx(rt::Value(as_fplx)); }

protected:
    // Runs the query of the checked range and state text; true when it found rows.
    virtual bool runQuery(const fifunctions::DayRange& range, const std::string& state) = 0;
    // Checks after the state filter (the party kind); false ends the command.
    virtual bool checkMore() { return true; }
    virtual std::vector<std::string> exportHeader() const;
    // Today, as the opening defaults take it (tests set another day).
    rt::Date today_ = rt::Date::today();

public:
    void setToday(const rt::Date& d) { today_ = d; }

private:
    std::string dataobject_;
};

class w_fptj_nsr : public w_fptj_table {
public:
    w_fptj_nsr();
    nvo_datades invo_datades;
    std::string is_nsrlx;
    uo_statictext st_nsrlx;
    uo_dropdownlistbox ddlb_nsrlx;

    long open() override;

    bool wf_fptj_statis_cyr(rt::DataWindow& adw_data, rt::DataStore& ads_data, const std::string& as_fplx,
                            const rt::Date& adt_qsrq, const rt::Date& adt_zzrq, const std::string& as_nsrlx);
    bool wf_fptj_statis_fhr(rt::DataWindow& adw_data, rt::DataStore& ads_data, const std::string& as_fplx,
                            const rt::Date& adt_qsrq, const rt::Date& adt_zzrq, const std::string& as_nsrlx);
    bool wf_fptj_statis_shr(rt::DataWindow& adw_data, rt::DataStore& ads_data, const std::string& as_fplx,
                            const rt::Date& adt_qsrq, const rt::Date& adt_zzrq, const std::string& as_nsrlx);

protected:
    bool runQuery(const fifunctions::DayRange& range, const std::string& state) override;
    bool checkMore() override;
    std::vector<std::string> exportHeader() const override;

private:
    bool partyQuery(const char* mc, const char* dm, rt::DataWindow& adw_data, rt::DataStore& ads_data, const std::string& as_fplx,
                    const rt::Date& adt_qsrq, const rt::Date& adt_zzrq, const std::string& as_nsrlx);
};

// Totals per stored value of one column: the issue date (w_fptj_kjrq) or the
// invoice code (w_fptj_fpdm).
class w_fptj_kjrq : public w_fptj_table {
public:
    w_fptj_kjrq();
    struct Grouping {
        const char* className;
        const char* title;
        const char* dataobject;
        const char* column;      // the grouping column of ta000101
        rt::ColType keyType;
        const char* resultColumn;
    };
protected:
    explicit w_fptj_kjrq(const Grouping& g);
    bool runQuery(const fifunctions::DayRange& range, const std::string& state) override;
private:
    const Grouping& grouping_;
};

class w_fptj_fpdm : public w_fptj_kjrq {
public:
    w_fptj_fpdm();
};

namespace fifunctions {
// The result layouts d_fptj_nsr, d_fptj_kjrq and d_fptj_fpdm.
rt::DataWindowDefPtr statisticsLayout(const std::string& name);
}
