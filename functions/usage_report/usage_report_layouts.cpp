#include "functions/usage_report/usage_report_layouts.h"

#include <string>

namespace fifunctions {

namespace {

using rt::Align;
using rt::Border;
using rt::ObjectDef;

constexpr int kNumberWidth = 180;   // the row-number column
constexpr int kCountWidth = 220;
constexpr int kFirstWidth = 380;
constexpr int kRowHeight = 68;
constexpr int kLeft = 9;

ObjectDef cell(std::string name, std::string band, std::string text, int x, int y, int w, int h)
{
    return ObjectDef::label(std::move(name), std::move(band), std::move(text), x, y, w, h)
        .aligned(Align::Center)
        .bordered(Border::Box);
}

// The grid part both layouts share, its header rows starting at `top`.
rt::DataWindowDef reportGrid(const char* name, int top)
{
    rt::DataWindowDef d;
    d.name = name;
    d.presentation = rt::Presentation::Tabular;
    d.columns.push_back(rt::ColumnDef::text("fpdm", 20).protectedCol());
    for (const UsageColumns& s : usageColumns()) {
        d.columns.push_back(rt::ColumnDef::text(s.count, 20).protectedCol());
        d.columns.push_back(rt::ColumnDef::text(s.first, 20).protectedCol());
    }
    const int rows = 3 * kRowHeight;
    d.objects.push_back(cell("t_xh", "header", "\n序号", kLeft, top, kNumberWidth, rows));
    d.objects.push_back(cell("fpdm", "detail", "", kLeft, 0, kNumberWidth, kRowHeight));
    d.objects.back().kind = rt::ObjectKind::Column;
    int x = kLeft + kNumberWidth;
    int number = 1;
    for (std::size_t i = 0; i < usageColumns().size(); ++i) {
        const UsageColumns& s = usageColumns()[i];
        const std::string k = std::to_string(i + 1);
        d.objects.push_back(cell("t_section_" + k, "header", s.header, x, top, kCountWidth + kFirstWidth, kRowHeight));
        d.objects.push_back(cell(std::string(s.count) + "_t", "header", "份数", x, top + kRowHeight, kCountWidth, kRowHeight));
        d.objects.push_back(cell(std::string(s.first) + "_t", "header", "起始号码", x + kCountWidth, top + kRowHeight,
                                 kFirstWidth, kRowHeight));
        d.objects.push_back(cell("t_no_" + std::to_string(number), "header", std::to_string(number), x,
                                 top + 2 * kRowHeight, kCountWidth, kRowHeight));
        ++number;
        d.objects.push_back(cell("t_no_" + std::to_string(number), "header", std::to_string(number), x + kCountWidth,
                                 top + 2 * kRowHeight, kFirstWidth, kRowHeight));
        ++number;
        ObjectDef count = ObjectDef::column(s.count, "detail", x, 0, kCountWidth, kRowHeight).bordered(Border::Box);
        count.align = Align::Right;
        d.objects.push_back(count);
        d.objects.push_back(ObjectDef::column(s.first, "detail", x + kCountWidth, 0, kFirstWidth, kRowHeight)
                                .bordered(Border::Box)
                                .aligned(Align::Center));
        x += kCountWidth + kFirstWidth;
    }
    d.bands = {{"header", top + rows}, {"detail", kRowHeight}, {"summary", 0}, {"footer", 0}};
    return d;
}

} // namespace

const std::array<UsageColumns, 6>& usageColumns()
{
    static const std::array<UsageColumns, 6> cols{{
        {"期初库存", "qckc_fs", "qckc_qshm"},
        {"本期领购", "bqlg_fs", "bqlg_qshm"},
        {"本期开具", "bqkj_fs", "bqkj_qshm"},
        {"本期交回未开具数量", "bqjhwkj_fs", "bqjhwkj_qshm"},
        {"本期作废或遗失", "bqzfys_fs", "bqzfys_qshm"},
        {"期末库存", "qmkc_fs", "qmkc_qshm"},
    }};
    return cols;
}

rt::DataWindowDefPtr d_qdgl_fpbb_statis()
{
    static const auto def = rt::makeDef(reportGrid("d_qdgl_fpbb_statis", 0));
    return def;
}

rt::DataWindowDefPtr d_qdgl_fpbb_print()
{
    static const auto def = [] {
        constexpr int top = 560;   // the report header above the grid's header rows
        rt::DataWindowDef d = reportGrid("d_qdgl_fpbb_print", top);
        const int right = kLeft + kNumberWidth + 6 * (kCountWidth + kFirstWidth);
        auto label = [](const char* n, const char* text, int x, int y, int w, int h = 64) {
            return ObjectDef::label(n, "header", text, x, y, w, h);
        };
        d.objects.push_back(label("t_title", "发票领用存月报表", kLeft, 20, right - kLeft, 130)
                                .withFont({.face = "宋体", .size = 20, .weight = 700})
                                .aligned(Align::Center));
        const int half = (right - kLeft) / 2;
        const int col2 = kLeft + half;
        const struct {
            const char* labelName;
            const char* labelText;
            const char* valueName;
            int x, y, h;
        } fields[] = {
            {"t_ssrq_1", "所   属   期：", "t_ssrq", kLeft, 170, 64},
            {"t_zbrq_1", "制  表  日  期 ：", "t_zbrq", col2, 170, 64},
            {"t_dkdw_dm_1", "开票单位代码：", "t_dkdw_dm", kLeft, 240, 64},
            {"t_zgswjg_dm_1", "主管税务机关代码：", "t_zgswjg_dm", col2, 240, 64},
            {"t_dkdw_mc_1", "开票单位名称：", "t_dkdw_mc", kLeft, 310, 230},
            {"t_zgswjg_mc_1", "主管税务机关名称：", "t_zgswjg_mc", col2, 310, 230},
        };
        for (const auto& f : fields) {
            d.objects.push_back(label(f.labelName, f.labelText, f.x, f.y, 620));
            d.objects.push_back(label(f.valueName, "text", f.x + 630, f.y, half - 640, f.h));
        }
        const int fy = 8;
        d.objects.push_back(ObjectDef::label("t_page_1", "footer", "第", right - 900, fy, 80, 64));
        d.objects.push_back(ObjectDef::compute("compute_page", "footer", "page()", right - 820, fy, 120, 64).aligned(Align::Center));
        d.objects.push_back(ObjectDef::label("t_page_2", "footer", "页", right - 700, fy, 80, 64));
        d.objects.push_back(ObjectDef::label("t_pagecount_1", "footer", "共", right - 520, fy, 80, 64));
        d.objects.push_back(
            ObjectDef::compute("compute_pagecount", "footer", "pageCount()", right - 440, fy, 120, 64).aligned(Align::Center));
        d.objects.push_back(ObjectDef::label("t_pagecount_2", "footer", "页", right - 320, fy, 80, 64));
        for (auto& b : d.bands)
            if (b.name == "footer") b.height = 80;
        d.print.documentName = "发票领用存月报表";
        d.print.orientation = rt::Orientation::Landscape;
        d.print.paperSize = 9;
        d.print.marginLeft = d.print.marginRight = 200;
        d.print.marginTop = d.print.marginBottom = 150;
        return rt::makeDef(std::move(d));
    }();
    return def;
}

} // namespace fifunctions
