#include "sim/taxserver/tax_server.h"

#include <httplib.h>

#include "crypto/text_encoding.h"
#include "sim/disk/setup.h"
#include "transfer/client/tolvqendar.h"

#include <pugixml.hpp>
#include <zip.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace simtax {

namespace {

const char* kEnvelopePath = "/velmarFramework/UniVelmarService";

std::string escape(const std::string& v)
{
    std::string out;
    for (char c : v) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

using Items = std::vector<std::pair<std::string, std::string>>;

std::string item(const std::string& name, const std::string& value)
{
    return "\t\t\t<data name=\"" + escape(name) + "\" value=\"" + escape(value) + "\"/>\r\n";
}

std::string businessReply(const std::string& id, const std::string& skph, const std::string& nsrsbh, const Items& items)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<business id=\"" + escape(id) + "\" comment=\"\">\r\n";
    s += "\t<body count=\"1\" skph=\"" + escape(skph) + "\" nsrsbh=\"" + escape(nsrsbh) + "\">\r\n";
    s += "\t\t<group xh=\"1\">\r\n";
    for (const auto& [n, v] : items) s += item(n, v);
    s += "\t\t</group>\r\n\t</body>\r\n</business>";
    return s;
}

std::string responesReply(const std::string& code, const std::string& message)
{
    return "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<business id=\"RESPONES\" comment=\"\">\r\n\t<result>\r\n"
           "\t\t<data name=\"returnCode\" value=\"" +
           escape(code) + "\"/>\r\n\t\t<data name=\"returnMessage\" value=\"" + escape(message) +
           "\"/>\r\n\t</result>\r\n</business>";
}

std::string today()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
    return buf;
}

// Monitoring-management data as the disk takes it: the header of record 1,
// today's date and the record's limits (92 hex digits).
std::string monitoringDataHex()
{
    std::string h = "01002b" + today() + "00000001000000a5";
    h.resize(92, '0');
    return h;
}

std::string gbkOrSame(const std::string& utf8)
{
    const auto gbk = crypto::Utf8ToGbk(utf8);
    return gbk ? *gbk : utf8;
}

std::string utf8OrSame(const std::string& gbk)
{
    const auto utf8 = crypto::GbkToUtf8(gbk);
    return utf8 ? *utf8 : gbk;
}

std::string lowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The text inside an upload text of the envelope library, or nothing.
bool unwrap(const std::string& text, std::string& document)
{
    char* out = nullptr;
    if (ServerToClient(text.c_str(), &out) != TOLVQENDAR_OK) return false;
    document = out;
    TolvqendarFree(out);
    return true;
}

std::string wrap(const std::string& document)
{
    char* out = nullptr;
    if (ClientToServer("-", document.c_str(), &out) != TOLVQENDAR_OK) return {};
    std::string s = out;
    TolvqendarFree(out);
    return s;
}

std::string readZipEntry(const std::string& bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (src == nullptr) return {};
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (za == nullptr) {
        zip_source_free(src);
        return {};
    }
    std::string out;
    if (zip_get_num_entries(za, 0) > 0) {
        if (zip_file_t* f = zip_fopen_index(za, 0, 0)) {
            char buf[4096];
            zip_int64_t n;
            while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, std::size_t(n));
            zip_fclose(f);
        }
    }
    zip_discard(za);
    return out;
}

std::string makeZip(const std::string& entryName, const std::string& content, const fs::path& scratch)
{
    static std::atomic<int> counter{0};
    const fs::path file = scratch / ("reply" + std::to_string(counter++) + ".zip");
    int err = 0;
    zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (za == nullptr) return {};
    char* copy = static_cast<char*>(std::malloc(content.size() + 1));
    std::memcpy(copy, content.data(), content.size());
    zip_source_t* src = zip_source_buffer(za, copy, content.size(), 1);
    zip_file_add(za, entryName.c_str(), src, ZIP_FL_OVERWRITE);
    zip_close(za);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    std::error_code ec;
    fs::remove(file, ec);
    return all.str();
}

} // namespace

