#pragma once
// The time-pattern statistics: the invoices of a range of issue days counted,
// and their amounts summed, by month, weekday and hour of issue, for
// positive, negative and voided invoices, drawn as six graphs; and the
// preview that shows one of the graphs enlarged with a one-line summary.
#include "base/uo_dropdownlistbox.h"
#include "base/uo_editmask.h"
#include "base/uo_statictext.h"
#include "base/w_ancestor.h"
#include "base/uo_toolbar.h"
#include "functions/gr_statistics.h"
#include "runtime/decimal.h"
#include "runtime/datetime.h"

#include <array>
#include <cstdint>
#include <string>

class w_fptj_sdfx : public w_ancestor {
public:
    w_fptj_sdfx();
    ~w_fptj_sdfx() override;

    // The open statistics window, as the preview finds it; nullptr when none.
    static w_fptj_sdfx* openInstance();

    std::string is_title = "按实点分析统计";
    const int ii_fpbz = 3;

    // Counters [state row 1..3][slot 1..N]; index 0 is not used so that the
    // indexes read as the state rows and slots do.
    template <class T, int N>
    using Cells = std::array<std::array<T, N + 1>, 4>;
    template <class T>
    using Totals = std::array<T, 4>;
    Cells<std::int32_t, 12> il_month_number{};
    Cells<std::int32_t, 7> il_day_number{};
    Cells<std::int32_t, 24> il_hour_number{};
    Cells<rt::Decimal, 12> idc_month_money{};
    Cells<rt::Decimal, 7> idc_day_money{};
    Cells<rt::Decimal, 24> idc_hour_money{};
    Totals<std::int32_t> il_month_number_total{}, il_day_number_total{}, il_hour_number_total{};
    Totals<rt::Decimal> idc_month_money_total{}, idc_day_money_total{}, idc_hour_money_total{};

    uo_toolbar_button pb_exit, pb_statis;
    gr_statistics gr_hour_money, gr_day_money, gr_month_money, gr_hour_number, gr_day_number, gr_month_number;
    uo_editmask em_zzrq, em_qsrq;
    uo_statictext st_way, st_zzrq, st_qsrq;
    uo_toolbar uo_1;
    uo_dropdownlistbox ddlb_way;

    long open() override;
    long close() override;
    // The statistics button.
    long statis();
    // Counts the invoices issued from the first to the last day and draws the graphs.
    void wf_sdfx(const rt::Date& adt_qsrq, const rt::Date& adt_qszz);
    void wf_draw_month_number(rt::Graph& agr_control);
    void wf_draw_day_number(rt::Graph& agr_control);
    void wf_draw_hour_number(rt::Graph& agr_control);
    void wf_draw_month_money(rt::Graph& agr_control);
    void wf_draw_day_money(rt::Graph& agr_control);
    void wf_draw_hour_money(rt::Graph& agr_control);
    void wf_count_result(const rt::Value& as_no, rt::StaticText& ast_msg);
    // The style selector's switch (its selectionchanged).
    long ddlb_way_selectionchanged();

    void setToday(const rt::Date& d) { today_ = d; }

private:
    rt::Date today_ = rt::Date::today();
};

class w_fptj_sdfx_dyyl : public w_ancestor {
public:
    w_fptj_sdfx_dyyl();
    // The statistics window the preview draws from (the open one when not set).
    void setSource(w_fptj_sdfx* w) { source_ = w; }

    std::string is_title = "实点分析统计预览";
    std::string is_no;
    uo_statictext st_msg;
    gr_statistics gr_show;

    long open() override;
    void ue_open() override;

private:
    w_fptj_sdfx* source_ = nullptr;
};

namespace fifunctions {
// The texts of the 24 hour, 7 weekday and 12 month categories, in time order.
std::string categoryText(int n, int j);
}
