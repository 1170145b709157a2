// Authorised writes: the disk takes administrative data only behind a header
// that the security proxy has enciphered under a key diversified by a fresh
// challenge of that disk.
#include "crypto/crc.h"
#include "device/quillet/fields.h"
#include "device/quillet/library_state.h"
#include "device/quillet/records.h"
#include "device/quillet/transport.h"
#include "device/quillet/proxy.h"
#include "device/quillet/quillet.h"

#include <cstdio>
#include <cstring>

namespace quillet::detail {
namespace {

constexpr const char* kDataKey = "3000";
constexpr const char* kUnlockKey = "3700";

std::string hex2(int v)
{
    char b[4];
    std::snprintf(b, sizeof b, "%02x", v & 0xFF);
    return b;
}

void putCrc(std::vector<uint8_t>& h, uint16_t crc)
{
    h.push_back(uint8_t(crc >> 8));
    h.push_back(uint8_t(crc));
}

int readChallenge(int unit, std::string& hex)
{
    if (checkUnitCode(unit)) return -3;
    return readHexAnswer(unit, unit == 0 ? 0x07 : 0x87, 16, hex, 16);
}

// Section list, caller form to disk form: 48 characters, count, then per
// entry the code and number (converted) and 4 characters.
bool sectionListToDisk(std::string_view in, std::string& out)
{
    Library& L = lib();
    if (L.tpl.size() < 2 || in.size() < 50) return false;
    const size_t w = size_t(L.tpl[0].callerWidth + L.tpl[1].callerWidth);
    unsigned long c = 0;
    if (!hexNumber(in, 48, 2, c) || (in.size() - 50) % (w + 4) != 0 || (in.size() - 50) / (w + 4) != c) return false;
    std::string o(in.substr(0, 50)), t;
    for (size_t p = 50; p < in.size(); p += w + 4) {
        if (!convertCodeNumber(0, in.substr(p, w), t)) return false;
        o += t;
        o += in.substr(p + w, 4);
    }
    out = std::move(o);
    return true;
}

}  // namespace

std::vector<uint8_t> buildWriteHeader(const uint8_t block[16], const uint8_t* data, size_t n)
{
    std::vector<uint8_t> h;
    h.reserve(512 + 2 * (n / 512 + 1));
    for (char c : std::string_view("PQRSTUV")) h.push_back(uint8_t(c));
    for (int i = 1; i < 16; ++i) h.push_back(block[i]);
    h.push_back(uint8_t(n >> 24));
    h.push_back(uint8_t(n >> 16));
    h.push_back(uint8_t(n >> 8));
    h.push_back(uint8_t(n));
    putCrc(h, crypto::Crc16X25(std::span<const uint8_t>(h.data(), 26)));
    for (size_t off = 0; off < n; off += 512)
        putCrc(h, crypto::Crc16X25(std::span<const uint8_t>(data + off, std::min<size_t>(512, n - off))));
    while (h.size() % 512) h.push_back(0x5A);
    return h;
}

int authorisedWrite(int unit, const std::vector<uint8_t>& header, const std::vector<uint8_t>& data)
{
    if (int r = checkUnit(unit)) return r;
    const std::vector<uint8_t> keep = data;
    std::string challenge;
    if (int r = readChallenge(unit, challenge)) return r;
    int app = 0;
    if (int r = currentTaxApp(unit, app)) return r;
    std::string enc;
    if (int r = proxySecureCommand(app, lib().unit[unit].diskNumber, challenge, toHex(header), enc)) return r;
    std::vector<uint8_t> transfer = fromHex(enc);
    transfer.insert(transfer.end(), keep.begin(), keep.end());
    return chunkedWrite(unit, unit == 0 ? 0x1B : 0x9B, transfer.data(), transfer.size());
}

namespace {

// Sets the command block for `code`, then header and authorised write.
int writeWith(int unit, uint8_t code, const std::vector<uint8_t>& data)
{
    setBlock(code, 0);
    uint8_t block[16];
    std::memcpy(block, lib().block, 16);
    return authorisedWrite(unit, buildWriteHeader(block, data.data(), data.size()), data);
}

int enc(int unit, const std::string& hex, const std::string& factor, std::string& out,
        const char* keyId = kDataKey)
{
    return proxyEncryptData(keyId, lib().unit[unit].diskNumber, hex, factor, out);
}

std::vector<uint8_t> bytesOf(const std::string& hex) { return fromHex(hex); }

// Reporting-disk records: the tax-control disk's number, its application
// and the data enciphered with that number as the factor.
int perDiskWrite(uint8_t code, const std::string& disk, int taxApp, const std::string& hex,
                 const std::string& extraHex = "")
{
    std::string e;
    if (int r = proxyEncryptData(kDataKey, lib().unit[1].diskNumber, hex, disk, e)) return r;
    return writeWith(1, code, bytesOf(disk + hex2(taxApp) + e + extraHex));
}

bool diskNumberOk(const std::string& d) { return d.size() == 12 && isHexText(d); }

}  // namespace
}  // namespace quillet::detail

