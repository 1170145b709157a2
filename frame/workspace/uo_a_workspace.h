#pragma once
// The invoice-management workspace: the tree of the invoice functions, a
// split bar, and five quick buttons. Choosing a function hands its module
// code to the frame's module launcher.
#include "base/uo_datawindow.h"
#include "base/uo_treeview.h"
#include "base/uo_x_ancestor.h"
#include "frame/widgets/uo_x_splitbar.h"
#include "frame/workspace/item_launcher.h"
#include "frame/workspace/nvo_x_auxifunc.h"
#include "runtime/dwdef.h"

#include <QWidget>   // the split bar keeps guarded pointers to its objects' widgets

#include <array>
#include <memory>

class uo_x_picturebutton;

namespace frm {

// The navigation rows of the tree (external columns).
rt::DataWindowDefPtr d_x_menu_navigation();

// The tree: text one point larger than the wrapper's, on white; it has
// nothing to lay out when the split bar moves it.
class uo_a_treeview : public uo_treeview, public ResizeHook {
public:
    uo_a_treeview(rt::Object& owner, std::string name);
    void of_resize() override {}
};

class uo_a_workspace;

// The quick-button bar: five picture buttons for the most used functions.
class uo_a_navigation : public uo_x_ancestor, public ItemButtonOwner {
public:
    uo_a_navigation(uo_a_workspace& workspace, std::string name);
    ~uo_a_navigation() override;
    void of_open_window(const NavigationItem& item) override;
    // The buttons in the order they were made: pb_2, pb_5, pb_4, pb_3, pb_1.
    const std::array<std::unique_ptr<uo_x_picturebutton>, 5>& buttons() const { return buttons_; }
    uo_x_picturebutton& button(int number) const;   // pb_<number>

private:
    uo_a_workspace& workspace_;
    std::array<std::unique_ptr<uo_x_picturebutton>, 5> buttons_;
};

class uo_a_workspace : public uo_x_ancestor {
public:
    uo_a_workspace(rt::Object& owner, std::string name);
    ~uo_a_workspace() override;

    // Registers the class with the run time's user-object classes.
    static void registerClass();

    void of_resize() override;
    void ue_open();
    void of_make_treeview();
    void of_insertrow(rt::DataWindow& adw_data, const std::optional<std::string>& as_name,
                      const std::optional<std::string>& as_code, std::optional<int> as_level,
                      const std::optional<std::string>& as_children, std::optional<int> ai_pictureindex,
                      std::optional<int> ai_selectedpictureindex, const std::optional<std::string>& as_classname,
                      const std::optional<std::string>& as_param, const std::optional<std::string>& as_user,
                      const std::optional<std::string>& as_limit, const std::optional<std::string>& as_other);
    bool of_open_window(const std::string& as_classname, const std::string& as_param);
    long of_find_handle(rt::TreeView& atv_treeview, long al_handle, long al_pos);
    // The tree's click on an item.
    long tv_1_clicked(long handle);

    uo_datawindow dw_1;
    uo_a_treeview tv_1;
    uo_x_splitbar st_splitbar;
    uo_a_navigation uo_1;
    nvo_x_auxifunc invo_auxifunc;

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace frm
