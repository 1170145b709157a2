// Starting a program of the installation: an argument vector, no shell, the
// program only from inside the installation folder.
#include "runtime/installation.h"
#include "runtime/process.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct ProgramStart : ::testing::Test {
    ProgramStart()
    {
        fs::create_directories(dir / "tools");
        rt::setInstallDir(dir.string());
        write("tools/echoargs", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$PWD/args.tmp\"\n"
                                "mv \"$PWD/args.tmp\" \"$PWD/args\"\n");
    }
    ~ProgramStart() override
    {
        rt::setInstallDir("");
    }
    void write(const std::string& rel, const std::string& text)
    {
        std::ofstream(dir / rel) << text;
        fs::permissions(dir / rel, fs::perms::owner_all);
    }
    std::string args()
    {
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(dir / "args");
            if (in) {
                std::stringstream s;
                s << in.rdbuf();
                return s.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return "(none)";
    }
    fitest::TempFolder dir{"fi_process_"};
};

} // namespace

TEST_F(ProgramStart, ArgumentsArriveAsTheyAreWithoutAShell)
{
    EXPECT_GT(rt::startProgram(".\\tools\\echoargs", {"a b", "$(touch pwned)", "c;d", ""}), 0);
    EXPECT_EQ(args(), "[a b][$(touch pwned)][c;d][]");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST_F(ProgramStart, AWindowsNameFindsTheProgramWithoutItsExtension)
{
    EXPECT_EQ(rt::resolveProgram(".\\tools\\echoargs.exe"), (dir / "tools/echoargs").string());
    EXPECT_GT(rt::startProgram("tools/echoargs.exe", {"x"}), 0);
    EXPECT_EQ(args(), "[x]");
}

TEST_F(ProgramStart, OnlyExecutablesInsideTheInstallation)
{
    std::ofstream(dir / "tools" / "plain") << "not a program";
    for (const char* name : {"tools/missing", "tools/plain", "../bin/sh", "/bin/sh", "tools"})
        EXPECT_EQ(rt::startProgram(name, {}), -1) << name;
}

// The bytes handed over arrive on standard input and nowhere else: not in
// the arguments, not in the environment; the pipe ends so the child reads to
// its end; the caller waits for its status while its own events go on.
TEST_F(ProgramStart, InputGoesDownAPrivatePipeAndTheStatusComesBack)
{
    write("tools/recorder", "#!/bin/sh\ncat > \"$PWD/stdin\"\nprintf '%s' \"$*\" > \"$PWD/argv\"\n"
                            "env > \"$PWD/env\"\nexit 7\n");
    const std::string sent = "60  12  123456789012\xd6\xd0 secret-pin";   // GBK bytes, no NUL among them
    std::string input = sent;
    const long pid = rt::startProgramWithInput("tools/recorder", {"--x"}, input);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(input.empty());   // the caller's copy is gone at once
    EXPECT_EQ(rt::waitProgram(pid, [] {}), 7);
    auto read = [&](const char* name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    EXPECT_EQ(read("stdin"), sent);
    EXPECT_EQ(read("argv"), "--x");
    EXPECT_EQ(read("env").find("secret-pin"), std::string::npos);
}

TEST_F(ProgramStart, AChildThatReadsNothingOrIsMissingCostsTheCallerNothing)
{
    write("tools/deaf", "#!/bin/sh\nexit 0\n");
    std::string big(1 << 20, 'x');   // more than a pipe holds: the write meets a closed pipe
    const long pid = rt::startProgramWithInput("tools/deaf", {}, big);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(rt::waitProgram(pid, {}), 0);
    std::string input = "pin";
    EXPECT_EQ(rt::startProgramWithInput("tools/missing", {}, input), -1);
    EXPECT_TRUE(input.empty());
    EXPECT_EQ(rt::waitProgram(999999, {}), -1);
}
