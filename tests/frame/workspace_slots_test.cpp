// The slot protocol of the workspace holder and the sheets container:
// registering, switching, closing with compaction, full holders, entries
// destroyed behind the holder's back, and the holders' layouts.
#include "frame/frame_windows.h"
#include "frame/furniture/uo_x_sheets.h"
#include "frame/furniture/uo_x_workspace.h"
#include "pane_fixture.h"

#include <memory>

namespace {

template <class Holder>
class SlotProtocolTest : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        holder = std::make_unique<Holder>(window, "uo_holder");
    }
    void TearDown() override
    {
        holder.reset();
        PaneTest::TearDown();
    }
    // Registers `n` pieces under kind "1", titles "t1".., numbers 1..
    std::vector<uo_test_piece*> fill(int n)
    {
        std::vector<uo_test_piece*> out;
        for (int i = 1; i <= n; ++i) {
            uo_test_piece& p = piece();
            holder->of_setchild(&p, "1", "t" + std::to_string(i), i);
            out.push_back(&p);
        }
        return out;
    }
    std::vector<bool> visibility(const std::vector<uo_test_piece*>& ps)
    {
        std::vector<bool> v;
        for (auto* p : ps) v.push_back(p->visible());
        return v;
    }
    std::unique_ptr<Holder> holder;
};

using Holders = ::testing::Types<uo_x_workspace, uo_x_sheets>;
TYPED_TEST_SUITE(SlotProtocolTest, Holders);

TYPED_TEST(SlotProtocolTest, ANewHolderIsEmptyAndFindsNothing)
{
    auto& h = *this->holder;
    int max = 0, cur = -5;
    h.of_checkvalue(max, cur);
    EXPECT_EQ(max, 100);
    EXPECT_EQ(cur, 0);
    EXPECT_EQ(h.of_getcurpos(), -1);
    EXPECT_EQ(h.of_getactivatedindex(), -1);
    EXPECT_EQ(h.of_getspecifiedindex("1", "", -1), -1);
    EXPECT_EQ(h.of_getspecifiedindex("", "", -1), -1);
    EXPECT_FALSE(h.of_checkindex("", "", -1));
    EXPECT_EQ(h.of_close(0), -1);
}

