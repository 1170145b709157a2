// The whole state of one simulated disk, kept in <disk folder>/disk.state.
// Every change is written to a temporary file and renamed over the old one,
// so a crash leaves either the old or the new state, never a mixture.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace simdisk {

enum class DiskKind { TaxControl = 0, Reporting = 1 };

// One section of invoice stock: numbers next .. next + remaining - 1 of code.
struct Section {
    std::string purchase; // 48 hex digits recorded with the section
    std::string code;     // invoice code digits (12)
    uint32_t next = 0;    // next number to hand out
    uint32_t remaining = 0;
    uint32_t first = 0; // first number bought and how many: what the
    uint32_t count = 0; // stock query lists for the section
};

// Stored record kinds.
enum RecordKind : int {
    kPositive = 0,
    kNegative = 1,
    kBlankVoid = 2,
    kVoidedPositive = 3,
    kVoidedNegative = 4,
};

struct StoredInvoice {
    uint32_t serial = 0; // order of storing, also the code-version number
    int kind = kPositive;
    bool reported = false; // included in a declaration the office answered
    int invoType = 0;
    std::string code; // digits
    uint32_t number = 0;
    std::string date; // issue (or void) date YYYYMMDD
    std::string body; // stored body, disk form, lower-case hex
};

// A data set kept under its 11-byte header (22 hex digits): declaration data,
// the office's answers, checked-invoice details, per-disk records.
struct DataSet {
    std::string header; // 22 hex digits
    std::string data;   // hex
};

struct DiskState {
    DiskKind kind = DiskKind::TaxControl;
    std::string diskNumber; // 12 hex digits
    std::string version;    // 10 hex digits
    std::string secret;     // 32 hex digits: seeds the disk's own enciphering

    // PIN: salted SHA-256 of the 8-character form (padded with "F").
    std::string pinSalt;
    std::string pinHash;
    int pinMaxTries = 5;
    int pinTriesLeft = 5;

    int64_t clockOffset = 0; // seconds added to the host's local time
    bool clockFault = false; // status: clock abnormal
    char rtcState = 'A';
    std::string rtcCode = "0000"; // state code the clock module reports (bytes 11-12 of its state)

    std::vector<int> taxApps;                      // applications held
    std::vector<std::pair<int, int>> invoiceTypes; // (application, type)

    std::map<int, std::string> manage; // tag -> value in disk form (hex)

    uint32_t capacity = 8u << 20; // bytes the disk can hold for invoice records

    std::vector<Section> sections;
    std::vector<StoredInvoice> invoices;
    uint32_t nextSerial = 1;
    std::string periodStart; // YYYYMMDD, start of the unreported period
    std::string lastDeclare; // YYYYMMDD of the last answered declaration

    std::map<std::string, std::string> monitorBlocks; // "app:type" -> 112 hex digits

    // Reporting disk bins: 0 declaration data, 1 office answers,
    // 2 checked-invoice details. Per-disk records keyed "kind:disk:type".
    std::map<int, std::vector<DataSet>> bins;
    std::map<std::string, std::string> perDisk;
};

// Loads <dir>/disk.state; false with a reason when missing or unreadable.
bool loadState(const std::string& dir, DiskState& st, std::string* why = nullptr);
// Writes atomically (temporary file, fsync, rename, fsync of the folder).
bool saveState(const std::string& dir, const DiskState& st, std::string* why = nullptr);
std::string stateFile(const std::string& dir);

// PIN helpers (pin is the caller's text, at most 8 characters).
std::string padPin(const std::string& pin);
void setPin(DiskState& st, const std::string& pin);
bool pinMatches(const DiskState& st, const std::string& padded8);

} // namespace simdisk
