// Command codes the simulated disks answer: byte 1 of the 16-byte command
// block. The tax-control disk (unit 0) and the tax-reporting disk (unit 1)
// each have their own codes; the operations both know are answered by one
// handler under the tax-control disk's code (see toCommon).
#pragma once

#include <cstdint>

namespace simdisk::cmd {

// Tax-control disk.
enum TaxControl : uint8_t {
    kOpen = 0x01,
    kClose = 0x02,
    kStatus = 0x03,
    kClock = 0x04,
    kWriteManage = 0x05, // management records, carried by an authorised write
    kReadManage = 0x06,
    kRandom = 0x07,
    kResult = 0x08,
    kIssue = 0x09,
    kVoid = 0x0A,
    kRecordSections = 0x0B,
    kSections = 0x0C,
    kLastInvoice = 0x0D,
    kReadDetails = 0x0E,
    kSignature = 0x0F,
    kMonitorData = 0x10,
    kEraseDetails = 0x11,
    kCheckPin = 0x12,
    kModifyPin = 0x13,
    kUnlockPin = 0x14,
    kInvoiceStatus = 0x15,
    kUsedRanges = 0x16,
    kLoginInfo = 0x17,
    kCurrentSum = 0x18,
    kExternalAuth = 0x1A,
    kAuthorisedWrite = 0x1B,
    kSubUser = 0x1C,
    kSpace = 0x1D,
    kChangeInvoiceTypes = 0x1E,
    kInvoiceTypes = 0x1F,
    kCurrentInvoiceType = 0x20,
    kSelectInvoiceType = 0x21,
    kTemplate = 0x22,
    kSelectTaxApp = 0x23,
    kCurrentTaxApp = 0x24,
    kDeleteUnusedStock = 0x25,
    kDeleteTaxApp = 0x26,
    kEnDecrypt = 0x27,
    kReadNext = 0x28,
    kWriteNext = 0x29,
    kLastDeclareDate = 0x2A,
    kVersion = 0x2B,
    kNewKeyPair = 0x38,
    kRtcRandom = 0x39,
    kKeyUpdate = 0x3A,
    kClockModule = 0x3B,
    kInternalAuth = 0x3C,
    kDeclareAnswer = 0x3D,
    kDeclareIndex = 0x3E,
    kDeclareData = 0x3F,
};

// Tax-reporting disk: its own codes only; the common operations' codes are
// mapped by toCommon.
enum Reporting : uint8_t {
    kRepWriteManage = 0x85,
    kRepStoreDeclaration = 0x88,
    kRepDeclarationIndex = 0x89,
    kRepReadDeclaration = 0x8A,
    kRepWriteBuyInfo = 0x8C,
    kRepReadBuyInfo = 0x8D,
    kRepWriteCtlData = 0x8F,
    kRepReadCtlData = 0x90,
    kRepEraseDiskData = 0x91,
    kRepWriteLoginInfo = 0x92,
    kRepReadLoginInfo = 0x93,
    kRepStoreChecked = 0x94,
    kRepCheckedIndex = 0x95,
    kRepReadChecked = 0x96,
    kRepUnlockPin = 0x99,
    kRepDisksHeld = 0x9C,
    kRepLoginInfo = 0x9E,
    kRepDeleteTaxApp = 0xA0,
    kRepReadNext = 0xA3,
    kRepWriteNext = 0xA4,
    kRepStoreAnswer = 0xA5,
    kRepAnswerIndex = 0xA6,
    kRepReadAnswer = 0xA7,
    kRepWriteRtcData = 0xA8,
    kRepReadRtcData = 0xA9,
};

// The tax-control disk's code of an operation both disks know, given under
// the reporting disk's code; -1 for a code of the reporting disk's own.
constexpr int toCommon(uint8_t reportingCode)
{
    switch (reportingCode) {
    case 0x81:
        return kOpen;
    case 0x82:
        return kClose;
    case 0x83:
        return kStatus;
    case 0x84:
        return kClock;
    case 0x86:
        return kReadManage;
    case 0x87:
        return kRandom;
    case 0x8B:
        return kResult;
    case 0x97:
        return kCheckPin;
    case 0x98:
        return kModifyPin;
    case 0x9A:
        return kExternalAuth;
    case 0x9B:
        return kAuthorisedWrite;
    case 0x9D:
        return kSpace;
    case 0x9F:
        return kSelectTaxApp;
    case 0xA1:
        return kCurrentTaxApp;
    case 0xA2:
        return kEnDecrypt;
    case 0xAA:
        return kVersion;
    case 0xB9:
        return kRtcRandom;
    case 0xBA:
        return kKeyUpdate;
    case 0xBB:
        return kClockModule;
    case 0xBC:
        return kInternalAuth;
    default:
        return -1;
    }
}

// An operation both disks know (under the tax-control disk's code).
constexpr bool isCommon(uint8_t code)
{
    switch (code) {
    case kOpen:
    case kClose:
    case kStatus:
    case kClock:
    case kReadManage:
    case kRandom:
    case kResult:
    case kCheckPin:
    case kModifyPin:
    case kSpace:
    case kSelectTaxApp:
    case kCurrentTaxApp:
    case kVersion:
    case kRtcRandom:
    case kKeyUpdate:
    case kClockModule:
    case kInternalAuth:
    case kExternalAuth:
    case kEnDecrypt:
    case kAuthorisedWrite:
        return true;
    default:
        return false;
    }
}

// Administrative writes name their command by code and disk together.
constexpr int adminCode(uint8_t code, bool reportingDisk) { return reportingDisk ? code | 0x100 : code; }

} // namespace simdisk::cmd