TYPED_TEST(SlotProtocolTest, RegisteringShowsTheNewEntryAndHidesTheVisibleOne)
{
    auto& h = *this->holder;
    auto ps = this->fill(3);
    EXPECT_EQ(this->visibility(ps), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(h.of_getcurpos(), 3);
    EXPECT_EQ(h.of_getactivatedindex(), 3);
    EXPECT_EQ(ps[0]->shows, (std::vector<bool>{true, false}));
    EXPECT_EQ(ps[1]->shows, (std::vector<bool>{true, false}));
    EXPECT_EQ(ps[2]->shows, (std::vector<bool>{true}));

    // A first entry that is already visible is found as the active one:
    // hidden with of_show(false), then shown again.
    TypeParam second(this->window, "uo_holder2");
    uo_test_piece& shown = this->piece(true);
    second.of_setchild(&shown, "0", "x", 1);
    EXPECT_EQ(shown.shows, (std::vector<bool>{false, true}));
    EXPECT_TRUE(shown.visible());
    EXPECT_EQ(second.of_getcurpos(), 1);
}

TYPED_TEST(SlotProtocolTest, KeysCompareExactlyAndTheLowerSlotWins)
{
    auto& h = *this->holder;
    uo_test_piece& a = this->piece();
    uo_test_piece& b = this->piece();
    h.of_setchild(&a, "0", "发票开具", 7);
    h.of_setchild(&b, "0", "发票开具", 7);
    struct Case { const char* lx; const char* title; int xh; int slot; };
    const Case cases[] = {
        {"0", "发票开具", 7, 1},  {"0", "发票开具 ", 7, -1}, {"0", "发票开具", 8, -1},
        {"1", "发票开具", 7, -1}, {"0", "", 7, -1},           {"0 ", "发票开具", 7, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(h.of_getspecifiedindex(c.lx, c.title, c.xh), c.slot) << c.title << "|" << c.xh;
        EXPECT_EQ(h.of_checkindex(c.lx, c.title, c.xh), c.slot > 0);
    }
    TypeParam cased(this->window, "uo_cased");
    uo_test_piece& c = this->piece();
    cased.of_setchild(&c, "0", "Abc", 1);
    EXPECT_EQ(cased.of_getspecifiedindex("0", "abc", 1), -1);
}

TYPED_TEST(SlotProtocolTest, AFullHolderRegistersNothing)
{
    auto& h = *this->holder;
    auto ps = this->fill(100);
    uo_test_piece& extra = this->piece();
    h.of_setchild(&extra, "1", "extra", 101);
    int max = 0, cur = 0;
    h.of_checkvalue(max, cur);
    EXPECT_EQ(cur, 100);
    EXPECT_EQ(h.of_getcurpos(), 100);
    EXPECT_TRUE(ps[99]->visible());
    EXPECT_FALSE(extra.visible());
    EXPECT_TRUE(extra.shows.empty());
    EXPECT_EQ(extra.resizes, 0);
    EXPECT_EQ(h.of_getspecifiedindex("1", "extra", 101), -1);
    // The caller still holds its object and closes it itself.
    EXPECT_TRUE(this->isOpen(&extra));
}

TYPED_TEST(SlotProtocolTest, SwitchingShowsOneEntryOrNone)
{
    auto& h = *this->holder;
    auto ps = this->fill(3);
    for (auto* p : ps) p->shows.clear();
    h.of_show(1);
    EXPECT_EQ(this->visibility(ps), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(h.of_getcurpos(), 1);
    // Every entry that goes is told to hide what it shows; the one switched
    // to, to show it.
    EXPECT_EQ(ps[0]->shows, (std::vector<bool>{true}));
    EXPECT_EQ(ps[1]->shows, (std::vector<bool>{false}));
    EXPECT_EQ(ps[2]->shows, (std::vector<bool>{false}));
    for (int outside : {0, 4}) {
        h.of_show(outside);
        EXPECT_EQ(this->visibility(ps), (std::vector<bool>{false, false, false})) << outside;
        EXPECT_EQ(h.of_getcurpos(), 1);
        EXPECT_EQ(h.of_getactivatedindex(), -1);
        EXPECT_EQ(h.of_close(0), -1);
    }
    ps[0]->shows.clear();
    h.of_show(true);
    EXPECT_TRUE(ps[0]->visible());
    h.of_show(false);
    EXPECT_FALSE(ps[0]->visible());
    EXPECT_EQ(ps[0]->shows, (std::vector<bool>{true, false}));
    EXPECT_EQ(h.of_getactivatedindex(), -1);
    EXPECT_EQ(h.of_close(0), -1);
    EXPECT_EQ(this->window.userObjects().size(), 3u);
}

TYPED_TEST(SlotProtocolTest, ClosingTheVisibleEntryCompactsTheSlotsAndShowsTheLast)
{
    auto& h = *this->holder;
    auto ps = this->fill(4);
    h.of_show(2);
    // The argument does not choose the entry: the visible one is closed.
    EXPECT_EQ(h.of_close(5), 3);
    EXPECT_FALSE(this->isOpen(ps[1]));
    EXPECT_EQ(h.ido_activeuo(1), ps[0]);
    EXPECT_EQ(h.ido_activeuo(2), ps[2]);
    EXPECT_EQ(h.ido_activeuo(3), ps[3]);
    EXPECT_EQ(h.is_title(2), "t3");
    EXPECT_EQ(h.ii_xh(3), 4);
    EXPECT_EQ(h.ido_activeuo(4), nullptr);
    EXPECT_EQ(h.is_lx(4), "");
    EXPECT_EQ(h.is_title(4), "");
    EXPECT_EQ(h.ii_xh(4), -1);
    EXPECT_TRUE(ps[3]->visible());
    EXPECT_EQ(ps[3]->shows.back(), true);
    EXPECT_EQ(h.of_getcurpos(), 3);

    EXPECT_EQ(h.of_close(0), 2);
    EXPECT_EQ(h.of_close(0), 1);
    EXPECT_EQ(h.of_close(0), 0);
    EXPECT_EQ(h.of_getcurpos(), 0);
    int max = 0, cur = -1;
    h.of_checkvalue(max, cur);
    EXPECT_EQ(cur, 0);
    EXPECT_TRUE(this->window.userObjects().empty());
}

TYPED_TEST(SlotProtocolTest, EntriesDestroyedElsewhereArePassedOver)
{
    auto& h = *this->holder;
    auto ps = this->fill(3);
    ASSERT_EQ(this->window.closeuserobject(ps[2]), 1);   // the visible one, behind the holder's back
    EXPECT_EQ(h.ido_activeuo(3), nullptr);
    EXPECT_EQ(h.of_getspecifiedindex("1", "t3", 3), -1);
    EXPECT_EQ(h.of_getactivatedindex(), -1);
    EXPECT_EQ(h.of_close(0), -1);
    int max = 0, cur = 0;
    h.of_checkvalue(max, cur);
    EXPECT_EQ(cur, 3);
    h.of_show(3);   // switching to it touches nothing
    EXPECT_EQ(h.of_getcurpos(), 3);
    h.of_show(true);
    h.of_resize();
    h.of_show(1);
    EXPECT_TRUE(ps[0]->visible());
    // Registering hides the visible entry; a destroyed one in between is skipped.
    uo_test_piece& d = this->piece();
    h.of_setchild(&d, "1", "t4", 4);
    EXPECT_FALSE(ps[0]->visible());
    EXPECT_TRUE(d.visible());
    EXPECT_TRUE(this->systemErrors.empty());
}

TYPED_TEST(SlotProtocolTest, DestroyingTheHolderClosesEveryEntryHiddenOrNot)
{
    auto ps = this->fill(3);
    auto& doomed = this->piece();
    this->holder->of_setchild(&doomed, "1", "x", 9);
    this->window.closeuserobject(&doomed);
    this->holder.reset();
    EXPECT_TRUE(this->window.userObjects().empty());
}

TYPED_TEST(SlotProtocolTest, AHookMissingFromAnEntryIsTheRunTimeError)
{
    // A plain user object has no workspace hooks to call by name.
    rt::registerUserObjectClass("uo_plain", [](rt::Window& w) { return std::make_unique<rt::UserObject>(w, "uo_plain"); });
    rt::UserObject* plain = this->window.openuserobject("uo_plain", "");
    EXPECT_THROW(this->holder->of_setchild(plain, "1", "p", 1), rt::RuntimeError);
}

// --- the workspace holder ---------------------------------------------------

using WorkspaceHolderTest = SlotProtocolTest<uo_x_workspace>;

TEST_F(WorkspaceHolderTest, LayoutStretchesTheBackgroundAndInsetsEveryEntry)
{
    auto ps = fill(3);
    for (auto* p : ps) p->resizes = 0;
    holder->place(1000, 400, 900, 600);
    holder->of_resize();
    EXPECT_EQ(holder->p_back.x(), 0);
    EXPECT_EQ(holder->p_back.y(), 0);
    EXPECT_EQ(holder->p_back.width(), 900);
    EXPECT_EQ(holder->p_back.height(), 600);
    for (auto* p : ps) {
        EXPECT_EQ(p->x(), 1004);
        EXPECT_EQ(p->y(), 404);
        EXPECT_EQ(p->width(), 892);
        EXPECT_EQ(p->height(), 592);
        EXPECT_EQ(p->resizes, 1);
    }
    EXPECT_EQ(holder->p_back.pictureName(), ".\\image\\p_系统背景图.jpg");
}

TEST_F(WorkspaceHolderTest, TheCloseRequestGoesThroughTheMainWindowBackToTheHolder)
{
    auto ps = fill(2);
    window.onCloseWorkspace = [this] { holder->of_close(0); };
    holder->of_close();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"of_close_workspace"}));
    EXPECT_FALSE(isOpen(ps[1]));
    EXPECT_TRUE(ps[0]->visible());
}

