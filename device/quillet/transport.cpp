// Command blocks, sense data and the chunk protocol over the reader library.
#include "device/quillet/fields.h"
#include "device/quillet/library_state.h"
#include "device/quillet/transport.h"
#include "device/quillet/quillet.h"
#include "device/quillet/wdcrwv.h"

#include <cstdio>
#include <cstring>

namespace quillet::detail {

Library& lib()
{
    static Library instance;
    return instance;
}

int checkUnitCode(int unit) { return (unit == 0 || unit == 1) ? 0 : -3; }

int checkUnit(int unit)
{
    if (checkUnitCode(unit) != 0) return -3;
    return lib().unit[unit].open ? 0 : -2;
}

void setBlock(uint8_t code, uint8_t chunk)
{
    Library& L = lib();
    L.block[0] = 0xFE;
    L.block[1] = code;
    L.block[15] = chunk;
}

int transmitHandle(int32_t handle, int dir, uint8_t* buf, uint32_t len, uint32_t& got,
                   uint32_t timeout, uint8_t senseRoom)
{
    Library& L = lib();
    L.blockLen = 16;
    L.senseLen = senseRoom;
    L.dataLen = len;
    got = 0;
    int32_t ok = FlashDiskTransmit(handle, 0, &L.senseLen, L.sense, timeout, L.blockLen, L.block,
                                   dir, &L.dataLen, buf);
    if (ok == 0) return -2;
    if (L.senseLen != 0) return -1;
    // The disk tells us how much it moved; a figure beyond the room we gave
    // is not to be believed.
    if (L.dataLen > len) return -3;
    got = L.dataLen;
    return 0;
}

int transmit(int unit, int dir, uint8_t* buf, uint32_t len, uint32_t& got, uint32_t timeout,
             uint8_t senseRoom)
{
    return transmitHandle(lib().unit[unit].handle, dir, buf, len, got, timeout, senseRoom);
}

int command(int unit, uint8_t code, uint8_t chunk, int dir, uint32_t len, uint32_t& got,
            uint32_t timeout)
{
    got = 0;
    if (int r = checkUnit(unit)) return r;
    setBlock(code, chunk);
    return transmit(unit, dir, lib().data.data(), len, got, timeout);
}

int readHexAnswer(int unit, uint8_t code, uint32_t room, std::string& hex, int exact)
{
    uint32_t got = 0;
    if (int r = command(unit, code, 0, 1, room, got)) return r;
    if (exact >= 0 && got != uint32_t(exact)) return -3;
    hex = toHex(lib().data.data(), got);
    return 0;
}

int writeBytes(int unit, uint8_t code, const std::vector<uint8_t>& bytes)
{
    if (bytes.size() > kChunk) return -3;
    if (!bytes.empty()) std::memcpy(lib().data.data(), bytes.data(), bytes.size());
    uint32_t got = 0;
    return command(unit, code, 0, 0, uint32_t(bytes.size()), got);
}

int readNextChunk(int unit, uint8_t seq, std::string& hex)
{
    uint32_t got = 0;
    int r = command(unit, unit == 0 ? 0x28 : 0xA3, seq, 1, kChunk, got);
    if (r == -1) return (senseCode() == 0xD2 && senseQualifier() == 0x00) ? 0 : -1;
    if (r) return r;
    hex = toHex(lib().data.data(), got);
    return seq;
}

int writeNextChunk(int unit, uint8_t seq, const uint8_t* bytes, uint32_t len)
{
    if (int r = checkUnit(unit)) return r;
    if (len > kChunk) return -3;
    Library& L = lib();
    setBlock(unit == 0 ? 0x29 : 0xA4, seq);
    if (bytes != L.data.data() && len) std::memmove(L.data.data(), bytes, len);
    uint32_t got = 0;
    int r = transmit(unit, 0, L.data.data(), len, got);
    if (r == -1) return (senseCode() == 0xD2 && senseQualifier() == seq) ? seq : -1;
    return r;
}

int continueRead(int unit, std::string& hex)
{
    uint8_t n = 2;
    for (;;) {
        std::string piece;
        int r = readNextChunk(unit, n, piece);
        if (r != n) return r;
        if ((hex.size() + piece.size()) / 2 > kMaxAnswerBytes) return -3;
        hex += piece;
        n = nextSeq(n);
    }
}

int chunkedWrite(int unit, uint8_t code, const uint8_t* bytes, size_t total)
{
    if (int r = checkUnit(unit)) return r;
    Library& L = lib();
    uint32_t got = 0;
    if (total <= kChunk) {
        setBlock(code, 0);
        if (total) std::memcpy(L.data.data(), bytes, total);
        return transmit(unit, 0, L.data.data(), uint32_t(total), got);
    }
    setBlock(code, 1);
    std::memcpy(L.data.data(), bytes, kChunk);
    int r = transmit(unit, 0, L.data.data(), kChunk, got);
    if (r == 0) return 0;
    if (r != -1) return r;
    if (!(senseCode() == 0xD2 && senseQualifier() == 0x01)) return -1;
    size_t offset = kChunk;
    uint8_t s = 2;
    for (;;) {
        size_t rest = total - offset;
        bool last = rest <= kChunk;
        uint32_t len = last ? uint32_t(rest) : kChunk;
        uint8_t seq = last ? 0 : s;
        r = writeNextChunk(unit, seq, bytes + offset, len);
        if (last || r != seq) return r;
        offset += len;
        s = nextSeq(s);
    }
}

int getExeResult(int unit, std::string& out)
{
    uint32_t got = 0;
    int r = command(unit, unit == 0 ? 0x08 : 0x8B, 1, 1, kChunk, got);
    if (r) return r;
    std::string hex = toHex(lib().data.data(), got);
    r = continueRead(unit, hex);
    if (r) return r;
    // The no-more-data refusal is the normal end, not an error to report.
    lib().senseLen = 0;
    out = std::move(hex);
    return 0;
}

void setLastError(std::string_view text)
{
    lib().lastError.assign(text.substr(0, 15));
}

std::string lastErrText()
{
    Library& L = lib();
    if (L.senseLen != 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02x%02x%02x", L.sense[2] & 0x0F, L.sense[12], L.sense[13]);
        return buf;
    }
    return L.lastError;
}

}  // namespace quillet::detail

namespace quillet {
using namespace detail;

std::string getLastErr()
{
    Lock lk(lib().mu);
    return lastErrText();
}

int getExeResult(int unit, std::string& hex)
{
    Lock lk(lib().mu);
    return detail::getExeResult(unit, hex);
}

int readNextChunk(int unit, int seq, std::string& hex)
{
    UnitGuard guard(unit);
    if (!guard) return guard.refusal();
    if (seq < 0 || seq > 255) return -3;
    return detail::readNextChunk(unit, uint8_t(seq), hex);
}

int writeNextChunk(int unit, int seq, const uint8_t* bytes, size_t len)
{
    UnitGuard guard(unit);
    if (!guard) return guard.refusal();
    if (seq < 0 || seq > 255 || len > kChunk || (len && !bytes)) return -3;
    return detail::writeNextChunk(unit, uint8_t(seq), bytes, uint32_t(len));
}

}  // namespace quillet
