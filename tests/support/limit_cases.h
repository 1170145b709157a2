#pragma once
// The amount limits at their boundaries: one table for the limit rule and for
// every window that asks it (single issuing positive and negative, the batch
// and the invoice editor), each with a simulated disk that holds the table's
// limits and, per case, the period's totals.
#include "runtime/decimal.h"
#include "sim/disk/setup.h"
#include "sim/disk/state.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace fitest {

// The disk's limits every case runs against.
inline constexpr const char* kSingleLimit = "1000.00";
inline constexpr const char* kPositiveLimit = "5000.00";
inline constexpr const char* kNegativeLimit = "2000.00";

struct LimitCase {
    const char* what;
    bool negative;            // a negative invoice: only the negative issuing window issues one
    const char* total;        // as the window passes it (a negative invoice's is negative); nullptr: none
    const char* issuedPositive, *issuedNegative;   // the period's totals so far
    const char* refusal;      // "" passes
};

inline const std::vector<LimitCase>& limitCases()
{
    static const std::vector<LimitCase> cases = {
        {"exactly at the single limit", false, "1000.00", "0", "0", ""},
        {"one cent over the single limit", false, "1000.01", "0", "0",
         "当前开具的发票合计金额 1,000.01 大于单张发票开票金额限额 1,000.00 ！"},
        {"a negative total measured by its size", false, "-1000.01", "0", "0",
         "当前开具的发票合计金额 1,000.01 大于单张发票开票金额限额 1,000.00 ！"},
        // The negative invoices of the period do not count against the positive limit.
        {"the period total reaches the cumulative limit exactly", false, "1000.00", "4000.00", "1999.99", ""},
        {"the period total one cent over the cumulative limit", false, "1000.00", "4000.01", "0",
         "当前开具的发票累计金额 5,000.01 大于正数发票累计金额限额 5,000.00 ！"},
        {"no total refuses nothing", false, nullptr, "9999.99", "0", ""},
        // Above the single limit, which binds positive invoices only.
        {"a negative invoice reaches its limit exactly", true, "-1500.00", "4999.99", "500.00", ""},
        {"a negative invoice one cent over its limit", true, "-1500.00", "0", "500.01",
         "当前开具的发票累计金额 2,000.01 大于负数发票累计金额限额 2,000.00 ！"},
    };
    return cases;
}

inline rt::Decimal amount(const char* text) { return rt::Decimal::fromString(text); }

inline uint64_t hundredths(const char* text)
{
    const std::string fen = (amount(text) * rt::Decimal(100)).format("0");
    uint64_t n = 0;
    std::from_chars(fen.data(), fen.data() + fen.size(), n);
    return n;
}

// A disk spec with the table's limits.
inline simdisk::DiskSpec withTableLimits(simdisk::DiskSpec s)
{
    s.singleLimit = hundredths(kSingleLimit);
    s.positiveLimit = hundredths(kPositiveLimit);
    s.negativeLimit = hundredths(kNegativeLimit);
    return s;
}

// Makes the case's period totals what the tax-control disk answers: one
// stored invoice of each kind under a code of its own, replacing the last
// case's.
inline void putPeriodTotals(const std::string& taxControlDir, const LimitCase& c)
{
    static const char* const kTotalsCode = "999999999999";
    simdisk::DiskState st;
    ASSERT_TRUE(simdisk::loadState(taxControlDir, st));
    std::erase_if(st.invoices, [](const simdisk::StoredInvoice& i) { return i.code == kTotalsCode; });
    const std::pair<int, const char*> totals[] = {{simdisk::kPositive, c.issuedPositive},
                                                  {simdisk::kNegative, c.issuedNegative}};
    for (const auto& [kind, total] : totals) {
        simdisk::StoredInvoice i;
        i.serial = st.nextSerial++;
        i.kind = kind;
        i.invoType = 9;
        i.code = kTotalsCode;
        i.number = static_cast<uint32_t>(kind) + 1;
        i.date = "20100601";
        char hex[13];
        std::snprintf(hex, sizeof hex, "%012llx", static_cast<unsigned long long>(hundredths(total)));
        i.body = std::string(8, '0') + hex;   // the amount sits at hex digits 8 to 19
        st.invoices.push_back(i);
    }
    ASSERT_TRUE(simdisk::saveState(taxControlDir, st));
}

} // namespace fitest
