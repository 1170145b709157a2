// The statistics queries over a large invoice table: 1,000,000 invoice
// headers over two years (FI_BENCH_ROWS sets another count), party columns
// enciphered by the field cipher, about 1,000 parties and 50 invoice codes.
// Each query path of the statistics windows (per consignee, per issue date,
// per invoice code, the time pattern) is timed over the whole range and over
// one month, fetch, deciphering and filling the result included, beside the
// same grouping as a plain SQLite statement on a raw connection; the ratios
// are printed at the end. Goal: every query path under 0.5 s.
//
// --indexes=none|kprq|service chooses the indexes the file keeps (for
// measuring what they pay); the default is what the database service creates.
#include "functions/fptj_common.h"
#include "functions/w_fptj_sdfx.h"
#include "functions/w_fptj_table.h"
#include "invoice/module_globals.h"
#include "runtime/gui/application.h"
#include "runtime/installation.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"
#include "services/module_globals.h"
#include "services/nvo_database.h"
#include "services/port_cipher.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path gDir;
std::string gDatabase;

long rowsWanted()
{
    const char* n = std::getenv("FI_BENCH_ROWS");
    return n ? std::atol(n) : 1000000;
}

std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

void buildDatabase(long rows, const std::string& indexes)
{
    char pattern[] = "/tmp/fi_stat_bench_XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    gDir = pattern;
    fs::create_directories(gDir / "ini");
    fs::create_directories(gDir / "database");
    setenv("FI_INSTALL_DIR", gDir.c_str(), 1);
    rt::setInstallDir(gDir.string());
    gDatabase = (gDir / "database/tolvmern.mdb").string();
    {
        rt::Transaction create;
        create.connect(gDatabase, rt::Transaction::OpenMode::Create);
    }
    nvo_database db;
    if (!db.of_database_open() || !db.of_database_modify()) std::abort();

    // A thousand parties, each with its stored name and id as the issuing
    // windows would save them.
    struct Party {
        std::string mc, dm;
    };
    std::vector<Party> parties;
    for (int i = 0; i < 1000; ++i)
        parties.push_back({svc::portEncipher("运输单位" + std::to_string(i)).value(),
                           svc::portEncipher("91110000" + std::to_string(100000000 + i)).value()});

    rt::Transaction& tx = rt::sqlca();
    std::mt19937 rng(7);
    const rt::Date first(2011, 1, 1);
    const char* sql =
        "INSERT INTO ta000101 (jddm, jdhm, kprq, kpsj, fpbz, hjje, se, jshj, shrmc, shrdm, fhrmc, fhrdm, cyrmc, cyrdm) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    for (long i = 0; i < rows; ++i) {
        const rt::Date day = first.addDays(static_cast<long>(rng() % 730));
        const std::string kprq = day.format("YYYY-MM-DD") + " 00:00:00";
        const std::string kpsj =
            day.format("YYYY-MM-DD") + " " + twoDigits(rng() % 24) + ":" + twoDigits(rng() % 60) + ":" + twoDigits(rng() % 60);
        const int state = rng() % 20;
        const std::string fpbz = state < 17 ? "0" : state < 19 ? "2" : "1";
        const long cents = (fpbz == "2" ? -1 : 1) * static_cast<long>(1000 + rng() % 9000000);
        const rt::Decimal hjje = rt::Decimal::fromScaled(cents, 2);
        const rt::Decimal se = rt::Decimal::fromScaled(cents * 11 / 100, 2);
        const Party& a = parties[rng() % parties.size()];
        const Party& b = parties[rng() % parties.size()];
        const Party& c = parties[rng() % parties.size()];
        tx.execute(sql, {std::to_string(1100000000 + static_cast<long>(rng() % 50)), std::to_string(10000000 + i), kprq,
                         kpsj, fpbz, hjje, se, hjje + se, a.mc, a.dm, b.mc, b.dm, c.mc, c.dm});
        if (tx.sqlcode != 0) {
            std::fprintf(stderr, "insert: %s\n", tx.sqlerrtext.c_str());
            std::abort();
        }
        if (i % 100000 == 99999) tx.commit();
    }
    // "service": what the database service creates; "kprq": the issue date
    // alone; "none": no index beside the keys.
    if (indexes == "none" || indexes == "kprq") {
        tx.execute("DROP INDEX IF EXISTS ta000101_kprq_sums");
        tx.execute("DROP INDEX IF EXISTS ta000101_kprq_time");
    }
    if (indexes == "none") tx.execute("DROP INDEX IF EXISTS ta000101_kprq");
    tx.commit();
    tx.execute("ANALYZE");
    tx.commit();

    // What the indexes cost an issued invoice: one header written and
    // committed at a time, as issuing does.
    const auto t0 = std::chrono::steady_clock::now();
    const int issued = 500;
    for (int i = 0; i < issued; ++i) {
        const Party& p = parties[static_cast<size_t>(i) % parties.size()];
        const rt::Date day = first.addDays(static_cast<long>(rng() % 730));
        tx.execute(sql, {std::string("1100000099"), std::to_string(90000000 + i), day.format("YYYY-MM-DD") + " 00:00:00",
                         day.format("YYYY-MM-DD") + " 10:00:00", std::string("0"), rt::Decimal(100), rt::Decimal(11),
                         rt::Decimal(111), p.mc, p.dm, p.mc, p.dm, p.mc, p.dm});
        tx.commit();
    }
    std::printf("one issued invoice header costs %.3f ms to write and commit\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / issued);
}

