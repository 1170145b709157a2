// The data-window control driven through its keys, clicks and events.
#include "runtime/gui/application.h"
#include "runtime/gui/datawindow.h"
#include "runtime/gui/layout_painter.h"
#include "runtime/gui/units.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"

#include "tests/support/datawindow_fixture.h"
#include "tests/support/keys.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTreeView>

#include <string>
#include <vector>

namespace {

using rt::ColumnDef;
using rt::ObjectDef;

const rt::DataWindowDefPtr& childDef()
{
    static const rt::DataWindowDefPtr def = [] {
        auto d = rt::makeDef({
            .name = "d_test_nsr",
            .columns = {ColumnDef::text("nsrmc", 255), ColumnDef::text("nsrdm", 100)},
            .presentation = rt::Presentation::Grid,
            .objects = {ObjectDef::column("nsrmc", "detail", 0, 0, 800, 64), ObjectDef::column("nsrdm", "detail", 800, 0, 600, 64)},
        });
        rt::registerDef(d);
        return d;
    }();
    return def;
}

rt::DataWindowDefPtr itemsDef()
{
    childDef();
    return rt::makeDef({
        .name = "d_test_items",
        .columns = {
            [] {
                auto c = ColumnDef::text("xmmc", 255).tab(10).dddw("d_test_nsr", "nsrmc", "nsrmc", true);
                c.edit.dddwWidthPercent = 269;
                return c;
            }(),
            ColumnDef::decimal("sjje", 2).tab(20).fmt("###,##0.00"),
            ColumnDef::text("sfhs", 20).tab(30).codes({{"含税", "1"}, {"不含税", "0"}}),
            ColumnDef::text("bz", 255).tab(40),
            ColumnDef::text("xh", 10),
        },
        .presentation = rt::Presentation::Grid,
        .bands = {{"header", 80}, {"detail", 80}, {"summary", 0}, {"footer", 0}},
        .objects = {
            ObjectDef::label("xmmc_t", "header", "费用项目", 0, 4, 600, 64),
            ObjectDef::label("sjje_t", "header", "金额", 600, 4, 400, 64),
            ObjectDef::column("xmmc", "detail", 0, 4, 600, 64),
            ObjectDef::column("sjje", "detail", 600, 4, 400, 64),
            ObjectDef::column("sfhs", "detail", 1000, 4, 300, 64),
            ObjectDef::column("bz", "detail", 1300, 4, 600, 64),
            ObjectDef::column("xh", "detail", 1900, 4, 200, 64),
        },
    });
}

struct Host : rt::Window {
    explicit Host(const char* name) : rt::Window(name) { setSize(3000, 2000); }
};

class DataWindowTest : public fitest::DataWindowFixture<rt::DataWindow, Host> {
protected:
    void SetUp() override
    {
        open(itemsDef(), "dw_data2", 0, 0, 2900, 1600, [this](rt::DataWindow& d) {
            for (int i = 0; i < 3; ++i) d.insertrow(0);
            d.setitem(1, "sfhs", "1");
            d.onItemFocusChanged = [this](long r, const std::string& c) { log.push_back("item " + std::to_string(r) + " " + c); return 0L; };
            d.onRowFocusChanged = [this](long r) { log.push_back("row " + std::to_string(r)); return 0L; };
        });
    }
    QLineEdit* lineEdit() const { return qobject_cast<QLineEdit*>(dw->editorWidget()); }
    void type(const QString& s)
    {
        QWidget* target = lineEdit();
        ASSERT_NE(target, nullptr);
        testkeys::type(target, s);
    }

    std::vector<std::string> log;
};

TEST_F(DataWindowTest, TabVisitsColumnsInTabOrderThenTheNextRow)
{
    EXPECT_EQ(dw->getrow(), 1);
    EXPECT_EQ(dw->getcolumnname(), "xmmc");
    std::vector<std::string> visited;
    for (int i = 0; i < 5; ++i) {
        dw->keyPress(Qt::Key_Tab);
        visited.push_back(std::to_string(dw->getrow()) + dw->getcolumnname());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"1sjje", "1sfhs", "1bz", "2xmmc", "2sjje"}));
    dw->keyPress(Qt::Key_Backtab);
    dw->keyPress(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(std::to_string(dw->getrow()) + dw->getcolumnname(), "1bz");
    // The row change raised rowfocuschanged before the item focus moved.
    const auto it = std::find(log.begin(), log.end(), "row 2");
    ASSERT_NE(it, log.end());
    EXPECT_EQ(*(it + 1), "item 2 xmmc");
}

