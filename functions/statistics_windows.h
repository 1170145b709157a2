#pragma once
// Registers the statistics windows with the module host by class name.
namespace fifunc {
void registerStatisticsWindows();
}
