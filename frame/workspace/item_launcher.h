#pragma once
// What a workspace item hands on when it is clicked, and the launcher that
// takes it: the item's values of its navigation row (any of them may be
// null), the object that was clicked and the workspace's navigation store.
// The frame installs its launcher once; the workspaces find it here, so they
// never depend on the frame window's class.
#include <optional>
#include <string>

namespace rt {
class DataStore;
class Object;
} // namespace rt

namespace frm {

using NavText = std::optional<std::string>;

// The twelve values a click passes on, in the order the launcher takes them.
struct NavigationItem {
    NavText yhlx, xmlcode, appcode, appname, apptax, command, upload, auxiname, auxiobject, auxiclassname,
        auxiparam, auxipicname;
    bool operator==(const NavigationItem&) const = default;
};

class ItemLauncher {
public:
    virtual ~ItemLauncher() = default;
    // Opens the item's window or starts its module (`apo` finds the frame
    // window, `ads_data` is the caller's navigation store).
    virtual void of_open_n_window(rt::Object& apo, rt::DataStore* ads_data, const NavigationItem& item) = 0;
};

// The launcher the workspaces use; nullptr until the frame installs one.
void setItemLauncher(ItemLauncher* launcher);
ItemLauncher* itemLauncher();

// What owns item buttons and receives their clicks.
class ItemButtonOwner {
public:
    virtual ~ItemButtonOwner() = default;
    virtual void of_open_window(const NavigationItem& item) = 0;
};

} // namespace frm
