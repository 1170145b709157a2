// The C exports of the text cipher library.
#include "libs/mordax/mordax.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "crypto/conversions.h"
#include "libs/mordax/fixed_drives.h"
#include "libs/mordax/key_setting.h"
#include "libs/mordax/text_cipher.h"

namespace {

void Clear(char* out, size_t outSize)
{
    if (out != nullptr && outSize > 0) out[0] = '\0';
}

// Copies text and its terminating zero when they fit.
bool Put(const std::string& text, char* out, size_t outSize)
{
    if (out == nullptr || text.size() >= outSize) {
        Clear(out, outSize);
        return false;
    }
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return true;
}

// No exception may unwind into a C caller: whatever the library meets that it
// did not foresee (memory exhausted by a room claimed far larger than it is)
// answers the export's failure result with the caller's room emptied.
template <typename Fn>
int Guarded(char* out, size_t outSize, int failure, Fn fn) noexcept
{
    try {
        return fn();
    } catch (...) {
        Clear(out, outSize);
        return failure;
    }
}

template <typename Fn>
int WithKey(char* out, size_t outSize, Fn fn)
{
    const auto key = mordax::LoadKey(mordax::InstallDir());
    if (!key) {
        Clear(out, outSize);
        return MORDAX_NO_KEY;
    }
    return fn(*key);
}

} // namespace

extern "C" {

int DesEn(const char* str, char* out, size_t outSize)
{
    return Guarded(out, outSize, MORDAX_NO_ROOM, [&] {
        if (str == nullptr || out == nullptr) {
            Clear(out, outSize);
            return MORDAX_NO_ROOM;
        }
        const size_t n = std::strlen(str);
        if (2 * ((n + 7) / 8 * 8) + 1 > outSize) { // refuse before touching the key
            Clear(out, outSize);
            return MORDAX_NO_ROOM;
        }
        return WithKey(out, outSize, [&](const mordax::Key& key) {
            return Put(mordax::EncipherText(str, key), out, outSize) ? MORDAX_OK : MORDAX_NO_ROOM;
        });
    });
}

int DesDe(const char* str, char* out, size_t outSize)
{
    return Guarded(out, outSize, MORDAX_NO_ROOM, [&] {
        if (str == nullptr || out == nullptr) {
            Clear(out, outSize);
            return MORDAX_NO_ROOM;
        }
        if (!crypto::IsHexText(str)) {
            Clear(out, outSize);
            return MORDAX_NOT_HEX;
        }
        return WithKey(out, outSize, [&](const mordax::Key& key) {
            const auto plain = mordax::DecipherText(str, key);
            return Put(*plain, out, outSize) ? MORDAX_OK : MORDAX_NO_ROOM;
        });
    });
}

int ReadBinaryFile(const char* path, char* out, size_t outSize)
{
    return Guarded(out, outSize, -1, [&] {
        if (path == nullptr) return -1;
        // Opened without waiting, so that a FIFO is refused as no file instead of
        // blocking the caller until something writes to it.
        const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return -1;
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(::fdopen(fd, "rb"), &std::fclose);
        if (!f) {
            ::close(fd);
            return -1;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
        const auto size = static_cast<size_t>(st.st_size);
        if (out == nullptr || outSize == 0 || size > (outSize - 1) / 2) {
            Clear(out, outSize);
            return -2;
        }
        std::vector<std::uint8_t> bytes(size);
        // A file that shrank since its size was taken gives what could be read.
        bytes.resize(std::fread(bytes.data(), 1, size, f.get()));
        Put(crypto::BytesToHex(bytes), out, outSize);
        return 0;
    });
}

int GetUSBFile(unsigned int kind, char* out, size_t outSize)
{
    return Guarded(out, outSize, 0, [&] {
        if (mordax::MarkerFileName(kind) == nullptr) return 0;
        const auto root = mordax::FindMarkerRoot(kind, mordax::SystemFixedDiskRoots());
        if (!root) return 0;
        return Put(*root, out, outSize) ? 1 : -1;
    });
}

int Asc2Str(const char* hex, char* out, size_t outSize)
{
    return Guarded(out, outSize, -1, [&] {
        if (hex == nullptr) {
            Clear(out, outSize);
            return -1;
        }
        const size_t m = std::strlen(hex);
        const size_t bytes = (m + 1) / 2;
        if (out == nullptr || bytes + 1 > outSize) {
            Clear(out, outSize);
            return -1;
        }
        const std::string packed = crypto::Hex2Asc(hex);
        std::memcpy(out, packed.data(), packed.size());
        out[packed.size()] = '\0';
        return 0;
    });
}

int BHex2Int(const char* hex)
{
    return Guarded(nullptr, 0, 0, [&] {
        std::uint32_t value = 0;
        if (hex == nullptr) return 0;
        for (const char* p = hex; *p != '\0'; ++p) {
            const auto digit = static_cast<std::int8_t>(crypto::LooseHexDigit(*p));
            value = value * 16u + static_cast<std::uint32_t>(static_cast<std::int32_t>(digit));
        }
        return static_cast<int>(value);
    });
}

} // extern "C"
