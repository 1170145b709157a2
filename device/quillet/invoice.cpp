// Invoice type and template, the device invoice record (packing and
// unpacking), issue, void and the read-backs of the tax-control disk.
#include "device/quillet/fields.h"
#include "device/quillet/library_state.h"
#include "device/quillet/records.h"
#include "device/quillet/transport.h"
#include "device/quillet/quillet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quillet::detail {
namespace {

constexpr size_t kFixedCaller = 236;
constexpr size_t kFixedDisk = 252;
constexpr size_t kHeader = 14;

int versionOffset()
{
    switch (lib().invoType) {
    case 2: return 986;
    case 3: return 1480;
    default: return 0;
    }
}

// "%2d%4d%2d" at pos: marker number, edition number, code version.
void readVersionText(std::string_view text, size_t pos)
{
    Library& L = lib();
    if (pos >= text.size()) return;
    std::string s(text.substr(pos, 8));
    std::sscanf(s.c_str(), "%2d%4d%2d", &L.markerNumber, &L.editionNumber, &L.codeVersion);
}

bool templateReady() { return lib().tpl.size() >= 2; }

}  // namespace

bool parseTemplate(std::string_view hex)
{
    Library& L = lib();
    L.tpl.clear();
    L.segmentWidth = 0;
    unsigned long n = 0;
    if (!hexNumber(hex, 2, 4, n)) return false;
    if (hex.size() != 2 * n + 12) return false;
    const size_t count = n / 4;
    if (count < 7 || count > 254) return false;
    std::vector<Descriptor> tpl;
    int segment = 0;
    for (size_t i = 0; i < count; ++i) {
        unsigned long kind = 0, v = 0, f = 0;
        const size_t at = 12 + i * 8;
        if (!hexNumber(hex, at, 2, kind) || !hexNumber(hex, at + 2, 4, v) || !hexNumber(hex, at + 6, 2, f))
            return false;
        Descriptor d;
        d.kind = uint8_t(kind);
        d.converted = (f & 0x08) != 0;
        d.subType = int(f >> 4);
        const int hi = int(v >> 8), lo = int(v & 0xFF);
        if (d.kind == 255) {
            d.diskWidth = 2 * lo;
            segment = hi;
            d.callerWidth = skmFieldLength(d.diskWidth, segment);
        } else if (d.subType == 3 && d.converted) {
            d.callerWidth = hi;
            d.diskWidth = 2 * lo;
        } else {
            d.callerWidth = 2 * hi;
            d.diskWidth = 2 * lo;
        }
        tpl.push_back(d);
    }
    L.tpl = std::move(tpl);
    L.segmentWidth = segment;
    return true;
}

// Code and number: direction 0 caller to disk, 1 disk to caller.
bool convertCodeNumber(int direction, std::string_view text, std::string& out)
{
    if (!templateReady()) return false;
    const Descriptor& c = lib().tpl[0];
    const Descriptor& n = lib().tpl[1];
    const size_t wc = size_t(direction == 0 ? c.callerWidth : c.diskWidth);
    const size_t wn = size_t(direction == 0 ? n.callerWidth : n.diskWidth);
    if (text.size() != wc + wn) return false;
    std::string code, number;
    if (!convertRadix(direction, text.substr(0, wc), c.subType, code,
                      direction == 0 ? c.diskWidth : c.callerWidth))
        return false;
    if (!convertRadix(direction, text.substr(wc), n.subType, number,
                      direction == 0 ? n.diskWidth : n.callerWidth))
        return false;
    out = code + number;
    return true;
}

