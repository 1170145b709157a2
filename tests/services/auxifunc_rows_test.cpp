// Row copying by column name between data stores, and digit edit masks.
#include "services/control_adapter.h"
#include "services/nvo_auxifunc.h"

#include "runtime/gui/application.h"
#include "runtime/gui/datawindow.h"
#include "runtime/gui/window.h"
#include "runtime/messagebox.h"

#include <QAbstractScrollArea>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using rt::Buffer;
using rt::ColumnDef;

rt::DataWindowDefPtr sourceDef()
{
    static const auto d = rt::makeDef(rt::DataWindowDef{
        .name = "d_s5_copy_source",
        .columns = {ColumnDef::text("a", 10), ColumnDef::integer("b"), ColumnDef::text("c", 10)},
    });
    return d;
}

rt::DataWindowDefPtr targetDef()
{
    static const auto d = rt::makeDef(rt::DataWindowDef{
        .name = "d_s5_copy_target",
        .columns = {ColumnDef::text("c", 10), ColumnDef::text("x", 10).init("init"), ColumnDef::text("a", 10)},
    });
    return d;
}

rt::DataWindowDefPtr strangerDef()
{
    static const auto d = rt::makeDef(rt::DataWindowDef{.name = "d_s5_copy_stranger", .columns = {ColumnDef::text("z", 5)}});
    return d;
}

struct AuxifuncRows : ::testing::Test {
    rt::DataStore source{sourceDef()}, target{targetDef()};
    nvo_auxifunc f;

    void SetUp() override
    {
        for (int i = 1; i <= 6; ++i) {
            const long r = source.insertrow(0);
            source.setitem(r, "a", "a" + std::to_string(i));
            source.setitem(r, "b", i);
            source.setitem(r, "c", "c" + std::to_string(i));
        }
        for (const char* t : {"T1", "T2", "T3"}) {
            const long r = target.insertrow(0);
            target.setitem(r, "a", t);
        }
    }
    static std::vector<std::string> col(const rt::DataStore& ds, const char* name, Buffer b = Buffer::Primary)
    {
        std::vector<std::string> out;
        for (long r = 1; r <= ds.bufferCount(b); ++r) out.push_back(ds.getitem(r, name, b).toString());
        return out;
    }
};

