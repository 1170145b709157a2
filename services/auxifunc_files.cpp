// Whole-file reading and writing in GBK and the issue report file.
#include "services/nvo_auxifunc.h"

#include "runtime/installation.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "services/install_path.h"
#include "services/utf16_units.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void failWith(bool tip, const char* text)
{
    if (tip) rt::messagebox("错误信息", text, rt::Icon::StopSign, rt::Buttons::OK);
}

enum class ReadResult { Ok, Missing, OpenFailed, ReadFailed };

ReadResult readAll(const std::optional<std::string>& name, std::string& bytes)
{
    bytes.clear();
    if (!name) return ReadResult::Missing;
    const auto path = svc::installOrAbsolutePath(*name);
    std::error_code ec;
    if (!path || !fs::is_regular_file(*path, ec)) return ReadResult::Missing;
    const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ReadResult::OpenFailed;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            bytes.clear();
            return ReadResult::ReadFailed;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

enum class WriteResult { Ok, OpenFailed, WriteFailed };

// The bytes go to a fresh file beside the target, which then replaces the
// target in one rename: a reader sees the old content or the new, and a
// failure part-way leaves the old file untouched.
WriteResult writeAll(const std::string& path, std::string_view bytes)
{
    static std::atomic<unsigned> counter{0};
    const std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return WriteResult::OpenFailed;
    std::size_t done = 0;
    static constexpr std::size_t kPiece = 16382;
    while (done < bytes.size()) {
        const std::size_t want = std::min(kPiece, bytes.size() - done);
        const ssize_t n = ::write(fd, bytes.data() + done, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return WriteResult::WriteFailed;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return WriteResult::WriteFailed;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return WriteResult::OpenFailed;
    }
    return WriteResult::Ok;
}

bool finishWrite(const std::optional<std::string>& name, const std::optional<std::string>& gbk, bool tip)
{
    if (!name) {
        failWith(tip, "文件名错误！");
        return false;
    }
    const auto path = svc::installOrAbsolutePath(*name);
    if (!path || name->empty()) {
        failWith(tip, "打开文件失败！");
        return false;
    }
    if (!gbk) {   // text that GBK cannot hold
        failWith(tip, "写文件失败！");
        return false;
    }
    switch (writeAll(*path, *gbk)) {
    case WriteResult::Ok: return true;
    case WriteResult::OpenFailed: failWith(tip, "打开文件失败！"); return false;
    case WriteResult::WriteFailed: failWith(tip, "写文件失败！"); return false;
    }
    return false;
}

bool reportRead(ReadResult r, bool tip)
{
    switch (r) {
    case ReadResult::Ok: return true;
    case ReadResult::Missing: failWith(tip, "文件不存在！"); return false;
    case ReadResult::OpenFailed: failWith(tip, "打开文件失败！"); return false;
    case ReadResult::ReadFailed: failWith(tip, "读文件失败！"); return false;
    }
    return false;
}

} // namespace

std::string nvo_auxifunc::of_get_systemdir() const { return rt::installDir(); }

bool nvo_auxifunc::of_readtxtfile(const Text& as_filename, std::string& as_data, bool ab_tip) const
{
    as_data.clear();
    std::string bytes;
    if (!reportRead(readAll(as_filename, bytes), ab_tip)) return false;
    // Lines come back joined, without their line ends.
    std::string joined;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        joined.append(bytes, start, stop - start);
        start = end + 1;
    }
    auto text = rt::tryFromGbk(joined);
    if (!text) return reportRead(ReadResult::ReadFailed, ab_tip);
    as_data = std::move(*text);
    return true;
}

bool nvo_auxifunc::of_readblobfile(const Text& as_filename, std::string& as_data, bool ab_tip) const
{
    as_data.clear();
    std::string bytes;
    if (!reportRead(readAll(as_filename, bytes), ab_tip)) return false;
    auto text = rt::tryFromGbk(bytes);
    if (!text) return reportRead(ReadResult::ReadFailed, ab_tip);
    as_data = std::move(*text);
    return true;
}

