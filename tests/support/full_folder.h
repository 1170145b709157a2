#pragma once
// Runs a piece of a test in a child process that sees one folder on a file
// system with no room left: a small tmpfs mounted over it in a private mount
// namespace (as root, or in a user namespace of its own otherwise), filled
// up before the body runs. The rest of the machine never sees it. The body's
// return value becomes the child's exit code.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fitest {

// Exit code of a child that could not mount the full folder; the test
// should then be skipped rather than failed.
inline constexpr int kCannotFillFolder = 77;

inline int inFullFolder(const std::filesystem::path& folder, const std::function<int()>& body)
{
    std::filesystem::create_directories(folder);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() != 0) {
            const uid_t uid = ::geteuid();
            const gid_t gid = ::getegid();
            if (::unshare(CLONE_NEWUSER) != 0) ::_exit(kCannotFillFolder);
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        }
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(kCannotFillFolder);
        {
            std::ofstream filler(folder / ".filler", std::ios::binary);
            const std::string block(4096, 'x');
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
            }
        }
        ::_exit(body());
    }
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    if (pid < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

} // namespace fitest
