#include "frame/workspace/uo_n_workspace.h"

#include "frame/frame_globals.h"
#include "frame/furniture/pane_host.h"
#include "frame/widgets/uo_x_picturebutton.h"
#include "runtime/datastore.h"
#include "runtime/gui/scrollbar.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

frm::NavText cell(const rt::DataStore& ds, long row, const char* column)
{
    const rt::Value v = ds.getitem(row, column);
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

} // namespace

uo_n_workspace::uo_n_workspace(rt::Object& owner, std::string name, rt::DataStore* store)
    : uo_x_ancestor(owner, std::move(name)), ids_data(store)
{
    resize(2418, 1524);
    setBackColor(0xFFFFFF);
    pb_1 = std::make_unique<uo_x_picturebutton>(*this, "pb_1");
    pb_1->place(498, 592, uo_x_picturebutton::kWidth, uo_x_picturebutton::kHeight);
    pb_1->setVisible(false);
    pb_1->setEnabled(false);
    vsb_1 = std::make_unique<rt::VScrollBar>(*this, "vsb_1");
    vsb_1->place(1486, 596, 78, 272);
    vsb_1->setVisible(false);
    vsb_1->onLineUp = [this] {
        vsb_lineup();
        return 0L;
    };
    vsb_1->onLineDown = [this] {
        vsb_linedown();
        return 0L;
    };
    vsb_1->onMoved = [this](int pos) {
        vsb_moved(pos);
        return 0L;
    };
}

uo_n_workspace::~uo_n_workspace()
{
    // The buttons live in the window but draw inside this workspace: they go
    // before this workspace's own widget does.
    rt::Window* window = of_getparentwindow(this, true);
    for (int i = 0; i < ii_dragobject_cur; ++i) {
        rt::UserObject*& b = ido_activeuo[static_cast<size_t>(i)];
        if (!b || !window) continue;
        const auto& live = window->userObjects();
        const bool present = std::any_of(live.begin(), live.end(), [&](const auto& p) { return p.get() == b; });
        if (present) of_closeuserobject(b);
        b = nullptr;
    }
}

void uo_n_workspace::registerClasses()
{
    rt::registerUserObjectClass("uo_n_workspace", [](rt::Window& w) {
        auto uo = std::make_unique<uo_n_workspace>(w, "uo_n_workspace", gds_navigation_n.get());
        uo->constructor();
        return std::unique_ptr<rt::UserObject>(std::move(uo));
    });
    rt::registerUserObjectClass("uo_k_workspace", [](rt::Window& w) {
        auto uo = std::make_unique<uo_n_workspace>(w, "uo_k_workspace", gds_navigation_k.get());
        uo->constructor();
        return std::unique_ptr<rt::UserObject>(std::move(uo));
    });
    rt::registerUserObjectClass("uo_x_picturebutton", [](rt::Window& w) {
        return std::unique_ptr<rt::UserObject>(std::make_unique<uo_x_picturebutton>(w, "uo_x_picturebutton"));
    });
}

void uo_n_workspace::constructor()
{
    ii_activeuo_width = pb_1->width();
    ii_activeuo_height = pb_1->height();
    const long rows = ids_data ? ids_data->rowcount() : 0;
    int count = 0;
    for (long row = 1; row <= rows; ++row) {
        const frm::NavText yhlx = cell(*ids_data, row, "Yhlx");
        const frm::NavText auxiname = cell(*ids_data, row, "AuxiName");
        if (yhlx == "1") {
            bool seen = false;
            for (long earlier = 1; earlier < row && !seen; ++earlier) {
                // A null caption equals nothing, not even another null.
                const frm::NavText other = cell(*ids_data, earlier, "AuxiName");
                seen = cell(*ids_data, earlier, "Yhlx") == "1" && auxiname && other && *other == *auxiname;
            }
            if (seen) continue;
        }
        if (count + 1 > ii_dragobject_max) break;
        rt::UserObject*& slot = ido_activeuo[static_cast<size_t>(count)];
        of_openuserobject(slot, "", "uo_x_picturebutton");
        // Every index up to the count holds a button: a button that would not
        // open leaves no hole.
        auto* b = dynamic_cast<uo_x_picturebutton*>(slot);
        if (!b) {
            slot = nullptr;
            continue;
        }
        ++count;
        b->of_initial_value(this, yhlx, cell(*ids_data, row, "XmlCode"), cell(*ids_data, row, "AppCode"),
                            cell(*ids_data, row, "AppName"), cell(*ids_data, row, "AppTax"),
                            cell(*ids_data, row, "Command"), cell(*ids_data, row, "Upload"),
                            cell(*ids_data, row, "Hint"), auxiname, cell(*ids_data, row, "AuxiObject"),
                            cell(*ids_data, row, "AuxiClassName"), cell(*ids_data, row, "AuxiParam"),
                            cell(*ids_data, row, "AuxiPicName"), cell(*ids_data, row, "AuxiNote"));
    }
    ii_dragobject_cur = count;
    of_resize();
}

