// The button-grid workspaces on a headless window: grid arithmetic, row-wise
// scrolling through the scroll bar's events, de-duplication, the item
// buttons' faces and the clicks handed to a recording launcher.
#include "frame/frame_globals.h"
#include "frame/navigation.h"
#include "frame/widgets/uo_x_picturebutton.h"
#include "frame/workspace/item_launcher.h"
#include "frame/workspace/uo_n_workspace.h"
#include "base/uo_picturebutton.h"
#include "runtime/gui/application.h"
#include "runtime/gui/scrollbar.h"
#include "runtime/gui/window.h"
#include "runtime/messagebox.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct HostWindow : rt::Window {
    HostWindow() : rt::Window("w_x_workspace") {}
};

struct RecordingLauncher : frm::ItemLauncher {
    struct Call {
        rt::Object* apo;
        rt::DataStore* store;
        frm::NavigationItem item;
    };
    std::vector<Call> calls;
    void of_open_n_window(rt::Object& apo, rt::DataStore* ads_data, const frm::NavigationItem& item) override
    {
        calls.push_back({&apo, ads_data, item});
    }
};

struct Row {
    std::optional<std::string> yhlx;
    std::optional<std::string> auxiname;
    std::optional<std::string> auxipicname = std::nullopt;
};

class ButtonGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::ensureApplication();
        uo_n_workspace::registerClasses();
        gds_navigation_n = std::make_unique<rt::DataStore>(frm::d_x_data_navigation());
        gds_navigation_k = std::make_unique<rt::DataStore>(frm::d_x_data_navigation());
        host = std::make_unique<HostWindow>();
        frm::setItemLauncher(&launcher);
    }
    void TearDown() override
    {
        frm::setItemLauncher(nullptr);
        host.reset();
        gds_navigation_n.reset();
        gds_navigation_k.reset();
    }

    static void add(rt::DataStore& ds, const Row& r, const std::string& tag = "")
    {
        const long row = ds.insertrow(0);
        auto set = [&](const char* col, const std::optional<std::string>& v) {
            ds.setitem(row, col, v ? rt::Value(*v) : rt::Value());
        };
        set("yhlx", r.yhlx);
        set("auxiname", r.auxiname);
        set("auxipicname", r.auxipicname);
        for (const char* col : {"xmlcode", "appcode", "appname", "apptax", "command", "upload", "hint", "auxiobject",
                                "auxiclassname", "auxiparam", "auxinote"})
            ds.setitem(row, col, rt::Value(std::string(col) + tag));
    }
    void addButtons(int n)
    {
        for (int i = 1; i <= n; ++i) add(*gds_navigation_n, {"0", "项目" + std::to_string(i)}, std::to_string(i));
    }
    uo_n_workspace& open(const char* cls = "uo_n_workspace")
    {
        auto* uo = host->openuserobject(cls, "");
        EXPECT_NE(uo, nullptr);
        return *static_cast<uo_n_workspace*>(uo);
    }

    std::unique_ptr<HostWindow> host;
    RecordingLauncher launcher;
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};
};

TEST_F(ButtonGrid, GridFollowsTheAreaAndShowsTheScrollBarOnlyWhenButtonsOverflow)
{
    struct Case {
        int width, height, buttons;
        int columns, vmax;
        bool bar;
    };
    const Case cases[] = {
        {2418, 1524, 6, 3, 2, false},   // 3 x 2 cells hold six
        {2418, 1524, 7, 3, 3, true},    // a seventh: rows of buttons ceil(7 / 3)
        {2418, 1524, 0, 3, 2, false},
        {978, 776, 2, 1, 2, true},      // exactly one cell: (978 - 279) / 699 and (776 - 160) / 616
        {977, 775, 1, 1, 1, false},     // below one cell: still one column and one row
        {100, 100, 3, 1, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " n=" + std::to_string(c.buttons));
        host = std::make_unique<HostWindow>();
        gds_navigation_n->reset();
        addButtons(c.buttons);
        uo_n_workspace& ws = open();
        ws.resize(c.width, c.height);
        ws.of_resize();
        EXPECT_EQ(ws.buttonCount(), c.buttons);
        EXPECT_EQ(ws.columns(), c.columns);
        EXPECT_EQ(ws.scrollMax(), c.vmax);
        EXPECT_EQ(ws.scrollBarShown(), c.bar);
        EXPECT_EQ(ws.scrollBar().visible(), c.bar);
        if (c.bar) {
            EXPECT_EQ(ws.scrollBar().x(), c.width - 78);
            EXPECT_EQ(ws.scrollBar().y(), 0);
            EXPECT_EQ(ws.scrollBar().height(), c.height);
            EXPECT_EQ(ws.scrollBar().minPosition(), 1);
            EXPECT_EQ(ws.scrollBar().maxPosition(), c.vmax);
        }
    }
}

