#pragma once
// Enters the four catalogue windows in the module's window registry by class
// name: the two list windows (module codes "00080001" and "00080003", and the
// issuing windows' pickers) and the two detail windows they open.
namespace fifunctions {
void registerCatalogueWindows();
}
