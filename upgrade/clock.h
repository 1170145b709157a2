#pragma once
// The one clock seam of the upgrade and companion programs: every pause,
// slide and notice lasts its nominal time multiplied by the scale (1 in the
// programs; tests make it small). A scale may also come from the
// environment variable FI_UPGRADE_TIME_SCALE, for demonstrations.
#include <string>

namespace upgrade {

void setTimeScale(double scale);
// The nominal milliseconds as they are to last now (never negative).
int scaledMs(int nominalMs);
// Pauses for the scaled time, keeping a running event loop responsive.
void pause(int nominalMs);
// Today in the local time zone as "YYYYMMDD".
std::string todayText();

} // namespace upgrade
