#include "invoice/module_windows.h"

#include "runtime/messagebox.h"

namespace fiinvoice {

namespace {

constexpr ModuleCode kCodes[] = {
    {"00010001", "w_dzkj_zskj", "正数发票开具", "cb_dzkj_zskj", 1, 1, 30, ""},
    {"00010003", "w_dzkj_fskj", "负数发票开具", "cb_dzkj_fskj", 1, 2, 20, ""},
    {"00010005", "w_plkj_fzkj", "发票复制开具", "cb_plkj_fzkj", 1, 3, 90, ""},
    {"00010007", "w_plkj_plkj", "发票批量开具", "cb_plkj_plkj", 1, 4, 80, ""},
    {"00010009", "w_fpzf_fpbd", "发票补打", "cb_fpzf_fpdd", 1, 5, 160, ""},
    {"00010011", "w_fpzf_zfsj", "已开具发票作废", "cb_fpzf_zfsj", 1, 6, 150, ""},
    {"00010013", "w_fpzf_zfzz", "空白发票单张作废", "cb_fpzf_zfzz", 1, 7, 230, ""},
    {"00010015", "w_fpzf_plzfzz", "空白发票批量作废", "cb_fpzf_plzfzz", 1, 8, 220, ""},
    {"00020001", "w_fpcx_kjrq", "开具日期查询", "cb_fpcx_kjrq", 2, 1, 10, ""},
    {"00020003", "w_fpcx_fphm", "发票号码查询", "cb_fpcx_fphm", 2, 2, 70, ""},
    {"00020005", "w_fpcx_hjje", "合计金额查询", "cb_fpcx_hjje", 2, 3, 140, ""},
    {"00020007", "w_fpcx_kpr", "开票人查询", "cb_fpcx_kpr", 2, 4, 130, ""},
    {"00030001", "w_fptj_kjrq", "按开具日期统计", "cb_fptj_kjrq", 3, 1, 60, ""},
    {"00030003", "w_fptj_nsr", "按纳税人统计", "cb_fptj_nsr", 3, 2, 120, ""},
    {"00030005", "w_fptj_fpdm", "按发票代码统计", "cb_fptj_fpdm", 3, 3, 210, ""},
    {"00030007", "w_fptj_sdfx", "按实点分析统计", "cb_fptj_sdfx", 3, 4, 200, ""},
    {"00040001", "w_qdgl_fpqd", "发票明细管理", "cb_qdgl_fpqd", 3, 7, 50, ""},
    {"00040003", "w_qdgl_fpbb", "发票领用存月报表", "cb_qdgl_fpbb", 3, 8, 190, ""},
    {"00050001", "w_xxjh_hfsj", "发票数据恢复", "cb_xxjh_hfsj", 4, 1, 40, ""},
    {"00050003", "w_xxjh_bdfpsb", "数据抄报", "cb_xxjh_bdfpsb", 4, 2, 180, ""},
    {"00050005", "w_xxjh_bdfpgx", "税控盘信息更新", "cb_xxjh_bdfpg", 4, 3, 280, ""},
    {"00050007", "w_xxjh_fpcx_kjrq", "上传发票日期查询", "cb_xxjh_fpcx_kjrq", 4, 4, 290, ""},
    {"00050009", "w_xxjh_fpcx_fphm", "上传发票号码查询", "cb_xxjh_fpcx_fphm", 4, 5, 210, ""},
    {"00050011", "w_skcx_skpcx", "税控盘数据查询", "cb_skcx_skpcx", 4, 6, 270, ""},
    {"00050013", "w_xxjh_wsfpsb", "网上数据抄报", "cb_xxjh_wsfpsb", 4, 7, 260, ""},
    {"00050015", "w_xxjh_sjtb", "数据同步", "cb_xxjh_sjtb", 4, 8, 320, ""},
    {"00060001", "w_skcx_yhjbxx", "用户信息查询", "cb_skcx_yhjbxx", 5, 1, 110, ""},
    {"00060003", "w_skcx_jksj", "监控数据查询", "cb_skcx_jksj", 5, 2, 250, ""},
    {"00060005", "w_skcx_syzk", "税控盘使用状况", "cb_skcx_syzk", 5, 3, 310, ""},
    {"00060007", "w_skcx_fpdxx", "发票段查询", "cb_skcx_fpdxx", 5, 4, 300, ""},
    {"00070001", "w_print_setup", "打印参数设置", "cb_print_setup", 5, 7, 170, ""},
    {"00070003", "w_public_cssz", "抄报网址设置", "cb_public_cssz", 5, 8, 290, ""},
    {"00080001", "w_cyxx_nsr_lb", "纳税人信息", "cb_cyxx_nsr_lb", 2, 7, 100, "1"},
    {"00080003", "w_cyxx_xmlb_lb", "费用项目信息", "cb_cyxx_xmlb_lb", 2, 8, 240, nullptr},
};

} // namespace

std::span<const ModuleCode> moduleCodeTable() { return kCodes; }

std::string classOfModuleCode(const std::string& code)
{
    for (const ModuleCode& c : kCodes)
        if (code == c.code) return c.className;
    return {};
}

void registerModuleWindow(const std::string& className, WindowFactory factory)
{
    rt::registerWindowClass(className, std::move(factory));
}

void unregisterModuleWindow(const std::string& className) { rt::unregisterWindowClass(className); }

bool moduleWindowExists(const std::string& className) { return rt::windowClassExists(className); }

std::unique_ptr<rt::Window> createModuleWindow(const std::string& className) { return rt::createWindow(className); }

void openPrintSetup(rt::Window& opener)
{
    opener.hide();
    if (std::unique_ptr<rt::Window> w = createModuleWindow("w_print_setup")) {
        rt::open(*w, &opener);
        if (w->isOpen()) rt::close(*w);
    } else {
        rt::messagebox("错误信息", "此功能目前无法使用！", rt::Icon::StopSign);
    }
    opener.show();
}

} // namespace fiinvoice
