#include "transfer/control/https_request.h"

#include "transfer/control/net_util.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace varn2 {

namespace {

std::size_t toString(char* data, std::size_t size, std::size_t n, void* user)
{
    static_cast<std::string*>(user)->append(data, size * n);
    return size * n;
}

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
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &toString);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply_);
    reply_.clear();
    certificateAsked_ = false;
    watch_.lastChange = std::chrono::steady_clock::now();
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
    if (rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY) {
        m_strError = "ConnectToHttpsServer. Cannot connect to internet";
    } else if (rc == CURLE_PEER_FAILED_VERIFICATION && (contains(err, "expired") || contains(err, "not yet valid"))) {
        m_strError = p + " Cannot perform http request, ERROR_INTERNET_SEC_CERT_DATE_INVALID";
    } else if (rc == CURLE_PEER_FAILED_VERIFICATION) {
        m_strError = p + " Cannot perform http request, client authentication needed, invalid client certificate is used";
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

bool HttpsRequest::GetRequestResult(const std::string& replyFile)
{
    std::ofstream out(replyFile, std::ios::binary | std::ios::trunc);
    // Written in blocks of at most 1023 bytes, as the reply came.
    for (std::size_t at = 0; out && at < reply_.size(); at += 1023)
        out.write(reply_.data() + at, std::streamsize(std::min<std::size_t>(1023, reply_.size() - at)));
    out.flush();
    if (!out) {
        m_strError = "GetRequestResult() : " + replyFile;
        return false;
    }
    return true;
}

} // namespace varn2
