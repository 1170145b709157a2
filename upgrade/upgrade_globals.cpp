#include "upgrade/upgrade_globals.h"

#include "runtime/installation.h"

#include <algorithm>
#include <filesystem>

std::vector<std::string> gs_xml_filename;
int gi_xml_total = 0;

namespace upgrade {

void listModuleDescriptions(const std::string& style)
{
    namespace fs = std::filesystem;
    const std::string folder = style == "0" ? "iniA/" : "iniB/";
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(rt::installDir()) / folder, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file(ec))
            names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    gs_xml_filename.clear();
    for (const std::string& n : names)
        gs_xml_filename.push_back(folder + n);
    gi_xml_total = int(names.size());
}

void emptyWorkFolder(const std::string& folder, const std::function<void(int)>& wait, int pauseMs)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (!it->is_directory(ec))
            files.push_back(it->path());
    if (!files.empty())
        wait(pauseMs);
    for (const fs::path& f : files)
        fs::remove(f, ec);
}

} // namespace upgrade
