// Opening and closing the disks, PIN, tax application, status, clock, space,
// version and management data.
#include "crypto/conversions.h"
#include "device/quillet/clock_module.h"
#include "device/quillet/fields.h"
#include "device/quillet/library_state.h"
#include "device/quillet/records.h"
#include "device/quillet/transport.h"
#include "device/quillet/quillet.h"
#include "device/quillet/wdcrwv.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quillet::detail {

uint16_t chipCommand(int32_t handle, const uint8_t cmd[5], uint8_t* resp)
{
    std::memset(resp, 0, 1024);
    uint8_t respLen = 0;
    return ICC_tsi_api(handle, 5, cmd, &respLen, resp);
}

bool readChipVersion(int32_t handle, std::string& version)
{
    static const uint8_t cmd[5] = {0x80, 0x19, 0x00, 0x00, 0x00};
    uint8_t resp[1024];
    ICC_set_NAD(handle, 0x12);
    if (chipCommand(handle, cmd, resp) != 0x9000) return false;
    version.assign(reinterpret_cast<const char*>(resp + 11), 6);
    return true;
}

namespace {

std::string fillF(const std::string& pin)
{
    std::string s = pin;
    s.resize(8, 'F');
    return s;
}

std::string hexField(unsigned long v, int digits)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, digits == 8 ? "%08lx" : "%04lx", v);
    return buf;
}

}  // namespace

bool convertManageRecords(int direction, std::string_view in, std::string& out)
{
    if (in.empty()) return false;
    const bool toCaller = direction == 1;
    const size_t idWidth = toCaller ? 26 : 20;    // source form
    const size_t idTarget = toCaller ? 20 : 26;
    std::string result;
    size_t pos = 0;
    while (pos < in.size()) {
        unsigned long tag = 0, len = 0;
        if (!hexNumber(in, pos, 2, tag)) return false;
        const int lenDigits = (tag == 5 || tag == 6) ? 8 : 4;
        if (!hexNumber(in, pos + 2, lenDigits, len)) return false;
        const size_t start = pos + 2 + lenDigits;
        if (len > (in.size() - start) / 2) return false;
        std::string_view value = in.substr(start, len * 2);
        std::string conv;
        switch (tag) {
        case 1:
            if (value.size() != 86) return false;
            conv = value;
            break;
        case 2:
        case 17: {
            if (value.size() != 12 + idWidth + 14) return false;
            std::string id;
            if (!convertTaxpayerId(direction, value.substr(12, idWidth), id) || id.size() != idTarget)
                return false;
            conv = std::string(value.substr(0, 12)) + id + std::string(value.substr(12 + idWidth));
            break;
        }
        case 3:
        case 18: {
            const size_t rest = tag == 3 ? 496 : 320;
            const size_t numIn = toCaller ? 10 : 12;
            if (value.size() != numIn + rest) return false;
            std::string num;
            if (!convertRadix(toCaller ? 1 : 0, value.substr(0, numIn), 0, num, toCaller ? 12 : 10))
                return false;
            conv = num + std::string(value.substr(numIn));
            break;
        }
        case 4:
            if (value.size() % 174 != 0) return false;
            conv = value;
            break;
        case 5: {
            const size_t entry = idWidth + 162;
            if (value.size() % entry != 0) return false;
            for (size_t e = 0; e < value.size(); e += entry) {
                std::string id;
                if (!convertTaxpayerId(direction, value.substr(e, idWidth), id) ||
                    id.size() != idTarget)
                    return false;
                conv += id;
                conv += value.substr(e + idWidth, 162);
            }
            break;
        }
        case 6:
            conv = value;
            break;
        default:
            return false;
        }
        result += in.substr(pos, 2);
        if (tag == 1 || tag == 4 || tag == 6) result += in.substr(pos + 2, lenDigits);
        else result += hexField(conv.size() / 2, lenDigits);
        result += conv;
        pos = start + len * 2;
    }
    out = std::move(result);
    return true;
}

}  // namespace quillet::detail

namespace quillet {
using namespace detail;

int openDisk(int unit, std::string& serial)
{
    Lock lk(lib().mu);
    if (checkUnitCode(unit)) return -3;
    Library& L = lib();
    UnitState& u = L.unit[unit];
    if (u.open) {
        // A unit opened again must not leak the handle it held.
        CT_close(u.handle);
        u.open = false;
        u.handle = 0;
    }
    bool found = false;
    for (int k = 1; k <= 9; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "flashdisk%d", k);
        int32_t h = CT_open(name, 1, 0);
        if (h == -1) continue;
        found = true;
        setBlock(unit == 0 ? 0x01 : 0x81, 0);
        uint32_t got = 0;
        int r = transmitHandle(h, 1, L.data.data(), 10, got);
        if (r == 0) {
            u.handle = h;
            u.open = true;
            serial = toHex(L.data.data(), got);
            u.diskNumber = serial.substr(0, 12);
            (void)detail::judgeRtcState(unit);
            disconnectProxy();
            return 0;
        }
        CT_close(h);
    }
    return found ? -2 : -1;
}

int closeDisk(int unit)
{
    Lock lk(lib().mu);
    uint32_t got = 0;
    if (int r = command(unit, unit == 0 ? 0x02 : 0x82, 0, 1, 0, got, kCloseTimeout)) return r;
    UnitState& u = lib().unit[unit];
    CT_close(u.handle);
    u.open = false;
    u.handle = 0;
    return 0;
}

