#pragma once
// Running the programs of this build from a test: found in <build>/bin
// (FI_BIN_DIR), started directly with an argument vector, their output read.
#include <string>
#include <string_view>
#include <vector>

namespace fitest {

// The path of a program of this build.
std::string builtProgram(std::string_view name);

struct ProgramRun {
    int status = -1;   // exit status; -1 when it did not end by itself
    std::string out;   // standard output and standard error, interleaved
};
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args);

// Splits a command line's arguments at blanks (no quoting).
std::vector<std::string> words(std::string_view line);

} // namespace fitest
