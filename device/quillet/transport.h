// The command transport every export shares: command blocks, transfers,
// chunked reads and writes, sense data, the card chip and the last error text.
// Nothing here is visible outside libQuillet.
#pragma once

#include "device/quillet/library_state.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::detail {

// Longest answer (in bytes) that a chunked read may gather before we give up
// on the disk as talking nonsense; well above the largest room our callers
// reserve (10 MB of hex).
constexpr size_t kMaxAnswerBytes = size_t(64) << 20;

constexpr uint32_t kTimeout = 10000;
constexpr uint32_t kCloseTimeout = 5;

// Fill byte 0, the code and the chunk byte; the parameter bytes 2-14 are
// left as the caller (or an earlier command) put them.
void setBlock(uint8_t code, uint8_t chunk);

// One transfer on an open unit. dir 1 = read into buf (room len), 0 = write
// len bytes from buf. Sets `got` to the bytes transferred.
// -2 transport failure, -1 refusal (sense data kept), -3 the disk claims more
// bytes than the room, 0 accepted.
int transmit(int unit, int dir, uint8_t* buf, uint32_t len, uint32_t& got,
             uint32_t timeout = kTimeout, uint8_t senseRoom = 24);

// check unit + setBlock + transmit into the shared data buffer.
int command(int unit, uint8_t code, uint8_t chunk, int dir, uint32_t len, uint32_t& got,
            uint32_t timeout = kTimeout);

// One read of at most `room` bytes into `hex`; -3 when `exact` is given and
// the disk sent another count.
int readHexAnswer(int unit, uint8_t code, uint32_t room, std::string& hex, int exact = -1);
// One unchunked write of the bytes (-3 when they exceed a chunk).
int writeBytes(int unit, uint8_t code, const std::vector<uint8_t>& bytes);

// Sense data of the last transfer.
inline uint8_t senseCode() { return lib().sense[12]; }
inline uint8_t senseQualifier() { return lib().sense[13]; }

int readNextChunk(int unit, uint8_t seq, std::string& hex);
int writeNextChunk(int unit, uint8_t seq, const uint8_t* bytes, uint32_t len);
inline uint8_t nextSeq(uint8_t n) { return n == 255 ? 1 : uint8_t(n + 1); }

// Continuation of a chunked read from sequence 2; appends each chunk's hex.
// 0 at the normal end, -1/-2 as the failing read gave, -3 when the answer
// grows past kMaxAnswerBytes.
int continueRead(int unit, std::string& hex);

// Chunked write of `total` bytes with command `code` (parameter bytes as set).
int chunkedWrite(int unit, uint8_t code, const uint8_t* bytes, size_t total);

// Result buffer of the last command (command 0x08 / 0x8B and continuation).
int getExeResult(int unit, std::string& hex);

void setLastError(std::string_view text);
std::string lastErrText();

// Transfer on a handle that is not (yet) a unit's, for the open search.
int transmitHandle(int32_t handle, int dir, uint8_t* buf, uint32_t len, uint32_t& got,
                   uint32_t timeout = kTimeout, uint8_t senseRoom = 24);

// The unit's current tax application as a number.
int currentTaxApp(int unit, int& app);

// Card chip inside a disk: the version text (6 characters), false on failure.
bool readChipVersion(int32_t handle, std::string& version);
// One 5-byte chip command; the status word, the response in resp (1024).
uint16_t chipCommand(int32_t handle, const uint8_t cmd[5], uint8_t* resp);

}  // namespace quillet::detail
