#pragma once
// The record of an invoice on its way to the tax-control disk. It is written
// durably before the device is asked to issue and removed only once the
// invoice and its tax-control code are committed, so that an invoice the
// disk holds is never lost to a failed commit, a lost answer or a stopped
// program: whoever starts next finds the record and settles it against
// what the disk reads back.
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Transaction;
}

namespace fiinvoice {

struct InFlightIssue {
    std::string disk;   // device number
    int swyy = 0;       // tax application
    int fpbm = 0;       // invoice type
    std::string fpdm;   // invoice code
    std::string fphm;   // invoice number
    std::string kind;   // "0" positive, "2" negative
};

// The folder under the installation that holds the records.
std::string inFlightFolder();
// Writes the record (temporary file, flushed, renamed); false with the
// reason when it could not be made durable.
bool recordInFlight(const InFlightIssue& issue, std::string& why);
// Removes the record of that code and number; true when none is left.
bool clearInFlight(const std::string& fpdm, const std::string& fphm);
// The records left behind, in file-name order; unreadable ones are skipped.
std::vector<InFlightIssue> pendingInFlight();
std::optional<InFlightIssue> findInFlight(const std::string& fpdm, const std::string& fphm);

// Stores the tax-control code in the invoice's header row and commits;
// false (rolled back) unless exactly that row took it and the commit held.
bool storeTaxControlCode(rt::Transaction& tx, const std::string& skm, const std::string& fpdm,
                         const std::string& fphm);

} // namespace fiinvoice
