// The copy issuing window on the simulated disk and a real database file:
// the list of earlier invoices by issue dates, and the run that issues the
// ticked ones again as new invoices, from the editor's changes or as stored.
#include "device/nvo_skpcmd_inherit.h"
#include "functions/copy/w_plkj_fzkj.h"
#include "functions/editor/w_plkj_fpmx.h"
#include "functions/register_function_windows.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/gui/application.h"
#include "runtime/gui/print_layout.h"
#include "runtime/transaction.h"
#include "services/nvo_datades.h"
#include "sim/taxserver/tax_server.h"
#include "tests/functions/batch_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QPoint>
#include <QWidget>

#include <cstdlib>

using namespace fifunctions;
using batchtest::Line;

namespace {

const char* const kOldCode = "144031100099";

struct Fee {
    std::string name;
    std::string amount;
};

class CopyTest : public batchtest::BatchTest {
protected:
    CopyTest()
    {
        registerCopyWindows();
        fiinvoice::registerModuleWindow(w_plkj_plkj_czjg::kCopy.className, [this] {
            auto w = std::make_unique<fwtest::Probe<w_plkj_plkj_czjg>>(w_plkj_plkj_czjg::kCopy);
            w->act = [this](w_plkj_plkj_czjg& r) { readResult(r); };
            return w;
        });
    }
    ~CopyTest() override { registerCopyWindows(); }

    // An earlier invoice of the disk's issuing unit, stored enciphered as the
    // issuing windows leave it; its fee lines numbered in the order given.
    void store(const std::string& jdhm, const rt::Date& day, const std::vector<Fee>& fees,
               const std::map<std::string, rt::Value>& change = {}, const std::vector<Fee>& cargo = {})
    {
        OwnedRowSet s;
        createRowSet(s);
        rt::DataStore& h = *s[0];
        const long r = h.insertrow(0);
        const rt::Value empty{std::string()};
        const rt::Value zero{rt::Decimal(0)};
        std::map<std::string, rt::Value> v = {
            {"jddm", kOldCode}, {"jdhm", jdhm}, {"jqbh", "661000000001"},
            {"kprq", rt::DateTime(day, rt::Time())}, {"kpsj", rt::DateTime(day, rt::Time(10, 0, 0))},
            {"skm", "0123456789"}, {"shrmc", "广州收货贸易有限公司"}, {"shrdm", "44010611112222X"},
            {"fhrmc", "深圳发货实业有限公司"}, {"fhrdm", "440300333344445"}, {"spfmc", "广州受票贸易有限公司"},
            {"spfdm", "440106987654321"}, {"cyrmc", "深圳示例运输有限公司"}, {"cyrdm", "440301123456789"},
            {"dkdwmc", "旧代开单位"}, {"dkdwdm", fwtest::kTaxpayer}, {"swjgmc", "深圳市国家税务局"},
            {"swjgdm", "14403000000"}, {"qyd", empty}, {"jyd", empty}, {"ddd", empty}, {"dz", "深圳－广州"},
            {"qtxm1", "电子元件"}, {"qtxm2", empty}, {"xmje1", zero}, {"xmje2", zero}, {"hjje", zero},
            {"slv", rt::Decimal(11)}, {"se", zero}, {"jshj", zero}, {"czch", "粤B12345"}, {"ccdw", "10吨"},
            {"bz", "第" + jdhm + "张"}, {"skr", "收款"}, {"fhr", "复核"}, {"kpr", "张三"}, {"wspzhm", empty},
            {"tzdh", empty}, {"dkbz", "1"}, {"fpbz", "0"}, {"fplx", "1"}, {"kplx", "0"}, {"zfr", empty},
            {"tpdm", empty}, {"tphm", empty}, {"xzbz", "0"},
        };
        for (const auto& [k, x] : change) v[k] = x;
        for (const auto& [k, x] : v) ASSERT_EQ(h.setitem(r, k, x), 1) << k;
        for (const auto& [l, lines] : {std::pair{s[1].get(), &fees}, std::pair{s[2].get(), &cargo}}) {
            long xh = 0;
            for (const Fee& f : *lines) {
                const long row = l->insertrow(0);
                l->setitem(row, "jddm", kOldCode);
                l->setitem(row, "jdhm", jdhm);
                l->setitem(row, "xh", static_cast<long long>(++xh));
                l->setitem(row, "xmmc", f.name);
                l->setitem(row, "sjje", rt::Decimal::fromString(f.amount));
                l->setitem(row, "sfhs", "1");
                l->setitem(row, "bhsje", zero);
            }
        }
        nvo_datades cipher;
        ASSERT_TRUE(cipher.of_datastore_enc(rowSet(s)));
        ASSERT_EQ(s[0]->update(), 1);
        if (s[1]->rowcount() > 0) ASSERT_EQ(s[1]->update(), 1);
        if (s[2]->rowcount() > 0) ASSERT_EQ(s[2]->update(), 1);
        ASSERT_EQ(rt::sqlca().commit(), 0);
    }