TEST_F(WorkspaceHolderTest, AParentWithoutTheOperationIsTheRunTimeError)
{
    w_ancestor plain("w_plain");
    uo_x_workspace h(plain, "uo_ws");
    EXPECT_THROW(h.of_close(), rt::RuntimeError);
}

// --- the sheets container ---------------------------------------------------

using SheetsContainerTest = SlotProtocolTest<uo_x_sheets>;

TEST_F(SheetsContainerTest, LayoutInsetsTheStripAndSpansTheEntriesBelowIt)
{
    auto ps = fill(2);
    for (auto* p : ps) p->resizes = 0;
    holder->place(10, 20, 800, 600);
    holder->of_resize();
    EXPECT_EQ(holder->uo_1.x(), 4);
    EXPECT_EQ(holder->uo_1.y(), 4);
    EXPECT_EQ(holder->uo_1.width(), 792);
    EXPECT_EQ(holder->uo_1.height(), 100);
    for (auto* p : ps) {
        EXPECT_EQ(p->x(), 10);
        EXPECT_EQ(p->y(), 132);
        EXPECT_EQ(p->width(), 800);
        EXPECT_EQ(p->height(), 488);
        EXPECT_EQ(p->resizes, 1);
    }
}

TEST_F(SheetsContainerTest, TheCloseRequestGoesToALiveHolderOnly)
{
    holder->of_close();   // no holder yet: nothing
    uo_x_workspace ws(window, "uo_ws");
    holder->of_setparent(&ws);
    holder->of_setparent(nullptr);   // an empty reference keeps the holder
    EXPECT_EQ(holder->parent(), &ws);
    holder->of_close();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"of_close_workspace"}));
}

