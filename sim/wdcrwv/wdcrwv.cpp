// Reader slots "flashdisk1".."flashdisk9" are subfolders of the simulated
// installation folder (FI_SIMDISK_DIR, else ./simdisk); a slot whose folder
// holds a disk answers CT_open with a handle.
#include "device/quillet/wdcrwv.h"

#include "sim/disk/device.h"
#include "sim/disk/setup.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

std::mutex g_mu;
std::map<int32_t, std::unique_ptr<simdisk::DiskSession>> g_handles;
int32_t g_next = 0x1000;

simdisk::DiskSession* find(int32_t h)
{
    auto it = g_handles.find(h);
    return it == g_handles.end() ? nullptr : it->second.get();
}

// No exception may unwind into the device library: whatever the disk code
// meets (a state or fault file it cannot read, memory exhausted) answers as
// the call's own failure, with nothing handed back.
template <class R, class F>
R guarded(R failure, F&& body, uint32_t* handedBack = nullptr) noexcept
{
    try {
        return body();
    } catch (...) {
        if (handedBack) *handedBack = 0;
        return failure;
    }
}

} // namespace

extern "C" {

WDCRWV_API int32_t CT_open(const char* deviceName, int32_t, int32_t)
{
    return guarded(int32_t(-1), [&]() -> int32_t {
        if (!deviceName) return -1;
        int slot = 0;
        char tail = 0;
        if (std::sscanf(deviceName, "flashdisk%d%c", &slot, &tail) != 1 || slot < 1 || slot > 9) return -1;
        auto s = std::make_unique<simdisk::DiskSession>(simdisk::defaultRoot() + "/flashdisk" + std::to_string(slot));
        if (!s->isPresent()) return -1;
        std::lock_guard<std::mutex> l(g_mu);
        int32_t h = g_next++;
        g_handles[h] = std::move(s);
        return h;
    });
}

WDCRWV_API int32_t CT_close(int32_t handle)
{
    return guarded(int32_t(-1), [&]() -> int32_t {
        std::lock_guard<std::mutex> l(g_mu);
        return g_handles.erase(handle) ? 0 : -1;
    });
}

WDCRWV_API int32_t FlashDiskTransmit(int32_t handle, int32_t, uint8_t* senseLen, uint8_t* sense, uint32_t,
                                     uint8_t cdbLen, const uint8_t* cdb, int32_t direction, uint32_t* dataLen,
                                     uint8_t* data)
{
    return guarded(
        int32_t(0),
        [&]() -> int32_t {
            std::lock_guard<std::mutex> l(g_mu);
            simdisk::DiskSession* s = find(handle);
            if (!s || !senseLen || !cdb || cdbLen < 16 || !dataLen || (*dataLen && !data) || *dataLen > 65536) return 0;
            const uint8_t room = *senseLen;
            simdisk::Sense sd;
            if (!s->transmit(cdb, direction, data, *dataLen, sd)) return 0;
            if (!sd.refused) {
                *senseLen = 0;
                return 1;
            }
            uint8_t fixed[18] = {0x70, 0, uint8_t(sd.key & 0x0F), 0, 0, 0, 0, 10, 0, 0, 0, 0, sd.asc, sd.ascq, 0, 0,
                                 0,    0};
            const uint8_t n = room < 18 ? room : 18;
            if (sense) std::memcpy(sense, fixed, n);
            *senseLen = n ? n : 18;
            return 1;
        },
        dataLen);
}

WDCRWV_API int32_t ICC_set_NAD(int32_t handle, uint8_t)
{
    return guarded(int32_t(-1), [&]() -> int32_t {
        std::lock_guard<std::mutex> l(g_mu);
        return find(handle) ? 0 : -1;
    });
}

WDCRWV_API uint16_t ICC_tsi_api(int32_t handle, uint16_t cmdLen, const uint8_t* cmd, uint8_t* responseLen,
                                uint8_t* response)
{
    return guarded(uint16_t(0x6F00), [&]() -> uint16_t {
        std::lock_guard<std::mutex> l(g_mu);
        simdisk::DiskSession* s = find(handle);
        if (!s) return 0x6F00;
        size_t n = 0;
        uint16_t sw = s->chip(cmd, cmdLen, response, response ? 1024 : 0, n);
        if (responseLen) *responseLen = uint8_t(n > 255 ? 255 : n);
        return sw;
    });
}

} // extern "C"
