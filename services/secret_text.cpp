#include "services/secret_text.h"

#include "runtime/text.h"
#include "services/base64.h"
#include "services/installation_key.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

namespace svc {
namespace {

constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// Far beyond any password; keeps every length inside OpenSSL's int.
constexpr std::size_t kLongest = 64 * 1024;

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

void wipeBytes(std::vector<std::uint8_t>& v)
{
    if (!v.empty())
        OPENSSL_cleanse(v.data(), v.size());
}

} // namespace

bool isSealedSecret(std::string_view stored) { return stored.substr(0, kSecretMark.size()) == kSecretMark; }

std::optional<std::string> sealSecret(std::string_view plain, std::string_view purpose)
{
    if (plain.empty())
        return std::string();
    if (plain.size() > kLongest || purpose.size() > kLongest)
        return std::nullopt;
    auto key = installationKey(kSecretKeyFile);
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!key || !ctx)
        return std::nullopt;
    std::vector<std::uint8_t> out(kNonceSize + plain.size() + kTagSize);
    std::uint8_t* nonce = out.data();
    std::uint8_t* body = out.data() + kNonceSize;
    std::uint8_t* tag = body + plain.size();
    int len = 0;
    bool ok = RAND_bytes(nonce, static_cast<int>(kNonceSize)) == 1 &&
              EVP_EncryptInit_ex2(ctx.get(), EVP_aes_256_gcm(), key->data(), nonce, nullptr) == 1 &&
              EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(purpose.data()),
                                static_cast<int>(purpose.size())) == 1 &&
              EVP_EncryptUpdate(ctx.get(), body, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                                static_cast<int>(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx.get(), body + len, &len) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag) == 1;
    OPENSSL_cleanse(key->data(), key->size());
    if (!ok)
        return std::nullopt;
    return std::string(kSecretMark) + base64Encode(out);
}

OpenedSecret openSecret(std::string_view stored, std::string_view purpose)
{
    if (stored.empty())
        return {};
    if (!isSealedSecret(stored))
        return {SecretStatus::NotSealed, {}};
    auto bytes = base64Decode(stored.substr(kSecretMark.size()));
    if (!bytes || bytes->size() <= kNonceSize + kTagSize || bytes->size() > kLongest + kNonceSize + kTagSize ||
        purpose.size() > kLongest)
        return {SecretStatus::Damaged, {}};
    auto key = installationKey(kSecretKeyFile);
    if (!key)
        return {SecretStatus::NoKey, {}};
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return {SecretStatus::NoKey, {}};
    const std::uint8_t* nonce = bytes->data();
    const std::uint8_t* body = nonce + kNonceSize;
    const std::size_t n = bytes->size() - kNonceSize - kTagSize;
    std::vector<std::uint8_t> tag(body + n, body + n + kTagSize);
    std::string plain(n, '\0');
    int len = 0;
    bool ok = EVP_DecryptInit_ex2(ctx.get(), EVP_aes_256_gcm(), key->data(), nonce, nullptr) == 1 &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(purpose.data()),
                                static_cast<int>(purpose.size())) == 1 &&
              EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, body,
                                static_cast<int>(n)) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) == 1 &&
              EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &len) == 1;
    OPENSSL_cleanse(key->data(), key->size());
    wipeBytes(*bytes);
    if (!ok) {
        rt::wipeText(plain);
        return {SecretStatus::Damaged, {}};
    }
    return {SecretStatus::Ok, std::move(plain)};
}

std::string secretFailureText(SecretStatus status, std::string_view what)
{
    const std::string w(what);
    switch (status) {
    case SecretStatus::Ok:
        return {};
    case SecretStatus::NoKey:
        return w + "无法解密：本机的密钥文件 " + kSecretKeyFile + " 无法读取，请检查该文件只允许本用户读取！";
    case SecretStatus::NotSealed:
    case SecretStatus::Damaged:
        break;
    }
    return w + "无法解密或已被改动，请重新设置" + w + "！";
}

std::optional<std::string> readStoredSecret(const std::optional<std::string>& stored, std::string_view purpose,
                                            std::string_view what, std::string& failure)
{
    failure.clear();
    if (!stored || !isSealedSecret(*stored)) return stored;
    OpenedSecret opened = openSecret(*stored, purpose);
    if (opened.status == SecretStatus::Ok) return std::move(opened.text);
    failure = secretFailureText(opened.status, what);
    return std::nullopt;
}

} // namespace svc
