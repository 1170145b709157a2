#include "libs/ventam/buffer_cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <stdexcept>

namespace ventam {
namespace {

std::int64_t SystemClock() { return static_cast<std::int64_t>(std::time(nullptr)); }

std::atomic<Clock> g_clock{&SystemClock};

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

} // namespace

std::string KeyFilePath(const std::string& installDir) { return installDir + "/ini/ventam.key"; }

std::optional<Key> LoadKey(const std::string& installDir)
{
    return keyfile::LoadKey(KeyFilePath(installDir), [] {
        Key key{};
        if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) throw std::runtime_error("no random source");
        return key;
    });
}

void SetClock(Clock clock) { g_clock.store(clock != nullptr ? clock : &SystemClock); }

int HeaderRandom::Next()
{
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
}

std::vector<std::uint8_t> EncipherBuffer(std::span<const std::uint8_t> data, const Key& key)
{
    const std::size_t whole = data.size() / 16 * 16;
    const std::size_t r = data.size() - whole;
    const auto p = static_cast<std::uint8_t>(16 - r);
    std::vector<std::uint8_t> out(OutputSize(data.size()));

    HeaderRandom random(static_cast<std::uint32_t>(static_cast<std::uint64_t>(g_clock.load()())));
    for (std::size_t k = 0; k < 16; ++k) {
        out[k] = static_cast<std::uint8_t>(random.Next() & 0xFF);
        out[16 + k] = static_cast<std::uint8_t>(random.Next() & 0xFF);
    }

    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        return {};
    std::uint8_t last[16];
    std::copy(data.begin() + static_cast<std::ptrdiff_t>(whole), data.end(), last);
    std::fill(last + r, last + 16, p);
    int n = 0;
    if (whole > 0 && (EVP_EncryptUpdate(ctx.get(), out.data() + 32, &n, data.data(), static_cast<int>(whole)) != 1 ||
                      static_cast<std::size_t>(n) != whole))
        return {};
    if (EVP_EncryptUpdate(ctx.get(), out.data() + 32 + whole, &n, last, 16) != 1 || n != 16) return {};
    return out;
}

} // namespace ventam