    // A stored invoice, deciphered.
    static OwnedRowSet read(const std::string& jddm, const std::string& jdhm)
    {
        OwnedRowSet s;
        createRowSet(s);
        for (auto& ds : s) ds->retrieve(jddm, jdhm);
        nvo_datades cipher;
        EXPECT_TRUE(cipher.of_datastore_dec(rowSet(s)));
        return s;
    }
    static std::vector<std::string> fees(const std::string& jddm, const std::string& jdhm)
    {
        const OwnedRowSet s = read(jddm, jdhm);
        std::vector<std::string> out;
        for (long r = 1; r <= s[1]->rowcount(); ++r)
            out.push_back(s[1]->getitem(r, "xh").toString() + " " + s[1]->getitemstring(r, "xmmc") + " " +
                          s[1]->getitem(r, "sjje").toDecimal().format("0.00"));
        return out;
    }

    bool withCopy(std::function<void(w_plkj_fzkj&)> act)
    {
        fwtest::Probe<w_plkj_fzkj> w;
        w.act = std::move(act);
        rt::open(w);
        return w.acted;
    }
    // Lists the invoices of the days, as the clerk asks.
    static void query(w_plkj_fzkj& w, const rt::Date& from, const rt::Date& to)
    {
        w.em_qsrq.setText(from.format("YYYY-MM-DD"));
        w.em_zzrq.setText(to.format("YYYY-MM-DD"));
        w.pb_query_clicked();
    }
    static std::vector<std::string> listed(w_plkj_fzkj& w)
    {
        std::vector<std::string> out;
        for (long r = 1; r <= w.dw_data.rowcount(); ++r)
            out.push_back(w.dw_data.getitemstring(r, "jdhm") + ":" + w.dw_data.getitemstring(r, "xzbz"));
        return out;
    }
    // Ticks the rows and issues them, answering Yes.
    void issue(w_plkj_fzkj& w, std::initializer_list<long> rows)
    {
        for (long r : rows) w.dw_data_clicked(r);
        boxes.queueAnswer(1);
        w.pb_make_clicked();
    }
    static std::vector<std::string> outcomes(const std::vector<Line>& lines)
    {
        std::vector<std::string> out;
        for (const Line& l : lines)
            out.push_back(l.at("xh") + " " + l.at("fphm_old") + " " + l.at("czjg") + " " + l.at("sbyy"));
        return out;
    }

    const rt::Date today = rt::Date::today();
    const std::vector<Fee> twoFees{{"运费", "111"}, {"装卸费", "55.5"}};
};

} // namespace