namespace {

// The code version, then the decimal value of the hex digits filled with
// "0" on the left to `digits`.
std::string formatCodeVersionNumber(std::string_view hex, int digits)
{
    char head[8];
    std::snprintf(head, sizeof head, "%02d", lib().codeVersion);
    std::string dec;
    int width = digits < 0 ? 0 : digits;
    if (!convertRadix(1, hex, 0, dec, width)) return {};
    return head + dec;
}

// Four check nibbles over fixed parts of the record body and the disk number.
std::string invoiceCheckDigits(std::string_view body)
{
    auto nib = [](std::string_view s) {
        return crcNibble(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    };
    auto part = [&](size_t pos, size_t len) {
        return pos < body.size() ? body.substr(pos, len) : std::string_view();
    };
    char buf[8];
    std::snprintf(buf, sizeof buf, "%x%x%x%x", nib(part(0, 8)), nib(lib().unit[0].diskNumber),
                  nib(part(104, 12)), nib(part(156, 20)));
    return buf;
}

}  // namespace

bool packInvoiceRecord(std::string_view rec, std::string& out)
{
    Library& L = lib();
    if (!templateReady()) return false;
    if (rec.size() < 240 + size_t(L.tpl[0].diskWidth + L.tpl[1].diskWidth)) return false;
    std::string o(rec.substr(0, 104));
    std::string t;
    if (!convertRadix(0, rec.substr(104, 12), 0, t, 10)) return false;
    o += t;
    for (size_t at : {size_t(116), size_t(136), size_t(156)}) {
        if (!convertTaxpayerId(0, rec.substr(at, 20), t) || t.size() != 26) return false;
        o += t;
    }
    o += rec.substr(176, 60);
    size_t pos = kFixedCaller;
    for (const Descriptor& d0 : L.tpl) {
        if (d0.kind == 254 || d0.kind == 255) break;
        Descriptor d = d0;
        if (d.kind == 253) {
            d.callerWidth = d.diskWidth = int(rec.size() - pos);
            readVersionText(rec, pos + size_t(versionOffset()));
            if (L.editionNumber <= 9911) L.codeVersion = 1;
        }
        if (pos + size_t(d.callerWidth) > rec.size()) return false;
        std::string_view field = rec.substr(pos, size_t(d.callerWidth));
        if (d.converted && d.kind != 253) {
            if (!convertRadix(0, field, d.subType, t, d.diskWidth)) return false;
            o += t;
        } else {
            o += field;
        }
        pos += size_t(d.callerWidth);
        if (d.kind == 253) break;
    }
    out = std::move(o);
    return true;
}

bool unpackInvoiceRecords(std::string_view text, std::string& out)
{
    Library& L = lib();
    if (!templateReady()) return false;
    const size_t w01 = size_t(L.tpl[0].diskWidth + L.tpl[1].diskWidth);
    std::string result;
    size_t at = 0;
    while (at < text.size()) {
        unsigned long len = 0, kind = 0;
        if (!hexNumber(text, at + 8, 4, len) || !hexNumber(text, at + 12, 2, kind)) return false;
        const size_t bodyLen = 2 * len;
        if (bodyLen < kFixedDisk + w01 || bodyLen > text.size() - at - kHeader) return false;
        std::string_view body = text.substr(at + kHeader, bodyLen);
        std::string o(text.substr(at, kHeader));
        o += body.substr(0, 104);
        std::string t;
        if (!convertRadix(1, body.substr(104, 10), 0, t, 12)) return false;
        o += t;
        for (size_t p : {size_t(114), size_t(140), size_t(166)}) {
            if (!convertTaxpayerId(1, body.substr(p, 26), t) || t.size() != 20) return false;
            o += t;
        }
        o += body.substr(192, 60);

        size_t pos = kFixedDisk;
        std::string prefix;
        const size_t limit = kind == 2 ? 2 : L.tpl.size();
        for (size_t i = 0; i < limit; ++i) {
            Descriptor d = L.tpl[i];
            if (d.kind == 253) {
                int next = 0;
                for (size_t k = i + 1; k < L.tpl.size() && k <= i + 2; ++k) next += L.tpl[k].diskWidth;
                long left = long(bodyLen) - long(pos) - next;
                if (left < 0) return false;
                d.callerWidth = d.diskWidth = int(left);
                readVersionText(body, pos + size_t(versionOffset()));
                char sbuf[32];
                std::snprintf(sbuf, sizeof sbuf, "%d%d", int(kind % 3), L.markerNumber % 9);
                prefix = sbuf;
                if (L.editionNumber < 9912) L.codeVersion = 1;
                else prefix += invoiceCheckDigits(std::string_view(o).substr(kHeader));
            }
            if (pos + size_t(d.diskWidth) > bodyLen) return false;
            std::string_view field = body.substr(pos, size_t(d.diskWidth));
            pos += size_t(d.diskWidth);
            if (d.kind == 255) {
                if (d.diskWidth == 0) continue;
                if (!buildTaxCodeText(L.invoType, L.segmentWidth, field, prefix, t)) return false;
                o += t;
            } else if (d.kind == 254 && d.converted) {
                o += formatCodeVersionNumber(field, d.callerWidth);
            } else if (d.converted && d.kind != 253) {
                if (!convertRadix(1, field, d.subType, t, d.callerWidth)) return false;
                o += t;
            } else {
                o += field;
            }
        }
        char lenbuf[8];
        std::snprintf(lenbuf, sizeof lenbuf, "%04x", unsigned((o.size() - kHeader) / 2));
        o.replace(8, 4, lenbuf);
        result += o;
        at += bodyLen + kHeader;
    }
    out = std::move(result);
    return true;
}

namespace {

bool convertSectionList(std::string_view in, std::string& out)
{
    Library& L = lib();
    if (!templateReady()) return false;
    const size_t w = size_t(L.tpl[0].diskWidth + L.tpl[1].diskWidth);
    unsigned long c = 0;
    if (!hexNumber(in, w + 8, 2, c)) return false;
    if (c == 0) {
        out.clear();
        return true;
    }
    if ((in.size() - w - 10) / (w + 56) != c || w + 10 + c * (w + 56) > in.size()) return false;
    std::string o, t;
    if (!convertCodeNumber(1, in.substr(0, w), t)) return false;
    o = t;
    o += in.substr(w, 10);
    size_t p = w + 10;
    for (unsigned long e = 0; e < c; ++e, p += w + 56) {
        o += in.substr(p, 48);
        if (!convertCodeNumber(1, in.substr(p + 48, w), t)) return false;
        o += t;
        o += in.substr(p + 48 + w, 8);
    }
    out = std::move(o);
    return true;
}

bool convertUsedRanges(std::string_view in, std::string& out)
{
    Library& L = lib();
    if (!templateReady() || in.size() < 8) return false;
    const Descriptor& num = L.tpl[1];
    const size_t w = size_t(L.tpl[0].diskWidth + num.diskWidth);
    const size_t entry = w + size_t(num.diskWidth);
    if (entry == 0 || (in.size() - 8) % entry != 0) return false;
    std::string o(in.substr(0, 8)), t;
    for (size_t p = 8; p < in.size(); p += entry) {
        if (!convertCodeNumber(1, in.substr(p, w), t)) return false;
        o += t;
        if (!convertRadix(1, in.substr(p + w, size_t(num.diskWidth)), num.subType, t, num.callerWidth))
            return false;
        o += t;
    }
    out = std::move(o);
    return true;
}

void putDates(std::string_view a, std::string_view b)
{
    std::vector<uint8_t> x = fromHex(a), y = fromHex(b);
    std::memcpy(lib().block + 2, x.data(), 4);
    std::memcpy(lib().block + 6, y.data(), 4);
}

// Condition of the detail read: two dates, or code and number and 4 more.
bool detailCondition(int mode, std::string_view cond, std::string& hex)
{
    if (mode == 1) {
        if (cond.size() != 16) return false;
        hex = cond;
        return true;
    }
    if (mode != 0 || !templateReady()) return false;
    const size_t w = size_t(lib().tpl[0].callerWidth + lib().tpl[1].callerWidth);
    if (cond.size() != w + 4) return false;
    if (!convertCodeNumber(0, cond.substr(0, w), hex)) return false;
    hex += cond.substr(w);
    return true;
}

}  // namespace
}  // namespace quillet::detail

