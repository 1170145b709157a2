#include "transfer/control/varn2.h"

#include "runtime/installation.h"
#include "runtime/registry.h"
#include "transfer/control/curl_setup.h"
#include "transfer/control/https_request.h"
#include "transfer/control/net_util.h"
#include "transfer/control/proxy_tunnel.h"
#include "transfer/control/transfer_log.h"
#include "transfer/control/zip_packager.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* kPropertyPageKey = "HKEY_CLASSES_ROOT\\CLSID\\{9B4521A1-E570-4F17-AF5E-9DB236EEBC00}";
const char* kControlKey = "HKEY_CLASSES_ROOT\\CLSID\\{A3F2D908-4149-46EE-9A90-12CEB8799AB4}";
const char* kInternetSettings = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// "host:port" into host and port, as the system proxy text gives them.
void hostAndPort(const std::string& text, std::string& host, int& port)
{
    const auto colon = text.find(':');
    if (colon == std::string::npos)
        return;
    host = text.substr(0, colon);
    int value = 0;
    for (std::size_t i = colon + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    port = value;
}

// No exception leaves the control: whatever its work throws that it did not
// foresee (memory exhausted, the host's message hook) is a failed call, its
// reason, where the call keeps one, the text of the control's other
// unforeseen failures.
template <class F>
bool guarded(std::string* lastError, F&& work) noexcept
{
    try {
        return work();
    } catch (...) {
        if (lastError) {
            try {
                *lastError = "Other Exception";
            } catch (...) {
                lastError->clear();
            }
        }
        return false;
    }
}

} // namespace

namespace varn2 {
const char* propertyPageKey() { return kPropertyPageKey; }
}

extern "C" long DllRegisterServer()
{
    const bool ok = guarded(nullptr, [] {
        return rt::registrySet(kControlKey, "", "Varn2 Control")
            && rt::registrySet(std::string(kControlKey) + "\\ProgID", "", "VARN2.Varn2Ctrl.1")
            && rt::registrySet(kPropertyPageKey, "", "Varn2 Property Page");
    });
    return ok ? 0 : long(0x80040201);
}

extern "C" long DllUnregisterServer()
{
    // The stand-in keeps no deletion: an empty default value reads as absent.
    const bool ok = guarded(nullptr, [] {
        return rt::registrySet(kPropertyPageKey, "", "") && rt::registrySet(kControlKey, "", "");
    });
    return ok ? 0 : long(0x80040201);
}

Varn2::Varn2(std::string installDir)
    : installDir_(installDir.empty() ? rt::installDir() : std::move(installDir)),
      m_proxyTunnel(std::make_unique<varn2::ProxyTunnel>()),
      m_pLogThread(std::make_unique<varn2::TransferLog>((fs::path(installDir_) / "LOG").string(), [this] {
          if (messageHook)
              messageHook("不能打开日志文件", "错误");
      }))
{
    messageHook = [](const std::string& caption, const std::string& text) {
        std::cerr << "Varn2: " << caption << ": " << text << '\n';
    };
    varn2::ensureCurlGlobal();
}

Varn2::~Varn2() = default;

void Varn2::flushLog()
{
    guarded(nullptr, [&] {
        m_pLogThread->flush();
        return true;
    });
}

long Varn2::proxyType() const { return m_proxyTunnel->m_nProxyType; }

void Varn2::SetRecvTimeOutS(long nNewValue) { m_lRecvTimeOutS = nNewValue; }

long Varn2::GetRecvTimeOutS(long&) const { return kPropertyWriteOnly; }

void Varn2::SetRecTimes(long nNewValue) { m_lRecvTimeOutS = nNewValue; }

bool Varn2::SetProxyServerType(long iConnType, const std::string& strUserName, const std::string& strPassword)
{
    return guarded(&m_strLastError, [&] {
        m_proxyTunnel->m_nProxyType = int(iConnType);
        m_proxyTunnel->m_strUser = strUserName;
        m_proxyTunnel->m_strPassword = strPassword;
        return true;
    });
}

bool Varn2::SetProxyIPPort(const std::string& szProxyIP, long lProxyPort)
{
    return guarded(&m_strLastError, [&] {
        m_strHttpsHost = m_strHttpHost = m_strSocksHost = szProxyIP;
        m_nHttpsPort = m_nHttpPort = m_nSocksPort = int(lProxyPort);
        m_strHttpProxy = varn2::strprintf("%s:%d", m_strHttpHost.c_str(), m_nHttpPort);
        m_strSocksProxy = varn2::strprintf("%s:%d", m_strSocksHost.c_str(), m_nSocksPort);
        return true;
    });
}

