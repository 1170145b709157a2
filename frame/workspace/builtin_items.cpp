#include "frame/workspace/builtin_items.h"

#include "frame/frame_globals.h"
#include "runtime/datastore.h"

namespace frm {

void of_auxidata_insertrow(rt::DataStore& ads_data, const std::string& as_user, const std::string& as_auxiname,
                           const std::string& as_auxiserial, const std::string& as_auxiobject,
                           const std::string& as_auxitype, const std::string& as_auxiclassname,
                           const std::string& as_auxiparam, const std::string& as_auxipicname,
                           const std::string& as_auxinote)
{
    const long row = ads_data.insertrow(0);
    for (const char* empty : {"xmlcode", "appcode", "appname", "apptax", "id", "version", "vdate", "database",
                              "command", "param", "picname", "upload", "hint", "crc", "other", "auxiother"})
        ads_data.setitem(row, empty, rt::Value(std::string()));
    const std::pair<const char*, const std::string*> values[] = {
        {"yhlx", &as_user},           {"auxiname", &as_auxiname},
        {"auxiserial", &as_auxiserial}, {"auxiobject", &as_auxiobject},
        {"auxitype", &as_auxitype},   {"auxiclassname", &as_auxiclassname},
        {"auxiparam", &as_auxiparam}, {"auxipicname", &as_auxipicname},
        {"auxinote", &as_auxinote},
    };
    for (const auto& [column, value] : values) ads_data.setitem(row, column, rt::Value(*value));
    ads_data.setitem(row, "use", rt::Value(std::string("0")));
    ads_data.setitem(row, "xzbz", rt::Value(std::string("0")));
}

void of_auxidata_initial()
{
    auto item = [](rt::DataStore& ds, const char* name, const char* serial, const char* type, const char* cls,
                   const char* picture) { of_auxidata_insertrow(ds, "0", name, serial, "1", type, cls, "", picture, ""); };
    if (gs_yhlx == "1") {
        item(*gds_navigation_k, "用户管理", "1", "k", "w_system_users", ".\\image\\p_图标按钮_用户管理.jpg");
        item(*gds_navigation_n, "更改备份路径", "1", "n", "w_system_backuppath", ".\\image\\p_图标按钮_更改备份路径.jpg");
        item(*gds_navigation_n, "系统升级设置", "3", "n", "w_system_upgrade", ".\\image\\p_图标按钮_系统升级设置.jpg");
        item(*gds_navigation_n, "税控盘口令修改", "4", "n", "w_system_skpkl_modify",
             ".\\image\\p_图标按钮_税控盘口令修改.jpg");
        item(*gds_navigation_n, "报税盘口令修改", "5", "n", "w_system_cspkl_modify",
             ".\\image\\p_图标按钮_报税盘口令修改.jpg");
    } else {
        item(*gds_navigation_k, "用户管理", "1", "k", "w_system_user", ".\\image\\p_图标按钮_用户管理.jpg");
    }
    for (rt::DataStore* ds : {gds_navigation_a.get(), gds_navigation_h.get(), gds_navigation_k.get(),
                              gds_navigation_n.get()}) {
        ds->setsort("yhlx A, xmlcode A, appname A, auxiserial A, auxiname A");
        ds->sort();
    }
    if (gs_type == "1")
        item(*gds_navigation_h, "增值服务", "1", "h", "w_system_address", ".\\image\\p_图标按钮_增值服务.jpg");
}

} // namespace frm
