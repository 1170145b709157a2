// The export of the AES buffer cipher library.
#include "libs/ventam/ventam.h"

#include <climits>
#include <cstring>
#include <span>

#include "libs/ventam/buffer_cipher.h"

int GetData(unsigned char* data, int len, unsigned char* out)
{
    // The result counts the bytes written, so the output must fit an int.
    if (out == nullptr || len < 0 || len > INT_MAX - 48 || (data == nullptr && len > 0)) return VENTAM_BAD_ARGUMENT;
    try {
        const auto key = ventam::LoadKey(keyfile::InstallDir());
        if (!key) return VENTAM_NO_KEY;
        const auto bytes =
            ventam::EncipherBuffer(std::span<const unsigned char>(data, static_cast<std::size_t>(len)), *key);
        if (bytes.empty()) return VENTAM_FAILED;
        std::memcpy(out, bytes.data(), bytes.size());
        return static_cast<int>(bytes.size());
    } catch (...) {
        return VENTAM_FAILED;
    }
}
