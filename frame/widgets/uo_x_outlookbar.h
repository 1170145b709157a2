#pragma once
// The frame's navigation bar: one data-window control that lists the items
// of its open group as pictures with captions. Items live in an item store
// (d_x_outlookbar_data) in groups numbered in the order their names first
// appeared; the view (d_x_outlookbar_view) keeps room in its header band for
// the groups up to the open one and in its footer band for the others, where
// a button per group opens that group. Hovering an icon frames its picture
// raised, pressing frames it lowered and reports the item to the host
// (ue_itemclicked); the arrows scroll the list a row at a time.
#include "base/uo_datawindow.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rt {
class DataStore;
}

class uo_x_outlookbar : public uo_datawindow {
public:
    using Text = std::optional<std::string>;

    uo_x_outlookbar(rt::Object& owner, std::string name);
    ~uo_x_outlookbar() override;

    static rt::DataWindowDefPtr d_x_outlookbar_data();
    static rt::DataWindowDefPtr d_x_outlookbar_view();

    // Adding items; 1, -1 to -6 for the first argument refused, -9 when the
    // store takes no row.
    int of_additem(const Text& ps_groupname);
    int of_additem(const Text& ps_groupname, const Text& ps_icontext, const Text& ps_iconbitmap,
                   std::optional<long> pl_iconid);
    int of_additem(const Text& ps_groupname, const Text& ps_icontext, const Text& ps_iconbitmap,
                   std::optional<long> pl_iconid, const Text& ps_objectname, const Text& ps_objecttype);
    int of_additem(const Text& ps_groupname, const Text& ps_icontext, const Text& ps_iconbitmap,
                   std::optional<int> pl_iconid, const Text& ps_objectname, const Text& ps_objecttype,
                   const Text& ps_trigorpost);
    int of_addgroupicon(const Text& ps_groupname, const Text& ps_icontext, const Text& ps_iconbitmap,
                        std::optional<long> pl_iconid, const Text& ps_objectname, const Text& ps_objecttype,
                        const Text& ps_trigorpost);

    int of_paint();
    int of_rebuild_groups();
    void of_rebuild_icons();
    void of_reset();
    void of_largeicons();
    void of_smallicons();

    // Events of the control.
    long mousemove(unsigned flags, int x, int y) override;
    long clicked(int x, int y, long row, const std::string& object) override;
    long ue_lbuttonup(unsigned flags, int x, int y) override;
    long rowfocuschanged(long currentrow) override;
    void resizeevent();

    // Hooks the host extends; empty here.
    virtual void ue_itemclicked(long row, std::optional<long> iconid, const std::string& objectname,
                                const std::string& objecttype1, const std::string& triggerorpost);
    virtual void ue_rbuttondown_icon(int /*xpos*/, int /*ypos*/, long /*row*/, const std::string& /*dwo*/,
                                     long /*iconid*/) {}
    std::function<void(long row, std::optional<long> iconid, const std::string& objectname,
                       const std::string& objecttype1, const std::string& triggerorpost)>
        onItemClicked;

    // State, for the host and the tests.
    rt::DataStore& items() { return *ids_data; }
    int openGroup() const { return ii_groupsontop; }
    void setOpenGroup(int n) { ii_groupsontop = n; }
    const std::string& currentGroup() const { return is_currentgroup; }
    const std::string& pictureBorder() const { return is_pictureborder; }
    bool largeIcons() const { return ib_largeicons; }

private:
    void setBorder(const char* object, const std::string& value);
    void layLargeIcons();
    int groupCount() const;
    void placeGroupButtons(int groups);

    std::string is_pictureborder;
    std::unique_ptr<rt::DataStore> ids_data;
    int ii_groupsontop = 1;
    std::string is_currentgroup;
    bool ib_largeicons = true;
    std::unique_ptr<QObject> resizeWatch_;
};