TEST_F(DataWindowTest, ColumnsWithoutTabOrderCannotBeCurrent)
{
    EXPECT_EQ(dw->setcolumn("xh"), -1);
    EXPECT_EQ(dw->getcolumnname(), "xmmc");
    EXPECT_EQ(dw->setcolumn("bz"), 1);
    EXPECT_EQ(dw->getcolumn(), 4);
}

TEST_F(DataWindowTest, EnterMovesToTheSameColumnOfTheNextRowUnlessHandled)
{
    dw->setcolumn("sjje");
    dw->keyPress(Qt::Key_Return);
    EXPECT_EQ(dw->getrow(), 2);
    EXPECT_EQ(dw->getcolumnname(), "sjje");
    dw->onEnterKey = [] { return 1L; };
    dw->keyPress(Qt::Key_Return);
    EXPECT_EQ(dw->getrow(), 2);
}

TEST_F(DataWindowTest, ItemChangedReturnCodesDecideTheValueAndTheFocus)
{
    struct Case {
        long answer;
        std::string stored;   // sjje of row 1 afterwards
        int accept;
        std::string column;   // current column after a Tab
        std::string shown;    // edit text after the Tab
    };
    const Case cases[] = {
        {0, "12.5", 1, "sfhs", "含税"},
        {1, "", -1, "sjje", "12.5"},   // rejected, the focus stays with the typed text
        {2, "", 1, "sfhs", "含税"},    // rejected, the focus moves on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        dw->setitem(1, "sjje", rt::Value());
        dw->setcolumn("sjje");
        std::vector<std::string> seen;
        dw->onItemChanged = [&](long r, const std::string& col, const std::string& data) {
            seen.push_back(std::to_string(r) + col + "=" + data);
            return c.answer;
        };
        type("12.5");
        EXPECT_EQ(dw->accepttext(), c.accept);
        dw->keyPress(Qt::Key_Tab);
        EXPECT_EQ(dw->getitemstring(1, "sjje"), c.stored);
        EXPECT_EQ(dw->getcolumnname(), c.column);
        EXPECT_EQ(dw->gettext(), c.shown);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), "1sjje=12.5");
        dw->onItemChanged = nullptr;
        if (dw->getcolumnname() == "sjje") {
            dw->settext("");
            dw->settext("");
        }
        dw->setcolumn("xmmc");
    }
}

TEST_F(DataWindowTest, ItemErrorAnswersDecideMessageAndFocus)
{
    struct Case { long answer; size_t messages; std::string column; };
    const Case cases[] = {
        {0, 1, "sjje"},   // the run time's message, the value is rejected
        {1, 0, "sjje"},   // rejected silently
        {3, 0, "sfhs"},   // rejected, the focus moves on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        messages.clear();
        dw->setcolumn("xmmc");
        dw->setcolumn("sjje");
        std::string bad;
        dw->onItemError = [&](long, const std::string&, const std::string& data) { bad = data; return c.answer; };
        dw->settext("12x");
        dw->keyPress(Qt::Key_Tab);
        EXPECT_EQ(bad, "12x");
        EXPECT_EQ(messages.callCount(), c.messages);
        if (c.messages) {
            EXPECT_EQ(messages.lastCall().icon, rt::Icon::StopSign);
        }
        EXPECT_EQ(dw->getcolumnname(), c.column);
        EXPECT_TRUE(dw->getitem(1, "sjje").isNull());
        dw->onItemError = [](long, const std::string&, const std::string&) { return 3L; };
        dw->settext("");
    }
}

