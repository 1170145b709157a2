// Clock-module operations whose frames or data the security proxy builds:
// initialising and clearing the module, its monitoring records, its clock,
// the invoice monitoring block and the clock-configuration data.
#include "device/quillet/clock_module.h"
#include "device/quillet/fields.h"
#include "device/quillet/library_state.h"
#include "device/quillet/transport.h"
#include "device/quillet/proxy.h"
#include "device/quillet/quillet.h"

#include <cstdio>
#include <cstring>

namespace quillet::detail {
namespace {

int wrongLength()
{
    setLastError("80020005");
    return -4;
}

// A frame that the proxy built: 0x81 and its bytes.
int sendProxyFrame(int unit, const std::string& e)
{
    const std::vector<uint8_t> b = fromHex(e);
    const std::vector<uint8_t> f = moduleFrame(0x81, b.data(), b.size());
    std::vector<uint8_t> a;
    if (int r = clockModuleCommand(unit, f.data(), f.size(), 2, a)) return r;
    return moduleSetAnswer(a);
}

// Random of the module, the proxy's frame for it, then the frame to the module.
int proxyFrame(int unit, const std::string& commandWord, const std::string& data, bool exact)
{
    std::vector<uint8_t> rnd;
    if (int r = getRtcRandBytes(unit, rnd)) return r;
    std::string e;
    if (int r = proxyModuleCommand(2, lib().unit[unit].diskNumber, toHex(rnd), commandWord, data, e)) return r;
    if ((exact && e.size() != 122) || !isHexText(e)) return wrongLength();
    return sendProxyFrame(unit, e);
}

}  // namespace

std::string invertHex(const std::string& hex)
{
    std::vector<uint8_t> b = fromHex(hex);
    for (uint8_t& x : b) x = uint8_t(~x);
    return toHex(b);
}

// Direction 0: 80 digits in, the 8 parity bytes appended (96 out).
// Direction 1: 96 digits checked, the first 80 out.
bool columnParity(int direction, const std::string& in, std::string& out)
{
    const size_t want = direction == 0 ? 80 : 96;
    if (in.size() != want || !isHexText(in)) return false;
    std::vector<uint8_t> b = fromHex(in);
    uint8_t p[8];
    for (int j = 0; j < 8; ++j) p[j] = uint8_t(0xFF ^ b[j] ^ b[j + 8] ^ b[j + 16] ^ b[j + 24] ^ b[j + 32]);
    if (direction == 0) {
        out = toHex(b) + toHex(p, 8);
        return true;
    }
    if (std::memcmp(p, b.data() + 40, 8) != 0) return false;
    out = toHex(b.data(), 40);
    return true;
}

}  // namespace quillet::detail

namespace quillet {
using namespace detail;

int writeRtcInvoice(int mode, const std::string& text)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    if ((mode != 0 && mode != 1) || text.size() != (mode == 0 ? 112u : 96u) || !isHexText(text)) return -3;
    std::string block = text;
    if (mode == 1) {
        const std::string d = text.substr(0, 80), k = text.substr(80, 16);
        std::string p, e;
        if (!columnParity(0, d, p)) return -3;
        if (int r = proxyModuleCommand(0, lib().unit[0].diskNumber, k + invertHex(k), "", p, e)) return r;
        if (e.size() != 96 || !isHexText(e)) return wrongLength();
        block = e + k;
    }
    std::vector<uint8_t> body = {'S', 'E', 'T', 'I', 'B'};
    const std::vector<uint8_t> b = fromHex(block);
    body.insert(body.end(), b.begin(), b.begin() + 56);
    const std::vector<uint8_t> f = moduleFrame(0x80, body.data(), body.size());
    std::vector<uint8_t> a;
    if (int r = clockModuleCommand(0, f.data(), f.size(), 2, a)) return r;
    return moduleSetAnswer(a);
}

int loadRtcInvoice(int app, int type, const std::string& text8, const std::string& text32)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    if ((app != 1 && app != 2) || type <= 0 || type > 255 || text8.size() != 8 || text32.size() != 32 ||
        !isHexText(text8) || !isHexText(text32))
        return -3;
    char buf[128];
    std::snprintf(buf, sizeof buf, "5AFF%02x%02x%s0000000000000000%s0000000000000000%s", app, type, text8.c_str(),
                  text32.substr(0, 12).c_str(), text32.substr(12).c_str());
    std::string p;
    if (!columnParity(0, buf, p)) return -3;
    return proxyFrame(0, "ff00223344556677", p, false);
}

