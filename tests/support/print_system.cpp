#include "tests/support/print_system.h"

#include <cstdlib>
#include <string>

namespace fitest {

OwnPrintSystem::OwnPrintSystem() : TempFolder("fi_print_")
{
    // The server asked for the printers and the default one.
    setenv("CUPS_SERVER", (path() / "cups.sock").c_str(), 1);
    // Where client.conf and the system's lpoptions are read: an empty folder.
    setenv("CUPS_SERVERROOT", path().c_str(), 1);
    // Printers announced on the network reach libcups through Avahi on the
    // system bus; a bus address with nothing behind it finds none.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (path() / "system_bus").string()).c_str(), 1);
    // A default printer named in the environment wins over the server's.
    unsetenv("LPDEST");
    unsetenv("PRINTER");
}

} // namespace fitest
