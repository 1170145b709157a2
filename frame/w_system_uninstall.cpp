#include "frame/w_system_uninstall.h"

#include "frame/frame_globals.h"
#include "frame/system_boxes.h"
#include "runtime/installation.h"

#include <QWidget>

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

using rt::ColumnDef;
using rt::ObjectDef;

rt::DataWindowDefPtr makeList()
{
    rt::DataWindowDef d;
    d.name = "d_system_uninstall";
    d.columns = {
        ColumnDef::text("xzbz", 255).checkBox(rt::Value(std::string("1")), rt::Value(std::string("0"))).header("选择"),
        ColumnDef::text("user", 255).header("User"),
        ColumnDef::text("bm", 255).header("Bm"),
        ColumnDef::text("name", 255).header("名称"),
        ColumnDef::text("cmd", 255).header("Cmd"),
    };
    d.bands = {{"header", 72}, {"detail", 72}, {"summary", 0}, {"footer", 0}};
    const struct { const char* col; int x, width; } order[] = {
        {"xzbz", 9, 256}, {"name", 274, 2139}, {"user", 2423, 270}, {"bm", 2702, 306}, {"cmd", 3017, 600}};
    for (const auto& o : order) {
        const ColumnDef& c = d.columns[static_cast<size_t>(d.columnIndex(o.col))];
        d.objects.push_back(ObjectDef::label(c.name + "_t", "header", c.headerText, o.x, 4, o.width, 64));
        d.objects.push_back(ObjectDef::column(c.name, "detail", o.x, 4, o.width, 64));
    }
    return rt::makeDef(std::move(d));
}

// The description file of a tool in one folder ("iniA" or "iniB").
std::optional<std::string> descriptionFile(const char* folder, const std::string& code)
{
    if (!w_system_uninstall::plainCode(code)) return std::nullopt;
    return rt::installPath(std::string(folder) + "/" + code + ".xml");
}

bool fileExists(const std::optional<std::string>& path)
{
    std::error_code ec;
    return path && fs::exists(*path, ec);
}

} // namespace

rt::DataWindowDefPtr d_system_uninstall()
{
    static const rt::DataWindowDefPtr def = makeList();
    return def;
}

bool w_system_uninstall::plainCode(const std::string& code)
{
    return !code.empty() && code != "." && code != ".." &&
           code.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

w_system_uninstall::w_system_uninstall()
    : w_ancestor("w_system_uninstall"),
      pb_uninstall(*this, "pb_uninstall"),
      dw_data(*this, "dw_data"),
      uo_1(*this, "uo_1"),
      pb_exit(*this, "pb_exit")
{
    rt::makeFixedResponseWindow(*this, 2523, 1680);
    uo_1.place(0, 0, 4498, 304);
    uo_1.widget()->lower();
    placeToolbarButton(pb_uninstall, 64, 10, "卸载");
    placeToolbarButton(pb_exit, 475, 20, "关闭");
    pb_uninstall.bringToTop();
    pb_exit.bringToTop();
    dw_data.place(0, 304, 2514, 1296);
    dw_data.setTabOrder(30);
    dw_data.setDataObject(d_system_uninstall());

    dw_data.onClickedAt = [this](int, int, long row, const std::string&) -> long { return dw_data_clicked(row); };
    pb_uninstall.onClicked = [this] { return pb_uninstall_clicked(); };
    pb_exit.onClicked = [this] { return static_cast<long>(rt::close(*this)); };
}

long w_system_uninstall::open()
{
    w_ancestor::open();
    setTitle(is_title);
    pb_uninstall.setEnabled(false);
    // Removing tools is the administrator's alone.
    refused_ = frm::openForAdministratorOnly(*this);
    return 0;
}

void w_system_uninstall::ue_open()
{
    if (!refused_) wf_initial_data();
}

void w_system_uninstall::wf_initial_data()
{
    const std::string style = invo_profile.of_tolvmern_read_style();
    const char* folder = style == "0" ? "iniA" : "iniB";
    rt::HourGlass hourglass;
    dw_data.setredraw(false);
    if (gds_navigation_a) {
        rt::DataStore& nav = *gds_navigation_a;
        for (long i = 1; i <= nav.rowcount(); ++i) {
            const std::string code = nav.getitemstring(i, "xmlcode");
            if (!fileExists(descriptionFile(folder, code))) continue;
            const long row = dw_data.insertrow(0);
            dw_data.setitem(row, "xzbz", rt::Value(std::string("0")));
            dw_data.setitem(row, "name", rt::Value(nav.getitemstring(i, "appname")));
            dw_data.setitem(row, "user", rt::Value(nav.getitemstring(i, "yhlx")));
            dw_data.setitem(row, "bm", rt::Value(code));
            dw_data.setitem(row, "cmd", rt::Value(nav.getitemstring(i, "command")));
        }
    }
    dw_data.setredraw(true);
}

long w_system_uninstall::dw_data_clicked(long row)
{
    if (row < 1 || row > dw_data.rowcount()) return 1;
    dw_data.setredraw(false);
    const std::string old = dw_data.getitemstring(row, "xzbz");
    const std::string now = old == "0" || old.empty() ? "1" : "0";
    dw_data.selectrow(row, now == "1");
    dw_data.setitem(row, "xzbz", rt::Value(now));
    long ticked = 0;
    for (long i = 1; i <= dw_data.rowcount() && ticked <= 1; ++i) {
        const std::string t = dw_data.getitemstring(i, "xzbz");
        if (!t.empty() && t != "0") ++ticked;
    }
    pb_uninstall.setEnabled(ticked > 0);
    dw_data.setredraw(true);
    return 1;
}

long w_system_uninstall::pb_uninstall_clicked()
{
    const long rows = dw_data.rowcount();
    if (rows < 1) return 0;
    long ticked = 0;
    for (long i = 1; i <= rows; ++i)
        if (dw_data.getitemstring(i, "xzbz") == "1") ++ticked;
    if (ticked == 0) {
        frm::tipBox("请选择所要删除的工具！");
        return 0;
    }
    if (frm::tipBox("是否删除所选工具？", rt::Buttons::YesNo, 2) != 1) return 0;

    long removed = 0;
    std::string failed;
    dw_data.setredraw(false);
    for (long i = rows; i >= 1; --i) {
        if (dw_data.getitemstring(i, "xzbz") != "1") continue;
        const std::string code = dw_data.getitemstring(i, "bm");
        // A tool counts as removed only when none of its description files is
        // left; one that stays is named to the user and keeps its row.
        bool gone = plainCode(code);
        if (gone) {
            for (const char* folder : {"iniA", "iniB"}) {
                const auto file = descriptionFile(folder, code);
                if (!fileExists(file)) continue;
                std::error_code ec;
                if (!fs::remove(*file, ec) || ec) gone = false;
            }
        }
        if (gone) {
            dw_data.deleterow(i);
            ++removed;
        } else {
            const std::string name = dw_data.getitemstring(i, "name");
            // Rows are visited from the last: each name goes in front.
            failed = (name.empty() ? code : name) + (failed.empty() ? std::string() : "、" + failed);
            dw_data.selectrow(i, false);
            dw_data.setitem(i, "xzbz", rt::Value(std::string("0")));
        }
    }
    dw_data.setredraw(true);
    if (!failed.empty()) frm::stopBox("出错信息", "下列工具无法卸载：" + failed + "！");
    if (removed > 0) frm::tipBox("卸载完毕，请重新启动本系统！");
    return 0;
}
