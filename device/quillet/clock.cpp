// The clock module inside each disk: its frames, state, time setting and its
// own date reckoning.
#include "device/quillet/clock_module.h"
#include "device/quillet/fields.h"
#include "device/quillet/library_state.h"
#include "device/quillet/transport.h"
#include "device/quillet/quillet.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace quillet::detail {
namespace {

constexpr uint8_t kModuleCode[2] = {0x3B, 0xBB};

// A request built here: the command word and its data.
std::vector<uint8_t> frame(std::initializer_list<uint8_t> head, const uint8_t* extra = nullptr,
                           size_t extraLen = 0)
{
    std::vector<uint8_t> body(head);
    if (extra) body.insert(body.end(), extra, extra + extraLen);
    return moduleFrame(0x80, body.data(), body.size());
}

int stateLetter(int unit, uint8_t& letter)
{
    std::vector<uint8_t> f = frame({'I'});
    std::vector<uint8_t> a;
    if (int r = clockModuleCommand(unit, f.data(), f.size(), 0x40, a)) return r;
    if (a.size() < 3) return -3;
    if (a[1] != 'Y') return moduleRefusal(a[2]);
    letter = a[2];
    return 0;
}

struct Ymd {
    int y, m, d;
};

int monthLength(bool module, int y, int m)
{
    static const int civil[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    static const int mod[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 5, 81, 5};
    int n = (module ? mod : civil)[m - 1];
    if (m == 2 && y % 4 == 0) ++n;
    return n;
}

void step(bool module, Ymd& t)
{
    if (++t.d > monthLength(module, t.y, t.m)) {
        t.d = 1;
        if (++t.m > 12) {
            t.m = 1;
            ++t.y;
        }
    }
}

int fromBcd(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }
uint8_t toBcd(int v) { return uint8_t(((v / 10) % 10) << 4 | (v % 10)); }

}  // namespace

std::vector<uint8_t> moduleFrame(uint8_t lead, const uint8_t* body, size_t len)
{
    std::vector<uint8_t> f(64, 0);
    f[0] = lead;
    if (len > 61) len = 61;
    if (len) std::memcpy(f.data() + 1, body, len);
    const unsigned sum = byteSum(f.data(), 62);
    f[62] = uint8_t(sum & 0xFF);
    f[63] = uint8_t((sum >> 8) & 0xFF);
    return f;
}

int moduleRefusal(uint8_t code)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "09FF%02X", code);
    setLastError(buf);
    return -1;
}

int moduleSetAnswer(const std::vector<uint8_t>& a)
{
    if (!a.empty() && a[0] == 'Y') return 0;
    if (a.size() < 2) return -3;
    return moduleRefusal(a[1]);
}

int clockModuleCommand(int unit, const uint8_t* bytes, size_t len, uint8_t kind,
                       std::vector<uint8_t>& answer)
{
    if (int r = checkUnit(unit)) return r;
    if (len > kChunk) return -3;
    Library& L = lib();
    std::memcpy(L.data.data(), bytes, len);
    setBlock(kModuleCode[unit], 0);
    L.block[2] = kind;
    uint32_t got = 0;
    if (int r = transmit(unit, 0, L.data.data(), uint32_t(len), got)) return r;
    std::string hex;
    if (int r = getExeResult(unit, hex)) return r;
    answer = fromHex(hex);
    return 0;
}

int getRtcRandBytes(int unit, std::vector<uint8_t>& rnd)
{
    static const uint8_t req[7] = {'G', 'E', 'T', 'R', 'N', 'D', 0x0D};
    std::vector<uint8_t> a;
    if (int r = clockModuleCommand(unit, req, sizeof req, 0x21, a)) return r;
    if (a.size() != 16) return -3;
    rnd = std::move(a);
    return 0;
}

int queryKeyStateBytes(int unit, std::vector<uint8_t>& state)
{
    static const uint8_t req[1] = {0x0D};
    return clockModuleCommand(unit, req, 1, 0x22, state);
}

int judgeRtcState(int unit)
{
    uint8_t letter = 0;
    if (int r = stateLetter(unit, letter)) return r;
    if (letter == 'A') return 0;
    std::vector<uint8_t> f = frame({0x4A, 0xB5, 0x5A});
    std::vector<uint8_t> a;
    if (int r = clockModuleCommand(unit, f.data(), f.size(), 0, a)) return r;
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    if (int r = stateLetter(unit, letter)) return r;
    return letter == 'A' ? 0 : -4;
}

