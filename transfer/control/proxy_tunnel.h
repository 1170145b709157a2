#pragma once
// The proxy side of the reachability test: connect to the proxy, then ask it
// for a tunnel to the server by HTTP CONNECT, SOCKS4 or SOCKS5.
#include <cstdint>
#include <string>

namespace varn2 {

class ProxyTunnel {
public:
    enum Result { Open = 0, NotConnected = 2, Refused = 3 };

    int m_nProxyType = 3;
    std::string m_strUser;
    std::string m_strPassword;
    std::string m_strProxyHost;
    std::uint16_t m_nProxyPort = 0;
    bool m_bConnected = false;
    std::string m_strError;
    std::uint32_t m_dwError = 0;

    // Waits for the proxy connection and for each answer at most this long.
    int connectTimeoutMs = 5000;
    int answerTimeoutMs = 5000;

    // Connects a new socket to the proxy: 0 and the socket in fd, or 1.
    int ConnectProxyServer(int& fd);
    // The tunnel step on a connected socket.
    int Tunnel(int fd, const std::string& server, long port);

    // What the CONNECT request carries for the current settings.
    std::string connectRequest(const std::string& server, long port) const;

private:
    int ConnectByHttp(int fd, const std::string& server, long port);
    int ConnectBySock4(int fd, const std::string& server, long port);
    int ConnectBySock5(int fd, const std::string& server, long port);
};

} // namespace varn2
