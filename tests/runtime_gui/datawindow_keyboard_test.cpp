// The data-window control driven as a clerk drives it on screen: keys go to
// whatever widget holds the window's focus and clicks land on the view, so
// that a key or a click lost between the control and its edit field shows.
#include "runtime/gui/application.h"
#include "runtime/gui/datawindow.h"
#include "runtime/predicate.h"

#include "tests/support/datawindow_fixture.h"
#include "tests/support/focus_keys.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <string>
#include <vector>

namespace {

using rt::ColumnDef;
using rt::ObjectDef;

void registerPartyList()
{
    static const bool done = [] {
        rt::registerDef(rt::makeDef({
            .name = "d_test_kb_party",
            .columns = {ColumnDef::text("pyjm", 60), ColumnDef::text("nsrmc", 255), ColumnDef::text("nsrdm", 100)},
            .presentation = rt::Presentation::Grid,
            .objects = {ObjectDef::column("pyjm", "detail", 0, 0, 400, 64).hidden(),
                        ObjectDef::column("nsrmc", "detail", 0, 0, 1200, 64)},
        }));
        return true;
    }();
    (void)done;
}

// A form as the issuing header has it: a party drop-down that takes typed
// text, one-line fields, two multi-line boxes, an amount typed through its
// mask and a tick box.
rt::DataWindowDefPtr formDef()
{
    registerPartyList();
    return rt::makeDef({
        .name = "d_test_kb_form",
        .columns = {ColumnDef::text("shrmc", 255).tab(10).dddw("d_test_kb_party", "nsrmc", "nsrmc", true),
                    ColumnDef::text("czch", 255).tab(20).limit(255),
                    ColumnDef::text("ccdw", 255).tab(30).limit(255),
                    ColumnDef::text("qtxm1", 255).tab(40).multiLine().limit(255),
                    ColumnDef::text("bz", 255).tab(50).multiLine().limit(255),
                    ColumnDef::decimal("sjje", 2).tab(60).fmt("###,###,##0.00").masked("###,###,##0.00"),
                    ColumnDef::text("xzbz", 1).tab(70).checkBox("1", "0")},
        .presentation = rt::Presentation::Freeform,
        .bands = {{"header", 0}, {"detail", 1400}},
        .objects = {ObjectDef::column("shrmc", "detail", 20, 20, 1200, 64),
                    ObjectDef::column("czch", "detail", 20, 120, 800, 64),
                    ObjectDef::column("ccdw", "detail", 900, 120, 600, 64),
                    ObjectDef::column("qtxm1", "detail", 20, 220, 1200, 300),
                    ObjectDef::column("bz", "detail", 20, 560, 1200, 300),
                    ObjectDef::column("sjje", "detail", 20, 900, 600, 64),
                    ObjectDef::column("xzbz", "detail", 20, 1000, 100, 64),
                    ObjectDef::label("t_note", "detail", "", 1600, 1000, 600, 64)},
    });
}

class DataWindowKeyboardTest : public fitest::DataWindowFixture<> {
protected:
    void SetUp() override
    {
        open(formDef(), "dw_data1", 0, 0, 3000, 1800, [](rt::DataWindow& d) { d.insertrow(0); });
        QApplication::setActiveWindow(host.widget());
        rt::DataStore* child = nullptr;
        ASSERT_EQ(dw->getchild("shrmc", child), 1);
        parties = child;
        for (auto [pyjm, name] : {std::pair{"GZSH", "广州收货"}, std::pair{"DGFH", "东莞发货"}, std::pair{"GZYS", "广州运输"}}) {
            const long r = parties->insertrow(0);
            parties->setitem(r, "pyjm", pyjm);
            parties->setitem(r, "nsrmc", name);
        }
        // The owner narrows the list to the typed initials, as the issuing
        // windows do.
        dw->onEditChanged = [this](long, const std::string& col, const std::string& data) {
            if (col == "shrmc") {
                const QString typed = QString::fromStdString(data).toUpper();
                parties->setfilter(typed.isEmpty() ? rt::pred::always() : rt::pred::contains("pyjm", typed.toStdString()));
                parties->filter();
            }
            return 0L;
        };
    }

