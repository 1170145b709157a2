#include "frame/workspace/item_launcher.h"

namespace frm {

namespace {
// Set and read on the GUI thread only, like the windows that use it.
ItemLauncher* g_launcher = nullptr;
} // namespace

void setItemLauncher(ItemLauncher* launcher) { g_launcher = launcher; }
ItemLauncher* itemLauncher() { return g_launcher; }

} // namespace frm
