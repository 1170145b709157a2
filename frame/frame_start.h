#pragma once
// The frame program's start: database, system tables, splash and login, in
// this order. Kept apart from main() so that tests run the same road.
#include <string>

namespace frm {

// The installation setting that names the data source the frame shares with
// the module program.
inline constexpr const char* kModuleSettingsFile = "ini/kesrmodule.ini";

enum class StartResult {
    LoggedIn,           // the login answered "1"
    Cancelled,          // the login answered "0"; the connection is closed
    DatabaseFailed,     // connection or system tables failed (message shown); closed
};

// Wires the frame's error window (title alone, exit through the frame's
// database service).
void installFrameErrorWindow();

StartResult startFrame();

// Opens the main window after a login and returns once it has closed (its
// closing has backed the database up and closed the connection).
void runMainWindow();

} // namespace frm
