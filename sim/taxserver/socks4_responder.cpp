#include "sim/taxserver/socks4_responder.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace simtax {

namespace {

bool readExact(int fd, unsigned char* buf, std::size_t n)
{
    std::size_t got = 0;
    while (got < n) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) return false;
        const ssize_t r = ::recv(fd, buf + got, n - got, 0);
        if (r <= 0) return false;
        got += std::size_t(r);
    }
    return true;
}

bool readText(int fd, std::string& out)
{
    unsigned char c = 0;
    while (readExact(fd, &c, 1)) {
        if (c == 0) return true;
        if (out.size() > 255) return false;
        out += char(c);
    }
    return false;
}

void relay(int a, int b)
{
    char buf[8192];
    pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    for (;;) {
        if (::poll(p, 2, 10000) <= 0) return;
        for (int i = 0; i < 2; ++i) {
            if (p[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(p[i].fd, buf, sizeof buf, 0);
                if (n <= 0) return;
                const int to = i == 0 ? b : a;
                ssize_t done = 0;
                while (done < n) {
                    const ssize_t w = ::send(to, buf + done, std::size_t(n - done), MSG_NOSIGNAL);
                    if (w <= 0) return;
                    done += w;
                }
            }
        }
    }
}

} // namespace

Socks4Responder::~Socks4Responder() { stop(); }

int Socks4Responder::start()
{
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return -1;
    }
    port_ = ntohs(addr.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
    return port_;
}

void Socks4Responder::stop()
{
    if (listenFd_ < 0) return;
    stopping_ = true;
    ::shutdown(listenFd_, SHUT_RDWR);
    if (acceptThread_.joinable()) acceptThread_.join();
    ::close(listenFd_);
    listenFd_ = -1;
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (std::thread& t : workers) t.join();
}

std::vector<std::string> Socks4Responder::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void Socks4Responder::acceptLoop()
{
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        workers_.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
        });
    }
}

void Socks4Responder::serve(int fd)
{
    unsigned char head[8];
    std::string user;
    if (!readExact(fd, head, 8) || head[0] != 0x04 || !readText(fd, user)) return;
    const unsigned port = unsigned(head[2]) << 8 | head[3];
    std::string host;
    if (head[4] == 0 && head[5] == 0 && head[6] == 0 && head[7] != 0) {
        if (!readText(fd, host)) // SOCKS4a: the name follows the user id
            return;
    } else {
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, head + 4, text, sizeof text);
        host = text;
    }
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(host + ":" + std::to_string(port));
    }
    unsigned char answer[8] = {0x00, 0x5B, 0, 0, 0, 0, 0, 0};
    int target = -1;
    if (head[1] == 0x01 && !refuse_) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) == 0 && list != nullptr) {
            target = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (target >= 0 && ::connect(target, list->ai_addr, list->ai_addrlen) != 0) {
                ::close(target);
                target = -1;
            }
            ::freeaddrinfo(list);
        }
    }
    if (target >= 0) answer[1] = 0x5A;
    ::send(fd, answer, sizeof answer, MSG_NOSIGNAL);
    if (target < 0) return;
    relay(fd, target);
    ::close(target);
}

} // namespace simtax
