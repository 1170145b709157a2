#pragma once
// A small SOCKS4 (and 4a) proxy on 127.0.0.1 for the tests: it opens the
// asked connection and relays bytes both ways until either side closes.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace simtax {

class Socks4Responder {
public:
    Socks4Responder() = default;
    ~Socks4Responder();
    Socks4Responder(const Socks4Responder&) = delete;
    Socks4Responder& operator=(const Socks4Responder&) = delete;

    // Listens on an ephemeral port; the port, or -1.
    int start();
    void stop();
    // Refuses every request (answer code 91).
    void refuse(bool on) { refuse_ = on; }
    // The "address:port" texts of the requests seen (a 4a name as the address).
    std::vector<std::string> requests() const;

private:
    void acceptLoop();
    void serve(int fd);

    int listenFd_ = -1;
    int port_ = -1;
    std::atomic<bool> refuse_{false};
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::vector<std::string> requests_;
};

} // namespace simtax