int getCurStatus(int unit, std::string& status)
{
    Lock lk(lib().mu);
    uint32_t got = 0;
    if (int r = command(unit, unit == 0 ? 0x03 : 0x83, 0, 1, 2, got)) return r;
    if (got != 2) return -3;
    unsigned v = unsigned(lib().data[0]) << 8 | lib().data[1];
    std::string s(16, '0');
    for (int i = 0; i < 16; ++i)
        if (v & (0x8000u >> i)) s[i] = '1';
    status = s;
    return 0;
}

int getClock(int unit, std::string& clock)
{
    Lock lk(lib().mu);
    uint32_t got = 0;
    if (int r = command(unit, unit == 0 ? 0x04 : 0x84, 0, 1, 7, got)) return r;
    if (got != 7) return -3;
    uint8_t c[7];
    std::memcpy(c, lib().data.data(), 7);
    std::vector<uint8_t> state;
    if (int r = queryKeyStateBytes(unit, state)) return r;
    if (state.size() >= 12 && state[10] == 0xC4 && state[11] == 0x47) translateDate(1, c + 1);
    clock = toHex(c, 7);
    return 0;
}

int checkPin(int unit, const std::string& pin)
{
    UnitGuard guard(unit);
    if (!guard) return guard.refusal();
    if (pin.size() > 8) return -3;
    std::string p = fillF(pin);
    std::memcpy(lib().data.data(), p.data(), 8);
    uint32_t got = 0;
    return command(unit, unit == 0 ? 0x12 : 0x97, 0, 0, 8, got);
}

int modifyPin(int unit, const std::string& oldPin, const std::string& newPin)
{
    UnitGuard guard(unit);
    if (!guard) return guard.refusal();
    if (oldPin.size() > 8 || newPin.size() > 8) return -3;
    std::string p = fillF(oldPin) + fillF(newPin);
    std::memcpy(lib().data.data(), p.data(), 16);
    uint32_t got = 0;
    return command(unit, unit == 0 ? 0x13 : 0x98, 0, 0, 16, got);
}

int querySpace(int unit, std::string& space)
{
    Lock lk(lib().mu);
    return readHexAnswer(unit, unit == 0 ? 0x1D : 0x9D, 4, space, 4);
}

int selectTaxApp(int unit, int app)
{
    UnitGuard guard(unit);
    if (!guard) return guard.refusal();
    if (app < 0 || app > 255) return -3;
    lib().block[2] = uint8_t(app);
    uint32_t got = 0;
    return command(unit, unit == 0 ? 0x23 : 0x9F, 0, 0, 0, got);
}

int queryCurTaxApp(int unit, std::string& app)
{
    Lock lk(lib().mu);
    return readHexAnswer(unit, unit == 0 ? 0x24 : 0xA1, 1, app, 1);
}

int getDiskVersion(int unit, const std::string& diskNumber, std::string& version)
{
    UnitGuard guard(unit);
    if (checkUnitCode(unit)) return -3;
    if (diskNumber.size() != 12) return -3;
    if (!guard) return guard.refusal();
    Library& L = lib();
    uint32_t got = 0;
    const uint8_t first = unit == 0 ? 0x2B : 0xAA;
    if (command(unit, first, 0, 1, 5, got) == 0 && got == 5) {
        version = toHex(L.data.data(), 5);
        return 0;
    }
    const std::string prefix = diskNumber.substr(0, 2);
    if (prefix == "92" || prefix == "49") {
        std::string v;
        if (readChipVersion(L.unit[unit].handle, v)) {
            version = v;
            return 0;
        }
        if (prefix == "92") return -2;
    }
    uint8_t code = first;
    if (prefix == "88") code = 0xE1;
    else if (prefix == "53") code = 0xCC;
    else if (prefix == "58") code = 0xF2;
    else if (prefix == "49") {
        code = 0x59;
        L.block[2] = 0xBB;
    }
    if (int r = command(unit, code, 0, 1, 32, got)) return r;
    if (code == 0xE1) version.assign(reinterpret_cast<const char*>(L.data.data()), got);
    else version = toHex(L.data.data(), got);
    return 0;
}

int readManageData(int unit, int tag, std::string& data)
{
    UnitGuard guard(unit);
    if (!guard) return guard.refusal();
    const bool tagOk = unit == 0 ? (tag >= 1 && tag <= 6) : (tag == 17 || tag == 18);
    if (!tagOk) return -3;
    lib().block[2] = uint8_t(tag);
    uint32_t got = 0;
    if (int r = command(unit, unit == 0 ? 0x06 : 0x86, 1, 1, kChunk, got)) return r;
    std::string hex = toHex(lib().data.data(), got);
    if (int r = continueRead(unit, hex)) {
        data.clear();
        return r;
    }
    std::string conv;
    if (!convertManageRecords(1, hex, conv)) return -3;
    data = std::move(conv);
    return 0;
}

int generateRsaKey(std::string& key)
{
    Lock lk(lib().mu);
    return readHexAnswer(0, 0x38, kChunk, key);
}

int readLastDeclareDate(std::string& date)
{
    Lock lk(lib().mu);
    return readHexAnswer(0, 0x2A, kChunk, date);
}

int querySubUser(const std::string& taxpayerId)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    std::string id26;
    if (!convertTaxpayerId(0, padTaxpayerId(taxpayerId), id26) || id26.size() != 26) return -3;
    std::vector<uint8_t> b = fromHex(id26);
    std::memcpy(lib().data.data(), b.data(), 13);
    uint32_t got = 0;
    return command(0, 0x1C, 0, 0, 13, got);
}

}  // namespace quillet

namespace quillet::detail {

int currentTaxApp(int unit, int& app)
{
    std::string hex;
    if (int r = queryCurTaxApp(unit, hex)) return r;
    app = int(crypto::ParseHexNumber(hex).value_or(0));
    return 0;
}

}  // namespace quillet::detail
