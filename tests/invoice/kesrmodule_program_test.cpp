// The module program itself: the parameter string arrives on its standard
// input, and a string it refuses ends it at once, silently, before the
// database is touched.
#include "invoice/module_params.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "sim/disk/setup.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int exitCode = -1;
    bool timedOut = false;
    bool stopped = false;
    std::string err;
};

// Starts kesrmodule with `input` on its pipe and the installation `dir`;
// with `enough`, ends it once that holds (the program then waits on a window).
// `beforeStop` runs on the still running program, just before it is ended.
ProgramRun runModule(const std::string& input, const fs::path& dir, const std::function<bool()>& enough = {},
                     const std::string& simdisk = "", const std::function<void(pid_t)>& beforeStop = {})
{
    const std::string exe = std::string(std::getenv("FI_BIN_DIR")) + "/kesrmodule";
    int in[2], err[2];
    if (::pipe(in) != 0 || ::pipe(err) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::close(in[1]);
        ::close(err[0]);
        ::setenv("FI_INSTALL_DIR", dir.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (!simdisk.empty()) ::setenv("FI_SIMDISK_DIR", simdisk.c_str(), 1);
        ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(err[1]);
    (void)!::write(in[1], input.data(), input.size());
    ::close(in[1]);
    ProgramRun r;
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (enough && enough()) {
            if (beforeStop) beforeStop(pid);
            ::kill(pid, SIGTERM);
            ::waitpid(pid, &status, 0);
            r.stopped = true;
            break;
        }
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            r.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    char buf[4096];
    ssize_t n;
    while ((n = ::read(err[0], buf, sizeof buf)) > 0) r.err.append(buf, static_cast<size_t>(n));
    ::close(err[0]);
    if (!r.timedOut && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}

// How often `needle` occurs in the readable memory of the stopped process `pid`.
int occurrencesInMemory(pid_t pid, const std::string& needle)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::ifstream mem("/proc/" + std::to_string(pid) + "/mem", std::ios::binary);
    int found = 0;
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long from = 0, to = 0;
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, perms) != 3 || perms[0] != 'r') continue;
        if (line.find("[vvar]") != std::string::npos || line.find("[vsyscall]") != std::string::npos) continue;
        // Reservations of that size are a sanitizer's shadow, not the program's data.
        if (to - from > (1ul << 32)) continue;
        std::string bytes(to - from, '\0');
        mem.clear();
        mem.seekg(static_cast<std::streamoff>(from));
        if (!mem.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) continue;
        for (std::size_t at = bytes.find(needle); at != std::string::npos; at = bytes.find(needle, at + 1)) ++found;
    }
    return found;
}

} // namespace

TEST(KesrmoduleProgram, RefusedStringsEndAtOnceWithoutTouchingTheDatabase)
{
    const fitest::TempFolder dir("fi_kesr_");
    fs::create_directories(dir / "database");
    fs::create_directories(dir / "ini");
    std::ofstream(dir / "database" / "tolvmern.mdb").close();

    const std::string good =
        fiinvoice::formatModuleParamsGbk({"661000000001", "1", "88888888", "9", "开票员", "00010001", ""});
    const std::string cases[] = {good.substr(0, 23), "99  " + good.substr(4), good.substr(0, good.size() - 1), ""};
    for (const std::string& c : cases) {
        const ProgramRun r = runModule(c, dir);
        EXPECT_FALSE(r.timedOut) << c;
        EXPECT_EQ(r.exitCode, 2) << c << r.err;
        EXPECT_NE(r.err.find("refused"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("88888888"), std::string::npos) << r.err;
    }
    EXPECT_EQ(fs::file_size(dir / "database" / "tolvmern.mdb"), 0u);
}

TEST(ModuleParamsPipe, ReadsToTheEndAndDropsATrailingLineBreak)
{
    const std::string s = fiinvoice::formatModuleParamsGbk({"661000000001", "1", "8888 8888", "9", "张三", "00010001", ""});
    struct Case { std::string written; std::string read; };
    const Case cases[] = {
        {s, s},
        {s + "\n", s},
        {s + "\r\n", s},
        {std::string(20000, '1'), std::string(20000, '1')},  // cut past the longest string, then refused by the reader
    };
    for (const Case& c : cases) {
        int p[2];
        ASSERT_EQ(::pipe(p), 0);
        std::thread writer([&] {
            (void)!::write(p[1], c.written.data(), c.written.size());
            ::close(p[1]);
        });
        const std::string got = fiinvoice::readModuleParamsPipe(p[0]);
        writer.join();
        ::close(p[0]);
        if (c.written.size() > 10003) {
            EXPECT_GT(got.size(), 10003u);
            EXPECT_FALSE(fiinvoice::parseModuleParamsGbk(got).ok());
        } else {
            EXPECT_EQ(got, c.read);
        }
    }
    const auto parsed = fiinvoice::parseModuleParamsGbk(s);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.params.passwd, "8888 8888");
    EXPECT_EQ(parsed.params.yhmc, "张三");
}

