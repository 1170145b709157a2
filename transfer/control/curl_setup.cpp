#include "transfer/control/curl_setup.h"

#include "runtime/profile.h"
#include "transfer/control/net_util.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <strings.h>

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

SizeLimits readSizeLimits(const std::string& installDir)
{
    const std::string ini = (fs::path(installDir) / "ini" / "config.ini").string();
    SizeLimits limits;
    const int replyKb = rt::profileInt(ini, "VARN2", "MaxReplyKB", 0);
    const int unpackedKb = rt::profileInt(ini, "VARN2", "MaxUnpackedKB", 0);
    if (replyKb > 0)
        limits.replyBytes = std::uint64_t(replyKb) * 1024;
    if (unpackedKb > 0)
        limits.unpackedBytes = std::uint64_t(unpackedKb) * 1024;
    return limits;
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
    // In seconds as doubles: no time-out the caller sets can overflow them.
    const auto seconds = [now](std::chrono::steady_clock::time_point since) {
        return std::chrono::duration<double>(now - since).count();
    };
    if (w->timeoutS > 0 && seconds(w->start) >= double(w->timeoutS) * kDeadlineFactor) {
        w->overDeadline = true;
        return 1;
    }
    if (dlnow != w->down || ulnow != w->up) {
        w->down = dlnow;
        w->up = ulnow;
        w->lastChange = now;
        return 0;
    }
    if (w->timeoutS > 0 && seconds(w->lastChange) >= double(w->timeoutS)) {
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

void ReceiveWatch::restart()
{
    start = lastChange = std::chrono::steady_clock::now();
    down = up = -1;
    expired = overDeadline = false;
}

void applyTimeouts(CURL* curl, ReceiveWatch& watch)
{
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    watch.restart();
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

ReplySink::ReplySink(std::FILE* file, std::uint64_t limit) : limit(limit), file_(file) {}

ReplySink::ReplySink(std::string path, std::uint64_t limit) : limit(limit), path_(std::move(path)), own_(true) {}

ReplySink::~ReplySink()
{
    if (own_ && file_ != nullptr)
        std::fclose(file_);
}

void ReplySink::attach(CURL* curl)
{
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &ReplySink::write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
}

std::size_t ReplySink::write(char* data, std::size_t size, std::size_t n, void* user)
{
    auto* sink = static_cast<ReplySink*>(user);
    const std::size_t bytes = size * n;
    if (sink->limit > 0 && bytes > sink->limit - sink->received) {
        sink->tooLarge = true;
        return 0;   // ends the transfer with CURLE_WRITE_ERROR
    }
    if (sink->file_ == nullptr && sink->own_ && !sink->fileFailed)
        sink->file_ = std::fopen(sink->path_.c_str(), "wb");
    if (sink->file_ == nullptr || std::fwrite(data, 1, bytes, sink->file_) != bytes) {
        sink->fileFailed = true;
        return 0;
    }
    sink->received += bytes;
    return bytes;
}

bool ReplySink::finish()
{
    if (!own_)
        return !fileFailed;
    if (file_ == nullptr && !fileFailed)
        file_ = std::fopen(path_.c_str(), "wb");
    if (file_ == nullptr)
        return false;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    fileFailed = fileFailed || !closed;
    return !fileFailed;
}

std::string boundText(const ReceiveWatch& watch, const ReplySink& sink)
{
    if (sink.tooLarge)
        return strprintf("服务器返回的数据超过了%llu KB的上限，已拒绝接收", (unsigned long long)(sink.limit / 1024));
    if (watch.overDeadline)
        return strprintf("与服务器的交互超过了%lld秒的总时限，已中断", (long long)watch.timeoutS * kDeadlineFactor);
    return {};
}

std::string unpackedBoundText(std::uint64_t limit)
{
    return strprintf("压缩文件解压后超过了%llu KB的上限，已拒绝解压", (unsigned long long)(limit / 1024));
}

std::string serverCertificateText(CURL* curl, CURLcode rc, const char* errbuf)
{
    if (rc != CURLE_PEER_FAILED_VERIFICATION)
        return {};
    long result = X509_V_OK;
    curl_easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &result);
    const std::string detail = errbuf != nullptr && errbuf[0] != '\0' ? errbuf : curl_easy_strerror(rc);
    // libcurl checks the name itself, after the chain and before it reads
    // the chain's result: a wrong host leaves that result unset.
    if (detail.find("target host name") != std::string::npos)
        return strprintf("服务器证书未被接受：证书与服务器地址不符（%s）", detail.c_str());
    const char* why;
    switch (result) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED:
        why = "签发机构不受信任";
        break;
    case X509_V_ERR_CERT_HAS_EXPIRED: why = "证书已过期"; break;
    case X509_V_ERR_CERT_NOT_YET_VALID: why = "证书尚未生效"; break;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH: why = "证书与服务器地址不符"; break;
    case X509_V_ERR_CERT_REVOKED: why = "证书已被吊销"; break;
    case X509_V_OK:
    case X509_V_ERR_UNSPECIFIED:
        return strprintf("服务器证书未被接受：证书未通过验证（%s）", detail.c_str());
    default: why = "证书未通过验证"; break;
    }
    return strprintf("服务器证书未被接受：%s（X509 验证结果 %ld：%s）", why, result,
                     X509_verify_cert_error_string(result));
}

std::string refusedRedirectText(CURL* curl, CURLcode rc)
{
    long redirects = 0;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &redirects);
    if (rc != CURLE_UNSUPPORTED_PROTOCOL || redirects == 0)
        return {};
    const char* target = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &target);
    return strprintf("服务器将请求转向了不允许的地址，已拒绝：%s", target != nullptr ? target : "");
}

const char* redirectSchemes(const std::string& url)
{
    return ::strncasecmp(url.c_str(), "https://", 8) == 0 ? "https" : "http,https";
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
