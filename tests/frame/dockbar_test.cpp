// The dock bar over a stand-in outlook bar, and the dock-bar button that
// replaces it while it is closed: layouts, item forwarding, the item click
// and the paths of a click back to the main window.
#include "frame/furniture/uo_x_dockbar_button.h"
#include "frame/furniture/uo_x_dockbar_outlookbar.h"
#include "pane_fixture.h"

#include <QTest>
#include <QWidget>

namespace {

struct StandInOutlookBar : frm::OutlookBarPort {
    StandInOutlookBar(rt::Object& owner, const std::string& name) : ctl(owner, name) {}
    rt::Control& control() override { return ctl; }
    int of_additem(const std::string& g) override { return log("1:" + g); }
    int of_additem(const std::string& g, const std::string& t, const std::string& b, long id) override
    {
        return log("4:" + g + "," + t + "," + b + "," + std::to_string(id));
    }
    int of_additem(const std::string& g, const std::string& t, const std::string& b, long id, const std::string& o,
                   const std::string& ty) override
    {
        return log("6:" + g + "," + t + "," + b + "," + std::to_string(id) + "," + o + "," + ty);
    }
    int of_additem(const std::string& g, const std::string& t, const std::string& b, short id, const std::string& o,
                   const std::string& ty, const std::string& tp) override
    {
        return log("7:" + g + "," + t + "," + b + "," + std::to_string(id) + "," + o + "," + ty + "," + tp);
    }
    int of_paint() override { return log("paint"); }
    int log(const std::string& s)
    {
        calls.push_back(s);
        return result;
    }
    rt::UserObject ctl;
    std::vector<std::string> calls;
    int result = 1;
};

class DockBarTest : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        frm::setOutlookBarFactory([](rt::Object& owner, const std::string& name) {
            return std::make_unique<StandInOutlookBar>(owner, name);
        });
        bar = std::make_unique<uo_x_dockbar_outlookbar>(window, "uo_dockbar");
    }
    void TearDown() override
    {
        bar.reset();
        frm::setOutlookBarFactory(nullptr);
        PaneTest::TearDown();
    }
    StandInOutlookBar& outlook() { return static_cast<StandInOutlookBar&>(*bar->dw_1); }
    std::unique_ptr<uo_x_dockbar_outlookbar> bar;
};

TEST_F(DockBarTest, LaysTheStripOverTheOutlookBar)
{
    rt::Control& dw = outlook().control();
    EXPECT_EQ(dw.y(), 156);
    EXPECT_EQ(dw.height(), 224);
    struct Case { int w, h; int stripW; int barY, barW, barH; };
    const Case cases[] = {{485, 424, 477, 112, 485, 308}, {485, 116, 477, 112, 485, 0}, {700, 424, 692, 112, 700, 308}};
    for (const auto& c : cases) {
        bar->resize(c.w, c.h);
        bar->of_resize();
        EXPECT_EQ(bar->uo_1.x(), 4);
        EXPECT_EQ(bar->uo_1.y(), 4);
        EXPECT_EQ(bar->uo_1.width(), c.stripW);
        EXPECT_EQ(bar->uo_1.height(), 100);
        EXPECT_EQ(dw.x(), -4);
        EXPECT_EQ(dw.y(), c.barY);
        EXPECT_EQ(dw.width(), c.barW);
        EXPECT_EQ(dw.height(), c.barH) << c.w << "x" << c.h;
    }
}

TEST_F(DockBarTest, InitialStylesTheStripAndThePane)
{
    bar->of_initial(1, true, "功能导航", -11, 16777215, 13796391, 1);
    EXPECT_EQ(bar->uo_1.st_1.text(), "功能导航");
    EXPECT_TRUE(bar->uo_1.cb_1.visible());
    EXPECT_EQ(bar->widget()->palette().color(QPalette::Window), QColor(39, 132, 210));
    bar->of_initial(1, false, "功能导航", -11, 16777215, 255, 1);
    EXPECT_FALSE(bar->uo_1.cb_1.visible());
    EXPECT_EQ(bar->widget()->palette().color(QPalette::Window), QColor(255, 0, 0));
}

TEST_F(DockBarTest, ItemFormsReachTheOutlookBarAndTheirResultsComeBack)
{
    outlook().result = -3;
    EXPECT_EQ(bar->of_additem("发票管理"), -3);
    EXPECT_EQ(bar->of_additem("g", "t", "b.bmp", 7L), -3);
    EXPECT_EQ(bar->of_additem("g", "t", "b.bmp", 8L, "1103", "U"), -3);
    EXPECT_EQ(bar->of_additem("g", "t", "b.bmp", short(9), "1104", "W", "T"), -3);
    outlook().result = 4;
    EXPECT_EQ(bar->of_paint(), 4);
    EXPECT_EQ(outlook().calls, (std::vector<std::string>{"1:发票管理", "4:g,t,b.bmp,7", "6:g,t,b.bmp,8,1103,U",
                                                          "7:g,t,b.bmp,9,1104,W,T", "paint"}));
}

