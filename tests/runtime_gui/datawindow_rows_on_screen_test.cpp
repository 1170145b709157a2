// What the data-window layer gives code that draws its own rows: per-row
// attribute expressions, objects destroyed by modify, the first and last row
// shown, scrolling a row at a time, the object under the pointer and band
// heights below zero.
#include "runtime/dwdef.h"
#include "runtime/gui/units.h"
#include "tests/support/datawindow_fixture.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPainter>

namespace {

rt::DataWindowDefPtr rowsDef()
{
    rt::DataWindowDef d;
    d.name = "d_rows_on_screen";
    d.columns = {rt::ColumnDef::text("name", 20)};
    d.presentation = rt::Presentation::Freeform;
    d.bands = {{"header", 40}, {"detail", 200}, {"summary", 0}, {"footer", 0}};
    rt::ObjectDef mark = rt::ObjectDef::label("t_mark", "detail", "·", 0, 0, 320, 100);
    mark.visible = false;
    mark.visibleExpr = "/* first shown row only */ IF (GetRow() = First(GetRow() FOR Page), 1, 0)";
    d.objects = {
        rt::ObjectDef::column("name", "detail", 0, 100, 640, 80),
        mark,
        rt::ObjectDef::label("t_head", "header", "head", 0, 0, 320, 40),
    };
    return rt::makeDef(std::move(d));
}

class RowsOnScreen : public fitest::DataWindowFixture<> {
protected:
    void SetUp() override
    {
        // 200 units a row in a control 800 units high: three rows and a bit.
        open(rowsDef(), "dw_1", 0, 0, 800, 800, [](rt::DataWindow& dw) {
            for (int i = 1; i <= 10; ++i) dw.setitem(dw.insertrow(0), "name", rt::Value("r" + std::to_string(i)));
        });
    }
    QPoint inRow(long row, int uy) const
    {
        const int header = int(rt::unitsToPixelsY(40) + 0.5), detail = int(rt::unitsToPixelsY(200) + 0.5);
        return QPoint(10, header + int(row - dw->firstVisibleRow()) * detail + int(rt::unitsToPixelsY(uy)));
    }
};

TEST_F(RowsOnScreen, ABorderTakesADefaultAndAnExpressionPerRow)
{
    EXPECT_EQ(dw->modify("name.Border='0~tIF (CurrentRow() = GetRow(), 5, 0)'"), "");
    EXPECT_EQ(dw->describe("name.border"), "0\tIF (CurrentRow() = GetRow(), 5, 0)");
    EXPECT_EQ(dw->store().setObjectProperty("name", "border", "6"), 1);
    EXPECT_EQ(dw->describe("name.border"), "6");
    EXPECT_NE(dw->modify("name.Border='9~t1'"), "");
    EXPECT_EQ(dw->describe("name.border"), "6");
}

TEST_F(RowsOnScreen, DestroyTakesAnObjectOutAndNamesOneThatIsNot)
{
    EXPECT_EQ(dw->modify("Destroy t_head"), "");
    EXPECT_EQ(dw->describe("t_head.x"), "!");
    EXPECT_NE(dw->modify("destroy t_head"), "");
    EXPECT_NE(dw->modify("Destroy"), "");
    // Destroying a column's object leaves the column's data.
    EXPECT_EQ(dw->modify("destroy column name"), "");
    EXPECT_EQ(dw->getitemstring(2, "name"), "r2");
}

TEST_F(RowsOnScreen, RowsShownScrollOneAtATime)
{
    EXPECT_EQ(dw->describe("DataWindow.FirstRowOnPage"), "1");
    const long last = std::stol(dw->describe("DataWindow.LastRowOnPage"));
    ASSERT_GE(last, 2);
    EXPECT_EQ(dw->describe("DataWindow.FirstRowOnPage DataWindow.LastRowOnPage name.x"),
              "1\n" + std::to_string(last) + "\n0");
    dw->setrow(last);
    EXPECT_EQ(dw->scrollnextrow(), last + 1);
    EXPECT_EQ(dw->getrow(), last + 1);
    EXPECT_EQ(dw->describe("DataWindow.FirstRowOnPage"), "2");
    EXPECT_EQ(dw->describe("DataWindow.LastRowOnPage"), std::to_string(last + 1));
    dw->setrow(2);
    EXPECT_EQ(dw->scrollpriorrow(), 1);
    EXPECT_EQ(dw->describe("DataWindow.FirstRowOnPage"), "1");
    EXPECT_EQ(dw->scrollpriorrow(), -1);
    dw->setrow(10);
    EXPECT_EQ(dw->scrollnextrow(), -1);
}

TEST_F(RowsOnScreen, TheObjectUnderThePointerSeesTheRowsShownAsItsPage)
{
    EXPECT_EQ(dw->getobjectatpointer(), "");
    dw->moveMouseTo(inRow(1, 50));
    EXPECT_EQ(dw->getobjectatpointer(), "t_mark\t1");
    dw->moveMouseTo(inRow(2, 50));
    EXPECT_EQ(dw->getobjectatpointer(), "");
    dw->moveMouseTo(inRow(2, 120));
    EXPECT_EQ(dw->getobjectatpointer(), "name\t2");
    dw->scrolltorow(1);
    dw->setrow(std::stol(dw->describe("DataWindow.LastRowOnPage")));
    dw->scrollnextrow();
    dw->moveMouseTo(inRow(2, 50));
    EXPECT_EQ(dw->getobjectatpointer(), "t_mark\t2");
    dw->moveMouseTo(QPoint(10, 2));
    EXPECT_EQ(dw->getobjectatpointer(), "t_head\t0");
}

TEST_F(RowsOnScreen, ABandHeightBelowZeroIsKeptAndTakesNoRoom)
{
    EXPECT_EQ(dw->modify("DataWindow.Header.Height=-3"), "");
    EXPECT_EQ(dw->describe("DataWindow.Header.Height"), "-3");
    // The first row now starts at the top.
    dw->moveMouseTo(QPoint(10, int(rt::unitsToPixelsY(120))));
    EXPECT_EQ(dw->getobjectatpointer(), "name\t1");
}

TEST_F(RowsOnScreen, ARowsObjectsAreDrawnWithinItsBand)
{
    // An object reaching past its band would paint over the next row.
    EXPECT_EQ(dw->modify("name.Y=180 name.Height=200 name.Border=2"), "");
    auto* view = static_cast<QAbstractScrollArea*>(dw->widget());
    QImage shot(view->viewport()->size(), QImage::Format_RGB32);
    shot.fill(Qt::white);
    view->viewport()->render(&shot);
    const int header = int(rt::unitsToPixelsY(40) + 0.5), detail = int(rt::unitsToPixelsY(200) + 0.5);
    // Row 3's band from its top to where row 2's box would run on: white (row
    // 1, the current one, has the edit field over it).
    for (int y = header + 2 * detail + 2; y < header + 2 * detail + 30; ++y)
        EXPECT_EQ(shot.pixelColor(2, y), QColor(Qt::white)) << y;
}

} // namespace
