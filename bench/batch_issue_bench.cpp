// The batch issue loop over 1,000 imported invoices (FI_BENCH_INVOICES sets
// another count), headless, on a simulated tax-control disk and a real
// database file: import, then every invoice checked, saved, issued, read back
// by the device library and committed with its code (upload off).
//
// The reader functions below stand in front of the simulated reader library
// and time what it spends, as quillet_bench does, so that the client's own
// time is the loop's time less the device's. Beside it, the raw cost of
// issuing and reading back as many invoices straight through the device
// library's exports on a fresh disk. Printed: loop, device, client time
// (loop minus device), raw cost, and the loop against the raw cost. Goal:
// client time under 2 s for 1,000 invoices.
#include "device/quillet/quillet.h"
#include "device/quillet/wdcrwv.h"
#include "functions/batch/w_plkj_plkj.h"
#include "functions/batch/w_plkj_plkj_czjg.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "services/nvo_database.h"
#include "tests/support/module_ground.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double g_readerSeconds = 0;

template <class F>
F next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Times the body and adds it to the reader's share.
template <class F>
auto timed(F&& f)
{
    const auto t0 = Clock::now();
    auto r = f();
    g_readerSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    return r;
}

} // namespace

extern "C" {

WDCRWV_API int32_t CT_open(const char* n, int32_t a, int32_t b)
{
    static auto f = next<int32_t (*)(const char*, int32_t, int32_t)>("CT_open");
    return timed([&] { return f(n, a, b); });
}

WDCRWV_API int32_t CT_close(int32_t h)
{
    static auto f = next<int32_t (*)(int32_t)>("CT_close");
    return timed([&] { return f(h); });
}

WDCRWV_API int32_t FlashDiskTransmit(int32_t h, int32_t lun, uint8_t* senseLen, uint8_t* sense, uint32_t t,
                                     uint8_t cdbLen, const uint8_t* cdb, int32_t dir, uint32_t* len, uint8_t* data)
{
    using Fn = int32_t (*)(int32_t, int32_t, uint8_t*, uint8_t*, uint32_t, uint8_t, const uint8_t*, int32_t,
                           uint32_t*, uint8_t*);
    static Fn f = next<Fn>("FlashDiskTransmit");
    return timed([&] { return f(h, lun, senseLen, sense, t, cdbLen, cdb, dir, len, data); });
}

WDCRWV_API int32_t ICC_set_NAD(int32_t h, uint8_t nad)
{
    static auto f = next<int32_t (*)(int32_t, uint8_t)>("ICC_set_NAD");
    return timed([&] { return f(h, nad); });
}

WDCRWV_API uint16_t ICC_tsi_api(int32_t h, uint16_t n, const uint8_t* cmd, uint8_t* rl, uint8_t* resp)
{
    static auto f = next<uint16_t (*)(int32_t, uint16_t, const uint8_t*, uint8_t*, uint8_t*)>("ICC_tsi_api");
    return timed([&] { return f(h, n, cmd, rl, resp); });
}

} // extern "C"

namespace {

const char* const kDisk = "661000000001";
const char* const kCode = "144031100001";

int invoicesWanted()
{
    const char* n = std::getenv("FI_BENCH_INVOICES");
    return n ? std::max(1, std::atoi(n)) : 1000;
}

simdisk::DiskSpec benchDisk(int n)
{
    simdisk::DiskSpec s;
    s.stock = static_cast<uint32_t>(n + 10);
    s.singleLimit = 100000000;        // 1,000,000.00
    s.positiveLimit = 100000000000;   // 1,000,000,000.00
    return s;
}

std::string invoiceFile(int n)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<fpmx>\r\n";
    for (int i = 1; i <= n; ++i)
        s += "<fpmx_row><shrmc>广州收货贸易有限公司" + std::to_string(i) +
             "</shrmc><shrdm>44010611112222X</shrdm><fhrmc>深圳发货实业有限公司</fhrmc><fhrdm>440300333344445</fhrdm>"
             "<spfmc>广州受票贸易有限公司</spfmc><spfdm>440106987654321</spfdm><cyrmc>深圳示例运输有限公司</cyrmc>"
             "<cyrdm>440301123456789</cyrdm><dzmc>深圳－广州</dzmc><yshwxx>电子元件</yshwxx><slv>11</slv>"
             "<czch>粤B12345</czch><ccdw>10吨</ccdw><skr>收款</skr><fhr>复核</fhr><child_row_qtxm>"
             "<child_qtxm><xmmc>运费</xmmc><sjje>1110</sjje><sfhs>1</sfhs></child_qtxm>"
             "<child_qtxm><xmmc>装卸费</xmmc><sjje>100</sjje><sfhs>0</sfhs></child_qtxm>"
             "</child_row_qtxm></fpmx_row>\r\n";
    return rt::toGbk(s + "</fpmx>\r\n");
}

// Closes at once: the run's result list is not part of the measure.
struct NoResultList : rt::Window {
    NoResultList() : rt::Window("w_plkj_plkj_czjg") {}
    long open() override
    {
        rt::close(*this);
        return 0;
    }
};

struct Figures {
    double importSeconds = 0, loopSeconds = 0, deviceSeconds = 0, rawSeconds = 0, rawDeviceSeconds = 0;
    long issued = 0;
    std::string firstFailure;
};

