// Declaration data and the data exchanged between the tax-control disk, the
// tax-reporting disk and the caller.
#include "device/quillet/fields.h"
#include "device/quillet/library_state.h"
#include "device/quillet/transport.h"
#include "device/quillet/quillet.h"
#include "device/quillet/wdcrwv.h"

#include <cstdio>
#include <cstring>

namespace quillet::detail {
namespace {

constexpr size_t kIndexBytes = 11;

std::string filterIndex(const uint8_t* bytes, size_t n, int type)
{
    std::string hex = toHex(bytes, n);
    if (type == 0) return hex;
    char want[8];
    std::snprintf(want, sizeof want, "%02x", type & 0xFF);
    std::string out;
    for (size_t p = 0; p + 2 * kIndexBytes <= hex.size(); p += 2 * kIndexBytes)
        if (hex.compare(p + 12, 2, want) == 0) out.append(hex, p, 2 * kIndexBytes);
    return out;
}

int readIndex(int unit, uint8_t code, int type, std::string& out)
{
    uint32_t got = 0;
    if (int r = command(unit, code, 0, 1, kChunk, got)) return r;
    if (got % kIndexBytes != 0) return -3;
    out = filterIndex(lib().data.data(), got, type);
    return 0;
}

void putCondition(std::string_view cond)
{
    std::vector<uint8_t> b = fromHex(cond);
    std::memcpy(lib().block + 2, b.data(), std::min<size_t>(b.size(), 11));
}

// First read already in the data buffer (`got` bytes); the continuation
// follows. raw: the bytes themselves, else their hex. What was read stays in
// `out` even when a continuation fails.
int chunkedAnswer(int unit, uint32_t got, bool raw, std::string& out)
{
    Library& L = lib();
    std::string acc = raw ? std::string(reinterpret_cast<const char*>(L.data.data()), got)
                          : toHex(L.data.data(), got);
    uint8_t n = 2;
    int result = 0;
    for (;;) {
        std::string piece;
        int r = readNextChunk(unit, n, piece);
        if (r != n) {
            result = r;
            break;
        }
        size_t add = raw ? piece.size() / 2 : piece.size();
        if ((raw ? acc.size() + add : (acc.size() + add) / 2) > kMaxAnswerBytes) {
            result = -3;
            break;
        }
        if (raw) {
            std::vector<uint8_t> b = fromHex(piece);
            acc.append(reinterpret_cast<const char*>(b.data()), b.size());
        } else {
            acc += piece;
        }
        n = nextSeq(n);
    }
    out = std::move(acc);
    return result;
}

bool diskSelector(const std::string& disk, int type)
{
    if (type <= 0 || type > 255 || disk.size() != 12) return false;
    std::vector<uint8_t> b = fromHex(disk);
    std::memcpy(lib().block + 2, b.data(), 6);
    lib().block[8] = uint8_t(type);
    return true;
}

int selectorRead(uint8_t code, const std::string& disk, int type, bool chunked, std::string& out)
{
    if (int r = checkUnit(1)) return r;
    if (!diskSelector(disk, type)) return -3;
    if (!chunked) return readHexAnswer(1, code, kChunk, out);
    uint32_t got = 0;
    if (int r = command(1, code, 1, 1, kChunk, got)) return r;
    return chunkedAnswer(1, got, false, out);
}

// Some chip versions of the reporting disk must be walked through the data
// once before they hand it out in 64 KB pieces; 2 means they then want
// 16 KB reads.
int chipAssistedRead(int32_t handle, const uint8_t block[16])
{
    static const uint8_t cmdQuery[5] = {0x80, 0x17, 0x00, 0xB3, 0x01};
    static const uint8_t cmdDone[5] = {0x80, 0x17, 0x16, 0x3C, 0x01};
    Library& L = lib();
    uint8_t resp[1024];
    std::string version;
    if (!readChipVersion(handle, version)) return 0xFFFF;
    if (version != "1.6931") return 0;
    if (chipCommand(handle, cmdQuery, resp) != 0x9000) return 0xFFFF;
    const uint8_t setMode[5] = {0x00, 0x17, 0x00, 0xB3, uint8_t(resp[0] | 0x08)};
    if (chipCommand(handle, setMode, resp) != 0x9000) return 0xFFFF;

    uint32_t got = 0;
    std::memcpy(L.block, block, 16);
    if (transmitHandle(handle, 1, L.data.data(), kChunk, got, kTimeout, 32) != 0) return 0xFFF;
    if (got < kChunk) return 1;
    if (chipCommand(handle, cmdDone, resp) != 0x9000) return 0xFFFF;
    if (resp[0] == 0) return 2;
    for (int k = 2; k <= 99; ++k) {
        std::memcpy(L.block, block, 16);
        transmitHandle(handle, 1, L.data.data(), kChunk, got, kTimeout, 32);
        for (int j = 1; j <= k - 1; ++j) {
            L.block[0] = 0xFE;
            L.block[1] = 0xA3;
            L.block[15] = j == k - 1 ? 0 : uint8_t(j + 1);
            transmitHandle(handle, 1, L.data.data(), kChunk, got, kTimeout, 32);
        }
        if (got < kChunk) return 1;
        if (chipCommand(handle, cmdDone, resp) != 0x9000) return 0xFFFF;
        if (resp[0] == 0) return 2;
    }
    return 0xFFFF;
}

}  // namespace
}  // namespace quillet::detail

