// The clock module's frames and answers. Nothing here is visible outside
// libQuillet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillet::detail {

int clockModuleCommand(int unit, const uint8_t* bytes, size_t len, uint8_t kind,
                       std::vector<uint8_t>& answer);
// A 64-byte module frame: `lead` (0x80 for a request built here, 0x81 for
// one the proxy built), the body cut to 61 bytes, the byte sum of the first
// 62 bytes in the last two (low byte first).
std::vector<uint8_t> moduleFrame(uint8_t lead, const uint8_t* body, size_t len);
// "09FF" and the module's error code as the last error text; -1.
int moduleRefusal(uint8_t code);
// Answer of the setting kind: "Y" first is 0, else byte 1 is the module's
// error code (-3 when the answer is too short to hold one).
int moduleSetAnswer(const std::vector<uint8_t>& answer);
int getRtcRandBytes(int unit, std::vector<uint8_t>& rnd);
int queryKeyStateBytes(int unit, std::vector<uint8_t>& state);
int judgeRtcState(int unit);
void translateDate(int direction, uint8_t* ymd);  // 0 civil->module, 1 module->civil

}  // namespace quillet::detail