void translateDate(int direction, uint8_t* ymd)
{
    // Both calendars are walked together from the day they were aligned;
    // the day that matches on one side gives the other side's date.
    const bool fromModule = direction == 1;
    Ymd in{fromBcd(ymd[0]), fromBcd(ymd[1]), fromBcd(ymd[2])};
    Ymd civil{10, 10, 1}, module{40, 10, 1};
    for (int i = 0; i <= 3660; ++i) {
        if (i > 0) {
            step(false, civil);
            step(true, module);
        }
        const Ymd& probe = fromModule ? module : civil;
        if (probe.y == in.y && probe.m == in.m && probe.d == in.d) {
            const Ymd& out = fromModule ? civil : module;
            ymd[0] = toBcd(out.y);
            ymd[1] = toBcd(out.m);
            ymd[2] = toBcd(out.d);
            return;
        }
    }
}

}  // namespace quillet::detail

namespace quillet {
using namespace detail;

void moduleToCivilDate(uint8_t ymd[3]) { translateDate(1, ymd); }
void civilToModuleDate(uint8_t ymd[3]) { translateDate(0, ymd); }

int getRtcRand(int unit, std::string& rnd)
{
    Lock lk(lib().mu);
    std::vector<uint8_t> r;
    if (int rc = getRtcRandBytes(unit, r)) return rc;
    rnd = toHex(r);
    return 0;
}

int queryRtcKeyState(int unit, std::string& state)
{
    Lock lk(lib().mu);
    std::vector<uint8_t> a;
    if (int r = queryKeyStateBytes(unit, a)) return r;
    state = toHex(a);
    return 0;
}

int judgeRtcState(int unit)
{
    Lock lk(lib().mu);
    return detail::judgeRtcState(unit);
}

int setRtcTime(const std::string& time)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    if (time.size() != 64) return -3;
    std::vector<uint8_t> t = fromHex(time);
    std::vector<uint8_t> f = frame({'S', 'E', 'T', 'T', 'B'}, t.data(), t.size());
    std::vector<uint8_t> a;
    if (int r = clockModuleCommand(0, f.data(), f.size(), 2, a)) return r;
    return moduleSetAnswer(a);
}

int getRtcTime(std::string& time)
{
    Lock lk(lib().mu);
    if (!lib().unit[0].open || !lib().unit[1].open) return -2;
    std::vector<uint8_t> rnd;
    if (int r = getRtcRandBytes(0, rnd)) return r;
    std::vector<uint8_t> req = {'G', 'E', 'T', 'T', 'B'};
    req.insert(req.end(), rnd.begin(), rnd.end());
    req.push_back(0x0D);
    std::vector<uint8_t> a;
    if (int r = clockModuleCommand(1, req.data(), req.size(), 0x40, a)) return r;
    if (a.size() < 32) return -3;
    time = toHex(a.data(), 32);
    return 0;
}

int readRtcInvoice(int app, int type, std::string& block)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    if ((app != 1 && app != 2) || type <= 0 || type > 255) return -3;
    std::vector<uint8_t> f = frame({'G', 'E', 'T', 'I', 'B', uint8_t(app), uint8_t(type)});
    std::vector<uint8_t> a;
    if (int r = clockModuleCommand(0, f.data(), f.size(), 0x40, a)) return r;
    if (a.size() < 3) return -3;
    if (a[1] != 'Y') return moduleRefusal(a[2]);
    if (a.size() < 3 + 56) return -3;
    block = toHex(a.data() + 3, 56);
    return 0;
}

int updateClock(int unit, int mode, const std::string& taxpayerId, const std::string& clock)
{
    UnitGuard guard(unit);
    if (!guard) return guard.refusal();
    if ((mode != 0 && mode != 1) || clock.size() != 14) return -3;
    std::vector<uint8_t> c = fromHex(clock);
    if (mode == 1) translateDate(0, c.data() + 1);
    uint8_t t[16];
    for (int i = 0; i < 6; ++i) {
        t[i] = c[1 + i];
        t[6 + i] = uint8_t(~c[1 + i]);
    }
    t[12] = 0x00, t[13] = 0x01, t[14] = 0x02, t[15] = 0x03;

    std::string id26;
    if (!convertTaxpayerId(0, padTaxpayerId(taxpayerId), id26)) return -3;
    std::vector<uint8_t> idBytes = fromHex(id26);
    if (idBytes.size() != 13) return -3;
    uint8_t k[16];
    std::memcpy(k, idBytes.data(), 13);
    k[13] = k[14] = k[15] = 0xFF;

    std::vector<uint8_t> rnd;
    if (int r = getRtcRandBytes(unit, rnd)) return r;
    uint8_t s[16];
    std::memcpy(s, rnd.data(), 16);
    des3EcbEncrypt(s, k, 2);
    des3EcbEncrypt(t, s, 2);

    std::vector<uint8_t> f = frame({'S', 'E', 'T', 'T', 'B'}, t, 16);
    std::vector<uint8_t> a;
    if (int r = clockModuleCommand(unit, f.data(), f.size(), 2, a)) return r;
    return moduleSetAnswer(a);
}

}  // namespace quillet