TEST_F(DataWindowTest, CodeTableShowsDisplayValuesAndStoresDataValues)
{
    EXPECT_EQ(rt::cellDisplayText(dw->store(), 1, 3), "含税");
    dw->setcolumn("sfhs");
    auto* cb = qobject_cast<QComboBox*>(dw->editorWidget());
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(cb->count(), 2);
    EXPECT_EQ(cb->currentText(), QString::fromUtf8("含税"));
    std::string data;
    dw->onItemChanged = [&](long, const std::string&, const std::string& d) { data = d; return 0L; };
    cb->setCurrentIndex(1);
    emit cb->activated(1);
    EXPECT_EQ(data, "0");
    EXPECT_EQ(dw->getitemstring(1, "sfhs"), "0");
}

TEST_F(DataWindowTest, DropDownListFollowsTheSharedFilterOfItsSource)
{
    rt::DataStore nsr(childDef());
    for (const char* n : {"北京运输", "上海货运", "北京物流"}) nsr.setitem(nsr.insertrow(0), "nsrmc", n);
    rt::DataStore* child = nullptr;
    ASSERT_EQ(dw->getchild("xmmc", child), 1);
    ASSERT_EQ(nsr.sharedata(*child), 1);
    dw->setcolumn("bz");
    dw->setcolumn("xmmc");
    auto* cb = qobject_cast<QComboBox*>(dw->editorWidget());
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(cb->count(), 3);
    EXPECT_EQ(cb->view()->minimumWidth(), dw->cellRect(1, 1).width() * 269 / 100);
    // The owner narrows the list while the clerk types; the open list follows.
    std::vector<std::string> typed;
    dw->onEditChanged = [&](long, const std::string&, const std::string& text) {
        typed.push_back(text);
        nsr.setfilter(rt::pred::startsWith("nsrmc", text));
        nsr.filter();
        return 0L;
    };
    testkeys::key(cb->lineEdit(), Qt::Key_A, Qt::NoModifier, QString::fromUtf8("北"));
    EXPECT_EQ(typed, (std::vector<std::string>{"北"}));
    ASSERT_EQ(cb->count(), 2);
    EXPECT_EQ(cb->itemText(0), QString::fromUtf8("北京运输"));
    EXPECT_EQ(cb->itemText(1), QString::fromUtf8("北京物流"));
    EXPECT_EQ(cb->currentText(), QString::fromUtf8("北"));   // the typed text stays
    // A name that is not in the list is kept as typed.
    EXPECT_EQ(dw->accepttext(), 1);
    EXPECT_EQ(dw->getitemstring(1, "xmmc"), "北");
}

// A party list whose layout shows a computed "id, then name" field and not
// the id column itself, the id being the column's display and data value.
rt::DataWindowDefPtr partyFormDef()
{
    static const rt::DataWindowDefPtr child = [] {
        auto d = rt::makeDef({
            .name = "d_test_party",
            .columns = {ColumnDef::text("nsrmc", 255), ColumnDef::text("nsrdm", 100)},
            .presentation = rt::Presentation::Grid,
            .objects = {ObjectDef::compute("mc_dm", "detail", "nsrdm + ' ' + nsrmc", 0, 0, 1600, 64),
                        ObjectDef::column("nsrdm", "detail", 1600, 0, 400, 64).hidden()},
        });
        rt::registerDef(d);
        return d;
    }();
    return rt::makeDef({
        .name = "d_test_form",
        .columns = {ColumnDef::text("shrdm", 100).tab(10).dddw("d_test_party", "nsrdm", "nsrdm", true),
                    ColumnDef::text("bz", 255).tab(20)},
        .presentation = rt::Presentation::Freeform,
        .objects = {ObjectDef::column("shrdm", "detail", 0, 0, 600, 64), ObjectDef::column("bz", "detail", 0, 100, 600, 64)},
    });
}

