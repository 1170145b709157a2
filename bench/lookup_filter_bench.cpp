// One keystroke in a party field of an issuing window: the module's cached
// taxpayer list of 20,000 rows narrowed to the typed initials and sorted by
// code, and the four party drop-downs that share its rows read afresh, as an
// open list refills itself. Beside it, a plain std::stable_sort of the same
// rows by code. The goal is under 30 ms a keystroke.
#include "runtime/datastore.h"
#include "services/lookup_layouts.h"
#include "services/nvo_datastore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 20000;

struct Row {
    std::string bm, pyjm, nsrmc, nsrdm;
};

std::vector<Row> makeRows()
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> letter(0, 25), len(2, 8);
    const char* const syllables[] = {"张", "王", "李", "赵", "物", "流", "运", "输", "贸", "易", "公", "司"};
    std::vector<Row> rows(kRows);
    std::vector<int> codes(kRows);
    for (int i = 0; i < kRows; ++i) codes[i] = i + 1;
    std::shuffle(codes.begin(), codes.end(), rng);
    for (int i = 0; i < kRows; ++i) {
        Row& r = rows[static_cast<size_t>(i)];
        char bm[16];
        std::snprintf(bm, sizeof bm, "%06d", codes[static_cast<size_t>(i)]);
        r.bm = bm;
        const int n = len(rng);
        for (int k = 0; k < n; ++k) {
            const int l = letter(rng);
            r.pyjm += static_cast<char>('A' + l);
            r.nsrmc += syllables[l % 12];
        }
        r.nsrmc += "有限公司";
        r.nsrdm = "4401" + std::to_string(10000000000000LL + i);
    }
    return rows;
}

struct Lists {
    rt::DataStore catalogue;
    std::array<std::unique_ptr<rt::DataStore>, 4> dropDowns;
    long state = -1;
    nvo_datastore service;

    Lists()
    {
        svc::registerLookupLayouts();
        catalogue.setDataObject(svc::d_datastore_nsr());
        for (const Row& r : makeRows()) {
            const long n = catalogue.insertrow(0);
            catalogue.setitem(n, "bm", r.bm);
            catalogue.setitem(n, "pyjm", r.pyjm);
            catalogue.setitem(n, "nsrmc", r.nsrmc);
            catalogue.setitem(n, "nsrdm", r.nsrdm);
        }
        for (auto& d : dropDowns) {
            d = std::make_unique<rt::DataStore>(svc::d_dzkj_nsr());
            catalogue.sharedata(*d);
        }
    }

    // What an open drop-down reads when its rows change.
    std::size_t refresh()
    {
        std::size_t bytes = 0;
        for (auto& d : dropDowns)
            for (long r = 1; r <= d->rowcount(); ++r)
                bytes += d->getitemstring(r, "nsrmc").size() + d->getitemstring(r, "nsrdm").size();
        return bytes;
    }
};

// The clerk types "Z", "ZS", "ZSW", then clears the field: each step one keystroke.
void BM_KeystrokeNarrowing(benchmark::State& state)
{
    Lists lists;
    const char* const typed[] = {"Z", "ZS", "ZSW", ""};
    std::size_t step = 0;
    for (auto _ : state) {
        lists.service.of_data_filter(lists.catalogue, lists.state, "pyjm", std::string(typed[step % 4]), "bm");
        benchmark::DoNotOptimize(lists.refresh());
        ++step;
    }
    state.SetLabel("20,000 taxpayers, four shared drop-downs");
}
BENCHMARK(BM_KeystrokeNarrowing)->Unit(benchmark::kMillisecond);

// The same rows sorted by code with the standard library, for scale.
void BM_PlainStableSort(benchmark::State& state)
{
    const std::vector<Row> rows = makeRows();
    for (auto _ : state) {
        std::vector<Row> copy = rows;
        std::stable_sort(copy.begin(), copy.end(), [](const Row& a, const Row& b) { return a.bm < b.bm; });
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_PlainStableSort)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