struct Range {
    const char* name;
    rt::Date first, last;
};
const Range kRanges[] = {{"whole", rt::Date(2011, 1, 1), rt::Date(2012, 12, 31)},
                         {"month", rt::Date(2012, 6, 1), rt::Date(2012, 6, 30)}};

// Seconds per run of each path, by its name, for the ratios at the end.
std::map<std::string, double> gSeconds;

template <class F>
void timed(benchmark::State& state, const std::string& name, F run)
{
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    gSeconds[name] = total / static_cast<double>(state.iterations());
}

// The same grouping as a plain statement on a raw connection, every row stepped.
void plain(benchmark::State& state, const std::string& name, std::string sql, const Range& r)
{
    // The same reading of the range as the windows' statements.
    sql.replace(sql.find("%DAYS%"), 6, fifunctions::DayRange{r.first, r.last}.condition());
    sqlite3* db = nullptr;
    sqlite3_open_v2(gDatabase.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    timed(state, name, [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        const std::string a = r.first.format("YYYY-MM-DD"), b = r.last.addDays(1).format("YYYY-MM-DD");
        sqlite3_bind_text(st, 1, a.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, b.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, "111", -1, SQLITE_STATIC);
        long n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) ++n;
        benchmark::DoNotOptimize(n);
        sqlite3_finalize(st);
    });
    sqlite3_close(db);
}

const std::string kPlainParty =
    "SELECT shrmc, shrdm, COUNT(jshj), SUM(hjje), SUM(se), SUM(jshj) FROM ta000101 WHERE %DAYS% AND "
    "fpbz IN ('0','1','2') AND substr(?, fpbz + 1, 1) = '1' GROUP BY shrdm, shrmc";
const std::string kPlainDate =
    "SELECT kprq, COUNT(jshj), SUM(hjje), SUM(se), SUM(jshj) FROM ta000101 WHERE %DAYS% AND "
    "fpbz IN ('0','1','2') AND substr(?, fpbz + 1, 1) = '1' GROUP BY kprq";
const std::string kPlainCode =
    "SELECT jddm, COUNT(jshj), SUM(hjje), SUM(se), SUM(jshj) FROM ta000101 WHERE %DAYS% AND "
    "fpbz IN ('0','1','2') AND substr(?, fpbz + 1, 1) = '1' GROUP BY jddm";
// The time pattern's own binning done by the database, for comparison.
const std::string kPlainPattern =
    "SELECT fpbz, strftime('%m', kpsj), strftime('%w', kpsj), strftime('%H', kpsj), COUNT(*), SUM(hjje) FROM ta000101 "
    "WHERE %DAYS% AND ? <> '' GROUP BY 1, 2, 3, 4";

struct Windows {
    w_fptj_nsr nsr;
    w_fptj_kjrq kjrq;
    w_fptj_fpdm fpdm;
    w_fptj_sdfx sdfx;
};