TEST_F(DataWindowTest, DropDownDataWindowDropsEveryColumnItsListShows)
{
    struct Case {
        const char* what;
        bool partyForm;
        std::vector<std::vector<std::string>> shownRows;   // texts of the visible list columns
        const char* displayOfRow2;
    };
    const Case cases[] = {
        {"two plain columns", false, {{"北京运输", "110101"}, {"上海货运", "310101"}}, "上海货运"},
        {"a computed field, display column hidden", true, {{"110101 北京运输"}, {"310101 上海货运"}}, "310101"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        rt::DataWindow* target = dw.get();
        std::unique_ptr<rt::DataWindow> form;
        if (tc.partyForm) {
            form = std::make_unique<rt::DataWindow>(host, "dw_data1");
            form->place(0, 1700, 2000, 250);
            ASSERT_EQ(form->setDataObject(partyFormDef()), 1);
            form->insertrow(0);
            target = form.get();
        }
        const std::string col = tc.partyForm ? "shrdm" : "xmmc";
        rt::DataStore* child = nullptr;
        ASSERT_EQ(target->getchild(col, child), 1);
        for (auto [name, id] : {std::pair{"北京运输", "110101"}, std::pair{"上海货运", "310101"}}) {
            const long r = child->insertrow(0);
            child->setitem(r, "nsrmc", name);
            child->setitem(r, "nsrdm", id);
        }
        target->setfocus();
        target->setcolumn("bz");
        target->setcolumn(col);
        auto* cb = qobject_cast<QComboBox*>(target->editorWidget());
        ASSERT_NE(cb, nullptr);
        auto* view = qobject_cast<QTreeView*>(cb->view());
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(cb->count(), 2);
        for (int r = 0; r < 2; ++r) {
            std::vector<std::string> shown;
            for (int c = 0; c < cb->model()->columnCount(); ++c)
                if (!view->isColumnHidden(c)) shown.push_back(cb->model()->index(r, c).data().toString().toStdString());
            EXPECT_EQ(shown, tc.shownRows[r]);
        }
        // Picking a row puts its display value in the field and its data value in the column.
        std::string changed;
        target->onItemChanged = [&](long, const std::string&, const std::string& d) { changed = d; return 0L; };
        cb->setCurrentIndex(1);
        emit cb->activated(1);
        EXPECT_EQ(cb->currentText().toStdString(), tc.displayOfRow2);
        EXPECT_EQ(changed, tc.partyForm ? "310101" : "上海货运");
        EXPECT_EQ(target->getitemstring(1, col), changed);
        child->reset();
    }
}

TEST_F(DataWindowTest, ButtonInTheLayoutIsClickedWithItsRowAndDrawnAsAButton)
{
    auto def = rt::makeDef({
        .name = "d_test_buttons",
        .columns = {ColumnDef::text("xmmc", 255).tab(10), ColumnDef::text("bz", 255).tab(20)},
        .presentation = rt::Presentation::Grid,
        .bands = {{"header", 0}, {"detail", 80}, {"summary", 0}, {"footer", 0}},
        .objects = {ObjectDef::column("xmmc", "detail", 0, 0, 600, 80), ObjectDef::button("b_xmmc", "detail", "", 600, 0, 160, 80),
                    ObjectDef::column("bz", "detail", 800, 0, 600, 80)},
    });
    rt::DataWindow list(host, "dw_list");
    list.place(0, 1700, 2000, 280);
    ASSERT_EQ(list.setDataObject(def), 1);
    for (int i = 0; i < 3; ++i) list.insertrow(0);
    list.setfocus();
    std::vector<std::string> events;
    list.onClickedAt = [&](int, int, long row, const std::string& o) { events.push_back("clicked " + std::to_string(row) + " " + o); return 0L; };
    list.onButtonClicked = [&](long row, const std::string& o) {
        events.push_back("buttonclicked " + std::to_string(row) + " " + o + " current " + std::to_string(list.getrow()));
        return 0L;
    };
    // The button lies right of the first cell of its row.
    const QRect cell = list.cellRect(2, 1);
    ASSERT_FALSE(cell.isEmpty());
    list.clickAt(QPoint(cell.right() + 10, cell.center().y()));
    list.clickAt(cell.center());   // a plain cell raises no buttonclicked
    EXPECT_EQ(events, (std::vector<std::string>{"clicked 2 b_xmmc", "buttonclicked 2 b_xmmc current 2", "clicked 2 xmmc"}));

    // It is painted with the button face and a raised edge, not as a bare text.
    rt::DataStore& store = list.store();
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        rt::LayoutPainter(store).paintBand(p, "detail", 1, {96, 96, QPointF(0, 0)});
    }
    const QRect face = rt::layoutToScreen(600, 0, 160, 80);
    const QColor buttonFace = rt::definitionColor("67108864");
    ASSERT_TRUE(buttonFace.isValid());
    EXPECT_EQ(image.pixelColor(face.center()), buttonFace);
    bool darkLowerEdge = false;
    for (int y = face.center().y(); y <= face.bottom() + 1; ++y)
        darkLowerEdge = darkLowerEdge || image.pixelColor(face.center().x(), y) == QColor(Qt::darkGray);
    EXPECT_TRUE(darkLowerEdge);
}

