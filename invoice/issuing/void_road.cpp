#include "invoice/issuing/void_road.h"

#include "invoice/issue_journal.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/transaction.h"
#include "services/nvo_datades.h"
#include "services/port_cipher.h"

#include <map>

namespace fiinvoice {

namespace {

// Commit, and once more when the database was busy or failed the first time.
bool commitChecked(rt::Transaction& tx) { return tx.commit() == 0 || tx.commit() == 0; }

} // namespace

void fillBlankVoidRecord(rt::DataStore& ds, long row, const BlankVoidFields& f)
{
    const std::map<std::string, rt::Value> given = {
        {"jddm", f.fpdm},       {"jdhm", f.fphm},         {"jqbh", f.jqbh},        {"kprq", f.day},
        {"kpsj", f.time},       {"dkdwmc", f.dkdwmc},     {"dkdwdm", f.dkdwdm},    {"swjgmc", f.swjgmc},
        {"swjgdm", f.swjgdm},   {"kpr", f.kpr},           {"dkbz", "0"},           {"fpbz", "1"},
        {"fplx", "1"},          {"kplx", f.kplx},         {"zfrq", f.day},         {"zfsj", f.time},
        {"zfr", f.zfr},         {"fpbm", f.fpbm},         {"xzbz", "0"},
    };
    for (const rt::ColumnDef& c : ds.def().columns) {
        if (c.name == "date1" || c.name == "date2" || c.name == "date3") continue;
        const auto v = given.find(c.name);
        if (v != given.end())
            ds.setitem(row, c.name, v->second);
        else if (c.type == rt::ColType::String)
            ds.setitem(row, c.name, std::string());
        else if (c.type == rt::ColType::Decimal)
            ds.setitem(row, c.name, rt::Decimal(0));
        else if (c.type == rt::ColType::Number)
            ds.setitem(row, c.name, 0.0);
    }
    if (f.kplx == "1") {
        ds.setitem(row, "cyrmc", f.dkdwmc);
        ds.setitem(row, "cyrdm", f.dkdwdm);
    }
}

VoidResult voidNumber(const VoidRequest& r)
{
    VoidResult out;
    const auto stage = [&r](VoidStage s) {
        if (r.onStage) r.onStage(s);
    };
    rt::Transaction& tx = rt::sqlca();
    const bool blank = r.blankRow != nullptr;
    if (blank) {
        rt::DataStore* const stores[] = {r.blankRow};
        if (!r.cipher->of_datastore_enc(stores)) {
            // A full disk cannot store the cipher's new key: told as storage.
            const std::optional<std::string> storage = svc::portCipherKeyStorageFailure();
            out.outcome = storage ? VoidOutcome::StorageFailed : VoidOutcome::CipherFailed;
            out.why = storage.value_or(std::string());
            return out;
        }
        if (r.blankRow->update() != 1) {
            tx.rollback();
            out.outcome = VoidOutcome::SaveFailed;
            return out;
        }
    }
    InFlightIssue record;
    record.disk = r.disk;
    record.swyy = r.swyy;
    record.fpbm = r.fpbm;
    record.fpdm = r.fpdm;
    record.fphm = r.fphm;
    record.kind = blank ? kBlankVoid : kIssuedVoid;
    record.stamp = r.time.format("YYYY-MM-DD HH:MM:SS");
    record.zfr = r.zfr.value_or(std::string());
    record.kpr = r.kpr;
    if (!recordInFlight(record, out.why)) {
        tx.rollback();
        out.outcome = VoidOutcome::StorageFailed;
        return out;
    }
    stage(VoidStage::Recorded);

    out.deviceResult = r.device->of_fpkj_blankoutinvo(r.nsrdm, r.disk, r.swyy, r.fpbm, r.fpdm, r.fphm, r.hjje, r.day,
                                                      r.zfr, r.tip, out.why);
    if (out.deviceResult == kVoidInDoubt) {
        tx.rollback();
        out.outcome = VoidOutcome::InDoubt;
        return out;
    }
    if (out.deviceResult != kVoided) {
        tx.rollback();
        clearInFlight(r.fpdm, r.fphm);
        out.outcome = VoidOutcome::NotVoided;
        return out;
    }
    stage(VoidStage::DeviceVoided);
    bool saved = true;
    if (!blank) {
        tx.execute("UPDATE ta000101 SET fpbz = '1', zfrq = ?, zfsj = ?, zfr = ? WHERE jddm = ? AND jdhm = ?",
                   {r.day ? rt::Value(*r.day) : rt::Value(), r.time, r.zfr.value_or(std::string()), r.fpdm, r.fphm});
        saved = tx.sqlcode == 0 && tx.sqlnrows == 1;
    }
    if (!saved || !commitChecked(tx)) {
        tx.rollback();
        out.outcome = VoidOutcome::NotCommitted;
        return out;
    }
    stage(VoidStage::Committed);
    clearInFlight(r.fpdm, r.fphm);
    out.outcome = VoidOutcome::Voided;
    return out;
}

} // namespace fiinvoice
