#include "runtime/process.h"

#include "runtime/installation.h"

#include <cerrno>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace rt {

std::string resolveProgram(const std::string& relative)
{
    std::vector<std::string> names{relative};
    const std::string ext = ".exe";
    if (relative.size() > ext.size() && relative.compare(relative.size() - ext.size(), ext.size(), ext) == 0)
        names.push_back(relative.substr(0, relative.size() - ext.size()));
    for (const std::string& n : names) {
        const auto path = installPath(n);
        if (!path) continue;
        std::error_code ec;
        if (std::filesystem::is_regular_file(*path, ec) && ::access(path->c_str(), X_OK) == 0) return *path;
    }
    return {};
}

long startProgram(const std::string& relative, const std::vector<std::string>& args)
{
    const std::string program = resolveProgram(relative);
    if (program.empty()) return -1;
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string dir = installDir();
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    // Reap the child whenever it ends, so it never lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return pid;
}

} // namespace rt
