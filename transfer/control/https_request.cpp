#include "transfer/control/https_request.h"

#include "transfer/control/net_util.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace varn2 {

namespace {

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

} // namespace

HttpsRequest::HttpsRequest() { ensureCurlGlobal(); }

HttpsRequest::~HttpsRequest() { release(); }

void HttpsRequest::release()
{
    if (curl_ != nullptr)
        curl_easy_cleanup(curl_);
    curl_ = nullptr;
}

bool HttpsRequest::ConnectToHttpsServer(const std::string& verb)
{
    release();
    if (proxy.type < 0 || proxy.type > 3) {
        m_strError = "ConnectToHttpsServer(). Cannot open internet";
        m_dwError = 0;
        return false;
    }
    curl_ = curl_easy_init();
    if (curl_ == nullptr) {
        m_strError = "ConnectToHttpsServer(). Cannot open internet";
        return false;
    }
    applyProxy(curl_, proxy);
    watch_.timeoutS = m_lRecvTimeOutS;
    applyTimeouts(curl_, watch_);
    applyTls(curl_, tls, &certificateAsked_);
    const std::string url = makeUrl("https", m_strServer, m_nPort, m_strObject);
    if (curl_easy_setopt(curl_, CURLOPT_URL, url.c_str()) != CURLE_OK) {
        m_strError = "ConnectToHttpsServer(). Cannot perform http request [ConnectToHttpsServer.HttpOpenRequest]";
        release();
        return false;
    }
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl_, CURLOPT_USERAGENT, m_strAgent.c_str());
    curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, verb.c_str());
    verb_ = verb;
    return true;
}

bool HttpsRequest::send(const std::string* body, const char* prefix)
{
    if (curl_ == nullptr) {
        m_strError = std::string(prefix) + " Cannot perform http request, no connection";
        return false;
    }
    char errbuf[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    // The request goes out as the file is: no header of our own.
    headers = curl_slist_append(headers, "Content-Type:");
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl_, CURLOPT_POST, 1L);
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body != nullptr ? body->data() : "");
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body != nullptr ? body->size() : 0));
    curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, verb_.c_str());
    reply_ = std::make_unique<ReplySink>(replyFile, maxReplyBytes);
    reply_->attach(curl_);
    certificateAsked_ = false;
    watch_.restart();
    const CURLcode rc = curl_easy_perform(curl_);
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    long status = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    m_dwError = static_cast<std::uint32_t>(rc);
    const std::string err = errbuf;
    const std::string p(prefix);
    const bool withBody = body != nullptr;
    if (rc == CURLE_OK) {
        if (status >= 200 && status < 300)
            return true;
        m_strError = strprintf("%s Cannot perform http request, the server answered with status %ld", prefix, status);
        return false;
    }
    const bool alert = certificateAsked_ || contains(err, "alert") || contains(err, "certificate required");
    const std::string bound = boundText(watch_, *reply_);
    const std::string refusedCertificate = serverCertificateText(curl_, rc, errbuf);
    if (reply_->fileFailed) {
        m_strError = "GetRequestResult() : " + replyFile;
    } else if (!bound.empty()) {
        m_strError = p + " " + bound;
    } else if (rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY) {
        m_strError = "ConnectToHttpsServer. Cannot connect to internet";
    } else if (!refusedCertificate.empty()) {
        m_strError = p + " " + refusedCertificate;
    } else if (rc == CURLE_ABORTED_BY_CALLBACK && watch_.expired) {
        m_strError = strprintf("%s Cannot perform http request SendHttpsRequest().HttpSendRequest code=[%d][0x%x]",
                               prefix, 12002, 12002u);   // the receive time-out's code
    } else if (certificateAsked_) {
        m_strError = p + (withBody ? "Cannot perform http request, client authentication needed but couldnt detect "
                                     "required client certificate"
                                   : " Cannot perform http request, client authentication needed but couldnt detect "
                                     "required client certificate");
    } else if (alert) {
        m_strError = p + " Cannot perform http request, client authentication needed, invalid client certificate is used";
    } else {
        m_strError = strprintf("%s Cannot perform http request SendHttpsRequest().HttpSendRequest code=[%d][0x%x]",
                               prefix, int(rc), unsigned(rc));
    }
    return false;
}

bool HttpsRequest::SendHttpsRequest() { return send(nullptr, "SendHttpsRequest()."); }

bool HttpsRequest::UseHttpSendReqEx(const std::string& bodyFile)
{
    std::ifstream in(bodyFile, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad())
        return false;
    const std::string body = all.str();
    return send(&body, "UseHttpSendReqEx().");
}

bool HttpsRequest::GetRequestResult(const std::string& file)
{
    // The body went into `replyFile` while it came; a reply without one
    // still leaves an empty file.
    if (reply_ == nullptr)
        reply_ = std::make_unique<ReplySink>(file, maxReplyBytes);
    if (file != replyFile || !reply_->finish()) {
        m_strError = "GetRequestResult() : " + file;
        return false;
    }
    return true;
}

} // namespace varn2
