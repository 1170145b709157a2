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
ProgramRun runModule(const std::string& input, const fs::path& dir, const std::function<bool()>& enough = {},
                     const std::string& simdisk = "")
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

TEST(KesrmoduleProgram, AcceptedStringOpensAndSetsUpTheDatabase)
{
    simdisk::TempSimDisk disks;
    const fs::path dir = fs::path(disks.root()) / "install";
    fs::create_directories(dir / "database");
    fs::create_directories(dir / "ini");
    const fs::path db = dir / "database" / "tolvmern.mdb";
    std::ofstream(db).close();

    // The program has no function window registered for the code, so it
    // waits on its refusal message once the database is ready; that is
    // where the test ends it.
    auto tablesReady = [&] {
        rt::Transaction tx;
        return fs::file_size(db) > 0 && tx.connect(db.string()) && tx.tableExists("ta000101") &&
               tx.tableExists("tn000203");
    };
    const std::string s =
        fiinvoice::formatModuleParamsGbk({"661000000001", "1", "88888888", "9", "开票员", "00010001", ""});
    const ProgramRun r = runModule(s, dir, tablesReady, disks.root());
    EXPECT_TRUE(r.stopped) << r.err;
    EXPECT_FALSE(r.timedOut);
    EXPECT_TRUE(tablesReady());
}
