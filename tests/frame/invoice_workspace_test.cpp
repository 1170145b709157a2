// The invoice-management workspace: its fixed navigation rows, the tree
// they build, clicks and quick buttons reaching the module launcher, and the
// layout beside the split bar.
#include "frame/frame_globals.h"
#include "base/uo_picturebutton.h"
#include "frame/widgets/uo_x_picturebutton.h"
#include "frame/workspace/uo_a_workspace.h"
#include "runtime/gui/application.h"
#include "runtime/gui/window.h"
#include "runtime/installation.h"
#include "runtime/messagebox.h"
#include "tests/support/temp_folder.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <set>

namespace {

// Stands in for the invoice-type selection: records that it was asked and
// answers nothing (as a close box does), so nothing starts.
std::vector<std::string>* g_asked = nullptr;

class NoSelection : public rt::Window {
public:
    NoSelection() : rt::Window("w_a_fplx") { setWindowType(rt::WindowType::Response); }
    long open() override
    {
        g_asked->push_back("w_a_fplx");
        post("close", [this] { rt::close(*this); });
        return 0;
    }
};

struct InvoiceWorkspace : ::testing::Test {
    InvoiceWorkspace()
    {
        rt::ensureApplication();
        rt::setInstallDir(inst.path().string());
        rt::setMessageService(&messages);
        g_asked = &asked;
        rt::registerWindowClass("w_a_fplx", [] { return std::make_unique<NoSelection>(); });
        rt::open(host);
    }
    ~InvoiceWorkspace() override
    {
        rt::close(host);
        rt::unregisterWindowClass("w_a_fplx");
        rt::setMessageService(nullptr);
        rt::setInstallDir("");
        g_asked = nullptr;
    }
    // The tree as "label(children)" lines, depth by indentation, expanded items marked "+".
    static std::string shape(rt::TreeView& tv, long parent = 0, int depth = 0)
    {
        std::string s;
        for (long h : tv.children(parent)) {
            rt::TreeView::Item it;
            tv.getitem(h, it);
            s += std::string(std::size_t(depth) * 2, ' ') + it.label + (tv.isexpanded(h) ? "+" : "") + "\n";
            s += shape(tv, h, depth + 1);
        }
        return s;
    }
    long find(rt::TreeView& tv, const std::string& label, long parent = 0)
    {
        for (long h : tv.children(parent)) {
            if (tv.label(h) == label) return h;
            if (long inner = find(tv, label, h); inner > 0) return inner;
        }
        return 0;
    }