namespace quillet {
using namespace detail;

int queryAllInvoType(std::string& types)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    return readHexAnswer(0, 0x1F, kChunk, types);
}

int queryCurInvoType(std::string& type)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    return readHexAnswer(0, 0x20, kChunk, type);
}

int queryCurInvoTemp(std::string& templ)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    std::string hex;
    if (int r = readHexAnswer(0, 0x22, kChunk, hex)) return r;
    templ = hex;
    return parseTemplate(hex) ? 0 : -3;
}

int selectInvoType(int type)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    if (type <= 0 || type > 255) return -3;
    Library& L = lib();
    L.block[2] = uint8_t(type);
    uint32_t got = 0;
    if (int r = command(0, 0x21, 0, 0, 0, got)) return r;
    if (type == 9) {
        std::string rec;
        unsigned long flag = 0;
        if (readManageData(0, 1, rec) == 0 && hexNumber(rec, 90, 2, flag)) L.type9Flag = int(flag);
    }
    L.invoType = uint8_t(type);
    std::string templ;
    return queryCurInvoTemp(templ);
}

size_t makeoutAnswerWidth()
{
    Lock lk(lib().mu);
    Library& L = lib();
    if (!templateReady()) return 0;
    size_t w = size_t(L.tpl[0].callerWidth + L.tpl[1].callerWidth);
    for (size_t i = 0; i < L.tpl.size(); ++i) {
        if (L.tpl[i].kind != 254) continue;
        if (L.tpl[i].diskWidth > 0) w += size_t(L.tpl[i].callerWidth);
        if (i + 1 < L.tpl.size() && L.tpl[i + 1].diskWidth > 0) w += size_t(L.tpl[i + 1].callerWidth);
        break;
    }
    return w;
}