TEST_F(CopyTest, OpensReadyToQueryTheDevicesMonth)
{
    ASSERT_TRUE(withCopy([&](w_plkj_fzkj& w) {
        EXPECT_EQ(w.title(), gs_fpmc + gs_linkchar + "发票复制开具");
        EXPECT_EQ(w.em_qsrq.text(), today.format("YYYY-MM") + "-01");
        EXPECT_EQ(w.em_zzrq.text(), today.format("YYYY-MM-DD"));
        EXPECT_TRUE(w.pb_query.enabled());
        EXPECT_FALSE(w.pb_select_all.enabled());
        EXPECT_FALSE(w.pb_make.enabled());
        EXPECT_FALSE(w.pb_select_cancel.visible());
        EXPECT_EQ(w.is_dkdwdm, fwtest::kTaxpayer);
        EXPECT_EQ(w.ids_slv, gstr_datastore.ds_slv.get());
        ASSERT_TRUE(w.ids_retrieve);
        EXPECT_EQ(w.dw_data.rowcount(), 0);
    }));
}

// The issuing end date itself is refused, the day before is the last to issue.
TEST(CopyOpening, TheEndDateItselfClosesTheWindow)
{
    for (const int endInDays : {0, 1}) {
        SCOPED_TRACE(endInDays);
        simdisk::DiskSpec spec = fwtest::stockedDisk();
        spec.issueEndDate = rt::Date::today().addDays(endInDays).format("YYYYMMDD");
        struct G : fwtest::FunctionWindowTest {
            explicit G(const simdisk::DiskSpec& s) : FunctionWindowTest(s) {}
            void TestBody() override {}
            using FunctionWindowTest::messages;
        } g(spec);
        registerCopyWindows();
        fwtest::Probe<w_plkj_fzkj> w;
        w.act = [](w_plkj_fzkj&) {};
        rt::open(w);
        const bool opens = endInDays > 0;
        EXPECT_EQ(w.acted, opens);
        const std::vector<std::string> told =
            opens ? std::vector<std::string>{}
                  : std::vector<std::string>{"当前日期已经超过开票终止日期，请到税务机关修改监控管理数据！"};
        EXPECT_EQ(g.messages(), told);
        EXPECT_FALSE(w.ids_retrieve) << "the stores are gone once the window closed";
    }
}

// The list holds the unit's positive invoices of the days, both ends whole,
// ordered by issue date, code and number, deciphered; voided, negative and
// other units' invoices never show.
TEST_F(CopyTest, QueryListsTheUnitsPositiveInvoicesOfTheDaysInOrder)
{
    const rt::Date first = today.addDays(-5), last = today.addDays(-2);
    store("90000004", last, twoFees, {{"kprq", rt::DateTime(last, rt::Time(23, 59, 59))}});
    store("90000003", first, twoFees);
    store("90000002", first, twoFees);
    store("90000005", first.addDays(-1), twoFees, {{"kprq", rt::DateTime(first.addDays(-1), rt::Time(23, 59, 59))}});
    store("90000006", last.addDays(1), twoFees);
    store("90000007", first, twoFees, {{"fpbz", "1"}});
    store("90000008", first, twoFees, {{"fpbz", "2"}});
    store("90000009", first, twoFees, {{"dkdwdm", "440300000000000009Z9"}});
    ASSERT_TRUE(withCopy([&](w_plkj_fzkj& w) {
        query(w, first, last);
        EXPECT_EQ(listed(w), (std::vector<std::string>{"90000002:0", "90000003:0", "90000004:0"}));
        EXPECT_EQ(w.dw_data.getitemstring(1, "shrmc"), "广州收货贸易有限公司") << "shown deciphered";
        EXPECT_TRUE(w.pb_select_all.enabled());
        EXPECT_FALSE(w.pb_make.enabled());
        EXPECT_TRUE(boxes.calls().empty());
        // One day alone: its first and last moments.
        query(w, last, last);
        EXPECT_EQ(listed(w), (std::vector<std::string>{"90000004:0"}));
        const rt::DataWindowDef& def = w.dw_data.store().def();
        EXPECT_EQ(def.columns[std::size_t(def.columnIndex("kprq"))].format, "[shortdate] [time]");
    }));
}

