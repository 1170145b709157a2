// The simulated disks' session, one command family (the transport and the
// dispatch are in device.cpp): declaration data and the tax-reporting disk's data sets.
#include "sim/disk/answers.h"
#include "sim/disk/commands.h"
#include "sim/disk/device.h"
#include "sim/disk/invoice_template.h"

#include <algorithm>
#include <cstring>

namespace simdisk {

using namespace detail;

// Declaration data of the tax-control disk, for the unreported period: one
// data set of type 01, the period's stored records. Index record (11 bytes):
// the disk number (6 bytes), the data type, the data length (4 bytes). The
// reporting disk keeps copies under the same index record.

std::string DiskSession::periodDeclarationData() const
{
    std::string d;
    for (auto& i : st_.invoices)
        if (!i.reported) d += recordHex(i);
    return d;
}

DiskSession::Reply DiskSession::skpDeclareIndex()
{
    Reply r;
    const std::string details = periodDeclarationData();
    r.out = fromHexOrEmpty(st_.diskNumber + "01" + hexNumber(details.size() / 2, 8));
    return r;
}

DiskSession::Reply DiskSession::skpDeclareData(const uint8_t cdb[16])
{
    Reply r;
    if (toHex(cdb + 2, 6) != st_.diskNumber || cdb[8] != 1) {
        r.sense = dev(0xD106);
        return r;
    }
    r.out = fromHexOrEmpty(periodDeclarationData());
    if (r.out.empty()) r.sense = dev(0xD106);
    return r;
}

// The office's answer to a declaration. Header: this disk's number, data
// type 03, and the date up to which the declaration was accepted (4 bytes of
// date digits); what follows is not looked at. Invoices up to that date count
// as reported and a new period starts.
DiskSession::Reply DiskSession::skpDeclareAnswer(const Bytes& in)
{
    Reply r;
    std::string upTo;
    if (in.size() < 11 || toHex(in.data(), 6) != st_.diskNumber || in[6] != 3) {
        r.sense = dev(0x2400);
        return r;
    }
    if (!digitsFromPacked(in.data() + 7, 4, upTo) || !validDate(upTo)) {
        r.sense = dev(0xD107);
        return r;
    }
    for (auto& i : st_.invoices)
        if (i.date <= upTo) i.reported = true;
    st_.lastDeclare = upTo;
    st_.periodStart.clear();
    for (auto& i : st_.invoices)
        if (!i.reported && (st_.periodStart.empty() || i.date < st_.periodStart)) st_.periodStart = i.date;
    if (!commit()) r.sense = dev(0xD111);
    return r;
}

// ---------------------------------------------------------------------------
// Reporting disk data sets

DiskSession::Reply DiskSession::storeDataSet(int bin, const Bytes& in)
{
    Reply r;
    if (in.size() < 12) {
        r.sense = badParam();
        return r;
    }
    DataSet d{toHex(in.data(), 11), toHex(in.data() + 11, in.size() - 11)};
    auto& sets = st_.bins[bin];
    bool replaced = false;
    for (auto& o : sets)
        if (o.header == d.header) {
            o = d;
            replaced = true;
        }
    if (!replaced) {
        if (sets.size() >= 64) {
            r.sense = dev(0xD10C);
            return r;
        }
        sets.push_back(d);
    }
    if (!commit()) r.sense = dev(0xD111);
    return r;
}

DiskSession::Reply DiskSession::dataSetIndex(int bin)
{
    Reply r;
    for (auto& d : st_.bins[bin]) {
        Bytes h = fromHexOrEmpty(d.header);
        r.out.insert(r.out.end(), h.begin(), h.end());
    }
    return r;
}

DiskSession::Reply DiskSession::dataSetRead(int bin, const uint8_t cdb[16])
{
    Reply r;
    // Disk number and data type must match; the last four bytes only when the
    // condition names them (the client asks with zeros there).
    const std::string want = toHex(cdb + 2, 11);
    const bool anyTail = want.substr(14) == "00000000";
    for (auto& d : st_.bins[bin])
        if (d.header.substr(0, 14) == want.substr(0, 14) && (anyTail || d.header == want)) {
            r.out = fromHexOrEmpty(d.data);
            return r;
        }
    r.sense = dev(0xD106);
    return r;
}

// Records the reporting disk keeps per tax-control disk and invoice type.
DiskSession::Reply DiskSession::perDiskRead(const std::string& kind, const uint8_t cdb[16])
{
    Reply r;
    // kept per tax-control disk; the invoice type byte of the selector is not needed
    const std::string key = kind + ":" + toHex(cdb + 2, 6);
    auto it = st_.perDisk.find(key);
    if (it == st_.perDisk.end()) {
        r.sense = dev(0xD106);
        return r;
    }
    r.out = fromHexOrEmpty(it->second);
    return r;
}

} // namespace simdisk
