#pragma once
// The frame's own system items (user management, backup folder, upgrade
// settings, the two disks' PIN changes, the value-added page) added to the
// navigation stores as rows the button-grid workspaces show and the launcher
// opens by class name.
#include <string>

namespace rt {
class DataStore;
}

namespace frm {

// Adds the items for the logged-in user's type and the installation's style
// and sorts the four stores (the value-added item goes last, after the sort).
void of_auxidata_initial();
// Appends one navigation row with these values; every other column empty,
// `use` and `xzbz` "0".
void of_auxidata_insertrow(rt::DataStore& ads_data, const std::string& as_user, const std::string& as_auxiname,
                           const std::string& as_auxiserial, const std::string& as_auxiobject,
                           const std::string& as_auxitype, const std::string& as_auxiclassname,
                           const std::string& as_auxiparam, const std::string& as_auxipicname,
                           const std::string& as_auxinote);

} // namespace frm
