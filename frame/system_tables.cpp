#include "frame/system_tables.h"

namespace frm {
namespace {

using svc::FieldDef;
using svc::TableDef;

constexpr FieldDef kTn000003[] = {
    {"yhmc", "VARCHAR(255)", true, true, false, "用户名称"},
    {"yhkl", "VARCHAR(255)", false, false, false, "用户口令"},
    {"yhlx", "CHAR(1)", false, false, false, "用户类型"},
    {"isenter", "CHAR(1)", false, false, false, "自动回行"},
    {"fpsyzs", "CURRENCY", false, false, false, "发票剩余张数提示"},
    {"bssyts", "CURRENCY", false, false, false, "报税剩余天数"},
    {"isidkl", "CHAR(2)", false, false, false, ""},
    {"xzbz", "CHAR(1)", false, false, false, "选择标志"},
};

constexpr FieldDef kTn000005[] = {
    {"rzsj", "TIMESTAMP", true, true, false, "用户ＩＤ"},
    {"yhmc", "VARCHAR(255)", false, false, false, "用户名称"},
    {"yhlx", "CHAR(1)", false, false, false, "用户类型"},
    {"fpbm", "VARCHAR(20)", false, false, false, "发票编码"},
    {"czlx", "CHAR(2)", false, false, false, "操作类型"},
    {"czgn", "VARCHAR(100)", false, false, false, "操作功能"},
    {"czjg", "VARCHAR(80)", false, false, false, "操作结果"},
    {"xzbz", "CHAR(1)", false, false, false, "选择标志"},
};

constexpr FieldDef kTn000011[] = {
    {"id", "VARCHAR(255)", true, true, false, "通知ＩＤ"},
    {"nsrdm", "VARCHAR(40)", true, true, false, "纳税人代码"},
    {"fpbm", "VARCHAR(20)", false, false, false, "发票编码"},
    {"bt", "VARCHAR(255)", false, false, false, "通知标题"},
    {"fbsj", "TIMESTAMP", false, false, false, "发布时间"},
    {"sfbd", "CHAR(1)", false, false, false, "是否必读"},
    {"swjgdm", "VARCHAR(40)", false, false, false, "税务机关代码"},
    {"skpbh", "VARCHAR(40)", false, false, false, "税控盘编号"},
    {"sfyd", "CHAR(1)", false, false, false, "通知是否已读：０－未读、１－已读"},
    {"xzbz", "CHAR(1)", false, false, false, "选择标志"},
};

constexpr FieldDef kTn000012[] = {
    {"id", "VARCHAR(255)", true, true, false, "通知ＩＤ"},
    {"nsrdm", "VARCHAR(40)", true, true, false, "纳税人代码"},
    {"fpbm", "VARCHAR(20)", false, false, false, "发票编码"},
    {"bt", "VARCHAR(255)", false, false, false, "通知标题"},
    {"tzmx", "LONGBINARY", false, false, false, "通知内容明细"},
    {"fbsj", "TIMESTAMP", false, false, false, "发布时间"},
    {"fbjgmc", "VARCHAR(255)", false, false, false, "发布机关名称"},
    {"fbjgdm", "VARCHAR(40)", false, false, false, "发布机关代码"},
    {"sfbd", "CHAR(1)", false, false, false, "是否必读"},
    {"swjgdm", "VARCHAR(40)", false, false, false, "税务机关代码"},
    {"skpbh", "VARCHAR(40)", false, false, false, "税控盘编号"},
    {"sjlx", "CHAR(1)", false, false, false, "通知内容数据类型：１－普通文本、２－富文本"},
    {"xzbz", "CHAR(1)", false, false, false, "选择标志"},
};

constexpr FieldDef kTn000021[] = {
    {"fpbm", "VARCHAR(20)", true, true, false, "发票编码"},
    {"path", "VARCHAR(255)", false, false, false, "项目类型"},
};

constexpr FieldDef kTn000022[] = {
    {"fpbm", "VARCHAR(20)", true, true, false, "发票编码"},
    {"xmlx", "VARCHAR(2)", true, true, false, "项目类型"},
    {"xmxx", "DOUBLE", false, false, false, "项目信息"},
};

constexpr FieldDef kTn000031[] = {
    {"fpbm", "VARCHAR(20)", true, true, false, "发票编码"},
    {"uploadhost", "VARCHAR(255)", false, false, false, "上传服务器地址"},
    {"uploadport", "VARCHAR(255)", false, false, false, "上传服务器端口号"},
    {"uploadtype", "VARCHAR(255)", false, false, false, "上传服务器端口号类型"},
    {"uploadwebpos", "VARCHAR(255)", false, false, false, "上传服务器WebPos路径"},
    {"proxyhost", "VARCHAR(255)", false, false, false, "代理服务器地址"},
    {"proxyport", "VARCHAR(255)", false, false, false, "代理服务器端口号"},
    {"proxytype", "VARCHAR(255)", false, false, false, "代理服务器类型"},
    {"username", "VARCHAR(255)", false, false, false, "用户名称"},
    {"userpasswd", "VARCHAR(255)", false, false, false, "用户密码"},
    {"autoupload", "VARCHAR(20)", false, false, false, "自动上传"},
    {"timeoutsec", "INTEGER", false, false, false, "延迟等待时间"},
};

constexpr FieldDef kTn000032[] = {
    {"fpbm", "VARCHAR(20)", true, true, false, "发票编码"},
    {"host", "VARCHAR(255)", false, false, false, "升级服务器地址"},
    {"port", "VARCHAR(255)", false, false, false, "升级服务器端口号"},
    {"ptype", "VARCHAR(255)", false, false, false, "升级服务器端口号类型"},
};

const TableDef kTables[] = {
    {"tn000003", "系统－－用户表", false, 1, kTn000003},
    {"tn000005", "系统－－日志管理信息", false, 1, kTn000005},
    {"tn000011", "系统－－通知列表信息", false, 1, kTn000011},
    {"tn000012", "系统－－通知明细信息", false, 1, kTn000012},
    {"tn000021", "系统－－数据备份路径", false, 1, kTn000021},
    {"tn000022", "系统－－打印设置信息", false, 1, kTn000022},
    {"tn000031", "系统－－在线抄报网址", false, 1, kTn000031},
    {"tn000032", "系统－－在线升级网址", false, 1, kTn000032},
};

} // namespace

const svc::TableDirectory& systemDirectory()
{
    static const TableDef lists[] = {
        {"tn000001", "", false, 1, svc::registerFields()},
        kTables[0], kTables[1], kTables[2], kTables[3], kTables[4], kTables[5], kTables[6], kTables[7],
    };
    static const svc::TableDirectory d{kTables, lists, true, "0", "系统软件版本低于数据库版本！", {}};
    return d;
}

} // namespace frm
