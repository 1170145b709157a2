#include "tools/mordax/key_setting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "crypto/conversions.h"

namespace mordax {
namespace {

// The value a new installation starts with; an installation changes it by
// writing its own key file.
constexpr std::string_view kDefaultKeyText = "3a7c19e85b2f46d0c1e9877a04f35b62";

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes the default key beside the final name and links it into place, so a
// reader never sees a half-written file and an existing key is never replaced.
void CreateDefaultKeyFile(const std::string& path) {
  const std::string tmp = path + ".new." + std::to_string(::getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const bool ok = WriteAll(fd, std::string(kDefaultKeyText) + "\n") && ::fsync(fd) == 0;
  ::close(fd);
  if (ok) (void)::link(tmp.c_str(), path.c_str());
  ::unlink(tmp.c_str());
}

std::optional<std::string> ReadOwnerOnlyFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0 ||
      st.st_size > 4096) {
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

}  // namespace

std::string InstallDir() {
  const char* env = std::getenv("FI_INSTALL_DIR");
  if (env != nullptr && *env != '\0') return env;
  return ".";
}

std::string KeyFilePath(const std::string& installDir) { return installDir + "/ini/mordax.key"; }

std::optional<Key> LoadKey(const std::string& installDir) {
  const std::string path = KeyFilePath(installDir);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
    struct stat dir {};
    if (::stat((installDir + "/ini").c_str(), &dir) == 0 && S_ISDIR(dir.st_mode)) CreateDefaultKeyFile(path);
  }
  const auto text = ReadOwnerOnlyFile(path);
  if (!text) return std::nullopt;
  std::string_view t = *text;
  const auto space = std::string_view(" \t\r\n");
  t.remove_prefix(std::min(t.find_first_not_of(space), t.size()));
  t = t.substr(0, t.find_last_not_of(space) + 1);
  if (t.size() != 32 || !crypto::IsHexText(t)) return std::nullopt;
  const auto bytes = crypto::HexToBytes(t);
  Key key;
  std::copy(bytes.begin(), bytes.end(), key.begin());
  return key;
}

}  // namespace mordax