TEST_F(DataWindowTest, RowFocusChangingCanKeepTheCurrentRow)
{
    dw->setrow(1);
    log.clear();
    dw->onRowFocusChanging = [this](long from, long to) {
        log.push_back("changing " + std::to_string(from) + ">" + std::to_string(to));
        return to == 3 ? 1L : 0L;
    };
    dw->clickAt(dw->cellRect(3, 1).center());   // refused: nothing moves
    EXPECT_EQ(dw->getrow(), 1);
    EXPECT_EQ(dw->setrow(3), -1);
    EXPECT_EQ(dw->getrow(), 1);
    dw->keyPress(Qt::Key_Return);                // allowed
    EXPECT_EQ(dw->getrow(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"changing 1>3", "changing 1>3", "changing 1>2", "row 2", "item 2 xmmc"}));
}

TEST_F(DataWindowTest, DateAndNumberMasksTakeTheirKeysAndGiveTypedValues)
{
    auto def = rt::makeDef({
        .name = "d_test_masks",
        .columns = {ColumnDef::date("kprq").tab(10).masked("yyyy-mm-dd"), ColumnDef::decimal("je", 2).tab(20).masked("###,##0.00"),
                    ColumnDef::text("fphm", 8).tab(30).masked("########")},
        .presentation = rt::Presentation::Freeform,
        .objects = {ObjectDef::column("kprq", "detail", 0, 0, 600, 64), ObjectDef::column("je", "detail", 0, 100, 600, 64),
                    ObjectDef::column("fphm", "detail", 0, 200, 600, 64)},
    });
    struct Case {
        const char* column;
        const char* typed;
        int accepted;            // accepttext's answer
        const char* stored;      // getitemstring afterwards
        std::vector<std::string> refused;   // the texts the refused keys would have made, told through itemerror
    };
    const Case cases[] = {
        {"kprq", "20261217", 1, "2026-12-17", {}},
        {"kprq", "202612", -1, "", {}},        // incomplete date: itemerror, nothing stored
        {"kprq", "20261341", -1, "", {}},      // no such date
        {"je", "1234.567", 1, "1234.56", {"1234.567"}},  // two decimals at most
        {"je", "-12a", 1, "-12", {"-12a"}},          // letters are not taken
        {"fphm", "00123456789", 1, "00123456", {"001234567", "001234568", "001234569"}},   // digits as text, leading zeros kept
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::string(tc.column) + " " + tc.typed);
        rt::DataWindow form(host, "dw_masks");
        form.place(0, 1700, 2000, 280);
        ASSERT_EQ(form.setDataObject(def), 1);
        form.insertrow(0);
        form.setfocus();
        form.setcolumn(tc.column);
        int itemErrors = 0;
        std::vector<std::string> refused;
        form.onItemError = [&](long, const std::string&, const std::string& data) {
            ++itemErrors;
            refused.push_back(data);
            return 1L;
        };
        auto* edit = qobject_cast<QLineEdit*>(form.editorWidget());
        ASSERT_NE(edit, nullptr);
        edit->setCursorPosition(0);
        testkeys::type(edit, QString::fromUtf8(tc.typed));
        QCoreApplication::processEvents();   // a refused key is told once the field has let it go
        EXPECT_EQ(refused, tc.refused);
        refused.clear();
        itemErrors = 0;
        EXPECT_EQ(form.accepttext(), tc.accepted);
        EXPECT_EQ(itemErrors, tc.accepted == 1 ? 0 : 1);
        EXPECT_EQ(form.getitemstring(1, tc.column), tc.stored);
    }
}

