#pragma once
// Registers the tax-control disk query windows with the module's window
// registry, by class name.
namespace fifunctions {
void registerSkcxWindows();
}
