#include "sim/disk/invoice_template.h"

#include "sim/disk/codec.h"

#include <cstdio>

namespace simdisk {

TemplateGeometry geometryFor(int t)
{
    switch (t) {
    case 9:
        return {32, 118}; // version 3: fixed filler "08"/"09", 4 x 36
    case 2:
        return {32, 112}; // with the trailing CRC, 4 x 36
    case 3:
        return {32, 144}; // with the trailing CRC, 5 x 36
    case 5:
        return {34, 160}; // 5 x 38
    case 6:
    case 7:
        return {26, 92}; // 4 x 30
    default:
        return {32, 112}; // 4 x 36
    }
}

static std::string descriptor(int kind, int high, int low, int flags)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", kind, high, low, flags);
    return buf;
}

std::string templateHex(int t)
{
    const TemplateGeometry g = geometryFor(t);
    // flags: bit 0 in the long code, bit 1 in the short code, bit 3 converted,
    // bits 4-7 radix kind.
    std::string d;
    d += descriptor(0x01, kCodeDigits, kCodeHex / 2, 0x3b);
    d += descriptor(0x02, kNumberDigits, kNumberHex / 2, 0x3b);
    d += descriptor(0x03, kCodeDigits, kCodeHex / 2, 0x38);
    d += descriptor(0x04, kNumberDigits, kNumberHex / 2, 0x38);
    d += descriptor(0x05, kTaxHex / 2, kTaxHex / 2, 0x00);
    d += descriptor(0xfd, 0, 0, 0x00);
    d += descriptor(0xfe, 6, kVersionNumberHex / 2, 0x08);
    d += descriptor(0xff, g.segmentWidth, g.cipherHex / 2, 0x00);
    char head[16];
    std::snprintf(head, sizeof head, "01%04x%02xffff", unsigned(d.size() / 2), unsigned(t & 0xff));
    return head + d;
}

std::string numberToDisk(uint32_t number)
{
    char num[16];
    std::snprintf(num, sizeof num, "%08u", number);
    return codeToDisk(num, kNumberHex);
}

std::string codeNumberToDisk(const std::string& code, uint32_t number)
{
    return codeToDisk(code, kCodeHex) + numberToDisk(number);
}

} // namespace simdisk