TEST_F(SheetsContainerTest, ClosingAContainerOfTheWindowClosesTheEntriesOpenedAfterIt)
{
    frm::registerFrameUserObjects();
    auto* c = dynamic_cast<uo_x_sheets*>(window.openuserobject("uo_x_sheets", ""));
    ASSERT_NE(c, nullptr);
    for (int i = 1; i <= 3; ++i) c->of_setchild(&piece(), "0", "t" + std::to_string(i), i);
    uo_test_piece& bystander = piece();
    ASSERT_EQ(window.closeuserobject(c), 1);
    EXPECT_EQ(window.userObjects().size(), 1u);
    EXPECT_TRUE(isOpen(&bystander));

    // The same nesting in a window that goes away.
    auto other = std::make_unique<FrameHostWindow>();
    auto* inner = dynamic_cast<uo_x_sheets*>(other->openuserobject("uo_x_sheets", ""));
    for (int i = 1; i <= 3; ++i) inner->of_setchild(other->openuserobject("uo_test_piece", ""), "0", "x", i);
    other.reset();
    EXPECT_TRUE(systemErrors.empty());
}

TEST_F(SheetsContainerTest, TheTitleStripsCloseButtonReachesTheHolder)
{
    uo_x_workspace ws(window, "uo_ws");
    holder->of_setparent(&ws);
    holder->uo_1.cb_1.clicked();
    EXPECT_TRUE(window.calls.empty());   // the request runs behind the click
    rt::processPosted();
    EXPECT_EQ(window.calls, (std::vector<std::string>{"of_close_workspace"}));
}

} // namespace
