// The title strip's styling and layout, and the single sheet hosting one
// workspace object under it.
#include "frame/frame_windows.h"
#include "frame/furniture/uo_x_sheet.h"
#include "frame/furniture/uo_x_sheets.h"
#include "frame/furniture/uo_x_title.h"
#include "pane_fixture.h"

#include <QLabel>

namespace {

using TitleStripTest = PaneTest;

TEST_F(TitleStripTest, LaysTextAndCloseButtonOutToTheWidth)
{
    uo_x_sheets holder(window, "uo_holder");
    uo_x_title& t = holder.uo_1;
    struct Case { int width; bool close; int textWidth, buttonX; };
    const Case cases[] = {
        {398, true, 278, 294},
        {498, true, 378, 394},   // widened by 100: the button moves, the text grows
        {398, false, 374, 390},  // no button: the text ends 4 before the edge
    };
    for (const auto& c : cases) {
        t.cb_1.resize(96, 80);
        t.of_initial(1, c.close, "功能导航", -11, 16777215, 13796391, 1);
        t.resize(c.width, 100);
        t.of_resize();
        EXPECT_EQ(t.st_1.x(), 20);
        EXPECT_EQ(t.st_1.y(), 20);
        EXPECT_EQ(t.st_1.width(), c.textWidth) << c.width << c.close;
        EXPECT_EQ(t.st_1.height(), 60);
        EXPECT_EQ(t.cb_1.x(), c.buttonX);
        EXPECT_EQ(t.cb_1.y(), 12);
        EXPECT_EQ(t.cb_1.width(), c.close ? 96 : 0);
        EXPECT_EQ(t.cb_1.height(), 80);
        EXPECT_EQ(t.cb_1.visible(), c.close);
        EXPECT_EQ(t.height(), 100);
    }
}

TEST_F(TitleStripTest, InitialStylesTextButtonAndStrip)
{
    uo_x_sheets holder(window, "uo_holder");
    uo_x_title& t = holder.uo_1;
    EXPECT_EQ(t.st_1.text(), "none");
    EXPECT_EQ(t.cb_1.text(), "x");
    EXPECT_EQ(t.cb_1.tooltiptype, 0);
    EXPECT_EQ(t.cb_1.font().face, "Arial");
    t.of_initial(42, true, "发票管理", -11, 16777215, 13796391, 2);
    EXPECT_EQ(t.st_1.text(), "发票管理");
    EXPECT_EQ(t.st_1.font().points, 11);
    EXPECT_EQ(t.cb_1.bordercolor, 13796391);
    EXPECT_EQ(t.cb_1.backcolor, 13796391);
    EXPECT_EQ(t.st_1.widget()->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_EQ(t.st_1.widget()->palette().color(QPalette::Window), QColor(39, 132, 210));
    EXPECT_EQ(t.widget()->palette().color(QPalette::Window), QColor(39, 132, 210));
    EXPECT_EQ(t.alignment(), rt::Alignment::Center);
    for (int keep : {0, 4, -1}) {
        t.of_initial(1, true, "x", -11, 0, 0, keep);
        EXPECT_EQ(t.alignment(), rt::Alignment::Center) << keep;
    }
    t.of_initial(1, true, "x", -11, 0, 0, 3);
    EXPECT_EQ(t.alignment(), rt::Alignment::Right);
    EXPECT_EQ(static_cast<QLabel*>(t.st_1.widget())->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

using SingleSheetTest = PaneTest;

TEST_F(SingleSheetTest, HostsOneObjectBelowTheStrip)
{
    uo_x_sheet sheet(window, "uo_sheet");
    sheet.place(0, 200, 800, 500);
    sheet.of_resize();   // empty: only the strip
    EXPECT_EQ(sheet.uo_1.x(), 4);
    EXPECT_EQ(sheet.uo_1.width(), 792);

    uo_test_piece& a = piece();
    sheet.of_setchild(&a, "ignored", "开具", 5);
    EXPECT_TRUE(a.visible());
    EXPECT_EQ(a.shows, (std::vector<bool>{true}));
    EXPECT_EQ(a.x(), 0);
    EXPECT_EQ(a.y(), 312);
    EXPECT_EQ(a.width(), 800);
    EXPECT_EQ(a.height(), 388);
    EXPECT_EQ(a.resizes, 0);   // the sheet does not lay its object out inside
    EXPECT_EQ(sheet.title(), "开具");
    EXPECT_EQ(sheet.number(), 5);

    sheet.of_show(false);
    EXPECT_FALSE(a.visible());
    EXPECT_TRUE(sheet.visible());
    EXPECT_TRUE(sheet.uo_1.visible());
    sheet.of_show(true);

    // A second object replaces the first, which stays open where it was.
    uo_test_piece& b = piece();
    sheet.of_setchild(&b, "", "查询", 6);
    sheet.place(0, 0, 400, 400);
    sheet.of_resize();
    EXPECT_EQ(a.y(), 312);
    EXPECT_EQ(b.y(), 112);
    EXPECT_TRUE(isOpen(&a));

    // No object changes nothing.
    sheet.of_setchild(nullptr, "", "gone", 9);
    EXPECT_EQ(sheet.hosted(), &b);
    EXPECT_EQ(sheet.title(), "查询");
}

TEST_F(SingleSheetTest, CloseReachesTheContainersIntegerCloseWhichClosesTheVisibleEntry)
{
    uo_x_sheets container(window, "uo_sheets");
    auto* sheet = static_cast<uo_x_sheet*>(nullptr);
    frm::registerFrameUserObjects();
    sheet = dynamic_cast<uo_x_sheet*>(window.openuserobject("uo_x_sheet", ""));
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(dynamic_cast<uo_x_sheets*>(window.openuserobject("uo_x_sheets", "")), nullptr);
    sheet->of_close();   // no holder yet: nothing
    uo_test_piece& inner = piece();
    container.of_setchild(sheet, "0", "开具", 1);
    sheet->of_setchild(&inner, "0", "开具", 1);
    sheet->of_setparent(&container);
    ASSERT_EQ(container.of_getactivatedindex(), 1);

    // The strip's button closes the sheet, and the sheet's destructor its object.
    sheet->uo_1.cb_1.clicked();
    rt::processPosted();
    EXPECT_FALSE(isOpen(sheet));
    EXPECT_FALSE(isOpen(&inner));
    int max = 0, cur = -1;
    container.of_checkvalue(max, cur);
    EXPECT_EQ(cur, 0);
    EXPECT_TRUE(systemErrors.empty());
}

TEST_F(SingleSheetTest, AddSheetOpensTheObjectAndHostsIt)
{
    uo_x_sheet sheet(window, "uo_sheet");
    sheet.place(0, 200, 800, 500);
    EXPECT_TRUE(sheet.of_addsheet(2, true, "开具", -11, 16777215, 15658496, 1, 7, "uo_test_piece", "p1"));
    auto* opened = static_cast<uo_test_piece*>(sheet.hosted());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->parm(), "p1");
    EXPECT_EQ(opened->parentSet, &sheet);
    EXPECT_EQ(opened->initials, 1);
    EXPECT_EQ(opened->initialTitle, "开具");
    EXPECT_TRUE(opened->visible());
    EXPECT_EQ(opened->y(), 312);   // laid out as the hosted object, in the window's coordinates
    EXPECT_EQ(opened->widget()->parentWidget(), window.widget());
    EXPECT_EQ(sheet.title(), "开具");
    EXPECT_EQ(sheet.number(), 7);

    EXPECT_FALSE(sheet.of_addsheet(2, true, "x", -11, 0, 0, 1, 8, "uo_missing", ""));
    EXPECT_EQ(messages.lastCall().text, "类 uo_missing 不存在！");
    EXPECT_EQ(sheet.hosted(), opened);
}

TEST_F(SingleSheetTest, DestroyingTheSheetClosesTheHostedObjectOnlyWhenItExists)
{
    auto sheet = std::make_unique<uo_x_sheet>(window, "uo_sheet");
    uo_test_piece& a = piece();
    sheet->of_setchild(&a, "", "t", 1);
    sheet.reset();
    EXPECT_TRUE(window.userObjects().empty());

    auto other = std::make_unique<uo_x_sheet>(window, "uo_sheet");
    uo_test_piece& b = piece();
    other->of_setchild(&b, "", "t", 1);
    window.closeuserobject(&b);
    other.reset();
    EXPECT_TRUE(systemErrors.empty());
}

} // namespace
