// The catalogue list windows headless on a real SQLite file and the simulated
// disk: opening and parameters, row marks and buttons, the code tree, add,
// change and delete through the detail window, and the hand-back of a pick.
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/transaction.h"
#include "tests/functions/function_window_fixture.h"

using namespace fifunctions;
using namespace fwtest;

namespace {

struct Buttons {
    bool selectAll, selectCancel, del, modify;
    bool operator==(const Buttons&) const = default;
};

Buttons buttons(const w_cyxx_lb& w)
{
    return {w.pb_select_all.visible(), w.pb_select_cancel.visible(), w.pb_del.enabled(), w.pb_modify.enabled()};
}

std::vector<std::string> marks(const w_cyxx_lb& w)
{
    std::vector<std::string> out;
    for (long r = 1; r <= w.dw_data.rowcount(); ++r) out.push_back(w.dw_data.getitemstring(r, "xzbz"));
    return out;
}

struct TaxpayerList : FunctionWindowTest {
    TaxpayerList()
    {
        addTaxpayer("0201", "丙公司", "440300000000000003");
        addTaxpayer("01", "甲公司", "440300000000000001");
        addTaxpayer("0101", "乙公司", "440300000000000002");
        addTaxpayer("02", "丁公司", "440300000000000004");
    }
    const CatalogueKind& kind = taxpayerCatalogue();
};

} // namespace

TEST_F(TaxpayerList, OpensTheUnitsCatalogueInCodeOrderWithItsTree)
{
    ASSERT_TRUE(openList(kind, "1", [&](w_cyxx_lb& w) {
        EXPECT_EQ(w.title(), "货物运输业增值税专用发票－纳税人信息");
        EXPECT_EQ(column(w.dw_data.store(), "bm"), (std::vector<std::string>{"01", "0101", "02", "0201"}));
        EXPECT_EQ(w.ids_share, gstr_datastore.ds_nsr.get());
        EXPECT_TRUE(w.pb_exit.visible());
        EXPECT_FALSE(w.pb_ok.visible());
        EXPECT_TRUE(w.pb_select_all.enabled());
        EXPECT_TRUE(w.pb_add.enabled());
        EXPECT_EQ(buttons(w), (Buttons{true, false, false, false}));
        const auto top = w.tv_bm.children(0);
        ASSERT_EQ(top.size(), 1u);
        EXPECT_EQ(w.tv_bm.label(top[0]), "编码");
        EXPECT_TRUE(w.tv_bm.isexpanded(top[0]));
        const auto codes = w.tv_bm.children(top[0]);
        ASSERT_EQ(codes.size(), 2u);
        EXPECT_EQ(w.tv_bm.label(w.tv_bm.children(codes[0])[0]), "0101");
        EXPECT_EQ(w.tv_bm.label(w.tv_bm.children(codes[1])[0]), "0201");
    }));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(gstr_datastore.xgbz, 0);
    EXPECT_EQ(gstr_datastore.xzjg, 0);
}

