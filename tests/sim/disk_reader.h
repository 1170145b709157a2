// Drives the simulated reader library through its five exports with
// hand-built 16-byte command blocks, as the device library would.
#pragma once

#include "device/quillet/wdcrwv.h"
#include "sim/disk/codec.h"
#include "sim/disk/setup.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace simtest {

using simdisk::Bytes;

struct Answer {
    bool transported = false;
    bool refused = false;
    uint8_t senseLen = 0;
    uint8_t key = 0, asc = 0, ascq = 0;
    Bytes data;
    std::string sense() const;  // "%02x%02x%02x" as the device library shows it
    std::string hex() const { return simdisk::toHex(data); }
};

using Params = std::vector<std::pair<int, uint8_t>>;

class Reader {
public:
    explicit Reader(int slot);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    int32_t handle() const { return handle_; }
    bool ok() const { return handle_ != -1; }
    void reopen();

    Answer read(uint8_t code, Params params = {}, uint8_t chunk = 0, uint32_t room = 65536);
    Answer write(uint8_t code, const Bytes& data, Params params = {}, uint8_t chunk = 0);
    Answer writeHex(uint8_t code, const std::string& hex, Params params = {}) {
        return write(code, simdisk::fromHexOrEmpty(hex), params);
    }
    // First read with chunk byte 1, then the continuation until the disk
    // says there is no more; the pieces joined.
    Answer readAll(uint8_t code, uint8_t nextCode, Params params = {});
    // The result buffer of the last command (unit 0 or 1 codes).
    Answer result(bool reportingDisk = false) {
        return reportingDisk ? readAll(0x8B, 0xA3) : readAll(0x08, 0x28);
    }

    // Open, PIN, tax application 1 and (tax-control disk) invoice type.
    void login(const std::string& pin = "88888888", int type = 9);

private:
    Answer send(uint8_t code, Params params, uint8_t chunk, int direction, Bytes data, uint32_t room);
    int slot_;
    int32_t handle_ = -1;
    uint8_t block_[16] = {};
};

// A positive or negative invoice's body in the disk's form, as the device
// library packs it: the fixed part, code and number, the reversed invoice's
// code and number, the tax, and the variable text field.
struct InvoiceSpec {
    std::string date = "";          // YYYYMMDD, empty: the disk's today
    uint64_t amount = 10000;        // hundredths
    uint64_t tax = 1100;
    std::string taxOfficeHex;       // 10 hex digits; empty: the disk's own
    std::string taxpayerHex;        // 26 hex digits; empty: the disk's own
    std::string code = "144031100001";
    uint32_t number = 1;
    std::string revCode = "000000000000";
    uint32_t revNumber = 0;
};
std::string packedInvoice(const InvoiceSpec& s, const std::string& diskDir);
std::string todayOf(const std::string& diskDir);
std::string codeNumberHex(const std::string& code, uint32_t number);

}  // namespace simtest
