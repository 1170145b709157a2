// DataStore retrieve, filter, sort and find over 100,000 invoice-header rows,
// each beside the same work written by hand: the sqlite3 API reading into plain
// structs, and std::sort / loops over those structs.
#include "runtime/datastore.h"
#include "runtime/transaction.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

using namespace rt;
namespace fs = std::filesystem;

namespace {

constexpr int kRows = 100000;

// The invoice header shape: codes, names, dates, CURRENCY amounts, rate, state.
struct Col {
    const char* name;
    const char* sqlType;
    ColType type;
};
const Col kCols[] = {
    {"kpfdm", "VARCHAR(20)", ColType::String},  {"fpdm", "VARCHAR(12)", ColType::String},
    {"fphm", "VARCHAR(8)", ColType::String},    {"kprq", "DATE", ColType::Date},
    {"kpsj", "TIMESTAMP", ColType::DateTime},   {"gfmc", "VARCHAR(100)", ColType::String},
    {"gfsh", "VARCHAR(20)", ColType::String},   {"gfdzdh", "VARCHAR(100)", ColType::String},
    {"gfyhzh", "VARCHAR(100)", ColType::String},{"xfmc", "VARCHAR(100)", ColType::String},
    {"xfsh", "VARCHAR(20)", ColType::String},   {"xfdzdh", "VARCHAR(100)", ColType::String},
    {"xfyhzh", "VARCHAR(100)", ColType::String},{"cyrmc", "VARCHAR(100)", ColType::String},
    {"cyrsh", "VARCHAR(20)", ColType::String},  {"qyd", "VARCHAR(100)", ColType::String},
    {"hwxx", "VARCHAR(200)", ColType::String},  {"hjje", "CURRENCY", ColType::Decimal},
    {"hjse", "CURRENCY", ColType::Decimal},     {"jshj", "CURRENCY", ColType::Decimal},
    {"slv", "CURRENCY", ColType::Decimal},      {"zt", "VARCHAR(1)", ColType::String},
    {"zfbz", "VARCHAR(1)", ColType::String},    {"scbz", "VARCHAR(1)", ColType::String},
    {"kpr", "VARCHAR(20)", ColType::String},    {"fhr", "VARCHAR(20)", ColType::String},
    {"skr", "VARCHAR(20)", ColType::String},    {"bz", "VARCHAR(200)", ColType::String},
    {"jqbh", "VARCHAR(12)", ColType::String},   {"sl", "INTEGER", ColType::Long},
};
constexpr int kNCols = sizeof(kCols) / sizeof(kCols[0]);

// The database file, built once per run in a private temporary folder.
struct Fixture {
    fs::path dir;
    std::string db;
    std::string select;
    DataWindowDefPtr def;

