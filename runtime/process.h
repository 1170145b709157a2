#pragma once
// Starting another program of the installation: the program is a path
// inside the installation folder (as the definitions write it,
// ".\tolvxml.exe"), started directly with an argument vector -- no shell, so
// no argument is ever read as a command -- and not waited for.
#include <functional>
#include <string>
#include <vector>

namespace rt {

// The program file a relative name stands for: inside the installation
// folder only; a name ending in ".exe" also finds the program without the
// extension. "" when there is no such executable file.
std::string resolveProgram(const std::string& relative);

// Starts the program with `args` as its arguments (argv[1] on), its working
// folder the installation folder. Answers the process id, or -1 when the
// program is missing or could not be started. The child is reaped in the
// background; the caller never waits.
long startProgram(const std::string& relative, const std::vector<std::string>& args);

// Starts the program as startProgram does, with `input` as its standard
// input: the bytes go down a pipe that only the two processes hold, which is
// then closed, so they never appear on a command line, in the environment or
// in a file. `input` is overwritten and emptied whatever happens. The child is
// not reaped: waitProgram does. Answers the process id, or -1 when the program
// is missing or could not be started.
long startProgramWithInput(const std::string& relative, const std::vector<std::string>& args, std::string& input);

// Waits until the child `pid` ends, running `pump` about every 20 ms meanwhile
// so that the caller's events are still served. Answers its exit status, or
// -1 when it was killed by a signal or is no child of ours.
int waitProgram(long pid, const std::function<void()>& pump);

} // namespace rt
