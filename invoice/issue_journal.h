#pragma once
// The record of an invoice on its way to the tax-control disk: an issue, or
// a void of an issued invoice or of a blank number. It is written durably
// before the device is asked and removed only once the database has
// committed what the device did, so that nothing the disk holds is lost to
// a failed commit, a lost answer or a stopped program: whoever starts next
// finds the record and settles it against what the disk reads back.
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Transaction;
}

namespace fiinvoice {

// The kinds of a record: an issue ("0" positive, "2" negative, the issue's
// own flag), the void of an issued invoice, the void of a blank number.
inline constexpr const char* kIssuedVoid = "void";
inline constexpr const char* kBlankVoid = "blank";

struct InFlightIssue {
    std::string disk;   // device number
    int swyy = 0;       // tax application
    int fpbm = 0;       // invoice type
    std::string fpdm;   // invoice code
    std::string fphm;   // invoice number
    std::string kind;   // "0", "2", kIssuedVoid or kBlankVoid
    // Voids: the device clock reading the window saved ("YYYY-MM-DD
    // HH:MM:SS"), the voider and the issuing clerk, so that a settled void is
    // recorded exactly as the window would have recorded it.
    std::string stamp;
    std::string zfr, kpr;
    // A batch issue: the key of the imported invoice, kept with the invoice.
    std::string batchKey;
    // The file the record was read from (set by the readers).
    std::string file;

    bool isVoid() const { return kind == kIssuedVoid || kind == kBlankVoid; }
};

// The folder under the installation that holds the records.
std::string inFlightFolder();
// Where records that cannot be read are kept once the days they may belong
// to have been settled from the disk.
std::string unreadableFolder();
// Writes the record (temporary file, synced, renamed); false with the
// reason (svc::storageReason) when it could not be made durable.
bool recordInFlight(const InFlightIssue& issue, std::string& why);
// Removes the records of that code and number, whatever their kind; true
// when none is left.
bool clearInFlight(const std::string& fpdm, const std::string& fphm);

// What the folder holds: the records that read whole, and the files that
// look like records (a record, or a temporary one left behind) but cannot
// be read. Nothing is skipped in silence.
struct InFlightScan {
    std::vector<InFlightIssue> records;
    std::vector<std::string> unreadable;   // paths
};
InFlightScan scanInFlight();
// The records that read whole, in file-name order.
std::vector<InFlightIssue> pendingInFlight();
std::optional<InFlightIssue> findInFlight(const std::string& fpdm, const std::string& fphm);
// Moves an unreadable record into the unreadable folder (a name of its own
// there); the new path, or nullopt when it could not be moved.
std::optional<std::string> keepUnreadable(const std::string& path);

// Stores the tax-control code in the invoice's header row and commits;
// false (rolled back) unless exactly that row took it and the commit held.
bool storeTaxControlCode(rt::Transaction& tx, const std::string& skm, const std::string& fpdm,
                         const std::string& fphm);

} // namespace fiinvoice
