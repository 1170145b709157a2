// The simulated disks' session, one command family (the transport and the
// dispatch are in device.cpp): invoices: issuing, voiding, stock sections and the reads of stored invoices.
#include "sim/disk/answers.h"
#include "sim/disk/commands.h"
#include "sim/disk/device.h"
#include "sim/disk/invoice_template.h"

#include <algorithm>
#include <cstring>

namespace simdisk {

using namespace detail;

DiskSession::Reply DiskSession::issue(const uint8_t cdb[16], const Bytes& in)
{
    Reply r;
    const int kind = cdb[2];
    if (!taxApp_) {
        r.sense = dev(0xD114);
        return r;
    }
    if (!invoType_) {
        r.sense = dev(0xD117);
        return r;
    }
    if (kind > 1) {
        r.sense = badParam();
        return r;
    }
    const std::string body = toHex(in);
    // fixed part, then code, number, reversed code, reversed number, tax,
    // then the variable-length text field
    const size_t posCode = kFixedBodyHex;
    const size_t posRev = posCode + kCodeNumberHex;
    const size_t posVar = posRev + kCodeNumberHex + kTaxHex;
    if (body.size() < posVar + 8) {
        r.sense = dev(0xD108);
        return r;
    }
    std::string code;
    uint32_t number = 0;
    if (!parseCodeNumber(body.substr(posCode, kCodeNumberHex), code, number)) {
        r.sense = dev(0xD108);
        return r;
    }
    if (!stockLeft()) {
        r.sense = dev(0xD103);
        return r;
    }
    Section* sec = nullptr;
    for (auto& s : st_.sections)
        if (s.remaining) {
            sec = &s;
            break;
        }
    if (sec->code != code || sec->next != number) {
        r.sense = dev(0xD108);
        return r;
    }

    const std::string today = clockDigits();
    const std::string date = body.substr(kPosDate, 8);
    const std::string& m1 = st_.manage[1];
    if (m1.size() < 86) {
        r.sense = dev(0xC001);
        return r;
    }
    if (today.substr(0, 8) >= m1.substr(0, 8)) {
        r.sense = dev(0xD109);
        return r;
    }
    if (!validDate(date) || date > today.substr(0, 8)) {
        r.sense = dev(0xD107);
        return r;
    }
    for (auto& i : st_.invoices)
        if ((i.kind == kPositive || i.kind == kNegative || i.kind >= kVoidedPositive) && i.date > date) {
            r.sense = dev(0xD107);
            return r;
        }

    // The tax office and the taxpayer must be this disk's own.
    auto m3 = st_.manage.find(3);
    if (m3 != st_.manage.end() && lower(m3->second.substr(0, 10)) != body.substr(kPosTaxOffice, 10)) {
        r.sense = dev(0xD11A);
        return r;
    }
    auto m2 = st_.manage.find(2);
    if (m2 != st_.manage.end() && m2->second.size() >= 38) {
        const std::string own = lower(m2->second.substr(12, 26));
        if (body.substr(kPosTaxpayer1, 26) != own && body.substr(kPosTaxpayer3, 26) != own) {
            r.sense = dev(0xD10A);
            return r;
        }
    }

    // Limits: single amount, and the period's running totals.
    const uint64_t amount = hexAt(body, kPosAmount, 12);
    const uint64_t single = hexAt(m1, 8, 12);
    if (single && amount > single) {
        r.sense = dev(0xD101);
        return r;
    }
    uint64_t total = amount;
    for (auto& i : st_.invoices)
        if (!i.reported && i.kind == kind) total += hexAt(i.body, kPosAmount, 12);
    const uint64_t cumulative = hexAt(m1, kind == 0 ? 20 : 32, 12);
    if (cumulative && total > cumulative) {
        r.sense = dev(0xD102);
        return r;
    }
    if (kind == kNegative && (hexAt(m1, 70, 2) & 2)) {
        std::string rc;
        uint32_t rn = 0;
        bool found = false;
        if (parseCodeNumber(body.substr(posRev, kCodeNumberHex), rc, rn))
            for (auto& i : st_.invoices)
                if (i.code == rc && i.number == rn && i.kind == kPositive) found = true;
        if (!found) {
            r.sense = dev(0xD112);
            return r;
        }
    }

    const TemplateGeometry g = geometryFor(invoType_);
    if (usedBytes() + body.size() / 2 + 7 + size_t(kVersionNumberHex + g.cipherHex) / 2 > st_.capacity) {
        r.sense = dev(0xD115);
        return r;
    }
    StoredInvoice inv;
    inv.serial = st_.nextSerial;
    inv.kind = kind;
    inv.invoType = invoType_;
    inv.code = code;
    inv.number = number;
    inv.date = date;
    const std::string serialHex = hexNumber(inv.serial, kVersionNumberHex);
    const Bytes cipher = keyedStream(st_.secret, "skm" + serialHex + body, size_t(g.cipherHex / 2));
    inv.body = body + serialHex + toHex(cipher);

    st_.invoices.push_back(inv);
    st_.nextSerial++;
    sec->next++;
    sec->remaining--;
    if (st_.periodStart.empty()) st_.periodStart = date;
    if (!commit()) {
        loadState(dir_, st_);
        r.sense = dev(0xD111);
        return r;
    }
    result_ = fromHexOrEmpty(serialHex + toHex(cipher) + body.substr(posCode, kCodeNumberHex));
    haveResult_ = true;
    return r;
}

DiskSession::Reply DiskSession::blankout(const Bytes& in)
{
    Reply r;
    if (!invoType_) {
        r.sense = dev(0xD117);
        return r;
    }
    const std::string h = toHex(in);
    if (h.size() != size_t(132 + kCodeNumberHex)) {
        r.sense = dev(0xD108);
        return r;
    }
    std::string code;
    uint32_t number = 0;
    if (!parseCodeNumber(h.substr(132), code, number)) {
        r.sense = dev(0xD108);
        return r;
    }
    std::string date = h.substr(0, 8);
    if (!validDate(date)) {
        r.sense = dev(0xD107);
        return r;
    }
    const std::string now = clockDigits();
    for (auto& inv : st_.invoices) {
        if (inv.code != code || inv.number != number) continue;
        if (inv.kind >= kBlankVoid) {
            r.sense = dev(0xD104);
            return r;
        }
        if (inv.reported) {
            r.sense = dev(0xD11C);
            return r;
        }
        inv.kind = inv.kind == kPositive ? kVoidedPositive : kVoidedNegative;
        inv.body.replace(kPosVoidDate, 8, date);
        inv.body.replace(kPosVoidTime, 6, now.substr(8, 6));
        inv.body.replace(kPosVoider, 40, h.substr(92, 40));
        if (!commit()) {
            loadState(dir_, st_);
            r.sense = dev(0xD111);
        }
        return r;
    }
    // Not issued: only the next blank invoice of the stock can be voided.
    Section* sec = nullptr;
    for (auto& s : st_.sections)
        if (s.remaining) {
            sec = &s;
            break;
        }
    if (!sec || sec->code != code || sec->next != number) {
        r.sense = dev(0xD105);
        return r;
    }
    StoredInvoice inv;
    inv.serial = st_.nextSerial++;
    inv.kind = kBlankVoid;
    inv.invoType = invoType_;
    inv.code = code;
    inv.number = number;
    inv.date = date;
    std::string body = h.substr(0, 92) + std::string(12, '0');
    auto m3 = st_.manage.find(3);
    body += m3 != st_.manage.end() ? lower(m3->second.substr(0, 10)) : std::string(10, '0');
    body += std::string(78, '0');
    body += "000000" + date + now.substr(8, 6) + h.substr(92, 40);
    body += h.substr(132);
    inv.body = body;
    st_.invoices.push_back(inv);
    sec->next++;
    sec->remaining--;
    if (!commit()) {
        loadState(dir_, st_);
        r.sense = dev(0xD111);
    }
    return r;
}

// Section list in disk form: 48 hex digits recorded with the purchase, a
// count byte, then per section the code and first number (disk form) and the
// number of invoices as two bytes.
DiskSession::Reply DiskSession::recordSections(const Bytes& in)
{
    Reply r;
    const std::string h = toHex(in);
    const size_t entry = size_t(kCodeNumberHex + 4);
    if (h.size() < 50) {
        r.sense = badParam();
        return r;
    }
    const size_t count = size_t(hexAt(h, 48, 2));
    if (count == 0 || h.size() != 50 + count * entry) {
        r.sense = badParam();
        return r;
    }
    std::vector<Section> add;
    for (size_t k = 0; k < count; ++k) {
        const std::string e = h.substr(50 + k * entry, entry);
        Section s;
        s.purchase = h.substr(0, 48);
        if (!parseCodeNumber(e.substr(0, kCodeNumberHex), s.code, s.next)) {
            r.sense = dev(0xD108);
            return r;
        }
        s.remaining = uint32_t(hexAt(e, kCodeNumberHex, 4));
        s.first = s.next;
        s.count = s.remaining;
        if (!s.remaining || uint64_t(s.next) + s.remaining > 100000000ull) {
            r.sense = dev(0xD108);
            return r;
        }
        add.push_back(s);
    }
    // A number once recorded, on the disk or already used, cannot come again.
    for (auto& s : add) {
        for (auto& o : st_.sections)
            if (o.code == s.code && s.next < o.next + o.remaining && o.next < s.next + s.remaining) {
                r.sense = dev(0xD119);
                return r;
            }
        for (auto& i : st_.invoices)
            if (i.code == s.code && i.number >= s.next && i.number < s.next + s.remaining) {
                r.sense = dev(0xD119);
                return r;
            }
    }
    size_t live = 0;
    for (auto& o : st_.sections)
        if (o.remaining) ++live;
    if (live + add.size() > 32) {
        r.sense = dev(0xD10D);
        return r;
    }
    st_.sections.insert(st_.sections.end(), add.begin(), add.end());
    if (!commit()) {
        loadState(dir_, st_);
        r.sense = dev(0xD111);
    }
    return r;
}

// Head: the next invoice to issue, the invoices left over all sections and
// the section count; then every section that still holds invoices: its
// purchase record, code and first number, the count bought and the count left.
DiskSession::Reply DiskSession::sections()
{
    Reply r;
    // Every section bought, used up or not: where it began, its size and
    // how many of its numbers, the last ones, are still unused.
    std::vector<const Section*> bought;
    const Section* next = nullptr;
    for (auto& s : st_.sections) {
        if (s.remaining && !next) next = &s;
        if (s.count) bought.push_back(&s);
    }
    if (!next) {
        r.sense = dev(0xD106);
        return r;
    }
    // The header: the next invoice and every invoice left on the disk.
    uint64_t left = 0;
    for (auto& s : st_.sections) left += s.remaining;
    std::string h = codeNumberToDisk(next->code, next->next) + hexNumber(left, 8) + hexNumber(bought.size(), 2);
    for (auto* s : bought)
        h += s->purchase + codeNumberToDisk(s->code, s->first) + hexNumber(std::min<uint32_t>(s->count, 0xFFFF), 4) +
             hexNumber(std::min<uint32_t>(s->remaining, 0xFFFF), 4);
    r.out = fromHexOrEmpty(h);
    return r;
}

DiskSession::Reply DiskSession::lastInvoice()
{
    Reply r;
    if (st_.invoices.empty()) {
        r.sense = dev(0xD106);
        return r;
    }
    const StoredInvoice* last = &st_.invoices[0];
    for (auto& i : st_.invoices)
        if (i.serial > last->serial) last = &i;
    r.out = fromHexOrEmpty(recordHex(*last));
    return r;
}

DiskSession::Reply DiskSession::readDetails(int mode, const Bytes& in)
{
    Reply r;
    std::string answer;
    if (mode == 1) {
        std::string from, to;
        if (in.size() != 8 || !packedDates(in.data(), from, to)) {
            r.sense = dev(0xD107);
            return r;
        }
        for (auto& i : st_.invoices)
            if (i.date >= from && i.date <= to) answer += recordHex(i);
    } else if (mode == 0) {
        const std::string h = toHex(in);
        std::string code;
        uint32_t first = 0;
        if (h.size() != size_t(kCodeNumberHex + 4) || !parseCodeNumber(h.substr(0, kCodeNumberHex), code, first)) {
            r.sense = dev(0xD108);
            return r;
        }
        const uint64_t count = hexAt(h, kCodeNumberHex, 4);
        for (auto& i : st_.invoices)
            if (i.code == code && i.number >= first && uint64_t(i.number) < uint64_t(first) + count)
                answer += recordHex(i);
    } else {
        r.sense = badParam();
        return r;
    }
    if (answer.empty()) {
        r.sense = dev(0xD105);
        return r;
    }
    result_ = fromHexOrEmpty(answer);
    haveResult_ = true;
    return r;
}

// Status of one invoice: its record kind and whether it was reported.
DiskSession::Reply DiskSession::invoiceStatus(const Bytes& in)
{
    Reply r;
    std::string code;
    uint32_t number = 0;
    if (!parseCodeNumber(toHex(in), code, number)) {
        r.sense = dev(0xD108);
        return r;
    }
    // One state byte, as the issuing windows read it: the stored kind (00
    // positive, 01 negative, 02 blank void, 03 and 04 voided), 10 for a
    // number of the stock not issued yet, 11 for one this disk does not hold.
    for (auto& i : st_.invoices)
        if (i.code == code && i.number == number) {
            result_ = {uint8_t(i.kind)};
            haveResult_ = true;
            return r;
        }
    bool inStock = false;
    for (const Section& s : st_.sections)
        inStock = inStock || (s.code == code && number >= s.next && uint64_t(number) < uint64_t(s.next) + s.remaining);
    result_ = {uint8_t(inStock ? 0x10 : 0x11)};
    haveResult_ = true;
    return r;
}

// Count of ranges (8 hex digits), then (code, first number, last number) for
// every run of consecutive numbers used between the two dates.
DiskSession::Reply DiskSession::usedRanges(const uint8_t cdb[16])
{
    Reply r;
    std::string from, to;
    if (!packedDateRange(cdb, from, to)) {
        r.sense = dev(0xD107);
        return r;
    }
    std::vector<std::pair<std::string, uint32_t>> used;
    for (auto& i : st_.invoices)
        if (i.date >= from && i.date <= to) used.emplace_back(i.code, i.number);
    std::sort(used.begin(), used.end());
    std::string body;
    size_t ranges = 0;
    for (size_t k = 0; k < used.size();) {
        size_t e = k;
        while (e + 1 < used.size() && used[e + 1].first == used[k].first && used[e + 1].second == used[e].second + 1)
            ++e;
        body += codeNumberToDisk(used[k].first, used[k].second) + numberToDisk(used[e].second);
        ++ranges;
        k = e + 1;
    }
    r.out = fromHexOrEmpty(hexNumber(ranges, 8) + body);
    return r;
}

// Period start (4 bytes of date digits); positive count, amount, tax;
// negative count, amount, tax; voided count. Counts 4 bytes, money 6 bytes
// (hundredths).
DiskSession::Reply DiskSession::currentSum()
{
    Reply r;
    uint64_t pc = 0, pa = 0, pt = 0, nc = 0, na = 0, nt = 0, vc = 0;
    for (auto& i : st_.invoices) {
        if (i.reported) continue;
        const uint64_t a = hexAt(i.body, kPosAmount, 12), t = hexAt(i.body, kPosTax, 12);
        if (i.kind == kPositive) {
            ++pc;
            pa += a;
            pt += t;
        } else if (i.kind == kNegative) {
            ++nc;
            na += a;
            nt += t;
        } else {
            ++vc;
        }
    }
    std::string start = st_.periodStart.empty() ? clockDigits().substr(0, 8) : st_.periodStart;
    // 84 bytes as the issuing and query windows read them: the positive
    // amount and tax (bytes 1-12, then room to byte 36), the negative ones
    // (bytes 37-48, then room to byte 72), the three counts (73-84); the
    // period's start date follows.
    const std::string room(48, '0');
    r.out = fromHexOrEmpty(hexNumber(pa, 12) + hexNumber(pt, 12) + room + hexNumber(na, 12) + hexNumber(nt, 12) + room +
                           hexNumber(pc, 8) + hexNumber(nc, 8) + hexNumber(vc, 8) + start);
    return r;
}

DiskSession::Reply DiskSession::signature(const uint8_t cdb[16])
{
    Reply r;
    std::string from, to;
    if (!packedDateRange(cdb, from, to)) {
        r.sense = dev(0xD11B);
        return r;
    }
    std::string all = from + to;
    for (auto& i : st_.invoices)
        if (i.date >= from && i.date <= to) all += recordHex(i);
    r.out = keyedStream(st_.secret, "sign" + all, 64);
    return r;
}

} // namespace simdisk
