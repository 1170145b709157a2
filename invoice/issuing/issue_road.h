#pragma once
// The road of one checked invoice from the issuing window to the disk and the
// database, shared by single and batch issuing: an enciphered copy inserted
// in one open transaction, the invoice recorded as in flight, the device
// write, the commit, the tax-control code with a second commit, and only then
// the in-flight record removed. It shows nothing: each window tells its clerk
// in its own way from the outcome.
#include "runtime/datastore.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class nvo_datades;
class nvo_fpmx2skp_inherit;

namespace fiinvoice {

enum class IssueStage { Saved, DeviceWritten, Committed, CodeStored };

struct IssueRequest {
    // The invoice in clear text: header (its current row is the invoice),
    // fee lines, cargo lines. The device gets these.
    std::array<rt::DataStore*, 3> plain;
    // The stores the enciphered copy is made in and written from.
    std::array<rt::DataStore*, 3> encrypt;
    std::string nsrdm;   // the issuing unit's taxpayer id
    std::string disk;
    int swyy = 0;
    int fpbm = 0;
    std::string fpbz;    // "0" positive, "2" negative
    bool tip = false;    // the device issue may show its own boxes
    nvo_datades& cipher;
    nvo_fpmx2skp_inherit& device;
    // Called as the road passes each stage (tests stop the program there).
    std::function<void(IssueStage)> onStage;
    // Runs once the invoice is committed, before its code is stored.
    std::function<void()> afterCommit;
    // A batch run's imported invoice: its key, saved with the invoice and
    // kept in its in-flight record (empty for other issues).
    std::string batchKey;
};

enum class IssueOutcome {
    CipherFailed,     // nothing written, device untouched
    SaveFailed,       // rolled back, device untouched
    StorageFailed,    // the storage refused the in-flight record or the cipher's new key (why in
                      // returninfo): rolled back, device untouched
    DeviceRefused,    // rolled back, not on the disk
    InDoubt,          // the disk may hold it; the in-flight record stays
    NotCommitted,     // on the disk, not in the database; the record stays
    CodeNotStored,    // committed, its tax-control code not; the record stays
    Issued,           // on the disk and committed with its code
};

struct IssueResult {
    IssueOutcome outcome = IssueOutcome::SaveFailed;
    int deviceResult = 0;     // of_fpkj_makeoutinvo's answer, once asked
    std::string skm;          // the tax-control code the disk gave
    std::string fpdm, fphm;   // the invoice's code and number
    std::string returninfo;   // the device issue's text (also a read-back warning)
};

IssueResult issueInvoice(const IssueRequest& r);

// The text of an issue that could not start because the storage refused a
// file it needs (`why`, a full disk for one): nothing was issued.
std::string storageFailedText(const std::string& why);

// Whether the invoice is on the disk whatever the database holds.
inline bool onDisk(IssueOutcome o)
{
    return o == IssueOutcome::NotCommitted || o == IssueOutcome::CodeNotStored || o == IssueOutcome::Issued;
}

} // namespace fiinvoice