namespace quillet {
using namespace detail;

int writeManageData(int unit, const std::string& text)
{
    UnitGuard guard(unit);
    if (!guard) return guard.refusal();
    std::string conv, e;
    if (!convertManageRecords(0, text, conv)) return -3;
    if (int r = enc(unit, conv, "", e)) return r;
    return writeWith(unit, unit == 0 ? 0x05 : 0x85, bytesOf(e));
}

int unlockPin(int unit)
{
    UnitGuard guard(unit);
    if (!guard) return guard.refusal();
    std::string e;
    if (int r = enc(unit, lib().unit[unit].diskNumber, "", e, kUnlockKey)) return r;
    return writeWith(unit, unit == 0 ? 0x14 : 0x99, bytesOf(e));
}

int updateLoginInfo(int unit, int mode, const std::string& text)
{
    UnitGuard guard(unit);
    if (checkUnitCode(unit) || text.empty()) return -3;
    if (!guard) return guard.refusal();
    if (mode != 0 && mode != 1) return -3;
    std::string conv;
    if (!convertManageRecords(0, text, conv)) return -3;
    const uint8_t code = unit == 0 ? 0x17 : 0x9E;
    if (mode == 0) {
        std::vector<uint8_t> b = bytesOf(text);
        return chunkedWrite(unit, code, b.data(), b.size());
    }
    std::string e;
    if (int r = enc(unit, conv, "", e)) return r;
    return writeWith(unit, code, bytesOf(e));
}

int deleteTaxApp(int unit, int type)
{
    UnitGuard guard(unit);
    if (!guard) return guard.refusal();
    if (type != 1 && type != 2) return -3;
    lib().block[2] = uint8_t(type);
    return writeWith(unit, unit == 0 ? 0x26 : 0xA0, {});
}

int sendCtlData(int mode, const std::string& data, const std::string& date, const std::string& clockFactor)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    if (mode != 0 && mode != 1) return -3;
    if (mode == 0) {
        return writeBytes(0, 0x10, bytesOf(data));
    }
    if (data.size() != 92 || date.size() != 14 || clockFactor.size() != 32) return -3;
    std::string e1, e2;
    if (int r = enc(0, data, "", e1)) return r;
    if (int r = enc(0, date, clockFactor, e2)) return r;
    return writeWith(0, 0x10, bytesOf(e1 + e2));
}

int eraseDetail(int mode, const std::string& text)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    if (mode != 0 && mode != 1) return -3;
    if (mode == 1 && text.size() != 6) return -3;
    std::string e;
    if (int r = enc(0, mode == 0 ? "ff" : text, "", e)) return r;
    return writeWith(0, 0x11, bytesOf(e));
}

int updateInvoType(int type, int mode, const std::string& text)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    if (type <= 0 || type > 255 || (mode != 0 && mode != 1) || text.empty()) return -3;
    Library& L = lib();
    L.block[2] = uint8_t(type);
    L.block[3] = uint8_t(mode);
    std::string e;
    if (mode == 0) {
        if (int r = enc(0, text, "", e)) return r;
    }
    // The proxy exchange leaves the block alone; the parameters still stand.
    return writeWith(0, 0x1E, bytesOf(e));
}

