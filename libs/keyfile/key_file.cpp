#include "libs/keyfile/key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <span>
#include <string_view>

#include "crypto/conversions.h"

namespace keyfile {
namespace {

bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes the new key beside the final name and links it into place, so a
// reader never sees a half-written file and an existing key is never replaced.
void CreateKeyFile(const std::string& path, std::span<const std::uint8_t> key)
{
    const std::string tmp = path + ".new." + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const bool ok = WriteAll(fd, crypto::BytesToHex(key) + "\n") && ::fsync(fd) == 0;
    ::close(fd);
    if (ok) (void)::link(tmp.c_str(), path.c_str());
    ::unlink(tmp.c_str());
}

// Opened without following a link and without waiting on a pipe; what was
// opened is then checked, so nothing can be swapped in between.
std::optional<std::string> ReadOwnerOnlyFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0 || st.st_size > 4096) {
        ::close(fd);
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(got);
    return text;
}

std::string Folder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

std::string InstallDir()
{
    const char* env = std::getenv("FI_INSTALL_DIR");
    if (env != nullptr && *env != '\0') return env;
    return ".";
}

std::optional<std::vector<std::uint8_t>> LoadKeyBytes(const std::string& path, std::size_t size,
                                                      const std::function<std::vector<std::uint8_t>()>& makeNew)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
        struct stat dir {};
        if (::stat(Folder(path).c_str(), &dir) == 0 && S_ISDIR(dir.st_mode)) {
            const std::vector<std::uint8_t> fresh = makeNew();
            if (fresh.size() == size) CreateKeyFile(path, fresh);
        }
    }
    auto text = ReadOwnerOnlyFile(path);
    if (!text) return std::nullopt;
    std::string_view t = *text;
    const auto space = std::string_view(" \t\r\n");
    t.remove_prefix(std::min(t.find_first_not_of(space), t.size()));
    t = t.substr(0, t.find_last_not_of(space) + 1);
    std::optional<std::vector<std::uint8_t>> key;
    if (t.size() == 2 * size && crypto::IsHexText(t)) key = crypto::HexToBytes(t);
    std::fill(text->begin(), text->end(), '\0');
    return key;
}

std::optional<Key> LoadKey(const std::string& path, const std::function<Key()>& makeNew)
{
    const auto bytes = LoadKeyBytes(path, Key().size(), [&] {
        const Key k = makeNew();
        return std::vector<std::uint8_t>(k.begin(), k.end());
    });
    if (!bytes) return std::nullopt;
    Key key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

} // namespace keyfile
