// Invoices issued per second through the device library's exports on the
// simulated tax-control disk, and the library's own share of each issue.
//
// The reader functions below stand in front of the simulated reader library:
// they forward to it and time what it spends, or (for the overhead run) answer
// the issue commands at once, so that only the library's work is measured.
#include "device/quillet/quillet.h"
#include "device/quillet/wdcrwv.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

bool g_stub = false;
double g_readerSeconds = 0;
std::vector<uint8_t> g_stubResult;
bool g_stubResultPending = false;

template <class F>
F next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

WDCRWV_API int32_t CT_open(const char* n, int32_t a, int32_t b)
{
    static auto f = next<int32_t (*)(const char*, int32_t, int32_t)>("CT_open");
    return f(n, a, b);
}

WDCRWV_API int32_t CT_close(int32_t h)
{
    static auto f = next<int32_t (*)(int32_t)>("CT_close");
    return f(h);
}

WDCRWV_API int32_t FlashDiskTransmit(int32_t h, int32_t lun, uint8_t* senseLen, uint8_t* sense, uint32_t t,
                                     uint8_t cdbLen, const uint8_t* cdb, int32_t dir, uint32_t* len,
                                     uint8_t* data)
{
    using Fn = int32_t (*)(int32_t, int32_t, uint8_t*, uint8_t*, uint32_t, uint8_t, const uint8_t*, int32_t,
                           uint32_t*, uint8_t*);
    static Fn f = next<Fn>("FlashDiskTransmit");
    if (g_stub) {
        *senseLen = 0;
        switch (cdb[1]) {
        case 0x09: return 1;
        case 0x08:
            std::memcpy(data, g_stubResult.data(), g_stubResult.size());
            *len = uint32_t(g_stubResult.size());
            return 1;
        default:  // the continuation: no more data
            *senseLen = 18;
            sense[2] = 0x09, sense[12] = 0xD2, sense[13] = 0x00;
            *len = 0;
            return 1;
        }
    }
    const auto t0 = Clock::now();
    int32_t r = f(h, lun, senseLen, sense, t, cdbLen, cdb, dir, len, data);
    g_readerSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    if (cdb[1] == 0x08 && g_stubResultPending && r && *senseLen == 0) {
        g_stubResult.assign(data, data + *len);  // the issue's answer, kept for the overhead run
        g_stubResultPending = false;
    }
    if (cdb[1] == 0x09) g_stubResultPending = true;
    return r;
}

WDCRWV_API int32_t ICC_set_NAD(int32_t h, uint8_t nad)
{
    static auto f = next<int32_t (*)(int32_t, uint8_t)>("ICC_set_NAD");
    return f(h, nad);
}

WDCRWV_API uint16_t ICC_tsi_api(int32_t h, uint16_t n, const uint8_t* cmd, uint8_t* rl, uint8_t* resp)
{
    static auto f = next<uint16_t (*)(int32_t, uint16_t, const uint8_t*, uint8_t*, uint8_t*)>("ICC_tsi_api");
    return f(h, n, cmd, rl, resp);
}

}  // extern "C"

namespace {

const char* kCode = "144031100001";
unsigned g_number = 1;  // the disk hands out its stock in order

struct Session {
    std::string root, office12, date;
    bool ready = false;

    Session()
    {
        char tmpl[] = "/tmp/quillet_bench_XXXXXX";
        root = mkdtemp(tmpl);
        const fs::path tool = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "simdisk";
        pid_t pid = fork();
        if (pid == 0) {
            execl(tool.c_str(), "simdisk", "create", "--root", root.c_str(), "--stock", "100000", "--code", kCode,
                  "--first", "1", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return;
        setenv("FI_SIMDISK_DIR", root.c_str(), 1);
        char buf[64];
        if (OpenDisk(0, buf, sizeof buf) || CheckPIN(0, "88888888") || SelectTaxApp(0, 1) || SelectInvoType(9))
            return;
        std::string m3;
        if (quillet::readManageData(0, 3, m3)) return;
        office12 = m3.substr(6, 12);
        if (GetClock(0, buf, sizeof buf)) return;
        date = std::string(buf, 8);
        ready = true;
    }
    ~Session()
    {
        CloseDisk(0);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    std::string record(unsigned number) const
    {
        char num[16];
        std::snprintf(num, sizeof num, "%08u", number);
        std::string r = date + "000000012345" + std::string(84, '0') + office12;
        r += "440300000000000001A0" "91440300MA5ABCDE1234" "440300000000000001A0";
        r += std::string(60, '0') + kCode + num + std::string(20, '0') + "0000000123";
        r += "01991203" + std::string(400, 'c');
        return r;
    }
};

Session& session()
{
    static Session s;
    return s;
}

// Whole issue on the simulated disk (which writes its state file each time).
void BM_IssueOnSimulatedDisk(benchmark::State& state)
{
    Session& s = session();
    if (!s.ready) {
        state.SkipWithError("simulated disk not ready");
        return;
    }
    std::vector<char> room(quillet::makeoutAnswerWidth() + 1);
    g_readerSeconds = 0;
    double total = 0;
    for (auto _ : state) {
        const std::string rec = s.record(g_number);
        const auto t0 = Clock::now();
        int r = MakeoutInvo(0, 0, rec.c_str(), room.data(), int32_t(room.size()));
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        if (r != 0) {
            state.SkipWithError("issue refused");
            break;
        }
        ++g_number;
    }
    state.counters["invoices/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (state.iterations() > 0)
        state.counters["library_us/invoice"] = (total - g_readerSeconds) * 1e6 / double(state.iterations());
}
BENCHMARK(BM_IssueOnSimulatedDisk)->Iterations(300)->Unit(benchmark::kMillisecond);

// The library's own work per issue: packing, the command and its result,
// the printed code; the disk answers at once with a stored result.
void BM_IssueLibraryOverhead(benchmark::State& state)
{
    Session& s = session();
    if (!s.ready) {
        state.SkipWithError("simulated disk not ready");
        return;
    }
    std::vector<char> room(quillet::makeoutAnswerWidth() + 1);
    const std::string rec = s.record(g_number++);
    g_stub = false;
    g_stubResult.clear();
    if (MakeoutInvo(0, 0, rec.c_str(), room.data(), int32_t(room.size())) != 0 || g_stubResult.empty()) {
        state.SkipWithError("first issue failed");
        return;
    }
    const std::string expected = room.data();
    g_stub = true;
    for (auto _ : state) {
        int r = MakeoutInvo(0, 0, rec.c_str(), room.data(), int32_t(room.size()));
        if (r != 0 || expected != room.data()) {
            state.SkipWithError("issue answer differs");
            break;
        }
    }
    g_stub = false;
    state.counters["invoices/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IssueLibraryOverhead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
