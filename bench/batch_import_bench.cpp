// The batch import of a large invoice file: 100,000 invoices (FI_BENCH_INVOICES
// sets another count) in the import format, each with its header elements, an
// escaped remark and two fee lines. Two measures: the file's reader alone
// (checks and values of every invoice), and the batch window's whole import
// on a simulated tax-control disk, headless (reading, building every invoice
// and its amounts, filling the list). Printed: both times and the invoices
// per second. Goal: both grow in step with the file, so that a million
// invoices take about ten times what a hundred thousand take.
#include "functions/batch/batch_import.h"
#include "functions/batch/w_plkj_plkj.h"
#include "functions/batch/w_plkj_plkj_czjg.h"
#include "invoice/module_globals.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "services/nvo_database.h"
#include "tests/support/module_ground.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

const char* const kDisk = "661000000001";

long invoicesWanted()
{
    const char* n = std::getenv("FI_BENCH_INVOICES");
    return n ? std::max(1L, std::atol(n)) : 100000;
}

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

std::string invoiceFile(long n)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<fpmx>\r\n";
    s.reserve(static_cast<std::size_t>(n) * 760);
    for (long i = 1; i <= n; ++i) {
        const std::string k = std::to_string(i);
        s += "<fpmx_row>\r\n  <shrmc>广州收货贸易有限公司" + k +
             "</shrmc>\r\n  <shrdm>44010611112222X</shrdm>\r\n  <fhrmc>深圳发货实业有限公司</fhrmc>\r\n"
             "  <fhrdm>440300333344445</fhrdm>\r\n  <spfmc>广州受票贸易有限公司</spfmc>\r\n"
             "  <spfdm>440106987654321</spfdm>\r\n  <cyrmc>深圳示例运输有限公司</cyrmc>\r\n"
             "  <cyrdm>440301123456789</cyrdm>\r\n  <dzmc>深圳－广州</dzmc>\r\n  <yshwxx>电子元件</yshwxx>\r\n"
             "  <slv>11</slv>\r\n  <czch>粤B12345</czch>\r\n  <ccdw>10吨</ccdw>\r\n  <bz>合同 A&amp;B-" + k +
             "</bz>\r\n  <skr>收款</skr>\r\n  <fhr>复核</fhr>\r\n  <child_row_qtxm>\r\n"
             "    <child_qtxm><xmmc>运费</xmmc><sjje>" + std::to_string(1000 + i % 997) +
             ".50</sjje><sfhs>1</sfhs></child_qtxm>\r\n"
             "    <child_qtxm><xmmc>装卸费</xmmc><sjje>80</sjje><sfhs>0</sfhs></child_qtxm>\r\n"
             "  </child_row_qtxm>\r\n</fpmx_row>\r\n";
    }
    return rt::toGbk(s + "</fpmx>\r\n");
}

void report(benchmark::State& state, const char* what, long n, double seconds)
{
    state.counters["invoices"] = double(n);
    state.counters["seconds"] = seconds;
    state.counters["per_s"] = seconds > 0 ? n / seconds : 0;
    std::printf("%s of %ld invoices: %.3f s (%.0f invoices/s)\n", what, n, seconds, seconds > 0 ? n / seconds : 0.0);
}

// The reader alone, over the file's bytes as the window reads them.
void BM_ReadInvoiceFile(benchmark::State& state)
{
    const long n = invoicesWanted();
    const std::string bytes = invoiceFile(n);
    nvo_fpmx2skp_ancestor reader;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const fifunctions::ImportOutcome got = fifunctions::readInvoiceFile(bytes, reader);
        seconds = since(t0);
        const auto* invoices = std::get_if<std::vector<fifunctions::ImportedInvoice>>(&got);
        if (!invoices || static_cast<long>(invoices->size()) != n) {
            state.SkipWithError("the file was not read whole");
            return;
        }
    }
    report(state, "reading", n, seconds);
}
BENCHMARK(BM_ReadInvoiceFile)->Iterations(1)->Unit(benchmark::kSecond);

struct Window : fifunctions::w_plkj_plkj {
    std::string path;
    double seconds = -1;
    long listed = 0;
    void ue_open() override
    {
        w_plkj_plkj::ue_open();
        if (!isOpen()) return;
        const auto t0 = Clock::now();
        if (importFile(path)) seconds = since(t0);
        listed = dw_data.rowcount();
        rt::close(*this);
    }
};

// The window's import: the file read from disk, every invoice built with its
// amounts, the list filled.
void BM_BatchWindowImport(benchmark::State& state)
{
    const long n = invoicesWanted();
    double seconds = -1;
    long listed = 0;
    for (auto _ : state) {
        simdisk::TempSimDisk disks;
        fitest::layModuleGround(disks, kDisk);
        rt::ScriptedMessageService boxes;
        rt::ScopedMessageService scope{boxes};
        nvo_database database;
        if (!database.of_database_open() || !database.of_database_create(gstr_datastore)) {
            state.SkipWithError("database not ready");
            return;
        }
        fifunctions::registerBatchWindows();
        Window w;
        w.path = (std::filesystem::path(disks.root()) / "batch.xml").string();
        std::ofstream(w.path, std::ios::binary) << invoiceFile(n);
        rt::open(w);
        seconds = w.seconds;
        listed = w.listed;
        database.of_database_close(gstr_datastore, false);
        rt::sqlca().disconnect();
        rt::setInstallDir("");
    }
    if (seconds < 0 || listed != n) {
        std::printf("listed %ld of %ld invoices\n", listed, n);
        state.SkipWithError("the import did not list every invoice");
        return;
    }
    report(state, "window import", n, seconds);
}
BENCHMARK(BM_BatchWindowImport)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
