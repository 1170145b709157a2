// The outlook bar on a shown headless window: adding items (return codes and
// group numbers), the group bands and icon list, the two layouts, and the
// pointer: hover and press frames, clicks reported to the host, the arrows,
// the group buttons and the resize.
#include "frame/widgets/uo_x_outlookbar.h"
#include "runtime/datastore.h"
#include "runtime/dwdef.h"
#include "runtime/gui/application.h"
#include "runtime/gui/units.h"
#include "runtime/gui/window.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Text = uo_x_outlookbar::Text;

struct Host : rt::Window {
    Host() : rt::Window("w_x_workspace") {}
};

struct Click {
    long row;
    std::optional<long> iconid;
    std::string objectname, objecttype, trig;
};

class OutlookBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::ensureApplication();
        host = std::make_unique<Host>();
        host->widget()->resize(300, 600);
        bar = std::make_unique<uo_x_outlookbar>(*host, "dw_1");
        bar->onItemClicked = [this](long row, std::optional<long> id, const std::string& n, const std::string& t,
                                    const std::string& p) { clicks.push_back({row, id, n, t, p}); };
        host->widget()->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        bar.reset();
        host.reset();
    }
    rt::DataStore& items() { return bar->items(); }
    std::string item(long row, const char* col) { return items().getitemstring(row, col); }
    long group(long row) { return static_cast<long>(items().getitem(row, "group_id").toDouble()); }
    std::vector<std::string> listed()
    {
        std::vector<std::string> out;
        for (long r = 1; r <= bar->rowcount(); ++r) out.push_back(bar->getitemstring(r, "icontext"));
        return out;
    }
    // A point of an object of a shown row, in pixels of the view.
    QPoint at(long row, int ux, int uy)
    {
        const int header = int(rt::unitsToPixelsY(std::max(0, std::stoi(bar->describe("DataWindow.Header.Height")))) + 0.5);
        const int detail = int(rt::unitsToPixelsY(std::stoi(bar->describe("DataWindow.Detail.Height"))) + 0.5);
        return QPoint(int(rt::unitsToPixelsX(ux)), header + int(row - bar->firstVisibleRow()) * detail + int(rt::unitsToPixelsY(uy)));
    }
    QPoint icon(long row) { return at(row, 200, 150); }
    void addThreeGroups()
    {
        bar->of_additem(Text("发票管理"), Text("开具"), Text("a.png"), 1L, Text("1103"), Text("u"));
        bar->of_additem(Text("系统设置"));
        bar->of_additem(Text("系统设置"), Text("备份"), Text("b.png"), 2L, Text("1107"), Text("U"));
        bar->of_additem(Text("系统设置"), Text("升级"), Text("c.png"), 3L, Text("w_system_upgrade"), Text("W"));
        bar->of_additem(Text("基础资料"), Text("用户"), Text("d.png"), 4L, Text("1105"), Text("U"));
    }

    std::unique_ptr<Host> host;
    std::unique_ptr<uo_x_outlookbar> bar;
    std::vector<Click> clicks;
};

