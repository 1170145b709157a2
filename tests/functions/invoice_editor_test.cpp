// The batch invoice editor as the clerk meets it: opened from a batch on the
// simulated disk and a real database, the invoice loaded, edited through the
// form's events, saved back into the batch or refused, and closed.
#include "tests/functions/editor_fixture.h"

#include "functions/catalogue/catalogue_kind.h"
#include "functions/catalogue/w_cyxx_lb.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/transaction.h"
#include "services/nvo_datades.h"

using namespace fifunctions;
using namespace edtest;

#include "tests/support/keys.h"

#include <QComboBox>
#include <QRect>
#include <QLineEdit>

namespace {

// The drop-down field over a column of a form, made current.
QComboBox* dropDownOf(rt::DataWindow& dw, const char* column, long row = 1)
{
    dw.setrow(row);
    dw.setcolumn(column);
    dw.setfocus();
    return qobject_cast<QComboBox*>(dw.editorWidget());
}

rt::Decimal dec(const char* s) { return rt::Decimal::fromString(s); }
rt::Decimal amount(const rt::DataWindow& dw, long row, const char* column) { return dw.getitem(row, column).toDecimal(); }

// Every cell of a store, to see that nothing changed.
std::vector<std::string> snapshot(const rt::DataStore& ds)
{
    std::vector<std::string> out;
    for (long r = 1; r <= ds.rowcount(); ++r)
        for (int c = 1; c <= ds.columnCount(); ++c) out.push_back(ds.getitemstring(r, c));
    return out;
}

struct BatchState {
    std::vector<std::string> headers, fees, goods, list;
    bool operator==(const BatchState&) const = default;
};

} // namespace

struct EditorWindow : EditorTest {
    BatchState batch()
    {
        return {snapshot(headers()), snapshot(fees()), snapshot(goods()), snapshot(opener.dw_data.store())};
    }
};