namespace {

// One reported-invoice record: code right-aligned in 16 characters, number
// in 12, blanks on the left.
std::string reportedRecord(const ReportedInvoice& r)
{
    auto pad = [](const std::string& v, std::size_t width) {
        return std::string(width > v.size() ? width - v.size() : 0, ' ') + v;
    };
    return pad(r.code, 16) + pad(r.number, 12);
}

std::string trimBlanks(const std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The by-date query answers every invoice held; the by-number query those
// whose code and number are the asked record's.
std::string reportedAnswer(const std::vector<ReportedInvoice>& held, bool byNumber, const std::string& asked)
{
    const std::string code = trimBlanks(asked.substr(0, std::min<std::size_t>(16, asked.size())));
    const std::string number = trimBlanks(asked.size() > 16 ? asked.substr(16) : std::string());
    std::string out;
    for (const ReportedInvoice& r : held)
        if (!byNumber || (r.code == code && r.number == number)) out += reportedRecord(r);
    return out;
}

} // namespace

struct TaxServer::Impl {
    ServerOptions options;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    mutable std::mutex mutex;
    Misbehaviour misbehaviour = Misbehaviour::None;
    bool once = false;
    int slowMs = 3000;
    std::vector<Upload> uploads;
    std::vector<Request> requests;
    std::map<std::string, std::string> files;
    std::vector<std::pair<std::string, fs::path>> folders;
    std::map<std::string, std::string> redirects;
    std::set<std::string> refused;
    std::optional<std::string> lastIssueDate;
    std::optional<std::vector<ReportedInvoice>> reported;
    std::vector<std::string> businessIds;
    fs::path scratch;

    std::string onlyPath; // non-empty: the misbehaviour concerns this path alone

    Misbehaviour take(const std::string& path)
    {
        std::lock_guard lock(mutex);
        if (!onlyPath.empty() && path != onlyPath) return Misbehaviour::None;
        const Misbehaviour m = misbehaviour;
        if (once) misbehaviour = Misbehaviour::None;
        return m;
    }
};

TaxServer::TaxServer(ServerOptions options)
    : impl_(std::make_unique<Impl>())
{
    impl_->options = std::move(options);
}

TaxServer::~TaxServer() { stop(); }

void TaxServer::misbehave(Misbehaviour m, bool once, const std::string& onlyPath)
{
    std::lock_guard lock(impl_->mutex);
    impl_->misbehaviour = m;
    impl_->once = once;
    impl_->onlyPath = onlyPath;
}

void TaxServer::setLastIssueDate(const std::string& kprq)
{
    std::lock_guard lock(impl_->mutex);
    impl_->lastIssueDate = kprq;
}

void TaxServer::setReportedInvoices(std::optional<std::vector<ReportedInvoice>> invoices)
{
    std::lock_guard lock(impl_->mutex);
    impl_->reported = std::move(invoices);
}

void TaxServer::refuseBusiness(const std::string& id, bool refuse)
{
    std::lock_guard lock(impl_->mutex);
    if (refuse)
        impl_->refused.insert(id);
    else
        impl_->refused.erase(id);
}

std::vector<std::string> TaxServer::businessIds() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->businessIds;
}

void TaxServer::setSlowMs(int ms)
{
    std::lock_guard lock(impl_->mutex);
    impl_->slowMs = ms;
}

void TaxServer::addFile(const std::string& name, const std::string& content)
{
    std::lock_guard lock(impl_->mutex);
    impl_->files[name] = content;
}

std::vector<Upload> TaxServer::uploads() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->uploads;
}

std::vector<Request> TaxServer::requests() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

std::string TaxServer::answer(const std::string& request)
{
    Misbehaviour m;
    {
        std::lock_guard lock(impl_->mutex);
        m = impl_->misbehaviour;
    }
    return answerWith(request, m);
}