TEST_F(OutlookBar, AddingChecksItsArgumentsInOrder)
{
    const Text none;
    struct Case {
        const char* name;
        std::function<int()> add;
        int rc;
    };
    uo_x_outlookbar& b = *bar;
    const Case cases[] = {
        {"group only", [&] { return b.of_additem(Text("组")); }, 1},
        {"group null", [&] { return b.of_additem(none); }, -1},
        {"group blank", [&] { return b.of_additem(Text("   ")); }, -1},
        {"four: blank group", [&] { return b.of_additem(Text(""), Text("t"), Text("p"), 1L); }, -1},
        {"four: blank caption", [&] { return b.of_additem(Text("组"), Text("  "), Text("p"), 1L); }, -2},
        {"four: no picture", [&] { return b.of_additem(Text("组"), Text("t"), none, 1L); }, -3},
        {"four: null id", [&] { return b.of_additem(Text("组"), Text("t"), Text("p"), std::optional<long>()); }, -4},
        {"four: id 0", [&] { return b.of_additem(Text("组"), Text("t"), Text("p"), 0L); }, 1},
        {"six: blank group", [&] { return b.of_additem(none, Text("t"), Text("p"), 1L, Text("o"), Text("U")); }, -1},
        {"six: no object, bad type", [&] { return b.of_additem(Text("组"), Text("t"), Text("p"), 1L, none, Text("X")); }, -5},
        {"six: type X", [&] { return b.of_additem(Text("组"), Text("t"), Text("p"), 1L, Text("o"), Text("X")); }, -6},
        {"six: type blank", [&] { return b.of_additem(Text("组"), Text("t"), Text("p"), 1L, Text("o"), Text(" ")); }, -6},
        {"six: type w", [&] { return b.of_additem(Text("组"), Text("t"), Text("p"), 1L, Text("o"), Text("w")); }, 1},
        {"seven: blank group",
         [&] { return b.of_additem(Text(" "), Text("t"), Text("p"), std::optional<int>(1), Text("o"), Text("u"), Text("P")); }, -1},
        {"seven: type u, null code",
         [&] { return b.of_additem(Text("组"), Text("t"), Text("p"), std::optional<int>(7), Text("o"), Text("u"), none); }, 1},
        {"seven: with a code",
         [&] { return b.of_additem(Text("组"), Text("t"), Text("p"), std::optional<int>(8), Text("o"), Text("U"), Text("P")); }, 1},
    };
    long rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.add(), c.rc);
        if (c.rc == 1) ++rows;
        EXPECT_EQ(items().rowcount(), rows);
    }
    // Group row: no picture, no object, id 0, code "".
    EXPECT_TRUE(items().getitem(1, "bitmapname").isNull());
    EXPECT_TRUE(items().getitem(1, "objecttype").isNull());
    EXPECT_EQ(items().getitem(1, "iconid").toDouble(), 0);
    EXPECT_EQ(item(1, "postortrigger"), "");
    EXPECT_EQ(item(3, "objecttype"), "W");
    EXPECT_EQ(item(4, "objecttype"), "U");
    EXPECT_EQ(item(4, "postortrigger"), "");
    EXPECT_EQ(item(5, "postortrigger"), "P");
}

TEST_F(OutlookBar, GroupsAreNumberedInTheOrderTheirNamesFirstCame)
{
    bar->of_additem(Text("甲"), Text("1"), Text("p"), 1L);
    bar->of_additem(Text("乙"));
    bar->of_additem(Text("乙"), Text("2"), Text("p"), 2L);
    bar->of_additem(Text("丙"), Text("3"), Text("p"), 3L);
    bar->of_additem(Text("甲"), Text("4"), Text("p"), 4L);   // last row of group 1
    bar->of_additem(Text("丁"), Text("5"), Text("p"), 5L);   // new: 4, whatever the last row's group
    bar->of_additem(Text("It's"), Text("6"), Text("p"), 6L);
    bar->of_additem(Text("It's"), Text("7"), Text("p"), 7L);  // a quote in a name finds its group
    const std::vector<long> expected{1, 2, 2, 3, 1, 4, 5, 5};
    for (long r = 1; r <= 8; ++r) EXPECT_EQ(group(r), expected[size_t(r - 1)]) << r;
}

TEST_F(OutlookBar, PaintingSizesTheBandsAndListsTheOpenGroupsPictures)
{
    EXPECT_EQ(bar->of_paint(), -1);
    EXPECT_EQ(bar->rowcount(), 0);

    addThreeGroups();
    struct Case {
        int open;
        const char* header;
        const char* footer;
        const char* group;
        std::vector<std::string> icons;
    };
    const Case cases[] = {
        {2, "168", "81", "系统设置", {"备份", "升级"}},
        {1, "84", "165", "发票管理", {"开具"}},
        {3, "252", "-3", "基础资料", {"用户"}},
        {7, "252", "-3", "基础资料", {"用户"}},   // held to the last group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        bar->setOpenGroup(c.open);
        EXPECT_EQ(bar->of_paint(), 1);
        EXPECT_EQ(bar->describe("DataWindow.Header.Height"), c.header);
        EXPECT_EQ(bar->describe("DataWindow.Footer.Height"), c.footer);
        EXPECT_EQ(bar->currentGroup(), c.group);
        EXPECT_EQ(listed(), c.icons);
        // The store is whole again, sorted by group.
        EXPECT_EQ(items().rowcount(), 5);
        EXPECT_EQ(group(5), 3);
        // One button per group, in the band its place gives it.
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(bar->describe("group_" + std::to_string(n) + ".band"), n <= std::min(c.open, 3) ? "header" : "footer");
    }
    // A footer of -3 takes no room on the screen.
    EXPECT_EQ(bar->describe("group_1.text"), "发票管理");

    // A reset empties everything; the next group is number 1 again.
    bar->of_reset();
    EXPECT_EQ(bar->of_paint(), -1);
    EXPECT_EQ(bar->openGroup(), 1);
    bar->of_additem(Text("新"));
    EXPECT_EQ(group(1), 1);
}