bool nvo_auxifunc::of_readfilebytes(const Text& as_filename, std::string& as_bytes, bool ab_tip) const
{
    as_bytes.clear();
    return reportRead(readAll(as_filename, as_bytes), ab_tip);
}

bool nvo_auxifunc::of_writetxtfile(const Text& as_filename, const Text& as_data, bool ab_tip) const
{
    return finishWrite(as_filename, rt::tryToGbk(as_data.value_or("")), ab_tip);
}

bool nvo_auxifunc::of_writeblobfile(const Text& as_filename, const std::optional<rt::Blob>& ablb_data,
                                    bool ab_tip) const
{
    std::string bytes;
    if (ablb_data) bytes.assign(ablb_data->begin(), ablb_data->end());
    return finishWrite(as_filename, bytes, ab_tip);
}

// --- issue report ------------------------------------------------------------------

namespace {

// A name part from the device or the database keeps ASCII letters, digits
// and '-'; every other character (separators, dots, anything else) becomes
// '-', so no part can name a folder or climb out of report/.
std::string safeNamePart(const std::string& s)
{
    std::string out;
    for (char16_t c : svc::toUnits(s)) {
        const bool ok = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'-';
        out.push_back(ok ? static_cast<char>(c) : '-');
    }
    return out;
}

} // namespace

std::optional<std::string> nvo_auxifunc::reportPath(const Text& as_fpbm, const Text& as_skpbh,
                                                    const std::optional<rt::Date>& as_date, const Text& as_fpdm,
                                                    const Text& as_fphm, std::string_view namePrefix)
{
    // A null part makes the whole name null, as in the run time's concatenation.
    if (!as_fpbm || !as_skpbh || !as_date || !as_fpdm || !as_fphm) return std::nullopt;
    const std::string name = std::string(namePrefix) + safeNamePart(*as_fpbm) + "_" + as_date->format("YYYYMMDD") + "_" +
                             safeNamePart(*as_skpbh) + "_" + safeNamePart(*as_fpdm) + "_" +
                             safeNamePart(*as_fphm) + ".txt";
    const auto rel = rt::normalizeRelativePath("report/" + name);
    if (!rel || rel->rfind("report/", 0) != 0 || rel->find('/', 7) != std::string::npos) return std::nullopt;
    return rt::installPath(*rel);
}

std::string nvo_auxifunc::reportText(const std::string& fpbm, const std::string& skpbh, const rt::Date& date,
                                     const std::string& fpdm, const std::string& fphm, const Text& as_front,
                                     const Text& as_after)
{
    static constexpr std::size_t kWidth = 236;
    static constexpr std::size_t kHead = 14;
    const std::string crlf = "\r\n";
    auto times = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += crlf;
        return s;
    };
    const std::string separator = std::string(kWidth + 6, '-') + crlf;

    std::u16string front = u"              " + svc::toUnits(as_front.value_or(""));
    std::u16string after = svc::toUnits(as_after.value_or(""));
    while (after.size() < kHead) after.push_back(u'^');
    const std::size_t total = std::max(front.size(), after.size());
    front.resize(total, u'^');
    after.resize(total, u'^');
    std::u16string marks(kHead, u' ');
    long differences = 0;
    for (std::size_t p = kHead; p < total; ++p) {
        const char16_t f = front[p], a = after[p];
        if (f == a) {
            marks.push_back(f == u'^' ? u'!' : u' ');
        } else if (f == u'^' || a == u'^') {
            marks.push_back(u'!');
        } else {
            marks.push_back(u'#');
            ++differences;
        }
    }

    std::string out = "发票类型：" + fpbm + "    开票日期：" + date.format("YYYY-MM-DD") + "    税控盘编号：" + skpbh +
                      "    发票代码：" + fpdm + "    发票号码：" + fphm + times(5);
    for (std::size_t place : {100u, 10u, 1u}) {
        std::string row = "      ";
        bool shown = false;
        for (std::size_t c = 1; c <= kWidth; ++c) {
            const int digit = static_cast<int>((c / place) % 10);
            if (digit != 0) shown = true;
            row.push_back(digit == 0 && !shown ? ' ' : static_cast<char>('0' + digit));
        }
        out += row + crlf;
    }
    out += separator;
    auto block = [&](std::size_t from, std::size_t n) {
        out += "前：  " + svc::fromUnits(front.substr(from, n)) + crlf;
        out += "后：  " + svc::fromUnits(after.substr(from, n)) + crlf;
        out += "==    " + svc::fromUnits(marks.substr(from, n)) + crlf;
    };
    block(0, kHead);
    for (std::size_t from = kHead; from < total; from += kWidth) {
        out += separator;
        block(from, std::min(kWidth, total - from));
    }
    out += times(4);
    out += "TOTAL = " + std::to_string(differences) + times(5);
    out += "前：  " + as_front.value_or("") + times(5);
    out += "后：  " + as_after.value_or("") + crlf;
    return out;
}

