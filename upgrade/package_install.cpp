#include "upgrade/package_install.h"

#include "runtime/file_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace upgrade {

namespace {

constexpr const char* kJournalHead = "package install journal 1";
constexpr const char* kJournalEnd = "end";

fs::path journalOf(const fs::path& installFolder) { return installFolder / "journal"; }
fs::path asideOf(const fs::path& installFolder) { return installFolder / "replaced"; }

// What an install is about to do, in the order it does it: the folders it
// makes (from the top down), then each file, replacing an installed one or not.
struct Plan {
    struct File {
        fs::path rel;
        bool replaces = false;
    };
    std::vector<fs::path> folders;   // relative to the target
    std::vector<File> files;         // relative to the staging folder and the target
};

// A path on one journal line: '%', control bytes and DEL as %XX, so that any
// file name fits on its line.
std::string encode(const std::string& raw)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : raw) {
        if (c == '%' || c < 0x20 || c == 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

bool decode(const std::string& text, std::string& raw)
{
    auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    raw.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            raw += text[i];
            continue;
        }
        if (i + 2 >= text.size() || digit(text[i + 1]) < 0 || digit(text[i + 2]) < 0)
            return false;
        raw += char(digit(text[i + 1]) * 16 + digit(text[i + 2]));
        i += 2;
    }
    return true;
}

// A journal path may only name something inside the target.
bool insideRelative(const fs::path& rel)
{
    if (rel.empty() || rel.is_absolute() || rel.has_root_name())
        return false;
    for (const fs::path& part : rel)
        if (part == ".." || part == "." || part.empty())
            return false;
    return true;
}

std::string journalText(const Plan& plan)
{
    std::string text = std::string(kJournalHead) + "\n";
    for (const fs::path& f : plan.folders)
        text += "folder " + encode(f.string()) + "\n";
    for (const Plan::File& f : plan.files)
        text += std::string(f.replaces ? "replace " : "add ") + encode(f.rel.string()) + "\n";
    return text + kJournalEnd + "\n";
}

bool parseJournal(const std::string& text, Plan& plan)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kJournalHead)
        return false;
    bool ended = false;
    while (std::getline(in, line)) {
        if (ended)
            return false;
        if (line == kJournalEnd) {
            ended = true;
            continue;
        }
        const auto blank = line.find(' ');
        if (blank == std::string::npos)
            return false;
        const std::string kind = line.substr(0, blank);
        std::string raw;
        if (!decode(line.substr(blank + 1), raw) || !insideRelative(raw))
            return false;
        if (kind == "folder")
            plan.folders.emplace_back(raw);
        else if (kind == "replace" || kind == "add")
            plan.files.push_back({raw, kind == "replace"});
        else
            return false;
    }
    return ended;
}

// Makes a removal or a rename inside the folder last across a power loss.
void syncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Works out the install and checks everything a move could trip over before
// anything is moved: each place on the way to a file is a folder or nothing,
// each file replaces a plain file or nothing.
bool planInstall(const fs::path& staging, const fs::path& target, Plan& plan, std::string& why)
{
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(staging, ec), end; it != end; it.increment(ec)) {
        if (ec)
            break;
        if (it->is_regular_file(ec))
            files.push_back(fs::relative(it->path(), staging, ec));
    }
    if (ec) {
        why = "staging: " + ec.message();
        return false;
    }
    std::sort(files.begin(), files.end());
    std::set<fs::path> seenFolders;
    for (const fs::path& rel : files) {
        fs::path walk;
        for (const fs::path& part : rel.parent_path()) {
            walk /= part;
            if (!seenFolders.insert(walk).second)
                continue;
            const fs::file_status st = fs::symlink_status(target / walk, ec);
            if (st.type() == fs::file_type::not_found)
                plan.folders.push_back(walk);
            else if (!fs::is_directory(st))
                return why = (target / walk).string() + ": not a folder", false;
        }
        const fs::file_status st = fs::symlink_status(target / rel, ec);
        const bool exists = st.type() != fs::file_type::not_found;
        if (exists && !fs::is_regular_file(st))
            return why = (target / rel).string() + ": not a plain file", false;
        plan.files.push_back({rel, exists});
    }
    return true;
}

} // namespace

bool stagingIsPlain(const fs::path& staging)
{
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(staging, ec)))
        return false;
    for (fs::recursive_directory_iterator it(staging, fs::directory_options::none, ec), end; it != end;
         it.increment(ec)) {
        if (ec)
            return false;
        const fs::file_status st = it->symlink_status(ec);
        if (ec || !(fs::is_regular_file(st) || fs::is_directory(st)))
            return false;
    }
    return !ec;
}

