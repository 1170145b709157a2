#pragma once
// The amount limits that the tax office sets on the tax-control disk, held
// against one invoice before it is issued. Every window that issues or
// accepts an invoice asks this one rule; the window only decides whether the
// refusal becomes a message box or its returned text.
#include "runtime/decimal.h"

#include <functional>
#include <optional>
#include <string>

namespace fiinvoice {

enum class InvoiceKind { Positive, Negative };

// The amount limits of the disk's monitoring data.
struct AmountLimits {
    rt::Decimal single;     // one invoice; positive invoices only
    rt::Decimal positive;   // the period's positive invoices together
    rt::Decimal negative;   // the period's negative invoices together
};

// What the period has issued so far, per kind.
struct PeriodTotals {
    rt::Decimal positive, negative;
};

struct LimitCheck {
    bool passed = true;
    // Why not, for the clerk; empty when the period's totals could not be
    // read (the reader has told why).
    std::string refusal;
};

// A positive invoice's total against the single limit; then, with the
// period's totals, the total added to what the period issued of its kind
// against that kind's cumulative limit. The totals are read only when the
// single limit passed, since a refusal ends the check on the device.
//
// Sizes are compared and shown: a negative invoice carries its total negative
// on the form, while the disk counts both kinds upwards, so the sum is what
// the disk will hold once this invoice is issued. An amount equal to its
// limit passes; a total with no value refuses nothing.
LimitCheck checkAmountLimits(InvoiceKind kind, const std::optional<rt::Decimal>& total, const AmountLimits& limits,
                             const std::function<bool(PeriodTotals&)>& readTotals);

} // namespace fiinvoice