int deleteRtcInvoice(int app, int type, const std::string& text8)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    if ((app != 1 && app != 2) || type <= 0 || type > 255 || text8.size() != 8 || !isHexText(text8)) return -3;
    char buf[128];
    std::snprintf(buf, sizeof buf, "5AFF%02x%02x%s%064d", app, type, text8.c_str(), 0);
    std::string p;
    if (!columnParity(0, buf, p)) return -3;
    return proxyFrame(0, "fe01223344556677", p, false);
}

int initializeRtc(int unit, const std::string& taxpayer, const std::string& text8)
{
    UnitGuard guard(unit);
    if (!guard) return guard.refusal();
    std::string id26;
    if (text8.size() != 8 || !isHexText(text8) || !taxpayerId26(taxpayer, id26)) return -3;
    return proxyFrame(unit, "fd02223344556677", id26 + "FFFFFF" + text8 + invertHex(text8), true);
}

int deleteRtc(int unit, const std::string& text8)
{
    UnitGuard guard(unit);
    if (!guard) return guard.refusal();
    if (text8.size() != 8 || !isHexText(text8)) return -3;
    std::string app;
    if (int r = queryCurTaxApp(unit, app)) return r;
    return proxyFrame(unit, "fa05" + app + "3344556677", text8 + invertHex(text8), true);
}

int setClock(int unit, const std::string& clock)
{
    UnitGuard guard(unit);
    if (!guard) return guard.refusal();
    if (clock.size() != 14 || !isHexText(clock)) return -3;
    std::vector<uint8_t> state;
    if (int r = queryKeyStateBytes(unit, state)) return r;
    std::vector<uint8_t> c = fromHex(clock);
    if (state.size() != 5 && state.size() >= 12 && state[10] == 0xC4 && state[11] == 0x47) translateDate(0, c.data() + 1);
    const std::string C = toHex(c).substr(2, 12);
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s%s%s%048d", C.c_str(), invertHex(C).c_str(), "01020304", 0);
    std::string p;
    if (!columnParity(0, buf, p)) return -3;
    return proxyFrame(unit, "fc03223344556677", p, true);
}

int writeRtcDeclareData(const std::string& skDisk, int type, const std::string& data)
{
    UnitGuard guard(1);
    if (!guard) return guard.refusal();
    if (type <= 0 || type > 255 || skDisk.size() != 12 || !isHexText(skDisk) || data.size() != 96 || !isHexText(data))
        return -3;
    setBlock(0xA8, 0);
    const std::string d = data.substr(0, 80), k = data.substr(80, 16);
    std::string p, e;
    if (!columnParity(0, d, p)) return -3;
    if (int r = proxyModuleCommand(0, lib().unit[1].diskNumber, k + invertHex(k), skDisk, p, e)) return r;
    char t[4];
    std::snprintf(t, sizeof t, "%02x", type);
    std::vector<uint8_t> bytes = fromHex(skDisk + t + e + k);
    setBlock(0xA8, 0);
    uint8_t block[16];
    std::memcpy(block, lib().block, 16);
    return authorisedWrite(1, buildWriteHeader(block, bytes.data(), bytes.size()), bytes);
}

int decryptRtcInvoice(const std::string& disk, const std::string& second, const std::string& text,
                      std::string& out)
{
    Lock lk(lib().mu);
    if (disk.size() != 12 || text.size() != 112 || !isHexText(text)) return -3;
    const bool two = second.size() == 12;
    const std::string d = text.substr(0, 96), k = text.substr(96, 16);
    std::string e, plain;
    if (int r = proxyModuleCommand(1, two ? second : disk, k + invertHex(k), two ? disk : "", d, e)) return r;
    if (e.size() != 96) return wrongLength();
    if (!columnParity(1, e, plain)) {
        setLastError("09FFF0");
        return -1;
    }
    out = plain;
    return 0;
}

}  // namespace quillet
