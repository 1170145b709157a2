#include "services/port_cipher.h"

#include "services/base64.h"
#include "services/installation_key.h"
#include "services/storage_failure.h"
#include "runtime/installation.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace svc {
namespace {

constexpr std::size_t kTagSize = 16;

std::optional<InstallationKey> loadKey() { return installationKey(kPortCipherKeyFile); }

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

} // namespace

struct PortCipher::Parts {
    std::optional<InstallationKey> key;
    std::unique_ptr<EVP_CIPHER, CipherFree> cipher;
};

PortCipher::PortCipher() : parts_(std::make_unique<Parts>())
{
    parts_->key = loadKey();
    if (parts_->key)
        parts_->cipher = siv();
}

PortCipher::~PortCipher()
{
    if (parts_->key)
        OPENSSL_cleanse(parts_->key->data(), parts_->key->size());
}

std::optional<std::string> PortCipher::encipher(std::string_view plain) const
{
    if (plain.empty())
        return std::string();
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!parts_->key || !parts_->cipher || !ctx)
        return std::nullopt;
    std::vector<std::uint8_t> out(kTagSize + plain.size());
    int len = 0;
    if (EVP_EncryptInit_ex2(ctx.get(), parts_->cipher.get(), parts_->key->data(), nullptr, nullptr) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out.data() + kTagSize, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out.data() + kTagSize + len, &len) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, static_cast<int>(kTagSize), out.data()) != 1)
        return std::nullopt;
    return base64Encode(out);
}

std::optional<std::string> PortCipher::decipher(std::string_view stored) const
{
    if (stored.empty())
        return std::string();
    auto bytes = base64Decode(stored);
    if (!bytes || bytes->size() <= kTagSize)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!parts_->key || !parts_->cipher || !ctx)
        return std::nullopt;
    std::size_t n = bytes->size() - kTagSize;
    std::string plain(n, '\0');
    int len = 0;
    if (EVP_DecryptInit_ex2(ctx.get(), parts_->cipher.get(), parts_->key->data(), nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, static_cast<int>(kTagSize), bytes->data()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, bytes->data() + kTagSize,
                          static_cast<int>(n)) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &len) != 1)
        return std::nullopt;
    return plain;
}

std::optional<std::string> portCipherKeyStorageFailure()
{
    const auto path = rt::installPath(kPortCipherKeyFile);
    std::error_code ec;
    if (!path || std::filesystem::exists(*path, ec) || loadKey()) return std::nullopt;
    const std::filesystem::path folder = std::filesystem::path(*path).parent_path();
    if (!std::filesystem::is_directory(folder, ec)) return std::nullopt;
    return folderRefusesWrite(folder.string());
}

std::optional<std::string> portEncipher(std::string_view plain)
{
    if (plain.empty())
        return std::string();
    return PortCipher().encipher(plain);
}

std::optional<std::string> portDecipher(std::string_view stored)
{
    if (stored.empty())
        return std::string();
    // A text that is no stored form is refused before the key is read.
    auto bytes = base64Decode(stored);
    if (!bytes || bytes->size() <= kTagSize)
        return std::nullopt;
    return PortCipher().decipher(stored);
}

} // namespace svc
