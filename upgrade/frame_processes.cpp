#include "upgrade/frame_processes.h"

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

namespace upgrade {

namespace {

std::vector<std::string> processIds()
{
    std::vector<std::string> ids;
    DIR* d = ::opendir("/proc");
    if (d == nullptr)
        return ids;
    while (const dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        bool digits = !name.empty();
        for (char c : name)
            digits = digits && std::isdigit(static_cast<unsigned char>(c));
        if (digits)
            ids.push_back(std::move(name));
    }
    ::closedir(d);
    return ids;
}

std::string executableOf(const std::string& pid)
{
    char buf[4096];
    const ssize_t n = ::readlink(("/proc/" + pid + "/exe").c_str(), buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    std::string path(buf, std::size_t(n));
    // An executable replaced on disk while it runs still counts as that program.
    static const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    return path;
}

std::string baseName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string runningExecutables()
{
    std::string list;
    for (const std::string& pid : processIds()) {
        const std::string exe = executableOf(pid);
        if (!exe.empty())
            list += exe + "\r";
    }
    return list;
}

bool programRunning(std::string_view name)
{
    for (const std::string& pid : processIds()) {
        const std::string exe = executableOf(pid);
        if (!exe.empty()) {
            if (baseName(exe) == name)
                return true;
            continue;
        }
        // A process whose executable we may not read: its command name, which
        // the kernel keeps whole for names this short.
        std::ifstream comm("/proc/" + pid + "/comm");
        std::string command;
        if (comm && std::getline(comm, command) && command == name)
            return true;
    }
    return false;
}

} // namespace upgrade
