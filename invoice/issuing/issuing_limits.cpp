#include "invoice/issuing/issuing_limits.h"

#include "invoice/issuing/issuing_shared.h"

namespace fiinvoice {

namespace {

LimitCheck refused(const char* what, const rt::Decimal& amount, const char* limitName, const rt::Decimal& limit)
{
    return {false, std::string(what) + moneyText(amount) + limitName + moneyText(limit) + " ！"};
}

} // namespace

LimitCheck checkAmountLimits(InvoiceKind kind, const std::optional<rt::Decimal>& total, const AmountLimits& limits,
                             const std::function<bool(PeriodTotals&)>& readTotals)
{
    const bool positive = kind == InvoiceKind::Positive;
    if (positive && total && total->abs() > limits.single.abs())
        return refused("当前开具的发票合计金额 ", total->abs(), " 大于单张发票开票金额限额 ", limits.single.abs());
    PeriodTotals issued;
    if (!readTotals(issued)) return {false, {}};
    if (!total) return {};
    const rt::Decimal sum = total->abs() + (positive ? issued.positive : issued.negative).abs();
    const rt::Decimal limit = (positive ? limits.positive : limits.negative).abs();
    if (sum > limit)
        return refused("当前开具的发票累计金额 ", sum,
                       positive ? " 大于正数发票累计金额限额 " : " 大于负数发票累计金额限额 ", limit);
    return {};
}

} // namespace fiinvoice
