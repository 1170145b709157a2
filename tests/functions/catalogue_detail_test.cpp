// The catalogue detail windows headless: opening parameters, the row they
// set up, the initials following the name, the checks in their order with
// their messages, saving through the cached lists, and the close check.
#include "invoice/module_globals.h"
#include "runtime/transaction.h"
#include "tests/functions/function_window_fixture.h"

#include <sqlite3.h>

using namespace fifunctions;
using namespace fwtest;

namespace {

struct TaxpayerDetail : FunctionWindowTest {
    TaxpayerDetail()
    {
        addTaxpayer("01", "甲公司", "440300000000000001");
        addTaxpayer("02", "O'Brien物流", "440300000000000002");
    }
    const CatalogueKind& kind = taxpayerCatalogue();
};

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

} // namespace

TEST_F(TaxpayerDetail, OpensANewRowOrACopyOfTheRowToChange)
{
    ASSERT_TRUE(openDetail(kind, "1", [&](w_cyxx_mx& d) {
        EXPECT_EQ(d.title(), "货物运输业增值税专用发票－纳税人信息");
        ASSERT_EQ(d.dw_data.rowcount(), 1);
        EXPECT_EQ(d.dw_data.getitemstring(1, "kpfdm"), kTaxpayer);
        EXPECT_EQ(d.dw_data.getitemstring(1, "bm"), "");
        EXPECT_EQ(d.dw_data.getitemstring(1, "xzbz"), "0");
        EXPECT_EQ(d.dw_data.store().getitemdatetime(1, "syrq").time(), rt::Time());
        EXPECT_FALSE(d.pb_save.enabled());
        EXPECT_TRUE(d.pb_exit.enabled());
        EXPECT_EQ(d.dw_data.describe("nsrmc.edit.limit"), "72");
    }));
    openDetail(kind, "2 02  ", [&](w_cyxx_mx& d) {
        EXPECT_EQ(d.is_bm, "02");
        EXPECT_EQ(d.is_nsrmc, "O'Brien物流");
        EXPECT_EQ(d.is_nsrdm, "440300000000000002");
        EXPECT_EQ(d.dw_data.getitemstring(1, "nsrmc"), "O'Brien物流");
    });
    // A code no row has: a new row that a save adds.
    openDetail(kind, "299", [&](w_cyxx_mx& d) {
        EXPECT_EQ(d.is_bm, "");
        EXPECT_EQ(d.dw_data.getitemstring(1, "bm"), "");
    });
    EXPECT_TRUE(messages().empty());
    for (const std::string& bad : {std::string(""), std::string("3"), std::string("x01")}) {
        boxes.clear();
        gstr_datastore.xgbz = 5;
        w_cyxx_mx w(kind);
        w.post("look", [&] {
            EXPECT_EQ(w.dw_data.rowcount(), 0);
            rt::close(w);
        });
        rt::openwithparm(w, bad);
        EXPECT_EQ(messages(), (std::vector<std::string>{"参数错误！！"})) << bad;
        EXPECT_EQ(gstr_datastore.xgbz, 5);
    }
}

TEST_F(TaxpayerDetail, InitialsFollowTheName)
{
    openDetail(kind, "1", [&](w_cyxx_mx& d) {
        d.dw_data.editchanged(1, "nsrmc", "北");
        EXPECT_EQ(d.dw_data.getitemstring(1, "pyjm"), "B");
        EXPECT_TRUE(d.pb_save.enabled());
        d.dw_data.editchanged(1, "nsrmc", "北京");
        EXPECT_EQ(d.dw_data.getitemstring(1, "pyjm"), "BJ");
        type(d.dw_data, "pyjm", "XYZ");
        EXPECT_EQ(d.dw_data.getitemstring(1, "pyjm"), "XYZ");
        type(d.dw_data, "nsrmc", "ABC物流");
        EXPECT_EQ(d.dw_data.getitemstring(1, "pyjm"), "WL");
        type(d.dw_data, "bm", "5");
        EXPECT_EQ(d.dw_data.getitemstring(1, "pyjm"), "WL");
        // Closing now asks; No closes without a save.
        boxes.queueAnswer(2);
    });
    EXPECT_EQ(messages().back(), "是否保存数据？");
    EXPECT_EQ(gstr_datastore.xgbz, 0);
}