TEST_F(AuxifuncRows, RangeAndInsertPosition)
{
    struct Case { long start, end, before; std::vector<std::string> a; };
    const Case cases[] = {
        {5, 2, 0, {"T1", "T2", "T3", "a2", "a3", "a4", "a5"}},
        {-3, 1, 0, {"T1", "T2", "T3", "a1"}},
        {6, 9, 0, {"T1", "T2", "T3", "a6"}},
        {7, 9, 0, {"T1", "T2", "T3"}},
        {1, 3, 2, {"T1", "a3", "a2", "a1", "T2", "T3"}},   // each row before the same row number
        {1, 2, 99, {"T1", "T2", "T3", "a1", "a2"}},
        {1, 2, -4, {"a2", "a1", "T1", "T2", "T3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end) + " before " + std::to_string(c.before));
        rt::DataStore t{targetDef()};
        for (const char* v : {"T1", "T2", "T3"}) t.setitem(t.insertrow(0), "a", v);
        EXPECT_EQ(f.of_rowscopy(source, c.start, c.end, Buffer::Primary, t, c.before, Buffer::Primary), 1);
        EXPECT_EQ(col(t, "a"), c.a);
    }
    rt::DataStore empty{targetDef()};
    EXPECT_EQ(f.of_rowscopy(source, 1, 2, Buffer::Primary, empty, 5, Buffer::Primary), 1);
    EXPECT_EQ(col(empty, "a"), (std::vector<std::string>{"a1", "a2"}));
}

TEST_F(AuxifuncRows, ColumnsPairByNameOnly)
{
    ASSERT_EQ(f.of_rowscopy(source, 4, 4, Buffer::Primary, target, 0, Buffer::Primary), 1);
    EXPECT_EQ(target.getitemstring(4, "a"), "a4");
    EXPECT_EQ(target.getitemstring(4, "c"), "c4");
    EXPECT_EQ(target.getitemstring(4, "x"), "init");
    rt::DataStore stranger{strangerDef()};
    ASSERT_EQ(f.of_rowscopy(source, 1, 3, Buffer::Primary, stranger, 0, Buffer::Primary), 1);
    EXPECT_EQ(stranger.rowcount(), 3);
    EXPECT_TRUE(stranger.getitem(1, "z").isNull());
}

TEST_F(AuxifuncRows, NullArgumentChangesNothing)
{
    EXPECT_EQ(f.of_rowscopy(source, std::nullopt, 2, Buffer::Primary, target, 0, Buffer::Primary), std::nullopt);
    EXPECT_EQ(f.of_rowscopy(source, 1, 2, std::nullopt, target, 0, Buffer::Primary), std::nullopt);
    EXPECT_EQ(f.of_rowscopy(source, 1, 2, Buffer::Primary, target, std::nullopt, Buffer::Primary), std::nullopt);
    EXPECT_EQ(f.of_rowscopy(source, 1, 2, Buffer::Primary, target, 0, std::nullopt), std::nullopt);
    EXPECT_EQ(target.rowcount(), 3);
}

TEST_F(AuxifuncRows, FilterAndDeleteTargetsKeepNoStagingRow)
{
    const long primaryBefore = target.rowcount();
    ASSERT_EQ(f.of_rowscopy(source, 1, 2, Buffer::Primary, target, 0, Buffer::Filter), 1);
    ASSERT_EQ(f.of_rowscopy(source, 3, 3, Buffer::Primary, target, 0, Buffer::Delete), 1);
    EXPECT_EQ(target.rowcount(), primaryBefore);
    EXPECT_EQ(col(target, "a"), (std::vector<std::string>{"T1", "T2", "T3"}));
    EXPECT_EQ(col(target, "a", Buffer::Filter), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(col(target, "c", Buffer::Filter), (std::vector<std::string>{"c1", "c2"}));
    EXPECT_EQ(col(target, "a", Buffer::Delete), (std::vector<std::string>{"a3"}));
    // Rows of a filter or delete buffer can also be the source.
    rt::DataStore other{targetDef()};
    ASSERT_EQ(f.of_rowscopy(target, 2, 1, Buffer::Filter, other, 0, Buffer::Primary), 1);
    EXPECT_EQ(col(other, "a"), (std::vector<std::string>{"a1", "a2"}));
}

TEST(AuxifuncEditMask, DigitMasksInOneModification)
{
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope(boxes);
    const nvo_auxifunc f;
    rt::DataStore ds(rt::makeDef(rt::DataWindowDef{
        .name = "d_s5_mask", .columns = {ColumnDef::text("tpdm", 12), ColumnDef::text("tphm", 8)}}));

    EXPECT_TRUE(f.of_fphm_setmask(ds, {"tpdm", "10", "tphm", "8"}));
    EXPECT_EQ(ds.describe("tpdm.editmask.mask"), "##########");
    EXPECT_EQ(ds.describe("tphm.editmask.mask"), "########");
    EXPECT_TRUE(f.of_fphm_setmask(ds, {"tpdm", "0"}));
    EXPECT_EQ(ds.describe("tpdm.editmask.mask"), "");
    EXPECT_TRUE(f.of_fphm_setmask(ds, {"tphm", "-3"}));
    EXPECT_EQ(ds.describe("tphm.editmask.mask"), "");
    EXPECT_TRUE(f.of_fphm_setmask(ds, {}));
    EXPECT_EQ(boxes.callCount(), 0u);

    EXPECT_FALSE(f.of_fphm_setmask(ds, {"nosuch", "4"}));
    ASSERT_EQ(boxes.callCount(), 1u);
    EXPECT_EQ(boxes.lastCall(), (rt::MessageRequest{"错误信息", "修改数据格式失败！", rt::Icon::StopSign, rt::Buttons::OK, 1}));

    EXPECT_THROW(f.of_fphm_setmask(ds, {"tpdm", "10", "tphm"}), std::out_of_range);
    EXPECT_EQ(ds.describe("tpdm.editmask.mask"), "");
}

TEST(AuxifuncRowsWindow, DataWindowTargetDoesNotRepaintWhileRowsArrive)
{
    rt::ensureApplication();
    struct Host : rt::Window {
        Host() : rt::Window("w_s5_rows_host") {}
    } host;
    rt::DataWindow dw(host, "dw_target");
    ASSERT_EQ(dw.setDataObject(targetDef()), 1);
    auto* area = qobject_cast<QAbstractScrollArea*>(dw.widget());
    ASSERT_NE(area, nullptr);
    std::vector<bool> repaintingDuringInsert;
    dw.store().addObserver([&](const rt::DataChange& c) {
        if (c.kind == rt::DataChange::Kind::RowsInserted) repaintingDuringInsert.push_back(area->viewport()->updatesEnabled());
    });

    rt::DataStore source{sourceDef()};
    for (int i = 1; i <= 3; ++i) source.setitem(source.insertrow(0), "a", "a" + std::to_string(i));
    const nvo_auxifunc f;
    ASSERT_EQ(svc::controls::of_rowscopy(f, source, 1, 3, Buffer::Primary, dw, 0, Buffer::Primary), 1);
    EXPECT_EQ(repaintingDuringInsert, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(area->viewport()->updatesEnabled());

    // From the data window back into a store, and window to window.
    rt::DataStore back{targetDef()};
    ASSERT_EQ(svc::controls::of_rowscopy(f, dw, 3, 1, Buffer::Primary, back, 0, Buffer::Primary), 1);
    EXPECT_EQ(back.getitemstring(3, "a"), "a3");
    rt::DataWindow other(host, "dw_other");
    ASSERT_EQ(other.setDataObject(targetDef()), 1);
    ASSERT_EQ(svc::controls::of_rowscopy(f, dw, 1, 2, Buffer::Primary, other, 0, Buffer::Filter), 1);
    EXPECT_EQ(other.store().filteredcount(), 2);
    EXPECT_EQ(other.store().rowcount(), 0);
}

} // namespace
