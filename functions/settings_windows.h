#pragma once
// Registers the module's settings windows with the module's window registry,
// by class name.
namespace fifunctions {
void registerSettingsWindows();
}
