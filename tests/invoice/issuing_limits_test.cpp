// The amount-limit rule on its own: the boundary table, the order in which it
// asks for the period's totals, and a read of them that fails.
#include "invoice/issuing/issuing_limits.h"
#include "tests/support/limit_cases.h"

#include <gtest/gtest.h>

using namespace fitest;
using fiinvoice::InvoiceKind;
using fiinvoice::PeriodTotals;

namespace {

const fiinvoice::AmountLimits kLimits{amount(kSingleLimit), amount(kPositiveLimit), amount(kNegativeLimit)};

std::optional<rt::Decimal> totalOf(const LimitCase& c)
{
    return c.total ? std::optional<rt::Decimal>(amount(c.total)) : std::nullopt;
}

} // namespace

TEST(AmountLimits, TheBoundaryTable)
{
    for (const LimitCase& c : limitCases()) {
        SCOPED_TRACE(c.what);
        int reads = 0;
        const fiinvoice::LimitCheck check = fiinvoice::checkAmountLimits(
            c.negative ? InvoiceKind::Negative : InvoiceKind::Positive, totalOf(c), kLimits, [&](PeriodTotals& t) {
                ++reads;
                t = {amount(c.issuedPositive), amount(c.issuedNegative)};
                return true;
            });
        EXPECT_EQ(check.passed, !*c.refusal);
        EXPECT_EQ(check.refusal, c.refusal);
        // A refusal by the single limit ends the check before the disk is asked again.
        const bool bySingle = check.refusal.starts_with("当前开具的发票合计金额");
        EXPECT_EQ(reads, bySingle ? 0 : 1);
    }
}

TEST(AmountLimits, TotalsThatCannotBeReadFailWithoutATextOfTheirOwn)
{
    const auto unreadable = [](PeriodTotals& t) {
        t = {amount("1"), amount("1")};
        return false;
    };
    struct Case {
        const char* what;
        InvoiceKind kind;
        std::optional<rt::Decimal> total;
        const char* refusal;
    };
    const Case cases[] = {
        {"positive within the single limit", InvoiceKind::Positive, amount("1.00"), ""},
        {"negative", InvoiceKind::Negative, amount("-1.00"), ""},
        {"no total", InvoiceKind::Positive, std::nullopt, ""},
        // Refused before the totals are asked for.
        {"over the single limit", InvoiceKind::Positive, amount("1000.01"),
         "当前开具的发票合计金额 1,000.01 大于单张发票开票金额限额 1,000.00 ！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fiinvoice::LimitCheck check = fiinvoice::checkAmountLimits(c.kind, c.total, kLimits, unreadable);
        EXPECT_FALSE(check.passed);
        EXPECT_EQ(check.refusal, c.refusal);
    }
}