bool Varn2::GetProxyInfo()
{
    return guarded(&m_strLastError, [&] {
        const auto value = rt::registryGet(kInternetSettings, "ProxyServer");
        if (!value || value->size() > 255)
            return false;
        const std::string& text = *value;
        if (text.find('=') == std::string::npos) {
            m_strHttpProxy = text;
            if (text.find(':') != std::string::npos) {
                hostAndPort(text, m_strHttpHost, m_nHttpPort);
                hostAndPort(text, m_strHttpsHost, m_nHttpsPort);
            }
            return true;
        }
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find(';', at);
            if (end == std::string::npos)
                end = text.size();
            const std::string entry = text.substr(at, end - at);
            at = end + 1;
            if (entry.rfind("http=", 0) == 0) {
                m_strHttpProxy = entry.substr(5);
                hostAndPort(m_strHttpProxy, m_strHttpHost, m_nHttpPort);
            } else if (entry.rfind("https=", 0) == 0) {
                hostAndPort(entry.substr(6), m_strHttpsHost, m_nHttpsPort);
            } else if (entry.rfind("socks=", 0) == 0) {
                m_strSocksProxy = entry.substr(6);
                hostAndPort(m_strSocksProxy, m_strSocksHost, m_nSocksPort);
            }
        }
        return true;
    });
}

bool Varn2::IsServerCanConnect(const std::string& strServer, long lPort)
{
    return guarded(&m_strLastError, [&] {
        varn2::ProxyTunnel& t = *m_proxyTunnel;
        if (unsigned(t.m_nProxyType) > 4)
            return false;
        if (t.m_nProxyType == 3) {
            int error = 0;
            std::string why;
            const int fd = varn2::connectTcp(strServer, unsigned(lPort), 30000, error, why);
            if (fd < 0) {
                if (error == EMFILE || error == ENFILE)
                    messageHook("错误信息", "socket create error!");
                return false;
            }
            varn2::sendAll(fd, "GET /qmd.htm HTTP/1.1\r\nAccept: */*\r\n");
            ::close(fd);
            return true;
        }
        switch (t.m_nProxyType) {
        case 0: t.m_strProxyHost = m_strHttpHost; t.m_nProxyPort = std::uint16_t(m_nHttpPort); break;
        case 4: t.m_strProxyHost = m_strHttpsHost; t.m_nProxyPort = std::uint16_t(m_nHttpsPort); break;
        default: t.m_strProxyHost = m_strSocksHost; t.m_nProxyPort = std::uint16_t(m_nSocksPort); break;
        }
        int fd = -1;
        if (t.ConnectProxyServer(fd) != 0) {
            m_pLogThread->post(varn2::strprintf("与代理连接失败,ProxyServer:[%s:%d],错误代码:[%d],错误信息:[%s]",
                                                t.m_strProxyHost.c_str(), int(t.m_nProxyPort), int(t.m_dwError),
                                                t.m_strError.c_str()));
            return false;
        }
        const int result = t.Tunnel(fd, strServer, lPort);
        ::close(fd);
        if (result == varn2::ProxyTunnel::Open)
            return true;
        m_pLogThread->post(varn2::strprintf("与服务器连接失败,Server:[%s:%ld],错误代码:[%d],错误信息:[%s]",
                                            strServer.c_str(), lPort, int(t.m_dwError), t.m_strError.c_str()));
        return false;
    });
}

bool Varn2::AddOneFile(const std::string& szSurFileName, const std::string& szDestFileName)
{
    return guarded(&m_strLastError, [&] {
        return varn2::ZipPackager::addOneFile(szSurFileName, szDestFileName);
    });
}

bool Varn2::ExtraceFile(const std::string& szZipFile, const std::string& szDestDir, const std::string& szPassWord)
{
    return guarded(&m_strLastError, [&] {
        std::string why;
        if (varn2::ZipPackager::extract(szZipFile, szDestDir, szPassWord, varn2::readSizeLimits(installDir_).unpackedBytes,
                                        &why))
            return true;
        if (!why.empty())
            m_strLastError = why;
        return false;
    });
}

namespace {

std::size_t readFromFile(char* buffer, std::size_t size, std::size_t n, void* user)
{
    return std::fread(buffer, 1, size * n, static_cast<std::FILE*>(user));
}

struct FileCloser {
    std::FILE* f = nullptr;
    ~FileCloser()
    {
        if (f != nullptr)
            std::fclose(f);
    }
};

struct CurlHandle {
    CURL* h = curl_easy_init();
    curl_slist* headers = nullptr;
    ~CurlHandle()
    {
        if (h != nullptr)
            curl_easy_cleanup(h);
        curl_slist_free_all(headers);
    }
};

} // namespace