TEST_F(TaxpayerDetail, ChecksInOrderWithTheirMessagesAndFocus)
{
    struct Case {
        std::string bm, nsrmc, pyjm, nsrdm;
        std::string message;   // "" passes
        std::string focus;
    };
    const std::string id = "440300000000000009";
    const Case cases[] = {
        {"   ", "名", "", id, "编码内容不能为空！", "bm"},
        {"03", "  ", "", id, "纳税人名称内容不能为空！", "nsrmc"},
        {"03", repeat("汉", 36), "", id, "", ""},
        {"03", repeat("汉", 37), "", id, "纳税人名称内容最长不超过 72 个字符与数字或 36 个汉字！", "nsrmc"},
        {"03", repeat("a", 72), "", id, "", ""},
        {"03", repeat("汉", 35) + "abc", "", id, "纳税人名称内容最长不超过 72 个字符与数字或 36 个汉字！", "nsrmc"},
        {"03", "张·三", "", id, "纳税人名称内容中含有非法字符：·", "nsrmc"},
        {"03", "（张三）", "", id, "", ""},
        {"03", "名", repeat("A", 26), id, "拼音简码内容最长不超过２５个字符！", "pyjm"},
        {"03", "名", repeat("汉", 13), id, "拼音简码内容最长不超过２５个字符！", "pyjm"},
        {"03", "名", "é", id, "拼音简码内容中含有非法字符：é", "pyjm"},
        {"03", "名", "", "", "纳税人识别号只能是１５－２０位数字或字母！", "nsrdm"},
        {"03", "名", "", repeat("1", 14), "纳税人识别号只能是１５－２０位数字或字母！", "nsrdm"},
        {"03", "名", "", repeat("1", 21), "纳税人识别号只能是１５－２０位数字或字母！", "nsrdm"},
        {"03", "名", "", "4403-0000000000001", "纳税人识别号只能是１５－２０位数字或字母！", "nsrdm"},
        {"03", "名", "", repeat("1", 15), "", ""},
        {"03", "名", "", "44030000000000000x", "", ""},
        {"01", "名", "", id, "编码为：01 重复！", "bm"},
        {"03", "甲公司", "", id, "纳税人名称为：甲公司 重复！", "nsrmc"},
        {"03", "O'Brien", "", id, "", ""},
        {"01", "甲公司", "", "", "纳税人识别号只能是１５－２０位数字或字母！", "nsrdm"},   // the first failing rule only
    };
    openDetail(kind, "1", [&](w_cyxx_mx& d) {
        for (const Case& c : cases) {
            boxes.clear();
            for (const char* col : {"bm", "nsrmc", "pyjm", "nsrdm"}) d.dw_data.setitem(1, col, "");
            d.dw_data.setitem(1, "bm", c.bm);
            d.dw_data.setitem(1, "nsrmc", c.nsrmc);
            d.dw_data.setitem(1, "pyjm", c.pyjm);
            d.dw_data.setitem(1, "nsrdm", c.nsrdm);
            const bool ok = d.wf_check_data();
            EXPECT_EQ(ok, c.message.empty()) << c.nsrmc;
            if (!c.message.empty()) {
                EXPECT_EQ(messages(), (std::vector<std::string>{c.message})) << c.nsrmc;
                EXPECT_EQ(boxes.lastCall().title, "错误信息");
                EXPECT_EQ(d.dw_data.getcolumnname(), c.focus) << c.message;
            }
        }
        // Blanks go and initials become capitals before any later rule runs.
        d.dw_data.setitem(1, "bm", " 07 ");
        d.dw_data.setitem(1, "nsrmc", " 名 ");
        d.dw_data.setitem(1, "pyjm", " abc ");
        d.dw_data.setitem(1, "nsrdm", " 44030000000000000x ");
        EXPECT_TRUE(d.wf_check_data());
        EXPECT_EQ(d.dw_data.getitemstring(1, "bm"), "07");
        EXPECT_EQ(d.dw_data.getitemstring(1, "pyjm"), "ABC");
        EXPECT_EQ(d.dw_data.getitemstring(1, "nsrdm"), "44030000000000000x");
    });
}

