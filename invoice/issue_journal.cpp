#include "invoice/issue_journal.h"

#include "runtime/installation.h"
#include "runtime/text.h"
#include "runtime/transaction.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fiinvoice {

namespace {

bool digitsOnly(const std::string& s)
{
    return !s.empty() && s.size() <= 20 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

fs::path recordPath(const std::string& fpdm, const std::string& fphm)
{
    return fs::path(inFlightFolder()) / (fpdm + "_" + fphm + ".issue");
}

bool syncPath(const fs::path& p, int flags)
{
    const int fd = ::open(p.c_str(), flags);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::optional<InFlightIssue> readRecord(const fs::path& p)
{
    std::ifstream in(p);
    if (!in) return std::nullopt;
    std::map<std::string, std::string> v;
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) v[line.substr(0, eq)] = line.substr(eq + 1);
    }
    InFlightIssue r;
    r.disk = v["disk"];
    r.fpdm = v["code"];
    r.fphm = v["number"];
    r.kind = v["kind"];
    const auto swyy = rt::leadingInt(v["application"]);
    const auto fpbm = rt::leadingInt(v["type"]);
    if (!swyy || !fpbm) return std::nullopt;
    r.swyy = *swyy;
    r.fpbm = *fpbm;
    if (!digitsOnly(r.fpdm) || !digitsOnly(r.fphm)) return std::nullopt;
    return r;
}

} // namespace

std::string inFlightFolder() { return (fs::path(rt::installDir()) / "database" / "issuing").string(); }

bool recordInFlight(const InFlightIssue& issue, std::string& why)
{
    // The names become a file name: only digits ever reach it.
    if (!digitsOnly(issue.fpdm) || !digitsOnly(issue.fphm)) {
        why = "发票代码或发票号码错误！";
        return false;
    }
    std::error_code ec;
    const fs::path folder = inFlightFolder();
    fs::create_directories(folder, ec);
    const fs::path target = recordPath(issue.fpdm, issue.fphm);
    const fs::path temp = target.string() + ".tmp";
    const std::string text = "disk=" + issue.disk + "\napplication=" + std::to_string(issue.swyy) +
                             "\ntype=" + std::to_string(issue.fpbm) + "\ncode=" + issue.fpdm +
                             "\nnumber=" + issue.fphm + "\nkind=" + issue.kind + "\n";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    bool ok = fd >= 0;
    if (ok) {
        // The record's bytes and length must be on disk before the rename; the
        // file's other metadata need not be, so its data sync is enough.
        ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fdatasync(fd) == 0;
        ok = ::close(fd) == 0 && ok;
    }
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (ok) ok = syncPath(folder, O_RDONLY | O_DIRECTORY);
    if (!ok) {
        why = std::strerror(errno);
        fs::remove(temp, ec);
    }
    return ok;
}

bool clearInFlight(const std::string& fpdm, const std::string& fphm)
{
    if (!digitsOnly(fpdm) || !digitsOnly(fphm)) return true;
    std::error_code ec;
    fs::remove(recordPath(fpdm, fphm), ec);
    if (ec) return false;
    syncPath(inFlightFolder(), O_RDONLY | O_DIRECTORY);
    return !fs::exists(recordPath(fpdm, fphm), ec);
}

std::vector<InFlightIssue> pendingInFlight()
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(inFlightFolder(), ec))
        if (e.is_regular_file() && e.path().extension() == ".issue") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<InFlightIssue> out;
    for (const fs::path& p : files)
        if (auto r = readRecord(p)) out.push_back(*r);
    return out;
}

std::optional<InFlightIssue> findInFlight(const std::string& fpdm, const std::string& fphm)
{
    if (!digitsOnly(fpdm) || !digitsOnly(fphm)) return std::nullopt;
    return readRecord(recordPath(fpdm, fphm));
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
