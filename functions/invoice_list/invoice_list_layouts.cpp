#include "functions/invoice_list/invoice_list_layouts.h"

#include "functions/invoice_list/header_grid.h"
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

std::vector<HeaderGridColumn> listColumns()
{
    std::vector<HeaderGridColumn> shown = commonHeaderGridColumns();
    shown.push_back({"kpsj", "开票时间", 480, true});
    return shown;
}

rt::DataWindowDefPtr grid(const char* name, bool shorter)
{
    return headerGrid(name, d_qdgl_fpqd_retrieve_01()->columns, listColumns(), shorter,
                      [](const HeaderGridColumn& s, rt::ColumnDef& c, rt::ObjectDef&) {
                          const std::string column = s.column;
                          if (c.type == rt::ColType::DateTime)
                              c.format = column == "kpsj" ? "yyyy-mm-dd hh:mm:ss" : "yyyy-mm-dd";
                          if (c.type == rt::ColType::Decimal) c.format = column == "slv" ? "0" : "#,##0.00";
                      });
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