TEST_F(TaxpayerList, ClicksTicksAndTheButtonsFollowTheCount)
{
    openList(kind, "1", [&](w_cyxx_lb& w) {
        w.dw_data_clicked(0);   // the header: nothing
        EXPECT_EQ(buttons(w), (Buttons{true, false, false, false}));
        w.dw_data_clicked(2);
        EXPECT_EQ(marks(w), (std::vector<std::string>{"0", "1", "0", "0"}));
        EXPECT_TRUE(w.dw_data.isselected(2));
        EXPECT_EQ(buttons(w), (Buttons{false, true, true, true}));
        w.dw_data_clicked(3);
        EXPECT_EQ(buttons(w), (Buttons{false, true, true, false}));
        w.dw_data_clicked(2);
        EXPECT_FALSE(w.dw_data.isselected(2));
        EXPECT_EQ(buttons(w), (Buttons{false, true, true, true}));
        w.dw_data_clicked(3);
        EXPECT_EQ(buttons(w), (Buttons{true, false, false, false}));
        // A mark neither "0" nor "1" counts as ticked; a click clears it.
        w.dw_data.setitem(4, "xzbz", "x");
        w.dw_data_clicked(4);
        EXPECT_EQ(w.dw_data.getitemstring(4, "xzbz"), "0");
        // Select all enables the change button whatever the row count.
        w.pb_select_all_clicked();
        EXPECT_EQ(marks(w), (std::vector<std::string>{"1", "1", "1", "1"}));
        EXPECT_EQ(buttons(w), (Buttons{false, true, true, true}));
        w.pb_select_cancel_clicked();
        EXPECT_EQ(marks(w), (std::vector<std::string>{"0", "0", "0", "0"}));
        EXPECT_EQ(buttons(w), (Buttons{true, false, false, false}));
        // A click on a code in the tree ticks its row alone.
        w.dw_data_clicked(1);
        const long root = w.tv_bm.children(0)[0];
        const long code02 = w.tv_bm.children(root)[1];
        w.tv_bm.clickitem(code02);
        EXPECT_EQ(marks(w), (std::vector<std::string>{"0", "0", "1", "0"}));
        EXPECT_EQ(buttons(w), (Buttons{false, true, true, true}));
        // The root matches no row: selected, nothing else.
        w.tv_bm.clickitem(root);
        EXPECT_EQ(marks(w), (std::vector<std::string>{"0", "0", "1", "0"}));
    });
    // Closing clears every mark of the cached list.
    EXPECT_EQ(column(*gstr_datastore.ds_nsr, "xzbz"), (std::vector<std::string>{"0", "0", "0", "0"}));
}

TEST_F(TaxpayerList, TreeWalksTickAndDeleteBeneathAndAfterAnItem)
{
    openList(kind, "1", [&](w_cyxx_lb& w) {
        const long root = w.tv_bm.children(0)[0];
        const long code01 = w.tv_bm.children(root)[0];
        w.wf_select_state(code01, 2);   // 01, 0101 and the later sibling 02 with 0201
        EXPECT_EQ(marks(w), (std::vector<std::string>{"1", "1", "1", "1"}));
        const long code02 = w.tv_bm.children(root)[1];
        w.wf_select_state(code02, 1);
        EXPECT_EQ(marks(w), (std::vector<std::string>{"1", "1", "0", "0"}));
        // The starting item is handled last: its row is left highlighted.
        EXPECT_TRUE(w.dw_data.isselected(3));
        bool deleted = false;
        w.wf_delete_data(code02, deleted);
        EXPECT_FALSE(deleted);
        w.wf_delete_data(code01, deleted);
        EXPECT_TRUE(deleted);
        EXPECT_EQ(column(w.dw_data.store(), "bm"), (std::vector<std::string>{"02", "0201"}));
    });
}

TEST_F(TaxpayerList, PickingHandsBackTheOneTickedRow)
{
    // As an issuing window's picker does: by class name, parameter "2".
    gstr_datastore.xzjg = 0;
    std::unique_ptr<rt::Window> w = fiinvoice::createModuleWindow("w_cyxx_nsr_lb");
    ASSERT_TRUE(w);
    auto* list = dynamic_cast<w_cyxx_lb*>(w.get());
    ASSERT_NE(list, nullptr);
    // Queued before the window opens; it queues the clerk's pick behind the
    // window's own opening.
    list->post("pick", [list] {
        list->post("pick", [list] {
            EXPECT_TRUE(list->pb_ok.visible());
            EXPECT_FALSE(list->pb_exit.visible());
            list->dw_data_clicked(3);
            list->pb_ok.clicked();
        });
    });
    rt::openwithparm(*w, std::string("2"));
    EXPECT_EQ(gstr_datastore.xzjg, 1);
    EXPECT_EQ(gstr_datastore.s_nsrmc, "丁公司");
    EXPECT_EQ(gstr_datastore.s_nsrdm, "440300000000000004");
    EXPECT_EQ(column(*gstr_datastore.ds_nsr, "xzbz"), (std::vector<std::string>{"0", "0", "0", "0"}));
}