TEST_F(OutlookBar, TheTwoLayoutsSetTheirSizesOnlyWhenSwitched)
{
    // A new bar shows large icons with their captions inside the detail
    // band (the view's own layout has them below it, where they never show).
    EXPECT_TRUE(bar->largeIcons());
    EXPECT_EQ(bar->describe("f_bitmap.width f_bitmap.height f_bitmap.x icontext.y icontext.height DataWindow.Detail.Height"),
              "151\n129\n155\n144\n109\n257");
    bar->of_largeicons();
    EXPECT_EQ(bar->describe("f_bitmap.x icontext.y"), "155\n144");
    bar->of_smallicons();
    EXPECT_FALSE(bar->largeIcons());
    EXPECT_EQ(bar->describe("f_bitmap.width f_bitmap.height f_bitmap.x f_bitmap.y"), "70\n60\n25\n16");
    EXPECT_EQ(bar->describe("icontext.height icontext.x icontext.y icontext.alignment icontext.width"),
              "57\n115\n16\n0\n293");
    EXPECT_EQ(bar->describe("DataWindow.Detail.Height"), "100");
    bar->of_smallicons();
    EXPECT_EQ(bar->describe("f_bitmap.x"), "25");
    bar->of_largeicons();
    // 462 / 2 - 151 / 2 is 155.5: the view keeps the whole part.
    EXPECT_EQ(bar->describe("f_bitmap.width f_bitmap.height f_bitmap.x f_bitmap.y"), "151\n129\n155\n16");
    EXPECT_EQ(bar->describe("icontext.height icontext.x icontext.y icontext.alignment"), "109\n84\n144\n2");
    EXPECT_EQ(bar->describe("DataWindow.Detail.Height"), "257");
}

TEST_F(OutlookBar, HoverAndPressFrameThePictureAndAPressReportsTheItem)
{
    addThreeGroups();
    bar->setOpenGroup(2);
    bar->of_paint();
    const std::string raised = "0\tIF (CurrentRow() = GetRow(), 6, 0)";
    const std::string lowered = "0\tIF (CurrentRow() = GetRow(), 5, 0)";

    bar->moveMouseTo(icon(2));
    EXPECT_EQ(bar->getrow(), 2);
    EXPECT_EQ(bar->pictureBorder(), "6");
    EXPECT_EQ(bar->describe("f_bitmap.border"), raised);

    bar->clickAt(icon(2));
    EXPECT_EQ(bar->pictureBorder(), "5");
    EXPECT_EQ(bar->describe("f_bitmap.border"), lowered);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].row, 2);
    EXPECT_EQ(clicks[0].iconid, 3);
    EXPECT_EQ(clicks[0].objectname, "w_system_upgrade");
    EXPECT_EQ(clicks[0].objecttype, "W");
    EXPECT_EQ(clicks[0].trig, "");

    bar->releaseAt(icon(2));
    EXPECT_EQ(bar->pictureBorder(), "6");
    EXPECT_EQ(bar->describe("f_bitmap.border"), raised);
    EXPECT_EQ(clicks.size(), 1u);

    // Off the icons the frame goes; a press, a move off and a release there
    // leave the press frame for when the pointer comes back.
    const QPoint empty(bar->widget()->width() - 3, 2);
    bar->moveMouseTo(empty);
    EXPECT_EQ(bar->describe("f_bitmap.border"), "0");
    bar->clickAt(icon(2));
    bar->moveMouseTo(empty);
    bar->releaseAt(empty);
    EXPECT_EQ(bar->pictureBorder(), "5");
    bar->moveMouseTo(icon(2));
    EXPECT_EQ(bar->describe("f_bitmap.border"), lowered);
    // Entering another icon changes the row and frames it raised.
    bar->moveMouseTo(icon(1));
    EXPECT_EQ(bar->getrow(), 1);
    EXPECT_EQ(bar->pictureBorder(), "6");
}