// Rows that do not decipher are never shown: the list stays empty and
// select-all disabled.
TEST_F(CopyTest, AListThatDoesNotDecipherIsNotShown)
{
    const rt::Date day = today.addDays(-1);
    store("90000001", day, twoFees);
    store("90000002", day, twoFees);
    ASSERT_TRUE(withCopy([&](w_plkj_fzkj& w) {
        query(w, day, day);
        ASSERT_EQ(w.dw_data.rowcount(), 2);
        rt::Transaction& tx = rt::sqlca();
        tx.execute("UPDATE ta000101 SET shrmc = CASE WHEN substr(shrmc, 1, 1) = 'A' THEN 'B' ELSE 'A' END || "
                   "substr(shrmc, 2) WHERE jdhm = '90000002'");
        ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
        tx.commit();
        boxes.clear();
        query(w, day, day);
        EXPECT_EQ(w.dw_data.rowcount(), 0);
        EXPECT_TRUE(boxes.calls().empty());
        EXPECT_FALSE(w.pb_select_all.enabled());
    }));
}

// A click on the tick box of a listed invoice flips it once.
TEST_F(CopyTest, AClickOnTheTickBoxFlipsItOnce)
{
    store("90000001", today.addDays(-1), twoFees);
    ASSERT_TRUE(withCopy([&](w_plkj_fzkj& w) {
        query(w, today.addDays(-1), today.addDays(-1));
        w.dw_data.widget()->resize(1000, 400);
        // The tick column's middle on the first row, below the title band.
        const QPoint box(int(rt::unitsToPixelsX(229 + 100)), int(rt::unitsToPixelsY(80 + 40)));
        w.dw_data.clickAt(box);
        EXPECT_EQ(listed(w), std::vector<std::string>{"90000001:1"});
        EXPECT_TRUE(w.pb_make.enabled());
        EXPECT_TRUE(w.pb_select_cancel.visible());
        w.dw_data.clickAt(box);
        EXPECT_EQ(listed(w), std::vector<std::string>{"90000001:0"});
        EXPECT_FALSE(w.pb_make.enabled());
    }));
}

// Each refused date shows its message and leaves the list and its ticks;
// a range without invoices says so and leaves select-all disabled.
TEST_F(CopyTest, RefusedDatesKeepTheListAndAnEmptyRangeSaysSo)
{
    store("90000001", today.addDays(-1), twoFees);
    const std::string day = today.addDays(-1).format("YYYY-MM-DD");
    const struct {
        const char* from;
        const char* to;
        const char* told;
    } refused[] = {{"", "2013-07-10", "请正确填写起始日期！"},
                   {"2013-07-01", "2013-02-30", "请正确填写终止日期！"},
                   {"2013-07-11", "2013-07-10", "起始日期不能晚于终止日期！"}};
    ASSERT_TRUE(withCopy([&](w_plkj_fzkj& w) {
        query(w, today.addDays(-1), today.addDays(-1));
        w.dw_data_clicked(1);
        ASSERT_TRUE(w.pb_make.enabled());
        for (const auto& r : refused) {
            SCOPED_TRACE(r.told);
            boxes.clear();
            w.em_qsrq.setText(r.from);
            w.em_zzrq.setText(r.to);
            w.pb_query_clicked();
            EXPECT_EQ(messages(), std::vector<std::string>{r.told});
            EXPECT_EQ(boxes.lastCall().title, "错误信息");
            EXPECT_EQ(listed(w), std::vector<std::string>{"90000001:1"});
            EXPECT_FALSE(w.pb_make.enabled());
            EXPECT_FALSE(w.pb_select_all.enabled());
        }
        boxes.clear();
        query(w, today.addDays(-30), today.addDays(-20));
        EXPECT_EQ(messages(), std::vector<std::string>{"没有找到符合条件的数据！"});
        EXPECT_EQ(w.dw_data.rowcount(), 0);
        EXPECT_FALSE(w.pb_select_all.enabled());
    }));
}