// An installation beside simulated disks, with the empty database file an
// installation ships.
struct ModuleInstallation {
    explicit ModuleInstallation(const simdisk::DiskSpec& spec = {}) : disks(spec)
    {
        fs::create_directories(dir / "database");
        fs::create_directories(dir / "ini");
        std::ofstream(db).close();
    }
    // The program has no function window registered for the code, so it
    // waits on its refusal message once the database is ready; that is
    // where a test ends it.
    bool tablesReady() const
    {
        rt::Transaction tx;
        return fs::file_size(db) > 0 && tx.connect(db.string()) && tx.tableExists("ta000101") &&
               tx.tableExists("tn000203");
    }
    simdisk::TempSimDisk disks;
    const fs::path dir = fs::path(disks.root()) / "install";
    const fs::path db = dir / "database" / "tolvmern.mdb";
};

TEST(KesrmoduleProgram, AcceptedStringOpensAndSetsUpTheDatabase)
{
    ModuleInstallation inst;
    const std::string s =
        fiinvoice::formatModuleParamsGbk({"661000000001", "1", "88888888", "9", "开票员", "00010001", ""});
    const ProgramRun r = runModule(s, inst.dir, [&] { return inst.tablesReady(); }, inst.disks.root());
    EXPECT_TRUE(r.stopped) << r.err;
    EXPECT_FALSE(r.timedOut);
    EXPECT_TRUE(inst.tablesReady());
}

// Once the module has cached the PIN, no copy of the parameter string is left
// anywhere in its memory: not in the host window's open parameter, not in the
// message object, not in a buffer given back to the allocator.
TEST(KesrmoduleProgram, TheParameterStringIsGoneFromMemoryOnceThePinIsCached)
{
    simdisk::DiskSpec spec;
    spec.pin = "73915824";
    ModuleInstallation inst(spec);
    // The PIN with the length field in front of it occurs in the parameter
    // string and nowhere else; the PIN alone is in the cache, as it must be.
    const std::string pinField = fiinvoice::lengthField(8) + spec.pin;
    int withField = -1, alone = -1;
    const std::string s =
        fiinvoice::formatModuleParamsGbk({"661000000001", "1", spec.pin, "9", "开票员", "00010001", ""});
    const ProgramRun r = runModule(s, inst.dir, [&] { return inst.tablesReady(); }, inst.disks.root(), [&](pid_t pid) {
        ::kill(pid, SIGSTOP);
        withField = occurrencesInMemory(pid, pinField);
        alone = occurrencesInMemory(pid, spec.pin);
        ::kill(pid, SIGCONT);
    });
    ASSERT_TRUE(r.stopped) << r.err;
    EXPECT_GT(alone, 0) << "the memory was not read";
    EXPECT_EQ(withField, 0);
}

// The demo start hands the PIN to the module on its pipe only: a PIN left in
// the caller's environment neither steers it nor reaches the program.
TEST(DemoStart, ThePinGoesDownThePipeAndNotThroughTheEnvironment)
{
    const fs::path root = fs::temp_directory_path() / ("fi_demo_start_" + std::to_string(::getpid()));
    fs::create_directories(root / "build" / "bin");
    fs::create_directories(root / "demo" / "database");
    // A stand-in module program that records what it was given.
    const fs::path stand = root / "build" / "bin" / "kesrmodule";
    std::ofstream(stand) << "#!/bin/sh\nenv > \"$FI_INSTALL_DIR/env.txt\"\ncat > \"$FI_INSTALL_DIR/stdin.txt\"\n";
    fs::permissions(stand, fs::perms::owner_all);
    const std::string script = std::string(std::getenv("FI_SOURCE_DIR")) + "/scripts/start-demo.sh";
    const std::string command = "DEMO_PIN=12345678 bash '" + script + "' '" + (root / "build").string() + "' '" +
                                (root / "demo").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string env = read(root / "demo" / "env.txt");
    ASSERT_FALSE(env.empty());
    EXPECT_EQ(env.find("DEMO_PIN"), std::string::npos);
    EXPECT_EQ(env.find("12345678"), std::string::npos);
    EXPECT_EQ(env.find("88888888"), std::string::npos);
    const auto parsed = fiinvoice::parseModuleParamsGbk(read(root / "demo" / "stdin.txt"));
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.params.passwd, "88888888");
    EXPECT_EQ(parsed.params.skpbh, "661000000001");
    fs::remove_all(root);
}
