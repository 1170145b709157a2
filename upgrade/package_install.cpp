#include "upgrade/package_install.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace upgrade {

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

bool moveIntoPlace(const fs::path& staging, const fs::path& target, const fs::path& aside, std::string* why)
{
    std::error_code ec;
    std::vector<fs::path> files;   // relative to staging
    for (fs::recursive_directory_iterator it(staging, ec), end; it != end; it.increment(ec)) {
        if (ec)
            break;
        if (it->is_regular_file(ec))
            files.push_back(fs::relative(it->path(), staging, ec));
    }
    if (ec) {
        if (why)
            *why = "staging: " + ec.message();
        return false;
    }
    std::sort(files.begin(), files.end());
    fs::remove_all(aside, ec);
    fs::create_directories(aside, ec);
    if (ec) {
        if (why)
            *why = "aside: " + ec.message();
        return false;
    }

    struct Moved {
        fs::path rel;
        bool replaced;
    };
    std::vector<Moved> moved;
    std::vector<fs::path> madeFolders;
    auto fail = [&](const std::string& reason) {
        std::error_code e;
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            fs::remove(target / it->rel, e);
            if (it->replaced)
                fs::rename(aside / it->rel, target / it->rel, e);
        }
        for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it)
            fs::remove(*it, e);   // only removes a folder left empty
        fs::remove_all(aside, e);
        if (why)
            *why = reason;
        return false;
    };

    for (const fs::path& rel : files) {
        const fs::path dest = target / rel;
        // Folders the package brings, made from the top down so that a
        // failure can take them away again.
        fs::path walk = target;
        for (const fs::path& part : rel.parent_path()) {
            walk /= part;
            const fs::file_status st = fs::symlink_status(walk, ec);
            if (st.type() == fs::file_type::not_found) {
                if (!fs::create_directory(walk, ec) || ec)
                    return fail(walk.string() + ": " + ec.message());
                madeFolders.push_back(walk);
            } else if (!fs::is_directory(st)) {
                return fail(walk.string() + ": not a folder");
            }
        }
        const fs::file_status st = fs::symlink_status(dest, ec);
        const bool exists = st.type() != fs::file_type::not_found;
        if (exists && !fs::is_regular_file(st))
            return fail(dest.string() + ": not a plain file");
        if (exists) {
            fs::create_directories((aside / rel).parent_path(), ec);
            fs::rename(dest, aside / rel, ec);
            if (ec)
                return fail(dest.string() + ": " + ec.message());
        }
        fs::rename(staging / rel, dest, ec);
        if (ec) {
            std::error_code e;
            if (exists)
                fs::rename(aside / rel, dest, e);
            return fail(dest.string() + ": " + ec.message());
        }
        moved.push_back({rel, exists});
    }
    fs::remove_all(aside, ec);
    return true;
}

} // namespace upgrade