namespace quillet {
using namespace detail;

int writeSkpDeclareData(const std::string& data)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    if (data.size() < 23 || data.size() % 2 != 0) return -3;
    std::vector<uint8_t> b = fromHex(data);
    return chunkedWrite(0, 0x3D, b.data(), b.size());
}

int readSkpDeclareIndex(int dataType, std::string& index)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    return readIndex(0, 0x3E, dataType, index);
}

int readSkpDeclareData(const std::string& condition, std::string& data)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    if (condition.size() != 22) return -3;
    putCondition(condition);
    uint32_t got = 0;
    if (int r = command(0, 0x3F, 1, 1, kChunk, got)) return r;
    return chunkedAnswer(0, got, true, data);
}

int writeDeclareData(int flag, const std::string& data)
{
    UnitGuard guard(1);
    if (!guard) return guard.refusal();
    if ((flag != 0 && flag != 1) || data.size() < 23) return -3;
    std::vector<uint8_t> b = fromHex(std::string_view(data).substr(0, 22));
    b.insert(b.end(), data.begin() + 22, data.end());
    return chunkedWrite(1, flag == 0 ? 0x88 : 0xA5, b.data(), b.size());
}

int readDeclareIndex(int dataType, int flag, std::string& index)
{
    UnitGuard guard(1);
    if (!guard) return guard.refusal();
    if (flag != 0 && flag != 1) return -3;
    return readIndex(1, flag == 0 ? 0x89 : 0xA6, dataType, index);
}

int readDeclareData(int dataType, const std::string& condition, std::string& data)
{
    UnitGuard guard(1);
    if (!guard) return guard.refusal();
    if ((dataType != 0 && dataType != 1) || condition.size() != 22) return -3;
    Library& L = lib();
    const uint8_t code = dataType == 0 ? 0x8A : 0xA7;
    putCondition(condition);
    setBlock(code, 1);
    uint32_t room = kChunk;
    const std::string& dn = L.unit[1].diskNumber;
    if (dn.compare(0, 2, "92") == 0 || dn.compare(0, 2, "49") == 0) {
        uint8_t block[16];
        std::memcpy(block, L.block, 16);
        if (chipAssistedRead(L.unit[1].handle, block) == 2) room = 16384;
        std::memcpy(L.block, block, 16);
    }
    uint32_t got = 0;
    if (int r = command(1, code, 1, 1, room, got)) return r;
    return chunkedAnswer(1, got, true, data);
}

int readBuyInvoInfo(const std::string& diskNumber, int type, std::string& info)
{
    Lock lk(lib().mu);
    return selectorRead(0x8D, diskNumber, type, false, info);
}

int readCtlData(const std::string& diskNumber, int type, std::string& data)
{
    Lock lk(lib().mu);
    return selectorRead(0x90, diskNumber, type, false, data);
}

int readLoginInfo(const std::string& diskNumber, int type, std::string& info)
{
    Lock lk(lib().mu);
    return selectorRead(0x93, diskNumber, type, true, info);
}

int readRtcDeclareData(const std::string& diskNumber, int type, std::string& data)
{
    Lock lk(lib().mu);
    return selectorRead(0xA9, diskNumber, type, false, data);
}

int writeCheckInvoDetail(const std::string& detail)
{
    UnitGuard guard(1);
    if (!guard) return guard.refusal();
    if (detail.size() < 24) return -3;
    std::vector<uint8_t> b = fromHex(detail);
    return chunkedWrite(1, 0x94, b.data(), b.size());
}

int readCheckInvoIndex(int dataType, std::string& index)
{
    UnitGuard guard(1);
    if (!guard) return guard.refusal();
    return readIndex(1, 0x95, dataType, index);
}

int readCheckInvoDetail(const std::string& condition, std::string& detail)
{
    UnitGuard guard(1);
    if (!guard) return guard.refusal();
    if (condition.size() != 22) return -3;
    putCondition(condition);
    uint32_t got = 0;
    if (int r = command(1, 0x96, 1, 1, kChunk, got)) return r;
    return chunkedAnswer(1, got, false, detail);
}

int readSkpDataIndex(std::string& index)
{
    UnitGuard guard(1);
    if (!guard) return guard.refusal();
    return readHexAnswer(1, 0x9C, kChunk, index);
}

}  // namespace quillet
