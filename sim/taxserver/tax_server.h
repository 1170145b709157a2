#pragma once
// The simulated tax-authority server: HTTP or HTTPS on 127.0.0.1 and an
// ephemeral port. It serves
//   POST /velmarFramework/UniVelmarService   a business document, wrapped by
//        the envelope library or bare; the answer comes back the same way
//   POST /SkpDo                               a zip holding the document; the
//        answer is a zip holding "download.xml"
//   POST /echo                                the body itself
//   GET|POST /files/<name>                    a file added with addFile
//   GET <prefix>/<path>                       a file of a folder (serveFolder)
// and answers the twelve business messages from small fixtures. Uploaded
// invoices (KPXXSC) are kept, and the queries answer from them.
//
// On demand it misbehaves, for one answer or until told otherwise.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace simtax {

enum class Misbehaviour {
    None,
    OtherCode,       // the business answer carries return code "99"
    OtherType,       // ... another invoice-type code
    OtherDevice,     // ... another device number in its body
    Respones,        // a RESPONES refusal
    EnvelopeRefusal, // the envelope refuses with returnCode "9"
    BadBody,         // text that is no XML
    EmptyBody,       // an empty body with status 200
    ErrorPage,       // status 500 with an HTML page
    DropConnection,  // the reply is cut off
    SlowReply,       // the reply waits slowMs before it starts
    Trickle,         // the reply comes one byte every slowMs
    ClimbingZip,     // the reply zip's entry climbs out of its folder
};

struct Upload {
    std::string skph, nsrsbh, fplx, sq, fpmx, fpdxx, fphz, szfphz, version;
};

// An invoice the tax authority holds as reported.
struct ReportedInvoice {
    std::string code, number;
};

struct Request {
    std::string method, path, body;
    std::map<std::string, std::string> headers; // names in lower case
};

struct ServerOptions {
    bool https = false;
    std::string certFile, keyFile;
    std::string clientCaFile; // non-empty: a client certificate is demanded
};

class TaxServer {
public:
    explicit TaxServer(ServerOptions options = {});
    ~TaxServer();
    TaxServer(const TaxServer&) = delete;
    TaxServer& operator=(const TaxServer&) = delete;

    // Starts listening on 127.0.0.1; the port, or -1 when it cannot.
    int start();
    void stop();
    int port() const { return port_; }

    // With onlyPath, only requests for that path misbehave.
    void misbehave(Misbehaviour m, bool once = false, const std::string& onlyPath = {});
    void setSlowMs(int ms);
    // Answers every request of one business with return code "99" until
    // told otherwise.
    void refuseBusiness(const std::string& id, bool refuse = true);
    // The issue date ("YYYYMMDD", or "" for none) the issue-date query
    // answers from now on, in place of the day of the last upload.
    void setLastIssueDate(const std::string& kprq);
    // The invoices the reported-invoice queries answer from now on: the
    // by-date query every one of them, the by-number query those named by
    // its request. Without a list (the start) the by-number query answers
    // its own request and the by-date query nothing.
    void setReportedInvoices(std::optional<std::vector<ReportedInvoice>> invoices);
    // The business id of every document answered, in order.
    std::vector<std::string> businessIds() const;
    void addFile(const std::string& name, const std::string& content);
    // GET <urlPrefix>/<path> answers the file <folder>/<path> (404 when there
    // is none or the path climbs out), with the same misbehaviours as the
    // other answers. Takes effect at start().
    void serveFolder(const std::string& urlPrefix, const std::string& folder);
    // Every request for `path` is answered "302 Found" with this Location.
    void redirect(const std::string& path, const std::string& location);

    std::vector<Upload> uploads() const;
    std::vector<Request> requests() const;

    // The reply document (UTF-8) to a request document (UTF-8), as the
    // server answers it now; used by the server and by tests.
    std::string answer(const std::string& request);

private:
    std::string answerWith(const std::string& request, Misbehaviour m);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int port_ = -1;
};

} // namespace simtax
