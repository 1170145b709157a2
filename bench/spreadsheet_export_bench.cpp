// The spreadsheet export of an invoice list: 20 columns of the invoice-list
// shape (codes, names, dates, amounts, state and deduction flags, a total),
// 10,000 and 100,000 rows. Goal: under 5 seconds for 100,000 rows, and the
// memory the export itself takes (peak resident size beyond what the list
// already holds) not growing with the row count: the workbook is written in
// constant-memory mode, row by row to disk. (The two totals are aggregates
// the data store evaluates over a transient copy of their column, some 40
// bytes a row; everything else the export holds is the same for any count.)
#include "runtime/datastore.h"
#include "runtime/decimal.h"
#include "services/spreadsheet_export.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

rt::DataWindowDefPtr listDef()
{
    rt::DataWindowDef d;
    d.name = "d_bench_invoice_list";
    using C = rt::ColumnDef;
    d.columns = {C::text("jddm", 12),   C::text("jdhm", 8),     C::datetime("kprq"), C::datetime("kpsj"),
                 C::text("shrmc", 100), C::text("shrsbh", 20),  C::text("fhrmc", 100), C::text("fhrsbh", 20),
                 C::text("cyrmc", 100), C::text("cyrsbh", 20),  C::text("dz", 100),   C::text("czch", 20),
                 C::decimal("hjje", 2), C::decimal("se", 2),    C::decimal("jshj", 2), C::number("slv"),
                 C::text("fpbz", 1),    C::text("dkbz", 1),     C::text("kpr", 20),   C::text("bz", 200)};
    int x = 0;
    for (const auto& c : d.columns) {
        d.objects.push_back(rt::ObjectDef::label(c.name + "_t", "header", c.name, x, 0, 350, 60));
        d.objects.push_back(rt::ObjectDef::column(c.name, "detail", x, 0, 350, 60));
        x += 350;
    }
    d.objects.push_back(rt::ObjectDef::compute("hjje_sum", "summary", "sum(hjje for all)", 0, 0, 350, 60));
    d.objects.push_back(rt::ObjectDef::compute("jshj_sum", "summary", "sum(jshj for all)", 0, 0, 350, 60));
    return rt::makeDef(d);
}

void fill(rt::DataStore& ds, long rows)
{
    const rt::DateTime day(rt::Date(2009, 3, 5), rt::Time(14, 7, 9));
    for (long r = 1; r <= rows; ++r) {
        ds.insertrow(0);
        char number[24];
        std::snprintf(number, sizeof number, "%08ld", r);
        ds.setitem(r, "jddm", "1100082140");
        ds.setitem(r, "jdhm", number);
        ds.setitem(r, "kprq", day);
        ds.setitem(r, "kpsj", day);
        ds.setitem(r, "shrmc", "深圳市某某物流有限公司");
        ds.setitem(r, "shrsbh", "440300123456789");
        ds.setitem(r, "fhrmc", "广州市某某贸易有限公司");
        ds.setitem(r, "fhrsbh", "440100987654321");
        ds.setitem(r, "cyrmc", "某某运输有限公司");
        ds.setitem(r, "cyrsbh", "440300555555555");
        ds.setitem(r, "dz", "深圳－广州");
        ds.setitem(r, "czch", "粤B12345");
        ds.setitem(r, "hjje", rt::Decimal::fromString("1250.50"));
        ds.setitem(r, "se", rt::Decimal::fromString("137.56"));
        ds.setitem(r, "jshj", rt::Decimal::fromString("1388.06"));
        ds.setitem(r, "slv", 11.0);
        ds.setitem(r, "fpbz", r % 10 == 0 ? "1" : "0");
        ds.setitem(r, "dkbz", "1");
        ds.setitem(r, "kpr", "张三");
        ds.setitem(r, "bz", "运输钢材");
    }
}

void BM_ExportInvoiceList(benchmark::State& state)
{
    const long rows = state.range(0);
    rt::DataStore ds(listDef());
    fill(ds, rows);
    const fs::path file = fs::temp_directory_path() / ("fi_bench_export_" + std::to_string(::getpid()) + ".xlsx");
    const std::string header = "8   开票人：4   张三";
    const long before = peakKb();
    for (auto _ : state) {
        if (!fiservices::saveListWorkbook(ds, "发票清单", header, file.string())) state.SkipWithError("save failed");
    }
    state.counters["export_peak_growth_kb"] = static_cast<double>(peakKb() - before);
    state.counters["file_kb"] = static_cast<double>(fs::file_size(file)) / 1024.0;
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
    fs::remove(file);
}

} // namespace

BENCHMARK(BM_ExportInvoiceList)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
