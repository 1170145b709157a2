#pragma once
// Varn2: the zip-and-transfer control. One object per hosting transfer client;
// every method blocks its caller until its work is done and answers a
// boolean, the reason of a failed transfer staying in lastError(). No
// exception leaves a method: one its work meets is a failed call with the
// reason "Other Exception".
//
// Proxy types (SetProxyServerType): 0 HTTP proxy, 1 SOCKS4, 2 SOCKS5,
// 3 no proxy of our own (the environment's proxy settings apply), 4 HTTPS
// proxy (known to the reachability test only). The proxy user name and
// password go to the proxy alone, never to the server.
//
// HTTPS always verifies the server: against the system's authorities and,
// when the installation names one, a CA file. A client certificate (PEM, or
// PKCS#12 by its extension .p12/.pfx) is offered when the installation names
// one. Both names are read from "ini/config.ini", section VARN2, keys CAFile,
// ClientCert and ClientKey, paths relative to the installation folder.
//
// Bounds, from the same section: a reply body goes straight into its file
// and is refused past MaxReplyKB (KiB, default 256 MiB); ExtraceFile refuses
// an archive that unpacks past MaxUnpackedKB (default 512 MiB). A transfer
// ends when nothing moves for the receive time-out, and in any case three
// receive time-outs after it began. GetHttpToFile follows redirects, but
// never from HTTPS to plain HTTP. Each such refusal, and a refused server
// certificate with its reason, leaves its own text in lastError().
//
// Failures of the reachability test and of the HTTPS post go to a daily log
// "LOG/YYYY-MM-DD.LOG" under the installation folder, written by a thread of
// the control's own. A line whose file cannot be opened is lost, and the
// method that failed shows "不能打开日志文件" before it returns.
#include <functional>
#include <memory>
#include <string>

#define VARN2_EXPORT __attribute__((visibility("default")))

namespace varn2 {
class ProxyTunnel;
struct HttpsRequest;
class TransferLog;
}

class VARN2_EXPORT Varn2 {
public:
    // The automation error of reading a write-only property.
    static constexpr long kPropertyWriteOnly = long(0x800A018A);

    // installDir: the installation folder (log, settings, relative paths);
    // empty takes the run time's default.
    explicit Varn2(std::string installDir = {});
    ~Varn2();
    Varn2(const Varn2&) = delete;
    Varn2& operator=(const Varn2&) = delete;

    // --- the control's methods
    void SetRecvTimeOutS(long nNewValue);   // the write-only property RecvTimeOutS
    // Reading RecvTimeOutS: the property is write-only, so this always
    // answers the automation error kPropertyWriteOnly and leaves pVal alone.
    long GetRecvTimeOutS(long& pVal) const;
    bool IsServerCanConnect(const std::string& strServer, long lPort);
    bool SetProxyServerType(long iConnType, const std::string& strUserName, const std::string& strPassword);
    bool AddOneFile(const std::string& szSurFileName, const std::string& szDestFileName);
    bool ExtraceFile(const std::string& szZipFile, const std::string& szDestDir, const std::string& szPassWord);
    bool PostFileTo80AndSaveFile(const std::string& csServer, long lPort, const std::string& csUrlObj,
                                 const std::string& csPostFile, const std::string& csSaveFile);
    bool PostFileToSSLAndSaveFile(const std::string& csServer, long lPort, const std::string& csUrlObj,
                                  const std::string& csPostFile, const std::string& csSaveFile);
    bool GetHttpToFile(const std::string& szUrl, const std::string& szFileName);
    bool GetSSLToFile(const std::string& szServer, long lPort, const std::string& szUrlObj,
                      const std::string& szSavePathFileName);
    bool GetProxyInfo();
    bool SetProxyIPPort(const std::string& szProxyIP, long lProxyPort);
    void SetRecTimes(long nNewValue);

    // --- what the host and the tests may look at
    const std::string& lastError() const { return m_strLastError; }
    long proxyType() const;
    long recvTimeOutS() const { return m_lRecvTimeOutS; }
    const std::string& httpProxy() const { return m_strHttpProxy; }
    const std::string& socksProxy() const { return m_strSocksProxy; }
    const std::string& httpHost() const { return m_strHttpHost; }
    int httpPort() const { return m_nHttpPort; }
    const std::string& httpsHost() const { return m_strHttpsHost; }
    int httpsPort() const { return m_nHttpsPort; }
    const std::string& socksHost() const { return m_strSocksHost; }
    int socksPort() const { return m_nSocksPort; }
    const std::string& installDir() const { return installDir_; }
    // Shows the control's own message boxes (caption, text) on the thread that
    // called the method; the host installs its message service here (the
    // default writes to stderr).
    std::function<void(const std::string& caption, const std::string& text)> messageHook;
    // Waits until every line posted so far is in the log file.
    void flushLog();

private:
    // An HTTPS exchange set up with this control's proxy, certificates, bounds
    // and receive time-out.
    bool configuredSslExchange(varn2::HttpsRequest& request, const std::string& server, long port,
                               const std::string& object, const char* agent, const std::string* bodyFile,
                               const std::string& saveFile);

    std::string installDir_;
    std::string m_strLastError;
    std::unique_ptr<varn2::ProxyTunnel> m_proxyTunnel;
    std::string m_strHttpProxy;
    std::string m_strSocksProxy;
    std::string m_strHttpHost;
    int m_nHttpPort = 0;
    std::string m_strSocksHost;
    int m_nSocksPort = 0;
    std::string m_strHttpsHost;
    int m_nHttpsPort = 0;
    std::unique_ptr<varn2::TransferLog> m_pLogThread;
    long m_lRecvTimeOutS = 900;
};

// Registration in the registry stand-in: the key of the property page's class
// id that the transfer client tests. 0 on success, 0x80040201 when the key
// cannot be written.
extern "C" VARN2_EXPORT long DllRegisterServer();
extern "C" VARN2_EXPORT long DllUnregisterServer();

namespace varn2 {
// RFC 2045 base64 with lines of 76 characters ended by CR LF.
VARN2_EXPORT std::string EncodeBase64(const unsigned char* bytes, int count);
// The registry key of the property page whose presence marks a registered control.
VARN2_EXPORT const char* propertyPageKey();
}
