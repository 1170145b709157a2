#pragma once
// Enters every function window of this folder in the module's window
// registry by class name, so the host window opens them by module code.
namespace fifunctions {
void registerFunctionWindows();
}
