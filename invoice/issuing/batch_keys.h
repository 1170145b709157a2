#pragma once
// The keys of the imported invoices a batch run issued. Each issued
// imported invoice leaves its key beside its code and number, written in
// the unit of work that saves the invoice (and kept in its in-flight
// record), so that the key is committed exactly when the invoice is: a run
// of the same import after a stop, a crash or a restart issues only the
// invoices whose keys are not there.
#include <string>

namespace rt {
class Transaction;
}

namespace fiinvoice {

// Makes the key table when the database has none yet, and commits. Call it
// while no unit of work is pending (the module start, a run's start).
bool ensureBatchKeys(rt::Transaction& tx);

enum class BatchKeyState { NotIssued, Issued, Unknown };
// Whether the key was issued, and under which code and number.
BatchKeyState findBatchKey(rt::Transaction& tx, const std::string& key, std::string& fpdm, std::string& fphm);
// Adds the key of an invoice in the open unit of work; a key already there
// for the same invoice is kept. False when the database refused it.
bool addBatchKey(rt::Transaction& tx, const std::string& key, const std::string& fpdm, const std::string& fphm);

} // namespace fiinvoice
