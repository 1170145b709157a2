#pragma once
// The stored credential of a user of tn000003, found by the exact user name.
#include "runtime/transaction.h"

#include <optional>
#include <string>

namespace frm {

// The user's yhkl ("" when the column is null); nullopt when there is no such
// user or the read fails.
std::optional<std::string> readUserCredential(rt::Transaction& tx, const std::string& yhmc);

} // namespace frm
