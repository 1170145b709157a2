#pragma once
// One HTTPS exchange of the control: configure, ConnectToHttpsServer, one of
// the two sends, GetRequestResult; each step answers false on failure and
// leaves its text in m_strError. The reply body goes straight into
// `replyFile` as it comes, bounded by `maxReplyBytes`; GetRequestResult
// finishes that file.
#include "transfer/control/curl_setup.h"

#include <cstdint>
#include <memory>
#include <string>

namespace varn2 {

class HttpsRequest {
public:
    HttpsRequest();
    ~HttpsRequest();
    HttpsRequest(const HttpsRequest&) = delete;
    HttpsRequest& operator=(const HttpsRequest&) = delete;

    ProxySettings proxy;
    TlsSettings tls;
    long m_lRecvTimeOutS = 900;
    std::string replyFile;
    std::uint64_t maxReplyBytes = 0;   // 0: no bound
    std::string m_strAgent;
    std::string m_strServer;
    std::uint16_t m_nPort = 443;
    std::string m_strObject;
    std::string m_strError;
    std::uint32_t m_dwError = 0;

    bool ConnectToHttpsServer(const std::string& verb);
    bool SendHttpsRequest();
    bool UseHttpSendReqEx(const std::string& bodyFile);
    bool GetRequestResult(const std::string& replyFile);

private:
    bool send(const std::string* body, const char* prefix);
    void release();

    CURL* curl_ = nullptr;
    std::string verb_;
    std::unique_ptr<ReplySink> reply_;
    ReceiveWatch watch_;
    bool certificateAsked_ = false;
};

} // namespace varn2
