#include "services/installation_key.h"

#include "runtime/installation.h"
#include "runtime/text.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <string>

namespace svc {
namespace {

std::optional<InstallationKey> parseKey(const std::string& text)
{
    std::string hex;
    for (char c : text)
        if (!(c == ' ' || c == '\t' || c == '\r' || c == '\n'))
            hex += c;
    if (hex.size() != 64)
        return std::nullopt;
    const auto bytes = rt::fromHexBytes(hex);
    OPENSSL_cleanse(hex.data(), hex.size());
    if (!bytes)
        return std::nullopt;
    InstallationKey k{};
    std::copy(bytes->begin(), bytes->end(), k.begin());
    return k;
}

bool createKeyFile(const std::string& path)
{
    InstallationKey k{};
    if (RAND_bytes(k.data(), static_cast<int>(k.size())) != 1)
        return false;
    std::string text = rt::toHex(std::string_view(reinterpret_cast<const char*>(k.data()), k.size()), false) + '\n';
    OPENSSL_cleanse(k.data(), k.size());
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        OPENSSL_cleanse(text.data(), text.size());
        return errno == EEXIST;
    }
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    OPENSSL_cleanse(text.data(), text.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

// Opened without following a link and without waiting on a pipe; what is
// opened is then checked, so nothing can be swapped in between.
int openKeyFile(const std::string& path, struct stat& st)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0 ||
        st.st_size > 4096) {
        ::close(fd);
        errno = EACCES;   // there is a file, just not one to trust
        return -1;
    }
    return fd;
}

struct Cached {
    ino_t ino = 0;
    dev_t dev = 0;
    timespec mtime{};
    timespec ctime{};
    InstallationKey key{};
};

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

} // namespace

std::optional<InstallationKey> installationKey(std::string_view relativeFile)
{
    auto path = rt::installPath(relativeFile);
    if (!path)
        return std::nullopt;
    struct stat st {};
    int fd = openKeyFile(*path, st);
    if (fd < 0) {
        if (errno != ENOENT || !createKeyFile(*path))
            return std::nullopt;
        fd = openKeyFile(*path, st);
        if (fd < 0)
            return std::nullopt;
    }
    static std::mutex m;
    static std::map<std::string, Cached> cache;
    std::lock_guard<std::mutex> lock(m);
    auto it = cache.find(*path);
    if (it != cache.end() && it->second.ino == st.st_ino && it->second.dev == st.st_dev &&
        sameTime(it->second.mtime, st.st_mtim) && sameTime(it->second.ctime, st.st_ctim)) {
        ::close(fd);
        return it->second.key;
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    ssize_t got = 0;
    while (got < st.st_size) {
        ssize_t n = ::read(fd, text.data() + got, text.size() - static_cast<std::size_t>(got));
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    text.resize(static_cast<std::size_t>(got));
    auto key = parseKey(text);
    OPENSSL_cleanse(text.data(), text.size());
    if (!key)
        return std::nullopt;
    cache[*path] = Cached{st.st_ino, st.st_dev, st.st_mtim, st.st_ctim, *key};
    return key;
}

} // namespace svc
