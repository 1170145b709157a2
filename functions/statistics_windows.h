#pragma once
// Registers the statistics windows with the module host by class name.
namespace fifunctions {
void registerStatisticsWindows();
}
