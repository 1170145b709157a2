// Creating and stocking simulated disks: used by the simdisk tool, by the
// demo installation and by tests.
//
// A simulated installation is one folder (env FI_SIMDISK_DIR, else
// "simdisk" in the current folder) holding one subfolder per reader slot:
// "flashdisk1" is the tax-control disk, "flashdisk2" the tax-reporting disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace simdisk {

struct DiskSpec {
    std::string diskNumber = "661000000001";      // tax-control disk, 12 hex digits
    std::string reportingNumber = "671000000001"; // tax-reporting disk; empty: none
    std::string pin = "88888888";
    int pinTries = 5;
    std::vector<int> taxApps = {1};
    std::vector<int> invoiceTypes = {9}; // held under every application

    std::string taxpayerId = "440300000000000001A0";     // up to 20 letters or digits
    std::string enterpriseName = "深圳示例运输有限公司"; // UTF-8, stored as GBK
    std::string taxOfficeCode = "14403000000";           // at most 11 digits
    std::string taxOfficeName = "深圳市国家税务局";

    std::string issueEndDate = "20991231"; // issuing refused on and after it
    std::string startDate = "20000101";    // enabling / reporting-data start date
    uint64_t singleLimit = 100000000;      // hundredths; 0 = no limit
    uint64_t positiveLimit = 0;            // period total of positive invoices
    uint64_t negativeLimit = 0;
    int negativeDays = 90;
    bool reversedCheck = false; // refuse negatives whose original is not here
    std::vector<int> ratesThousandths = {110, 30};

    std::string invoiceCode = "144031100001"; // 12 digits
    uint32_t firstNumber = 1;
    uint32_t stock = 0; // invoices in the first section; 0: none

    int64_t clockOffset = 0; // seconds added to the host clock
};

std::string defaultRoot(); // FI_SIMDISK_DIR or ./simdisk
std::string taxControlDir(const std::string& root);
std::string reportingDir(const std::string& root);

// The clock offset (seconds added to the host clock) that makes a disk's
// clock read `ymdhms` ("YYYYMMDDhhmmss", local time) now; false for a text
// that is no such time.
bool clockOffsetFor(const std::string& ymdhms, int64_t& offset);

// Creates (or replaces) the disks of one installation folder.
bool createDisks(const std::string& root, const DiskSpec& spec, std::string* why = nullptr);

// Puts a section of invoice stock on a tax-control disk, as a purchase would.
bool addStock(const std::string& diskDir, const std::string& code, uint32_t first, uint32_t count,
              std::string* why = nullptr);

// The section list a purchase hands to the disk (plain form of the record
// command): 48 hex digits of purchase data, a count, then per section the
// code and first number in disk form and the number of invoices.
struct StockSection {
    std::string code;
    uint32_t first = 0;
    uint32_t count = 0;
};
std::string sectionListHex(const std::string& purchase48, const std::vector<StockSection>& sections);

// A monitoring block as the disk keeps it (112 hex digits): the mark 5AFF,
// the tax application, the invoice type, then the limits, all zero.
std::string monitorBlockHex(int taxApp, int invoiceType);

// Taxpayer number of up to 20 letters or digits (15, 17, 18 or 20 in real
// life) -> the 26 hex digits the disks keep; false for an empty number.
bool taxpayerToDisk(const std::string& id, std::string& hex26);

// A disk pair in a fresh temporary folder, removed again on destruction.
class TempSimDisk {
public:
    explicit TempSimDisk(const DiskSpec& spec = DiskSpec());
    ~TempSimDisk();
    TempSimDisk(const TempSimDisk&) = delete;
    TempSimDisk& operator=(const TempSimDisk&) = delete;

    const std::string& root() const { return root_; }
    std::string taxControl() const { return taxControlDir(root_); }
    std::string reporting() const { return reportingDir(root_); }
    // Points FI_SIMDISK_DIR of this process at the folder.
    void useForThisProcess() const;

private:
    std::string root_;
};

} // namespace simdisk
