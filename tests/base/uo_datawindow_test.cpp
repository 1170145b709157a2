// The system's data-window control: Enter and page keys, header sort,
// silent errors, binding to the shared transaction.
#include "base/uo_datawindow.h"
#include "base/w_ancestor.h"
#include "runtime/gui/application.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"
#include "tests/support/datawindow_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

using rt::ColumnDef;
using rt::ObjectDef;

rt::DataWindowDefPtr headerDef()
{
    return rt::makeDef({
        .name = "d_test_header",
        .columns = {
            ColumnDef::text("shrmc", 255).tab(10),
            ColumnDef::text("dz", 255).tab(20),
            ColumnDef::text("bz", 255).tab(30),
            ColumnDef::text("kprq", 20),
            ColumnDef::text("jddm", 20),
        },
        .presentation = rt::Presentation::Grid,
        .bands = {{"header", 80}, {"detail", 80}, {"summary", 0}, {"footer", 0}},
        .objects = {
            ObjectDef::label("kprq_t", "header", "开票日期", 0, 4, 400, 64),
            ObjectDef::label("jddm_t", "header", "发票代码", 400, 4, 400, 64),
            ObjectDef::column("shrmc", "detail", 0, 4, 400, 64),
            ObjectDef::column("dz", "detail", 400, 4, 400, 64),
            ObjectDef::column("bz", "detail", 800, 4, 400, 64),
            ObjectDef::column("kprq", "detail", 1200, 4, 300, 64),
            ObjectDef::column("jddm", "detail", 1500, 4, 300, 64),
        },
    });
}

class UoDataWindowTest : public fitest::DataWindowFixture<uo_datawindow, w_ancestor> {
protected:
    void SetUp() override
    {
        open(headerDef(), "dw_data1", 0, 0, 2000, 1200, [](uo_datawindow& d) {
            const char* rows[][2] = {{"2024-03-02", "B"}, {"2024-01-05", "C"}, {"2024-02-11", "A"}};
            for (auto& r : rows) {
                const long n = d.insertrow(0);
                d.setitem(n, "kprq", r[0]);
                d.setitem(n, "jddm", r[1]);
            }
        });
    }
    void release() { dw->ue_lbuttonup(0, 10, 10); }
};

TEST_F(UoDataWindowTest, BoundToTheSharedTransaction)
{
    EXPECT_EQ(dw->store().transobject(), &rt::sqlca());
    EXPECT_EQ(dw->width(), 2000);   // the placing window's size over the class's 686 x 400
}

TEST_F(UoDataWindowTest, EnterMovesToTheNextColumnExceptInTheRemarks)
{
    EXPECT_EQ(position(), "1shrmc");
    dw->keyPress(Qt::Key_Return);
    EXPECT_EQ(position(), "1dz");
    dw->keyPress(Qt::Key_Enter);
    EXPECT_EQ(position(), "1bz");
    // In bz Enter neither moves on nor reaches the next row.
    dw->keyPress(Qt::Key_Return);
    EXPECT_EQ(position(), "1bz");
    // The control's own Enter (to the next row) never runs elsewhere either.
    dw->setcolumn("shrmc");
    dw->keyPress(Qt::Key_Return);
    EXPECT_EQ(position(), "1dz");
}

TEST_F(UoDataWindowTest, PageKeysMoveAColumnAfterTheirOwnHandling)
{
    // Page Down's own handling moves a page of rows (all three fit on one
    // page, so to the last row); the Tab behind it then moves a column.
    dw->keyPress(Qt::Key_PageDown);
    EXPECT_EQ(position(), "3shrmc");   // the Tab is queued, not yet handled
    rt::processPosted();
    EXPECT_EQ(position(), "3dz");
    dw->keyPress(Qt::Key_PageUp, Qt::ControlModifier);   // modifiers are not looked at
    rt::processPosted();
    EXPECT_EQ(position(), "1shrmc");
}

TEST_F(UoDataWindowTest, PageKeysTravelToThisControlOnly)
{
    // Another control that has the focus when the queued Tab arrives gets nothing.
    rt::SingleLineEdit other(host, "sle_other");
    dw->keyPress(Qt::Key_PageDown);
    QApplication::setActiveWindow(host.widget());
    other.setFocus();
    other.setText("x");
    rt::processPosted();
    EXPECT_EQ(other.text(), "x");
    EXPECT_EQ(dw->getcolumnname(), "dz");
}

