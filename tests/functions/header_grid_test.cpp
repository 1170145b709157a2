// The shared invoice header grid: which columns the shorter and the full
// layout show, where each cell stands, and that a list's own dressing
// reaches only the columns it shows.
#include "functions/invoice_list/header_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fifunctions;

namespace {

std::vector<rt::ColumnDef> rowColumns()
{
    return {rt::ColumnDef::text("jddm", 12), rt::ColumnDef::decimal("hjje", 2), rt::ColumnDef::text("bz", 200),
            rt::ColumnDef::text("secret", 20)};
}

const std::vector<HeaderGridColumn> kShown = {
    {"jddm", "发票代码", 380, true}, {"hjje", "合计金额", 320, true}, {"bz", "备注", 800, false}};

const rt::ObjectDef* object(const rt::DataWindowDef& d, const std::string& name)
{
    for (const rt::ObjectDef& o : d.objects)
        if (o.name == name) return &o;
    return nullptr;
}

} // namespace

TEST(HeaderGrid, ShorterLayoutShowsOnlyItsColumnsAndKeepsTheRestHidden)
{
    const struct {
        bool shorter;
        std::vector<std::string> visible;
    } cases[] = {{true, {"jddm", "hjje"}}, {false, {"jddm", "hjje", "bz"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shorter ? "shorter" : "full");
        std::vector<std::string> dressed;
        const rt::DataWindowDefPtr d =
            headerGrid("g", rowColumns(), kShown, c.shorter,
                       [&](const HeaderGridColumn& s, rt::ColumnDef&, rt::ObjectDef&) { dressed.push_back(s.column); });
        EXPECT_EQ(dressed, c.visible);
        ASSERT_EQ(d->columns.size(), 4u);   // every row column stays, shown or not
        std::vector<std::string> visible;
        for (const rt::ColumnDef& col : d->columns) {
            EXPECT_TRUE(col.protect) << col.name;
            if (col.visible) visible.push_back(col.name);
        }
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(object(*d, "bz") != nullptr, !c.shorter);
        EXPECT_EQ(object(*d, "secret"), nullptr);
    }
}

TEST(HeaderGrid, CellsFollowTheRowNumberLeftToRightWithTheirDressing)
{
    const rt::DataWindowDefPtr d =
        headerGrid("g", rowColumns(), kShown, false, [](const HeaderGridColumn& s, rt::ColumnDef& c, rt::ObjectDef& cell) {
            if (std::string(s.column) == "hjje") {
                c.format = "#,##0.00";
                cell.align = rt::Align::Right;
            }
        });
    const rt::ObjectDef* xh = object(*d, "compute_xh");
    ASSERT_NE(xh, nullptr);
    EXPECT_EQ(xh->x, 9);
    EXPECT_EQ(xh->expression, "getrow()");
    const struct {
        const char* column;
        int x;
        rt::Align align;
    } cells[] = {{"jddm", 178, rt::Align::Left}, {"hjje", 567, rt::Align::Right}, {"bz", 896, rt::Align::Left}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.column);
        const rt::ObjectDef* cell = object(*d, c.column);
        const rt::ObjectDef* caption = object(*d, std::string(c.column) + "_t");
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(cell->x, c.x);
        EXPECT_EQ(caption->x, c.x);
        EXPECT_EQ(cell->align, c.align);
        EXPECT_EQ(caption->align, rt::Align::Center);
        EXPECT_EQ(caption->border, rt::Border::Raised);
    }
    EXPECT_EQ(d->columns[std::size_t(d->columnIndex("hjje"))].format, "#,##0.00");
}
