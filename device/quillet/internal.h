// Library-wide state and the command transport shared by every export.
// Nothing here is visible outside libQuillet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::detail {

constexpr uint32_t kChunk = 65536;
// Longest answer (in bytes) that a chunked read may gather before we give up
// on the disk as talking nonsense; well above the largest room our callers
// reserve (10 MB of hex).
constexpr size_t kMaxAnswerBytes = size_t(64) << 20;

constexpr uint32_t kTimeout = 10000;
constexpr uint32_t kCloseTimeout = 5;

struct UnitState {
    int32_t handle = 0;
    bool open = false;
    std::string diskNumber;  // first 12 hex digits of the open answer
};

struct Descriptor {
    uint8_t kind = 0;
    int callerWidth = 0;
    int diskWidth = 0;
    bool converted = false;
    int subType = 0;
};

struct Library {
    std::recursive_mutex mu;

    UnitState unit[2];
    uint8_t block[16] = {};
    uint8_t blockLen = 0;
    uint8_t senseLen = 0;
    uint8_t sense[32] = {};
    uint32_t dataLen = 0;
    std::vector<uint8_t> data = std::vector<uint8_t>(kChunk);
    std::string lastError;  // proxy and clock-module error text

    // invoice template of the selected invoice type
    uint8_t invoType = 0;
    std::vector<Descriptor> tpl;  // terminator (kind 0) not stored
    int segmentWidth = 0;
    int markerNumber = 0;
    int editionNumber = 0;
    int codeVersion = 0;
    int type9Flag = 0;
};

Library& lib();

using Lock = std::lock_guard<std::recursive_mutex>;

// -3 for a unit other than 0/1, -2 when it is not open, else 0.
int checkUnit(int unit);
int checkUnitCode(int unit);  // -3 only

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

// Hex text forms of byte strings (lower-case out; either case and odd
// lengths in).
std::string toHex(const uint8_t* bytes, size_t n);
inline std::string toHex(const std::vector<uint8_t>& v) { return toHex(v.data(), v.size()); }
std::vector<uint8_t> fromHex(std::string_view hex);
// Every character 0-9, a-f or A-F.
bool isHexText(std::string_view text);
// The number written in the `len` hex digits at `pos`; false when they run
// past the text or a character among them is no hex digit.
bool hexNumber(std::string_view text, size_t pos, size_t len, unsigned long& value);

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

// Clock module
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

// Field and identifier conversions, checksums and ciphers (true = done)
bool convertRadix(int direction, std::string_view text, int kind, std::string& out, int width);
bool convertTaxpayerId(int direction, std::string_view text, std::string& out);
// A taxpayer number shorter than 20 characters gets blanks on the right, the
// form the conversion takes; a longer one is left as it is (and refused there).
inline std::string padTaxpayerId(std::string id)
{
    if (id.size() < 20) id.resize(20, ' ');
    return id;
}
// The 26 hex digits of a taxpayer number given to the proxy-backed commands:
// 1 to 20 letters or digits (padded with blanks before the conversion).
bool taxpayerId26(std::string_view id, std::string& out);
int crcNibble(const uint8_t* bytes, size_t n);
unsigned byteSum(const uint8_t* bytes, size_t n);
bool des3EcbEncrypt(uint8_t* blocks, const uint8_t key[16], size_t blockCount);
bool issueDateValid(std::string_view date);
int skmFieldLength(int d, int n);
// Invoice template and records
bool parseTemplate(std::string_view hex);
bool convertCodeNumber(int direction, std::string_view text, std::string& out);
bool buildTaxCodeText(int type, int n, std::string_view h, std::string_view s, std::string& out);
bool packInvoiceRecord(std::string_view rec, std::string& out);
bool unpackInvoiceRecords(std::string_view text, std::string& out);

// Management records: direction 1 disk to caller, 0 caller to disk.
bool convertManageRecords(int direction, std::string_view in, std::string& out);

// Called after every successful open; the proxy connection belongs to the
// disk that was open before.
void disconnectProxy();

}  // namespace quillet::detail
