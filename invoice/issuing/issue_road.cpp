// Every failure after the device may have stored the invoice keeps the
// in-flight record, so that the invoice is settled against the disk later
// instead of being dropped or half-saved.
#include "invoice/issuing/issue_road.h"

#include "invoice/issue_journal.h"
#include "invoice/issuing/batch_keys.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/transaction.h"
#include "services/nvo_datades.h"
#include "services/port_cipher.h"

namespace fiinvoice {

namespace {

// Commit, and once more when the database was busy or failed the first time.
bool commitChecked(rt::Transaction& tx) { return tx.commit() == 0 || tx.commit() == 0; }

} // namespace

std::string storageFailedText(const std::string& why) { return "本机磁盘写入失败（" + why + "），发票未开具！"; }

IssueResult issueInvoice(const IssueRequest& r)
{
    IssueResult out;
    const auto stage = [&r](IssueStage s) {
        if (r.onStage) r.onStage(s);
    };
    for (size_t i = 0; i < 3; ++i) {
        r.encrypt[i]->reset();
        const long n = r.plain[i]->rowcount();
        if (n > 0) r.plain[i]->rowscopy(1, n, rt::Buffer::Primary, *r.encrypt[i], 1, rt::Buffer::Primary);
    }
    if (!r.cipher.of_datastore_enc(r.encrypt)) {
        // A first issue on a full disk cannot store the cipher's new key: the
        // clerk is told of the storage, not of a conversion.
        const std::optional<std::string> storage = svc::portCipherKeyStorageFailure();
        out.outcome = storage ? IssueOutcome::StorageFailed : IssueOutcome::CipherFailed;
        out.returninfo = storage.value_or(std::string());
        return out;
    }

    rt::Transaction& tx = rt::sqlca();
    bool lb_commit = r.encrypt[0]->update() == 1;
    for (size_t i = 1; i < 3 && lb_commit; ++i)
        if (r.encrypt[i]->rowcount() > 0) lb_commit = r.encrypt[i]->update() == 1;

    rt::DataStore& header = *r.plain[0];
    const long row = header.getrow();
    out.fpdm = header.getitemstring(row, "jddm");
    out.fphm = header.getitemstring(row, "jdhm");
    if (lb_commit && !r.batchKey.empty()) lb_commit = addBatchKey(tx, r.batchKey, out.fpdm, out.fphm);
    if (!lb_commit) {
        tx.rollback();
        out.outcome = IssueOutcome::SaveFailed;
        return out;
    }
    InFlightIssue record;
    record.disk = r.disk;
    record.swyy = r.swyy;
    record.fpbm = r.fpbm;
    record.fpdm = out.fpdm;
    record.fphm = out.fphm;
    record.kind = r.fpbz;
    record.batchKey = r.batchKey;
    if (!recordInFlight(record, out.returninfo)) {
        tx.rollback();
        out.outcome = IssueOutcome::StorageFailed;
        return out;
    }

    stage(IssueStage::Saved);
    rt::DataStore* const plain[] = {r.plain[0], r.plain[1], r.plain[2]};
    out.deviceResult = r.device.of_fpkj_makeoutinvo(r.nsrdm, r.disk, r.swyy, r.fpbm, r.fpbz, plain, out.skm, r.tip,
                                                    out.returninfo);
    if (out.deviceResult == nvo_fpmx2skp_inherit::kIssueInDoubt) {
        tx.rollback();
        out.outcome = IssueOutcome::InDoubt;
        return out;
    }
    if (out.deviceResult < 0) {
        tx.rollback();
        clearInFlight(out.fpdm, out.fphm);
        out.outcome = IssueOutcome::DeviceRefused;
        return out;
    }
    stage(IssueStage::DeviceWritten);
    if (!commitChecked(tx)) {
        tx.rollback();
        out.outcome = IssueOutcome::NotCommitted;
        return out;
    }

    stage(IssueStage::Committed);
    if (r.afterCommit) r.afterCommit();
    if (!storeTaxControlCode(tx, out.skm, out.fpdm, out.fphm) && !storeTaxControlCode(tx, out.skm, out.fpdm, out.fphm)) {
        out.outcome = IssueOutcome::CodeNotStored;
        return out;
    }
    stage(IssueStage::CodeStored);
    clearInFlight(out.fpdm, out.fphm);
    out.outcome = IssueOutcome::Issued;
    return out;
}

} // namespace fiinvoice