    Fixture() {
        dir = fs::temp_directory_path() / ("ds_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        db = (dir / "fp.db").string();
        fs::remove(db);
        Transaction tx;
        tx.connect(db, Transaction::OpenMode::Create);
        std::string create = "CREATE TABLE fp (", names, marks;
        for (int i = 0; i < kNCols; ++i) {
            create += std::string(i ? ", " : "") + kCols[i].name + " " + kCols[i].sqlType;
            names += std::string(i ? ", " : "") + kCols[i].name;
            marks += i ? ", ?" : "?";
        }
        tx.execute(create + ", PRIMARY KEY (fpdm, fphm))");
        std::mt19937 rng(42);
        const std::string ins = "INSERT INTO fp (" + names + ") VALUES (" + marks + ")";
        for (int r = 0; r < kRows; ++r) {
            Params p;
            char buf[64];
            long cents = static_cast<long>(rng() % 10000000);
            for (int i = 0; i < kNCols; ++i) {
                const std::string n = kCols[i].name;
                if (n == "fphm") { std::snprintf(buf, sizeof buf, "%08d", (r * 7919) % kRows); p.push_back(std::string(buf)); }
                else if (n == "fpdm") p.push_back(std::string("1100000000") + std::to_string(r % 10));
                else if (n == "kprq") p.emplace_back(Date(2024, 1, 1).addDays(static_cast<long>(rng() % 366)));
                else if (n == "kpsj") p.push_back(DateTime(Date(2024, 1, 1).addDays(r % 366), Time(10, 0, 0)));
                else if (n == "hjje") p.push_back(Decimal::fromScaled(cents, 2));
                else if (n == "hjse") p.push_back(Decimal::fromScaled(cents * 9 / 100, 2));
                else if (n == "jshj") p.push_back(Decimal::fromScaled(cents * 109 / 100, 2));
                else if (n == "slv") p.push_back(Decimal(9));
                else if (n == "zt" || n == "zfbz" || n == "scbz") p.push_back(std::to_string(rng() % 3));
                else if (n == "sl") p.push_back(static_cast<long long>(rng() % 100));
                else if (n == "gfmc") { std::snprintf(buf, sizeof buf, "购方单位%06u有限公司", static_cast<unsigned>(rng() % 50000)); p.push_back(std::string(buf)); }
                else p.push_back(n + "_" + std::to_string(r % 977));
            }
            tx.execute(ins, p);
        }
        tx.commit();
        tx.disconnect();
        select = "SELECT " + names + " FROM fp";
        DataWindowDef d;
        d.name = "d_bench_fp";
        for (int i = 0; i < kNCols; ++i) {
            ColumnDef c;
            c.name = kCols[i].name;
            c.type = kCols[i].type;
            c.decimals = c.type == ColType::Decimal ? 2 : 0;
            c.dbName = std::string("fp.") + kCols[i].name;
            c.key = c.name == "fpdm" || c.name == "fphm";
            d.columns.push_back(c);
        }
        d.select = select;
        d.updateTable = "fp";
        def = makeDef(std::move(d));
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// What a hand-written reader keeps per row: the same typed values.
struct PlainRow {
    std::string text[kNCols];
    Decimal dec[kNCols];
    Date date;
    DateTime stamp;
    long long sl = 0;
};

std::vector<PlainRow> readPlain(sqlite3* db, const std::string& select) {
    std::vector<PlainRow> rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, select.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::abort();
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        PlainRow& r = rows.emplace_back();
        for (int i = 0; i < kNCols; ++i) {
            switch (kCols[i].type) {
            case ColType::String: {
                auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                if (t) r.text[i].assign(t, static_cast<size_t>(sqlite3_column_bytes(st, i)));
                break;
            }
            case ColType::Decimal: {
                auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                if (t) r.dec[i] = Decimal::fromString(t);
                break;
            }
            case ColType::Date: {
                auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                if (t) r.date = Date::fromString(t);
                break;
            }
            case ColType::DateTime: {
                auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                if (t) r.stamp = DateTime::parse(t).value_or(DateTime());
                break;
            }
            default: r.sl = sqlite3_column_int64(st, i); break;
            }
        }
    }
    sqlite3_finalize(st);
    return rows;
}

constexpr int kHjje = 17;
constexpr int kGfmc = 5;

void BM_Retrieve_DataStore(benchmark::State& state) {
    auto& f = fixture();
    Transaction tx;
    tx.connect(f.db);
    DataStore ds(f.def);
    ds.settransobject(tx);
    for (auto _ : state) {
        long n = ds.retrieve();
        if (n != kRows) state.SkipWithError("retrieve failed");
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Retrieve_DataStore)->Unit(benchmark::kMillisecond);

void BM_Retrieve_RawSqlite(benchmark::State& state) {
    auto& f = fixture();
    sqlite3* db = nullptr;
    sqlite3_open(f.db.c_str(), &db);
    for (auto _ : state) {
        auto rows = readPlain(db, f.select);
        if (rows.size() != kRows) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Retrieve_RawSqlite)->Unit(benchmark::kMillisecond);

// One store per benchmark, retrieved once.
DataStore& loaded() {
    static Transaction tx;
    static std::unique_ptr<DataStore> ds;
    if (!ds) {
        tx.connect(fixture().db);
        ds = std::make_unique<DataStore>(fixture().def);
        ds->settransobject(tx);
        ds->retrieve();
    }
    return *ds;
}

std::vector<PlainRow>& plain() {
    static std::vector<PlainRow> rows = [] {
        sqlite3* db = nullptr;
        sqlite3_open(fixture().db.c_str(), &db);
        auto r = readPlain(db, fixture().select);
        sqlite3_close(db);
        return r;
    }();
    return rows;
}

// Each run starts from another order, so that the timed sort has work to do.
void BM_Sort_DataStore(benchmark::State& state, const char* spec) {
    auto& ds = loaded();
    for (auto _ : state) {
        state.PauseTiming();
        ds.setsort("fphm A");
        ds.sort();
        ds.setsort(spec);
        state.ResumeTiming();
        ds.sort();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK_CAPTURE(BM_Sort_DataStore, Amount, "hjje D")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sort_DataStore, Name, "gfmc A")->Unit(benchmark::kMillisecond);

using PlainLess = bool (*)(const PlainRow*, const PlainRow*);
bool byAmountDescending(const PlainRow* a, const PlainRow* b) { return b->dec[kHjje] < a->dec[kHjje]; }
bool byName(const PlainRow* a, const PlainRow* b) { return a->text[kGfmc] < b->text[kGfmc]; }

void BM_Sort_StdSort(benchmark::State& state, PlainLess less) {
    auto& rows = plain();
    std::vector<const PlainRow*> order(rows.size());
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < rows.size(); ++i) order[i] = &rows[i];
        std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->text[2] < b->text[2]; });
        state.ResumeTiming();
        std::sort(order.begin(), order.end(), less);
        benchmark::DoNotOptimize(order.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK_CAPTURE(BM_Sort_StdSort, Amount, byAmountDescending)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sort_StdSort, Name, byName)->Unit(benchmark::kMillisecond);

// The same condition written as an expression text or as a typed predicate.
template <class Condition>
void BM_Filter_DataStore(benchmark::State& state, Condition condition) {
    auto& ds = loaded();
    for (auto _ : state) {
        ds.setfilter(condition);
        ds.filter();
        benchmark::DoNotOptimize(ds.rowcount());
        state.PauseTiming();
        ds.setfilter("");
        ds.filter();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK_CAPTURE(BM_Filter_DataStore, Expression, std::string_view("hjje > 50000 and zt = '1'"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Filter_DataStore, Predicate, pred::gt("hjje", Decimal(50000)) && pred::eq("zt", "1"))
    ->Unit(benchmark::kMillisecond);

void BM_Filter_Plain(benchmark::State& state) {
    auto& rows = plain();
    const Decimal limit(50000);
    std::vector<const PlainRow*> shown, hidden;
    for (auto _ : state) {
        shown.clear();
        hidden.clear();
        for (auto& r : rows) (r.dec[kHjje] > limit && r.text[21] == "1" ? shown : hidden).push_back(&r);
        benchmark::DoNotOptimize(shown.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Filter_Plain)->Unit(benchmark::kMillisecond);

// The file's CURRENCY columns carry a DECIMAL collation; a plain connection
// needs one of its own to compare them.
int decimalCollation(void*, int na, const void* a, int nb, const void* b) {
    auto da = Decimal::fromString(std::string_view(static_cast<const char*>(a), static_cast<size_t>(na)));
    auto db = Decimal::fromString(std::string_view(static_cast<const char*>(b), static_cast<size_t>(nb)));
    return da < db ? -1 : (db < da ? 1 : 0);
}

void BM_Filter_RawSqlite(benchmark::State& state) {
    auto& f = fixture();
    sqlite3* db = nullptr;
    sqlite3_open(f.db.c_str(), &db);
    sqlite3_create_collation(db, "DECIMAL", SQLITE_UTF8, nullptr, decimalCollation);
    const std::string sql = f.select + " WHERE CAST(hjje AS REAL) > 50000 AND zt = '1'";
    for (auto _ : state) {
        auto rows = readPlain(db, sql);
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Filter_RawSqlite)->Unit(benchmark::kMillisecond);

// A find that has to scan to the last row.
template <class Condition>
void BM_Find_DataStore(benchmark::State& state, Condition condition) {
    auto& ds = loaded();
    ds.setsort("fphm A");
    ds.sort();
    for (auto _ : state) benchmark::DoNotOptimize(ds.find(condition, 1, ds.rowcount()));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK_CAPTURE(BM_Find_DataStore, Expression, std::string_view("fphm = '00099999'"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Find_DataStore, Predicate, pred::eq("fphm", "00099999"))->Unit(benchmark::kMillisecond);

void BM_Find_Plain(benchmark::State& state) {
    auto& rows = plain();
    for (auto _ : state) {
        auto it = std::find_if(rows.begin(), rows.end(), [](const PlainRow& r) { return r.text[2] == "00099999"; });
        benchmark::DoNotOptimize(it);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Find_Plain)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
