#pragma once
// The frame's system tables: users, log, notices, backup folder, print,
// transfer and upgrade settings, and the column list of the register.
#include "services/table_directory.h"

namespace frm {

const svc::TableDirectory& systemDirectory();

} // namespace frm
