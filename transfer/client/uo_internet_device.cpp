// The device texts an invoice upload carries, read through the module's
// global device session.
#include "transfer/client/uo_internet.h"

#include "device/nvo_skpcmd_inherit.h"
#include "runtime/datetime.h"
#include "runtime/gui/window.h"
#include "runtime/messagebox.h"
#include "transfer/client/wait_shown.h"

namespace {

struct Window {
    rt::Date start, end;
};

// The device clock "YYYY-MM-DD  HH:MM:SS": today's date, or nothing when the
// text does not hold a valid date and time.
std::optional<rt::Date> clockDate(const std::string& clock)
{
    if (clock.size() < 18)
        return std::nullopt;
    const auto date = rt::Date::parse(clock.substr(0, 10));
    const auto time = rt::Time::parse(clock.substr(clock.size() - 8));
    if (!date || !time || clock[4] != '-' || clock[7] != '-')
        return std::nullopt;
    return date;
}

rt::Date recordDate(const std::string& record, std::size_t from)
{
    if (record.size() < from + 8)
        return rt::Date();
    const std::string d = record.substr(from, 8);
    return rt::Date::fromString(d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2));
}

} // namespace

namespace uo_internet_detail {

// Clock check: today from the device clock, with a message when the clock is not readable.
bool deviceToday(uo_internet& self, bool ab_tip, rt::Date& today)
{
    std::string clock, error, info;
    if (gnvo_skpcmd().of_public_getclock(true, true, self.is_skpbh, 0, self.ii_swyy, self.ii_fpbm, clock, error, ab_tip,
                                         info) != 1)
        return false;
    const auto date = clockDate(clock);
    if (!date) {
        if (ab_tip)
            rt::messagebox("错误信息", "税控盘时钟“" + clock + "”不是有效的日期和时间，无法读取上传数据！",
                           rt::Icon::StopSign);
        return false;
    }
    today = *date;
    return true;
}

// The reporting dates of management record "01".
bool reportingDates(uo_internet& self, bool ab_tip, rt::Date& start, rt::Date& end)
{
    std::string record, info;
    if (gnvo_skpcmd().of_public_readmanagedata(true, true, self.is_skpbh, 0, self.ii_swyy, self.ii_fpbm, "01", record,
                                               ab_tip, info) != 1)
        return false;
    start = recordDate(record, 52);
    end = recordDate(record, 60);
    return true;
}

} // namespace uo_internet_detail

using uo_internet_detail::deviceToday;
using uo_internet_detail::reportingDates;

bool uo_internet::of_read_uploadfpmx_fpdxx(std::string& as_fpdxx, bool ab_tip)
{
    std::string sections, info;
    if (gnvo_skpcmd().of_skp_queryinvosection(true, true, is_skpbh, ii_swyy, ii_fpbm, sections, true, ab_tip, info) != 1)
        return false;
    as_fpdxx = sections;
    return true;
}

bool uo_internet::of_read_uploadfpmx_szfphz(int, int, std::string& as_szfphz, bool ab_tip)
{
    std::string block, info;
    if (gnvo_skpcmd().of_skp_readrtcinvoice(true, true, is_skpbh, ii_swyy, ii_fpbm, block, ab_tip, info) != 1)
        return false;
    as_szfphz = block;
    return true;
}

bool uo_internet::of_read_uploadfpmx_qtxx(int, const std::string&, std::string& as_qtxx, bool)
{
    as_qtxx.clear();
    return true;
}

bool uo_internet::of_read_uploadfpmx_sq(std::string& as_sq, bool ab_tip)
{
    rt::Date today, start, end;
    if (!deviceToday(*this, ab_tip, today) || !reportingDates(*this, ab_tip, start, end))
        return false;
    const rt::Date periodEnd = today > end ? end : today;
    as_sq = start.format("YYYYMMDD") + periodEnd.format("YYYYMMDD");
    return true;
}

bool uo_internet::of_read_uploadfpmx_fphz(std::string& as_fphz, bool ab_tip)
{
    rt::Date today, start, end;
    if (!reportingDates(*this, ab_tip, start, end) || !deviceToday(*this, ab_tip, today))
        return false;
    const rt::Date windowEnd = today > end ? end : today.addDays(-1);
    std::string signature, info;
    if (gnvo_skpcmd().of_skp_getsignature(true, true, is_skpbh, ii_swyy, ii_fpbm, start, windowEnd, signature, ab_tip,
                                          info) != 1)
        return false;
    as_fphz = signature;
    return true;
}

bool uo_internet::of_read_uploadfpmx_fpmx(std::string& as_fpmx, bool ab_tip)
{
    rt::Date today, start, end;
    if (!reportingDates(*this, ab_tip, start, end) || !deviceToday(*this, ab_tip, today))
        return false;
    const rt::Date windowEnd = today > end ? end : today.addDays(-1);
    std::string details;
    std::string failedDay;
    std::string failure;
    {
        fitransfer::WaitShown wait(true);
        for (rt::Date day = start; day <= windowEnd; day = day.addDays(1)) {
            std::string text, info;
            if (gnvo_skpcmd().of_skp_readinvodetail(true, true, is_skpbh, ii_swyy, ii_fpbm, 1, day, day, "", "", "",
                                                    text, false, info) == 1) {
                details += text;
                continue;
            }
            if (gnvo_skpcmd().lastCallEnd() == nvo_skpcmd0::CallEnd::NoData)
                continue;   // the day holds no invoice: nothing to carry
            // A day that could not be read would leave a gap in what the
            // authority receives: the gathering stops and names the day.
            failedDay = day.toString();
            failure = info;
            break;
        }
    }
    if (!failedDay.empty()) {
        if (ab_tip)
            rt::messagebox("错误信息", "读取" + failedDay + "的发票明细失败：" + failure, rt::Icon::StopSign);
        return false;
    }
    as_fpmx = details;
    return true;
}
