#include "functions/invoice_list/invoice_list_layouts.h"

#include "services/table_directory.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fifunctions {

namespace {

rt::ColumnDef columnOf(const svc::FieldDef& f)
{
    const std::string type = f.type;
    if (type == "TIMESTAMP") return rt::ColumnDef::datetime(f.name);
    if (type == "CURRENCY" || type == "DOUBLE") return rt::ColumnDef::decimal(f.name, 4);
    if (type == "INTEGER") return rt::ColumnDef::integer(f.name);
    return rt::ColumnDef::text(f.name, 255);
}

// The table's columns, all of them or those named, in the table's order.
std::vector<rt::ColumnDef> tableColumns(const char* table, const std::vector<std::string>& only = {})
{
    std::vector<rt::ColumnDef> cols;
    for (const svc::FieldDef& f : svc::moduleTableFields(table))
        if (only.empty() || std::find(only.begin(), only.end(), f.name) != only.end()) cols.push_back(columnOf(f));
    return cols;
}

rt::DataWindowDefPtr store(const char* name, std::vector<rt::ColumnDef> cols)
{
    rt::DataWindowDef d;
    d.name = name;
    d.columns = std::move(cols);
    return rt::makeDef(std::move(d));
}

struct Shown {
    const char* column;
    const char* header;
    int width;
    bool inShort;   // shown by the shorter layout too
};

const Shown kShown[] = {
    {"kprq", "开票日期", 320, true},         {"jddm", "发票代码", 380, true},
    {"jdhm", "发票号码", 300, true},         {"jqbh", "机器编号", 380, true},
    {"hjje", "合计金额", 320, true},         {"slv", "税率（%）", 240, true},
    {"se", "税额", 300, true},               {"jshj", "价税合计", 320, true},
    {"shrmc", "收货人名称", 700, true},      {"shrdm", "收货人识别号", 500, true},
    {"fhrmc", "发货人名称", 700, true},      {"fhrdm", "发货人识别号", 500, true},
    {"spfmc", "受票方名称", 700, true},      {"spfdm", "受票方识别号", 500, true},
    {"cyrmc", "承运人名称", 700, false},     {"cyrdm", "承运人识别号", 500, false},
    {"swjgmc", "主管税务机关名称", 600, false}, {"swjgdm", "主管税务机关代码", 400, false},
    {"dz", "起运地、经由、到达地", 800, false}, {"czch", "车种车号", 400, false},
    {"ccdw", "车船吨位", 300, false},        {"qtxm1", "运输货物信息", 800, false},
    {"bz", "备注", 800, false},              {"skr", "收款人", 260, false},
    {"fhr", "复核人", 260, false},           {"kpr", "开票人", 260, true},
    {"kpsj", "开票时间", 480, true},
};

rt::DataWindowDefPtr grid(const char* name, bool shorter)
{
    rt::DataWindowDef d;
    d.name = name;
    d.columns = d_qdgl_fpqd_retrieve_01()->columns;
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
    for (const Shown& s : kShown) {
        if (shorter && !s.inShort) continue;
        rt::ColumnDef& c = d.columns[std::size_t(d.columnIndex(s.column))];
        c.visible = true;
        if (c.type == rt::ColType::DateTime) c.format = std::string(s.column) == "kpsj" ? "yyyy-mm-dd hh:mm:ss" : "yyyy-mm-dd";
        if (c.type == rt::ColType::Decimal) c.format = std::string(s.column) == "slv" ? "0" : "#,##0.00";
        add(rt::ObjectDef::label(std::string(s.column) + "_t", "header", s.header, x, 4, s.width, 64),
            rt::ObjectDef::column(s.column, "detail", x, 4, s.width, 64), s.width);
    }
    return rt::makeDef(std::move(d));
}

} // namespace

rt::DataWindowDefPtr d_qdgl_fpqd_retrieve_01()
{
    static const auto def = store("d_qdgl_fpqd_retrieve_01", tableColumns("ta000101"));
    return def;
}

rt::DataWindowDefPtr d_qdgl_fpqd_retrieve_02()
{
    static const auto def = store("d_qdgl_fpqd_retrieve_02",
                                  tableColumns("ta000102", {"jddm", "jdhm", "xh", "xmmc", "sjje", "sfhs", "bhsje"}));
    return def;
}

rt::DataWindowDefPtr d_qdgl_fpqd_retrieve_03()
{
    static const auto def = store("d_qdgl_fpqd_retrieve_03",
                                  tableColumns("ta000103", {"jddm", "jdhm", "xh", "xmmc", "sl_zl", "dwyj", "jflc",
                                                            "sjje", "sfhs", "bhsje"}));
    return def;
}

rt::DataWindowDefPtr d_qdgl_fpqd_save_01()
{
    static const auto def = grid("d_qdgl_fpqd_save_01", true);
    return def;
}

rt::DataWindowDefPtr d_qdgl_fpqd_save_02()
{
    static const auto def = grid("d_qdgl_fpqd_save_02", false);
    return def;
}

} // namespace fifunctions
