#pragma once
// Registers the tax-control disk query and update windows with the module's window
// registry, by class name.
namespace fifunctions {
void registerDiskWindows();
}