void registerAll(Windows& windows)
{
    w_fptj_nsr& nsr = windows.nsr;
    w_fptj_kjrq& kjrq = windows.kjrq;
    w_fptj_fpdm& fpdm = windows.fpdm;
    w_fptj_sdfx& sdfx = windows.sdfx;
    for (rt::Window* w : std::initializer_list<rt::Window*>{&nsr, &kjrq, &fpdm, &sdfx}) {
        w->setWindowType(rt::WindowType::Main);
        rt::open(*w);
    }
    for (const Range& r : kRanges) {
        const std::string n = r.name;
        benchmark::RegisterBenchmark(("party/" + n).c_str(), [&nsr, r, n](benchmark::State& s) {
            timed(s, "party/" + n, [&] { nsr.wf_fptj_statis_shr(nsr.dw_data, *nsr.ids_data, "全部发票", r.first, r.last, "收货人"); });
        })->Unit(benchmark::kMillisecond)->Iterations(2);
        benchmark::RegisterBenchmark(("party_plain/" + n).c_str(),
                                     [r, n](benchmark::State& s) { plain(s, "party_plain/" + n, kPlainParty, r); })
            ->Unit(benchmark::kMillisecond)->Iterations(2);
        for (auto* w : {static_cast<w_fptj_table*>(&kjrq), static_cast<w_fptj_table*>(&fpdm)}) {
            const std::string kind = w == &kjrq ? "date" : "code";
            benchmark::RegisterBenchmark((kind + "/" + n).c_str(), [w, r, kind, n](benchmark::State& s) {
                w->em_qsrq.setText(r.first.format("YYYY-MM-DD"));
                w->em_zzrq.setText(r.last.format("YYYY-MM-DD"));
                timed(s, kind + "/" + n, [&] { w->statis(); });
            })->Unit(benchmark::kMillisecond)->Iterations(2);
            benchmark::RegisterBenchmark((kind + "_plain/" + n).c_str(), [r, kind, n](benchmark::State& s) {
                plain(s, kind + "_plain/" + n, kind == "date" ? kPlainDate : kPlainCode, r);
            })->Unit(benchmark::kMillisecond)->Iterations(2);
        }
        benchmark::RegisterBenchmark(("pattern/" + n).c_str(), [&sdfx, r, n](benchmark::State& s) {
            timed(s, "pattern/" + n, [&] { sdfx.wf_sdfx(r.first, r.last); });
        })->Unit(benchmark::kMillisecond)->Iterations(2);
        benchmark::RegisterBenchmark(("pattern_plain/" + n).c_str(),
                                     [r, n](benchmark::State& s) { plain(s, "pattern_plain/" + n, kPlainPattern, r); })
            ->Unit(benchmark::kMillisecond)->Iterations(2);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string indexes = "service";
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--indexes=", 0) == 0) indexes = a.substr(10);
        else args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    rt::ensureApplication();
    rt::ScriptedMessageService messages;   // "nothing found" never waits for a click
    rt::ScopedMessageService scoped(messages);
    const long rows = rowsWanted();
    const auto t0 = std::chrono::steady_clock::now();
    buildDatabase(rows, indexes);
    std::printf("%ld invoice headers written in %.1f s (indexes: %s)\n", rows,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), indexes.c_str());
    auto windows = std::make_unique<Windows>();
    registerAll(*windows);
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%-16s %12s %12s %8s\n", "path", "system (s)", "plain (s)", "ratio");
    for (const char* path : {"party", "date", "code", "pattern"})
        for (const Range& r : kRanges) {
            const std::string k = std::string(path) + "/" + r.name, p = std::string(path) + "_plain/" + r.name;
            if (!gSeconds.count(k) || !gSeconds.count(p)) continue;
            std::printf("%-16s %12.3f %12.3f %8.2f%s\n", k.c_str(), gSeconds[k], gSeconds[p], gSeconds[k] / gSeconds[p],
                        gSeconds[k] < 0.5 ? "" : "  (over 0.5 s)");
        }
    std::fflush(stdout);
    benchmark::Shutdown();
    windows.reset();
    rt::sqlca().disconnect();
    fs::remove_all(gDir);
    return 0;
}
