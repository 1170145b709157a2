#pragma once
// Small socket and text helpers shared by the control's pieces.
#include <cstdarg>
#include <string>

namespace varn2 {

// printf into a std::string.
std::string strprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Resolves host (a name or an address) and connects a TCP socket to the
// first address that answers within timeoutMs. Answers the socket, or -1
// with errno-style code in `error` and a text in `why`.
int connectTcp(const std::string& host, unsigned port, int timeoutMs, int& error, std::string& why);

// Sends every byte; false when the connection refused some.
bool sendAll(int fd, const std::string& bytes);

// Reads until `want` bytes have come, the peer closes, or timeoutMs passes
// without data. `stopAt`, when not empty, ends the read once it is seen.
std::string recvUpTo(int fd, std::size_t want, int timeoutMs, const std::string& stopAt = {});

// Host and port of a "host:port" text; false when there is no port.
bool splitHostPort(const std::string& text, std::string& host, unsigned& port);

} // namespace varn2
