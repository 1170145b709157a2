#pragma once
// What every transfer of the control sets on its libcurl handle: the proxy
// of the control's proxy type, the time-outs, and for HTTPS the server check
// and the client certificate of the installation; where a reply goes, the
// bounds it is held to, and the control's words when one of them, a
// redirect or the server's certificate is refused.
#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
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

// How much one transfer may bring: keys MaxReplyKB (the body of one reply or
// download) and MaxUnpackedKB (what one zip may unpack to) of the same
// section, in KiB; a missing key or a value below 1 keeps the default.
struct SizeLimits {
    std::uint64_t replyBytes = std::uint64_t(256) << 20;
    std::uint64_t unpackedBytes = std::uint64_t(512) << 20;
};
SizeLimits readSizeLimits(const std::string& installDir);

// False for a proxy type without a session (anything but 0 to 3).
bool applyProxy(CURL* curl, const ProxySettings& proxy);
// Receive time-out: a transfer that moves no byte for this many seconds
// ends (CURLE_ABORTED_BY_CALLBACK, `expired`). The whole exchange, from
// connecting to the last byte of the reply, ends after kDeadlineFactor times
// that long (`overDeadline`), so that a server trickling its reply cannot
// hold the caller past it. 0 or less waits as long as the system does.
inline constexpr long kDeadlineFactor = 3;
struct ReceiveWatch {
    long timeoutS = 0;
    curl_off_t down = -1, up = -1;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastChange = start;
    bool expired = false;
    bool overDeadline = false;
    // Called just before each transfer.
    void restart();
};
void applyTimeouts(CURL* curl, ReceiveWatch& watch);

// Verifies the server always; offers the client certificate when one is set
// and its file exists. `certificateAsked` becomes true when the server asks
// for a client certificate that we do not have.
void applyTls(CURL* curl, const TlsSettings& tls, bool* certificateAsked = nullptr);

// Where a reply body goes: straight into a file, never held whole in memory,
// and refused past `limit` bytes (0: no bound).
class ReplySink {
public:
    // Into a file the caller opened and keeps.
    ReplySink(std::FILE* file, std::uint64_t limit);
    // Into the file at `path`, made (or emptied) at the first byte, or by
    // finish() when no byte came.
    ReplySink(std::string path, std::uint64_t limit);
    ~ReplySink();
    ReplySink(const ReplySink&) = delete;
    ReplySink& operator=(const ReplySink&) = delete;

    void attach(CURL* curl);
    // Makes the file when no byte came and closes a file of its own; false
    // when the file cannot be made or written.
    bool finish();

    std::uint64_t limit = 0;
    std::uint64_t received = 0;
    bool tooLarge = false;
    bool fileFailed = false;   // the file could not be made or written

private:
    static std::size_t write(char* data, std::size_t size, std::size_t n, void* user);
    std::FILE* file_ = nullptr;
    std::string path_;
    bool own_ = false;
};

// The control's words for an exchange that one of its own bounds ended (the
// deadline, the reply's size), or empty.
std::string boundText(const ReceiveWatch& watch, const ReplySink& sink);
// The control's words for an archive that would unpack past its bound.
std::string unpackedBoundText(std::uint64_t limit);
// When rc says that the server's certificate was refused: that, and why
// (unknown authority, out of its dates, another host's, ...). Empty otherwise.
std::string serverCertificateText(CURL* curl, CURLcode rc, const char* errbuf);
// When rc says that a redirect led to a scheme the request may not follow:
// that, with the address. Empty otherwise.
std::string refusedRedirectText(CURL* curl, CURLcode rc);

// Redirects of a request for `url` may lead to these schemes only: never
// from HTTPS down to plain HTTP.
const char* redirectSchemes(const std::string& url);

// The URL of a server, port and object path.
std::string makeUrl(const char* scheme, const std::string& server, long port, const std::string& object);

// Keeps libcurl's global state set up for the life of the process.
void ensureCurlGlobal();

} // namespace varn2