// Two ticked invoices become two new ones numbered by the disk in list
// order; the one the clerk changed in the editor is issued as changed, the
// other as stored, each with its fee lines in their order. The old ones stay.
TEST_F(CopyTest, TwoInvoicesIssuedAgainInListOrderOneAsEdited)
{
    const rt::Date day = today.addDays(-1);
    store("90000001", day, {{"运费", "111"}, {"装卸费", "55.5"}, {"保险费", "22.2"}});
    store("90000002", day, twoFees);
    // As the editor saves: the invoice taken from the database, changed, and
    // its rows appended to the window's stores (the fee lines last first).
    inEditor = [&](const str_plkj_fpmx_msg& m) {
        const OwnedRowSet s = read(m.s_jddm, m.s_jdhm);
        s[0]->setitem(1, "bz", std::string("改过的备注"));
        s[1]->setitem(2, "sjje", rt::Decimal::fromString("66.6"));
        s[0]->rowscopy(1, 1, rt::Buffer::Primary, *m.ds_data[0], m.ds_data[0]->rowcount() + 1, rt::Buffer::Primary);
        for (long r = s[1]->rowcount(); r >= 1; --r)
            s[1]->rowscopy(r, r, rt::Buffer::Primary, *m.ds_data[1], m.ds_data[1]->rowcount() + 1,
                           rt::Buffer::Primary);
    };
    ASSERT_TRUE(withCopy([&](w_plkj_fzkj& w) {
        query(w, day, day);
        ASSERT_EQ(w.dw_data.rowcount(), 2);
        w.dw_data_doubleclicked(2);
        ASSERT_EQ(edits.size(), 1u);
        EXPECT_EQ(edits[0].s_jdhm, "90000002");
        EXPECT_EQ(edits[0].dw_show, &w.dw_data);
        inResult = [&](w_plkj_plkj_czjg& r) {
            EXPECT_FALSE(w.visible()) << "hidden while the result list is open";
            EXPECT_EQ(r.title(), gs_fpmc + gs_linkchar + "发票批量开具清单");
        };
        issue(w, {1, 2});
        EXPECT_TRUE(w.visible());
    }));
    ASSERT_EQ(resultOpenings, 1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(outcomes(shown), (std::vector<std::string>{"1 90000001 开具成功 ", "2 90000002 开具成功 "}));
    const Line& a = shown[0];
    const Line& b = shown[1];
    EXPECT_EQ(a.at("fpdm_new"), batchtest::kCode);
    EXPECT_EQ(std::stol(b.at("fphm_new")), std::stol(a.at("fphm_new")) + 1) << "numbered in list order";

    EXPECT_EQ(fees(a.at("fpdm_new"), a.at("fphm_new")),
              (std::vector<std::string>{"1 运费 111.00", "2 装卸费 55.50", "3 保险费 22.20"}));
    EXPECT_EQ(fees(b.at("fpdm_new"), b.at("fphm_new")), (std::vector<std::string>{"1 运费 111.00", "2 装卸费 66.60"}));
    const OwnedRowSet na = read(a.at("fpdm_new"), a.at("fphm_new"));
    const OwnedRowSet nb = read(b.at("fpdm_new"), b.at("fphm_new"));
    ASSERT_EQ(na[0]->rowcount(), 1);
    ASSERT_EQ(nb[0]->rowcount(), 1);
    EXPECT_EQ(na[0]->getitemstring(1, "bz"), "第90000001张");
    EXPECT_EQ(nb[0]->getitemstring(1, "bz"), "改过的备注");
    EXPECT_EQ(na[0]->getitemstring(1, "kprq").substr(0, 10), today.format("YYYY-MM-DD")) << "dated by the disk";
    EXPECT_FALSE(na[0]->getitemstring(1, "skm").empty());
    EXPECT_EQ(na[0]->getitem(1, "jshj").toDecimal().format("0.00"), "188.70");
    // The old invoices are read, never written.
    EXPECT_EQ(fees(kOldCode, "90000002"), (std::vector<std::string>{"1 运费 111.00", "2 装卸费 55.50"}));
    EXPECT_EQ(rows("SELECT count(*) FROM ta000101"), std::vector<std::string>{"4"});
}

// An invoice with cargo lines: they go with the new invoice, and the old one
// keeps its own.
TEST_F(CopyTest, CargoLinesAreCopiedUnderTheNewInvoice)
{
    const rt::Date day = today.addDays(-1);
    store("90000001", day, twoFees, {}, {{"电子元件", "0"}});
    std::vector<std::string> cargoRows;
    ASSERT_TRUE(withCopy([&](w_plkj_fzkj& w) {
        query(w, day, day);
        ASSERT_EQ(w.dw_data.rowcount(), 1);
        issue(w, {1});
    }));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(outcomes(shown), (std::vector<std::string>{"1 90000001 开具成功 "}));
    const OwnedRowSet copied = read(shown[0].at("fpdm_new"), shown[0].at("fphm_new"));
    ASSERT_EQ(copied[2]->rowcount(), 1);
    EXPECT_EQ(copied[2]->getitemstring(1, "xmmc"), "电子元件");
    EXPECT_EQ(read(kOldCode, "90000001")[2]->rowcount(), 1);
}

// With the invoice editor itself: an invoice saved there is listed as saved
// and issued with the change.
TEST_F(CopyTest, AnInvoiceSavedInTheEditorIsIssuedAsSaved)
{
    const rt::Date day = today.addDays(-1);
    store("90000001", day, twoFees);
    fiinvoice::registerModuleWindow(kPlkjFpmxClass, [this] {
        auto e = std::make_unique<fwtest::Probe<w_plkj_fpmx>>();
        e->act = [this](w_plkj_fpmx& w) {
            w.dw_data1.setitem(1, "bz", std::string("编辑器里改过"));
            w.dw_data1_itemchanged(1, "bz", "编辑器里改过");
            boxes.queueAnswer(1);
            w.pb_save_clicked();
        };
        return e;
    });
    ASSERT_TRUE(withCopy([&](w_plkj_fzkj& w) {
        query(w, day, day);
        w.dw_data_doubleclicked(1);
        EXPECT_EQ(w.dw_data.getitemstring(1, "bz"), "编辑器里改过") << "the list shows the saved header";
        EXPECT_EQ(w.ids_data_save[0]->rowcount(), 1);
        issue(w, {1});
    }));
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].at("czjg"), "开具成功") << shown[0].at("sbyy");
    const OwnedRowSet issued = read(shown[0].at("fpdm_new"), shown[0].at("fphm_new"));
    ASSERT_EQ(issued[0]->rowcount(), 1);
    EXPECT_EQ(issued[0]->getitemstring(1, "bz"), "编辑器里改过");
    EXPECT_EQ(fees(shown[0].at("fpdm_new"), shown[0].at("fphm_new")),
              (std::vector<std::string>{"1 运费 111.00", "2 装卸费 55.50"}));
    EXPECT_EQ(read(kOldCode, "90000001")[0]->getitemstring(1, "bz"), "第90000001张") << "the old one unchanged";
}

