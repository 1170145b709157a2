// Voiding issued invoices on the simulated disk and the real database: the
// opening on the disk's month, the query through enciphered bound values,
// runs over ticked invoices with one already voided on the disk, a database
// that fails after the disk voided, and the state and date rules as tables.
#include "functions/voiding/void_outcome.h"
#include "functions/voiding/w_fpzf_zfsj.h"
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/issue_journal.h"
#include "invoice/issuing/issue_settling.h"
#include "invoice/invoice_layouts.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/transaction.h"
#include "services/nvo_datades.h"
#include "sim/disk/state.h"
#include "tests/functions/voiding_ground.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace fifunctions;
using voidtest::kCode;

namespace {

rt::DateTime at(const char* text) { return *rt::DateTime::parse(text); }

TEST(IssuedVoidRules, StatesOfTheDisk)
{
    const struct {
        const char* state;
        const char* refusal;
    } cases[] = {
        {"00", ""},
        {"01", ""},
        {"02", "此张发票已经作废，不能对此张发票再次作废！"},
        {"04", "此张发票已经作废，不能对此张发票再次作废！"},
        {"10", "此张发票未开具，不能作废此张发票！"},
        {"11", "此张发票不在本税控盘中，不能作废此张发票！"},
        {"12", "此张发票明细数据已被删除，不能作废此张发票！"},
        {"05", "此张发票号码有问题，不能作废此张发票！"},
        {"", "此张发票号码有问题，不能作废此张发票！"},
    };
    for (const auto& c : cases) EXPECT_EQ(issuedStateRefusal(c.state), c.refusal) << c.state;
}

TEST(IssuedVoidRules, DatesDecideInOrder)
{
    const std::string declared = "此张发票数据已经报送税务机关，现在不能作废此张发票！";
    const auto d = [](const char* kprq, const char* sbsjqsrq, const char* jksjzfrq, const char* skpdate,
                      const char* kpzzrq) {
        const auto opt = [](const char* t) { return *t ? std::optional(at(t)) : std::nullopt; };
        return IssuedVoidDates{opt(kprq), opt(sbsjqsrq), opt(jksjzfrq), opt(skpdate), opt(kpzzrq)};
    };
    const struct {
        const char* name;
        IssuedVoidDates dates;
        std::string refusal;
    } cases[] = {
        {"passes", d("2013-07-02 10:00:00", "2013-06-01", "2013-06-15", "2013-07-08", "2013-08-15"), ""},
        {"no issue date", d("", "2013-06-01", "", "2013-07-08", "2013-08-15"), "无法获取发票开具日期！"},
        {"before the declaration data", d("2013-07-02", "2013-07-03", "", "2013-07-08", "2013-08-15"), declared},
        {"on the latest declaration day", d("2013-07-02 15:00:00", "", "2013-07-02", "2013-07-08", "2013-08-15"),
         declared},
        {"a day after it", d("2013-07-03", "", "2013-07-02", "2013-07-08", "2013-08-15"), ""},
        {"no declaration yet", d("2013-07-03", "", "", "2013-07-08", "2013-08-15"), ""},
        {"issued last month by the disk's clock", d("2013-06-30", "", "", "2013-07-01", "2013-08-15"),
         "非当月开具的发票不能作废！"},
        {"same month, another year", d("2012-07-30", "", "", "2013-07-01", "2013-08-15"), "非当月开具的发票不能作废！"},
        {"on the issuing end date", d("2013-07-02", "", "", "2013-07-08", "2013-07-08"),
         "当前日期已经超过开票终止日期，请到税务机关修改监控管理数据！"},
        {"the day before it", d("2013-07-02", "", "", "2013-07-07", "2013-07-08"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(issuedDateRefusal(c.dates), c.refusal) << c.name;
}

class IssuedVoid : public voidtest::VoidingTest {
protected:
    void markVoidedOnDisk(const std::string& number)
    {
        simdisk::DiskState st;
        ASSERT_TRUE(simdisk::loadState(disks.taxControl(), st));
        for (simdisk::StoredInvoice& i : st.invoices)
            if (i.number == std::stoul(number)) i.kind = simdisk::kVoidedPositive;
        ASSERT_TRUE(simdisk::saveState(disks.taxControl(), st));
    }
    bool withWindow(std::function<void(w_fpzf_zfsj&)> act)
    {
        fwtest::Probe<w_fpzf_zfsj> w;
        w.act = [this, act = std::move(act)](w_fpzf_zfsj& win) {
            win.showResults = [this](rt::DataStore& results) {
                ++listsOpened;
                lines.clear();
                for (long r = 1; r <= results.rowcount(); ++r)
                    lines.push_back(results.getitemstring(r, "xh") + "|" + results.getitemstring(r, "fphm") + "|" +
                                    results.getitemstring(r, "czjg") + "|" + results.getitemstring(r, "sbyy"));
            };
            act(win);
        };
        rt::open(w);
        return w.acted;
    }
    void queryToday(w_fpzf_zfsj& w)
    {
        const std::string today = rt::Date::today().format("YYYY-MM-DD");
        w.em_qsrq.setText(today);
        w.em_zzrq.setText(today);
        w.pb_query_clicked();
    }
    int listsOpened = 0;
    std::vector<std::string> lines;
};

TEST_F(IssuedVoid, OpensOnTheDisksMonth)
{
    setDeviceClock("20130708103000");
    ASSERT_TRUE(withWindow([&](w_fpzf_zfsj& w) {
        EXPECT_EQ(w.title(), gs_fpmc + gs_linkchar + "已开具发票作废");
        EXPECT_EQ(w.em_qsrq.text(), "2013-07-01");
        EXPECT_EQ(w.em_zzrq.text(), "2013-07-08");
        EXPECT_FALSE(w.pb_select_all.enabled());
        EXPECT_FALSE(w.pb_make.enabled());
        EXPECT_TRUE(w.pb_select_all.visible());
        EXPECT_FALSE(w.pb_select_cancel.visible());
    }));
}

TEST_F(IssuedVoid, TheQueryListsThisDisksInvoicesDecipheredAndRefusesBadDates)
{
    const std::string a = issuedAndSaved(), b = issuedAndSaved();
    // A voided row and another unit's row stay out of the list.
    rt::sqlca().execute("UPDATE ta000101 SET fpbz = '1' WHERE jdhm = ?", {b});
    rt::sqlca().commit();
    ASSERT_TRUE(withWindow([&](w_fpzf_zfsj& w) {
        struct Case {
            const char* from;
            const char* to;
            const char* message;
        } const refused[] = {
            {"", "2013-07-08", "请正确填写起始日期！"},
            {"2013-07-01", "2013-02-30", "请正确填写终止日期！"},
            {"2013-07-09", "2013-07-08", "起始日期不能晚于终止日期！"},
        };
        for (const Case& c : refused) {
            w.em_qsrq.setText(c.from);
            w.em_zzrq.setText(c.to);
            w.pb_query_clicked();
            EXPECT_EQ(boxes.lastCall().text, c.message) << c.from << " " << c.to;
        }
        queryToday(w);
        ASSERT_EQ(w.dw_data.rowcount(), 1);
        EXPECT_EQ(w.dw_data.getitemstring(1, "jdhm"), a);
        EXPECT_EQ(w.dw_data.getitemstring(1, "dkdwdm"), fwtest::kTaxpayer);
        EXPECT_EQ(w.dw_data.getitemstring(1, "jqbh"), "661000000001");
        EXPECT_TRUE(w.pb_select_all.enabled());
        EXPECT_FALSE(w.pb_make.enabled());

        const rt::Date yesterday = rt::Date::today().addDays(-1);
        w.em_qsrq.setText(yesterday.format("YYYY-MM-DD"));
        w.em_zzrq.setText(yesterday.format("YYYY-MM-DD"));
        w.pb_query_clicked();
        EXPECT_EQ(boxes.lastCall().text, "没有找到符合条件的数据！");
        EXPECT_EQ(w.dw_data.rowcount(), 0);
        EXPECT_FALSE(w.pb_select_all.enabled());
    }));
}

// A retrieve that fails and rows that do not decipher each say so; neither
// reads as "nothing found", and no cipher text reaches the list.
TEST_F(IssuedVoid, TheQueryTellsAFailedReadOrDecipher)
{
    const std::string a = issuedAndSaved();
    rt::Transaction& tx = rt::sqlca();
    tx.execute("UPDATE ta000101 SET shrmc = 'not a cipher text' WHERE jdhm = ?", {a});
    tx.commit();
    ASSERT_TRUE(withWindow([&](w_fpzf_zfsj& w) {
        queryToday(w);
        EXPECT_EQ(boxes.lastCall().text, "发票数据解密失败！");
        EXPECT_EQ(w.dw_data.rowcount(), 0);
        EXPECT_FALSE(w.pb_select_all.enabled());

        tx.execute("ALTER TABLE ta000101 RENAME TO ta000101_gone");
        tx.commit();
        queryToday(w);
        EXPECT_EQ(boxes.lastCall().text.rfind("查询数据库中的发票数据失败！", 0), 0u) << boxes.lastCall().text;
        EXPECT_EQ(w.dw_data.rowcount(), 0);
        tx.execute("ALTER TABLE ta000101_gone RENAME TO ta000101");
        tx.commit();
    }));
}

TEST_F(IssuedVoid, ARowClickTicksItAndADoubleClickOpensItsView)
{
    const std::string n = issuedAndSaved();
    fwtest::RecordedInvoiceViews views;
    ASSERT_TRUE(withWindow([&](w_fpzf_zfsj& w) {
        queryToday(w);
        EXPECT_EQ(w.dw_data.clicked(0, 0, 1, "xzbz"), 1);
        EXPECT_EQ(w.dw_data.getitemstring(1, "xzbz"), "1");
        EXPECT_TRUE(w.pb_make.enabled());
        EXPECT_TRUE(w.pb_select_cancel.visible());
        w.dw_data.doubleclicked(0, 0, 0, "");
        w.dw_data.doubleclicked(0, 0, 1, "jdhm");
        EXPECT_TRUE(w.visible());
        w.pb_select_cancel.clicked();
        EXPECT_EQ(w.dw_data.getitemstring(1, "xzbz"), "0");
        EXPECT_FALSE(w.pb_make.enabled());
    }));
    EXPECT_EQ(views.opened, std::vector<std::string>{std::string(kCode) + "/" + n});
}

TEST_F(IssuedVoid, ThreeTickedOneAlreadyVoidedOnTheDisk)
{
    const std::string n1 = issuedAndSaved(), n2 = issuedAndSaved(), n3 = issuedAndSaved();
    markVoidedOnDisk(n2);
    ASSERT_TRUE(withWindow([&](w_fpzf_zfsj& w) {
        queryToday(w);
        ASSERT_EQ(w.dw_data.rowcount(), 3);
        w.pb_select_all.clicked();
        ASSERT_TRUE(w.pb_make.enabled());
        boxes.queueAnswers({1, 1});
        w.pb_make_clicked();
    }));
    EXPECT_EQ(listsOpened, 1);
    const std::vector<std::string> expected = {
        "1|" + n1 + "|作废成功|",
        "2|" + n2 + "|作废失败|此张发票已经作废，不能对此张发票再次作废！",
        "3|" + n3 + "|作废成功|",
    };
    EXPECT_EQ(lines, expected);
    for (const std::string& n : {n1, n3}) {
        const auto row = stored(n);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->at("fpbz"), "1");
        EXPECT_EQ(row->at("zfr"), "开票员");
        EXPECT_EQ(onDisk(n), simdisk::kVoidedPositive);
    }
    EXPECT_EQ(stored(n2)->at("fpbz"), "0");
}

TEST_F(IssuedVoid, AVoiderNameTheDiskCannotTakeFailsEveryInvoiceUntouched)
{
    const std::string n1 = issuedAndSaved(), n2 = issuedAndSaved();
    gs_yhmc = "José";
    ASSERT_TRUE(withWindow([&](w_fpzf_zfsj& w) {
        queryToday(w);
        w.pb_select_all.clicked();
        boxes.queueAnswers({1, 1});
        w.pb_make_clicked();
    }));
    gs_yhmc = "开票员";
    const std::vector<std::string> expected = {"1|" + n1 + "|作废失败|作废人中含有非法字符：é",
                                               "2|" + n2 + "|作废失败|作废人中含有非法字符：é"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(onDisk(n1), simdisk::kPositive);
    EXPECT_EQ(onDisk(n2), simdisk::kPositive);
}

TEST_F(IssuedVoid, AllTickedVoidedSaysHowManyWithoutAList)
{
    issuedAndSaved();
    issuedAndSaved();
    ASSERT_TRUE(withWindow([&](w_fpzf_zfsj& w) {
        queryToday(w);
        w.pb_select_all.clicked();
        boxes.queueAnswers({1, 1});
        w.pb_make_clicked();
        EXPECT_EQ(boxes.lastCall().text, "2 张发票作废成功！");
        // The run's opening checks reset the commands.
        EXPECT_FALSE(w.pb_make.enabled());
    }));
    EXPECT_EQ(listsOpened, 0);
}

TEST_F(IssuedVoid, TheDiskVoidedButTheDatabaseRefusedTheChange)
{
    const std::string n = issuedAndSaved();
    std::unique_ptr<voidtest::OtherConnection> other;
    rt::sqlca().setBusyTimeout(20);
    ASSERT_TRUE(withWindow([&](w_fpzf_zfsj& w) {
        queryToday(w);
        w.pb_select_all.clicked();
        other = std::make_unique<voidtest::OtherConnection>(install);
        other->run("BEGIN IMMEDIATE");
        boxes.queueAnswers({1, 1});
        w.pb_make_clicked();
        other.reset();
    }));
    rt::sqlca().setBusyTimeout(5000);
    const std::vector<std::string> shown = messages();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const std::string& m) {
        return m.find("发票号码为：" + n + " 的发票已在税控盘中作废，但未能保存到数据库") != std::string::npos &&
               m.find("重新进入本功能") != std::string::npos;
    }));
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                            [](const std::string& m) { return m.find("作废成功") != std::string::npos; }),
              0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("1|" + n + "|" + kVoidedNotSaved + "|发票代码为：", 0), 0u) << lines[0];
    EXPECT_EQ(onDisk(n), simdisk::kVoidedPositive);
    EXPECT_EQ(stored(n)->at("fpbz"), "0");
    EXPECT_EQ(reports().size(), 1u);

    // The next start marks it voided as the run would have.
    const std::optional<fiinvoice::InFlightIssue> record = fiinvoice::findInFlight(kCode, n);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, fiinvoice::kIssuedVoid);
    const fiinvoice::SettledIssues settled =
        fiinvoice::settleInFlight(gnvo_skpcmd(), gs_skpbh, 1, 9, gs_kplx, true);
    EXPECT_EQ(settled.voided.size(), 1u);
    const auto row = stored(n);
    EXPECT_EQ(row->at("fpbz"), "1");
    EXPECT_EQ(row->at("zfr"), "开票员");
    EXPECT_EQ(row->at("zfsj"), record->stamp);
    EXPECT_EQ(row->at("zfrq"), record->stamp.substr(0, 10) + " 00:00:00");
    EXPECT_FALSE(fiinvoice::findInFlight(kCode, n));
}

} // namespace