uo_x_picturebutton* uo_n_workspace::button(int index) const
{
    if (index < 1 || index > ii_dragobject_cur) return nullptr;
    return static_cast<uo_x_picturebutton*>(ido_activeuo[static_cast<size_t>(index - 1)]);
}

void uo_n_workspace::of_resize()
{
    ii_vsb_position = 1;
    of_get_value();
    of_activeuo_show(1);
}

void uo_n_workspace::of_get_value()
{
    const int w = width(), h = height();
    const double cellW = ii_activeuo_width + ii_space_width;
    const double cellH = ii_activeuo_height + ii_space_height;
    // At least one column and one row, however small the area: the layout
    // and the scroll range divide by both.
    const int columns = std::max(1, static_cast<int>(std::floor((w - ii_vsb_posx - vsb_1->width()) / cellW)));
    const int fit = std::max(1, static_cast<int>(std::floor((h - ii_vsb_posy) / cellH)));
    ii_vsb_hmax = columns;
    if (ii_dragobject_cur > columns * fit) {
        ii_vsb_vmax = (ii_dragobject_cur + columns - 1) / columns;
        ib_vbs_visible = true;
    } else {
        ii_vsb_vmax = fit;
        ib_vbs_visible = false;
    }
    if (ib_vbs_visible) {
        vsb_1->place(w - vsb_1->width(), 0, vsb_1->width(), h);
        vsb_1->setMinPosition(1);
        vsb_1->setMaxPosition(ii_vsb_vmax);
        vsb_1->setScrollPosition(1);
        vsb_1->setVisible(true);
        vsb_1->bringToTop();
    } else {
        vsb_1->setVisible(false);
    }
}

void uo_n_workspace::of_activeuo_show(int ai_pos)
{
    frm::NoRedraw hold(*this);
    int start = 1;
    if (ai_pos > 1) {
        const int hidden = std::min((ai_pos - 1) * ii_vsb_hmax, ii_dragobject_cur);
        for (int i = 1; i <= hidden; ++i) button(i)->setVisible(false);
        start = hidden + 1;
    }
    int c = 1, r = 1;
    for (int i = start; i <= ii_dragobject_cur; ++i) {
        uo_x_picturebutton* b = button(i);
        b->setPosition(ii_vsb_posx + (c - 1) * (ii_activeuo_width + ii_space_width),
                       ii_vsb_posy + (r - 1) * (ii_activeuo_height + ii_space_height));
        b->setVisible(true);
        if (++c > ii_vsb_hmax) {
            c = 1;
            ++r;
        }
    }
}

void uo_n_workspace::of_open_window(const frm::NavigationItem& item)
{
    if (frm::ItemLauncher* launcher = frm::itemLauncher()) launcher->of_open_n_window(*this, ids_data, item);
}

void uo_n_workspace::vsb_lineup()
{
    ii_vsb_position = std::max(1, ii_vsb_position - 1);
    vsb_1->setScrollPosition(ii_vsb_position);
    of_activeuo_show(ii_vsb_position);
}

void uo_n_workspace::vsb_linedown()
{
    ii_vsb_position = std::min(ii_vsb_vmax, ii_vsb_position + 1);
    vsb_1->setScrollPosition(ii_vsb_position);
    of_activeuo_show(ii_vsb_position);
}

void uo_n_workspace::vsb_moved(int scrollpos)
{
    ii_vsb_position = std::min(ii_vsb_vmax, std::max(1, scrollpos));
    of_activeuo_show(ii_vsb_position);
}
