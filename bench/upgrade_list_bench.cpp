// The upgrade program's reading of a package list whose chain for one module
// runs 20,000 steps (FI_BENCH_STEPS sets another count), beside a second
// module type of as many steps that the chain never takes: from the installed
// identifier the reader follows each step to the next until the list ends.
// Printed: the time to queue every step. Goal: it grows in step with the
// chain's length.
#include "runtime/installation.h"
#include "upgrade/uo_internet.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

long stepsWanted()
{
    const char* n = std::getenv("FI_BENCH_STEPS");
    return n ? std::max(1L, std::atol(n)) : 20000;
}

// Steps listed newest first, as a list grows by putting each package ahead of the ones before.
std::string chainList(long n)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Upgrade>\r\n";
    for (const char* type : {"OTHER", "KESR"}) {
        s += std::string("<Configure Fplx=\"") + type + "\">\r\n";
        for (long i = n; i >= 1; --i) {
            const std::string from = std::to_string(i), to = std::to_string(i + 1);
            s += "<Fplx ID=\"" + from + "\"><ID>" + to + "</ID><VERSION>1." + to + "</VERSION><SIZE>1024</SIZE>"
                 "<URL>https://upgrade.example/" + std::string(type) + "_" + to + ".zip</URL>"
                 "<MD5>0123456789abcdef0123456789abcdef</MD5></Fplx>\r\n";
        }
        s += "</Configure>\r\n";
    }
    return s + "</Upgrade>\r\n";
}

void BM_UpgradeListChain(benchmark::State& state)
{
    const long n = stepsWanted();
    char pattern[] = "/tmp/fi_upgrade_bench_XXXXXX";
    if (!::mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path dir = pattern;
    rt::setInstallDir(dir.string());
    const std::string list = (dir / "upgrade.xml").string();
    std::ofstream(list, std::ios::binary) << chainList(n);
    double seconds = 0;
    long queued = 0;
    for (auto _ : state) {
        upgrade::uo_internet u;
        u.il_cur_num = 1;
        u.is_cur_fplx = {"KESR"};
        u.is_cur_id = {"1"};
        const auto t0 = Clock::now();
        const bool read = u.of_read_xml_downloadconfig(list, false);
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        queued = read ? u.il_update_num : -1;
    }
    rt::setInstallDir("");
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (queued != n) {
        std::printf("queued %ld of %ld steps\n", queued, n);
        state.SkipWithError("the chain was not followed to its end");
        return;
    }
    state.counters["steps"] = double(n);
    state.counters["seconds"] = seconds;
    std::printf("upgrade list chain of %ld steps: %.3f s\n", n, seconds);
}
BENCHMARK(BM_UpgradeListChain)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
