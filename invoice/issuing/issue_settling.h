#pragma once
// Settles the invoices left in flight by an issue that did not finish (a
// lost answer, a failed commit, a stopped program): what the disk reads back
// under each recorded number decides. An invoice the disk holds and the
// database lacks is restored from the read-back, enciphered and saved as an
// issue saves it; a missing tax-control code is filled in; the record of a
// number the disk never issued is dropped. A record the disk cannot be asked
// about stays for the next start.
#include <string>
#include <vector>

class nvo_skpcmd_inherit;

namespace fiinvoice {

struct SettledIssues {
    std::vector<std::string> restored, coded, dropped, unsettled;   // "code number"
    bool any() const { return !restored.empty() || !coded.empty() || !dropped.empty() || !unsettled.empty(); }
};

// Settles the records of this disk, application and invoice type (others
// stay); a restored invoice takes the issue kind as_kplx. Tells the clerk
// what was settled when ab_tip.
SettledIssues settleInFlight(nvo_skpcmd_inherit& session, const std::string& disk, int swyy, int fpbm,
                             const std::string& as_kplx, bool ab_tip);

} // namespace fiinvoice
