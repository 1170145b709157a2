#include "runtime/installation.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace rt {

namespace {

// The one run-time value that background work (transfer log, waits) reads
// as well, hence its lock.
std::mutex g_mutex;
std::string g_dir;   // empty: not fixed yet

std::string withoutTrailingSlash(std::string s)
{
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

std::string defaultDir()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const char* env = std::getenv("FI_INSTALL_DIR"); env && *env)
        return fs::absolute(env, ec).lexically_normal().string();
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path())
        return exe.parent_path().string();
    fs::path cwd = fs::current_path(ec);
    return ec ? std::string(".") : cwd.string();
}

} // namespace

void setInstallDir(const std::string& dir)
{
    std::error_code ec;
    std::string abs = dir.empty() ? std::string() : std::filesystem::absolute(dir, ec).lexically_normal().string();
    std::lock_guard lock(g_mutex);
    g_dir = withoutTrailingSlash(abs);
}

std::string installDir()
{
    std::lock_guard lock(g_mutex);
    if (g_dir.empty())
        g_dir = withoutTrailingSlash(defaultDir());
    return g_dir;
}

std::optional<std::string> normalizeRelativePath(std::string_view relative)
{
    std::string p(relative);
    for (char& c : p)
        if (c == '\\')
            c = '/';
    if (!p.empty() && p[0] == '/')
        return std::nullopt;
    if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':')
        return std::nullopt;   // "C:..." names another drive
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t slash = p.find('/', start);
        std::string step = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (step == "..") {
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
        } else if (!step.empty() && step != ".") {
            parts.push_back(step);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string out;
    for (const std::string& s : parts) {
        if (!out.empty())
            out += '/';
        out += s;
    }
    // A folder written with its final separator (".\iniA\") keeps it.
    if (!out.empty() && !p.empty() && p.back() == '/')
        out += '/';
    return out;
}

std::optional<std::string> installPath(std::string_view relative)
{
    auto rel = normalizeRelativePath(relative);
    if (!rel)
        return std::nullopt;
    std::string dir = installDir();
    if (rel->empty())
        return dir;
    return dir == "/" ? "/" + *rel : dir + "/" + *rel;
}

} // namespace rt
