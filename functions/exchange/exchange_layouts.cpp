#include "functions/exchange/exchange_layouts.h"

#include "functions/invoice_list/header_grid.h"
#include "invoice/invoice_layouts.h"

#include <string>

namespace fifunctions {

namespace {

std::vector<HeaderGridColumn> restoreColumns()
{
    std::vector<HeaderGridColumn> shown = commonHeaderGridColumns();
    shown.push_back({"fpbz", "发票状态", 240, true});
    return shown;
}

rt::DataWindowDefPtr restoreList(const char* name, bool shorter)
{
    // The columns of the header store, so that the list can share its rows.
    std::vector<rt::ColumnDef> columns = d_xxjh_hfsj_update_01()->columns;
    for (auto& c : columns) c.tabOrder = 0;
    return headerGrid(name, std::move(columns), restoreColumns(), shorter,
                      [](const HeaderGridColumn& s, rt::ColumnDef& c, rt::ObjectDef& cell) {
                          c.headerText = s.header;
                          if (c.type == rt::ColType::DateTime) c.format = "yyyy-mm-dd";
                          if (c.type == rt::ColType::Decimal) c.format = "###,##0.00";
                          if (c.type == rt::ColType::Decimal || c.type == rt::ColType::Number)
                              cell.align = rt::Align::Right;
                          if (std::string(s.column) == "fpbz") {
                              c.edit.style = rt::EditStyle::CodeTable;
                              c.edit.codeTable = {{"正数", "0"}, {"作废", "1"}, {"负数", "2"}};
                              cell.align = rt::Align::Center;
                          }
                      });
}

} // namespace

rt::DataWindowDefPtr d_xxjh_hfsj_update_01()
{
    static const auto def = fiinvoice::invoiceRows("d_xxjh_hfsj_update_01", "ta000101", false);
    return def;
}

rt::DataWindowDefPtr d_xxjh_hfsj_update_02()
{
    static const auto def = fiinvoice::invoiceRows("d_xxjh_hfsj_update_02", "ta000102", false);
    return def;
}

rt::DataWindowDefPtr d_xxjh_hfsj_update_03()
{
    static const auto def = fiinvoice::invoiceRows("d_xxjh_hfsj_update_03", "ta000103", false);
    return def;
}

rt::DataWindowDefPtr d_xxjh_hfsj_save_01()
{
    static const auto def = restoreList("d_xxjh_hfsj_save_01", true);
    return def;
}

rt::DataWindowDefPtr d_xxjh_hfsj_save_02()
{
    static const auto def = restoreList("d_xxjh_hfsj_save_02", false);
    return def;
}

rt::DataWindowDefPtr d_xxjh_fpcx()
{
    static const auto def = [] {
        rt::DataWindowDef d;
        d.name = "d_xxjh_fpcx";
        rt::ColumnDef fpbz = rt::ColumnDef::text("fpbz", 1);
        fpbz.edit.style = rt::EditStyle::CodeTable;
        fpbz.edit.codeTable = {{"是", "1"}, {"否", "0"}};
        d.columns = {rt::ColumnDef::text("fpdm", 20).protectedCol(), rt::ColumnDef::text("fphm", 20).protectedCol(),
                     fpbz.protectedCol()};
        d.presentation = rt::Presentation::Grid;
        d.bands = {{"header", 76}, {"detail", 60}, {"summary", 0}, {"footer", 0}};
        auto heading = [](const char* n, const char* t, int x, int w) {
            rt::ObjectDef o = rt::ObjectDef::label(n, "header", t, x, 4, w, 64);
            o.align = rt::Align::Center;
            o.border = rt::Border::Raised;
            return o;
        };
        rt::ObjectDef xh = rt::ObjectDef::compute("compute_1", "detail", "getrow()", 5, 0, 256, 60);
        xh.format = "[GENERAL]";
        d.objects = {heading("t_xh", "序号", 5, 256),     xh,
                     heading("fpdm_t", "发票代码", 274, 800), rt::ObjectDef::column("fpdm", "detail", 274, 0, 800, 60),
                     heading("fphm_t", "发票号码", 1088, 800), rt::ObjectDef::column("fphm", "detail", 1088, 0, 800, 60),
                     heading("fpbz_t", "是否已抄报", 1902, 809),
                     rt::ObjectDef::column("fpbz", "detail", 1902, 0, 809, 60)};
        for (auto& o : d.objects)
            if (o.kind == rt::ObjectKind::Column) o.format = "[general]";
        return rt::makeDef(std::move(d));
    }();
    return def;
}

} // namespace fifunctions
