#include "invoice/issue_journal.h"

#include "runtime/datetime.h"
#include "runtime/installation.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "services/storage_failure.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fiinvoice {

namespace {

constexpr const char* kIssueExtension = ".issue";
constexpr const char* kVoidExtension = ".void";
constexpr const char* kTempExtension = ".tmp";

bool digitsOnly(const std::string& s)
{
    return !s.empty() && s.size() <= 20 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool plainName(const std::string& s)
{
    return !s.empty() && s.size() <= 40 &&
           std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

bool hexKey(const std::string& s)
{
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool knownKind(const std::string& k) { return k == "0" || k == "2" || k == kIssuedVoid || k == kBlankVoid; }

fs::path recordPath(const std::string& fpdm, const std::string& fphm, const char* extension)
{
    return fs::path(inFlightFolder()) / (fpdm + "_" + fphm + extension);
}

// Names are free text: the line format keeps them on one line.
std::string escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '%')
            out += "%25";
        else if (c == '\n')
            out += "%0A";
        else if (c == '\r')
            out += "%0D";
        else
            out += c;
    }
    return out;
}

std::optional<std::string> unescape(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        const std::string code = s.substr(i + 1, 2);
        if (code == "25")
            out += '%';
        else if (code == "0A")
            out += '\n';
        else if (code == "0D")
            out += '\r';
        else
            return std::nullopt;
        i += 2;
    }
    return out;
}

bool syncPath(const fs::path& p, int flags)
{
    const int fd = ::open(p.c_str(), flags);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::optional<int> wholeNumber(const std::string& s)
{
    if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(s);
}

// The record in a file, or nullopt when any part of it cannot be trusted:
// a record read wrongly would settle the wrong invoice.
std::optional<InFlightIssue> readRecord(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    if (text.empty() || text.size() > 4096 || text.find('\0') != std::string::npos) return std::nullopt;
    std::map<std::string, std::string> v;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) v[line.substr(0, eq)] = line.substr(eq + 1);
    }
    for (const char* required : {"disk", "application", "type", "code", "number", "kind"})
        if (v.find(required) == v.end()) return std::nullopt;
    InFlightIssue r;
    r.disk = v["disk"];
    r.fpdm = v["code"];
    r.fphm = v["number"];
    r.kind = v["kind"];
    const std::optional<int> swyy = wholeNumber(v["application"]);
    const std::optional<int> fpbm = wholeNumber(v["type"]);
    if (!swyy || !fpbm || !plainName(r.disk) || !digitsOnly(r.fpdm) || !digitsOnly(r.fphm) || !knownKind(r.kind))
        return std::nullopt;
    r.swyy = *swyy;
    r.fpbm = *fpbm;
    if (v.count("key")) {
        r.batchKey = v["key"];
        if (!hexKey(r.batchKey)) return std::nullopt;
    }
    if (r.isVoid()) {
        r.stamp = v["time"];
        const std::optional<std::string> zfr = unescape(v["voider"]);
        const std::optional<std::string> kpr = unescape(v["clerk"]);
        if (!rt::DateTime::parse(r.stamp) || !zfr || !kpr || !v.count("voider") || !v.count("clerk"))
            return std::nullopt;
        r.zfr = *zfr;
        r.kpr = *kpr;
    }
    r.file = p.string();
    return r;
}

bool isTemp(const fs::path& p) { return p.extension() == kTempExtension; }

// A file of the folder that is (or was about to become) a record.
bool looksLikeRecord(const fs::path& p)
{
    const fs::path ext = p.extension();
    return ext == kIssueExtension || ext == kVoidExtension || ext == kTempExtension;
}

} // namespace

std::string inFlightFolder() { return (fs::path(rt::installDir()) / "database" / "issuing").string(); }

std::string unreadableFolder() { return (fs::path(inFlightFolder()) / "unreadable").string(); }

