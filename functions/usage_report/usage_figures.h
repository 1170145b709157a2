#pragma once
// The figures of the invoice usage report for the three months the window
// offers: per month and section a count and a range list. Month 3 runs from
// the first day of the reference date's month to the reference date, months
// 2 and 1 are the two whole months before it. The issued and voided figures
// come from the disk's invoice details, read day by day; the bought figures
// and the closing stock of month 3 from its invoice segments; the opening
// stock of each month and the closing stock of months 2 and 1 are worked
// out backwards:
//   opening stock = issued + closing stock - bought
//   closing stock of month i = opening stock of month i + 1.
// Nothing fills the returned-unissued section.
#include "functions/usage_report/range_list.h"
#include "runtime/datetime.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fifunctions {

enum class UsageSection { Opening, Bought, Issued, Returned, Voided, Closing };
inline constexpr int kUsageSections = 6;

struct UsageMonth {
    rt::Date first, last;
    std::array<std::int64_t, kUsageSections> count{};
    std::array<std::string, kUsageSections> list{};
    std::int64_t& countOf(UsageSection s) { return count[std::size_t(s)]; }
    std::string& listOf(UsageSection s) { return list[std::size_t(s)]; }
};

class UsageFigures {
public:
    explicit UsageFigures(rt::Date reference = rt::Date::today());

    // Works the three months out from the reference date and clears every figure.
    void calculateMonths(rt::Date reference);
    // Clears every count and list, keeping the months.
    void clear();

    void setFormat(rangelist::Format f) { format_ = f; }
    const rangelist::Format& format() const { return format_; }

    // Adds one day's invoice details to month `month` (1 to 3): every record
    // counts as issued, a voided one ("02", "03", "04") also as voided. False,
    // adding nothing, when a record is cut short, overruns the text or holds a
    // code or number that does not fit the template.
    bool addDetails(int month, std::string_view details);
    // Reads the disk's invoice segments: the closing stock of month 3 and the
    // bought figures, then the backward pass. False, changing nothing, when
    // the text does not hold the records it announces.
    bool addSegments(std::string_view segments);
    // Sorts and merges every list of every month.
    void normalise();

    UsageMonth& month(int i) { return months_[std::size_t(i - 1)]; }
    const UsageMonth& month(int i) const { return months_[std::size_t(i - 1)]; }

private:
    std::array<UsageMonth, 3> months_;
    rangelist::Format format_;
};

} // namespace fifunctions
