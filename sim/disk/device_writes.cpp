// The simulated disks' session, one command family (the transport and the
// dispatch are in device.cpp): authorised and administrative writes.
#include "crypto/crc.h"
#include "sim/disk/answers.h"
#include "sim/disk/commands.h"
#include "sim/disk/device.h"
#include "sim/disk/invoice_template.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace simdisk {

using namespace detail;

// Authorised writes. Our disks take the security proxy's enciphering as the
// identity: the header arrives readable ("PQRSTUV", the carried command
// block, the data length), followed by the data.

DiskSession::Reply DiskSession::authorisedWrite(const Bytes& in)
{
    Reply r;
    if (in.size() < 512 || std::memcmp(in.data(), "PQRSTUV", 7) != 0) {
        r.sense = noRight();
        return r;
    }
    uint8_t block[16] = {0xFE};
    std::memcpy(block + 1, in.data() + 7, 15);
    const uint32_t len = uint32_t(in[22]) << 24 | uint32_t(in[23]) << 16 | uint32_t(in[24]) << 8 | in[25];
    size_t header = 28 + 2 * ((len + 511) / 512);
    header = (header + 511) / 512 * 512;
    if (in.size() != header + len) {
        r.sense = badParam();
        return r;
    }
    Bytes data(in.begin() + long(header), in.end());
    // The header protects itself and every 512-byte slice of the data.
    auto crcAt = [&](size_t at) { return uint16_t(in[at] << 8 | in[at + 1]); };
    bool intact = crcAt(26) == crypto::Crc16X25(std::span<const uint8_t>(in.data(), 26));
    for (size_t off = 0, k = 0; intact && off < data.size(); off += 512, ++k) {
        const size_t n = std::min<size_t>(512, data.size() - off);
        intact = crcAt(28 + 2 * k) == crypto::Crc16X25(std::span<const uint8_t>(data.data() + off, n));
    }
    if (!intact) {
        r.sense = dev(0x2400); // 命令中的参数有错
        return r;
    }
    return administrative(block, data);
}