// A refused invoice between two good ones gets its failure line and the
// run goes on; a stored invoice that no longer deciphers is refused with a
// cipher reason and the run still goes on, uploading what it issued.
TEST_F(CopyTest, RefusedAndUndecipherableInvoicesGetTheirLinesAndTheRunGoesOn)
{
    setenv("FI_REGISTRY_FILE", (install / "registry.ini").c_str(), 1);
    simtax::TaxServer server;
    ASSERT_GT(server.start(), 0);
    useTaxServerAt(server.port());
    ASSERT_FALSE(HasFailure());

    const rt::Date day = today.addDays(-1);
    store("90000001", day, twoFees);
    store("90000002", day, twoFees, {{"spfmc", std::string()}});
    store("90000003", day, twoFees);
    store("90000004", day, twoFees);
    gb_immediate_upload = true;
    ASSERT_TRUE(withCopy([&](w_plkj_fzkj& w) {
        query(w, day, day);
        ASSERT_EQ(w.dw_data.rowcount(), 4);
        // Someone changed a stored fee line after the list was read.
        rt::Transaction& tx = rt::sqlca();
        tx.execute("UPDATE ta000102 SET xmmc = CASE WHEN substr(xmmc, 1, 1) = 'A' THEN 'B' ELSE 'A' END || substr(xmmc, 2) WHERE jddm = ? AND jdhm = '90000003' AND xh = 2",
                   {std::string(kOldCode)});
        ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
        tx.commit();
        issue(w, {1, 2, 3, 4});
    }));
    gb_immediate_upload = false;
    unsetenv("FI_REGISTRY_FILE");

    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(outcomes(shown), (std::vector<std::string>{"1 90000001 开具成功 ", "2 90000002 开具失败 受票方不能为空！",
                                                         "3 90000003 开具失败 发票数据解密失败，不能复制开具此张发票！",
                                                         "4 90000004 开具成功 "}));
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(shown[i].at("fpdm_new"), "");
        EXPECT_EQ(shown[i].at("fphm_new"), "");
    }
    EXPECT_EQ(std::stol(shown[3].at("fphm_new")), std::stol(shown[0].at("fphm_new")) + 1)
        << "the refused ones take no number";
    EXPECT_EQ(rows("SELECT count(*) FROM ta000101"), std::vector<std::string>{"6"});
    // One upload at the end with both issued invoices, in issue order.
    std::string joined;
    for (size_t i : {0u, 3u}) {
        std::string detail, why;
        const rt::Date none = rt::Date::fromString("1900-01-01");
        ASSERT_EQ(gnvo_skpcmd().of_skp_readinvodetail(true, true, gs_skpbh, 1, 9, 0, none, none,
                                                      shown[i].at("fpdm_new"), shown[i].at("fphm_new"),
                                                      shown[i].at("fphm_new"), detail, false, why),
                  1)
            << why;
        joined += detail;
    }
    const std::vector<simtax::Upload> sent = server.uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fpmx, joined);
}