TEST_F(DockBarTest, OnlyAnIconOfTypeUOpensItsWorkspace)
{
    struct Case { const char* name; const char* type; bool opens; };
    const Case cases[] = {{"1103", "U", true}, {"1103", "W", false}, {"", "U", false}, {"1103", "", false},
                          {"1103", "u", false}};
    for (const auto& c : cases) {
        window.calls.clear();
        outlook().ue_itemclicked(1, 5, c.name, c.type, "");
        EXPECT_EQ(window.calls.size(), c.opens ? 1u : 0u) << c.name << "/" << c.type;
        if (c.opens) EXPECT_EQ(window.calls[0], "of_open_workspace 1103");
    }
}

TEST_F(DockBarTest, TheStripsCloseButtonClosesTheOutlookBar)
{
    bar->uo_1.cb_1.clicked();
    rt::processPosted();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"of_close_outlookbar"}));
}

TEST_F(DockBarTest, WithoutAnOutlookBarClassTheDockBarCannotBeBuilt)
{
    frm::setOutlookBarFactory(nullptr);
    EXPECT_THROW(uo_x_dockbar_outlookbar(window, "x"), std::logic_error);
}

using DockBarButtonTest = PaneTest;

TEST_F(DockBarButtonTest, LaysTheButtonRectangleAndCaptionOut)
{
    uo_x_dockbar_button holder(window, "uo_dockbar_button");
    struct Case { int holderW, holderH; int buttonW, rectW, captionX; };
    const Case cases[] = {{151, 616, 151, 127, 41}, {152, 616, 152, 128, 41}, {60, 616, 60, 36, -4}, {151, 900, 151, 127, 41}};
    for (const auto& c : cases) {
        holder.resize(c.holderW, c.holderH);
        holder.of_resize();
        EXPECT_EQ(holder.uo_1.x(), 0);
        EXPECT_EQ(holder.uo_1.y(), 0);
        EXPECT_EQ(holder.uo_1.width(), c.buttonW);
        EXPECT_EQ(holder.uo_1.height(), 432);
        EXPECT_EQ(holder.uo_1.rr_1.x(), 4);
        EXPECT_EQ(holder.uo_1.rr_1.y(), 4);
        EXPECT_EQ(holder.uo_1.rr_1.width(), c.rectW);
        EXPECT_EQ(holder.uo_1.rr_1.height(), 416);
        EXPECT_EQ(holder.uo_1.st_1.x(), c.captionX) << c.holderW;
        EXPECT_EQ(holder.uo_1.st_1.y(), 78);
        EXPECT_EQ(holder.uo_1.st_1.width(), 69);
        EXPECT_EQ(holder.uo_1.st_1.height(), 260);
    }
    EXPECT_EQ(holder.uo_1.st_1.text(), "功能导航");
    EXPECT_EQ(holder.uo_1.rr_1.cornerWidth(), 46);
    EXPECT_EQ(holder.uo_1.rr_1.cornerHeight(), 40);
}

TEST_F(DockBarButtonTest, AClickOnCaptionRectangleOrMarginShowsTheDockBarOnce)
{
    uo_x_dockbar_button holder(window, "uo_dockbar_button");
    holder.resize(151, 616);
    holder.of_resize();
    window.widget()->resize(800, 800);
    window.widget()->show();
    QApplication::processEvents();
    QWidget* surface = holder.uo_1.widget();
    const QPoint caption = holder.uo_1.st_1.widget()->geometry().center();
    const QPoint rectangle = holder.uo_1.rr_1.widget()->geometry().topLeft() + QPoint(20, 100);
    const QPoint margin(surface->width() - 2, 5);   // right of the rectangle
    for (QPoint at : {caption, rectangle, margin}) {
        window.calls.clear();
        QWidget* target = surface->childAt(at) ? surface->childAt(at) : surface;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(surface, at));
        EXPECT_EQ(window.calls, (std::vector<std::string>{"of_show"})) << at.x() << "," << at.y();
    }
    // Another button clicks nothing.
    window.calls.clear();
    QTest::mouseClick(surface, Qt::RightButton, {}, margin);
    EXPECT_TRUE(window.calls.empty());
}

} // namespace