TEST_F(OutlookBar, GroupButtonsOpenTheirGroup)
{
    addThreeGroups();
    bar->of_paint();
    ASSERT_EQ(bar->currentGroup(), "发票管理");
    // Group 1 in the header; groups 2 and 3 in the footer at the bottom.
    const QPoint header(20, int(rt::unitsToPixelsY(7 + 35)));
    bar->moveMouseTo(header);
    EXPECT_EQ(bar->getobjectatpointer(), "group_1\t0");
    const int viewHeight = static_cast<QAbstractScrollArea*>(bar->widget())->viewport()->height();
    const int footer = int(rt::unitsToPixelsY(165) + 0.5);
    const QPoint second(20, viewHeight - footer + int(rt::unitsToPixelsY(4 + 35)));
    bar->clickAt(second);
    EXPECT_EQ(bar->openGroup(), 2);
    EXPECT_EQ(bar->currentGroup(), "系统设置");
    EXPECT_EQ(listed(), (std::vector<std::string>{"备份", "升级"}));
    EXPECT_TRUE(clicks.empty());
    // The open group's own button changes nothing.
    bar->setitem(1, "icontext", rt::Value(std::string("marked")));
    const QPoint own(20, int(rt::unitsToPixelsY(84 + 7 + 35)));
    bar->clickAt(own);
    EXPECT_EQ(bar->openGroup(), 2);
    EXPECT_EQ(bar->getitemstring(1, "icontext"), "marked");
}

TEST_F(OutlookBar, ArrowsScrollByOneRowAndStayRaised)
{
    for (int i = 1; i <= 8; ++i)
        bar->of_additem(Text("组"), Text("项" + std::to_string(i)), Text("p.png"), long(i), Text("o"), Text("U"));
    // Arrows placed inside the rows so that they can be reached.
    bar->modify("st_up.Y=20 st_down.Y=200");
    bar->of_paint();
    const long last = std::stol(bar->describe("DataWindow.LastRowOnPage"));
    ASSERT_GE(last, 1);
    ASSERT_LT(last, 8);
    EXPECT_EQ(bar->describe("DataWindow.FirstRowOnPage"), "1");
    // Only the last shown row has the down arrow, and no row the up arrow.
    bar->moveMouseTo(at(last, 370, 220));
    EXPECT_EQ(bar->getobjectatpointer(), "st_down\t" + std::to_string(last));
    bar->moveMouseTo(at(1, 200, 40));
    EXPECT_EQ(bar->getobjectatpointer(), "f_bitmap\t1");

    bar->clickAt(at(last, 370, 220));
    EXPECT_EQ(bar->describe("DataWindow.FirstRowOnPage"), "2");
    EXPECT_EQ(bar->describe("st_down.border"), "6");
    // Now the first shown row has the up arrow.
    bar->clickAt(at(2, 370, 40));
    EXPECT_EQ(bar->describe("DataWindow.FirstRowOnPage"), "1");
    EXPECT_EQ(bar->describe("st_up.border"), "6");
    EXPECT_TRUE(clicks.empty());
}

TEST_F(OutlookBar, AResizeCentresThePicturesAndPlacesArrowsAndButtons)
{
    addThreeGroups();
    bar->of_paint();
    bar->resize(562, 1352);
    QApplication::processEvents();
    // 562 / 2 - 151 / 2 = 205.5, 562 / 2 - 293 / 2 = 134.5.
    EXPECT_EQ(bar->describe("f_bitmap.x icontext.x st_up.x st_down.x"), "205\n134\n462\n462");
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(bar->describe("group_" + std::to_string(n) + ".width"), "535");
    // In the small layout only the arrows and buttons follow.
    bar->of_smallicons();
    bar->resize(462, 1352);
    QApplication::processEvents();
    EXPECT_EQ(bar->describe("f_bitmap.x st_up.x group_2.width"), "25\n362\n435");
}

} // namespace
