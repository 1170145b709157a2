#include "services/installation_key.h"

#include "runtime/installation.h"
#include "libs/keyfile/key_file.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <vector>

namespace svc {

std::optional<InstallationKey> installationKey(std::string_view relativeFile)
{
    auto path = rt::installPath(relativeFile);
    if (!path)
        return std::nullopt;
    auto bytes = keyfile::LoadKeyBytes(*path, InstallationKey().size(), [] {
        std::vector<std::uint8_t> fresh(InstallationKey().size());
        if (RAND_bytes(fresh.data(), static_cast<int>(fresh.size())) != 1)
            fresh.clear();   // no key rather than a guessable one
        return fresh;
    });
    if (!bytes)
        return std::nullopt;
    InstallationKey key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    OPENSSL_cleanse(bytes->data(), bytes->size());
    return key;
}

} // namespace svc
