#pragma once
// A service's own write on the shared transaction, run so that it never ends
// a caller's pending work: the statements run in a savepoint of their own.
// Alone on the transaction the write commits (a failed commit is a failure,
// and everything is rolled back); with other work pending it only releases
// its savepoint, so that work is neither committed nor undone here. A failed
// write undoes only its own statements.
#include <functional>

namespace rt {

class Transaction;

// `statements` answers whether every statement did what it should.
bool writeInOwnUnit(Transaction& tx, const std::function<bool()>& statements);

} // namespace rt