bool recordInFlight(const InFlightIssue& issue, std::string& why)
{
    // The names become a file name: only digits ever reach it.
    if (!digitsOnly(issue.fpdm) || !digitsOnly(issue.fphm) || !plainName(issue.disk) || !knownKind(issue.kind) ||
        (!issue.batchKey.empty() && !hexKey(issue.batchKey))) {
        why = "发票代码或发票号码错误！";
        return false;
    }
    std::error_code ec;
    const fs::path folder = inFlightFolder();
    fs::create_directories(folder, ec);
    const fs::path target = recordPath(issue.fpdm, issue.fphm, issue.isVoid() ? kVoidExtension : kIssueExtension);
    const fs::path temp = target.string() + kTempExtension;
    std::string text = "disk=" + issue.disk + "\napplication=" + std::to_string(issue.swyy) +
                       "\ntype=" + std::to_string(issue.fpbm) + "\ncode=" + issue.fpdm + "\nnumber=" + issue.fphm +
                       "\nkind=" + issue.kind + "\n";
    if (!issue.batchKey.empty()) text += "key=" + issue.batchKey + "\n";
    if (issue.isVoid())
        text += "time=" + issue.stamp + "\nvoider=" + escape(issue.zfr) + "\nclerk=" + escape(issue.kpr) + "\n";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    bool ok = fd >= 0;
    int err = ok ? 0 : errno;
    if (ok) {
        // The record's bytes and length must be on disk before the rename; the
        // file's other metadata need not be, so its data sync is enough.
        ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fdatasync(fd) == 0;
        if (!ok) err = errno;
        if (::close(fd) != 0 && ok) {
            ok = false;
            err = errno;
        }
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (ok && !syncPath(folder, O_RDONLY | O_DIRECTORY)) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        // A short write leaves no errno of its own: the file system was full.
        why = svc::storageReason(err != 0 ? err : ENOSPC);
        fs::remove(temp, ec);
    }
    return ok;
}

bool clearInFlight(const std::string& fpdm, const std::string& fphm)
{
    if (!digitsOnly(fpdm) || !digitsOnly(fphm)) return true;
    std::error_code ec;
    bool gone = true;
    for (const char* extension : {kIssueExtension, kVoidExtension}) {
        const fs::path p = recordPath(fpdm, fphm, extension);
        for (const fs::path& f : {p, fs::path(p.string() + kTempExtension)}) {
            fs::remove(f, ec);
            gone = gone && !fs::exists(f, ec);
        }
    }
    syncPath(inFlightFolder(), O_RDONLY | O_DIRECTORY);
    return gone;
}

InFlightScan scanInFlight()
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(inFlightFolder(), ec))
        if (looksLikeRecord(e.path()) && !e.is_directory(ec)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    InFlightScan out;
    std::set<std::string> finals;   // code and number of the records that were renamed in place
    std::vector<InFlightIssue> temps;
    for (const fs::path& p : files) {
        // Anything but a plain file (a fifo would block the reader) is no record.
        std::optional<InFlightIssue> r = fs::is_regular_file(p, ec) ? readRecord(p) : std::nullopt;
        if (!r) {
            out.unreadable.push_back(p.string());
        } else if (isTemp(p)) {
            temps.push_back(*r);
        } else {
            finals.insert(r->fpdm + "_" + r->fphm);
            out.records.push_back(*r);
        }
    }
    // A whole temporary record whose rename never happened is the same
    // invoice in flight; beside its finished record it adds nothing.
    for (InFlightIssue& t : temps)
        if (!finals.count(t.fpdm + "_" + t.fphm)) out.records.push_back(std::move(t));
    return out;
}

std::vector<InFlightIssue> pendingInFlight() { return scanInFlight().records; }

std::optional<InFlightIssue> findInFlight(const std::string& fpdm, const std::string& fphm)
{
    if (!digitsOnly(fpdm) || !digitsOnly(fphm)) return std::nullopt;
    for (const char* extension : {kIssueExtension, kVoidExtension})
        if (auto r = readRecord(recordPath(fpdm, fphm, extension))) return r;
    return std::nullopt;
}

std::optional<std::string> keepUnreadable(const std::string& path)
{
    std::error_code ec;
    const fs::path folder = unreadableFolder();
    fs::create_directories(folder, ec);
    const fs::path from(path);
    fs::path to = folder / from.filename();
    for (int n = 1; fs::exists(to, ec) && n < 1000; ++n)
        to = folder / (from.filename().string() + "." + std::to_string(n));
    if (::rename(from.c_str(), to.c_str()) != 0) return std::nullopt;
    syncPath(folder, O_RDONLY | O_DIRECTORY);
    syncPath(inFlightFolder(), O_RDONLY | O_DIRECTORY);
    return to.string();
}

bool storeTaxControlCode(rt::Transaction& tx, const std::string& skm, const std::string& fpdm,
                         const std::string& fphm)
{
    tx.execute("UPDATE ta000101 SET skm = ? WHERE jddm = ? AND jdhm = ?", {skm, fpdm, fphm});
    if (tx.sqlcode == 0 && tx.sqlnrows == 1 && tx.commit() == 0) return true;
    tx.rollback();
    return false;
}

} // namespace fiinvoice