TEST_F(TaxpayerList, PickingWithoutExactlyOneTickHandsNothingBack)
{
    gstr_datastore.s_nsrmc = "previous";
    const std::vector<std::vector<long>> ticks = {{}, {1, 2}, {1, 2, 3}};
    for (const auto& t : ticks) {
        openList(kind, "2", [&](w_cyxx_lb& w) {
            for (long r : t) w.dw_data_clicked(r);
        });
        EXPECT_EQ(gstr_datastore.xzjg, 0) << t.size();
        EXPECT_EQ(gstr_datastore.s_nsrmc, "previous");
    }
    // Maintenance never hands a row back.
    openList(kind, "1", [&](w_cyxx_lb& w) { w.dw_data_clicked(1); });
    EXPECT_EQ(gstr_datastore.xzjg, 0);
    // A mark other than "1" is no pick, although it counts as ticked on screen.
    openList(kind, "2", [&](w_cyxx_lb& w) { w.dw_data.setitem(1, "xzbz", "x"); });
    EXPECT_EQ(gstr_datastore.xzjg, 0);
}

TEST_F(TaxpayerList, ParameterTexts)
{
    struct Case {
        std::string parm;
        bool picking;
    };
    for (const Case& c : {Case{"2", true}, Case{"1", false}, Case{"0", false}, Case{"22", false}, Case{" 2", false},
                          Case{"abc", false}}) {
        bool acted = openList(kind, c.parm, [&](w_cyxx_lb& w) {
            EXPECT_EQ(w.pb_ok.visible(), c.picking) << c.parm;
            EXPECT_EQ(w.pb_exit.visible(), !c.picking) << c.parm;
        });
        EXPECT_TRUE(acted) << c.parm;
    }
    // An empty parameter: the message, the title set, nothing read or handed back.
    gstr_datastore.xgbz = 7;
    w_cyxx_lb w(kind);
    w.post("look", [&] {
        EXPECT_EQ(w.title(), "货物运输业增值税专用发票－纳税人信息");
        EXPECT_FALSE(w.ib_open);
        EXPECT_EQ(w.dw_data.rowcount(), 0);
        rt::close(w);
    });
    rt::openwithparm(w, std::string(""));
    EXPECT_EQ(messages().back(), "参数错误！！");
    EXPECT_EQ(gstr_datastore.xgbz, 7);
}

TEST_F(TaxpayerList, AddSavesThroughTheDetailWindowAndRefreshes)
{
    whenDetailOpens([&](w_cyxx_mx& d) {
        type(d.dw_data, "bm", "03");
        type(d.dw_data, "nsrmc", "北京物流");
        EXPECT_EQ(d.dw_data.getitemstring(1, "pyjm"), "BJWL");
        type(d.dw_data, "nsrdm", "110100000000000009");
        boxes.queueAnswers({1, 1});             // Yes to "是否保存数据？", OK
        EXPECT_EQ(d.wf_save_data(true), 1);
        // A second save from the same window changes the row just added.
        type(d.dw_data, "nsrmc", "北京物流集团");
        boxes.queueAnswers({1, 1});
        EXPECT_EQ(d.wf_save_data(true), 1);
        EXPECT_FALSE(d.pb_save.enabled());
    });
    openList(kind, "1", [&](w_cyxx_lb& w) {
        w.dw_data_clicked(1);
        w.pb_add_clicked();
        EXPECT_TRUE(w.ib_modify);
        EXPECT_EQ(marks(w), (std::vector<std::string>(5, "0")));
        EXPECT_EQ(buttons(w), (Buttons{true, false, true, true}));   // pb_modify kept as it was
        EXPECT_EQ(column(w.dw_data.store(), "bm"), (std::vector<std::string>{"01", "0101", "02", "0201", "03"}));
        EXPECT_EQ(w.tv_bm.children(w.tv_bm.children(0)[0]).size(), 3u);
    });
    EXPECT_EQ(detailParms, (std::vector<std::string>{"1"}));
    EXPECT_EQ(rows("SELECT nsrmc || '/' || pyjm || '/' || nsrdm FROM tn000201 WHERE bm = '03'"),
              (std::vector<std::string>{"北京物流集团/BJWLJT/110100000000000009"}));
    EXPECT_EQ(gstr_datastore.xgbz, 1);
}

