// The disk vendor's reader library: the five calls the device library makes.
// Shared by the device library (caller) and the simulated reader library
// in sim/wdcrwv (implementation). Plain C linkage, default visibility.
#pragma once

#include <stdint.h>

#if defined(__GNUC__)
#define WDCRWV_API __attribute__((visibility("default")))
#else
#define WDCRWV_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Opens the disk named "flashdisk1" .. "flashdisk9". The device library
// passes mode 1 and flags 0. Answers a handle, or -1 when there is no such disk.
WDCRWV_API int32_t CT_open(const char* deviceName, int32_t mode, int32_t flags);

// Releases a handle from CT_open. The result is not looked at.
WDCRWV_API int32_t CT_close(int32_t handle);

// One command block transfer.
//   lun            always 0
//   senseLen       in: room of `sense` (24, or 32 for the chip-assisted read);
//                  out: 0 when the disk accepted the command, nonzero when it
//                  refused (sense then holds fixed-format sense data:
//                  sense[2] & 0x0F = sense key, sense[12] = additional sense
//                  code, sense[13] = its qualifier)
//   timeoutMs      10000, 5 for the close command
//   cdbLen         16
//   cdb            the 16-byte command block
//   direction      1 = data from the disk into `data`, 0 = data to the disk
//   dataLen        in: bytes to send / room to receive (at most 65536);
//                  out: bytes transferred
// Answers nonzero when the transfer took place, 0 on a transport failure.
WDCRWV_API int32_t FlashDiskTransmit(int32_t handle, int32_t lun, uint8_t* senseLen, uint8_t* sense,
                                     uint32_t timeoutMs, uint8_t cdbLen, const uint8_t* cdb,
                                     int32_t direction, uint32_t* dataLen, uint8_t* data);

// Selects the card chip inside the disk (node address 0x12). Result ignored.
WDCRWV_API int32_t ICC_set_NAD(int32_t handle, uint8_t nad);

// Sends a 5-byte command to the card chip. `response` has room for 1024
// bytes (zero-filled by the caller); `responseLen` is set but never read.
// Answers the chip's status word: 0x9000 = success.
WDCRWV_API uint16_t ICC_tsi_api(int32_t handle, uint16_t cmdLen, const uint8_t* cmd,
                                uint8_t* responseLen, uint8_t* response);

#ifdef __cplusplus
}
#endif
