#include "transfer/control/curl_setup.h"

#include "runtime/profile.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

namespace varn2 {

namespace {

std::string inInstall(const std::string& installDir, const std::string& value)
{
    if (value.empty())
        return {};
    fs::path p(value);
    std::string v = value;
    std::replace(v.begin(), v.end(), '\\', '/');
    p = fs::path(v);
    return p.is_absolute() ? p.string() : (fs::path(installDir) / p).lexically_normal().string();
}

bool endsWithNoCase(const std::string& s, const char* suffix)
{
    const std::string suf(suffix);
    if (s.size() < suf.size())
        return false;
    return std::equal(suf.begin(), suf.end(), s.end() - long(suf.size()),
                      [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
}

} // namespace

void ensureCurlGlobal()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TlsSettings readTlsSettings(const std::string& installDir)
{
    const std::string ini = (fs::path(installDir) / "ini" / "config.ini").string();
    TlsSettings tls;
    tls.caFile = inInstall(installDir, rt::profileString(ini, "VARN2", "CAFile", ""));
    tls.clientCert = inInstall(installDir, rt::profileString(ini, "VARN2", "ClientCert", ""));
    tls.clientKey = inInstall(installDir, rt::profileString(ini, "VARN2", "ClientKey", ""));
    return tls;
}

bool applyProxy(CURL* curl, const ProxySettings& proxy)
{
    std::string url;
    switch (proxy.type) {
    case 0: url = "http://" + proxy.httpProxy; break;
    case 1: url = "socks4://" + proxy.socksProxy; break;    // the name is resolved here
    case 2: url = "socks5h://" + proxy.socksProxy; break;   // the name goes to the proxy
    case 3: return true;                                     // the environment's settings
    default: return false;
    }
    curl_easy_setopt(curl, CURLOPT_PROXY, url.c_str());
    if (!proxy.user.empty()) {
        // Credentials go to the proxy only, never to the server.
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxy.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
        curl_easy_setopt(curl, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
    }
    return true;
}

namespace {

int watchProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
{
    auto* w = static_cast<ReceiveWatch*>(user);
    const auto now = std::chrono::steady_clock::now();
    if (dlnow != w->down || ulnow != w->up) {
        w->down = dlnow;
        w->up = ulnow;
        w->lastChange = now;
        return 0;
    }
    if (w->timeoutS > 0 && now - w->lastChange >= std::chrono::seconds(w->timeoutS)) {
        w->expired = true;
        return 1;
    }
    return 0;
}

thread_local bool* tlsCertificateAsked = nullptr;

// Called by OpenSSL when the server asks for a client certificate that the
// handle was not given.
int noClientCertificate(SSL*, X509**, EVP_PKEY**)
{
    if (tlsCertificateAsked != nullptr)
        *tlsCertificateAsked = true;
    return 0;
}

CURLcode setContext(CURL*, void* sslctx, void*)
{
    SSL_CTX_set_client_cert_cb(static_cast<SSL_CTX*>(sslctx), &noClientCertificate);
    return CURLE_OK;
}

} // namespace

void applyTimeouts(CURL* curl, ReceiveWatch& watch)
{
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    watch.lastChange = std::chrono::steady_clock::now();
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &watchProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &watch);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

void applyTls(CURL* curl, const TlsSettings& tls, bool* certificateAsked)
{
    tlsCertificateAsked = certificateAsked;
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &setContext);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!tls.caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, tls.caFile.c_str());
    std::error_code ec;
    if (!tls.clientCert.empty() && fs::is_regular_file(tls.clientCert, ec)) {
        curl_easy_setopt(curl, CURLOPT_SSLCERT, tls.clientCert.c_str());
        if (endsWithNoCase(tls.clientCert, ".p12") || endsWithNoCase(tls.clientCert, ".pfx")) {
            curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, "P12");
        } else {
            curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, "PEM");
            if (!tls.clientKey.empty())
                curl_easy_setopt(curl, CURLOPT_SSLKEY, tls.clientKey.c_str());
        }
    }
}

std::string makeUrl(const char* scheme, const std::string& server, long port, const std::string& object)
{
    std::string host = server;
    if (host.find(':') != std::string::npos && host.front() != '[')
        host = "[" + host + "]";   // an IPv6 address
    std::string path = object;
    if (path.empty() || path.front() != '/')
        path.insert(path.begin(), '/');
    return std::string(scheme) + "://" + host + ":" + std::to_string(unsigned(port) & 0xFFFF) + path;
}

} // namespace varn2
