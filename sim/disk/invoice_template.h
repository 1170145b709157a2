// The invoice template that the simulated tax-control disk hands out for an
// invoice type, and the record geometry that follows from it.
//
// Descriptors, in order: invoice code, invoice number, reversed invoice's
// code, reversed invoice's number, tax amount (10 characters), the
// variable-length text field, the code-version number and the printed code.
// Code and number fields are marked converted with radix kind 3, so that
// their caller width is the high byte of the descriptor value itself: the
// record codec above the device library reads exactly those bytes as the
// widths of jddm, jdhm, tpdm and tphm, and the device library derives the
// same widths from the same descriptors.
#pragma once

#include <cstdint>
#include <string>

namespace simdisk {

constexpr int kCodeDigits = 12;
constexpr int kNumberDigits = 8;
constexpr int kCodeHex = 20;   // 96^12 < 16^20
constexpr int kNumberHex = 14; // 96^8 < 16^14
constexpr int kCodeNumberHex = kCodeHex + kNumberHex;
constexpr int kFixedBodyHex = 252; // fixed part of a stored body before the template fields
constexpr int kTaxHex = 10;        // descriptor 4
constexpr int kVersionNumberHex = 8;

// Disk-form characters of the fixed part.
constexpr int kPosDate = 0;
constexpr int kPosAmount = 8;
constexpr int kPosTax = 92;
constexpr int kPosTaxOffice = 104; // 10 hex digits
constexpr int kPosTaxpayer1 = 114; // three times 26 hex digits
constexpr int kPosTaxpayer3 = 166;
constexpr int kPosIssueTime = 192;
constexpr int kPosVoidDate = 198;
constexpr int kPosVoidTime = 206;
constexpr int kPosVoider = 212;

struct TemplateGeometry {
    int segmentWidth = 32; // payload hex digits of one printed segment
    int cipherHex = 118;   // disk width of the printed-code field
};

// Chosen per invoice type so that the printed code fills whole segments and
// has the printed length the code checks expect for that type.
TemplateGeometry geometryFor(int invoiceType);
std::string templateHex(int invoiceType);

// An invoice number (as its eight digits), and a code followed by a number,
// in the disk's compact form.
std::string numberToDisk(uint32_t number);
std::string codeNumberToDisk(const std::string& code, uint32_t number);

} // namespace simdisk
