#include "functions/copy/copy_layouts.h"

#include "functions/batch/batch_layouts.h"
#include "invoice/invoice_layouts.h"

#include <mutex>
#include <string>

namespace fifunctions {

namespace {

struct Shown {
    const char* column;
    const char* header;
    int width;
};

const Shown kShown[] = {
    {"xzbz", "选择", 201},
    {"kprq", "开票日期", 560},
    {"jddm", "发票代码", 402},
    {"jdhm", "发票号码", 329},
    {"jqbh", "机器编号", 402},
    {"hjje", "合计金额", 402},
    {"slv", "税率（%）", 302},
    {"se", "税额", 402},
    {"jshj", "价税合计", 402},
    {"shrmc", "收货人名称", 1001},
    {"shrdm", "收货人识别号", 600},
    {"fhrmc", "发货人名称", 1001},
    {"fhrdm", "发货人识别号", 600},
    {"spfmc", "受票方名称", 1001},
    {"spfdm", "受票方识别号", 600},
    {"cyrmc", "承运人名称", 1001},
    {"cyrdm", "承运人识别号", 600},
    {"swjgmc", "主管税务机关名称", 800},
    {"swjgdm", "主管税务机关代码", 500},
    {"dz", "起运地、经由、到达地", 1001},
    {"czch", "车种车号", 500},
    {"ccdw", "车船吨位", 402},
    {"qtxm1", "运输货物信息", 1001},
    {"bz", "备注", 1001},
    {"skr", "收款人", 302},
    {"fhr", "复核人", 302},
    {"kpr", "开票人", 302},
    {"fpbz", "发票状态", 302},
    {"skm", "密码区", 1001},
    {"dkdwmc", "代开单位名称", 1001},
    {"dkdwdm", "代开单位代码", 600},
    {"qyd", "起运地", 500},
    {"jyd", "经由", 500},
    {"ddd", "到达地", 500},
    {"qtxm2", "其他项目２", 800},
    {"xmje1", "项目金额１", 402},
    {"xmje2", "项目金额２", 402},
    {"wspzhm", "完税凭证号码", 500},
    {"tzdh", "通知单号", 500},
    {"dkbz", "抵扣标志", 302},
    {"fplx", "发票类型", 302},
    {"kplx", "开票类型", 302},
    {"zfrq", "作废日期", 560},
    {"zfsj", "作废时间", 560},
    {"zfr", "作废人", 302},
    {"tpdm", "原始发票代码", 402},
    {"tphm", "原始发票号码", 402},
    {"fpbm", "发票编码", 302},
    {"string1", "字符串１", 402},
    {"string2", "字符串２", 402},
    {"string3", "字符串３", 402},
    {"string4", "字符串４", 402},
    {"string5", "字符串５", 402},
    {"numeric1", "数值１", 402},
    {"numeric2", "数值２", 402},
    {"numeric3", "数值３", 402},
    {"date1", "日期１", 560},
    {"date2", "日期２", 560},
    {"date3", "日期３", 560},
    {"kpsj", "开票时间", 560},
};

rt::DataWindowDefPtr copyList()
{
    rt::DataWindowDef d;
    d.name = "d_plkj_fzkj";
    d.columns = fiinvoice::invoiceTableColumns("ta000101");
    std::string list;
    for (const rt::ColumnDef& c : d.columns) list += (list.empty() ? "" : ", ") + c.name;
    d.select = "SELECT " + list +
               " FROM ta000101 WHERE dkdwdm = ? AND fpbz = '0' AND kprq >= ? AND kprq <= ?"
               " ORDER BY kprq, jddm, jdhm";
    d.arguments = {{"as_dkdwdm", rt::ColType::String},
                   {"adt_kprq_qs", rt::ColType::DateTime},
                   {"adt_kprq_zz", rt::ColType::DateTime}};
    d.presentation = rt::Presentation::Grid;
    d.bands = {{"header", 80}, {"detail", 80}, {"summary", 0}, {"footer", 0}};
    for (rt::ColumnDef& c : d.columns) {
        c.updatable = false;
        c.protect = true;
        c.visible = false;
        c.format = c.type == rt::ColType::DateTime ? "[shortdate] [time]" : "[general]";
    }
    int x = 14;
    const auto add = [&](rt::ObjectDef cell, const char* header, int width) {
        rt::ObjectDef title = rt::ObjectDef::label(cell.name + "_t", "header", header, x, 8, width, 64);
        title.align = rt::Align::Center;
        title.border = rt::Border::Raised;
        cell.x = x;
        cell.y = 8;
        cell.width = width;
        cell.height = 64;
        d.objects.push_back(std::move(title));
        d.objects.push_back(std::move(cell));
        x += width + 14;
    };
    rt::ObjectDef number = rt::ObjectDef::compute("compute_1", "detail", "getrow()", 0, 0, 0, 0);
    number.align = rt::Align::Center;
    number.format = "[general]";
    add(std::move(number), "序号", 201);
    for (const Shown& s : kShown) {
        rt::ColumnDef& c = d.columns[std::size_t(d.columnIndex(s.column))];
        c.visible = true;
        c.headerText = s.header;
        rt::ObjectDef cell = rt::ObjectDef::column(s.column, "detail", 0, 0, 0, 0);
        cell.format = c.format;
        const std::string name = s.column;
        if (name == "xzbz") {
            // The only column the clerk changes, and only through the click
            // handler: the grid itself never edits it, so that one click
            // flips the tick exactly once.
            c.edit.style = rt::EditStyle::CheckBox;
            c.edit.onValue = rt::Value(std::string("1"));
            c.edit.offValue = rt::Value(std::string("0"));
            c.format.clear();
            cell.format.clear();
            cell.align = rt::Align::Center;
        } else if (name == "fpbz") {
            c.edit.style = rt::EditStyle::CodeTable;
            c.edit.codeTable = {{"正数", "0"}, {"作废", "1"}, {"负数", "2"}};
            cell.align = rt::Align::Center;
        } else if (c.type == rt::ColType::Decimal || c.type == rt::ColType::Number || c.type == rt::ColType::Long) {
            cell.align = rt::Align::Right;
        }
        add(std::move(cell), s.header, s.width);
    }
    return rt::makeDef(std::move(d));
}

} // namespace

rt::DataWindowDefPtr d_plkj_fzkj()
{
    static const auto def = copyList();
    return def;
}

void registerCopyLayouts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerBatchLayouts();
        rt::registerDef(d_plkj_fzkj());
    });
}

} // namespace fifunctions