// Administrative writes: carried by an authorised write, and for a few
// commands (monitoring data, login records) also sent plainly.
DiskSession::Reply DiskSession::administrative(const uint8_t block[16], const Bytes& data)
{
    Reply r;
    const bool skp = st_.kind == DiskKind::TaxControl;
    auto done = [&]() {
        if (!commit()) {
            loadState(dir_, st_);
            r.sense = dev(0xD111);
        }
        return r;
    };
    switch (cmd::adminCode(block[1], !skp)) {
    case cmd::kRecordSections:
        return recordSections(data);
    case cmd::kWriteManage:
    case cmd::adminCode(cmd::kRepWriteManage, true):
    case cmd::kLoginInfo:
    case cmd::adminCode(cmd::kRepLoginInfo, true):
        return writeManage(data);
    case cmd::kUnlockPin:
    case cmd::adminCode(cmd::kRepUnlockPin, true):
        st_.pinTriesLeft = st_.pinMaxTries;
        return done();
    case cmd::kMonitorData: { // monitoring data from the office: management record 1 with its header
        // (an authorised copy may carry key material after the record)
        const std::string h = toHex(data).substr(0, 92);
        if (h.size() != 92 || h.substr(0, 6) != "01002b" || !validDate(h.substr(6, 8))) {
            r.sense = dev(0x2400);
            return r;
        }
        st_.manage[1] = h.substr(6);
        return done();
    }
    case cmd::kEraseDetails: { // erase the details of reported invoices: 0xff all, else those before
                               // the month given as YYYYMM digits
        std::string month;
        const bool all = data.size() == 1 && data[0] == 0xFF;
        if (!all && (data.size() != 3 || !digitsFromPacked(data.data(), 3, month) || !validDate(month + "01"))) {
            r.sense = dev(0x2400);
            return r;
        }
        std::erase_if(st_.invoices,
                      [&](const StoredInvoice& i) { return i.reported && (all || i.date.substr(0, 6) < month); });
        return done();
    }
    case cmd::kDeleteUnusedStock: { // delete unused stock: "01ff" all, else count byte + code and number
        const std::string h = toHex(data);
        if (h == "01ff") {
            for (auto& sec : st_.sections) sec.remaining = 0;
            return done();
        }
        std::string code;
        uint32_t number = 0;
        if (h.size() != size_t(2 + kCodeNumberHex) || !parseCodeNumber(h.substr(2), code, number)) {
            r.sense = dev(0xD108);
            return r;
        }
        for (auto& sec : st_.sections)
            if (sec.code == code && number >= sec.next && number < sec.next + sec.remaining) {
                sec.remaining = number - sec.next;
                return done();
            }
        r.sense = dev(0xD105);
        return r;
    }
    case cmd::kDeleteTaxApp:
    case cmd::adminCode(cmd::kRepDeleteTaxApp, true): {
        const int app = block[2];
        auto it = std::find(st_.taxApps.begin(), st_.taxApps.end(), app);
        if (it == st_.taxApps.end()) {
            r.sense = dev(0xD114);
            return r;
        }
        st_.taxApps.erase(it);
        std::erase_if(st_.invoiceTypes, [&](const std::pair<int, int>& p) { return p.first == app; });
        if (taxApp_ == app) taxApp_ = invoType_ = 0;
        return done();
    }
    case cmd::kChangeInvoiceTypes: { // invoice types of the selected application: mode 0 adds, 1 removes
        const int type = block[2];
        const int app = taxApp_ ? taxApp_ : (st_.taxApps.empty() ? 0 : st_.taxApps.front());
        auto it = std::find(st_.invoiceTypes.begin(), st_.invoiceTypes.end(), std::make_pair(app, type));
        if (!app || type == 0) {
            r.sense = dev(0xD114);
            return r;
        }
        if (block[3] == 0) {
            if (it != st_.invoiceTypes.end()) {
                r.sense = dev(0xD10F);
                return r;
            }
            if (st_.invoiceTypes.size() >= 16) {
                r.sense = dev(0xD116);
                return r;
            }
            st_.invoiceTypes.emplace_back(app, type);
        } else {
            if (it == st_.invoiceTypes.end()) {
                r.sense = dev(0xD110);
                return r;
            }
            st_.invoiceTypes.erase(it);
            if (invoType_ == type) invoType_ = 0;
        }
        return done();
    }
    // Reporting disk: records kept per tax-control disk, the data led by
    // that disk's number (6 bytes) and a tax application or type byte.
    case cmd::adminCode(cmd::kRepWriteBuyInfo, true):
    case cmd::adminCode(cmd::kRepWriteCtlData, true):
    case cmd::adminCode(cmd::kRepWriteLoginInfo, true):
    case cmd::adminCode(cmd::kRepWriteRtcData, true): {
        if (data.size() < 8) {
            r.sense = dev(0x2400);
            return r;
        }
        const char* kind = block[1] == cmd::kRepWriteBuyInfo     ? "buy"
                           : block[1] == cmd::kRepWriteCtlData   ? "ctl"
                           : block[1] == cmd::kRepWriteLoginInfo ? "login"
                                                                 : "rtc";
        st_.perDisk[std::string(kind) + ":" + toHex(data.data(), 6)] = toHex(data.data() + 7, data.size() - 7);
        return done();
    }
    case cmd::adminCode(cmd::kRepEraseDiskData,
                        true): { // erase what is kept for one tax-control disk: 1 purchase, 2 monitoring,
                                 // 3 login, 4 clock module, 5 declaration data, 0xff everything
        const std::string disk = toHex(block + 2, 6);
        const int kind = block[9];
        static const char* names[] = {"", "buy", "ctl", "login", "rtc"};
        if (!((kind >= 1 && kind <= 7) || kind == 0xFF)) {
            r.sense = badParam();
            return r;
        }
        for (int k = 1; k <= 4; ++k)
            if (kind == k || kind == 0xFF) st_.perDisk.erase(std::string(names[k]) + ":" + disk);
        if (kind == 5 || kind == 0xFF) st_.bins[0].clear();
        return done();
    }
    default:
        break;
    }
    r.sense = illegal();
    return r;
}

DiskSession::Reply DiskSession::writeManage(const Bytes& in)
{
    Reply r;
    const std::string h = toHex(in);
    std::map<int, std::string> recs;
    size_t p = 0;
    while (p < h.size()) {
        if (p + 6 > h.size()) {
            r.sense = badParam();
            return r;
        }
        int tag = int(hexAt(h, p, 2));
        size_t lenDigits = (tag == 5 || tag == 6) ? 8 : 4;
        if (p + 2 + lenDigits > h.size()) {
            r.sense = badParam();
            return r;
        }
        size_t n = size_t(hexAt(h, p + 2, lenDigits)) * 2;
        size_t start = p + 2 + lenDigits;
        if (start + n > h.size()) {
            r.sense = badParam();
            return r;
        }
        recs[tag] = h.substr(start, n);
        p = start + n;
    }
    if (recs.empty()) {
        r.sense = badParam();
        return r;
    }
    for (auto& [t, val] : recs) st_.manage[t] = val;
    if (!commit()) r.sense = dev(0xD111);
    return r;
}

} // namespace simdisk
