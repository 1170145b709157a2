#include "functions/invoice_list/header_grid.h"

#include <string>
#include <utility>

namespace fifunctions {

const std::vector<HeaderGridColumn>& commonHeaderGridColumns()
{
    static const std::vector<HeaderGridColumn> columns = {
        {"kprq", "开票日期", 320, true},            {"jddm", "发票代码", 380, true},
        {"jdhm", "发票号码", 300, true},            {"jqbh", "机器编号", 380, true},
        {"hjje", "合计金额", 320, true},            {"slv", "税率（%）", 240, true},
        {"se", "税额", 300, true},                  {"jshj", "价税合计", 320, true},
        {"shrmc", "收货人名称", 700, true},         {"shrdm", "收货人识别号", 500, true},
        {"fhrmc", "发货人名称", 700, true},         {"fhrdm", "发货人识别号", 500, true},
        {"spfmc", "受票方名称", 700, true},         {"spfdm", "受票方识别号", 500, true},
        {"cyrmc", "承运人名称", 700, false},        {"cyrdm", "承运人识别号", 500, false},
        {"swjgmc", "主管税务机关名称", 600, false}, {"swjgdm", "主管税务机关代码", 400, false},
        {"dz", "起运地、经由、到达地", 800, false}, {"czch", "车种车号", 400, false},
        {"ccdw", "车船吨位", 300, false},           {"qtxm1", "运输货物信息", 800, false},
        {"bz", "备注", 800, false},                 {"skr", "收款人", 260, false},
        {"fhr", "复核人", 260, false},              {"kpr", "开票人", 260, true},
    };
    return columns;
}

const std::map<std::string, std::string>& hiddenHeaderTitles()
{
    static const std::map<std::string, std::string> t = {
        {"skm", "密码区"},        {"dkdwmc", "代开单位名称"}, {"dkdwdm", "代开单位代码"}, {"qyd", "起运地"},
        {"jyd", "经由"},          {"ddd", "到达地"},          {"qtxm2", "其他项目２"},     {"xmje1", "项目金额１"},
        {"xmje2", "项目金额２"},  {"wspzhm", "完税凭证号码"}, {"tzdh", "通知单号"},       {"dkbz", "抵扣标志"},
        {"fplx", "发票类型"},     {"kplx", "开票类型"},       {"zfrq", "作废日期"},       {"zfsj", "作废时间"},
        {"zfr", "作废人"},        {"tpdm", "原始发票代码"},   {"tphm", "原始发票号码"},   {"fpbm", "发票编码"},
        {"xzbz", "选择标志"},     {"string1", "字符串１"},    {"string2", "字符串２"},    {"string3", "字符串３"},
        {"string4", "字符串４"},  {"string5", "字符串５"},    {"numeric1", "数值１"},     {"numeric2", "数值２"},
        {"numeric3", "数值３"},   {"date1", "日期１"},        {"date2", "日期２"},        {"date3", "日期３"},
        {"kpsj", "开票时间"},     {"fpbz", "发票状态"},
    };
    return t;
}

rt::DataWindowDefPtr headerGrid(const char* name, std::vector<rt::ColumnDef> columns,
                                const std::vector<HeaderGridColumn>& shown, bool shorter,
                                const DressHeaderColumn& dress)
{
    rt::DataWindowDef d;
    d.name = name;
    d.columns = std::move(columns);
    d.presentation = rt::Presentation::Grid;
    d.bands = {{"header", 76}, {"detail", 76}, {"summary", 0}, {"footer", 0}};
    for (auto& c : d.columns) {
        c.visible = false;
        c.protect = true;
    }
    int x = 9;
    auto add = [&](rt::ObjectDef header, rt::ObjectDef cell, int width) {
        header.align = rt::Align::Center;
        header.border = rt::Border::Raised;
        d.objects.push_back(std::move(header));
        d.objects.push_back(std::move(cell));
        x += width + 9;
    };
    rt::ObjectDef xh = rt::ObjectDef::compute("compute_xh", "detail", "getrow()", x, 4, 160, 64);
    xh.format = "[GENERAL]";
    xh.align = rt::Align::Center;
    add(rt::ObjectDef::label("t_xh", "header", "序号", x, 4, 160, 64), xh, 160);
    for (const HeaderGridColumn& s : shown) {
        if (shorter && !s.inShort) continue;
        rt::ColumnDef& c = d.columns[std::size_t(d.columnIndex(s.column))];
        c.visible = true;
        rt::ObjectDef cell = rt::ObjectDef::column(s.column, "detail", x, 4, s.width, 64);
        if (dress) dress(s, c, cell);
        add(rt::ObjectDef::label(std::string(s.column) + "_t", "header", s.header, x, 4, s.width, 64),
            std::move(cell), s.width);
    }
    return rt::makeDef(std::move(d));
}

} // namespace fifunctions