// An issued row is unticked and cannot be ticked again, by a click or by
// select-all, until the list is read anew; a second click issues nothing.
TEST_F(CopyTest, AnIssuedRowCannotBeTickedAgainUntilTheNextQuery)
{
    const rt::Date day = today.addDays(-1);
    store("90000001", day, twoFees);
    store("90000002", day, twoFees);
    ASSERT_TRUE(withCopy([&](w_plkj_fzkj& w) {
        query(w, day, day);
        issue(w, {1});
        ASSERT_EQ(outcomes(shown), std::vector<std::string>{"1 90000001 开具成功 "});
        EXPECT_EQ(listed(w), (std::vector<std::string>{"90000001:0", "90000002:0"}));
        EXPECT_FALSE(w.pb_make.enabled());
        EXPECT_TRUE(w.issued(1));

        w.dw_data_clicked(1);
        EXPECT_EQ(listed(w), (std::vector<std::string>{"90000001:0", "90000002:0"}));
        EXPECT_FALSE(w.pb_make.enabled());
        w.pb_select_all_clicked();
        EXPECT_EQ(listed(w), (std::vector<std::string>{"90000001:0", "90000002:1"}));
        w.pb_select_cancel_clicked();

        boxes.clear();
        w.pb_make_clicked();
        EXPECT_EQ(messages(), std::vector<std::string>{"请选择所要开具的发票！"});
        EXPECT_EQ(resultOpenings, 1);

        query(w, day, day);
        EXPECT_FALSE(w.issued(1));
        w.dw_data_clicked(1);
        EXPECT_EQ(listed(w).front(), "90000001:1");
    }));
    EXPECT_EQ(rows("SELECT count(*) FROM ta000101"), std::vector<std::string>{"3"});
}

