#include "functions/batch/batch_layouts.h"

#include "invoice/invoice_layouts.h"

#include <mutex>
#include <string>

namespace fifunctions {

namespace {

const rt::FontDef kListFont{"宋体", 10};

struct Shown {
    const char* column;
    const char* header;
    int width;
    rt::Align align;
    const char* format;   // "" shows the value as it is
};

// A read-only grid: titles centred in raised cells over one line per row.
class GridBuilder {
public:
    explicit GridBuilder(rt::DataWindowDef& d) : d_(d)
    {
        d_.presentation = rt::Presentation::Grid;
        d_.bands = {{"header", 80}, {"detail", 80}, {"summary", 0}, {"footer", 0}};
    }
    void add(rt::ObjectDef cell, const char* header, int width)
    {
        rt::ObjectDef title = rt::ObjectDef::label(cell.name + "_t", "header", header, x_, 8, width, 64);
        title.align = rt::Align::Center;
        title.border = rt::Border::Raised;
        title.font = kListFont;
        cell.x = x_;
        cell.y = 8;
        cell.width = width;
        cell.height = 64;
        cell.font = kListFont;
        d_.objects.push_back(std::move(title));
        d_.objects.push_back(std::move(cell));
        x_ += width + 14;
    }
    void column(const Shown& s)
    {
        rt::ObjectDef cell = rt::ObjectDef::column(s.column, "detail", 0, 0, 0, 0);
        cell.align = s.align;
        cell.format = s.format;
        add(std::move(cell), s.header, s.width);
    }

private:
    rt::DataWindowDef& d_;
    int x_ = 14;
};

using rt::Align;

const Shown kInvoiceList[] = {
    {"xzbz", "选择", 201, Align::Center, ""},
    {"shrmc", "收货人名称", 1001, Align::Left, ""},
    {"shrdm", "收货人识别号", 699, Align::Left, ""},
    {"fhrmc", "发货人名称", 1001, Align::Left, ""},
    {"fhrdm", "发货人识别号", 699, Align::Left, ""},
    {"spfmc", "受票方名称", 1001, Align::Left, ""},
    {"spfdm", "受票方识别号", 699, Align::Left, ""},
    {"hjje", "合计金额", 617, Align::Right, "###,##0.00"},
    {"slv", "税率（%）", 402, Align::Right, "[general]"},
    {"se", "税额", 617, Align::Right, "###,##0.00"},
    {"jshj", "价税合计", 617, Align::Right, "###,##0.00"},
    {"dz", "起运地、经由、到达地", 1001, Align::Left, ""},
    {"czch", "车种车号", 800, Align::Left, ""},
    {"ccdw", "车船吨位", 800, Align::Left, ""},
    {"skr", "收款人", 617, Align::Left, ""},
    {"fhr", "复核人", 617, Align::Left, ""},
    {"kpr", "开票人", 617, Align::Left, ""},
};

rt::DataWindowDefPtr invoiceList()
{
    rt::DataWindowDef d;
    d.name = "d_plkj_plkj";
    d.columns = fiinvoice::invoiceTableColumns("ta000101");
    for (rt::ColumnDef& c : d.columns) {
        // Filled from the imported rows, never retrieved nor saved.
        c.updatable = false;
        c.protect = true;
        c.visible = false;
    }
    GridBuilder g(d);
    rt::ObjectDef number = rt::ObjectDef::compute("compute_1", "detail", "getrow()", 0, 0, 0, 0);
    number.align = Align::Center;
    number.format = "[general]";
    g.add(std::move(number), "序号", 201);
    for (const Shown& s : kInvoiceList) {
        rt::ColumnDef& c = d.columns[std::size_t(d.columnIndex(s.column))];
        c.visible = true;
        if (std::string(s.column) == "xzbz") {
            // The only column the clerk changes, and only through the click
            // handler: the grid itself never edits it, so that one click
            // flips the tick exactly once.
            c.edit.style = rt::EditStyle::CheckBox;
            c.edit.onValue = rt::Value(std::string("1"));
            c.edit.offValue = rt::Value(std::string("0"));
        }
        g.column(s);
    }
    return rt::makeDef(std::move(d));
}

struct ResultColumn {
    Shown shown;
    int length;   // 0: an amount with two places
};

rt::DataWindowDefPtr resultList(const char* name, std::initializer_list<ResultColumn> columns)
{
    rt::DataWindowDef d;
    d.name = name;
    for (const ResultColumn& c : columns)
        d.columns.push_back(c.length ? rt::ColumnDef::text(c.shown.column, c.length)
                                     : rt::ColumnDef::decimal(c.shown.column, 2));
    for (rt::ColumnDef& c : d.columns) c.protect = true;
    GridBuilder g(d);
    for (const ResultColumn& c : columns) g.column(c.shown);
    return rt::makeDef(std::move(d));
}

} // namespace

rt::DataWindowDefPtr d_plkj_plkj()
{
    static const auto def = invoiceList();
    return def;
}

rt::DataWindowDefPtr d_plkj_plkj_czjg()
{
    static const auto def = resultList("d_plkj_plkj_czjg", {
        {{"xh", "序号", 201, Align::Center, ""}, 20},
        {{"shrmc", "收货人", 1001, Align::Left, ""}, 200},
        {{"shrdm", "收货人识别号", 699, Align::Center, ""}, 40},
        {{"fhrmc", "发货人", 1001, Align::Left, ""}, 200},
        {{"fhrdm", "发货人识别号", 699, Align::Center, ""}, 40},
        {{"hjje", "合计金额", 617, Align::Right, "###,##0.00"}, 0},
        {{"se", "税额", 617, Align::Right, "###,##0.00"}, 0},
        {{"jshj", "价税合计", 617, Align::Right, "###,##0.00"}, 0},
        {{"czjg", "操作结果", 402, Align::Center, ""}, 200},
        {{"fpdm", "对应发票代码", 471, Align::Center, ""}, 30},
        {{"fphm", "对应发票号码", 471, Align::Center, ""}, 30},
        {{"sbyy", "失  败  原  因", 2002, Align::Left, ""}, 200},
    });
    return def;
}

rt::DataWindowDefPtr d_plkj_fzkj_czjg()
{
    static const auto def = resultList("d_plkj_fzkj_czjg", {
        {{"xh", "序号", 201, Align::Center, ""}, 20},
        {{"fpdm_old", "原始发票代码", 471, Align::Center, ""}, 30},
        {{"fphm_old", "原始发票号码", 471, Align::Center, ""}, 30},
        {{"czjg", "操作结果", 402, Align::Center, ""}, 100},
        {{"fpdm_new", "对应发票代码", 471, Align::Center, ""}, 30},
        {{"fphm_new", "对应发票号码", 471, Align::Center, ""}, 30},
        {{"sbyy", "失  败  原  因", 2002, Align::Left, ""}, 200},
    });
    return def;
}

void registerBatchLayouts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        fiinvoice::registerInvoiceLayouts();
        for (auto f : {d_plkj_plkj, d_plkj_plkj_czjg, d_plkj_fzkj_czjg}) rt::registerDef(f());
    });
}

} // namespace fifunctions
