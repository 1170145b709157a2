#include "tests/transfer/transfer_fixture.h"

#include <arpa/inet.h>
#include <csignal>
#include <ctime>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace transfer_test {

std::string readAll(const fs::path& file) { return fitest::readBytes(file); }

void writeAll(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    fitest::writeBytes(file, bytes);
}

std::string todaysLog(const fs::path& install)
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d.LOG", &tm);
    return readAll(install / "LOG" / buf);
}

const simtax::TestPki& testPki()
{
    static TempFolder folder;
    static simtax::TestPki pki;
    static bool made = [] {
        std::string why;
        if (!simtax::makeTestPki(folder.path().string(), pki, &why))
            throw std::runtime_error(why);
        return true;
    }();
    (void)made;
    return pki;
}

void writeTlsSettings(const fs::path& install, const std::string& caFile, const std::string& clientCert,
                      const std::string& clientKey)
{
    writeAll(install / "ini" / "config.ini", "[VARN2]\r\nCAFile=" + caFile + "\r\nClientCert=" + clientCert
                                                 + "\r\nClientKey=" + clientKey + "\r\n");
}

int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

namespace {

bool portAnswers(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

} // namespace

namespace {

// Starts the program (no shell) with stdin from /dev/null and its output to `out`.
pid_t spawn(const std::vector<std::string>& argv, int out)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(out < 0 ? null : out, 1);
        ::dup2(out < 0 ? null : out, 2);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

} // namespace

int runProgram(const std::vector<std::string>& argv, std::string* output)
{
    int pipefd[2];
    if (::pipe(pipefd) != 0)
        return -1;
    const pid_t pid = spawn(argv, pipefd[1]);
    ::close(pipefd[1]);
    if (pid < 0) {
        ::close(pipefd[0]);
        return -1;
    }
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0)
        out.append(buf, std::size_t(n));
    ::close(pipefd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (output)
        *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ChildProxy::~ChildProxy() { stop(); }

bool ChildProxy::launch(const std::vector<std::string>& argv)
{
    const pid_t pid = spawn(argv, -1);
    if (pid < 0) {
        why_ = "fork failed";
        return false;
    }
    pid_ = pid;
    for (int i = 0; i < 100; ++i) {
        if (portAnswers(port_))
            return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            why_ = argv[0] + " ended at start (exit " + std::to_string(WEXITSTATUS(status)) + ")";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    why_ = argv[0] + " does not listen";
    stop();
    return false;
}

bool ChildProxy::startTinyproxy(const fs::path& folder, const std::string& user, const std::string& password)
{
    port_ = freeLoopbackPort();
    const fs::path conf = folder / "tinyproxy.conf";
    std::string text = "Port " + std::to_string(port_) + "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                       "Allow 127.0.0.1\nLogLevel Critical\nLogFile \"" + (folder / "tinyproxy.log").string() + "\"\n"
                       "PidFile \"" + (folder / "tinyproxy.pid").string() + "\"\n";
    if (::getuid() == 0)
        text += "User root\nGroup root\n";
    if (!user.empty())
        text += "BasicAuth " + user + " " + password + "\n";
    writeAll(conf, text);
    return launch({"tinyproxy", "-d", "-c", conf.string()});
}

bool ChildProxy::startMicrosocks(const std::string& user, const std::string& password)
{
    port_ = freeLoopbackPort();
    std::vector<std::string> argv{"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port_)};
    if (!user.empty()) {
        argv.insert(argv.end(), {"-u", user, "-P", password});
    }
    return launch(argv);
}

void ChildProxy::stop()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
}

} // namespace transfer_test
