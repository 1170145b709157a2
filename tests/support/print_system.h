#pragma once
// The print system of a test program: a print server address of its own at
// which nothing listens. A test sees no printer of the machine, no default
// printer and none of the printer options of the system, and no test can send
// a job to a real printer. The user's options file names only printers of
// this server, so it is ignored too. Made by the test entry point before
// anything reaches the print system (libcups reads these settings once);
// programs a test starts inherit it.
#include "tests/support/temp_folder.h"

namespace fitest {

class OwnPrintSystem : public TempFolder {
public:
    OwnPrintSystem();
};

} // namespace fitest
