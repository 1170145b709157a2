#pragma once
// What the dock bar uses of the outlook bar: its item forms, its repaint and
// the click on one of its icons. The outlook bar's own library provides it
// through the factory below, so that the dock bar is built without naming
// that class.
#include "runtime/gui/controls.h"

#include <functional>
#include <memory>
#include <string>

namespace frm {

class OutlookBarPort {
public:
    virtual ~OutlookBarPort() = default;
    // The control the dock bar places.
    virtual rt::Control& control() = 0;
    virtual int of_additem(const std::string& ps_groupname) = 0;
    virtual int of_additem(const std::string& ps_groupname, const std::string& ps_icontext,
                           const std::string& ps_iconbitmap, long pl_iconid) = 0;
    virtual int of_additem(const std::string& ps_groupname, const std::string& ps_icontext,
                           const std::string& ps_iconbitmap, long pl_iconid, const std::string& ps_objectname,
                           const std::string& ps_objecttype) = 0;
    virtual int of_additem(const std::string& ps_groupname, const std::string& ps_icontext,
                           const std::string& ps_iconbitmap, short pl_iconid, const std::string& ps_objectname,
                           const std::string& ps_objecttype, const std::string& ps_trigorpost) = 0;
    virtual int of_paint() = 0;
    // Raised when the user clicks an icon (a missing value comes as "").
    std::function<void(long row, long iconid, const std::string& objectname, const std::string& objecttype1,
                       const std::string& triggerorpost)>
        ue_itemclicked;
};

using OutlookBarFactory = std::function<std::unique_ptr<OutlookBarPort>(rt::Object& owner, const std::string& name)>;
void setOutlookBarFactory(OutlookBarFactory factory);
// A new outlook bar on `owner`; a std::logic_error when no factory was set.
std::unique_ptr<OutlookBarPort> makeOutlookBar(rt::Object& owner, const std::string& name);

} // namespace frm
