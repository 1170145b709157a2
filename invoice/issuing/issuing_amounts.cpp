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
std::optional<rt::Decimal> rateOf(rt::DataWindow& header, long row)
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

struct Totals {
    rt::Decimal hjje, se, jshj;
    void add(const fiinvoice::LineAmounts& l)
    {
        hjje += l.withoutTax;
        se += l.tax;
        jshj += l.withTax;
    }
};

void acceptAll(rt::DataWindow& a, rt::DataWindow& b, rt::DataWindow& c)
{
    a.accepttext();
    b.accepttext();
    c.accepttext();
}

} // namespace

bool IssuingWindow::wf_dzkj_calculate_hjje(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2,
                                           rt::DataWindow& adw_data3, long al_row)
{
    acceptAll(adw_data1, adw_data2, adw_data3);
    const std::optional<rt::Decimal> rate = rateOf(adw_data1, adw_data1.getrow());
    if (!rate) return false;
    const long n = adw_data2.rowcount();

    if (gb_test && n > 1) {
        const long chosen = al_row > 0 ? al_row : 1;
        const std::string flag = includesTax(adw_data2.getitem(chosen, "sfhs")) ? "1" : "0";
        for (long i = 1; i <= n; ++i) adw_data2.setitem(i, "sfhs", flag);
    }

    Totals sum;
    for (long i = 1; i <= n; ++i) {
        const rt::Value flag = adw_data2.getitem(i, "sfhs");
        const bool inclusive = includesTax(flag);
        if (inclusive && (flag.isNull() || flag.toString() != "1")) adw_data2.setitem(i, "sfhs", std::string("1"));
        const rt::Value typed = adw_data2.getitem(i, "sjje");
        const rt::Decimal amount = lineAmount(typed);
        if (typed.isNull() || typed.toDecimal() < rt::Decimal(0)) adw_data2.setitem(i, "sjje", amount);
        const fiinvoice::LineAmounts line = fiinvoice::splitLine(amount, inclusive, *rate);
        sum.add(line);
        adw_data2.setitem(i, "bhsje", line.withoutTax);
    }

    const long row = adw_data1.getrow();
    const rt::Decimal sign(ii_sign);
    adw_data1.setitem(row, "xmje1", sum.hjje * sign);
    adw_data1.setitem(row, "hjje", sum.hjje * sign);
    adw_data1.setitem(row, "se", sum.se * sign);
    adw_data1.setitem(row, "jshj", sum.jshj * sign);
    // The words spell the size of the total, also on a negative invoice.
    setObjectText(adw_data1, "t_jshj", invo_auxifunc.of_numtocap(sum.jshj));
    return true;
}

bool IssuingWindow::wf_dzkj_check_hjje(rt::DataWindow& adw_data1, rt::DataWindow& adw_data2,
                                       rt::DataWindow& adw_data3)
{
    acceptAll(adw_data1, adw_data2, adw_data3);
    const std::optional<rt::Decimal> rate = rateOf(adw_data1, adw_data1.getrow());
    if (!rate) return false;
    const long n = adw_data2.rowcount();

    if (gb_test && n > 1) {
        const rt::Value first = adw_data2.getitem(1, "sfhs");
        for (long i = 2; i <= n; ++i) {
            const rt::Value other = adw_data2.getitem(i, "sfhs");
            if (!first.isNull() && !other.isNull() && first.toString() != other.toString()) {
                wf_dzkj_msgerr(adw_data2, 1, "sfhs", false, "是否含税错误！");
                return false;
            }
        }
    }

    Totals sum;
    for (long i = 1; i <= n; ++i)
        sum.add(fiinvoice::splitLine(lineAmount(adw_data2.getitem(i, "sjje")),
                                     includesTax(adw_data2.getitem(i, "sfhs")), *rate));

    const long row = adw_data1.getrow();
    const struct {
        const char* column;
        const rt::Decimal& recomputed;
        const char* message;
    } tests[] = {
        {"hjje", sum.hjje, "发票的合计金额与其他项目金额不一致，请重新输入！"},
        {"se", sum.se, "发票的税额错误！"},
        {"jshj", sum.jshj, "发票的价税合计错误！"},
    };
    for (const auto& t : tests) {
        const rt::Value stored = adw_data1.getitem(row, t.column);
        if (stored.isNull()) continue;
        if (t.recomputed != stored.toDecimal().abs().round(2)) {
            wf_dzkj_msgerr(adw_data2, 1, "sjje", false, t.message);
            return false;
        }
    }
    return true;
}