std::string TaxServer::answerWith(const std::string& request, Misbehaviour m)
{
    pugi::xml_document doc;
    if (!doc.load_string(request.c_str())) return responesReply("98", "报文格式错误");
    const pugi::xml_node root = doc.document_element();
    const std::string id = root.attribute("id").value();
    if (std::string(root.name()) != "business") return responesReply("98", "报文格式错误");

    // Items of the request: under body/group, or group straight under the root.
    pugi::xml_node body = root.child("body");
    pugi::xml_node group = body ? body.child("group") : root.child("group");
    std::map<std::string, std::string> in;
    for (pugi::xml_node d = group.child("data"); d; d = d.next_sibling("data"))
        in[d.attribute("name").value()] = d.attribute("value").value();
    std::string skph = body.attribute("skph").value();
    const std::string nsrsbh = body.attribute("nsrsbh").value();
    std::string fplx = in["fplx_dm"];
    std::string code = "00";
    std::string message = "成功";

    std::lock_guard lock(impl_->mutex);
    impl_->businessIds.push_back(id);
    if (impl_->refused.count(id) != 0) {
        code = "99";
        message = "业务处理失败";
    }
    if (m == Misbehaviour::Respones) return responesReply("91", "服务器拒绝了请求");
    if (m == Misbehaviour::OtherCode) {
        code = "99";
        message = "业务处理失败";
    }
    if (m == Misbehaviour::OtherType) fplx = "999";
    if (m == Misbehaviour::OtherDevice) skph = "OTHER" + skph;

    Items items{{"fplx_dm", fplx}};
    std::string replyId = id;
    if (id == "KPXXSC") {
        impl_->uploads.push_back({body.attribute("skph").value(), nsrsbh, in["fplx_dm"], in["sq"], in["fpmx"],
                                  in["fpdxx"], in["fphz"], in["szfphz"], body.attribute("version").value()});
        message = "上传成功";
    } else if (id == "SJCXSL") {
        long count = 0;
        for (const Upload& u : impl_->uploads)
            if (u.skph == body.attribute("skph").value() && u.fplx == in["fplx_dm"]) ++count;
        items.push_back({"fpsl", std::to_string(count)});
    } else if (id == "CXKPRQ") {
        const std::optional<std::string>& set = impl_->lastIssueDate;
        items.push_back({"kprq", set ? *set : impl_->uploads.empty() ? std::string() : today()});
    } else if (id == "HMCXFP" || id == "SJCXFP") {
        replyId = "CBXXCX";
        items.push_back(
            {"fphm", impl_->reported ? reportedAnswer(*impl_->reported, id == "HMCXFP", in["fphm"]) : in["fphm"]});
    } else if (id == "GPXPQQ") {
        // Purchase data as the disk takes it: 48 hex digits and the section.
        const unsigned long first = std::strtoul(in["qshm"].c_str(), nullptr, 10);
        const unsigned long count = std::strtoul(in["fs"].c_str(), nullptr, 10);
        items.push_back({"gpxxmw", simdisk::sectionListHex(std::string(48, '0'),
                                                           {{in["fpdm"], uint32_t(first), uint32_t(count)}})});
    } else if (id == "JKHCQQ") {
        // The management data the disk takes (record 1 with its header and
        // today's date) and the block it takes back: application 1 and the
        // asked type.
        items.push_back({"fpjkmw", monitoringDataHex()});
        items.push_back({"szjkmw", simdisk::monitorBlockHex(1, int(std::strtol(in["fplx_dm"].c_str(), nullptr, 10)))});
    } else if (id == "HQTZLB") {
        return "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<business id=\"HQTZLB\">\r\n"
               "\t<jbxx><data name=\"NSRSBH\" value=\"" +
               escape(in["NSRSBH"]) + "\"/><data name=\"FPLX_DM\" value=\"" + escape(in["FPLX_DM"]) +
               "\"/><data name=\"ZGSWJG_DM\" value=\"" + escape(in["ZGSWJG_DM"]) +
               "\"/></jbxx>\r\n"
               "\t<tzlbs><tz><data name=\"ID\" value=\"T001\"/><data name=\"TITLE\" value=\"关于网上申报的通知\"/>"
               "<data name=\"FBRQ\" value=\"2013-06-27 10:15:02\"/><data name=\"SFBD\" value=\"1\"/></tz></tzlbs>\r\n"
               "\t<result><data name=\"returnCode\" value=\"00\"/><data name=\"returnMessage\" "
               "value=\"成功\"/></result>\r\n"
               "</business>";
    } else if (id == "HQTZNR") {
        return "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<business id=\"HQTZNR\">\r\n\t<tznr>"
               "<data name=\"ID\" value=\"" +
               escape(in["ID"]) +
               "\"/><data name=\"TITLE\" value=\"关于网上申报的通知\"/>"
               "<data name=\"CONTENT\" value=\"请按期申报。\"/><data name=\"SJLX\" value=\"1\"/></tznr>\r\n"
               "\t<result><data name=\"returnCode\" value=\"00\"/><data name=\"returnMessage\" "
               "value=\"成功\"/></result>\r\n"
               "</business>";
    } else if (id != "GPXPCG" && id != "JKHCCG") {
        return responesReply("97", "未知的业务");
    }
    items.push_back({"returnCode", code});
    items.push_back({"returnMessage", message});
    return businessReply(replyId, skph, nsrsbh, items);
}

