#include "services/password_hash.h"

#include "services/base64.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

namespace svc {
namespace {

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// A stored value never asks for less work than this, nor for so much that a
// forged row could stall the login.
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 10000000;

struct Parsed {
    int iterations = 0;
    std::vector<std::uint8_t> salt;
    std::vector<std::uint8_t> hash;
};

std::optional<Parsed> parse(std::string_view stored)
{
    if (stored.substr(0, kPasswordHashMark.size()) != kPasswordHashMark) return std::nullopt;
    std::string_view rest = stored.substr(kPasswordHashMark.size());
    const auto d1 = rest.find('$');
    if (d1 == std::string_view::npos) return std::nullopt;
    const auto d2 = rest.find('$', d1 + 1);
    if (d2 == std::string_view::npos) return std::nullopt;
    Parsed p;
    const std::string_view iter = rest.substr(0, d1);
    auto [end, ec] = std::from_chars(iter.data(), iter.data() + iter.size(), p.iterations);
    if (ec != std::errc() || end != iter.data() + iter.size()) return std::nullopt;
    if (p.iterations < kMinIterations || p.iterations > kMaxIterations) return std::nullopt;
    auto salt = base64Decode(rest.substr(d1 + 1, d2 - d1 - 1));
    auto hash = base64Decode(rest.substr(d2 + 1));
    if (!salt || !hash || salt->size() < 8 || hash->size() != kHashBytes) return std::nullopt;
    p.salt = std::move(*salt);
    p.hash = std::move(*hash);
    return p;
}

bool derive(std::string_view password, const std::vector<std::uint8_t>& salt, int iterations,
            std::uint8_t (&out)[kHashBytes])
{
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes, out) == 1;
}

} // namespace

std::string hashPassword(std::string_view password, int iterations)
{
    if (iterations < kMinIterations || iterations > kMaxIterations) iterations = kPasswordHashIterations;
    std::vector<std::uint8_t> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return {};
    std::uint8_t out[kHashBytes];
    if (!derive(password, salt, iterations, out)) return {};
    std::string s(kPasswordHashMark);
    s += std::to_string(iterations);
    s += '$';
    s += base64Encode(salt);
    s += '$';
    s += base64Encode(std::vector<std::uint8_t>(out, out + kHashBytes));
    OPENSSL_cleanse(out, sizeof out);
    return s;
}

bool isPasswordHash(std::string_view stored) { return parse(stored).has_value(); }

bool verifyPassword(std::string_view password, std::string_view stored)
{
    if (stored.substr(0, kPasswordHashMark.size()) == kPasswordHashMark) {
        // Marked but unreadable is a damaged value, never a clear-text one.
        auto p = parse(stored);
        if (!p) return false;
        std::uint8_t out[kHashBytes];
        if (!derive(password, p->salt, p->iterations, out)) return false;
        const bool same = CRYPTO_memcmp(out, p->hash.data(), kHashBytes) == 0;
        OPENSSL_cleanse(out, sizeof out);
        return same;
    }
    return password.size() == stored.size() && CRYPTO_memcmp(password.data(), stored.data(), password.size()) == 0;
}

void wipePassword(std::string& text)
{
    if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

} // namespace svc