TEST_F(DataWindowTest, EmptyDateFieldLeavesTheCellAlone)
{
    auto def = rt::makeDef({
        .name = "d_test_date_only",
        .columns = {ColumnDef::date("kprq").tab(10).masked("yyyy-mm-dd"), ColumnDef::text("bz", 20).tab(20)},
        .presentation = rt::Presentation::Freeform,
        .objects = {ObjectDef::column("kprq", "detail", 0, 0, 600, 64), ObjectDef::column("bz", "detail", 0, 100, 600, 64)},
    });
    rt::DataWindow form(host, "dw_dates");
    form.place(0, 1700, 2000, 280);
    ASSERT_EQ(form.setDataObject(def), 1);
    form.insertrow(0);
    form.setfocus();
    form.setcolumn("kprq");
    int changes = 0;
    form.onItemChanged = [&](long, const std::string&, const std::string&) { ++changes; return 0L; };
    EXPECT_EQ(form.gettext(), "");
    EXPECT_EQ(form.setcolumn("bz"), 1);   // nothing typed: no itemchanged, no error
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(form.getitemstring(1, "kprq"), "");
}

TEST_F(DataWindowTest, RadioButtonColumnTakesTheClickedChoice)
{
    auto def = rt::makeDef({
        .name = "d_test_radio",
        .columns = {[] {
                        auto c = ColumnDef::text("fpbz", 1).tab(10);
                        c.edit.style = rt::EditStyle::RadioButtons;
                        c.edit.codeTable = {{"正数", "0"}, {"作废", "1"}, {"负数", "2"}};
                        return c;
                    }(),
                    ColumnDef::text("bz", 20).tab(20)},
        .presentation = rt::Presentation::Freeform,
        .objects = {ObjectDef::column("fpbz", "detail", 0, 0, 1200, 64), ObjectDef::column("bz", "detail", 0, 100, 600, 64)},
    });
    rt::DataWindow form(host, "dw_radio");
    form.place(0, 1700, 2000, 280);
    ASSERT_EQ(form.setDataObject(def), 1);
    form.insertrow(0);
    form.setitem(1, "fpbz", "0");
    form.setfocus();
    std::vector<std::string> changes;
    form.onItemChanged = [&](long, const std::string&, const std::string& d) {
        changes.push_back(d);
        return d == "2" ? 1L : 0L;   // the owner refuses a negative invoice here
    };
    const QRect cell = form.cellRect(1, 1);
    ASSERT_FALSE(cell.isEmpty());
    auto third = [&](int i) { return QPoint(cell.left() + cell.width() * (2 * i + 1) / 6, cell.center().y()); };
    form.clickAt(third(1));
    EXPECT_EQ(form.getitemstring(1, "fpbz"), "1");
    EXPECT_EQ(form.editorWidget(), nullptr);        // no drop-down list stands in for the buttons
    form.clickAt(third(1));                          // the checked one again: no change
    form.clickAt(third(2));                          // refused by itemchanged
    EXPECT_EQ(form.getitemstring(1, "fpbz"), "1");
    form.keyPress(Qt::Key_Left);
    EXPECT_EQ(form.getitemstring(1, "fpbz"), "0");
    form.keyPress(Qt::Key_Left);                     // no choice left of the first
    EXPECT_EQ(changes, (std::vector<std::string>{"1", "2", "0"}));

    // The checked choice is the one drawn filled.
    QImage image(400, 40, QImage::Format_RGB32);
    auto darkPixelsIn = [&](int i) {
        image.fill(Qt::white);
        QPainter p(&image);
        rt::LayoutPainter(form.store()).paintBand(p, "detail", 1, {96, 96, QPointF(0, 0)});
        p.end();
        const QRect box = rt::layoutToScreen(0, 0, 1200, 64);
        const int side = std::min(box.height(), 13);
        const QPoint centre(box.left() + box.width() * i / 3 + side / 2, box.top() + box.height() / 2);
        return image.pixelColor(centre) != QColor(Qt::white);
    };
    EXPECT_TRUE(darkPixelsIn(0));
    EXPECT_FALSE(darkPixelsIn(1));
    EXPECT_FALSE(darkPixelsIn(2));
}

