#include "services/storage_failure.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace svc {

std::string storageReason(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT: return "磁盘空间已满";
    case EROFS: return "磁盘为只读";
    case EACCES:
    case EPERM: return "没有写入权限";
    case EIO: return "磁盘读写错误";
    default: return std::strerror(err);
    }
}

std::optional<std::string> folderRefusesWrite(const std::string& folder)
{
    const std::string probe = (std::filesystem::path(folder) / (".write-check." + std::to_string(::getpid()))).string();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return storageReason(errno);
    // As much as a key file needs, made durable: a full file system may still
    // take the name but not the bytes.
    const char text[80] = {};
    int err = 0;
    if (::write(fd, text, sizeof text) != static_cast<ssize_t>(sizeof text))
        err = errno != 0 ? errno : ENOSPC;
    else if (::fsync(fd) != 0)
        err = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (err != 0) return storageReason(err);
    return std::nullopt;
}

} // namespace svc
