#pragma once
// Globals of the upgrade program: the module description files the upgrade
// window lists before each run.
#include <functional>
#include <string>
#include <vector>

extern std::vector<std::string> gs_xml_filename;
extern int gi_xml_total;

namespace upgrade {
// Lists "iniA/" (style "0") or "iniB/" (any other style) of the installation
// into gs_xml_filename and gi_xml_total, in name order.
void listModuleDescriptions(const std::string& style);
// Deletes every file of the folder (its folders stay), after one pause of
// pauseMs when there is any; a file that cannot be deleted stays.
void emptyWorkFolder(const std::string& folder, const std::function<void(int)>& wait, int pauseMs);
} // namespace upgrade