namespace {

// The report file of one invoice, with report/ made when it is missing.
std::optional<std::string> reportFile(const nvo_auxifunc::Text& fpbm, const nvo_auxifunc::Text& skpbh,
                                      const std::optional<rt::Date>& date, const nvo_auxifunc::Text& fpdm,
                                      const nvo_auxifunc::Text& fphm, std::string_view namePrefix = {})
{
    const auto dir = rt::installPath("report");
    if (!dir) return std::nullopt;
    std::error_code ec;
    if (!fs::is_directory(*dir, ec)) {
        if (!fs::create_directory(*dir, ec) || ec) return std::nullopt;
    }
    return nvo_auxifunc::reportPath(fpbm, skpbh, date, fpdm, fphm, namePrefix);
}

} // namespace

bool nvo_auxifunc::of_write_report(const Text& as_fpbm, const Text& as_skpbh, const std::optional<rt::Date>& as_date,
                                   const Text& as_fpdm, const Text& as_fphm, const Text& as_front,
                                   const Text& as_after) const
{
    return writeReport({}, as_fpbm, as_skpbh, as_date, as_fpdm, as_fphm, as_front, as_after);
}

bool nvo_auxifunc::writeReport(std::string_view namePrefix, const Text& as_fpbm, const Text& as_skpbh,
                               const std::optional<rt::Date>& as_date, const Text& as_fpdm, const Text& as_fphm,
                               const Text& as_front, const Text& as_after) const
{
    const auto path = reportFile(as_fpbm, as_skpbh, as_date, as_fpdm, as_fphm, namePrefix);
    if (!path) return false;
    return of_writetxtfile(*path,
                           reportText(*as_fpbm, *as_skpbh, *as_date, *as_fpdm, *as_fphm, as_front, as_after), false);
}

bool nvo_auxifunc::of_write_report_note(const Text& as_fpbm, const Text& as_skpbh,
                                        const std::optional<rt::Date>& as_date, const Text& as_fpdm,
                                        const Text& as_fphm, const std::string& as_note) const
{
    const auto path = reportFile(as_fpbm, as_skpbh, as_date, as_fpdm, as_fphm);
    if (!path) return false;
    const auto gbkLine = rt::tryToGbk("发票类型：" + *as_fpbm + "    开票日期：" + as_date->format("YYYY-MM-DD") +
                                      "    税控盘编号：" + *as_skpbh + "    发票代码：" + *as_fpdm + "    发票号码：" +
                                      *as_fphm + "    " + as_note + "\r\n");
    if (!gbkLine) return false;
    const std::string& line = *gbkLine;
    // Whatever the file already holds (an earlier report of the same invoice)
    // stays in front of the new line.
    std::string bytes;
    const ReadResult r = readAll(*path, bytes);
    if (r != ReadResult::Ok && r != ReadResult::Missing) return false;
    return writeAll(*path, bytes + line) == WriteResult::Ok;
}