TEST_F(TaxpayerList, ChangeOpensTheTickedRowAndDeleteRemovesTicked)
{
    whenDetailOpens([&](w_cyxx_mx& d) {
        EXPECT_EQ(d.is_bm, "0101");
        EXPECT_EQ(d.is_nsrmc, "乙公司");
        EXPECT_EQ(d.dw_data.getitemstring(1, "nsrdm"), "440300000000000002");
        type(d.dw_data, "nsrmc", "乙公司二");
        boxes.queueAnswers({1, 1});
        d.pb_save_clicked();
    });
    openList(kind, "1", [&](w_cyxx_lb& w) {
        w.pb_modify_clicked();   // nothing ticked
        EXPECT_EQ(messages().back(), "请选择一条记录进行修改！");
        w.dw_data_clicked(2);
        w.pb_modify_clicked();
        EXPECT_EQ(buttons(w), (Buttons{true, false, false, false}));
        EXPECT_EQ(w.dw_data.getitemstring(2, "nsrmc"), "乙公司二");

        w.pb_del_clicked();
        EXPECT_EQ(messages().back(), "请选择所要删除的记录！");
        w.dw_data_clicked(1);
        w.dw_data_clicked(4);
        boxes.queueAnswer(2);   // No
        w.pb_del_clicked();
        EXPECT_EQ(w.dw_data.rowcount(), 4);
        boxes.queueAnswers({1, 1});
        w.pb_del_clicked();
        EXPECT_EQ(messages().back(), "数据删除成功！");
        EXPECT_EQ(column(w.dw_data.store(), "bm"), (std::vector<std::string>{"0101", "02"}));
        EXPECT_EQ(buttons(w), (Buttons{true, false, false, false}));
        EXPECT_TRUE(w.pb_select_all.enabled());
    });
    EXPECT_EQ(detailParms, (std::vector<std::string>{"20101"}));
    EXPECT_EQ(rows("SELECT bm || nsrmc FROM tn000201 ORDER BY bm"), (std::vector<std::string>{"0101乙公司二", "02丁公司"}));
}

TEST_F(TaxpayerList, FailedDeleteKeepsEveryRow)
{
    rt::Transaction& tx = rt::sqlca();
    ASSERT_EQ(tx.execute("CREATE TRIGGER refuse_02 BEFORE DELETE ON tn000201 WHEN old.bm = '02' "
                         "BEGIN SELECT RAISE(ABORT, 'kept'); END"), 0) << tx.sqlerrtext;
    tx.commit();
    openList(kind, "1", [&](w_cyxx_lb& w) {
        w.dw_data_clicked(1);
        w.dw_data_clicked(3);
        boxes.queueAnswers({1, 1});
        w.pb_del_clicked();
        EXPECT_EQ(messages().back(), "数据删除失败！");
        EXPECT_EQ(w.dw_data.rowcount(), 4);
        EXPECT_EQ(marks(w), (std::vector<std::string>(4, "0")));
    });
    EXPECT_EQ(rows("SELECT count(*) FROM tn000201"), (std::vector<std::string>{"4"}));
    EXPECT_EQ(gstr_datastore.xgbz, 1);
}