int makeoutInvo(int kind, int deductFlag, const std::string& record, std::string& answer)
{
    UnitGuard guard(0);
    answer.clear();
    if (!guard) return guard.refusal();
    if ((kind != 0 && kind != 1) || (deductFlag != 0 && deductFlag != 1) || record.size() < 32)
        return -3;
    Library& L = lib();
    std::string packed;
    if (!packInvoiceRecord(record, packed)) return -3;
    size_t even = packed.size() & ~size_t(1);
    if (even > 2 * kChunk) return -3;
    std::vector<uint8_t> bytes = fromHex(packed);
    L.block[2] = uint8_t(kind);
    if (int r = writeBytes(0, 0x09, bytes)) return r;
    std::string res;
    if (int r = detail::getExeResult(0, res)) return r;

    int c254 = 0, d254 = 0, d255 = 0;
    for (size_t i = 0; i < L.tpl.size(); ++i) {
        if (L.tpl[i].kind != 254) continue;
        c254 = L.tpl[i].callerWidth;
        d254 = L.tpl[i].diskWidth;
        if (i + 1 < L.tpl.size()) d255 = L.tpl[i + 1].diskWidth;
        break;
    }
    const size_t w01 = size_t(L.tpl[0].diskWidth + L.tpl[1].diskWidth);
    if (res.size() != size_t(d254 + d255) + w01) return -3;
    std::string out, t;
    if (d254 > 0) out += formatCodeVersionNumber(std::string_view(res).substr(0, size_t(d254)), c254 - 2);
    if (d255 > 0) {
        char s[32];
        std::snprintf(s, sizeof s, "%d%d", kind, L.markerNumber);
        std::string prefix = s;
        if (L.codeVersion >= 2) prefix += invoiceCheckDigits(record);
        if (!buildTaxCodeText(L.invoType, L.segmentWidth, std::string_view(res).substr(size_t(d254), size_t(d255)),
                              prefix, t))
            return -3;
        out += t;
    }
    if (!convertCodeNumber(1, std::string_view(res).substr(size_t(d254 + d255)), t)) return -3;
    out += t;
    answer = std::move(out);
    return 0;
}

int blankoutInvo(const std::string& info)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    if (!templateReady()) return -3;
    const size_t w = size_t(lib().tpl[0].callerWidth + lib().tpl[1].callerWidth);
    if (info.size() != 132 + w) return -3;
    std::string t;
    if (!convertCodeNumber(0, std::string_view(info).substr(132), t)) return -3;
    return writeBytes(0, 0x0A, fromHex(info.substr(0, 132) + t));
}

int queryInvoSection(std::string& sections)
{
    UnitGuard guard(0);
    sections.clear();
    if (!guard) return guard.refusal();
    std::string hex, out;
    if (int r = readHexAnswer(0, 0x0C, kChunk, hex)) return r;
    if (!convertSectionList(hex, out)) return -3;
    sections = std::move(out);
    return 0;
}

