// Edit styles of data-window columns: check box, edit mask, multi-line,
// display formats, protected and hidden columns, and print preview.
#include "runtime/gui/application.h"
#include "runtime/gui/datawindow.h"
#include "runtime/gui/layout_painter.h"
#include "runtime/gui/print_layout.h"

#include "tests/support/datawindow_fixture.h"
#include "tests/support/keys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QScrollBar>
#include <QAbstractScrollArea>
#include <QTimer>

namespace {

using rt::ColumnDef;
using rt::ObjectDef;

rt::DataWindowDefPtr formDef()
{
    return rt::makeDef({
        .name = "d_test_form",
        .columns = {
            ColumnDef::text("xzbz", 1).tab(10).checkBox("1", "0", "选中"),
            ColumnDef::text("fpdm", 12).tab(20).masked("####"),
            ColumnDef::text("bz", 255).tab(30).multiLine().limit(6),
            ColumnDef::decimal("jshj", 2).fmt("###,##0.00"),
            ColumnDef::datetime("kprq").fmt("yyyy-mm-dd"),
            ColumnDef::text("jqbh", 20).tab(40).protectedCol(),
            ColumnDef::text("skm", 20).tab(50).hidden(),
        },
        .presentation = rt::Presentation::Freeform,
        .bands = {{"header", 0}, {"detail", 900}},
        .objects = {
            ObjectDef::bitmap("p_1", "detail", "image/none.jpg", 0, 0, 3000, 900),
            ObjectDef::column("xzbz", "detail", 20, 20, 400, 64),
            ObjectDef::column("fpdm", "detail", 20, 120, 600, 64),
            ObjectDef::column("bz", "detail", 20, 220, 800, 200),
            ObjectDef::column("jshj", "detail", 20, 440, 600, 64),
            ObjectDef::column("kprq", "detail", 20, 520, 600, 64),
            ObjectDef::column("jqbh", "detail", 20, 600, 600, 64),
            ObjectDef::column("skm", "detail", 20, 700, 600, 64).hidden(),
        },
    });
}

class DataWindowStylesTest : public fitest::DataWindowFixture<> {
protected:
    void SetUp() override
    {
        open(formDef(), "dw_form", 0, 0, 3000, 1800, [](rt::DataWindow& d) { d.insertrow(0); });
    }
};

TEST_F(DataWindowStylesTest, TabSkipsProtectedAndHiddenColumns)
{
    EXPECT_EQ(dw->tabSequence(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(dw->setcolumn("jqbh"), -1);
    EXPECT_EQ(dw->setcolumn("skm"), -1);
    dw->setcolumn("bz");
    dw->keyPress(Qt::Key_Tab);
    EXPECT_EQ(dw->getcolumnname(), "bz");   // the last column of the only row keeps the focus
}

TEST_F(DataWindowStylesTest, CheckBoxChangesWithAClickThroughItemChanged)
{
    std::vector<std::string> seen;
    long answer = 0;
    dw->onItemChanged = [&](long, const std::string& col, const std::string& data) {
        seen.push_back(col + "=" + data);
        return answer;
    };
    const QPoint box = dw->cellRect(1, 1).center();
    dw->clickAt(box);
    EXPECT_EQ(dw->getitemstring(1, "xzbz"), "1");
    dw->clickAt(box);
    EXPECT_EQ(dw->getitemstring(1, "xzbz"), "0");
    answer = 1;
    dw->clickAt(box);
    EXPECT_EQ(dw->getitemstring(1, "xzbz"), "0");
    EXPECT_EQ(seen, (std::vector<std::string>{"xzbz=1", "xzbz=0", "xzbz=1"}));
    EXPECT_EQ(dw->editorWidget(), nullptr);   // no edit field over a check box
}

TEST_F(DataWindowStylesTest, EditMaskAndMultiLineLimitWhatCanBeTyped)
{
    dw->setcolumn("fpdm");
    auto* mask = qobject_cast<QLineEdit*>(dw->editorWidget());
    ASSERT_NE(mask, nullptr);
    testkeys::type(mask, "12a345");
    EXPECT_EQ(mask->text(), "1234");
    dw->keyPress(Qt::Key_Tab);
    EXPECT_EQ(dw->getitemstring(1, "fpdm"), "1234");
    auto* mle = qobject_cast<QPlainTextEdit*>(dw->editorWidget());
    ASSERT_NE(mle, nullptr);
    mle->setPlainText("一二三四五六七八");
    EXPECT_EQ(mle->toPlainText(), "一二三四五六");
    EXPECT_EQ(dw->accepttext(), 1);
    EXPECT_EQ(dw->getitemstring(1, "bz"), "一二三四五六");
}

TEST_F(DataWindowStylesTest, DisplayFormatsShowValuesAsDefined)
{
    dw->setitem(1, "jshj", rt::Decimal::fromString("1234567.5"));
    dw->setitem(1, "kprq", rt::DateTime::parse("2024-03-05 10:11:12").value());
    EXPECT_EQ(rt::cellDisplayText(dw->store(), 1, 4), "1,234,567.50");
    EXPECT_EQ(rt::cellDisplayText(dw->store(), 1, 5), "2024-03-05");
    dw->setitem(1, "xzbz", "1");
    EXPECT_EQ(rt::cellDisplayText(dw->store(), 1, 1), "选中");
    EXPECT_EQ(rt::displayText(rt::Value(), "###,##0.00"), "");
    // The named short date and time of day, alone and together.
    const rt::Value at(rt::DateTime::parse("2024-03-05 09:08:07").value());
    const struct {
        const char* format;
        const char* shown;
    } named[] = {{"[shortdate] [time]", "2024-03-05 09:08:07"}, {"[shortdate]", "2024-03-05"}, {"[time]", "09:08:07"}};
    for (const auto& n : named) EXPECT_EQ(rt::displayText(at, n.format), n.shown) << n.format;
}

TEST_F(DataWindowStylesTest, AWideLayoutScrollsAcross)
{
    dw->resize(1000, 1800);   // narrower than the 3000 units of the layout
    auto* area = static_cast<QAbstractScrollArea*>(dw->widget());
    QScrollBar* across = area->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    const QRect before = dw->cellRect(1, 2);
    across->setValue(40);
    const QRect after = dw->cellRect(1, 2);
    EXPECT_EQ(after.x(), before.x() - 40);
    EXPECT_EQ(dw->objectAt(after.center()).second, "fpdm");
    // The edit field follows its cell.
    dw->setcolumn("fpdm");
    ASSERT_NE(dw->editorWidget(), nullptr);
    across->setValue(10);
    EXPECT_EQ(dw->editorWidget()->geometry(), dw->cellRect(1, 2));
}

TEST_F(DataWindowStylesTest, PrintPreviewShowsThePages)
{
    bool shown = false;
    QTimer::singleShot(0, [&] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(t); d && d->isVisible()) {
                shown = true;
                d->reject();
            }
    });
    EXPECT_EQ(dw->printpreview(), 1);
    EXPECT_TRUE(shown);
}

} // namespace