TEST_F(TaxpayerDetail, DuplicateChecksSeeRowsTheListFilterHides)
{
    // An issuing window left the cached list narrowed to a typed text.
    nvo_datastore lists;
    ASSERT_TRUE(lists.of_data_initial_nsrdm(kTaxpayer, *gstr_datastore.ds_nsr, gstr_datastore.l_nsr_rowcount, "pyjm", "bm"));
    openDetail(kind, "1", [&](w_cyxx_mx& d) {
        gstr_datastore.ds_nsr->setfilter(rt::pred::eq("bm", std::string("02")));
        gstr_datastore.ds_nsr->filter();
        ASSERT_EQ(gstr_datastore.ds_nsr->rowcount(), 1);
        d.dw_data.setitem(1, "bm", "01");
        d.dw_data.setitem(1, "nsrmc", "新");
        d.dw_data.setitem(1, "nsrdm", "440300000000000009");
        EXPECT_FALSE(d.wf_check_data());
        EXPECT_EQ(messages().back(), "编码为：01 重复！");
    });
}

TEST_F(TaxpayerDetail, ChangingKeepsTheRowsOwnCodeAndNameAndUpdatesOneRow)
{
    openDetail(kind, "201", [&](w_cyxx_mx& d) {
        type(d.dw_data, "nsrdm", "440300000000000011");
        EXPECT_EQ(d.wf_save_data(false), 1);
        EXPECT_EQ(messages().back(), "数据保存成功！");
        type(d.dw_data, "bm", "05");
        EXPECT_EQ(d.wf_save_data(false), 1);
    });
    EXPECT_EQ(rows("SELECT bm || nsrmc || nsrdm FROM tn000201 ORDER BY bm"),
              (std::vector<std::string>{"02O'Brien物流440300000000000002", "05甲公司440300000000000011"}));
    EXPECT_EQ(column(*gstr_datastore.ds_nsr, "bm"), (std::vector<std::string>{"02", "05"}));
    EXPECT_EQ(gstr_datastore.xgbz, 1);
}