int queryLastInvoDetail(std::string& record)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    std::string hex, out;
    if (int r = readHexAnswer(0, 0x0D, kChunk, hex)) return r;
    if (!unpackInvoiceRecords(hex, out)) return -3;
    record = std::move(out);
    return 0;
}

int readInvoDetail(int mode, const std::string& condition, std::string& records)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    std::string cond;
    if (!detailCondition(mode, condition, cond)) return -3;
    lib().block[2] = uint8_t(mode);
    if (int r = writeBytes(0, 0x0E, fromHex(cond))) return r;
    std::string hex, out;
    if (int r = detail::getExeResult(0, hex)) return r;
    if (!unpackInvoiceRecords(hex, out)) return -3;
    records = std::move(out);
    return 0;
}

int readInvoDetailLength(int mode, const std::string& condition, std::string& lengths)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    std::string cond;
    if (!detailCondition(mode, condition, cond)) return -3;
    Library& L = lib();
    L.block[2] = uint8_t(mode);
    if (int r = writeBytes(0, 0x0E, fromHex(cond))) return r;

    // Count whole stored records as the chunks stream past, without keeping
    // them: a record may straddle a chunk border.
    unsigned long long records = 0, chars = 0;
    size_t need = 0;
    std::string header;
    auto feed = [&](std::string_view piece) {
        chars += piece.size();
        size_t i = 0;
        while (i < piece.size()) {
            if (need > 0) {
                size_t take = std::min(need, piece.size() - i);
                i += take;
                need -= take;
                if (need == 0) ++records;
                continue;
            }
            size_t take = std::min(kHeader - header.size(), piece.size() - i);
            header.append(piece.substr(i, take));
            i += take;
            if (header.size() == kHeader) {
                unsigned long len = 0;
                hexNumber(header, 8, 4, len);
                need = 2 * len;
                header.clear();
                if (need == 0) ++records;
            }
        }
    };
    uint32_t got = 0;
    if (int r = command(0, 0x08, 1, 1, kChunk, got)) return r;
    feed(toHex(L.data.data(), got));
    uint8_t n = 2;
    for (;;) {
        std::string piece;
        int r = detail::readNextChunk(0, n, piece);
        if (r != n) {
            if (r != 0) return r;
            break;
        }
        feed(piece);
        n = nextSeq(n);
    }
    long long g = -16;
    for (const Descriptor& d : L.tpl) {
        g += d.callerWidth - d.diskWidth;
        if (d.kind == 254 && d.diskWidth > 0) g += 2;
        if (d.kind == 255) break;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%012llx%012llx", records,
                  (unsigned long long)((long long)chars + (long long)records * g));
    lengths = buf;
    return 0;
}

int getSignature(const std::string& start, const std::string& end, std::string& sig)
{
    UnitGuard guard(0);
    sig.clear();
    if (!guard) return guard.refusal();
    if (!issueDateValid(start) || !issueDateValid(end)) return -3;
    putDates(start, end);
    return readHexAnswer(0, 0x0F, kChunk, sig);
}

int getInvoStatus(const std::string& code, const std::string& number, std::string& status)
{
    UnitGuard guard(0);
    status.clear();
    if (!guard) return guard.refusal();
    std::string t;
    if (!convertCodeNumber(0, code + number, t)) return -3;
    if (int r = writeBytes(0, 0x15, fromHex(t))) return r;
    return detail::getExeResult(0, status);
}

int queryInvoUsed(const std::string& start, const std::string& end, std::string& used)
{
    UnitGuard guard(0);
    if (!guard) return guard.refusal();
    if (start.size() != 8 || end.size() != 8) return -3;
    putDates(start, end);
    std::string hex, out;
    if (int r = readHexAnswer(0, 0x16, kChunk, hex)) return r;
    if (!convertUsedRanges(hex, out)) return -3;
    used = std::move(out);
    return 0;
}

int queryCurSum(std::string& totals)
{
    UnitGuard guard(0);
    totals.clear();
    if (!guard) return guard.refusal();
    return readHexAnswer(0, 0x18, kChunk, totals);
}

}  // namespace quillet
