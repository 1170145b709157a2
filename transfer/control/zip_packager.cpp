#include "transfer/control/zip_packager.h"

#include "transfer/control/curl_setup.h"

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace varn2 {

namespace {

// An archive with no entry: only the end record of the central directory.
bool writeEmptyArchive(const std::string& archive)
{
    static const unsigned char eocd[22] = {0x50, 0x4B, 0x05, 0x06};
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(eocd), sizeof eocd);
    return bool(out.flush());
}

bool isLink(zip_t* za, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0)
        return false;
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

} // namespace

bool ZipPackager::safeEntryName(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;   // a drive letter
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool ZipPackager::addOneFile(const std::string& source, const std::string& archive)
{
    std::error_code ec;
    struct stat st{};
    std::FILE* probe = std::fopen(source.c_str(), "rb");
    if (probe == nullptr || ::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (probe != nullptr)
            std::fclose(probe);
        // Nothing to add; the archive is still made, empty.
        return writeEmptyArchive(archive);
    }
    std::fclose(probe);
    // Named before the archive is open: nothing below may throw while it is.
    const std::string name = fs::path(source).filename().string();

    int error = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (za == nullptr)
        return false;
    zip_source_t* src = zip_source_file(za, source.c_str(), 0, -1);
    if (src == nullptr) {
        zip_discard(za);
        return false;
    }
    const zip_int64_t index = zip_file_add(za, name.c_str(), src, ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(src);
        zip_discard(za);
        return false;
    }
    zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    zip_file_set_mtime(za, zip_uint64_t(index), st.st_mtime, 0);
    zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                     zip_uint32_t(st.st_mode & 0xFFFF) << 16);
    if (zip_close(za) != 0) {
        zip_discard(za);
        return false;
    }
    return true;
}

bool ZipPackager::extract(const std::string& archive, const std::string& destDir, const std::string& password,
                          std::uint64_t maxUnpacked, std::string* why)
{
    int error = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    if (za == nullptr)
        return false;
    struct Closer {
        zip_t* za;
        ~Closer() { zip_discard(za); }
    } closer{za};
    if (!password.empty())
        zip_set_default_password(za, password.c_str());

    const auto refuseAtBound = [&] {
        if (why != nullptr)
            *why = unpackedBoundText(maxUnpacked);
        return false;
    };
    const zip_int64_t count = zip_get_num_entries(za, 0);
    std::vector<std::string> names;
    std::uint64_t declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* n = zip_get_name(za, zip_uint64_t(i), 0);
        if (n == nullptr)
            return false;
        std::string name(n);
        if (!safeEntryName(name) || isLink(za, zip_uint64_t(i)))
            return false;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) != 0) {
            if (st.size > maxUnpacked - declared)
                return refuseAtBound();
            declared += st.size;
        }
        for (char& c : name)
            if (c == '\\')
                c = '/';
        names.push_back(std::move(name));
    }

    std::error_code ec;
    const fs::path root(destDir);
    fs::create_directories(root, ec);
    std::vector<char> buf(65535);
    std::uint64_t unpacked = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::string& name = names[std::size_t(i)];
        const fs::path target = root / name;
        if (name.back() == '/') {
            fs::create_directories(target, ec);
            if (ec)
                return false;
            continue;
        }
        fs::create_directories(target.parent_path(), ec);
        zip_file_t* zf = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (zf == nullptr)
            return false;
        // Written beside the target and renamed over it, so a damaged entry
        // never leaves a half file in place of a good one.
        const fs::path part = target.string() + ".part";
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        bool ok = bool(out);
        bool overBound = false;
        while (ok) {
            const zip_int64_t n = zip_fread(zf, buf.data(), buf.size());
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            // The sizes an archive states may lie: count what really comes.
            if (std::uint64_t(n) > maxUnpacked - unpacked) {
                ok = false;
                overBound = true;
                break;
            }
            unpacked += std::uint64_t(n);
            out.write(buf.data(), std::streamsize(n));
            ok = bool(out);
        }
        if (zip_fclose(zf) != 0)
            ok = false;
        out.close();
        if (!ok || !out) {
            fs::remove(part, ec);
            return overBound ? refuseAtBound() : false;
        }
        fs::rename(part, target, ec);
        if (ec) {
            fs::remove(part, ec);
            return false;
        }
    }
    return true;
}

} // namespace varn2