TEST_F(ButtonGrid, ButtonsStandRowByRowAndScrollOneRowAtATime)
{
    addButtons(7);
    uo_n_workspace& ws = open();
    auto at = [&](int i) { return std::make_pair(ws.button(i)->x(), ws.button(i)->y()); };
    EXPECT_EQ(at(1), std::make_pair(201, 160));
    EXPECT_EQ(at(3), std::make_pair(1599, 160));
    EXPECT_EQ(at(4), std::make_pair(201, 776));
    EXPECT_EQ(at(7), std::make_pair(201, 1392));

    // The thumb dropped on the last row: the rows above are hidden.
    ws.scrollBar().moved(3);
    EXPECT_EQ(ws.scrollPosition(), 3);
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(ws.button(i)->visible()) << i;
    EXPECT_TRUE(ws.button(7)->visible());
    EXPECT_EQ(at(7), std::make_pair(201, 160));

    // The arrows stop at the ends but still lay the buttons out.
    ws.button(7)->setPosition(0, 0);
    ws.scrollBar().linedown();
    EXPECT_EQ(ws.scrollPosition(), 3);
    EXPECT_EQ(at(7), std::make_pair(201, 160));
    ws.scrollBar().lineup();
    EXPECT_EQ(ws.scrollPosition(), 2);
    EXPECT_EQ(ws.scrollBar().scrollPosition(), 2);
    EXPECT_EQ(at(4), std::make_pair(201, 160));
    ws.scrollBar().lineup();
    ws.scrollBar().lineup();
    EXPECT_EQ(ws.scrollPosition(), 1);
    EXPECT_EQ(at(1), std::make_pair(201, 160));

    // A thumb dragged past either end is held within the range.
    ws.scrollBar().moved(9);
    EXPECT_EQ(ws.scrollPosition(), 3);
    ws.scrollBar().moved(-2);
    EXPECT_EQ(ws.scrollPosition(), 1);

    // A resize brings the first row back to the top.
    ws.scrollBar().moved(3);
    ws.of_resize();
    EXPECT_EQ(ws.scrollPosition(), 1);
    EXPECT_TRUE(ws.button(1)->visible());
    EXPECT_EQ(at(1), std::make_pair(201, 160));
}

TEST_F(ButtonGrid, TheScrollBarsArrowsRaiseLineEventsAndTroughClicksChangeNothing)
{
    addButtons(7);
    uo_n_workspace& ws = open();
    QScrollBar* bar = ws.scrollBar().bar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(ws.scrollPosition(), 2);
    EXPECT_EQ(bar->value(), 2);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(ws.scrollPosition(), 2);
    EXPECT_EQ(bar->value(), 2);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(ws.scrollPosition(), 1);
    EXPECT_EQ(bar->value(), 1);
}

