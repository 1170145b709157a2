#pragma once
// What every transfer of the control sets on its libcurl handle: the proxy
// of the control's proxy type, the time-outs, and for HTTPS the server check
// and the client certificate of the installation.
#include <curl/curl.h>

#include <chrono>
#include <string>

namespace varn2 {

struct ProxySettings {
    long type = 3;
    std::string httpProxy;    // host:port
    std::string socksProxy;   // host:port
    std::string user;
    std::string password;
};

struct TlsSettings {
    std::string caFile;       // absolute, or empty
    std::string clientCert;   // absolute, or empty
    std::string clientKey;    // absolute, or empty (the key then lies in clientCert)
};

// The installation's TLS settings ("ini/config.ini", section VARN2).
TlsSettings readTlsSettings(const std::string& installDir);

// False for a proxy type without a session (anything but 0 to 3).
bool applyProxy(CURL* curl, const ProxySettings& proxy);
// Receive time-out: a transfer that moves no byte for this many seconds
// ends (CURLE_ABORTED_BY_CALLBACK); 0 or less waits as long as the system does.
struct ReceiveWatch {
    long timeoutS = 0;
    curl_off_t down = -1, up = -1;
    std::chrono::steady_clock::time_point lastChange = std::chrono::steady_clock::now();
    bool expired = false;
};
void applyTimeouts(CURL* curl, ReceiveWatch& watch);
// Verifies the server always; offers the client certificate when one is set
// and its file exists. `certificateAsked` becomes true when the server asks
// for a client certificate that we do not have.
void applyTls(CURL* curl, const TlsSettings& tls, bool* certificateAsked = nullptr);

// The URL of a server, port and object path.
std::string makeUrl(const char* scheme, const std::string& server, long port, const std::string& object);

// Keeps libcurl's global state set up for the life of the process.
void ensureCurlGlobal();

} // namespace varn2