TEST_F(UoDataWindowTest, HeaderSortAlternatesDirectionForTheWholeControl)
{
    dw->ib_tablesort = true;
    dw->is_clickedtitle = "kprq_t";
    release();
    EXPECT_EQ(column("kprq"), "2024-01-05,2024-02-11,2024-03-02");
    EXPECT_EQ(dw->is_clickedtitle, "");
    EXPECT_EQ(dw->describe("kprq_t.border"), "6");
    EXPECT_EQ(dw->describe("jddm_t.border"), "0");
    // A release without a new header click changes nothing.
    release();
    EXPECT_EQ(column("kprq"), "2024-01-05,2024-02-11,2024-03-02");
    EXPECT_EQ(dw->ii_sorttype, 2);
    // The direction is one for all columns: the next header sorts descending.
    dw->is_clickedtitle = "jddm_t";
    release();
    EXPECT_EQ(column("jddm"), "C,B,A");
    dw->is_clickedtitle = "kprq_t";
    release();
    EXPECT_EQ(column("kprq"), "2024-01-05,2024-02-11,2024-03-02");
    EXPECT_EQ(dw->describe("jddm_t.border"), "6");
}

TEST_F(UoDataWindowTest, HeaderSortOffDoesNothing)
{
    dw->is_clickedtitle = "kprq_t";
    release();
    EXPECT_EQ(column("kprq"), "2024-03-02,2024-01-05,2024-02-11");
    EXPECT_EQ(dw->is_clickedtitle, "kprq_t");
    EXPECT_EQ(dw->ii_sorttype, 1);
}

TEST_F(UoDataWindowTest, RejectedValuesAndDatabaseErrorsShowNoMessage)
{
    // A value the column does not take is rejected without a message.
    auto def = rt::makeDef({
        .name = "d_test_num",
        .columns = {ColumnDef::decimal("sjje", 2).tab(10), ColumnDef::text("bz", 10).tab(20)},
        .objects = {ObjectDef::column("sjje", "detail", 0, 0, 400, 64), ObjectDef::column("bz", "detail", 400, 0, 400, 64)},
    });
    dw->setDataObject(def);
    dw->insertrow(0);
    dw->setfocus();
    std::vector<std::string> ownerSaw;
    dw->onItemError = [&](long, const std::string&, const std::string& d) { ownerSaw.push_back(d); return 0L; };
    dw->settext("abc");
    EXPECT_EQ(dw->accepttext(), -1);
    EXPECT_EQ(messages.callCount(), 0u);
    EXPECT_EQ(ownerSaw, (std::vector<std::string>{"abc"}));   // the owner still hears of it

    fitest::TempFolder dir{"fi_gui_"};
    rt::Transaction tx;
    ASSERT_TRUE(tx.connect(dir.string() + "/t.db", rt::Transaction::OpenMode::Create));
    tx.execute("CREATE TABLE tn (bm TEXT PRIMARY KEY, mc TEXT NOT NULL)");
    tx.commit();
    dw->setDataObject(rt::makeDef({
        .name = "d_test_tn",
        .columns = {ColumnDef::text("bm", 10).db("tn.bm").asKey(), ColumnDef::text("mc", 10).db("tn.mc")},
        .select = "SELECT bm, mc FROM tn",
        .updateTable = "tn",
    }));
    dw->settransobject(tx);
    dw->setitem(dw->insertrow(0), "bm", "01");
    EXPECT_EQ(dw->update(), -1);
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST_F(UoDataWindowTest, LosingTheFocusAcceptsTheEditText)
{
    rt::SingleLineEdit other(host, "sle_other");
    QApplication::setActiveWindow(host.widget());
    dw->setfocus();
    dw->settext("北京运输");
    int ownerCalls = 0;
    dw->onLoseFocus = [&] {
        ++ownerCalls;
        EXPECT_EQ(dw->getitemstring(1, "shrmc"), "北京运输");   // the owner runs after the accept
        return 0L;
    };
    other.setFocus();
    EXPECT_EQ(dw->getitemstring(1, "shrmc"), "北京运输");
    EXPECT_EQ(ownerCalls, 1);
}

} // namespace
