// Entry point of every test program. The build folders are baked in so that a
// test finds the programs and shared libraries of the build however it is run
// (through CTest or by hand); values already in the environment win. The
// print system is the program's own, whatever the environment says.
#include "tests/support/print_system.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("FI_SOURCE_DIR", FI_SOURCE_DIR_DEFAULT, 0);
    setenv("FI_BIN_DIR", FI_BIN_DIR_DEFAULT, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fitest::OwnPrintSystem printSystem;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
