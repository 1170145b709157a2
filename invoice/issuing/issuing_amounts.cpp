// The invoice's amounts from its fee lines, and their check before issuing.
#include "invoice/issuing/issuing_window.h"
#include "invoice/module_globals.h"

#include <optional>

namespace fiinvoice {

LineAmounts splitLine(const rt::Decimal& amount, bool includesTax, const rt::Decimal& rate)
{
    LineAmounts l;
    if (includesTax) {
        l.withoutTax = (amount / (rt::Decimal(1) + rate)).round(2);
        l.tax = amount - l.withoutTax;
        l.withTax = amount;
    } else {
        l.withoutTax = amount;
        l.tax = (amount * rate).round(2);
        l.withTax = amount + l.tax;
    }
    return l;
}

} // namespace fiinvoice

namespace {

// The header's rate as a fraction; none when it is missing or negative.
std::optional<rt::Decimal> rateOf(const rt::DataStore& header, long row)
{
    const rt::Value slv = header.getitem(row, "slv");
    if (slv.isNull()) return std::nullopt;
    const rt::Decimal percent = slv.toDecimal();
    if (percent < rt::Decimal(0)) return std::nullopt;
    return percent / rt::Decimal(100);
}

// A flag that is not "0" counts as including tax.
bool includesTax(const rt::Value& flag) { return flag.isNull() || flag.toString() != "0"; }

// A missing amount counts as 0, a negative one as its size.
rt::Decimal lineAmount(const rt::Value& sjje) { return sjje.isNull() ? rt::Decimal(0) : sjje.toDecimal().abs(); }

void add(fiinvoice::InvoiceTotals& sum, const fiinvoice::LineAmounts& l)
{
    sum.hjje += l.withoutTax;
    sum.se += l.tax;
    sum.jshj += l.withTax;
}

void acceptAll(rt::DataWindow& a, rt::DataWindow& b, rt::DataWindow& c)
{
    a.accepttext();
    b.accepttext();
    c.accepttext();
}

} // namespace

namespace fiinvoice {

std::optional<InvoiceTotals> calculateInvoiceAmounts(rt::DataStore& header, long row, rt::DataStore& items, int sign)
{
    const std::optional<rt::Decimal> rate = rateOf(header, row);
    if (!rate) return std::nullopt;
    InvoiceTotals sum;
    for (long i = 1, n = items.rowcount(); i <= n; ++i) {
        const rt::Value flag = items.getitem(i, "sfhs");
        const bool inclusive = includesTax(flag);
        if (inclusive && (flag.isNull() || flag.toString() != "1")) items.setitem(i, "sfhs", std::string("1"));
        const rt::Value typed = items.getitem(i, "sjje");
        const rt::Decimal amount = lineAmount(typed);
        if (typed.isNull() || typed.toDecimal() < rt::Decimal(0)) items.setitem(i, "sjje", amount);
        const LineAmounts line = splitLine(amount, inclusive, *rate);
        add(sum, line);
        items.setitem(i, "bhsje", line.withoutTax);
    }
    const rt::Decimal factor(sign);
    header.setitem(row, "xmje1", sum.hjje * factor);
    header.setitem(row, "hjje", sum.hjje * factor);
    header.setitem(row, "se", sum.se * factor);
    header.setitem(row, "jshj", sum.jshj * factor);
    return sum;
}

AmountFault checkInvoiceAmounts(const rt::DataStore& header, long row, const rt::DataStore& items, bool sameFlags)
{
    const std::optional<rt::Decimal> rate = rateOf(header, row);
    if (!rate) return AmountFault::NoRate;
    const long n = items.rowcount();
    if (sameFlags && n > 1) {
        const rt::Value first = items.getitem(1, "sfhs");
        for (long i = 2; i <= n; ++i) {
            const rt::Value other = items.getitem(i, "sfhs");
            if (!first.isNull() && !other.isNull() && first.toString() != other.toString())
                return AmountFault::MixedFlags;
        }
    }
    InvoiceTotals sum;
    for (long i = 1; i <= n; ++i)
        add(sum, splitLine(lineAmount(items.getitem(i, "sjje")), includesTax(items.getitem(i, "sfhs")), *rate));
    const std::pair<const char*, const rt::Decimal*> tests[] = {{"hjje", &sum.hjje}, {"se", &sum.se}, {"jshj", &sum.jshj}};
    const AmountFault faults[] = {AmountFault::Hjje, AmountFault::Se, AmountFault::Jshj};
    for (int t = 0; t < 3; ++t) {
        const rt::Value stored = header.getitem(row, tests[t].first);
        if (stored.isNull()) continue;
        if (*tests[t].second != stored.toDecimal().abs().round(2)) return faults[t];
    }
    return AmountFault::None;
}

} // namespace fiinvoice

bool IssuingWindow::wf_dzkj_calculate_hjje(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2,
                                           rt::DataWindow& adw_data3, long al_row)
{
    acceptAll(adw_data1, adw_data2, adw_data3);
    if (!rateOf(adw_data1.store(), adw_data1.getrow())) return false;
    const long n = adw_data2.rowcount();
    if (gb_test && n > 1) {
        const long chosen = al_row > 0 ? al_row : 1;
        const std::string flag = includesTax(adw_data2.getitem(chosen, "sfhs")) ? "1" : "0";
        for (long i = 1; i <= n; ++i) adw_data2.setitem(i, "sfhs", flag);
    }
    const std::optional<fiinvoice::InvoiceTotals> sum =
        fiinvoice::calculateInvoiceAmounts(adw_data1.store(), adw_data1.getrow(), adw_data2.store(), ii_sign);
    // The words spell the size of the total, also on a negative invoice.
    setObjectText(adw_data1, "t_jshj", invo_auxifunc.of_numtocap(sum->jshj));
    return true;
}

bool IssuingWindow::wf_dzkj_check_hjje(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2,
                                       rt::DataWindow& adw_data3)
{
    acceptAll(adw_data1, adw_data2, adw_data3);
    using fiinvoice::AmountFault;
    switch (fiinvoice::checkInvoiceAmounts(adw_data1.store(), adw_data1.getrow(), adw_data2.store(), gb_test)) {
    case AmountFault::None: return true;
    case AmountFault::NoRate: return false;
    case AmountFault::MixedFlags: wf_dzkj_msgerr(adw_data2, 1, "sfhs", false, "是否含税错误！"); return false;
    case AmountFault::Hjje:
        wf_dzkj_msgerr(adw_data2, 1, "sjje", false, "发票的合计金额与其他项目金额不一致，请重新输入！");
        return false;
    case AmountFault::Se: wf_dzkj_msgerr(adw_data2, 1, "sjje", false, "发票的税额错误！"); return false;
    case AmountFault::Jshj: wf_dzkj_msgerr(adw_data2, 1, "sjje", false, "发票的价税合计错误！"); return false;
    }
    return false;
}
