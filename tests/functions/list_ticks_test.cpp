// The ticking and double-click behaviour every invoice list shares.
#include "functions/function_window.h"
#include "invoice/module_windows.h"
#include "runtime/gui/controls.h"
#include "tests/functions/function_window_fixture.h"
#include "tests/support/datawindow_fixture.h"

#include <gtest/gtest.h>

namespace {

using rt::ColumnDef;
using rt::ObjectDef;

rt::DataWindowDefPtr listDef()
{
    return rt::makeDef({
        .name = "d_test_ticks",
        .columns = {ColumnDef::text("xzbz", 1), ColumnDef::text("jddm", 12), ColumnDef::text("jdhm", 8)},
        .presentation = rt::Presentation::Grid,
        .objects = {ObjectDef::column("xzbz", "detail", 0, 0, 100, 64), ObjectDef::column("jddm", "detail", 100, 0, 400, 64),
                    ObjectDef::column("jdhm", "detail", 500, 0, 300, 64)},
    });
}

class ListTicks : public fitest::DataWindowFixture<> {
protected:
    void openWithRows(const std::vector<const char*>& ticks)
    {
        open(listDef(), "dw_data", 0, 0, 900, 600, [&](rt::DataWindow& dw) {
            for (std::size_t i = 0; i < ticks.size(); ++i) {
                const long row = dw.insertrow(0);
                if (ticks[i]) dw.setitem(row, "xzbz", rt::Value(std::string(ticks[i])));
                dw.setitem(row, "jddm", rt::Value(std::string("13200611001")));
                dw.setitem(row, "jdhm", rt::Value(std::to_string(10000001 + i)));
            }
        });
        buttons = {&selectAll, &selectCancel, &make};
        selectCancel.setVisible(false);
        make.setEnabled(false);
    }
    std::string highlighted() const
    {
        std::string s;
        for (long r = 1; r <= dw->rowcount(); ++r) s += dw->isselected(r) ? '*' : '.';
        return s;
    }
    std::string buttonState() const
    {
        return std::string(selectAll.visible() ? "all" : "-") + "/" + (selectCancel.visible() ? "cancel" : "-") + "/" +
               (make.enabled() ? "make" : "-");
    }

    rt::CommandButton selectAll{host, "pb_select_all"};
    rt::CommandButton selectCancel{host, "pb_select_cancel"};
    rt::CommandButton make{host, "pb_make"};
    fifunctions::TickButtons buttons;
};

TEST_F(ListTicks, ClicksFlipTheTickAndTheButtonsFollowAnyTickedRow)
{
    openWithRows({nullptr, "0", "2"});
    struct Step {
        long row;
        const char* ticks;
        const char* lit;
        const char* buttons;
    };
    const Step steps[] = {
        {1, "1,0,2", "*..", "-/cancel/make"},  // null ticks
        {3, "1,0,0", "*..", "-/cancel/make"},  // anything but "0"/null unticks
        {0, "1,0,0", "*..", "-/cancel/make"},  // the header changes nothing
        {4, "1,0,0", "*..", "-/cancel/make"},  // below the rows neither
        {2, "1,1,0", "**.", "-/cancel/make"},
        {1, "0,1,0", ".*.", "-/cancel/make"},
        {2, "0,0,0", "...", "all/-/-"},        // the last tick gone: nothing to make
    };
    for (const Step& s : steps) {
        EXPECT_EQ(fifunctions::toggleTick(*dw, s.row, buttons), 1);
        EXPECT_EQ(column("xzbz"), s.ticks) << "click on row " << s.row;
        EXPECT_EQ(highlighted(), s.lit) << "click on row " << s.row;
        EXPECT_EQ(buttonState(), s.buttons) << "click on row " << s.row;
    }
}

TEST_F(ListTicks, SelectAllAndCancelAllTickEveryRowAndClearHighlights)
{
    openWithRows({"0", nullptr, "1"});
    dw->selectrow(2, true);
    fifunctions::selectAllTicks(*dw, buttons);
    EXPECT_EQ(column("xzbz"), "1,1,1");
    EXPECT_EQ(highlighted(), "...");
    EXPECT_EQ(buttonState(), "-/cancel/make");

    dw->selectrow(1, true);
    fifunctions::cancelAllTicks(*dw, buttons);
    EXPECT_EQ(column("xzbz"), "0,0,0");
    EXPECT_EQ(highlighted(), "...");
    EXPECT_EQ(buttonState(), "all/-/-");
}

TEST_F(ListTicks, AnEmptyListLeavesTheButtonsAsTheyAre)
{
    openWithRows({});
    fifunctions::selectAllTicks(*dw, buttons);
    EXPECT_EQ(buttonState(), "all/-/-");
    selectAll.setVisible(false);
    fifunctions::cancelAllTicks(*dw, buttons);
    EXPECT_EQ(buttonState(), "-/-/-");
}

TEST_F(ListTicks, DoubleClickOpensTheViewOfThatRowWhileTheListHides)
{
    openWithRows({"0", "0"});
    fwtest::RecordedInvoiceViews views;
    views.opener = &host;
    for (long row : {0L, 2L, 3L}) fifunctions::openInvoiceView(host, *dw, row);
    EXPECT_EQ(views.opened, std::vector<std::string>{"13200611001/10000002 hidden"});
    EXPECT_TRUE(host.visible());
}

} // namespace