void TaxServer::serveFolder(const std::string& urlPrefix, const std::string& folder)
{
    std::lock_guard lock(impl_->mutex);
    impl_->folders.emplace_back(urlPrefix, folder);
}

void TaxServer::redirect(const std::string& path, const std::string& location)
{
    std::lock_guard lock(impl_->mutex);
    impl_->redirects[path] = location;
}

int TaxServer::start()
{
    Impl& d = *impl_;
    if (d.server) return port_;
    if (d.options.https) {
        auto s = std::make_unique<httplib::SSLServer>(d.options.certFile.c_str(), d.options.keyFile.c_str(),
                                                      d.options.clientCaFile.empty() ? nullptr
                                                                                     : d.options.clientCaFile.c_str());
        if (!s->is_valid()) return -1;
        d.server = std::move(s);
    } else {
        d.server = std::make_unique<httplib::Server>();
    }
    d.scratch = fs::temp_directory_path() /
                ("simtax-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::error_code ec;
    fs::create_directories(d.scratch, ec);

    auto record = [this](const httplib::Request& req) {
        Request r{req.method, req.path, req.body, {}};
        for (const auto& [k, v] : req.headers) r.headers[lowerAscii(k)] = v;
        std::lock_guard lock(impl_->mutex);
        impl_->requests.push_back(std::move(r));
    };

    // Misbehaviours that concern the transport rather than the document.
    auto transport = [this](Misbehaviour m, httplib::Response& res, const std::string& body, const char* type) -> bool {
        switch (m) {
        case Misbehaviour::BadBody:
            res.set_content("this is not a reply", type);
            return true;
        case Misbehaviour::EmptyBody:
            res.set_content("", type);
            return true;
        case Misbehaviour::ErrorPage:
            res.status = 500;
            res.set_content("<html><body><h1>500 Internal Server Error</h1></body></html>", "text/html");
            return true;
        case Misbehaviour::DropConnection: {
            auto whole = std::make_shared<std::string>(body.size() < 64 ? body + std::string(64, ' ') : body);
            res.set_content_provider(whole->size(), type, [whole](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false; // the connection goes down half way
                sink.write(whole->data(), whole->size() / 2);
                return true;
            });
            return true;
        }
        case Misbehaviour::SlowReply: {
            int ms;
            {
                std::lock_guard lock(impl_->mutex);
                ms = impl_->slowMs;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return false;
        }
        case Misbehaviour::Trickle: {
            int ms;
            {
                std::lock_guard lock(impl_->mutex);
                ms = impl_->slowMs;
            }
            auto whole = std::make_shared<std::string>(body.size() < 64 ? body + std::string(64, ' ') : body);
            res.set_content_provider(whole->size(), type, [whole, ms](size_t offset, size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                return sink.write(whole->data() + offset, 1);
            });
            return true;
        }
        default:
            return false;
        }
    };

    d.server->set_pre_routing_handler([this, record](const httplib::Request& req, httplib::Response& res) {
        std::string location;
        {
            std::lock_guard lock(impl_->mutex);
            const auto it = impl_->redirects.find(req.path);
            if (it == impl_->redirects.end()) return httplib::Server::HandlerResponse::Unhandled;
            location = it->second;
        }
        record(req);
        res.set_redirect(location, 302);
        return httplib::Server::HandlerResponse::Handled;
    });

    d.server->Post(kEnvelopePath, [this, record, transport](const httplib::Request& req, httplib::Response& res) {
        record(req);
        const Misbehaviour m = impl_->take(req.path);
        std::string document;
        const bool wrapped = unwrap(req.body, document);
        if (!wrapped) document = req.body;
        std::string reply;
        if (m == Misbehaviour::EnvelopeRefusal)
            reply = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><body><returnCode>9</returnCode>"
                    "<returnMessage>" +
                    gbkOrSame("纳税人未登记") + "</returnMessage></body>";
        else
            reply = gbkOrSame(answerWith(utf8OrSame(document), m));
        const std::string out = wrapped ? wrap(reply) : reply;
        if (!transport(m, res, out, "text/xml")) res.set_content(out, "text/xml");
    });

    d.server->Post("/SkpDo", [this, record, transport](const httplib::Request& req, httplib::Response& res) {
        record(req);
        const Misbehaviour m = impl_->take(req.path);
        const std::string document = readZipEntry(req.body);
        const std::string reply = gbkOrSame(answerWith(utf8OrSame(document), m));
        const std::string zip =
            makeZip(m == Misbehaviour::ClimbingZip ? "../download.xml" : "download.xml", reply, impl_->scratch);
        if (!transport(m, res, zip, "application/zip")) res.set_content(zip, "application/zip");
    });

    d.server->Post("/echo", [record, this, transport](const httplib::Request& req, httplib::Response& res) {
        record(req);
        const Misbehaviour m = impl_->take(req.path);
        if (!transport(m, res, req.body, "application/octet-stream"))
            res.set_content(req.body, "application/octet-stream");
    });

    auto serveFile = [this, record, transport](const httplib::Request& req, httplib::Response& res) {
        record(req);
        const Misbehaviour m = impl_->take(req.path);
        std::string content;
        {
            std::lock_guard lock(impl_->mutex);
            auto it = impl_->files.find(req.matches[1]);
            if (it == impl_->files.end()) {
                res.status = 404;
                res.set_content("<html><body>404 Not Found</body></html>", "text/html");
                return;
            }
            content = it->second;
        }
        if (!transport(m, res, content, "application/octet-stream"))
            res.set_content(content, "application/octet-stream");
    };
    d.server->Get(R"(/files/(.+))", serveFile);

    for (const auto& [prefix, folder] : d.folders) {
        d.server->Get(prefix + "/(.+)",
                      [record, this, transport, folder](const httplib::Request& req, httplib::Response& res) {
                          record(req);
                          const Misbehaviour m = impl_->take(req.path);
                          const std::string rel = req.matches[1];
                          std::ifstream in;
                          if (rel.find("..") == std::string::npos && rel[0] != '/')
                              in.open(folder / rel, std::ios::binary);
                          if (!in) {
                              res.status = 404;
                              res.set_content("<html><body>404 Not Found</body></html>", "text/html");
                              return;
                          }
                          std::ostringstream all;
                          all << in.rdbuf();
                          if (!transport(m, res, all.str(), "application/zip"))
                              res.set_content(all.str(), "application/zip");
                      });
    }
    d.server->Post(R"(/files/(.+))", serveFile);

    d.server->set_read_timeout(5, 0);
    d.server->set_write_timeout(5, 0);
    port_ = d.server->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        d.server.reset();
        port_ = -1;
        return -1;
    }
    d.thread = std::thread([s = d.server.get()] { s->listen_after_bind(); });
    // A stop before the accept loop runs would not reach it: wait for it.
    for (int i = 0; i < 5000 && !d.server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
}

void TaxServer::stop()
{
    Impl& d = *impl_;
    if (!d.server) return;
    d.server->stop();
    if (d.thread.joinable()) d.thread.join();
    d.server.reset();
    std::error_code ec;
    fs::remove_all(d.scratch, ec);
    port_ = -1;
}

} // namespace simtax
