#include "frame/workspace/uo_a_workspace.h"

#include "frame/furniture/pane_host.h"
#include "frame/widgets/uo_x_picturebutton.h"
#include "runtime/gui/application.h"
#include "runtime/gui/runtime_error.h"
#include "runtime/gui/window.h"
#include "runtime/text.h"

#include <QWidget>

namespace frm {

namespace {

struct MenuRow {
    const char* name;
    const char* code;
    int level;
    const char* children;
    int picture, selected;
    const char* classname;
};

// The functions of the invoice-management workspace, parents before their
// subtrees; a child's code is its parent's followed by two digits.
constexpr MenuRow kMenu[] = {
    {"发票管理", "11", 1, "1", 1, 1, ""},
    {"发票开具", "1103", 2, "1", 2, 2, ""},
    {"正数发票开具", "110303", 3, "0", 3, 4, "00010001"},
    {"负数发票开具", "110305", 3, "0", 3, 4, "00010003"},
    {"已开具发票作废", "110311", 3, "0", 3, 4, "00010011"},
    {"空白发票作废", "110313", 3, "0", 3, 4, "00010013"},
    {"发票补打", "110317", 3, "0", 3, 4, "00010009"},
    {"发票查询", "1105", 2, "1", 2, 2, ""},
    {"发票号码查询", "110503", 3, "0", 3, 4, "00020003"},
    {"开具日期查询", "110505", 3, "0", 3, 4, "00020001"},
    {"合计金额查询", "110507", 3, "0", 3, 4, "00020005"},
    {"开票人查询", "110509", 3, "0", 3, 4, "00020007"},
    {"发票统计", "1107", 2, "1", 2, 2, ""},
    {"按开具日期统计", "110703", 3, "0", 3, 4, "00030001"},
    {"按纳税人统计", "110705", 3, "0", 3, 4, "00030003"},
    {"按发票代码统计", "110709", 3, "0", 3, 4, "00030005"},
    {"信息交互管理", "1111", 2, "1", 2, 2, ""},
    {"发票数据恢复", "111103", 3, "0", 3, 4, "00050001"},
    {"数据抄报", "111105", 3, "0", 3, 4, "00050003"},
    {"税控盘信息更新", "111107", 3, "0", 3, 4, "00050005"},
    {"税控盘信息查询", "1113", 2, "1", 2, 2, ""},
    {"用户信息查询", "111303", 3, "0", 3, 4, "00060001"},
    {"监控数据查询", "111305", 3, "0", 3, 4, "00060003"},
    {"税控盘使用状况", "111307", 3, "0", 3, 4, "00060005"},
    {"发票信息查询", "111309", 3, "0", 3, 4, "00060007"},
};

struct QuickButton {
    int number;
    const char* caption;
    const char* code;
    const char* picture;
    int x, y;
};

// In the order the bar makes them.
constexpr QuickButton kQuickButtons[] = {
    {2, "发票作废", "00010011", ".\\image\\p_图标按钮_发票作废.jpg", 901, 160},
    {5, "更新税控盘信息", "00050005", ".\\image\\p_图标按钮_更新税控盘信息.jpg", 901, 776},
    {4, "数据抄报", "00050003", ".\\image\\p_图标按钮_数据抄报.jpg", 201, 776},
    {3, "发票补打", "00010009", ".\\image\\p_图标按钮_发票补打.jpg", 1600, 160},
    {1, "发票开具", "00010001", ".\\image\\p_图标按钮_发票开具.jpg", 201, 160},
};

constexpr const char* kTreePictures[] = {
    ".\\image\\p_TreeView控件_关闭.jpg",
    ".\\image\\p_TreeView控件_关闭.jpg",
    ".\\image\\p_TreeView控件_打开.jpg",
    ".\\image\\p_TreeView控件_选中.jpg",
};

rt::Value textValue(const std::optional<std::string>& v) { return v ? rt::Value(*v) : rt::Value(); }
rt::Value numberValue(std::optional<int> v) { return v ? rt::Value(*v) : rt::Value(); }

} // namespace

rt::DataWindowDefPtr d_x_menu_navigation()
{
    static const rt::DataWindowDefPtr def = [] {
        using rt::ColumnDef;
        rt::DataWindowDef d;
        d.name = "d_x_menu_navigation";
        d.columns = {
            ColumnDef::text("name", 255),      ColumnDef::text("code", 255),    ColumnDef::integer("level"),
            ColumnDef::text("children", 10),   ColumnDef::integer("pictureindex"),
            ColumnDef::integer("selectedpictureindex"),                         ColumnDef::text("classname", 255),
            ColumnDef::text("param", 255),     ColumnDef::text("user", 10),     ColumnDef::text("limit", 10),
            ColumnDef::text("other", 255),
        };
        return rt::makeDef(std::move(d));
    }();
    return def;
}

uo_a_treeview::uo_a_treeview(rt::Object& owner, std::string name) : uo_treeview(owner, std::move(name))
{
    QFont f = widget()->font();
    f.setPointSize(11);
    widget()->setFont(f);
    setBackColor(0xFFFFFF);
}

uo_a_navigation::uo_a_navigation(uo_a_workspace& workspace, std::string name)
    : uo_x_ancestor(workspace, std::move(name)), workspace_(workspace)
{
    resize(2313, 1396);
    setBackColor(0xFFFFFF);
    for (std::size_t i = 0; i < std::size(kQuickButtons); ++i) {
        const QuickButton& q = kQuickButtons[i];
        auto b = std::make_unique<uo_x_picturebutton>(*this, "pb_" + std::to_string(q.number));
        b->place(q.x, q.y, uo_x_picturebutton::kWidth, uo_x_picturebutton::kHeight);
        const NavText empty = std::string();
        b->of_initial_value(this, empty, empty, empty, empty, empty, empty, empty, empty, std::string(q.caption), empty,
                            std::string(q.code), empty, std::string(q.picture), empty);
        buttons_[i] = std::move(b);
    }
}

uo_a_navigation::~uo_a_navigation() = default;

uo_x_picturebutton& uo_a_navigation::button(int number) const
{
    for (std::size_t i = 0; i < std::size(kQuickButtons); ++i)
        if (kQuickButtons[i].number == number) return *buttons_[i];
    throw rt::RuntimeError(rt::kErrGeneral, "no quick button pb_" + std::to_string(number));
}

void uo_a_navigation::of_open_window(const NavigationItem& item)
{
    workspace_.of_open_window(item.auxiclassname.value_or(std::string()), item.auxiparam.value_or(std::string()));
}

uo_a_workspace::uo_a_workspace(rt::Object& owner, std::string name)
    : uo_x_ancestor(owner, std::move(name)), dw_1(*this, "dw_1"), tv_1(*this, "tv_1"),
      st_splitbar(*this, "st_splitbar", 1000, 0, 18, 968), uo_1(*this, "uo_1")
{
    resize(2501, 968);
    setBackColor(0xFFFFFF);
    dw_1.setDataObject(d_x_menu_navigation());
    dw_1.setVisible(false);
    dw_1.setEnabled(false);
    for (const MenuRow& m : kMenu)
        of_insertrow(dw_1, std::string(m.name), std::string(m.code), m.level, std::string(m.children), m.picture,
                     m.selected, std::string(m.classname), std::string(), std::string(), std::string(), std::string());
    dw_1.setsort("code A");
    dw_1.sort();
    for (const char* picture : kTreePictures) tv_1.addpicture(picture);
    tv_1.setPictureSize(16, 16);
    tv_1.place(0, 0, 1000, 968);
    uo_1.place(1018, 0, 2313, 968);
    tv_1.onItemClicked = [this](long handle) { return tv_1_clicked(handle); };
    tv_1.onItemCollapsing = [](long) { return 0L; };
    std::weak_ptr<int> alive = alive_;
    rt::post([this, alive] {
        if (!alive.expired()) ue_open();
    }, this->name(), this->name(), "ue_open", alive);
}

uo_a_workspace::~uo_a_workspace() = default;

void uo_a_workspace::registerClass()
{
    rt::registerUserObjectClass("uo_a_workspace", [](rt::Window& w) {
        return std::unique_ptr<rt::UserObject>(std::make_unique<uo_a_workspace>(w, "uo_a_workspace"));
    });
}

void uo_a_workspace::ue_open()
{
    st_splitbar.of_register(&uo_1, uo_x_splitbar::right);
    st_splitbar.of_register(&tv_1, uo_x_splitbar::left);
    of_make_treeview();
}

void uo_a_workspace::of_insertrow(rt::DataWindow& adw_data, const std::optional<std::string>& as_name,
                                  const std::optional<std::string>& as_code, std::optional<int> as_level,
                                  const std::optional<std::string>& as_children, std::optional<int> ai_pictureindex,
                                  std::optional<int> ai_selectedpictureindex,
                                  const std::optional<std::string>& as_classname,
                                  const std::optional<std::string>& as_param, const std::optional<std::string>& as_user,
                                  const std::optional<std::string>& as_limit, const std::optional<std::string>& as_other)
{
    const long row = adw_data.insertrow(0);
    const rt::Value values[] = {textValue(as_name),       textValue(as_code),
                                numberValue(as_level),    textValue(as_children),
                                numberValue(ai_pictureindex), numberValue(ai_selectedpictureindex),
                                textValue(as_classname),  textValue(as_param),
                                textValue(as_user),       textValue(as_limit),
                                textValue(as_other)};
    for (int col = 1; col <= int(std::size(values)); ++col) adw_data.setitem(row, col, values[col - 1]);
}

namespace {

rt::TreeView::Item itemOfRow(rt::DataWindow& dw, long row)
{
    rt::TreeView::Item it;
    it.label = rt::trim(dw.getitemstring(row, "name"));
    it.data = rt::trim(dw.getitemstring(row, "code"));
    auto whole = [&](const char* col) {
        const rt::Value v = dw.getitem(row, col);
        return v.isNull() ? 0 : int(v.toLong());
    };
    it.level = whole("level");
    it.pictureIndex = whole("pictureindex");
    it.selectedPictureIndex = whole("selectedpictureindex");
    const rt::Value children = dw.getitem(row, "children");
    it.children = !children.isNull() && rt::trim(children.toString()) != "0";
    return it;
}

} // namespace

void uo_a_workspace::of_make_treeview()
{
    rt::HourGlass wait;
    frm::NoRedraw hold(tv_1);
    dw_1.accepttext();
    const long n = dw_1.rowcount();
    if (n < 1) return;
    const long first = tv_1.insertitemlast(0, itemOfRow(dw_1, 1));
    long previous = first;
    for (long r = 2; r <= n; ++r) {
        previous = of_find_handle(tv_1, previous, r);
        if (previous < 0) previous = first;
        previous = tv_1.insertitemlast(previous, itemOfRow(dw_1, r));
    }
    tv_1.expanditem(first);
    const std::vector<long> children = tv_1.children(first);
    if (!children.empty()) tv_1.expanditem(children.front());
}

long uo_a_workspace::of_find_handle(rt::TreeView& atv_treeview, long al_handle, long al_pos)
{
    if (al_pos < 2) return al_handle;
    const std::string prev = rt::trim(dw_1.getitemstring(al_pos - 1, "code"));
    const std::string cur = rt::trim(dw_1.getitemstring(al_pos, "code"));
    if (cur.find(prev) != std::string::npos) return al_handle;
    long h = al_handle;
    while (h > 0) {
        h = atv_treeview.parentof(h);
        if (h <= 0) return h == 0 ? -1 : h;   // above the top item there is no parent
        rt::TreeView::Item item;
        if (atv_treeview.getitem(h, item) != 1) return -1;
        if (cur.find(item.data) != std::string::npos) return h;
    }
    return h;
}

bool uo_a_workspace::of_open_window(const std::string& as_classname, const std::string& as_param)
{
    invo_auxifunc.of_open_a_window(*this, as_classname, as_param);
    return true;
}

long uo_a_workspace::tv_1_clicked(long handle)
{
    rt::TreeView::Item item;
    if (tv_1.getitem(handle, item) != 1) return 0;
    // The first row with that very label and code: values compared, never
    // pasted into an expression.
    for (long r = 1; r <= dw_1.rowcount(); ++r) {
        if (dw_1.getitemstring(r, "name") != item.label || dw_1.getitemstring(r, "code") != item.data) continue;
        const rt::Value cls = dw_1.getitem(r, "classname");
        if (cls.isNull() || cls.toString().empty()) return 0;
        of_open_window(cls.toString(), dw_1.getitemstring(r, "param"));
        return 0;
    }
    return 0;
}

void uo_a_workspace::of_resize()
{
    frm::NoRedraw hold(*this);
    const int tree = tv_1.width();
    const int bar = st_splitbar.width();
    tv_1.place(0, 0, tree, height());
    st_splitbar.place(tree, 0, bar, tv_1.height());
    uo_1.place(tree + bar, 0, width() - tree - bar, tv_1.height());
    uo_1.of_resize();
}

} // namespace frm