    fitest::TempInstallation inst;
    rt::ScriptedMessageService messages;
    std::vector<std::string> asked;
    rt::Window host{"w_x_workspace"};
};

TEST_F(InvoiceWorkspace, TheTwentyFiveItemsMakeOneRootFiveGroupsAndTheirFunctions)
{
    frm::uo_a_workspace ws(host, "uo_a_workspace");
    EXPECT_EQ(ws.dw_1.rowcount(), 25);
    std::set<std::string> codes, modules;
    for (long r = 1; r <= 25; ++r) {
        codes.insert(ws.dw_1.getitemstring(r, "code"));
        if (!ws.dw_1.getitemstring(r, "classname").empty()) modules.insert(ws.dw_1.getitemstring(r, "classname"));
    }
    EXPECT_EQ(codes.size(), 25u);
    EXPECT_EQ(modules.size(), 19u);
    EXPECT_TRUE(ws.tv_1.children(0).empty());   // the tree is built by the posted opening
    rt::processPosted();
    EXPECT_EQ(shape(ws.tv_1),
              "发票管理+\n"
              "  发票开具+\n    正数发票开具\n    负数发票开具\n    已开具发票作废\n    空白发票作废\n    发票补打\n"
              "  发票查询\n    发票号码查询\n    开具日期查询\n    合计金额查询\n    开票人查询\n"
              "  发票统计\n    按开具日期统计\n    按纳税人统计\n    按发票代码统计\n"
              "  信息交互管理\n    发票数据恢复\n    数据抄报\n    税控盘信息更新\n"
              "  税控盘信息查询\n    用户信息查询\n    监控数据查询\n    税控盘使用状况\n    发票信息查询\n");
    rt::TreeView::Item group;
    ws.tv_1.getitem(find(ws.tv_1, "发票查询"), group);
    EXPECT_EQ(std::tie(group.data, group.level, group.pictureIndex, group.selectedPictureIndex, group.children),
              std::make_tuple(std::string("1105"), 2, 2, 2, true));
    EXPECT_EQ(ws.st_splitbar.entries(true), 1);    // the tree left of the bar
    EXPECT_EQ(ws.st_splitbar.entries(false), 1);   // the quick buttons right of it
}

TEST_F(InvoiceWorkspace, RowsGoBelowTheNearestItemWhoseCodeTheirsContains)
{
    struct Row {
        const char* name;
        const char* code;
        int level;
        std::optional<std::string> children;
    };
    const Row rows[] = {
        {"根", "11", 1, "1"},
        {"甲", "1103", 2, "x"},
        {"乙", "991103", 3, "0"},    // holds the previous code further in: below 甲
        {"丙", "1107", 3, " 1 "},    // level 3, yet only the root's code is in it: below the root
        {"丁", "77", 2, " 0 "},      // contains no code above: below the first item
        {"戊", "7799", 3, std::nullopt},
    };
    frm::uo_a_workspace ws(host, "uo_a_workspace");
    ws.dw_1.reset();
    for (const Row& r : rows)
        ws.of_insertrow(ws.dw_1, std::string(r.name), std::string(r.code), r.level, r.children, 1, 1, std::string(),
                        std::string(), std::string(), std::string(), std::string());
    rt::processPosted();
    EXPECT_EQ(shape(ws.tv_1), "根+\n  甲+\n    乙\n  丙\n  丁\n    戊\n");
    auto* tree = static_cast<QTreeWidget*>(ws.tv_1.widget());
    auto policy = [&](const char* label) {
        const auto found = tree->findItems(QString::fromUtf8(label), Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0) ? found.value(0)->childIndicatorPolicy() : QTreeWidgetItem::DontShowIndicator;
    };
    EXPECT_EQ(policy("甲"), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(policy("丙"), QTreeWidgetItem::ShowIndicator);   // " 1 " counts, though nothing is below
    EXPECT_EQ(policy("丁"), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    EXPECT_EQ(policy("戊"), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    EXPECT_TRUE(ws.dw_1.getitem(6, "children").isNull());   // stored as missing
}

TEST_F(InvoiceWorkspace, AnEmptyListGivesAnEmptyTreeAndRestoresThePointer)
{
    frm::uo_a_workspace ws(host, "uo_a_workspace");
    ws.dw_1.reset();
    const rt::Pointer before = rt::setpointer(rt::Pointer::Hand);
    rt::processPosted();
    EXPECT_TRUE(ws.tv_1.children(0).empty());
    EXPECT_EQ(rt::setpointer(before), rt::Pointer::Hand);
    EXPECT_TRUE(ws.tv_1.widget()->updatesEnabled());
}

TEST_F(InvoiceWorkspace, FunctionsAndQuickButtonsReachTheSelectionGroupsDoNot)
{
    frm::uo_a_workspace ws(host, "uo_a_workspace");
    rt::processPosted();
    for (const char* group : {"发票管理", "发票开具", "信息交互管理"}) ws.tv_1.clickitem(find(ws.tv_1, group));
    EXPECT_TRUE(asked.empty());
    ws.tv_1.clickitem(find(ws.tv_1, "空白发票作废"));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(ws.invo_auxifunc.is_fplx.ds_data, gds_navigation_a.get());
    // Each quick button hands on its own module code, its face without text.
    const std::pair<int, const char*> buttons[] = {{1, "00010001"}, {2, "00010011"}, {3, "00010009"},
                                                   {4, "00050003"}, {5, "00050005"}};
    for (const auto& [number, code] : buttons) {
        uo_x_picturebutton& b = ws.uo_1.button(number);
        EXPECT_EQ(b.item().auxiclassname.value_or(""), code);
        EXPECT_EQ(b.buttonText(), "");
        b.of_clicked();
    }
    EXPECT_EQ(asked.size(), 6u);
    EXPECT_EQ(ws.uo_1.button(4).x(), 201);
    EXPECT_EQ(ws.uo_1.button(4).y(), 776);
    EXPECT_EQ(ws.uo_1.buttons().front()->name(), "pb_2");   // made in the order 2, 5, 4, 3, 1
    EXPECT_EQ(messages.callCount(), 0u);
    // A move over a button reaches its tip window, which has no tip to show.
    QWidget* face = ws.uo_1.button(1).face().widget();
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), face->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(face, &move);
    EXPECT_EQ(ws.uo_1.button(1).invo_tooltips.lastRelay().message, nvo_x_tooltips::wm_mousemove);
    EXPECT_EQ(ws.uo_1.button(1).invo_tooltips.tipWindow(), nullptr);
}

TEST_F(InvoiceWorkspace, TheTreeKeepsItsWidthTheOthersFollowTheWorkspace)
{
    frm::uo_a_workspace ws(host, "uo_a_workspace");
    rt::processPosted();
    ws.place(0, 0, 4000, 2000);
    ws.of_resize();
    EXPECT_EQ(std::make_tuple(ws.tv_1.x(), ws.tv_1.width(), ws.tv_1.height()), std::make_tuple(0, 1000, 2000));
    EXPECT_EQ(std::make_tuple(ws.st_splitbar.x(), ws.st_splitbar.height()), std::make_tuple(1000, 2000));
    EXPECT_EQ(std::make_tuple(ws.uo_1.x(), ws.uo_1.width(), ws.uo_1.height()),
              std::make_tuple(1000 + ws.st_splitbar.width(), 4000 - 1000 - ws.st_splitbar.width(), 2000));
    ws.tv_1.resize(1400, 2000);   // as after the split bar was dragged
    ws.place(0, 0, 3000, 1500);
    ws.of_resize();
    EXPECT_EQ(std::make_tuple(ws.tv_1.width(), ws.tv_1.height()), std::make_tuple(1400, 1500));
    EXPECT_EQ(ws.uo_1.width(), 3000 - 1400 - ws.st_splitbar.width());
    EXPECT_EQ(ws.uo_1.button(3).x(), 1600);   // the buttons keep their places
}

} // namespace