Undone undoInterruptedInstall(const fs::path& target, const fs::path& installFolder, std::string* why)
{
    std::error_code ec;
    const fs::path journal = journalOf(installFolder);
    const rt::FileBytes read = rt::readFileBytes(journal.string());
    if (read.status == rt::FileBytes::Status::Missing) {
        // What a finished install left behind (or a journal never laid) holds nothing to keep.
        fs::remove_all(installFolder, ec);
        return Undone::Nothing;
    }
    Plan plan;
    if (!read.ok() || !parseJournal(read.bytes, plan)) {
        if (why)
            *why = journal.string() + ": unreadable";
        return Undone::Failed;
    }

    // Every step below can be taken again after a crash in the middle of it:
    // a kept file is only ever renamed back, and a file the package brought
    // is removed only where no kept file stands for it.
    const fs::path aside = asideOf(installFolder);
    std::string failed;
    for (auto it = plan.files.rbegin(); it != plan.files.rend(); ++it) {
        const fs::path dest = target / it->rel;
        if (it->replaces) {
            // Not kept: the installed file was never moved, or is back already.
            if (fs::symlink_status(aside / it->rel, ec).type() == fs::file_type::not_found)
                continue;
            fs::rename(aside / it->rel, dest, ec);
        } else {
            fs::remove(dest, ec);
        }
        if (ec && failed.empty())
            failed = dest.string() + ": " + ec.message();
    }
    for (auto it = plan.folders.rbegin(); it != plan.folders.rend(); ++it)
        fs::remove(target / *it, ec);   // only a folder left empty goes
    if (!failed.empty()) {
        if (why)
            *why = failed;
        return Undone::Failed;
    }
    fs::remove(journal, ec);
    if (ec) {
        if (why)
            *why = journal.string() + ": " + ec.message();
        return Undone::Failed;
    }
    syncFolder(installFolder);
    fs::remove_all(installFolder, ec);
    return Undone::Undone;
}

bool moveIntoPlace(const fs::path& staging, const fs::path& target, const fs::path& installFolder, std::string* why,
                   const InstallSteps& steps)
{
    std::string reason;
    auto fail = [&](const std::string& text) {
        if (why)
            *why = text;
        return false;
    };
    // Files an earlier install kept aside are put back before anything else
    // touches the folder; when they cannot be, nothing is installed over them.
    if (undoInterruptedInstall(target, installFolder, &reason) == Undone::Failed)
        return fail(reason);

    Plan plan;
    if (!planInstall(staging, target, plan, reason))
        return fail(reason);

    std::error_code ec;
    const fs::path aside = asideOf(installFolder);
    fs::create_directories(aside, ec);
    if (ec || !rt::replaceFileBytes(journalOf(installFolder).string(), journalText(plan))) {
        fs::remove_all(installFolder, ec);
        return fail(installFolder.string() + ": the install journal cannot be written");
    }
    syncFolder(installFolder.parent_path());
    if (steps)
        steps(InstallStep::Journalled, 0);

    auto undo = [&](const std::string& text) {
        std::string undoWhy;
        if (undoInterruptedInstall(target, installFolder, &undoWhy) == Undone::Failed)
            return fail(text + "; " + undoWhy);
        return fail(text);
    };
    std::size_t renames = 0;
    auto renamed = [&] {
        ++renames;
        if (steps)
            steps(InstallStep::Renamed, renames);
    };
    for (const fs::path& folder : plan.folders) {
        fs::create_directory(target / folder, ec);
        if (ec)
            return undo((target / folder).string() + ": " + ec.message());
    }
    for (const Plan::File& f : plan.files) {
        const fs::path dest = target / f.rel;
        if (f.replaces) {
            fs::create_directories((aside / f.rel).parent_path(), ec);
            if (!ec)
                fs::rename(dest, aside / f.rel, ec);
            if (ec)
                return undo(dest.string() + ": " + ec.message());
            renamed();
        }
        fs::rename(staging / f.rel, dest, ec);
        if (ec)
            return undo(dest.string() + ": " + ec.message());
        renamed();
    }

    // The journal's removal is the commit: from here on the package stays.
    fs::remove(journalOf(installFolder), ec);
    if (ec)
        return undo(journalOf(installFolder).string() + ": " + ec.message());
    syncFolder(installFolder);
    if (steps)
        steps(InstallStep::Committed, renames);
    fs::remove_all(installFolder, ec);
    return true;
}

} // namespace upgrade