TEST_F(EditorWindow, OpensOnTheBatchInvoiceInLineOrderPaddedToTheForm)
{
    const BatchState before = batch();
    ASSERT_TRUE(edit(kEdited, [&](w_plkj_fpmx& w) {
        EXPECT_EQ(w.title(), gs_fpmc + gs_linkchar + "发票明细");
        EXPECT_TRUE(w.ib_open);
        EXPECT_FALSE(w.pb_save.enabled()) << "nothing changed yet";
        // The header ahead of the opening's blank row, and current.
        EXPECT_EQ(w.dw_data1.rowcount(), 2);
        EXPECT_EQ(w.dw_data1.getrow(), 1);
        EXPECT_EQ(w.dw_data1.getitemstring(1, "jdhm"), kEdited);
        EXPECT_EQ(w.dw_data1.describe("t_jshj.text"), "壹佰陆拾壹元伍角");
        // The lines in their order, then empty lines to the form's count,
        // with the first line's tax flag and the invoice's key.
        EXPECT_EQ(column(w.dw_data2.store(), "xmmc"),
                  (std::vector<std::string>{"运费", "装卸费", "保险费", "", ""}));
        EXPECT_EQ(column(w.dw_data2.store(), "xh"), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
        EXPECT_EQ(w.dw_data2.getitemstring(4, "sfhs"), "1");
        EXPECT_EQ(w.dw_data2.getitemstring(5, "jdhm"), kEdited);
        EXPECT_EQ(amount(w.dw_data2, 5, "sjje"), dec("0"));
        // The goods travel along, unseen and unpadded.
        EXPECT_EQ(column(w.dw_data3.store(), "xmmc"), (std::vector<std::string>{"钢材"}));
        EXPECT_FALSE(w.dw_data3.visible());
        // One limit for the route texts, one for payee and reviewer, the
        // fee name's own; the goods list has none.
        for (const char* c : {"qyd", "jyd", "ddd", "dz"})
            EXPECT_EQ(w.dw_data1.describe(std::string(c) + ".edit.limit"), std::to_string(gi_len_dzmc)) << c;
        for (const char* c : {"skr", "fhr"})
            EXPECT_EQ(w.dw_data1.describe(std::string(c) + ".edit.limit"), std::to_string(gi_len_tpr)) << c;
        EXPECT_EQ(w.dw_data1.describe("qtxm1.edit.limit"), std::to_string(gi_len_qtxm2));
        EXPECT_EQ(w.dw_data2.describe("xmmc.edit.limit"), std::to_string(gi_len_qtxm11));
        // The shared lists start unfiltered, and the rates are the device's.
        EXPECT_EQ(gstr_datastore.l_nsr_rowcount, 1);
        EXPECT_EQ(gstr_datastore.l_qtxm1_rowcount, 1);
        EXPECT_GT(w.idwc_slv->rowcount(), 0);
    }));
    EXPECT_TRUE(opener.hiddenWhileEditing);
    EXPECT_TRUE(opener.shownAgain);
    EXPECT_EQ(boxes.callCount(), 0u) << "closing an unchanged invoice asks nothing: " << boxes.lastCall().text;
    EXPECT_EQ(batch(), before);
}

TEST_F(EditorWindow, AnUnusableMessageLeavesAnEmptyIdleWindow)
{
    // A window that stays idle must still be closed by someone: here, by a
    // handler posted behind whatever its opening posted.
    struct Idle : w_plkj_fpmx {
        bool sawOpening = false;
        long open() override
        {
            const long r = w_plkj_fpmx::open();
            post("probe", [this] {
                sawOpening = ib_open;
                rt::close(*this);
            });
            return r;
        }
    };
    struct Case {
        const char* what;
        std::any parm;
    };
    const std::vector<rt::DataStore*> two{opener.stores()[0], opener.stores()[1]};
    const Case cases[] = {
        {"no parameter", std::any()},
        {"a text", std::any(std::string("1"))},
        {"kind 3", std::any(str_plkj_fpmx_msg{"3", kCode, kEdited, opener.stores(), &opener.dw_data})},
        {"no kind", std::any(str_plkj_fpmx_msg{"", kCode, kEdited, opener.stores(), &opener.dw_data})},
        {"two stores", std::any(str_plkj_fpmx_msg{"1", kCode, kEdited, two, &opener.dw_data})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        Idle w;
        rt::openwithparm(w, c.parm, &opener);
        EXPECT_FALSE(w.sawOpening);
        EXPECT_EQ(w.dw_data1.rowcount(), 0) << "the device was not read";
        ASSERT_EQ(boxes.callCount(), 1u);
        EXPECT_EQ(boxes.lastCall().title, "错误信息");
        EXPECT_EQ(boxes.lastCall().text, "参数错误！！");
    }
}

TEST_F(EditorWindow, KindTwoHidesTheIssueStampAndLoadsAsUsual)
{
    str_plkj_fpmx_msg msg{"2", kCode, kEdited, opener.stores(), &opener.dw_data};
    ASSERT_TRUE(editWith(msg, [&](w_plkj_fpmx& w) {
        for (const char* c : {"kprq", "jddm", "jdhm", "skm"}) EXPECT_EQ(w.dw_data1.describe(std::string(c) + ".visible"), "0") << c;
        EXPECT_EQ(w.dw_data1.describe("shrmc.visible"), "1");
        EXPECT_EQ(w.dw_data2.getitemstring(1, "xmmc"), "运费");
    }));
}

TEST_F(EditorWindow, SavingPutsTheInvoiceBackIntoTheBatchAndItsListRow)
{
    ASSERT_TRUE(edit(kEdited, [&](w_plkj_fpmx& w) {
        w.dw_data1.setitem(1, "shrmc", std::string("新收货人有限公司"));
        w.dw_data1_itemchanged(1, "shrmc", "新收货人有限公司");
        ASSERT_TRUE(w.pb_save.enabled());

        // Answered No: nothing goes back.
        const BatchState untouched = batch();
        boxes.queueAnswer(2);
        w.pb_save_clicked();
        EXPECT_EQ(boxes.lastCall().text, "是否保存数据？");
        EXPECT_EQ(batch(), untouched);
        EXPECT_TRUE(w.pb_save.enabled());

        boxes.queueAnswer(1);
        w.pb_save_clicked();
        EXPECT_FALSE(w.pb_save.enabled());
        ASSERT_EQ(headers().rowcount(), 2);
        EXPECT_EQ(headers().getitemstring(2, "jdhm"), kEdited) << "the saved invoice goes to the end";
        EXPECT_EQ(headers().getitemstring(2, "shrmc"), "新收货人有限公司");
        EXPECT_EQ(itemsOf(fees(), kEdited), (std::vector<std::string>{"1:运费", "2:装卸费", "3:保险费"}))
            << "the filled lines only, in order";
        EXPECT_EQ(itemsOf(fees(), kOther), (std::vector<std::string>{"1:运费"}));
        EXPECT_EQ(itemsOf(goods(), kEdited), (std::vector<std::string>{"1:钢材"})) << "the goods survive the save";
        EXPECT_EQ(itemsOf(goods(), kOther), (std::vector<std::string>{"1:木材"}));
        // The list shows the edited header; the clerk's tick stays.
        EXPECT_EQ(opener.dw_data.getitemstring(2, "shrmc"), "新收货人有限公司");
        EXPECT_EQ(opener.dw_data.getitemstring(2, "xzbz"), "1");
        EXPECT_EQ(opener.dw_data.getitemstring(1, "shrmc"), "广州收货贸易有限公司");

        // A second save replaces what the first put there.
        w.dw_data2.setitem(1, "sjje", dec("200.00"));
        w.dw_data2_itemchanged(1, "sjje", "200.00");
        boxes.queueAnswer(1);
        w.pb_save_clicked();
        EXPECT_EQ(headers().rowcount(), 2);
        EXPECT_EQ(fees().rowcount(), 4);
        EXPECT_EQ(goods().rowcount(), 2);
        EXPECT_EQ(headers().getitem(2, "jshj").toDecimal(), dec("261.50"));
        EXPECT_EQ(opener.dw_data.getitem(2, "jshj").toDecimal(), dec("261.50"));
        EXPECT_EQ(opener.dw_data.getitemstring(2, "xzbz"), "1");
    }));
    EXPECT_EQ(boxes.lastCall().text, "是否保存数据？") << "nothing left to ask at closing";
}

TEST_F(EditorWindow, ClosingWithChangesAsksAndStaysOpenWhileTheCheckFails)
{
    const BatchState before = batch();
    bool stayedOpen = false;
    ASSERT_TRUE(edit(kEdited, [&](w_plkj_fpmx& w) {
        w.dw_data1.setitem(1, "shrmc", std::string("   "));
        w.dw_data1_itemchanged(1, "shrmc", "   ");
        boxes.clear();
        boxes.queueAnswer(1);
        rt::close(w);
        stayedOpen = w.isOpen();
        EXPECT_EQ(messages(), (std::vector<std::string>{"数据已经改动，是否保存？", "收货人不能为空！"}));
        EXPECT_EQ(w.dw_data1.getcolumnname(), "shrmc");
        EXPECT_TRUE(w.pb_save.enabled()) << "the edits are still there to save";

        w.dw_data1.setitem(1, "shrmc", std::string("新收货人有限公司"));
        boxes.clear();
        boxes.queueAnswer(1);
        rt::close(w);
        EXPECT_FALSE(w.isOpen());
        EXPECT_EQ(messages(), (std::vector<std::string>{"数据已经改动，是否保存？"})) << "no second question";
    }));
    EXPECT_TRUE(stayedOpen);
    EXPECT_NE(batch(), before);
    EXPECT_EQ(headers().getitemstring(2, "shrmc"), "新收货人有限公司");
    EXPECT_EQ(opener.dw_data.getitemstring(2, "shrmc"), "新收货人有限公司");
}

TEST_F(EditorWindow, ClosingAnsweredNoDropsTheEdits)
{
    const BatchState before = batch();
    ASSERT_TRUE(edit(kEdited, [&](w_plkj_fpmx& w) {
        w.dw_data2.setitem(1, "sjje", dec("999.00"));
        w.dw_data2_itemchanged(1, "sjje", "999.00");
        boxes.queueAnswer(2);
        rt::close(w);
        EXPECT_FALSE(w.isOpen());
    }));
    EXPECT_EQ(messages(), (std::vector<std::string>{"数据已经改动，是否保存？"}));
    EXPECT_EQ(batch(), before);
    // The shared lists keep their rows for the next window.
    EXPECT_GT(gstr_datastore.ds_slv->rowcount(), 0);
}

TEST_F(EditorWindow, TypedInitialsNarrowThePartiesAndAnEqualNameCompletesTheParty)
{
    addTaxpayerWithInitials("01", "广州甲公司", "440106000000001", "GZJGS");
    addTaxpayerWithInitials("02", "深圳乙公司", "440300000000002", "SZYGS");
    addTaxpayerWithInitials("03", "广州丙公司", "440106000000003", "GZBGS");
    addFeeItemWithInitials("01", "运费", "YF");
    addFeeItemWithInitials("02", "装卸费", "ZXF");
    ASSERT_TRUE(edit(kEdited, [&](w_plkj_fpmx& w) {
        // Typed into the consignee's field, key by key.
        QComboBox* name = dropDownOf(w.dw_data1, "shrmc");
        ASSERT_NE(name, nullptr);
        name->lineEdit()->clear();
        testkeys::type(name->lineEdit(), "gz");
        EXPECT_EQ(column(*gstr_datastore.ds_nsr, "nsrmc"), (std::vector<std::string>{"广州甲公司", "广州丙公司"}));
        EXPECT_EQ(w.idwc_shrmc->rowcount(), 2) << "the drop-down shows the narrowed list";
        EXPECT_EQ(w.idwc_fhrdm->rowcount(), 2);
        EXPECT_EQ(name->count(), 2);
        EXPECT_TRUE(w.pb_save.enabled());
        // Quotes and wildcards are letters like any other.
        w.dw_data1_editchanged(1, "fhrmc", "G%");
        EXPECT_EQ(gstr_datastore.ds_nsr->rowcount(), 0);
        w.dw_data1_editchanged(1, "cyrdm", "4403");
        EXPECT_EQ(column(*gstr_datastore.ds_nsr, "nsrmc"), (std::vector<std::string>{"深圳乙公司"}));
        w.dw_data1_editchanged(1, "shrmc", "");
        EXPECT_EQ(gstr_datastore.ds_nsr->rowcount(), 3);

        w.dw_data1.setitem(1, "fhrmc", std::string("广州丙公司"));
        w.dw_data1_itemchanged(1, "fhrmc", "广州丙公司");
        EXPECT_EQ(w.dw_data1.getitemstring(1, "fhrdm"), "440106000000003");
        w.dw_data1.setitem(1, "cyrdm", std::string("440300000000002"));
        w.dw_data1_itemchanged(1, "cyrdm", "440300000000002");
        EXPECT_EQ(w.dw_data1.getitemstring(1, "cyrmc"), "深圳乙公司");
        // No such taxpayer: the other half stays.
        w.dw_data1.setitem(1, "shrmc", std::string("无此公司"));
        w.dw_data1_itemchanged(1, "shrmc", "无此公司");
        EXPECT_EQ(w.dw_data1.getitemstring(1, "shrdm"), "440106111122223");

        QComboBox* item = dropDownOf(w.dw_data2, "xmmc", 4);
        ASSERT_NE(item, nullptr);
        testkeys::type(item->lineEdit(), "zx");
        EXPECT_EQ(column(*gstr_datastore.ds_qtxm1, "xmmc"), (std::vector<std::string>{"装卸费"}));
        EXPECT_EQ(w.idwc_qtxm1->rowcount(), 1);
    }));
}

TEST_F(EditorWindow, ACataloguePickFillsNameAndIdWhileTheEditorStaysInView)
{
    addTaxpayer("01", "甲公司", "440300000000000001");
    addTaxpayer("02", "乙公司", "440300000000000002");
    addFeeItem("01", "运费");
    addFeeItem("02", "装卸费");
    w_plkj_fpmx* editor = nullptr;
    std::vector<bool> editorShown;
    std::vector<std::string> parms;
    for (const CatalogueKind* kind : {&taxpayerCatalogue(), &feeItemCatalogue()})
        fiinvoice::registerModuleWindow(kind->listClass, [&, kind] {
            auto w = std::make_unique<fwtest::Probe<w_cyxx_lb>>(*kind);
            w->act = [&](w_cyxx_lb& list) {
                editorShown.push_back(editor->visible());
                parms.push_back(*std::any_cast<std::string>(&list.parm()));
                list.dw_data_clicked(2);
                list.pb_ok.clicked();
            };
            return w;
        });
    ASSERT_TRUE(edit(kEdited, [&](w_plkj_fpmx& w) {
        editor = &w;
        w.dw_data1_clicked(1, "b_fhr");
        EXPECT_EQ(w.dw_data1.getitemstring(1, "fhrmc"), "乙公司");
        EXPECT_EQ(w.dw_data1.getitemstring(1, "fhrdm"), "440300000000000002");
        EXPECT_TRUE(w.pb_save.enabled());
        EXPECT_TRUE(w.visible());
        w.dw_data2_clicked(3, "b_xmmc");
        EXPECT_EQ(w.dw_data2.getitemstring(3, "xmmc"), "装卸费");
        boxes.setDefaultAnswer(2);
    }));
    EXPECT_EQ(editorShown, (std::vector<bool>{true, true})) << "the editor stays behind the catalogue";
    EXPECT_EQ(parms, (std::vector<std::string>{"2", gs_xmlx_qtxm1 + std::string(20 - gs_xmlx_qtxm1.size(), ' ') + "2"}));
}

TEST_F(EditorWindow, DeletingALineKeepsTheFormsLineCountAndARateChangeRecalculates)
{
    ASSERT_TRUE(edit(kEdited, [&](w_plkj_fpmx& w) {
        // A double click on the second line, as the mouse gives it.
        const auto doubleClickLine = [&w](long row) {
            const QRect cell = w.dw_data2.cellRect(row, w.dw_data2.store().columnNumber("sjje"));
            ASSERT_FALSE(cell.isEmpty());
            w.dw_data2.clickAt(cell.center(), true);
        };
        boxes.queueAnswer(2);
        doubleClickLine(2);
        EXPECT_EQ(boxes.lastCall().text, "是否删除所选记录？");
        EXPECT_EQ(w.dw_data2.rowcount(), 5);
        EXPECT_FALSE(w.pb_save.enabled()) << "No deletes nothing";

        boxes.queueAnswer(1);
        doubleClickLine(2);
        EXPECT_EQ(w.dw_data2.rowcount(), 5);
        EXPECT_EQ(column(w.dw_data2.store(), "xmmc"), (std::vector<std::string>{"运费", "保险费", "", "", ""}));
        EXPECT_EQ(amount(w.dw_data1, 1, "hjje"), dec("106.80"));
        EXPECT_EQ(amount(w.dw_data1, 1, "jshj"), dec("110.00"));
        EXPECT_TRUE(w.pb_save.enabled());

        w.dw_data1.setitem(1, "slv", dec("11"));
        w.dw_data1_itemchanged(1, "slv", "11");
        EXPECT_EQ(amount(w.dw_data1, 1, "hjje"), dec("99.10"));
        EXPECT_EQ(amount(w.dw_data1, 1, "se"), dec("10.90"));
        EXPECT_EQ(amount(w.dw_data1, 1, "jshj"), dec("110.00"));
        EXPECT_EQ(w.dw_data1.describe("t_jshj.text"), "壹佰壹拾元整");
        boxes.setDefaultAnswer(2);
    }));
}

TEST_F(EditorWindow, AnInvoiceOnlyInTheDatabaseLoadsDeciphered)
{
    // Stored as an issue stores it: the flagged text columns enciphered.
    const char* const stored = "00000007";
    std::array<std::unique_ptr<rt::DataStore>, 3> stores;
    const char* const layouts[] = {"d_fpzf_zfzz_01", "d_fpzf_zfzz_02", "d_fpzf_zfzz_03"};
    for (std::size_t k = 0; k < 3; ++k) {
        stores[k] = std::make_unique<rt::DataStore>();
        stores[k]->setDataObject(layouts[k]);
        stores[k]->settransobject(rt::sqlca());
    }
    fillHeader(*stores[0], stores[0]->insertrow(0), kCode, stored);
    addFee(*stores[1], stored, 2, "装卸费", "50.00", "0");
    addFee(*stores[1], stored, 1, "运费", "100.00", "1");
    addGoods(*stores[2], stored, 1, "钢材", "100.00");
    nvo_datades cipher;
    const std::array<rt::DataStore*, 3> all{stores[0].get(), stores[1].get(), stores[2].get()};
    ASSERT_TRUE(cipher.of_datastore_enc(all));
    for (auto& ds : stores) ASSERT_EQ(ds->update(), 1) << ds->errorText();
    rt::sqlca().commit();
    const std::vector<std::string> raw = rows("SELECT shrmc FROM ta000101 WHERE jdhm = '00000007'");
    ASSERT_EQ(raw.size(), 1u);
    ASSERT_NE(raw[0], "广州收货贸易有限公司") << "the table holds it enciphered";

    ASSERT_TRUE(edit(stored, [&](w_plkj_fpmx& w) {
        EXPECT_EQ(w.dw_data1.getitemstring(1, "shrmc"), "广州收货贸易有限公司");
        EXPECT_EQ(column(w.dw_data2.store(), "xmmc"), (std::vector<std::string>{"运费", "装卸费", "", "", ""}));
        EXPECT_EQ(column(w.dw_data3.store(), "xmmc"), (std::vector<std::string>{"钢材"}));
        // Saved into the batch, goods included, in plain text.
        w.dw_data1_itemchanged(1, "bz", "");
        boxes.queueAnswer(1);
        w.pb_save_clicked();
        EXPECT_FALSE(w.pb_save.enabled()) << (messages().empty() ? "" : messages().back());
    }));
    EXPECT_EQ(headers().rowcount(), 3);
    EXPECT_EQ(headers().getitemstring(3, "shrmc"), "广州收货贸易有限公司");
    EXPECT_EQ(itemsOf(fees(), stored), (std::vector<std::string>{"1:运费", "2:装卸费"}));
    EXPECT_EQ(itemsOf(goods(), stored), (std::vector<std::string>{"1:钢材"}));
}

struct EditorBeforeStartOfUse : EditorTest {
    static simdisk::DiskSpec notYetStarted()
    {
        simdisk::DiskSpec s = fwtest::stockedDisk();
        simdisk::clockOffsetFor("20100630100000", s.clockOffset);
        s.startDate = "20100701";
        return s;
    }
    EditorBeforeStartOfUse() : EditorTest(notYetStarted()) {}
};

TEST_F(EditorBeforeStartOfUse, TheEditorClosesBeforeLoadingAndTheOpenerComesBack)
{
    const long headerRows = headers().rowcount();
    EXPECT_FALSE(edit(kEdited, [](w_plkj_fpmx&) {}));
    EXPECT_EQ(messages(), (std::vector<std::string>{"未到启用时间(2010-07-01)！"}));
    EXPECT_TRUE(opener.shownAgain);
    EXPECT_EQ(headers().rowcount(), headerRows);
}
