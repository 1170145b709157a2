#pragma once
// What the statistics windows share: the invoice-state filter, the range of
// issue days with its checks, and the grouped read that fills a result list.
#include "runtime/datastore.h"
#include "runtime/datetime.h"
#include "runtime/transaction.h"
#include "runtime/value.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rt {
class DataWindow;
class EditMask;
class DropDownListBox;
}

namespace fifunctions {

// The seven state texts of the state drop-downs, in list order.
inline constexpr std::array<const char*, 7> kStateTexts = {
    "全部发票", "正数发票", "负数发票", "作废发票", "正数或负数发票", "正数或作废发票", "负数或作废发票"};

// The state mask of a state text: three characters "1"/"0" for positive
// ("0"), voided ("1") and negative ("2") invoices; "" for any other text.
std::string wf_get_fplx(const rt::Value& as_fplx);

// The SQL condition of the state mask, bound as one `?`. The state must be
// one of the three codes: in arithmetic SQLite would read any other text as 0
// and let it pass as a positive invoice.
inline constexpr const char* kStateCondition = "fpbz IN ('0','1','2') AND substr(?, fpbz + 1, 1) = '1'";

struct DayRange {
    rt::Date first, last;
    // The SQL condition of the range, bound as two `?` (bounds()): from the
    // first day's first moment to the last day's last one, whatever the time
    // part of the stored text. A long range reads the table straight through:
    // without figures on how the dates spread, SQLite would otherwise take
    // the issue-date index for any range and visit most rows out of order.
    const char* condition() const;
    rt::Params bounds() const;
};

// The opening default: the first of the current month to today.
void setDefaultRange(rt::EditMask& em_qsrq, rt::EditMask& em_zzrq, const rt::Date& today = rt::Date::today());

// The three checks of the date fields, each with its message ("错误信息") and
// the focus moved back; nullopt when one refuses.
std::optional<DayRange> checkDayRange(rt::EditMask& em_qsrq, rt::EditMask& em_zzrq);

// Places a drop-down list whose declared height counts its opened list: the
// closed box takes the height of one line of its 12-point text.
void placeDropDown(rt::DropDownListBox& ddlb, int x, int y, int width);

// A drop-down's text trimmed; "" for none.
std::string trimmedText(const rt::DropDownListBox& ddlb);

// "#" + text + "#", the form of the header values of the spreadsheet exports.
inline std::string headerValue(const std::string& v) { return "#" + v + "#"; }

// Reads the grouped statement into the result store: empties the store and
// detaches it from the list, shows the hourglass and the wait window while
// the cursor is open, appends one row per fetched group through `fill`, and
// attaches the list again. A failed read (or a `fill` that answers false)
// ends the loop, empties the store and tells the clerk; the answer is then
// Failed.
enum class FetchOutcome { Rows, NoRows, Failed };
using RowFill = std::function<bool(const rt::Cursor&, rt::DataStore&, long row, std::string& why)>;
FetchOutcome fetchGroups(rt::DataWindow& adw_data, rt::DataStore& ads_data, std::string_view sql, const rt::Params& params,
                         const std::vector<rt::ColType>& types, const RowFill& fill);

// Shown when nothing passed the range and the state filter.
void showNoData();

} // namespace fifunctions
