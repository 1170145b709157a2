#include "frame/nvo_database.h"

#include "frame/system_tables.h"

namespace frm {

nvo_database::nvo_database() : nvo_database(rt::sqlca()) {}
nvo_database::nvo_database(rt::Transaction& tx) : svc::DatabaseService(tx, systemDirectory()) {}

} // namespace frm
