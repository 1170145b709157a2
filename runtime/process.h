#pragma once
// Starting another program of the installation: the program is a path
// inside the installation folder (as the definitions write it,
// ".\tolvxml.exe"), started directly with an argument vector -- no shell, so
// no argument is ever read as a command -- and not waited for.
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

} // namespace rt