bool Varn2::PostFileTo80AndSaveFile(const std::string& csServer, long lPort, const std::string& csUrlObj,
                                    const std::string& csPostFile, const std::string& csSaveFile)
{
    return guarded(&m_strLastError, [&] {
        FileCloser in{std::fopen(csPostFile.c_str(), "rb")};
        FileCloser out{std::fopen(csSaveFile.c_str(), "wb")};
        if (in.f == nullptr || out.f == nullptr)
            return false;
        std::fseek(in.f, 0, SEEK_END);
        const long size = std::ftell(in.f);
        std::fseek(in.f, 0, SEEK_SET);

        varn2::ProxySettings proxy{m_proxyTunnel->m_nProxyType, m_strHttpProxy, m_strSocksProxy,
                                   m_proxyTunnel->m_strUser, m_proxyTunnel->m_strPassword};
        CurlHandle curl;
        if (curl.h == nullptr || !varn2::applyProxy(curl.h, proxy)) {
            m_strLastError = "Failed to open session\n";
            return false;
        }
        const std::string url = varn2::makeUrl("http", csServer, lPort, csUrlObj);
        if (curl_easy_setopt(curl.h, CURLOPT_URL, url.c_str()) != CURLE_OK) {
            m_strLastError = "Failed to open request handle";
            return false;
        }
        char errbuf[CURL_ERROR_SIZE] = {};
        curl.headers = curl_slist_append(curl.headers, "Content-Type:");
        curl.headers = curl_slist_append(curl.headers, "Expect:");
        curl_easy_setopt(curl.h, CURLOPT_PROTOCOLS_STR, "http");
        curl_easy_setopt(curl.h, CURLOPT_HTTPHEADER, curl.headers);
        curl_easy_setopt(curl.h, CURLOPT_USERAGENT, "HttpSendRequestEx");
        curl_easy_setopt(curl.h, CURLOPT_ERRORBUFFER, errbuf);
        curl_easy_setopt(curl.h, CURLOPT_POST, 1L);
        curl_easy_setopt(curl.h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(size < 0 ? 0 : size));
        curl_easy_setopt(curl.h, CURLOPT_READFUNCTION, &readFromFile);
        curl_easy_setopt(curl.h, CURLOPT_READDATA, in.f);
        varn2::ReplySink reply(out.f, varn2::readSizeLimits(installDir_).replyBytes);
        reply.attach(curl.h);
        varn2::ReceiveWatch watch;
        watch.timeoutS = m_lRecvTimeOutS;
        varn2::applyTimeouts(curl.h, watch);
        const CURLcode rc = curl_easy_perform(curl.h);
        long status = 0;
        curl_easy_getinfo(curl.h, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t sent = 0;
        curl_easy_getinfo(curl.h, CURLINFO_SIZE_UPLOAD_T, &sent);
        if (std::fflush(out.f) != 0) {
            m_strLastError = "\nInternetReadFile failed";
            return false;
        }
        if (const std::string bound = varn2::boundText(watch, reply); !bound.empty()) {
            m_strLastError = bound;
            return false;
        }
        switch (rc) {
        case CURLE_OK:
            if (status >= 200 && status < 300)
                return true;
            m_strLastError = varn2::strprintf("HTTP status %ld", status);
            return false;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_PROXY:
            m_strLastError = "connect error";
            return false;
        case CURLE_URL_MALFORMAT:
            m_strLastError = "Failed to open request handle";
            return false;
        case CURLE_SEND_ERROR:
        case CURLE_READ_ERROR:
            m_strLastError = "Error on InternetWriteFile ";
            return false;
        case CURLE_ABORTED_BY_CALLBACK:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_WRITE_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_OPERATION_TIMEDOUT:
            // A reply cut off or never come is a failed exchange, not a success.
            m_strLastError = sent >= size ? "\nInternetReadFile failed" : "Error on InternetWriteFile ";
            return false;
        default:
            m_strLastError = varn2::strprintf("Error on HttpSendRequestEx %d\n", int(rc));
            return false;
        }
    });
}

bool Varn2::GetHttpToFile(const std::string& szUrl, const std::string& szFileName)
{
    return guarded(&m_strLastError, [&] {
        CurlHandle curl;
        if (curl.h == nullptr) {
            m_strLastError = "Other Exception";
            return false;
        }
        FileCloser out{std::fopen(szFileName.c_str(), "wb")};
        if (out.f == nullptr) {
            m_strLastError = "CFileException";
            return false;
        }
        if (curl_easy_setopt(curl.h, CURLOPT_URL, szUrl.c_str()) != CURLE_OK
            || curl_easy_setopt(curl.h, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK) {
            m_strLastError = "(CHttpFile*)pInternetSession.OpenURL";
            return false;
        }
        char errbuf[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl.h, CURLOPT_ERRORBUFFER, errbuf);
        varn2::ReplySink reply(out.f, varn2::readSizeLimits(installDir_).replyBytes);
        reply.attach(curl.h);
        curl_easy_setopt(curl.h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl.h, CURLOPT_REDIR_PROTOCOLS_STR, varn2::redirectSchemes(szUrl));
        varn2::ReceiveWatch watch;
        watch.timeoutS = m_lRecvTimeOutS;
        varn2::applyTimeouts(curl.h, watch);
        varn2::applyTls(curl.h, varn2::readTlsSettings(installDir_));
        const CURLcode rc = curl_easy_perform(curl.h);
        long status = 0;
        curl_easy_getinfo(curl.h, CURLINFO_RESPONSE_CODE, &status);
        std::string refusal = varn2::boundText(watch, reply);
        if (refusal.empty())
            refusal = varn2::refusedRedirectText(curl.h, rc);
        if (refusal.empty())
            refusal = varn2::serverCertificateText(curl.h, rc, errbuf);
        if (!refusal.empty()) {
            m_strLastError = refusal;
            return false;
        }
        if (rc == CURLE_UNSUPPORTED_PROTOCOL || rc == CURLE_URL_MALFORMAT) {
            m_strLastError = "(CHttpFile*)pInternetSession.OpenURL";
            return false;
        }
        if (rc == CURLE_WRITE_ERROR || std::fflush(out.f) != 0) {
            m_strLastError = "CFileException";
            return false;
        }
        if (rc != CURLE_OK) {
            std::string text = errbuf[0] != '\0' ? errbuf : curl_easy_strerror(rc);
            m_strLastError = text.substr(0, 499);
            return false;
        }
        if (status < 200 || status >= 300) {
            m_strLastError = varn2::strprintf("HTTP status %ld", status);
            return false;
        }
        return true;
    });
}

namespace {

bool sslExchange(varn2::HttpsRequest& request, const std::string& server, long port, const std::string& object,
                 const char* agent, const std::string* bodyFile, const std::string& saveFile)
{
    request.m_strAgent = agent;
    request.m_strServer = server;
    request.m_nPort = std::uint16_t(port);
    request.m_strObject = object;
    request.replyFile = saveFile;
    if (!request.ConnectToHttpsServer("POST"))
        return false;
    const bool sent = bodyFile != nullptr ? request.UseHttpSendReqEx(*bodyFile) : request.SendHttpsRequest();
    return sent && request.GetRequestResult(saveFile);
}

} // namespace

bool Varn2::configuredSslExchange(varn2::HttpsRequest& request, const std::string& server, long port,
                                  const std::string& object, const char* agent, const std::string* bodyFile,
                                  const std::string& saveFile)
{
    request.proxy = {m_proxyTunnel->m_nProxyType, m_strHttpProxy, m_strSocksProxy, m_proxyTunnel->m_strUser,
                     m_proxyTunnel->m_strPassword};
    request.tls = varn2::readTlsSettings(installDir_);
    request.maxReplyBytes = varn2::readSizeLimits(installDir_).replyBytes;
    request.m_lRecvTimeOutS = m_lRecvTimeOutS;
    return sslExchange(request, server, port, object, agent, bodyFile, saveFile);
}

bool Varn2::PostFileToSSLAndSaveFile(const std::string& csServer, long lPort, const std::string& csUrlObj,
                                     const std::string& csPostFile, const std::string& csSaveFile)
{
    return guarded(&m_strLastError, [&] {
        varn2::HttpsRequest request;
        if (configuredSslExchange(request, csServer, lPort, csUrlObj, "qmdvoretal", &csPostFile, csSaveFile))
            return true;
        m_strLastError = request.m_strError;
        m_pLogThread->post(varn2::strprintf("PostFileToSSLAndSaveFile,错误信息:[%s]", m_strLastError.c_str()));
        return false;
    });
}

bool Varn2::GetSSLToFile(const std::string& szServer, long lPort, const std::string& szUrlObj,
                         const std::string& szSavePathFileName)
{
    return guarded(&m_strLastError, [&] {
        varn2::HttpsRequest request;
        if (configuredSslExchange(request, szServer, lPort, szUrlObj, "qmvoretal", nullptr, szSavePathFileName))
            return true;
        m_strLastError = request.m_strError;
        return false;
    });
}