TEST_F(TaxpayerDetail, AFailedWriteLeavesTableAndListAndKeepsTheWindowOpen)
{
    rt::Transaction& tx = rt::sqlca();
    ASSERT_EQ(tx.execute("CREATE TRIGGER refuse_add BEFORE INSERT ON tn000201 BEGIN SELECT RAISE(ABORT, 'no'); END"), 0);
    tx.commit();
    bool stayedOpen = false;
    openDetail(kind, "1", [&](w_cyxx_mx& d) {
        type(d.dw_data, "bm", "03");
        type(d.dw_data, "nsrmc", "新公司");
        type(d.dw_data, "nsrdm", "440300000000000009");
        EXPECT_EQ(d.wf_save_data(false), -2);
        EXPECT_EQ(messages().back(), "数据保存失败！");
        EXPECT_EQ(boxes.lastCall().title, "出错信息");
        EXPECT_TRUE(d.pb_save.enabled());
        EXPECT_EQ(gstr_datastore.ds_nsr->rowcount(), 2);
        // Closing: Yes to save, the save fails again, the window stays.
        boxes.queueAnswers({1, 1});
        rt::close(d);
        stayedOpen = d.isOpen();
        boxes.queueAnswer(2);   // then No: it closes, the attempt counts as a change
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(rows("SELECT count(*) FROM tn000201"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(gstr_datastore.xgbz, 1);
}

TEST_F(TaxpayerDetail, ASaveWhileOtherWorkIsPendingNeitherCommitsNorDropsIt)
{
    rt::Transaction& tx = rt::sqlca();
    ASSERT_EQ(tx.execute("CREATE TABLE pending_work (k TEXT)"), 0);
    tx.commit();
    // An invoice waiting for the device: written, not yet committed.
    ASSERT_EQ(tx.execute("INSERT INTO pending_work VALUES ('invoice')"), 0);
    openDetail(kind, "1", [&](w_cyxx_mx& d) {
        type(d.dw_data, "bm", "03");
        type(d.dw_data, "nsrmc", "新公司");
        type(d.dw_data, "nsrdm", "440300000000000009");
        EXPECT_EQ(d.wf_save_data(false), 1);
    });
    // Still pending on this connection, not visible from another one.
    EXPECT_EQ(rows("SELECT count(*) FROM pending_work"), (std::vector<std::string>{"1"}));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(sqlite3_db_filename(tx.dbhandle(), "main"), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT count(*) FROM pending_work", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 0);
    sqlite3_finalize(st);
    sqlite3_close(other);
    tx.commit();
    EXPECT_EQ(rows("SELECT count(*) FROM tn000201 WHERE bm = '03'"), (std::vector<std::string>{"1"}));
}

// ---- fee items ---------------------------------------------------------------

struct FeeItemDetail : FunctionWindowTest {
    FeeItemDetail() { addFeeItem("01", "运费"); }
    const CatalogueKind& kind = feeItemCatalogue();
};

TEST_F(FeeItemDetail, ParameterChecksAndNameRules)
{
    openDetail(kind, listKindParameter("01", "2", " 01 "), [&](w_cyxx_mx& d) {
        EXPECT_EQ(d.title(), "货物运输业增值税专用发票－费用项目信息");
        EXPECT_EQ(d.dw_data.describe("xmmc_t.text"), "费用名称：");
        EXPECT_EQ(d.is_xmmc, "运费");
        const struct {
            std::string name, message;
        } cases[] = {
            {repeat("汉", 20), ""},
            {repeat("汉", 21), "费用名称内容最长不超过 40 个字符与数字或 20 个汉字！"},
            {repeat("汉", 19) + "ab", ""},
            {"", "费用名称内容不能为空！"},
            {"é费", "费用名称内容中含有非法字符：é"},
        };
        for (const auto& c : cases) {
            boxes.clear();
            type(d.dw_data, "xmmc", c.name);
            EXPECT_EQ(d.wf_check_data(), c.message.empty()) << c.name;
            if (!c.message.empty()) {
                EXPECT_EQ(messages(), (std::vector<std::string>{c.message}));
            }
        }
        d.ii_len = 41;
        // Past the edit limit of 40, so set as a value of the row.
        type(d.dw_data, "bm", "02");
        d.dw_data.setitem(1, "xmmc", repeat("a", 42));
        EXPECT_FALSE(d.wf_check_data());
        EXPECT_EQ(messages().back(), "费用名称内容最长不超过 41 个字符与数字或 20.5 个汉字！");
        type(d.dw_data, "xmmc", "运费");
        type(d.dw_data, "pyjm", " yf ");
        EXPECT_TRUE(d.wf_check_data());
        EXPECT_EQ(d.dw_data.getitemstring(1, "pyjm"), "yf");
    });
    for (const std::string& bad : {std::string(20, ' '), listKindParameter("02", "1"), std::string()}) {
        boxes.clear();
        w_cyxx_mx w(kind);
        w.post("look", [&] {
            EXPECT_EQ(w.title(), "Untitled");
            rt::close(w);
        });
        rt::openwithparm(w, bad);
        EXPECT_EQ(messages(), (std::vector<std::string>{"参数错误！！"})) << bad;
    }
    // An operation kind other than 1 and 2 ends the opening without a word.
    boxes.clear();
    w_cyxx_mx w(kind);
    w.post("look", [&] {
        EXPECT_EQ(w.dw_data.rowcount(), 0);
        EXPECT_FALSE(w.ib_open);
        rt::close(w);
    });
    rt::openwithparm(w, listKindParameter("01", "3"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(FeeItemDetail, AddAndRepeatChecks)
{
    openDetail(kind, listKindParameter("01", "1"), [&](w_cyxx_mx& d) {
        type(d.dw_data, "bm", "01");
        type(d.dw_data, "xmmc", "北京运费");
        EXPECT_EQ(d.dw_data.getitemstring(1, "pyjm"), "BJYF");
        EXPECT_EQ(d.wf_save_data(false), -1);
        EXPECT_EQ(messages().back(), "编码为：01 重复！");
        type(d.dw_data, "bm", "02");
        type(d.dw_data, "xmmc", "运费");
        EXPECT_EQ(d.wf_save_data(false), -1);
        EXPECT_EQ(messages().back(), "费用名称为：运费 重复！");
        type(d.dw_data, "xmmc", "北京运费");
        boxes.queueAnswer(2);
        EXPECT_EQ(d.wf_save_data(true), 0);
        EXPECT_FALSE(d.ib_modify);
        EXPECT_EQ(d.wf_save_data(false), 1);
    });
    EXPECT_EQ(rows("SELECT bm || xmmc FROM tn000203 ORDER BY bm"), (std::vector<std::string>{"01运费", "02北京运费"}));
    EXPECT_EQ(column(*gstr_datastore.ds_qtxm1, "xmmc"), (std::vector<std::string>{"运费", "北京运费"}));
}
