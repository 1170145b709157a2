#pragma once
// Runs a piece of a test in a child process that sees one folder read-only.
//
// For an ordinary user the folder's mode is enough (taken back afterwards).
// Root ignores modes, so for root the child gets a private mount namespace in
// which the folder is bind-mounted read-only; the rest of the machine never
// sees it. The body's return value becomes the child's exit code.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace fitest {

// Exit code of a child that could not make the folder read-only; the test
// should then be skipped rather than failed.
inline constexpr int kCannotMakeReadOnly = 77;

inline int inReadOnlyFolder(const std::filesystem::path& folder, const std::function<int()>& body)
{
    struct stat before {};
    if (::stat(folder.c_str(), &before) != 0)
        return kCannotMakeReadOnly;
    const bool root = ::geteuid() == 0;
    if (!root && ::chmod(folder.c_str(), 0555) != 0)
        return kCannotMakeReadOnly;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (root) {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                ::_exit(kCannotMakeReadOnly);
        }
        ::_exit(body());
    }
    int status = 0;
    if (pid > 0)
        ::waitpid(pid, &status, 0);
    if (!root)
        ::chmod(folder.c_str(), before.st_mode & 07777);
    if (pid < 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace fitest
