#include "libs/mordax/key_setting.h"

#include <algorithm>

#include "crypto/conversions.h"
#include "libs/keyfile/key_file.h"

namespace mordax {

std::string InstallDir() { return keyfile::InstallDir(); }

std::string KeyFilePath(const std::string& installDir) { return installDir + "/ini/mordax.key"; }

std::optional<Key> LoadKey(const std::string& installDir)
{
    // The value a new installation starts with; an installation changes it by
    // writing its own key file.
    return keyfile::LoadKey(KeyFilePath(installDir), [] {
        const auto bytes = crypto::HexToBytes("3a7c19e85b2f46d0c1e9877a04f35b62");
        Key key{};
        std::copy(bytes.begin(), bytes.end(), key.begin());
        return key;
    });
}

} // namespace mordax