TEST_F(DataWindowTest, GroupBandsStandBetweenTheRowsOnScreen)
{
    auto def = rt::makeDef({
        .name = "d_test_groups",
        .columns = {ColumnDef::text("kpfdm", 10), ColumnDef::decimal("je", 2).tab(10)},
        .presentation = rt::Presentation::Grid,
        .bands = {{"header", 80}, {"header.1", 80}, {"detail", 80}, {"trailer.1", 120}, {"summary", 0}, {"footer", 0}},
        .groups = {{.level = 1, .columns = {"kpfdm"}}},
        .objects = {ObjectDef::column("kpfdm", "header.1", 0, 0, 400, 64), ObjectDef::column("je", "detail", 0, 0, 400, 64),
                    ObjectDef::compute("je_sum", "trailer.1", "sum(je for group 1)", 0, 0, 400, 64)},
    });
    rt::DataWindow list(host, "dw_groups");
    list.place(0, 1700, 2000, 280);
    ASSERT_EQ(list.setDataObject(def), 1);
    for (auto [k, je] : {std::pair{"A", 1}, std::pair{"A", 2}, std::pair{"B", 3}}) {
        const long r = list.insertrow(0);
        list.setitem(r, "kpfdm", k);
        list.setitem(r, "je", rt::Value(rt::Decimal(je)));
    }
    list.place(0, 1700, 2000, 1600);
    const int header = 20, group = 20, detail = 20, trailer = 30;   // pixels: units / 4
    struct Row { long row; int top; };
    for (const Row& tc : {Row{1, header + group}, Row{2, header + group + detail},
                          Row{3, header + group + 2 * detail + trailer + group}}) {
        SCOPED_TRACE(tc.row);
        EXPECT_EQ(list.cellRect(tc.row, 2).top(), tc.top);
        EXPECT_EQ(list.objectAt(QPoint(10, tc.top + 5)), (std::pair<long, std::string>{tc.row, "je"}));
    }
    // The bands between the rows answer for the group they close or open.
    EXPECT_EQ(list.objectAt(QPoint(10, header + group + 2 * detail + 5)), (std::pair<long, std::string>{2, "je_sum"}));
    EXPECT_EQ(list.objectAt(QPoint(10, header + group + 2 * detail + trailer + 5)), (std::pair<long, std::string>{3, "kpfdm"}));
    // A click on a row below a group band makes that row current.
    list.clickAt(QPoint(10, header + group + 2 * detail + trailer + group + 5));
    EXPECT_EQ(list.getrow(), 3);
}

TEST_F(DataWindowTest, EditChangedOnEveryKeystroke)
{
    dw->setcolumn("bz");
    std::vector<std::string> seen;
    dw->onEditChanged = [&](long, const std::string& col, const std::string& t) { seen.push_back(col + ":" + t); return 0L; };
    type("ab");
    EXPECT_EQ(seen, (std::vector<std::string>{"bz:a", "bz:ab"}));
}

TEST_F(DataWindowTest, ClicksReportRowAndObjectAndMoveTheFocus)
{
    std::vector<std::string> clicks;
    dw->onClickedAt = [&](int, int, long row, const std::string& obj) { clicks.push_back(std::to_string(row) + obj); return 0L; };
    const QRect cell = dw->cellRect(3, 2);
    ASSERT_FALSE(cell.isEmpty());
    dw->clickAt(cell.center());
    dw->clickAt(QPoint(cell.center().x(), 5));   // the heading above it
    EXPECT_EQ(clicks, (std::vector<std::string>{"3sjje", "0sjje_t"}));
    EXPECT_EQ(dw->getrow(), 3);
    EXPECT_EQ(dw->getcolumnname(), "sjje");
}