struct Window : fifunctions::w_plkj_plkj {
    std::string path;
    Figures* figures = nullptr;
    rt::ScriptedMessageService* boxes = nullptr;
    void ue_open() override
    {
        w_plkj_plkj::ue_open();
        if (!isOpen()) return;
        const auto t0 = Clock::now();
        importFile(path);
        figures->importSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
        pb_select_all_clicked();
        boxes->queueAnswer(1);
        g_readerSeconds = 0;
        const auto t1 = Clock::now();
        pb_make_clicked();
        figures->loopSeconds = std::chrono::duration<double>(Clock::now() - t1).count();
        figures->deviceSeconds = g_readerSeconds;
        for (long r = 1; r <= ids_result->rowcount(); ++r)
            if (ids_result->getitemstring(r, "czjg") == "开具成功")
                ++figures->issued;
            else if (figures->firstFailure.empty())
                figures->firstFailure = ids_result->getitemstring(r, "sbyy");
        rt::close(*this);
    }
};

// Issues and reads back `n` invoices straight through the library's exports.
bool rawRun(int n, double& seconds, double& device)
{
    simdisk::TempSimDisk disks(benchDisk(n));
    disks.useForThisProcess();
    char buf[64];
    if (OpenDisk(0, buf, sizeof buf) || CheckPIN(0, "88888888") || SelectTaxApp(0, 1) || SelectInvoType(9)) return false;
    std::string m3;
    if (quillet::readManageData(0, 3, m3)) return false;
    const std::string office12 = m3.substr(6, 12);
    if (GetClock(0, buf, sizeof buf)) return false;
    const std::string date(buf, 8);
    std::vector<char> room(quillet::makeoutAnswerWidth() + 1);
    std::vector<char> detail(1 << 20);
    g_readerSeconds = 0;
    const auto t0 = Clock::now();
    for (int i = 1; i <= n; ++i) {
        char num[16];
        std::snprintf(num, sizeof num, "%08d", i);
        std::string r = date + "000000012345" + std::string(84, '0') + office12;
        r += "440300000000000001A0" "91440300MA5ABCDE1234" "440300000000000001A0";
        r += std::string(60, '0') + kCode + num + std::string(20, '0') + "0000000123";
        r += "01991203" + std::string(400, 'c');
        if (MakeoutInvo(0, 0, r.c_str(), room.data(), int32_t(room.size())) != 0) return false;
        const std::string cond = std::string(kCode) + num + "0001";
        if (ReadInvoDetail(0, cond.c_str(), detail.data(), int32_t(detail.size())) != 0) return false;
    }
    seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    device = g_readerSeconds;
    CloseDisk(0);
    return true;
}

void BM_BatchIssueLoop(benchmark::State& state)
{
    const int n = invoicesWanted();
    Figures f;
    for (auto _ : state) {
        {
            simdisk::TempSimDisk disks(benchDisk(n));
            fitest::layModuleGround(disks, kDisk);
            gi_num_qtxm1 = 3;
            rt::ScriptedMessageService boxes;
            rt::ScopedMessageService scope{boxes};
            nvo_database database;
            if (!database.of_database_open() || !database.of_database_create(gstr_datastore)) {
                state.SkipWithError("database not ready");
                return;
            }
            fifunctions::registerBatchWindows();
            fiinvoice::registerModuleWindow("w_plkj_plkj_czjg", [] { return std::make_unique<NoResultList>(); });
            const std::string path = (std::filesystem::path(disks.root()) / "batch.xml").string();
            std::ofstream(path, std::ios::binary) << invoiceFile(n);
            Window w;
            w.path = path;
            w.figures = &f;
            w.boxes = &boxes;
            rt::open(w);
            database.of_database_close(gstr_datastore, false);
            rt::sqlca().disconnect();
            rt::setInstallDir("");
        }
        if (!rawRun(n, f.rawSeconds, f.rawDeviceSeconds)) {
            state.SkipWithError("raw issue through the exports failed");
            return;
        }
    }
    if (f.issued != n) {
        std::printf("issued %ld of %d; first failure: %s\n", f.issued, n, f.firstFailure.c_str());
        state.SkipWithError("not every invoice was issued");
    }
    const double client = f.loopSeconds - f.deviceSeconds;
    state.counters["invoices"] = double(n);
    state.counters["import_s"] = f.importSeconds;
    state.counters["loop_s"] = f.loopSeconds;
    state.counters["device_s"] = f.deviceSeconds;
    state.counters["client_s"] = client;
    state.counters["raw_s"] = f.rawSeconds;
    state.counters["loop_per_raw"] = f.rawSeconds > 0 ? f.loopSeconds / f.rawSeconds : 0;
    std::printf("%d invoices: import %.3f s, loop %.3f s, device %.3f s, client %.3f s (goal < 2 s per 1,000); "
                "raw issue and read-back %.3f s (device %.3f s); loop / raw %.1f\n",
                n, f.importSeconds, f.loopSeconds, f.deviceSeconds, client, f.rawSeconds, f.rawDeviceSeconds,
                f.rawSeconds > 0 ? f.loopSeconds / f.rawSeconds : 0.0);
}
BENCHMARK(BM_BatchIssueLoop)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
