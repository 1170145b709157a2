// The upgrade run waits while an invoicing frame runs. The frame is a real
// process under the frame's name, seen by every program of the machine, so this
// program runs alone (see tests/CMakeLists.txt): no other upgrade test waits
// for it, and nothing else disturbs its rounds.
#include "tests/support/temp_folder.h"
#include "tests/upgrade/upgrade_fixture.h"
#include "upgrade/frame_processes.h"
#include "upgrade/uo_internet.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using upgrade::uo_internet;
using upgrade_test::Demo;

// A program run under the name of the invoicing frame.
class FakeFrame {
public:
    explicit FakeFrame(const fs::path& folder)
    {
        const fs::path exe = folder / "tolvmernapp";
        fs::copy_file("/bin/sleep", exe, fs::copy_options::overwrite_existing);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl(exe.c_str(), "tolvmernapp", "60", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Until exec has happened the child still runs the test program.
        for (int i = 0; i < 2000 && !upgrade::programRunning("tolvmernapp"); ++i)
            ::usleep(1000);
    }
    ~FakeFrame() { end(); }
    void end()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
};

TEST(UpgradeRun, WaitsWhileTheInvoicingFrameRuns)
{
    Demo s;
    s.server->addPackage("00000", "1", "2", {{"bin/app.txt", "app 2"}});
    ASSERT_TRUE(s.server->publishList());
    fitest::TempFolder bin("fi_upg_frame_");
    FakeFrame frame(bin.path());
    ASSERT_TRUE(upgrade::programRunning("tolvmernapp"));
    EXPECT_FALSE(upgrade::programRunning("tolvmern"));
    EXPECT_FALSE(upgrade::programRunning("olvmernapp"));
    EXPECT_NE(upgrade::runningExecutables().find("/tolvmernapp\r"), std::string::npos);

    uo_internet u;
    int notices = 0;
    std::vector<int> waits;
    u.openPopup = [&] {
        ++notices;
        EXPECT_EQ(s.inst.read("bin/app.txt"), "old app");
    };
    u.wait = [&](int ms) {
        waits.push_back(ms);
        if (waits.size() == 3)
            frame.end();
    };
    EXPECT_EQ(u.of_upgrade_program(false), 1);
    EXPECT_EQ(notices, 3);
    EXPECT_EQ(waits, (std::vector<int>(3, uo_internet::kRoundMs)));
    EXPECT_EQ(s.inst.read("bin/app.txt"), "app 2");
}

} // namespace
