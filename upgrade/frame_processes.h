#pragma once
// Which programs run on this machine, read from /proc.
#include <string>
#include <string_view>

namespace upgrade {

// The executable path of every process that can be read, each followed by "\r".
std::string runningExecutables();
// True while a process whose executable file is named exactly `name` runs
// (the name alone, not a part of it; a replaced executable still counts).
bool programRunning(std::string_view name);

} // namespace upgrade
