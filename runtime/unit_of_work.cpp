#include "runtime/unit_of_work.h"

#include "runtime/transaction.h"

namespace rt {

bool writeInOwnUnit(Transaction& tx, const std::function<bool()>& statements)
{
    const bool ownUnit = !tx.inTransaction();
    bool ok = false;
    {
        Savepoint sp(tx);
        if (sp.ok()) {
            if (statements()) ok = sp.release();
            else sp.rollback();
        }
    }
    if (!ownUnit) return ok;
    if (!ok) {
        tx.rollback();
        return false;
    }
    if (tx.commit() != 0) {
        tx.rollback();
        return false;
    }
    return true;
}

} // namespace rt
