// The companion program started by the positive issuing window: recorded by a
// stand-in that writes the arguments it was given.
#include "tests/issuing/issuing_fixture.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

using namespace issuingtest;
namespace fs = std::filesystem;

namespace {

struct Companion : IssuingTest {
    Companion()
    {
        const fs::path script = install / "tolvxml";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "printf '%s\\n' \"$#\" \"$@\" > \"$PWD/tolvxml.args.tmp\"\n"
                                 "mv \"$PWD/tolvxml.args.tmp\" \"$PWD/tolvxml.args\"\n";
        fs::permissions(script, fs::perms::owner_all);
    }
    // What the stand-in recorded, waiting up to `seconds` for it.
    std::string recorded(double seconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        do {
            std::ifstream in(install / "tolvxml.args");
            if (in) {
                std::stringstream s;
                s << in.rdbuf();
                return s.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < until);
        return "(not started)";
    }
};

} // namespace

TEST_F(Companion, ThePositiveWindowStartsItWithTheTaxOfficeCode)
{
    Probe<w_dzkj_zskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_zskj>(w, [](w_dzkj_zskj&) {}));
    EXPECT_EQ(recorded(10), "1\n14403000000\n");
}

TEST_F(Companion, TheNegativeWindowNeverStartsIt)
{
    Probe<w_dzkj_fskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_fskj>(w, [](w_dzkj_fskj&) {}));
    EXPECT_EQ(recorded(0.5), "(not started)");
}

TEST_F(Companion, OnlyATaxOfficeCodeIsHandedOn)
{
    w_dzkj_zskj w;
    for (const char* code : {"", "123456789012", "1440; touch x", "14403 00000", "１４４"}) {
        w.wf_run_cmd(code);
        EXPECT_EQ(recorded(0.3), "(not started)") << code;
    }
    EXPECT_FALSE(fs::exists(install / "x"));
    w.wf_run_cmd("1");
    EXPECT_EQ(recorded(10), "1\n1\n");
}

TEST_F(Companion, AMissingCompanionIsNoError)
{
    fs::remove(install / "tolvxml");
    Probe<w_dzkj_zskj> w;
    ASSERT_TRUE(openAndLook<w_dzkj_zskj>(w, [](w_dzkj_zskj& win) { EXPECT_TRUE(win.pb_make.enabled()); }));
    EXPECT_EQ(boxes.callCount(), 0u) << boxes.lastCall().text;
}
