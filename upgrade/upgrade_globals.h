#pragma once
// Globals of the upgrade program: the module description files the upgrade
// window lists before each run.
#include <string>
#include <vector>

extern std::vector<std::string> gs_xml_filename;
extern int gi_xml_total;

namespace upgrade {
// Lists "iniA/" (style "0") or "iniB/" (any other style) of the installation
// into gs_xml_filename and gi_xml_total, in name order.
void listModuleDescriptions(const std::string& style);
} // namespace upgrade
