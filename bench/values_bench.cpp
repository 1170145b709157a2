// Costs of the value layer on the paths a 100,000-row data store walks:
// parsing and comparing amounts, tax arithmetic, GBK byte counts and cuts,
// conversion to GBK, and converting cells to their column types.
#include "runtime/decimal.h"
#include "runtime/text.h"
#include "runtime/value.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> amountTexts(int n)
{
    std::vector<std::string> v;
    v.reserve(n);
    for (int i = 0; i < n; ++i)
        v.push_back(std::to_string(i * 7919 % 1000000) + "." + std::to_string(10 + i % 90));
    return v;
}

void DecimalParse(benchmark::State& state)
{
    const auto texts = amountTexts(1000);
    for (auto _ : state)
        for (const auto& t : texts)
            benchmark::DoNotOptimize(rt::Decimal::fromString(t));
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(DecimalParse);

void DecimalCompareMixedScales(benchmark::State& state)
{
    std::vector<rt::Decimal> v;
    for (const auto& t : amountTexts(1000))
        v.push_back(rt::Decimal::fromString(t) * rt::Decimal::fromString("1.000001"));
    for (auto _ : state) {
        int less = 0;
        for (std::size_t i = 1; i < v.size(); ++i)
            less += v[i - 1] < v[i];
        benchmark::DoNotOptimize(less);
    }
    state.SetItemsProcessed(state.iterations() * (v.size() - 1));
}
BENCHMARK(DecimalCompareMixedScales);

void DecimalTaxOfAmount(benchmark::State& state)
{
    std::vector<rt::Decimal> v;
    for (const auto& t : amountTexts(1000))
        v.push_back(rt::Decimal::fromString(t));
    const rt::Decimal rate = rt::Decimal::fromString("0.11");
    const rt::Decimal onePlus = rt::Decimal::fromString("1.11");
    for (auto _ : state)
        for (const auto& a : v)
            benchmark::DoNotOptimize((a / onePlus * rate).round(2));
    state.SetItemsProcessed(state.iterations() * v.size());
}
BENCHMARK(DecimalTaxOfAmount);

void DecimalFormat(benchmark::State& state)
{
    std::vector<rt::Decimal> v;
    for (const auto& t : amountTexts(1000))
        v.push_back(rt::Decimal::fromString(t));
    for (auto _ : state)
        for (const auto& a : v)
            benchmark::DoNotOptimize(a.format("###,##0.00"));
    state.SetItemsProcessed(state.iterations() * v.size());
}
BENCHMARK(DecimalFormat);

const std::string kName = "北京市朝阳区货运物流有限公司 Freight Co. 第3车队";

void TextLenaAndLefta(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(rt::lena(kName));
        benchmark::DoNotOptimize(rt::lefta(kName, 20));
    }
}
BENCHMARK(TextLenaAndLefta);

void TextToGbk(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::toGbk(kName));
    state.SetBytesProcessed(state.iterations() * kName.size());
}
BENCHMARK(TextToGbk);

void TextToGbkAscii(benchmark::State& state)
{
    const std::string ascii = "1234567890ABCDEFGHIJ 2024-03-05 07:08:09";
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::toGbk(ascii));
    state.SetBytesProcessed(state.iterations() * ascii.size());
}
BENCHMARK(TextToGbkAscii);

void ValueConvertToColumnTypes(benchmark::State& state)
{
    const rt::Value amount("123456.78"), day("2024-03-05"), stamp("2024-03-05 07:08:09");
    for (auto _ : state) {
        benchmark::DoNotOptimize(amount.convertTo(rt::ColType::Decimal));
        benchmark::DoNotOptimize(day.convertTo(rt::ColType::Date));
        benchmark::DoNotOptimize(stamp.convertTo(rt::ColType::DateTime));
    }
}
BENCHMARK(ValueConvertToColumnTypes);

} // namespace

BENCHMARK_MAIN();