    static QWidget* focused()
    {
        QWidget* f = focuskeys::focused();
        EXPECT_NE(f, nullptr);
        return f;
    }
    static void typeKeys(const QString& text) { focuskeys::type(text); }
    static void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { focuskeys::key(k, mods); }
    QWidget* viewport() const { return dw->widget()->findChild<QWidget*>("qt_scrollarea_viewport"); }
    void click(const QPoint& at) { QTest::mouseClick(viewport(), Qt::LeftButton, {}, at); }
    QRect cell(const char* column) const { return dw->cellRect(1, dw->store().columnNumber(column)); }
    // Edit fields on screen over the control's cells.
    std::vector<QWidget*> fieldsShown() const
    {
        std::vector<QWidget*> out;
        for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible()) out.push_back(w);
        return out;
    }

    rt::DataStore* parties = nullptr;
};

TEST_F(DataWindowKeyboardTest, KeysGoIntoTheCurrentCellWhereverTheFocusCameFrom)
{
    struct Case {
        const char* how;
        std::function<void()> reach;   // brings the focus back to the control's czch
        const char* typed;
        const char* stored;
    };
    rt::SingleLineEdit elsewhere(host, "sle_other");
    const Case cases[] = {
        {"the control takes the focus from the code", [&] { dw->setfocus(); }, "A1", "A1"},
        {"a click on the current cell after another control had the focus",
         [&] {
             elsewhere.setFocus();
             click(cell("czch").center());
         },
         "B", "A1B"},
        {"a click beside every field", [&] { click(QPoint(cell("ccdw").right() + 40, cell("ccdw").center().y())); }, "C",
         "A1BC"},
    };
    dw->setcolumn("czch");
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.how);
        tc.reach();
        ASSERT_EQ(dw->getcolumnname(), "czch");
        EXPECT_EQ(focused(), dw->editorWidget()) << "the edit field holds the focus, not the view behind it";
        typeKeys(tc.typed);
        EXPECT_EQ(dw->gettext(), tc.stored);
    }
    EXPECT_EQ(dw->accepttext(), 1);
    EXPECT_EQ(dw->getitemstring(1, "czch"), "A1BC");
}

TEST_F(DataWindowKeyboardTest, TabbingThroughTheFieldsLeavesOneFieldOnScreenAndEveryTextInItsCell)
{
    dw->setfocus();
    struct Step {
        const char* column;
        const char* typed;
    };
    const Step steps[] = {{"czch", "粤B12345"}, {"ccdw", "10吨"}, {"qtxm1", "装车"}, {"bz", "备注文字"}};
    dw->setcolumn("czch");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.column);
        ASSERT_EQ(dw->getcolumnname(), s.column);
        const std::vector<QWidget*> shown = fieldsShown();
        ASSERT_EQ(shown.size(), 1u) << "a field left behind would cover its cell";
        EXPECT_EQ(shown.front(), dw->editorWidget());
        EXPECT_EQ(shown.front()->geometry(), cell(s.column));
        EXPECT_EQ(focused(), shown.front());
        typeKeys(QString::fromUtf8(s.typed));
        key(Qt::Key_Tab);
    }
    for (const Step& s : steps) EXPECT_EQ(dw->getitemstring(1, s.column), s.typed) << s.column;
}

TEST_F(DataWindowKeyboardTest, AFieldEnteredByTabIsTypedOverAndOneClickedIntoIsAddedTo)
{
    dw->setfocus();
    dw->setcolumn("czch");
    typeKeys("B12345");
    key(Qt::Key_Tab);
    typeKeys("10");
    key(Qt::Key_Tab, Qt::ShiftModifier);   // back to the car: its text is typed over
    EXPECT_EQ(dw->getcolumnname(), "czch");
    typeKeys("B12345");
    key(Qt::Key_Tab);
    EXPECT_EQ(dw->getitemstring(1, "czch"), "B12345") << "typed again, not doubled";
    typeKeys("20");
    key(Qt::Key_Tab);
    EXPECT_EQ(dw->getitemstring(1, "ccdw"), "20");
    // A click puts the cursor into the text, which keeps what it holds.
    click(cell("czch").center());
    typeKeys("X");
    key(Qt::Key_Tab);
    EXPECT_EQ(dw->getitemstring(1, "czch"), "B12345X");
}

