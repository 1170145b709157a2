#include "functions/fptj_common.h"

#include "device/w_public_wait.h"
#include "runtime/gui/controls.h"
#include "runtime/gui/datawindow.h"
#include "runtime/gui/window.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"

namespace fifunctions {

namespace {

struct StateMask {
    const char* text;
    const char* mask;
};

constexpr StateMask kMasks[] = {
    {"全部发票", "111"},       {"正数发票", "100"},       {"负数发票", "001"},       {"作废发票", "010"},
    {"正数或负数发票", "101"}, {"正数或作废发票", "110"}, {"负数或作废发票", "011"},
};

std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

} // namespace

std::string wf_get_fplx(const rt::Value& as_fplx)
{
    if (as_fplx.isNull()) return {};
    const std::string t = trim(as_fplx.toString());
    for (const StateMask& m : kMasks)
        if (t == m.text) return m.mask;
    return {};
}

const char* DayRange::condition() const
{
    constexpr long kIndexedDays = 62;
    return first.daysUntil(last) < kIndexedDays ? "kprq >= ? AND kprq < ?" : "+kprq >= ? AND +kprq < ?";
}

rt::Params DayRange::bounds() const
{
    // Stored issue dates are texts "YYYY-MM-DD HH:MM:SS" (or the date alone);
    // the first day's text sorts before every moment of it, the day after the
    // last one after every moment of the last.
    return {rt::Value(first.format("YYYY-MM-DD")), rt::Value(last.addDays(1).format("YYYY-MM-DD"))};
}

void setDefaultRange(rt::EditMask& em_qsrq, rt::EditMask& em_zzrq, const rt::Date& today)
{
    em_qsrq.setText(today.format("YYYY-MM") + "-01");
    em_zzrq.setText(today.format("YYYY-MM-DD"));
}

std::optional<DayRange> checkDayRange(rt::EditMask& em_qsrq, rt::EditMask& em_zzrq)
{
    auto refuse = [](rt::EditMask* focus, const char* text) -> std::optional<DayRange> {
        rt::messagebox("错误信息", text, rt::Icon::StopSign);
        if (focus) focus->setFocus();
        return std::nullopt;
    };
    const rt::Value first = em_qsrq.value();
    if (first.isNull()) return refuse(&em_qsrq, "请正确填写起始日期！");
    const rt::Value last = em_zzrq.value();
    if (last.isNull()) return refuse(&em_zzrq, "请正确填写终止日期！");
    DayRange r{first.toDate(), last.toDate()};
    if (r.first > r.last) return refuse(&em_qsrq, "起始日期不能晚于终止日期！");
    return r;
}

void placeDropDown(rt::DropDownListBox& ddlb, int x, int y, int width) { ddlb.place(x, y, width, 92); }

std::string trimmedText(const rt::DropDownListBox& ddlb) { return trim(ddlb.text()); }

void showNoData() { rt::messagebox("提示信息", "没有找到符合条件的数据！", rt::Icon::Information); }

FetchOutcome fetchGroups(rt::DataWindow& adw_data, rt::DataStore& ads_data, std::string_view sql, const rt::Params& params,
                         const std::vector<rt::ColType>& types, const RowFill& fill)
{
    ads_data.reset();
    ads_data.sharedataoff();
    bool failed = false;
    std::string why;
    bool any = false;
    {
        rt::HourGlass hourglass;
        w_public_wait wait;
        rt::open(wait);
        rt::Transaction& tx = rt::sqlca();
        rt::Cursor emp_cur = tx.query(sql, params, types);
        if (!emp_cur.valid()) {
            failed = true;
            why = tx.sqlerrtext;
        } else {
            while (emp_cur.next()) {
                any = true;
                const long row = ads_data.insertrow(0);
                if (!fill(emp_cur, ads_data, row, why)) {
                    failed = true;
                    break;
                }
            }
            if (!failed && tx.sqlcode == -1) {
                failed = true;
                why = tx.sqlerrtext;
            }
            emp_cur.close();
        }
        rt::close(wait);
    }
    // Rows read before a failure are not the whole answer: none are shown.
    if (failed) ads_data.reset();
    ads_data.sharedata(adw_data.store());
    if (failed) {
        rt::messagebox("错误信息", "统计数据读取失败！" + (why.empty() ? std::string() : "\n" + why), rt::Icon::StopSign);
        return FetchOutcome::Failed;
    }
    return any ? FetchOutcome::Rows : FetchOutcome::NoRows;
}

} // namespace fifunctions
