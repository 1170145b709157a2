#include "runtime/profile.h"

#include "runtime/file_bytes.h"
#include "runtime/text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <vector>

namespace rt {

namespace {

// One line of the file: its bytes as they are on disk (line end included)
// and what it means.
struct Line {
    enum Kind { Other, Section, Entry } kind = Other;
    std::string raw;
    std::string name;          // section or key name, UTF-8, trimmed
    std::size_t valueAt = 0;   // byte offset of the value in raw (entries)
    std::size_t valueEnd = 0;  // end of the value (before the line end)
};

// Ini names and values lose blanks and tabs around them, nothing else.
std::string_view trimBlanksTabs(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

// GBK on disk; a file someone saved as UTF-8 still reads.
std::optional<std::string> decode(std::string_view bytes)
{
    if (auto text = tryFromGbk(bytes))
        return text;
    if (isValidUtf8(bytes))
        return std::string(bytes);
    return std::nullopt;
}

std::vector<Line> parse(const std::string& content)
{
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t nl = content.find('\n', pos);
        std::size_t end = nl == std::string::npos ? content.size() : nl + 1;
        Line line;
        line.raw = content.substr(pos, end - pos);
        pos = end;

        // A byte-order mark left by a Unicode editor belongs to no name.
        std::size_t bodyBegin = (lines.empty() && line.raw.compare(0, 3, "\xEF\xBB\xBF") == 0) ? 3 : 0;
        std::size_t bodyEnd = line.raw.size();
        if (bodyEnd && line.raw[bodyEnd - 1] == '\n')
            --bodyEnd;
        if (bodyEnd && line.raw[bodyEnd - 1] == '\r')
            --bodyEnd;
        std::string_view body = std::string_view(line.raw.data(), bodyEnd).substr(bodyBegin);
        std::string_view t = trimBlanksTabs(body);
        if (t.empty() || t[0] == ';' || t[0] == '#') {
            lines.push_back(std::move(line));
            continue;
        }
        // '[' ']' and '=' are plain ASCII, but ']' can be the second byte of a
        // GBK character: decide on the decoded text.
        if (t[0] == '[') {
            auto text = decode(t);
            if (text) {
                std::size_t close = text->find(']');
                if (close != std::string::npos) {
                    line.kind = Line::Section;
                    line.name = std::string(trimBlanksTabs(std::string_view(*text).substr(1, close - 1)));
                }
            }
        } else {
            // '=' (0x3D) is never part of a GBK character, so the byte offset is safe.
            std::size_t eq = body.find('=');
            if (eq != std::string_view::npos) {
                auto key = decode(trimBlanksTabs(body.substr(0, eq)));
                if (key && !key->empty()) {
                    line.kind = Line::Entry;
                    line.name = *key;
                    line.valueAt = bodyBegin + eq + 1;
                    line.valueEnd = bodyEnd;
                }
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Index of the entry, or of the section line (entry not found), in `lines`.
struct Found {
    std::optional<std::size_t> section;
    std::optional<std::size_t> entry;
    std::size_t lastEntryOfSection = 0;   // where a new key goes (the section line when it has none)
};

Found locate(const std::vector<Line>& lines, std::string_view section, std::string_view key)
{
    Found f;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (l.kind == Line::Section) {
            if (inSection)
                break;   // the first matching section has ended
            if (equalsNoCase(l.name, section)) {
                inSection = true;
                f.section = i;
                f.lastEntryOfSection = i;
            }
        } else if (inSection && l.kind == Line::Entry) {
            f.lastEntryOfSection = i;
            if (!f.entry && equalsNoCase(l.name, key))
                f.entry = i;
        }
    }
    return f;
}

std::optional<std::string> lookup(const std::string& file, std::string_view section, std::string_view key)
{
    FileBytes content = readFileBytes(file);
    if (!content.ok())
        return std::nullopt;
    std::vector<Line> lines = parse(content.bytes);
    Found f = locate(lines, section, key);
    if (!f.entry)
        return std::nullopt;
    const Line& l = lines[*f.entry];
    return decode(std::string_view(l.raw).substr(l.valueAt, l.valueEnd - l.valueAt));
}

std::string lineEndOf(const std::string& content)
{
    std::size_t nl = content.find('\n');
    if (nl == std::string::npos)
        return "\r\n";
    return (nl > 0 && content[nl - 1] == '\r') ? "\r\n" : "\n";
}

bool hasBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

class FileLock {
public:
    explicit FileLock(const std::string& path)
    {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0) {
                if (errno != EINTR) {
                    ::close(fd_);
                    fd_ = -1;
                    break;
                }
            }
        }
    }
    ~FileLock()
    {
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_UN);
            ::close(fd_);
        }
    }
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace

std::string profileString(const std::string& file, std::string_view section, std::string_view key,
                          std::string_view defaultValue)
{
    auto v = lookup(file, section, key);
    return v ? *v : std::string(defaultValue);
}

std::optional<std::string> profileValue(const std::string& file, std::string_view section, std::string_view key)
{
    return lookup(file, section, key);
}

int profileInt(const std::string& file, std::string_view section, std::string_view key, int defaultValue)
{
    auto v = lookup(file, section, key);
    if (!v)
        return defaultValue;
    std::string_view t = trimBlanksTabs(*v);
    std::size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    if (i >= t.size() || t.size() - i > 10)
        return defaultValue;
    for (std::size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9')
            return defaultValue;
    long long n = std::strtoll(std::string(t).c_str(), nullptr, 10);
    if (n > INT32_MAX || n < INT32_MIN)
        return defaultValue;
    return static_cast<int>(n);
}

namespace {

// A key and its value ready for the file: checked and in GBK.
struct GbkEntry {
    std::string section, key, value;   // GBK
    std::string sectionName, keyName;  // UTF-8, trimmed, for the look-up
};

std::optional<GbkEntry> prepare(std::string_view section, std::string_view key, std::string_view value)
{
    std::string_view sec = trimBlanksTabs(section), k = trimBlanksTabs(key);
    if (sec.empty() || k.empty() || hasBreak(section) || hasBreak(key) || hasBreak(value) ||
        k.find('=') != std::string_view::npos || sec.find(']') != std::string_view::npos || k[0] == '[' ||
        k[0] == ';' || k[0] == '#')
        return std::nullopt;
    auto gbkSection = tryToGbk(sec), gbkKey = tryToGbk(k), gbkValue = tryToGbk(value);
    if (!gbkSection || !gbkKey || !gbkValue)
        return std::nullopt;
    return GbkEntry{std::move(*gbkSection), std::move(*gbkKey), std::move(*gbkValue), std::string(sec),
                    std::string(k)};
}

void apply(std::vector<Line>& lines, const std::string& eol, const GbkEntry& e)
{
    Found f = locate(lines, e.sectionName, e.keyName);
    if (f.entry) {
        Line& l = lines[*f.entry];
        l.raw = l.raw.substr(0, l.valueAt) + e.value + l.raw.substr(l.valueEnd);
        l.valueEnd = l.valueAt + e.value.size();
        return;
    }
    std::string entry = e.key + "=" + e.value + eol;
    Line added;
    added.kind = Line::Entry;
    added.name = e.keyName;
    if (f.section) {
        Line& after = lines[f.lastEntryOfSection];
        if (after.raw.empty() || after.raw.back() != '\n')
            after.raw += eol;
        added.raw = entry;
        added.valueAt = e.key.size() + 1;
        added.valueEnd = added.valueAt + e.value.size();
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(f.lastEntryOfSection + 1), added);
    } else {
        if (!lines.empty() && !lines.back().raw.empty() && lines.back().raw.back() != '\n')
            lines.back().raw += eol;
        Line head;
        head.kind = Line::Section;
        head.name = e.sectionName;
        head.raw = "[" + e.section + "]" + eol;
        lines.push_back(head);
        added.raw = entry;
        added.valueAt = e.key.size() + 1;
        added.valueEnd = added.valueAt + e.value.size();
        lines.push_back(added);
    }
}

bool writeEntries(const std::string& file, const std::vector<GbkEntry>& entries)
{
    FileLock lock(file + ".lock");
    if (!lock.held())
        return false;
    // A file that is there but cannot be read is left alone: rewriting it from
    // nothing would lose every other key in it.
    FileBytes read = readFileBytes(file);
    if (read.status == FileBytes::Status::Failed)
        return false;
    const std::string& content = read.bytes;
    std::vector<Line> lines = parse(content);
    std::string eol = lineEndOf(content);
    for (const GbkEntry& e : entries)
        apply(lines, eol, e);
    std::string out;
    out.reserve(content.size() + 64 * entries.size());
    for (const Line& l : lines)
        out += l.raw;
    return replaceFileBytes(file, out);
}

} // namespace

bool setProfileString(const std::string& file, std::string_view section, std::string_view key,
                      std::string_view value)
{
    auto e = prepare(section, key, value);
    return e && writeEntries(file, {std::move(*e)});
}

bool setProfileStrings(const std::string& file, std::string_view section,
                       const std::vector<std::pair<std::string, std::string>>& keysAndValues)
{
    std::vector<GbkEntry> entries;
    entries.reserve(keysAndValues.size());
    for (const auto& [key, value] : keysAndValues) {
        auto e = prepare(section, key, value);
        if (!e)
            return false;
        entries.push_back(std::move(*e));
    }
    return writeEntries(file, entries);
}

} // namespace rt