TEST_F(DataWindowTest, LoseFocusWhenTheFocusLeavesTheControl)
{
    rt::SingleLineEdit other(host, "sle_other");
    int lost = 0;
    dw->onLoseFocus = [&] { ++lost; return 0L; };
    dw->setfocus();
    dw->keyPress(Qt::Key_Tab);   // moving inside the control is not leaving it
    EXPECT_EQ(lost, 0);
    QApplication::setActiveWindow(host.widget());
    other.setFocus();
    EXPECT_EQ(lost, 1);
}

TEST_F(DataWindowTest, NamedObjectsChangeThroughModifyAndShowAtOnce)
{
    EXPECT_EQ(dw->describe("sjje_t.text"), "金额");
    EXPECT_EQ(dw->objectAt(rt::layoutToScreen(650, 10, 0, 0).topLeft()).second, "sjje_t");
    EXPECT_EQ(dw->modify("sjje_t.text='实际金额' sjje_t.x=700"), "");
    const rt::LayoutPainter lp(dw->store());
    const ObjectDef* o = dw->store().def().findObject("sjje_t");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(lp.objectText(*o, 0), "实际金额");
    EXPECT_EQ(dw->objectAt(rt::layoutToScreen(650, 10, 0, 0).topLeft()).second, "");
    EXPECT_EQ(dw->objectAt(rt::layoutToScreen(800, 10, 0, 0).topLeft()).second, "sjje_t");
    EXPECT_EQ(dw->modify("sjje_t.visible=0"), "");
    EXPECT_EQ(dw->objectAt(rt::layoutToScreen(800, 10, 0, 0).topLeft()).second, "");
}

TEST_F(DataWindowTest, SelectScrollAndRedraw)
{
    for (int i = 0; i < 60; ++i) dw->insertrow(0);
    EXPECT_EQ(dw->scrolltorow(50), 1);
    EXPECT_EQ(dw->getrow(), 50);
    EXPECT_LE(dw->firstVisibleRow(), 50);
    EXPECT_FALSE(dw->cellRect(50, 1).isEmpty());
    EXPECT_TRUE(dw->cellRect(1, 1).isEmpty());
    dw->selectrow(0, false);
    dw->selectrow(7, true);
    dw->selectrow(9, true);
    EXPECT_EQ(dw->getselectedrow(0), 7);
    EXPECT_EQ(dw->getselectedrow(7), 9);
    dw->selectrow(0, false);
    EXPECT_EQ(dw->getselectedrow(0), 0);
    EXPECT_EQ(dw->setredraw(false), 1);
    EXPECT_EQ(dw->setredraw(true), 1);
}

TEST_F(DataWindowTest, DbErrorAnswerDecidesTheMessage)
{
    fitest::TempFolder dir{"fi_gui_"};
    rt::Transaction tx;
    ASSERT_TRUE(tx.connect(dir.string() + "/t.db", rt::Transaction::OpenMode::Create));
    tx.execute("CREATE TABLE tn (bm TEXT PRIMARY KEY, mc TEXT NOT NULL)");
    tx.commit();
    auto def = rt::makeDef({
        .name = "d_test_tn",
        .columns = {ColumnDef::text("bm", 10).db("tn.bm").asKey().tab(10), ColumnDef::text("mc", 10).db("tn.mc").tab(20)},
        .select = "SELECT bm, mc FROM tn",
        .updateTable = "tn",
        .objects = {ObjectDef::column("bm", "detail", 0, 0, 400, 64), ObjectDef::column("mc", "detail", 400, 0, 400, 64)},
    });
    for (long answer : {1L, 0L}) {
        SCOPED_TRACE(answer);
        messages.clear();
        rt::DataWindow d(host, "dw_tn");
        d.setDataObject(def);
        d.settransobject(tx);
        d.setitem(d.insertrow(0), "bm", "01");   // mc stays null: the insert fails
        long code = 0;
        d.onDbError = [&](const rt::DbError& e) { code = e.code; return answer; };
        EXPECT_EQ(d.update(), -1);
        EXPECT_NE(code, 0);
        EXPECT_EQ(messages.callCount(), answer == 1 ? 0u : 1u);
        tx.rollback();
    }
}

} // namespace
