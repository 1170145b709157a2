#pragma once
// The frame's database service: the shared database service over the frame's
// system-table directory. The frame opens it before its first window, closes
// it without ending when the main window closes and with ending from the
// error window's exit.
#include "services/database_service.h"

namespace frm {

class nvo_database : public svc::DatabaseService {
public:
    nvo_database();                                // works on rt::sqlca()
    explicit nvo_database(rt::Transaction& tx);

    // Rolls back, disconnects and, with ab_halt, ends the program.
    void of_database_close(bool ab_halt) { closeConnection(ab_halt); }
    // Creates or upgrades the eight system tables; true when all are recorded
    // in tn000001 at their directory version.
    bool of_database_create() { return createTables(); }
};

} // namespace frm