TEST(CopyRegistry, TheModuleCodeOpensTheCopyWindowAndItsResultList)
{
    rt::ensureApplication();
    registerFunctionWindows();
    EXPECT_EQ(fiinvoice::classOfModuleCode("00010005"), "w_plkj_fzkj");
    for (const char* cls : {"w_plkj_fzkj", "w_plkj_fzkj_czjg"}) {
        auto w = fiinvoice::createModuleWindow(cls);
        ASSERT_TRUE(w) << cls;
        EXPECT_EQ(w->className(), cls);
    }
}

// The result list prints the new invoices, found by their new code and
// number, each read back from the disk.
TEST_F(CopyTest, TheResultListPrintsTheNewInvoices)
{
    const rt::Date day = today.addDays(-1);
    store("90000001", day, twoFees);
    store("90000002", day, twoFees, {{"spfmc", std::string()}});
    store("90000003", day, twoFees);
    std::vector<std::string> printed;
    inResult = [&](w_plkj_plkj_czjg& r) {
        boxes.clear();
        boxes.queueAnswer(1);
        rt::setDefaultPrintTarget(rt::PrintTarget::pdf((install / "forms.pdf").string()));
        r.pb_print_clicked();
        rt::setDefaultPrintTarget({});
        printed = messages();
    };
    ASSERT_TRUE(withCopy([&](w_plkj_fzkj& w) {
        query(w, day, day);
        issue(w, {1, 2, 3});
    }));
    ASSERT_EQ(shown.size(), 3u);
    const auto load = [](const Line& l) {
        return "准备打印发票，请把发票代码为：" + l.at("fpdm_new") + " 和发票号码为：" + l.at("fphm_new") +
               " 的发票放入打印机中！";
    };
    EXPECT_EQ(printed, (std::vector<std::string>{"是否打印发票？", load(shown[0]), load(shown[2]), "发票打印完毕！"}));
}

// The disk took the copy but the commit failed: the run stops there, its
// line names the new code and number the disk holds, and the rows not
// reached are listed as not issued.
TEST_F(CopyTest, ACommitFailureAfterTheDeviceAcceptedStopsTheRunNamingTheNewInvoice)
{
    const rt::Date day = today.addDays(-1);
    store("90000001", day, twoFees);
    store("90000002", day, twoFees);
    rt::sqlca().setBusyTimeout(20);
    sqlite3* reader = nullptr;
    ASSERT_TRUE(withCopy([&](w_plkj_fzkj& w) {
        query(w, day, day);
        // A second connection reading the table keeps the commit from going through.
        w.onIssueStage = [&](fiinvoice::IssueStage s) {
            if (s != fiinvoice::IssueStage::Saved || reader) return;
            ASSERT_EQ(sqlite3_open((install / "database" / "tolvmern.mdb").c_str(), &reader), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM ta000101;", nullptr, nullptr, nullptr),
                      SQLITE_OK);
        };
        issue(w, {1, 2});
        EXPECT_FALSE(w.issued(1)) << "not saved: not marked issued";
    }));
    sqlite3_close(reader);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].at("czjg"), "开具失败");
    EXPECT_EQ(shown[0].at("fpdm_new"), batchtest::kCode);
    EXPECT_FALSE(shown[0].at("fphm_new").empty());
    EXPECT_NE(shown[0].at("sbyy").find("已开具到税控盘，但未能保存到数据库"), std::string::npos) << shown[0].at("sbyy");
    EXPECT_EQ(shown[1].at("fphm_new"), "");
    EXPECT_EQ(shown[1].at("sbyy"), "前一张发票未能保存到数据库，本张发票未开具！");
    EXPECT_EQ(rows("SELECT count(*) FROM ta000101"), std::vector<std::string>{"2"});
}