TEST_F(ButtonGrid, ModuleItemsOfOneCaptionGiveOneButton)
{
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::vector<std::optional<std::string>> captions;
    };
    const std::optional<std::string> none;
    const Case cases[] = {
        {"kind 1 twice", {{"1", "发票查询"}, {"1", "发票查询"}}, {"发票查询"}},
        {"kind 0 twice", {{"0", "用户管理"}, {"0", "用户管理"}}, {"用户管理", "用户管理"}},
        {"kind 2 twice", {{"2", "统计"}, {"2", "统计"}}, {"统计", "统计"}},
        {"kind 1 after kind 0", {{"0", "统计"}, {"1", "统计"}}, {"统计", "统计"}},
        {"null captions", {{"1", none}, {"1", none}}, {none, none}},
        {"apart", {{"1", "甲"}, {"2", "乙"}, {"1", "甲"}, {"1", "丙"}}, {"甲", "乙", "丙"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = std::make_unique<HostWindow>();
        gds_navigation_n->reset();
        int tag = 0;
        for (const Row& r : c.rows) add(*gds_navigation_n, r, std::to_string(++tag));
        uo_n_workspace& ws = open();
        ASSERT_EQ(ws.buttonCount(), static_cast<int>(c.captions.size()));
        for (size_t i = 0; i < c.captions.size(); ++i) EXPECT_EQ(ws.button(int(i) + 1)->item().auxiname, c.captions[i]);
    }
    // The first of two duplicates is the one kept.
    host = std::make_unique<HostWindow>();
    gds_navigation_n->reset();
    add(*gds_navigation_n, {"1", "发票查询"}, "first");
    add(*gds_navigation_n, {"1", "发票查询"}, "second");
    EXPECT_EQ(open().button(1)->item().command, "commandfirst");
}

TEST_F(ButtonGrid, AnEmptyStoreGivesNoButtonsAndTheBasicDataClassReadsItsOwnStore)
{
    add(*gds_navigation_k, {"0", "用户管理"});
    uo_n_workspace& n = open("uo_n_workspace");
    EXPECT_EQ(n.buttonCount(), 0);
    EXPECT_FALSE(n.scrollBarShown());
    uo_n_workspace& k = open("uo_k_workspace");
    ASSERT_EQ(k.buttonCount(), 1);
    EXPECT_EQ(k.button(1)->item().auxiname, "用户管理");
}

TEST_F(ButtonGrid, AButtonShowsItsPictureOrElseItsCaption)
{
    struct Case {
        Row row;
        std::string text, picture;
    };
    const Case cases[] = {
        {{"0", "用户管理", ".\\image\\p_图标按钮_用户管理.jpg"}, "", ".\\image\\p_图标按钮_用户管理.jpg"},
        {{"0", "用户管理", ""}, "用户管理", ""},
        {{"0", "用户管理", std::nullopt}, "用户管理", ""},
        {{"0", std::nullopt, std::nullopt}, "", ""},
    };
    for (const Case& c : cases) add(*gds_navigation_n, c.row);
    uo_n_workspace& ws = open();
    ASSERT_EQ(ws.buttonCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ws.button(i + 1)->buttonText(), cases[i].text);
        EXPECT_EQ(ws.button(i + 1)->pictureName(), cases[i].picture);
    }
}

TEST_F(ButtonGrid, AClickHandsTheItemWithoutHintAndNoteToTheLauncher)
{
    add(*gds_navigation_n, {"1", "发票查询", ".\\image\\x.jpg"}, "A");
    add(*gds_navigation_n, {"0", std::nullopt, std::nullopt}, "B");
    uo_n_workspace& ws = open();
    ws.button(1)->face().clicked();
    ws.button(1)->face().clicked();
    ws.button(2)->face().clicked();
    ASSERT_EQ(launcher.calls.size(), 3u);
    const frm::NavigationItem expected{"1",          "xmlcodeA",   "appcodeA", "appnameA",     "apptaxA",
                                       "commandA",   "uploadA",    "发票查询", "auxiobjectA",  "auxiclassnameA",
                                       "auxiparamA", ".\\image\\x.jpg"};
    EXPECT_EQ(launcher.calls[0].item, expected);
    EXPECT_EQ(launcher.calls[1].item, expected);
    EXPECT_EQ(launcher.calls[0].apo, &ws);
    EXPECT_EQ(launcher.calls[0].store, gds_navigation_n.get());
    // A blank button still hands its item on.
    EXPECT_EQ(launcher.calls[2].item.auxiname, std::nullopt);
    EXPECT_EQ(launcher.calls[2].item.command, "commandB");
    // The hint and the note stay with the button.
    EXPECT_EQ(ws.button(1)->hint(), "hintA");
    EXPECT_EQ(ws.button(1)->note(), "auxinoteA");
}

TEST_F(ButtonGrid, ClosingTheWorkspaceClosesItsButtons)
{
    addButtons(3);
    rt::UserObject* ws = &open();
    EXPECT_EQ(host->userObjects().size(), 4u);
    EXPECT_EQ(host->closeuserobject(ws), 1);
    EXPECT_TRUE(host->userObjects().empty());
    // And a window that goes with an open workspace takes everything along.
    addButtons(2);
    open();
    host.reset();
}

} // namespace
