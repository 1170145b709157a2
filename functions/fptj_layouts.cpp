// The result layouts of the statistics tables: a row number, the grouping
// column(s), the count and the three sums, and a totals line under them.
#include "functions/w_fptj_table.h"

#include <mutex>

namespace fifunctions {

namespace {

constexpr int kRowHeight = 72;

struct KeyColumn {
    const char* name;
    const char* header;
    int width;
};

rt::DataWindowDefPtr makeLayout(const char* name, std::vector<KeyColumn> keys, const char* totalUnder)
{
    rt::DataWindowDef d;
    d.name = name;
    for (const KeyColumn& k : keys) d.columns.push_back(rt::ColumnDef::text(k.name, 255).header(k.header));
    d.columns.push_back(rt::ColumnDef::integer("fpsl").fmt("###,##0").header("发票数量"));
    for (const char* c : {"hjje", "se", "jshj"}) d.columns.push_back(rt::ColumnDef::decimal(c, 2).fmt("###,##0.00"));
    d.bands = {{"header", 84}, {"detail", 80}, {"summary", 84}, {"footer", 0}};

    rt::FontDef font;   // 宋体 9 pt
    auto add = [&](rt::ObjectDef o) {
        o.font = font;
        d.objects.push_back(std::move(o));
    };
    int x = 9;
    add(rt::ObjectDef::label("t_xh", "header", "序号", x, 4, 160, kRowHeight).aligned(rt::Align::Center));
    add(rt::ObjectDef::compute("compute_xh", "detail", "getrow()", x, 4, 160, kRowHeight).aligned(rt::Align::Center));
    x += 169;
    for (const KeyColumn& k : keys) {
        add(rt::ObjectDef::label(std::string(k.name) + "_t", "header", k.header, x, 4, k.width, kRowHeight)
                .aligned(rt::Align::Center));
        add(rt::ObjectDef::column(k.name, "detail", x, 4, k.width, kRowHeight));
        if (std::string(k.name) == totalUnder)
            add(rt::ObjectDef::label(std::string(k.name) + "_sum", "summary", "合计：", x, 4, k.width, kRowHeight)
                    .aligned(rt::Align::Right));
        x += k.width + 9;
    }
    const struct {
        const char* col;
        const char* header;
        const char* format;
        int width;
    } figures[] = {
        {"fpsl", "发票数量", "###,##0", 420},
        {"hjje", "合计金额", "###,##0.00", 560},
        {"se", "税额", "###,##0.00", 500},
        {"jshj", "价税合计", "###,##0.00", 560},
    };
    for (const auto& f : figures) {
        add(rt::ObjectDef::label(std::string(f.col) + "_t", "header", f.header, x, 4, f.width, kRowHeight)
                .aligned(rt::Align::Center));
        rt::ObjectDef col = rt::ObjectDef::column(f.col, "detail", x, 4, f.width, kRowHeight).aligned(rt::Align::Right);
        col.format = f.format;
        add(std::move(col));
        rt::ObjectDef sum = rt::ObjectDef::compute(std::string(f.col) + "_sum", "summary",
                                                   std::string("sum(  ") + f.col + "  for all )", x, 4, f.width, kRowHeight)
                                .aligned(rt::Align::Right);
        sum.format = f.format;
        add(std::move(sum));
        x += f.width + 9;
    }
    return rt::makeDef(std::move(d));
}

} // namespace

rt::DataWindowDefPtr statisticsLayout(const std::string& name)
{
    static std::once_flag once;
    std::call_once(once, [] {
        rt::registerDef(makeLayout("d_fptj_nsr", {{"nsrmc", "纳税人", 1150}, {"nsrdm", "纳税人识别号", 700}}, "nsrdm"));
        rt::registerDef(makeLayout("d_fptj_kjrq", {{"kprq", "开票日期", 600}}, "kprq"));
        rt::registerDef(makeLayout("d_fptj_fpdm", {{"fpdm", "发票代码", 600}}, "fpdm"));
    });
    return rt::findDef(name);
}

} // namespace fifunctions