int deleteUnusedInvo(int mode, const std::string& text)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    if (mode != 0 && mode != 1) return -3;
    std::string d;
    if (mode == 1) {
        if (!text.empty()) return -3;
        d = "01FF";
    } else {
        Library& L = lib();
        if (L.tpl.size() < 2 || text.size() != size_t(L.tpl[0].callerWidth + L.tpl[1].callerWidth)) return -3;
        std::string packed;
        if (!convertCodeNumber(0, text, packed) || packed.size() % 2) return -3;
        d = hex2(int(packed.size() / 2)) + packed;
    }
    std::string e;
    if (int r = enc(0, d, "", e)) return r;
    return writeWith(0, 0x25, bytesOf(e));
}

int writeBuyInvoInfo(const std::string& disk, int taxApp, const std::string& templ, const std::string& record)
{
    UnitGuard guard(1);
    if (!guard) return guard.refusal();
    if (!diskNumberOk(disk) || taxApp <= 0 || taxApp > 255) return -3;
    // The record packs under the template given here; the selected invoice
    // type's own template is put back afterwards.
    Library& L = lib();
    const auto savedTpl = L.tpl;
    const int savedSeg = L.segmentWidth;
    std::string packed;
    const bool ok = parseTemplate(templ) && packInvoiceRecord(record, packed);
    L.tpl = savedTpl;
    L.segmentWidth = savedSeg;
    if (!ok) return -3;
    return perDiskWrite(0x8C, disk, taxApp, packed);
}

int writeCtlData(const std::string& disk, int taxApp, const std::string& data, const std::string& clockFactor)
{
    UnitGuard guard(1);
    if (!guard) return guard.refusal();
    if (!diskNumberOk(disk) || data.size() != 92 || clockFactor.size() != 32 || taxApp <= 0 || taxApp > 255)
        return -3;
    std::string e, k;
    if (int r = proxyEncryptData(kDataKey, lib().unit[1].diskNumber, data, disk, e)) return r;
    if (int r = proxyKeyDiversify(disk, lib().unit[1].diskNumber, clockFactor, k)) return r;
    return writeWith(1, 0x8F, bytesOf(disk + hex2(taxApp) + e + k));
}

int eraseData(const std::string& disk, int taxApp, int kind)
{
    UnitGuard guard(1);
    if (!guard) return guard.refusal();
    if (!diskNumberOk(disk) || taxApp <= 0 || taxApp > 255 || !((kind >= 1 && kind <= 7) || kind == 0xFF))
        return -3;
    Library& L = lib();
    std::vector<uint8_t> d = fromHex(disk);
    std::memcpy(L.block + 2, d.data(), 6);
    L.block[8] = uint8_t(taxApp);
    L.block[9] = uint8_t(kind);
    return writeWith(1, 0x91, {});
}

int writeLoginInfo(const std::string& disk, int taxApp, const std::string& text)
{
    UnitGuard guard(1);
    if (!guard) return guard.refusal();
    if (!diskNumberOk(disk) || taxApp <= 0 || taxApp > 255) return -3;
    std::string conv;
    if (!convertManageRecords(0, text, conv)) return -3;
    return perDiskWrite(0x92, disk, taxApp, conv);
}

int recordInvo(int mode, const std::string& sections)
{
    UnitGuard guard(0);
    if (mode != 0 && mode != 1) return -3;
    if (!guard) return guard.refusal();
    if (mode == 0) {
        if (sections.empty()) return -3;
        std::vector<uint8_t> b = bytesOf(sections);
        return chunkedWrite(0, 0x0B, b.data(), b.size());
    }
    std::string conv, e;
    if (!sectionListToDisk(sections, conv)) return -3;
    if (int r = enc(0, conv, "", e)) return r;
    return writeWith(0, 0x0B, bytesOf(e));
}

}  // namespace quillet
