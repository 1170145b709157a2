#pragma once
// Settles what an issue or a void that did not finish (a lost answer, a
// failed commit, a stopped program) left in flight: what the disk reads back
// under each recorded number decides.
//  - An issue: an invoice the disk holds and the database lacks is restored
//    from the read-back, enciphered and saved as an issue saves it (with its
//    batch key); a missing tax-control code is filled in; the record of a
//    number the disk never issued is dropped.
//  - A void: a number the disk holds voided is recorded voided as the window
//    would have recorded it (an issued invoice marked voided with the saved
//    stamp and voider, a blank number's voided row built from the record);
//    the record of a number the disk did not void is dropped.
//  - A record that cannot be read is never dropped: the days it may belong
//    to (the day it was written, the disk's day) are read back from the disk
//    and whatever the database lacks of them is saved; the file is then kept
//    aside in the unreadable folder and named to the clerk.
// A record the disk cannot be asked about stays for the next start.
#include <string>
#include <vector>

class nvo_skpcmd_inherit;

namespace fiinvoice {

struct SettledIssues {
    // "code number" labels, per outcome.
    std::vector<std::string> restored, coded, dropped;       // issues
    std::vector<std::string> voided, blankVoided, voidDropped;   // voids
    std::vector<std::string> unsettled;       // issues the disk could not answer for
    std::vector<std::string> unsettledVoids;  // voids the disk could not answer for
    std::vector<std::string> kept;            // unreadable records settled by their days and kept aside
    std::vector<std::string> unreadable;      // unreadable records left in place (the disk could not be read)
    bool any() const
    {
        return !restored.empty() || !coded.empty() || !dropped.empty() || !voided.empty() || !blankVoided.empty() ||
               !voidDropped.empty() || !unsettled.empty() || !unsettledVoids.empty() || !kept.empty() ||
               !unreadable.empty();
    }
    bool settledAll() const { return unsettled.empty() && unsettledVoids.empty() && unreadable.empty(); }
};

// Settles the records of this disk, application and invoice type (others
// stay) and every unreadable record; a restored invoice takes the issue kind
// as_kplx. Makes the batch key table first when the database has none.
// Tells the clerk what was settled when ab_tip.
SettledIssues settleInFlight(nvo_skpcmd_inherit& session, const std::string& disk, int swyy, int fpbm,
                             const std::string& as_kplx, bool ab_tip);

// What keeps issuing and voiding back: the records of this disk,
// application and type, and every record that cannot be read, as the clerk
// is told them.
std::vector<std::string> unsettledRecords(const std::string& disk, int swyy, int fpbm);
// While any is left, says which and that nothing may be issued or voided
// until a start settles them, and answers true.
bool refuseWhileUnsettled(const std::string& disk, int swyy, int fpbm);

} // namespace fiinvoice
