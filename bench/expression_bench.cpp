// Filters and aggregates over 100,000 rows held in memory, the size of a large
// invoice list.
#include "runtime/expression.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

class Rows : public rt::ExprContext {
public:
    explicit Rows(long n) {
        rows_.reserve(static_cast<size_t>(n));
        for (long i = 1; i <= n; ++i) {
            std::string code = std::to_string(100000000 + i);
            rows_.push_back({rt::Value("3100" + code.substr(1, 4)), rt::Value(code),
                             rt::Value(rt::Decimal::fromScaled(i * 37 % 100000, 2)),
                             rt::Value(std::string("运输服务") + std::to_string(i % 50)),
                             i % 10 ? rt::Value("ZGYS" + std::to_string(i % 7)) : rt::Value()});
        }
    }
    int columnIndex(std::string_view name) const override {
        static const char* names[] = {"jddm", "jdhm", "je", "xmmc", "pyjm"};
        for (int i = 0; i < 5; ++i)
            if (name == names[i]) return i;
        return -1;
    }
    int columnCount() const override { return 5; }
    long rowCount() const override { return static_cast<long>(rows_.size()); }
    const rt::Value& item(long row, int column) const override {
        return rows_[static_cast<size_t>(row - 1)][static_cast<size_t>(column)];
    }

private:
    std::vector<std::vector<rt::Value>> rows_;
};

void runFilter(benchmark::State& state, const char* text) {
    Rows rows(state.range(0));
    auto expr = rt::Expression::parse(text, rows);
    if (!expr) {
        state.SkipWithError("expression does not compile");
        return;
    }
    for (auto _ : state) {
        rt::ExprEvaluation pass(*expr, rows);
        long matches = 0;
        for (long r = 1; r <= rows.rowCount(); ++r) matches += pass.test(r);
        benchmark::DoNotOptimize(matches);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FilterEquality(benchmark::State& state) { runFilter(state, "jddm = '31000000'  AND  jdhm = '100050000'"); }
void BM_FilterLike(benchmark::State& state) { runFilter(state, "pyjm like '%YS3%'"); }
void BM_FilterAmount(benchmark::State& state) { runFilter(state, "je > 500.00 and len(xmmc) = 5"); }
void BM_FilterAggregate(benchmark::State& state) { runFilter(state, "je * 2 > avg(je for all)"); }

BENCHMARK(BM_FilterEquality)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterLike)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterAmount)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterAggregate)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
