#include "services/port_cipher.h"

#include "runtime/installation.h"
#include "runtime/text.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

namespace svc {
namespace {

using Key = std::array<std::uint8_t, 32>;
constexpr std::size_t kTagSize = 16;

std::optional<Key> parseKey(const std::string& text)
{
    std::string hex;
    for (char c : text)
        if (!(c == ' ' || c == '\t' || c == '\r' || c == '\n'))
            hex += c;
    if (hex.size() != 64)
        return std::nullopt;
    const auto bytes = rt::fromHexBytes(hex);
    if (!bytes)
        return std::nullopt;
    Key k{};
    std::copy(bytes->begin(), bytes->end(), k.begin());
    return k;
}

bool createKeyFile(const std::string& path)
{
    Key k{};
    if (RAND_bytes(k.data(), static_cast<int>(k.size())) != 1)
        return false;
    const std::string text = rt::toHex(std::string_view(reinterpret_cast<const char*>(k.data()), k.size()), false) + '\n';
    // O_EXCL: two programs starting together never overwrite each other's key.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

std::optional<Key> loadKey()
{
    auto path = rt::installPath(kPortCipherKeyFile);
    if (!path)
        return std::nullopt;
    struct stat st {};
    if (::stat(path->c_str(), &st) != 0) {
        if (errno != ENOENT || !createKeyFile(*path))
            return std::nullopt;
        if (::stat(path->c_str(), &st) != 0)
            return std::nullopt;
    }
    // Checked on every call: a file opened to others since is refused at once.
    if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return std::nullopt;
    // The key read last is kept while the file stays the same one.
    static std::mutex m;
    static std::string cachedPath;
    static ino_t cachedIno = 0;
    static timespec cachedMtime{};
    static timespec cachedCtime{};
    static std::optional<Key> cached;
    std::lock_guard<std::mutex> lock(m);
    if (cached && cachedPath == *path && cachedIno == st.st_ino && cachedMtime.tv_sec == st.st_mtim.tv_sec &&
        cachedMtime.tv_nsec == st.st_mtim.tv_nsec &&
        cachedCtime.tv_sec == st.st_ctim.tv_sec && cachedCtime.tv_nsec == st.st_ctim.tv_nsec)
        return cached;
    std::ifstream in(*path);
    std::stringstream ss;
    ss << in.rdbuf();
    auto key = parseKey(ss.str());
    if (!key)
        return std::nullopt;
    cached = key;
    cachedPath = *path;
    cachedIno = st.st_ino;
    cachedMtime = st.st_mtim;
    cachedCtime = st.st_ctim;
    return key;
}

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct CipherFree {
    void operator()(EVP_CIPHER* c) const { EVP_CIPHER_free(c); }
};

std::unique_ptr<EVP_CIPHER, CipherFree> siv()
{
    return std::unique_ptr<EVP_CIPHER, CipherFree>(EVP_CIPHER_fetch(nullptr, "AES-128-SIV", nullptr));
}

std::string base64(const std::vector<std::uint8_t>& bytes)
{
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::vector<std::uint8_t>> unbase64(std::string_view text)
{
    if (text.empty() || text.size() % 4 != 0)
        return std::nullopt;
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
              c == '='))
            return std::nullopt;
    std::vector<std::uint8_t> out(text.size() / 4 * 3);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0)
        return std::nullopt;
    std::size_t pad = 0;
    if (text.back() == '=') ++pad;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++pad;
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

} // namespace

std::optional<std::string> portEncipher(std::string_view plain)
{
    if (plain.empty())
        return std::string();
    auto key = loadKey();
    auto cipher = siv();
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!key || !cipher || !ctx)
        return std::nullopt;
    std::vector<std::uint8_t> out(kTagSize + plain.size());
    int len = 0;
    if (EVP_EncryptInit_ex2(ctx.get(), cipher.get(), key->data(), nullptr, nullptr) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out.data() + kTagSize, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out.data() + kTagSize + len, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, static_cast<int>(kTagSize), out.data()) != 1)
        return std::nullopt;
    return base64(out);
}

std::optional<std::string> portDecipher(std::string_view stored)
{
    if (stored.empty())
        return std::string();
    auto bytes = unbase64(stored);
    if (!bytes || bytes->size() <= kTagSize)
        return std::nullopt;
    auto key = loadKey();
    auto cipher = siv();
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!key || !cipher || !ctx)
        return std::nullopt;
    std::size_t n = bytes->size() - kTagSize;
    std::string plain(n, '\0');
    int len = 0;
    if (EVP_DecryptInit_ex2(ctx.get(), cipher.get(), key->data(), nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, static_cast<int>(kTagSize), bytes->data()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, bytes->data() + kTagSize,
                          static_cast<int>(n)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &len) != 1)
        return std::nullopt;
    return plain;
}

} // namespace svc
