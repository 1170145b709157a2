#include "invoice/issuing/batch_keys.h"

#include "runtime/transaction.h"

namespace fiinvoice {

namespace {
constexpr const char* kTable = "ta000104";
}

bool ensureBatchKeys(rt::Transaction& tx)
{
    if (tx.tableExists(kTable)) return true;
    tx.execute("CREATE TABLE IF NOT EXISTS ta000104 (pkey VARCHAR(64) NOT NULL PRIMARY KEY, jddm VARCHAR(20) NOT NULL, "
               "jdhm VARCHAR(20) NOT NULL)");
    if (tx.sqlcode == 0 && tx.commit() == 0) return true;
    tx.rollback();
    return false;
}

BatchKeyState findBatchKey(rt::Transaction& tx, const std::string& key, std::string& fpdm, std::string& fphm)
{
    const auto row = tx.selectInto("SELECT jddm, jdhm FROM ta000104 WHERE pkey = ?", {key},
                                   {rt::ColType::String, rt::ColType::String});
    if (tx.sqlcode == 100) return BatchKeyState::NotIssued;
    if (!row) return BatchKeyState::Unknown;
    fpdm = (*row)[0].toString();
    fphm = (*row)[1].toString();
    return BatchKeyState::Issued;
}

bool addBatchKey(rt::Transaction& tx, const std::string& key, const std::string& fpdm, const std::string& fphm)
{
    tx.execute("INSERT INTO ta000104 (pkey, jddm, jdhm) VALUES (?, ?, ?) ON CONFLICT (pkey) DO NOTHING",
               {key, fpdm, fphm});
    return tx.sqlcode == 0;
}

} // namespace fiinvoice
