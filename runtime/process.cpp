#include "runtime/process.h"

#include "runtime/installation.h"

#include "runtime/text.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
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

namespace {

// Starts `program` with `args` in the installation folder, its standard input
// read from `stdinFd` when that is not -1; posix_spawn's result.
int spawnInInstallation(const std::string& program, const std::vector<std::string>& args, int stdinFd, pid_t& pid)
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd != -1)
        posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);   // dup2 clears close-on-exec on stdin only
    const std::string dir = installDir();
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

} // namespace

long startProgram(const std::string& relative, const std::vector<std::string>& args)
{
    const std::string program = resolveProgram(relative);
    if (program.empty()) return -1;
    pid_t pid = -1;
    if (spawnInInstallation(program, args, -1, pid) != 0) return -1;
    // Reap the child whenever it ends, so it never lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return pid;
}

namespace {

// Writes all of `bytes` to `fd`. A child that has already gone turns the
// write into EPIPE instead of a SIGPIPE that would end this program.
bool writeAll(int fd, const std::string& bytes)
{
    sigset_t pipeOnly, previous;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
    std::size_t done = 0;
    bool ok = true;
    bool broken = false;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            broken = errno == EPIPE;
            break;
        }
        done += std::size_t(n);
    }
    if (broken) {
        const timespec none{0, 0};
        sigtimedwait(&pipeOnly, nullptr, &none);   // take back the signal the failed write raised
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

} // namespace

long startProgramWithInput(const std::string& relative, const std::vector<std::string>& args, std::string& input)
{
    struct Wipe {
        std::string& s;
        ~Wipe()
        {
            wipeText(s);
            s.clear();
        }
    } wipe{input};
    const std::string program = resolveProgram(relative);
    if (program.empty()) return -1;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    pid_t pid = -1;
    const int rc = spawnInInstallation(program, args, fds[0], pid);
    ::close(fds[0]);
    if (rc != 0) {
        ::close(fds[1]);
        return -1;
    }
    writeAll(fds[1], input);   // a child that reads nothing simply gets less
    ::close(fds[1]);
    return pid;
}

int waitProgram(long pid, const std::function<void()>& pump)
{
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid_t(pid), &status, WNOHANG);
        if (r == pid_t(pid)) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0 && errno != EINTR) return -1;
        if (pump) pump();
        const timespec step{0, 20 * 1000 * 1000};
        nanosleep(&step, nullptr);
    }
}

} // namespace rt