TEST_F(TaxpayerList, DetailClosedWithoutSavingChangesNothing)
{
    whenDetailOpens([&](w_cyxx_mx& d) {
        type(d.dw_data, "nsrmc", "改名");
        boxes.queueAnswer(2);   // No to "是否保存数据？" on closing
        d.pb_exit.clicked();
    });
    openList(kind, "1", [&](w_cyxx_lb& w) {
        w.dw_data_clicked(1);
        w.pb_modify_clicked();
        EXPECT_FALSE(w.ib_modify);
        EXPECT_EQ(marks(w), (std::vector<std::string>{"1", "0", "0", "0"}));
    });
    EXPECT_EQ(gstr_datastore.xgbz, 0);
    EXPECT_EQ(rows("SELECT nsrmc FROM tn000201 WHERE bm = '01'"), (std::vector<std::string>{"甲公司"}));
}

// ---- fee items ---------------------------------------------------------------

struct FeeItemList : FunctionWindowTest {
    FeeItemList()
    {
        addFeeItem("02", "装卸费");
        addFeeItem("01", "运费");
        addFeeItem("01", "别的清单", "02");
    }
    const CatalogueKind& kind = feeItemCatalogue();
};

TEST_F(FeeItemList, ParameterCarriesTheListKind)
{
    const std::string kind01 = listKindParameter("01", "2");
    EXPECT_EQ(kind01, "01" + std::string(18, ' ') + "2");
    EXPECT_TRUE(openList(kind, kind01, [&](w_cyxx_lb& w) {
        EXPECT_EQ(w.title(), "货物运输业增值税专用发票－费用项目信息");
        EXPECT_EQ(w.dw_data.describe("xmmc_t.text"), "费用项目");
        EXPECT_EQ(column(w.dw_data.store(), "xmmc"), (std::vector<std::string>{"运费", "装卸费"}));
        EXPECT_TRUE(w.pb_ok.visible());
    }));
    EXPECT_TRUE(openList(kind, "  01" + std::string(16, ' ') + "1xyz", [&](w_cyxx_lb& w) {
        EXPECT_TRUE(w.pb_exit.visible());
    }));
    for (const std::string& bad : {std::string(20, ' '), listKindParameter("02", "1"), listKindParameter("0１", "1")}) {
        boxes.clear();
        w_cyxx_lb w(kind);
        w.post("look", [&] {
            EXPECT_EQ(w.title(), "Untitled");
            EXPECT_EQ(w.dw_data.describe("xmmc_t.text"), "项目名称");
            rt::close(w);
        });
        rt::openwithparm(w, bad);
        EXPECT_EQ(messages(), (std::vector<std::string>{"参数错误！！"})) << bad;
    }
}

TEST_F(FeeItemList, PicksAnItemAndAddsOneThroughItsDetailWindow)
{
    whenDetailOpens([&](w_cyxx_mx& d) {
        EXPECT_EQ(d.title(), "货物运输业增值税专用发票－费用项目信息");
        EXPECT_EQ(d.dw_data.getitemstring(1, "xmlx"), "01");
        type(d.dw_data, "bm", "03");
        type(d.dw_data, "xmmc", "仓储费");
        boxes.queueAnswers({1, 1});
        EXPECT_EQ(d.wf_save_data(true), 1);
    });
    openList(kind, listKindParameter("01", "2"), [&](w_cyxx_lb& w) {
        w.pb_add_clicked();
        EXPECT_EQ(column(w.dw_data.store(), "xmmc"), (std::vector<std::string>{"运费", "装卸费", "仓储费"}));
        w.dw_data_clicked(3);
    });
    EXPECT_EQ(detailParms, (std::vector<std::string>{listKindParameter("01", "1")}));
    EXPECT_EQ(gstr_datastore.xzjg, 1);
    EXPECT_EQ(gstr_datastore.s_xmmc, "仓储费");
    EXPECT_EQ(gstr_datastore.xgbz, 1);
    EXPECT_EQ(rows("SELECT xmlx || bm || xmmc || pyjm FROM tn000203 WHERE xmmc = '仓储费'"),
              (std::vector<std::string>{"0103仓储费CCF"}));
}
