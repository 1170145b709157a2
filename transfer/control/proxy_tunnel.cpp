#include "transfer/control/proxy_tunnel.h"

#include "transfer/control/net_util.h"
#include "transfer/control/varn2.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <sys/socket.h>

namespace varn2 {

namespace {

std::string portBytes(long port)
{
    const unsigned p = unsigned(port) & 0xFFFF;
    return {char(p >> 8), char(p & 0xFF)};
}

// The server's IPv4 address, resolving a host name; false when it has none.
bool ipv4Of(const std::string& server, std::string& four)
{
    in_addr a{};
    if (::inet_pton(AF_INET, server.c_str(), &a) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        if (::getaddrinfo(server.c_str(), nullptr, &hints, &list) != 0 || list == nullptr)
            return false;
        a = reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr;
        ::freeaddrinfo(list);
    }
    four.assign(reinterpret_cast<const char*>(&a.s_addr), 4);
    return true;
}

int signedByte(const std::string& s, std::size_t i)
{
    return i < s.size() ? int(static_cast<signed char>(s[i])) : 0;
}

} // namespace

int ProxyTunnel::ConnectProxyServer(int& fd)
{
    int error = 0;
    std::string why;
    fd = connectTcp(m_strProxyHost, m_nProxyPort, connectTimeoutMs, error, why);
    m_dwError = static_cast<std::uint32_t>(error);
    if (fd < 0) {
        m_bConnected = false;
        m_strError = "ConnectProxyServer " + why;
        return 1;
    }
    m_bConnected = true;
    return 0;
}

int ProxyTunnel::Tunnel(int fd, const std::string& server, long port)
{
    if (!m_bConnected)
        return NotConnected;
    switch (m_nProxyType) {
    case 0: return ConnectByHttp(fd, server, port);
    case 1: return ConnectBySock4(fd, server, port);
    case 2: return ConnectBySock5(fd, server, port);
    default:
        m_strError = strprintf("no tunnel exchange for proxy type %d", m_nProxyType);
        return Refused;
    }
}

std::string ProxyTunnel::connectRequest(const std::string& server, long port) const
{
    const unsigned p = unsigned(port) & 0xFFFF;
    if (m_strUser.empty())
        return strprintf("CONNECT %s:%u HTTP/1.1\r\nUser-Agent: MyApp/0.1\r\n\r\n", server.c_str(), p);
    const std::string pair = m_strUser + ":" + m_strPassword;
    std::string token = EncodeBase64(reinterpret_cast<const unsigned char*>(pair.data()), int(pair.size()));
    // A header value is one line: long credentials must not break it.
    std::erase(token, '\r');
    std::erase(token, '\n');
    // The credentials are the proxy's alone: no Authorization line for the server.
    return strprintf("CONNECT %s:%u HTTP/1.1\r\nHost: %s:%u\r\nProxy-Authorization: Basic %s\r\n\r\n",
                     server.c_str(), p, server.c_str(), p, token.c_str());
}

int ProxyTunnel::ConnectByHttp(int fd, const std::string& server, long port)
{
    sendAll(fd, connectRequest(server, port));
    const std::string answer = recvUpTo(fd, 512, answerTimeoutMs, "\r\n\r\n");
    m_dwError = static_cast<std::uint32_t>(errno);
    m_strError = "ConnectByHttp " + answer;
    const bool ok = answer.find("HTTP/1.0 200 Connection established") != std::string::npos
        || answer.find("HTTP/1.1 200 Connection established") != std::string::npos
        || answer.rfind("HTTP/1.1 200", 0) == 0 || answer.rfind("HTTP/1.0 200", 0) == 0;
    return ok ? Open : Refused;
}

int ProxyTunnel::ConnectBySock4(int fd, const std::string& server, long port)
{
    std::string four;
    if (!ipv4Of(server, four)) {
        m_dwError = static_cast<std::uint32_t>(EHOSTUNREACH);
        m_strError = "ConnectBySock4: cannot resolve " + server;
        return Refused;
    }
    std::string req;
    req += char(0x04);
    req += char(0x01);
    req += portBytes(port);
    req += four;
    req += char(0x00);
    sendAll(fd, req);
    const std::string ans = recvUpTo(fd, 8, answerTimeoutMs);
    if (ans.size() >= 2 && ans[0] == 0x00 && static_cast<unsigned char>(ans[1]) == 0x5A)
        return Open;
    m_dwError = static_cast<std::uint32_t>(errno);
    m_strError = strprintf("ConnectBySock4: proxyans->VN=%d,proxyans->CD=%d", signedByte(ans, 0), signedByte(ans, 1));
    return Refused;
}

int ProxyTunnel::ConnectBySock5(int fd, const std::string& server, long port)
{
    const bool auth = !m_strUser.empty();
    std::string greet{char(0x05), char(0x01), char(auth ? 0x02 : 0x00)};
    sendAll(fd, greet);
    const std::string a1 = recvUpTo(fd, 2, answerTimeoutMs);
    if (a1.size() < 2 || a1[0] != 0x05 || (a1[1] != 0x00 && a1[1] != 0x02)) {
        m_dwError = static_cast<std::uint32_t>(errno);
        m_strError = strprintf("ConnectBySock5: proxyans1->Ver=%d,proxyans1->Method=%d", signedByte(a1, 0),
                               signedByte(a1, 1));
        return Refused;
    }
    if (a1[1] == 0x02) {
        if (m_strUser.size() > 255 || m_strPassword.size() > 255) {
            m_strError = "ConnectBySock5: user name or password longer than 255 bytes";
            return Refused;
        }
        std::string sub;
        sub += char(0x01);
        sub += char(m_strUser.size());
        sub += m_strUser;
        sub += char(m_strPassword.size());
        sub += m_strPassword;
        sendAll(fd, sub);
        const std::string a2 = recvUpTo(fd, 2, answerTimeoutMs);
        if (a2.size() < 2 || a2[0] != 0x01 || a2[1] != 0x00) {
            m_dwError = static_cast<std::uint32_t>(errno);
            m_strError = strprintf("ConnectBySock5: authans->Ver=%d,authans->Status=%d", signedByte(a2, 0),
                                   signedByte(a2, 1));
            return Refused;
        }
    }
    std::string req{char(0x05), char(0x01), char(0x00)};
    in_addr a4{};
    in6_addr a6{};
    if (::inet_pton(AF_INET, server.c_str(), &a4) == 1) {
        req += char(0x01);
        req.append(reinterpret_cast<const char*>(&a4.s_addr), 4);
    } else if (::inet_pton(AF_INET6, server.c_str(), &a6) == 1) {
        req += char(0x04);
        req.append(reinterpret_cast<const char*>(&a6), 16);
    } else {
        // A host name goes to the proxy as a name; the proxy resolves it.
        if (server.empty() || server.size() > 255) {
            m_strError = "ConnectBySock5: server name empty or longer than 255 bytes";
            return Refused;
        }
        req += char(0x03);
        req += char(server.size());
        req += server;
    }
    req += portBytes(port);
    sendAll(fd, req);
    const std::string a3 = recvUpTo(fd, 2, answerTimeoutMs);
    if (a3.size() >= 2 && a3[0] == 0x05 && a3[1] == 0x00)
        return Open;
    m_dwError = static_cast<std::uint32_t>(errno);
    m_strError = strprintf("ConnectBySock5: proxyans2->Ver=%d,proxyans2->Rep=%d", signedByte(a3, 0),
                           signedByte(a3, 1));
    return Refused;
}

} // namespace varn2
