#include "frame/workspace/nvo_x_workspace.h"

#include "frame/frame_globals.h"
#include "runtime/transaction.h"

namespace frm {

rt::DataWindowDefPtr d_x_outlookbar_navigation()
{
    static const rt::DataWindowDefPtr def = [] {
        using rt::ColumnDef;
        rt::DataWindowDef d;
        d.name = "d_x_outlookbar_navigation";
        d.columns = {
            ColumnDef::text("groupname", 255), ColumnDef::text("icontext", 255),      ColumnDef::text("code", 255),
            ColumnDef::text("bitmapname", 255), ColumnDef::integer("iconid"),          ColumnDef::text("objectname", 255),
            ColumnDef::text("objecttype", 10),  ColumnDef::text("postortrigger", 10),  ColumnDef::integer("group_id"),
            ColumnDef::text("classname", 255),  ColumnDef::text("param", 255),         ColumnDef::text("user", 10),
            ColumnDef::text("limit", 10),       ColumnDef::text("other", 255),
        };
        return rt::makeDef(std::move(d));
    }();
    return def;
}

nvo_x_workspace::nvo_x_workspace() : ids_navigation(std::make_unique<rt::DataStore>(d_x_outlookbar_navigation()))
{
    ids_navigation->settransobject(rt::sqlca());
}

void nvo_x_workspace::of_insertrow(rt::DataStore& ads_data, const std::string& as_groupname,
                                   const std::string& as_icontext, const std::string& as_code,
                                   const std::string& as_bitmapname, long ai_iconid, const std::string& as_objectname,
                                   const std::string& as_objecttype, const std::string& as_postortrigger,
                                   long ai_group_id, const std::string& as_classname, const std::string& as_param,
                                   const std::string& as_user, const std::string& as_limit,
                                   const std::string& as_other)
{
    const long row = ads_data.insertrow(0);
    const rt::Value values[] = {
        rt::Value(as_groupname),  rt::Value(as_icontext),     rt::Value(as_code),       rt::Value(as_bitmapname),
        rt::Value(ai_iconid),     rt::Value(as_objectname),   rt::Value(as_objecttype), rt::Value(as_postortrigger),
        rt::Value(ai_group_id),   rt::Value(as_classname),    rt::Value(as_param),      rt::Value(as_user),
        rt::Value(as_limit),      rt::Value(as_other),
    };
    for (int col = 1; col <= int(std::size(values)); ++col) ads_data.setitem(row, col, values[col - 1]);
}

bool nvo_x_workspace::of_read_configure()
{
    ids_navigation->reset();
    auto group = [&](const char* text, const char* code, const char* bitmap, long id, const char* cls) {
        of_insertrow(*ids_navigation, "功能导航", text, code, bitmap, id, "objectname", "U", "", 0, cls, "", "", "", "");
    };
    group("发票管理", "1103", ".\\image\\p_功能导航_发票管理1.jpg", 1103, "uo_a_workspace");
    if (gds_navigation_h && gds_navigation_h->rowcount() > 0)
        group("扩展功能", "1109", ".\\image\\p_功能导航_扩展功能1.jpg", 1109, "uo_h_workspace");
    if (gds_navigation_n && gds_navigation_n->rowcount() > 0)
        group("系统设置", "1107", ".\\image\\p_功能导航_系统设置1.jpg", 1107, "uo_n_workspace");
    if (gds_navigation_k && gds_navigation_k->rowcount() > 0)
        group("基础资料", "1105", ".\\image\\p_功能导航_基础资料1.jpg", 1105, "uo_k_workspace");
    return true;
}

} // namespace frm