TEST_F(DataWindowKeyboardTest, TheTickBoxTakesOneClickWhetherTheOwnerOrTheControlFlipsIt)
{
    const QPoint box = cell("xzbz").center();
    click(box);
    EXPECT_EQ(dw->getitemstring(1, "xzbz"), "1") << "no owner: the control flips it";
    click(box);
    EXPECT_EQ(dw->getitemstring(1, "xzbz"), "0");
    // An owner that flips the tick itself answers 1: the control leaves it.
    dw->onClickedAt = [this](int, int, long row, const std::string&) {
        if (row < 1) return 0L;
        dw->setitem(row, "xzbz", dw->getitemstring(row, "xzbz") == "1" ? "0" : "1");
        return 1L;
    };
    click(box);
    EXPECT_EQ(dw->getitemstring(1, "xzbz"), "1");
    click(cell("czch").center());   // a click elsewhere on the row flips it as well
    EXPECT_EQ(dw->getitemstring(1, "xzbz"), "0");
    EXPECT_NE(dw->getcolumnname(), "czch") << "answered 1: the click does not move the cell";
}

TEST_F(DataWindowKeyboardTest, TypingIntoADropDownOpensItsListAndNarrowsItKeyByKey)
{
    dw->setfocus();
    dw->setcolumn("shrmc");
    auto* cb = qobject_cast<QComboBox*>(dw->editorWidget());
    ASSERT_NE(cb, nullptr);
    int dropped = 0;
    dw->onDropDown = [&] {
        ++dropped;
        return 0L;
    };
    auto listed = [&] {
        std::vector<std::string> out;
        for (int r = 0; r < cb->count(); ++r) out.push_back(cb->itemText(r).toStdString());
        return out;
    };
    typeKeys("g");
    EXPECT_TRUE(cb->view()->isVisible()) << "the first letter drops the list";
    EXPECT_EQ(dropped, 1);
    typeKeys("z");   // goes to the text while the list is open
    EXPECT_EQ(cb->lineEdit()->text(), "gz");
    EXPECT_EQ(listed(), (std::vector<std::string>{"广州收货", "广州运输"}));
    typeKeys("s");
    EXPECT_EQ(listed(), (std::vector<std::string>{"广州收货"}));
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    EXPECT_EQ(cb->lineEdit()->text(), "");
    EXPECT_EQ(listed().size(), 3u);
    typeKeys("dg");
    EXPECT_EQ(listed(), (std::vector<std::string>{"东莞发货"}));
    EXPECT_EQ(dropped, 1) << "typing in the open list does not drop it again";
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_FALSE(cb->view()->isVisible());
    EXPECT_EQ(dw->getitemstring(1, "shrmc"), "东莞发货");
    // Typed over the chosen name; Tab leaves the open list and its cell.
    key(Qt::Key_A, Qt::ControlModifier);
    typeKeys("gz");
    EXPECT_TRUE(cb->view()->isVisible());
    key(Qt::Key_Tab);
    EXPECT_EQ(dw->getcolumnname(), "czch");
    EXPECT_EQ(dw->getitemstring(1, "shrmc"), "gz") << "what is not in the list stays as typed";
}

TEST_F(DataWindowKeyboardTest, AKeyTheAmountsMaskRefusesIsToldAndLeavesTheAmount)
{
    focuskeys::FocusTakingBoxes shown;
    rt::setMessageService(&shown);
    dw->setfocus();
    dw->setcolumn("sjje");
    typeKeys("12a");
    ASSERT_EQ(shown.callCount(), 1u) << "one key, one box, also when the box takes the focus";
    EXPECT_EQ(shown.lastCall().text, "项目“12a”没有通过有效性检查。");
    EXPECT_EQ(focused(), dw->editorWidget());
    EXPECT_EQ(dw->gettext(), "12");
    typeKeys(".5");
    key(Qt::Key_Tab);
    EXPECT_EQ(dw->getitem(1, "sjje").toDecimal(), rt::Decimal::fromString("12.5"));
    // The owner may tell it in its own words and keep the run time's silent.
    std::vector<std::string> refused;
    dw->onItemError = [&](long, const std::string& col, const std::string& data) {
        refused.push_back(col + ":" + data);
        return 1L;
    };
    dw->setcolumn("sjje");
    typeKeys("x");
    EXPECT_EQ(refused, (std::vector<std::string>{"sjje:x"}));
    EXPECT_EQ(shown.callCount(), 1u);
    // A sign or a point alone is no amount yet: nothing is accepted or refused.
    key(Qt::Key_Backspace);
    typeKeys("-");
    EXPECT_EQ(dw->accepttext(), 1);
    EXPECT_EQ(dw->getitem(1, "sjje").toDecimal(), rt::Decimal::fromString("12.5"));
    EXPECT_EQ(refused.size(), 1u);
}

} // namespace
