// Reading and writing through the shared transaction: a data store retrieves
// up to 100,000 invoice rows through one cursor.
#include "runtime/transaction.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Database {
    fs::path dir;
    rt::Transaction tx;

    explicit Database(long rows)
    {
        std::string tmpl = (fs::temp_directory_path() / "fi_txbench_XXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            std::abort();
        dir = tmpl;
        tx.connect((dir / "b.db").string(), rt::Transaction::OpenMode::Create);
        tx.execute("create table fp (\tfpdm VARCHAR(12) not null,\tfphm VARCHAR(8) not null,\tkprq TIMESTAMP,"
                   "\thjje CURRENCY,\tse CURRENCY,\tslv DOUBLE,\tghfmc VARCHAR(100),\tzfbz CHAR(1),"
                   "\tconstraint PK_fp primary key (fpdm,fphm));");
        rt::DateTime when(rt::Date(2024, 5, 6), rt::Time(9, 30, 0));
        for (long i = 0; i < rows; ++i) {
            char fphm[24];
            std::snprintf(fphm, sizeof fphm, "%08ld", i);
            tx.execute("insert into fp values (?,?,?,?,?,?,?,?)",
                       {"1100082140", fphm, when, rt::Decimal::fromScaled(100000 + i, 2),
                        rt::Decimal::fromScaled(11000 + i, 2), 0.11, "北京某某运输有限公司", "0"});
        }
        tx.commit();
    }
    ~Database()
    {
        tx.disconnect();
        fs::remove_all(dir);
    }
};

void BM_RetrieveTyped(benchmark::State& state)
{
    Database db(state.range(0));
    const std::vector<rt::ColType> types = {rt::ColType::String, rt::ColType::String,  rt::ColType::DateTime,
                                            rt::ColType::Decimal, rt::ColType::Decimal, rt::ColType::Number,
                                            rt::ColType::String, rt::ColType::String};
    for (auto _ : state) {
        rt::Cursor c = db.tx.query("select fpdm, fphm, kprq, hjje, se, slv, ghfmc, zfbz from fp", {}, types);
        long n = 0;
        while (c.next()) {
            rt::Row r = c.row();
            benchmark::DoNotOptimize(r);
            ++n;
        }
        if (n != state.range(0))
            state.SkipWithError("row count");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RetrieveTyped)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_UpdateByKey(benchmark::State& state)
{
    Database db(10000);
    long i = 0;
    for (auto _ : state) {
        char fphm[24];
        std::snprintf(fphm, sizeof fphm, "%08ld", i++ % 10000);
        db.tx.execute("update fp set zfbz = ? where fpdm = ? and fphm = ?", {"1", "1100082140", fphm});
    }
    db.tx.rollback();
}
BENCHMARK(BM_UpdateByKey);

void BM_ExactSum(benchmark::State& state)
{
    Database db(state.range(0));
    for (auto _ : state) {
        auto r = db.tx.selectInto("select sum(hjje) from fp", {}, {rt::ColType::Decimal});
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ExactSum)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
