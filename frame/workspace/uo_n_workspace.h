#pragma once
// The button-grid workspace of the system-settings group (registered as
// uo_n_workspace, over gds_navigation_n) and of the basic-data group
// (uo_k_workspace, over gds_navigation_k): one picture button per item,
// laid out in columns and rows and scrolled a button row at a time.
#include "base/uo_x_ancestor.h"
#include "frame/workspace/item_launcher.h"

#include <array>
#include <memory>

namespace rt {
class DataStore;
class VScrollBar;
} // namespace rt
class uo_x_picturebutton;

class uo_n_workspace : public uo_x_ancestor, public frm::ItemButtonOwner {
public:
    // `store` is the group's navigation store (not owned; null counts as empty).
    uo_n_workspace(rt::Object& owner, std::string name, rt::DataStore* store);
    ~uo_n_workspace() override;

    // Registers both class names with the run time.
    static void registerClasses();

    // Builds the buttons and lays them out; the class factory runs it once the
    // workspace is in its window.
    void constructor();

    void of_resize() override;
    void of_get_value();
    void of_activeuo_show(int ai_pos);
    void of_open_window(const frm::NavigationItem& item) override;

    // The scroll bar's events.
    void vsb_lineup();
    void vsb_linedown();
    void vsb_moved(int scrollpos);

    // State, for the host and the tests.
    int buttonCount() const { return ii_dragobject_cur; }
    uo_x_picturebutton* button(int index) const;   // 1-based; nullptr outside
    int columns() const { return ii_vsb_hmax; }
    int scrollMax() const { return ii_vsb_vmax; }
    int scrollPosition() const { return ii_vsb_position; }
    bool scrollBarShown() const { return ib_vbs_visible; }
    rt::VScrollBar& scrollBar() { return *vsb_1; }

    static constexpr int kMaxButtons = 1000;

private:
    rt::DataStore* ids_data;
    std::array<rt::UserObject*, kMaxButtons> ido_activeuo{};
    int ii_dragobject_max = kMaxButtons;
    int ii_dragobject_cur = 0;
    int ii_vsb_posx = 201;
    int ii_vsb_posy = 160;
    int ii_space_width = 32;
    int ii_space_height = 32;
    int ii_activeuo_width = 0;
    int ii_activeuo_height = 0;
    int ii_vsb_hmax = 0;
    int ii_vsb_vmax = 0;
    int ii_vsb_position = 0;
    bool ib_vbs_visible = false;

    std::unique_ptr<uo_x_picturebutton> pb_1;
    std::unique_ptr<rt::VScrollBar> vsb_1;
};
