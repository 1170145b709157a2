#include "tests/sim/disk_reader.h"

#include "sim/disk/invoice_template.h"
#include "sim/disk/state.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace simtest {

std::string Answer::sense() const {
    char b[8];
    std::snprintf(b, sizeof b, "%02x%02x%02x", key, asc, ascq);
    return b;
}

Reader::Reader(int slot) : slot_(slot) {
    const std::string name = "flashdisk" + std::to_string(slot);
    handle_ = CT_open(name.c_str(), 1, 0);
}

Reader::~Reader() {
    if (handle_ != -1) CT_close(handle_);
}

void Reader::reopen() {
    if (handle_ != -1) CT_close(handle_);
    const std::string name = "flashdisk" + std::to_string(slot_);
    handle_ = CT_open(name.c_str(), 1, 0);
}

Answer Reader::send(uint8_t code, Params params, uint8_t chunk, int direction, Bytes data, uint32_t room) {
    block_[0] = 0xFE;
    block_[1] = code;
    for (auto& [i, v] : params) block_[i] = v;
    block_[15] = chunk;
    uint8_t senseLen = 24;
    uint8_t sense[32] = {};
    uint32_t len = direction == 1 ? room : uint32_t(data.size());
    if (direction == 1) data.assign(room ? room : 1, 0);
    Answer a;
    a.transported = FlashDiskTransmit(handle_, 0, &senseLen, sense, 10000, 16, block_, direction, &len, data.data()) != 0;
    a.senseLen = senseLen;
    a.refused = a.transported && senseLen != 0;
    if (a.refused) {
        a.key = sense[2] & 0x0F;
        a.asc = sense[12];
        a.ascq = sense[13];
    }
    if (a.transported && !a.refused && direction == 1) a.data.assign(data.begin(), data.begin() + len);
    return a;
}

Answer Reader::read(uint8_t code, Params params, uint8_t chunk, uint32_t room) {
    return send(code, params, chunk, 1, {}, room);
}

Answer Reader::write(uint8_t code, const Bytes& data, Params params, uint8_t chunk) {
    return send(code, params, chunk, 0, data, 0);
}

Answer Reader::readAll(uint8_t code, uint8_t nextCode, Params params) {
    Answer first = read(code, params, 1);
    if (!first.transported || first.refused) return first;
    uint8_t seq = 2;
    for (int guard = 0; guard < 100000; ++guard) {
        Answer more = read(nextCode, {}, seq);
        if (!more.transported) return more;
        if (more.refused) {
            if (more.asc == 0xD2 && more.ascq == 0) return first;
            return more;
        }
        first.data.insert(first.data.end(), more.data.begin(), more.data.end());
        seq = seq == 255 ? 1 : uint8_t(seq + 1);
    }
    return first;
}

void Reader::login(const std::string& pin, int type) {
    const bool reporting = slot_ == 2;
    read(reporting ? 0x81 : 0x01, {}, 0, 10);
    std::string p = simdisk::padPin(pin);
    write(reporting ? 0x97 : 0x12, Bytes(p.begin(), p.end()));
    write(reporting ? 0x9F : 0x23, {}, {{2, 1}});
    if (!reporting) write(0x21, {}, {{2, uint8_t(type)}});
}

std::string todayOf(const std::string& diskDir) {
    simdisk::DiskState st;
    simdisk::loadState(diskDir, st);
    std::time_t t = std::time(nullptr) + st.clockOffset;
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[48];
    std::snprintf(b, sizeof b, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return b;
}

std::string codeNumberHex(const std::string& code, uint32_t number) {
    char num[16];
    std::snprintf(num, sizeof num, "%08u", number);
    return simdisk::codeToDisk(code, simdisk::kCodeHex) + simdisk::codeToDisk(num, simdisk::kNumberHex);
}

std::string packedInvoice(const InvoiceSpec& s, const std::string& diskDir) {
    using simdisk::hexNumber;
    simdisk::DiskState st;
    simdisk::loadState(diskDir, st);
    std::string date = s.date.empty() ? todayOf(diskDir) : s.date;
    std::string office = s.taxOfficeHex.empty() ? st.manage[3].substr(0, 10) : s.taxOfficeHex;
    std::string taxpayer = s.taxpayerHex.empty() ? st.manage[2].substr(12, 26) : s.taxpayerHex;
    std::string b = date + hexNumber(s.amount, 12) + hexNumber(s.amount, 12) + std::string(60, '0') +
                    hexNumber(s.tax, 12);
    b += office + taxpayer + std::string(26, '0') + taxpayer;
    b += "120000" + std::string(8, '0') + std::string(6, '0') + std::string(40, '2');
    b += codeNumberHex(s.code, s.number) + codeNumberHex(s.revCode, s.revNumber);
    b += hexNumber(s.tax, 10);
    b += "00" "9912" "0399" "0a3132333435363738393a";  // deduction flag, version numbers, one text field
    return b;
}

}  // namespace simtest
