// The on-line exchange windows against the simulated disk and the simulated
// tax-authority server on loopback: purchase, copy-report, the data
// synchronisation with its date range, and the notice windows.
#include "base/w_ancestor.h"
#include "device/nvo_skpcmd_inherit.h"
#include "functions/disk_windows.h"
#include "functions/w_xxjh_lgfp.h"
#include "functions/w_xxjh_sjtb.h"
#include "functions/w_xxjh_tzlb.h"
#include "functions/w_xxjh_tzmx.h"
#include "functions/w_xxjh_wsfpsb.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "runtime/gui/application.h"
#include "sim/disk/setup.h"
#include "sim/disk/state.h"
#include "sim/taxserver/tax_server.h"
#include "runtime/transaction.h"
#include "runtime/text.h"
#include "tests/transfer/client_fixture.h"

#include <any>
#include <cstdio>
#include <functional>

namespace {

const char* kDisk = "661000000001";

std::string dayText(int fromToday) { return rt::Date::today().addDays(fromToday).format("YYYYMMDD"); }
std::string hyphen(int fromToday) { return rt::Date::today().addDays(fromToday).format("YYYY-MM-DD"); }

class SettingsWindowStub : public w_ancestor {
public:
    SettingsWindowStub() : w_ancestor("w_public_cssz") {}
    long open() override { return 0; }
};

simdisk::DiskSpec spec(const std::string& taxpayer = "440300000000000001A0")
{
    simdisk::DiskSpec s;
    s.diskNumber = kDisk;
    s.taxpayerId = taxpayer;
    s.startDate = dayText(-3);
    s.stock = 5;
    return s;
}

class Exchange : public ClientTest {
protected:
    explicit Exchange(simdisk::DiskSpec s = spec()) : disks(s) {}
    void SetUp() override
    {
        ClientTest::SetUp();
        rt::ensureApplication();
        fiinvoice::registerModuleWindow("w_public_cssz", [] { return std::make_unique<SettingsWindowStub>(); });
        disks.useForThisProcess();
        gnvo_skpcmd().setPinPrompt([](str_opendisk& r, const std::string&) { r.value = -1; });
        gnvo_skpcmd().of_initial_datastore();
        gnvo_skpcmd().of_insert_row(kDisk, 0, 1, "88888888");
        ASSERT_GT(server.start(), 0);
        SettingsRow row;
        row.uploadport = std::to_string(server.port());
        putSettings(row);
        gs_skpbh = kDisk;
        gi_swyy = 1;
        gi_fpbm = 9;
        gs_fpmc = "货物运输业增值税专用发票";
        gs_linkchar = "－";
        gb_immediate_upload = true;
    }
    void TearDown() override
    {
        gb_immediate_upload = false;
        fiinvoice::unregisterModuleWindow("w_public_cssz");
        ClientTest::TearDown();
    }
    void editDisk(const std::function<void(simdisk::DiskState&)>& change)
    {
        simdisk::DiskState st;
        ASSERT_TRUE(simdisk::loadState(disks.taxControl(), st));
        change(st);
        ASSERT_TRUE(simdisk::saveState(disks.taxControl(), st));
    }
    // The reporting start and end dates of record "01" (its characters 53-60
    // and 61-68, counted with the six-character frame the disk leaves out).
    void reportingDates(const std::string& start, const std::string& end)
    {
        editDisk([&](simdisk::DiskState& st) {
            st.manage[1].replace(46, 8, start);
            st.manage[1].replace(54, 8, end);
        });
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> v;
        for (const rt::MessageRequest& m : messages.calls()) v.push_back(m.text);
        return v;
    }
    std::string sections()
    {
        std::string s, info;
        EXPECT_EQ(gnvo_skpcmd().of_skp_queryinvosection(true, true, kDisk, 1, 9, s, true, false, info), 1) << info;
        return s;
    }

    simdisk::TempSimDisk disks;
    simtax::TaxServer server;
};

// ---------------------------------------------------------------- purchase

class Purchase : public Exchange {
protected:
    void SetUp() override
    {
        Exchange::SetUp();
        w = std::make_unique<w_xxjh_lgfp>();
        w->ue_open();
        ASSERT_TRUE(w->ii_len_jddm > 0) << messages.lastCall().text;
        messages.clear();
    }
    void type(const std::string& code, const std::string& first, const std::string& last)
    {
        w->em_fpdm.setText(code);
        w->em_fphm_qs.setText(first);
        w->em_fphm_zz.setText(last);
    }
    std::unique_ptr<w_xxjh_lgfp> w;
};

TEST_F(Purchase, MasksFollowTheTemplateAndTheApplyChecksGoInOrder)
{
    EXPECT_EQ(w->em_fpdm.mask(), std::string(static_cast<std::size_t>(w->ii_len_jddm), '#'));
    EXPECT_EQ(w->em_fphm_qs.mask(), std::string(static_cast<std::size_t>(w->ii_len_jdhm), '#'));
    EXPECT_EQ(w->em_fphm_zz.mask(), w->em_fphm_qs.mask());
    ASSERT_EQ(w->ii_len_jddm, 12);
    ASSERT_EQ(w->ii_len_jdhm, 8);

    struct Case {
        const char* code;
        const char* first;
        const char* last;
        const char* message;   // nullptr: the question follows
    };
    const Case cases[] = {
        {"", "00000001", "00000002", "发票代码长度错误！"},
        {"14403110000", "00000001", "00000002", "发票代码长度错误！"},
        {"144031100002", "0000001", "00000002", "发票号码长度错误！"},
        {"144031100002", "00000001", "0000002", "发票号码长度错误！"},
        {"144031100002", "00000100", "00000099", "发票起始号码不能大于发票终止号码！"},
        {"144031100002", "00000100", "00000100", nullptr},
    };
    for (const Case& c : cases) {
        type(c.code, c.first, c.last);
        messages.clear();
        w->cb_upload_clicked();   // the question, when asked, is answered No
        ASSERT_EQ(messages.callCount(), 1u) << c.code << " " << c.first << " " << c.last;
        const rt::MessageRequest m = messages.lastCall();
        EXPECT_EQ(m.title, "提示信息");
        EXPECT_EQ(m.text, c.message ? c.message : "是否申请发票领购信息？");
        if (!c.message) {
            EXPECT_EQ(m.defaultButton, 2);
        }
    }
    EXPECT_TRUE(server.businessIds().empty()) << "nothing is sent on a check or a No";
    EXPECT_EQ(w->em_fphm_qs.text(), "00000100") << "the fields keep their content";
}

TEST_F(Purchase, ApplyingSendsTheRequestAndARefusalIsReportedWithTheRepliesWords)
{
    type("144031100002", "00000101", "00000150");
    server.refuseBusiness("GPXPQQ");
    messages.queueAnswer(1);
    w->cb_upload_clicked();
    EXPECT_EQ(texts(), (std::vector<std::string>{"是否申请发票领购信息？", "业务处理失败"}));
    EXPECT_EQ(messages.lastCall().title, "错误信息");

    server.refuseBusiness("GPXPQQ", false);
    messages.clear();
    messages.queueAnswer(1);
    w->cb_upload_clicked();
    EXPECT_EQ(texts(), (std::vector<std::string>{"是否申请发票领购信息？", "申请发票领购信息成功！"}));
    EXPECT_EQ(server.businessIds(), (std::vector<std::string>{"GPXPQQ", "GPXPQQ"})) << "no confirmation";
    EXPECT_EQ(w->em_fpdm.text(), "144031100002") << "the fields keep their content";
}

TEST_F(Purchase, DownloadEmptiesTheFieldsAndAReplyRefusalIsReported)
{
    type("144031100002", "00000101", "00000150");
    w->cb_download_clicked();   // No
    EXPECT_EQ(w->em_fpdm.text(), "");
    EXPECT_EQ(w->em_fphm_zz.text(), "");
    EXPECT_TRUE(server.businessIds().empty());

    server.refuseBusiness("GPXPCG");
    messages.clear();
    messages.queueAnswer(1);
    w->cb_download_clicked();
    EXPECT_EQ(texts(), (std::vector<std::string>{"是否下载发票领购信息？", "向税务机关确认发票领购信息失败！"}));

    server.refuseBusiness("GPXPCG", false);
    messages.clear();
    messages.queueAnswer(1);
    w->cb_download_clicked();
    EXPECT_EQ(texts(), (std::vector<std::string>{"是否下载发票领购信息？", "下载发票领购信息成功！"}));
    EXPECT_EQ(server.businessIds(), (std::vector<std::string>{"GPXPCG", "GPXPCG"}));
}

class ShortTaxpayer : public Exchange {
protected:
    ShortTaxpayer() : Exchange(spec("44030000000001")) {}
};

TEST_F(ShortTaxpayer, BothWindowsRefuseAndClose)
{
    w_xxjh_lgfp purchase;
    rt::openwithparm(purchase, std::string());
    EXPECT_FALSE(purchase.isOpen());
    w_xxjh_wsfpsb report;
    rt::openwithparm(report, std::string());
    EXPECT_FALSE(report.isOpen());
    w_xxjh_tzlb notices;
    rt::openwithparm(notices, std::string());
    EXPECT_FALSE(notices.isOpen());
    EXPECT_EQ(texts(), std::vector<std::string>(3, "此税控盘目前无法使用本功能！"));
    EXPECT_TRUE(server.businessIds().empty());
}

// ---------------------------------------------------------------- copy-report

TEST_F(Exchange, CopyReportShowsTheRangeAndRefusesAnEmptyOne)
{
    w_xxjh_wsfpsb w;
    w.ue_open();
    ASSERT_EQ(messages.callCount(), 0u) << messages.lastCall().text;
    EXPECT_EQ(w.sle_qsrq.text(), "") << "empty until the first upload attempt";

    struct Case {
        const char* name;
        std::string start, end;
        std::string shownStart, shownEnd;
        const char* message;   // nullptr: the question follows
    };
    const Case cases[] = {
        {"end after today", dayText(-3), "20991231", hyphen(-3), hyphen(-1), nullptr},
        {"end today", dayText(-3), dayText(0), hyphen(-3), hyphen(-1), nullptr},
        {"end before today stays", dayText(-9), dayText(-5), hyphen(-9), hyphen(-5), nullptr},
        {"one day", dayText(-1), dayText(0), hyphen(-1), hyphen(-1), nullptr},
        {"start today", dayText(0), "20991231", hyphen(0), hyphen(-1), "起始日期不应该大于终止日期！"},
        {"start no date", "00000000", "20991231", "0000-00-00", "0000-00-00", "税控盘中的监控管理数据异常！"},
    };
    for (const Case& c : cases) {
        reportingDates(c.start, c.end);
        messages.clear();
        w.p_2_clicked();   // No to the question
        ASSERT_EQ(messages.callCount(), 1u) << c.name;
        EXPECT_EQ(messages.lastCall().text, c.message ? c.message : "是否上传发票明细数据？") << c.name;
        if (c.message) {
            EXPECT_EQ(messages.lastCall().title, "错误信息") << c.name;
        }
        EXPECT_EQ(w.sle_qsrq.text(), c.shownStart) << c.name;
        EXPECT_EQ(w.sle_zzrq.text(), c.shownEnd) << c.name;
    }
    EXPECT_TRUE(server.businessIds().empty());

    // The download asks no range, even now that there is none.
    messages.clear();
    messages.queueAnswer(1);
    w.p_3_clicked();
    EXPECT_EQ(texts(), (std::vector<std::string>{"是否下载监控管理数据？", "下载监控管理数据成功！"}));
    EXPECT_EQ(server.businessIds(), (std::vector<std::string>{"JKHCQQ", "JKHCCG"}));
}

TEST_F(Exchange, CopyReportUploadsAndARefusedConfirmationIsReported)
{
    w_xxjh_wsfpsb w;
    w.ue_open();
    messages.queueAnswer(1);
    w.p_2_clicked();
    EXPECT_EQ(texts(), (std::vector<std::string>{"是否上传发票明细数据？", "上传发票明细数据成功！"}));
    ASSERT_EQ(server.uploads().size(), 1u);

    server.refuseBusiness("JKHCCG");
    messages.clear();
    messages.queueAnswer(1);
    w.p_3_clicked();
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"是否下载监控管理数据？", "监控管理数据已写入税控盘，但向税务机关确认回传失败！"}));
}

// ---------------------------------------------------------------- synchronisation

class Synchronisation : public Exchange {
protected:
    void SetUp() override
    {
        Exchange::SetUp();
        // One voided blank on each day from four days ago to today: the disk
        // makes them, then each is moved to its day.
        for (int n = 1; n <= 5; ++n) {
            char number[9];
            std::snprintf(number, sizeof number, "%08d", n);
            std::string info;
            ASSERT_EQ(gnvo_skpcmd().of_skp_blankoutinvo(true, true, "440300000000000001A0", kDisk, 1, 9,
                                                        dayText(0) + std::string(124, '0') + "144031100001" + number,
                                                        false, info),
                      1)
                << info;
        }
        editDisk([&](simdisk::DiskState& st) {
            ASSERT_EQ(st.invoices.size(), 5u);
            for (int d = -4; d <= 0; ++d) st.invoices[static_cast<std::size_t>(d + 4)].date = dayText(d);
        });
    }
    // The details of the days from..to as the disk reads them back.
    std::string readBack(int from, int to)
    {
        std::string all;
        for (int d = from; d <= to; ++d) {
            std::string text, info;
            const rt::Date day = rt::Date::today().addDays(d);
            EXPECT_EQ(gnvo_skpcmd().of_skp_readinvodetail(true, true, kDisk, 1, 9, 1, day, day, "", "", "", text,
                                                          false, info),
                      1)
                << info;
            EXPECT_FALSE(text.empty()) << d;
            all += text;
        }
        return all;
    }
    void run()
    {
        w_xxjh_sjtb w;
        rt::openwithparm(w, std::string());
        EXPECT_FALSE(w.isOpen()) << "the window always closes itself";
    }
};

TEST_F(Synchronisation, TheRangeStartsAtTheLaterOfTheStartAndTheAuthoritysDay)
{
    struct Case {
        const char* name;
        std::string kprq;
        int from;      // first day uploaded; 1: nothing uploaded
    };
    const Case cases[] = {
        {"none", "", -3},
        {"before the start", dayText(-4), -3},
        {"within", dayText(-2), -2},
        {"equal to the device date", dayText(0), 0},
        {"after the device date", dayText(1), 1},
    };
    for (const Case& c : cases) {
        server.setLastIssueDate(c.kprq);
        const std::size_t before = server.uploads().size();
        run();
        EXPECT_EQ(messages.callCount(), 0u) << c.name << ": " << messages.lastCall().text;
        if (c.from > 0) {
            EXPECT_EQ(server.uploads().size(), before) << c.name;
            continue;
        }
        ASSERT_EQ(server.uploads().size(), before + 1) << c.name;
        EXPECT_EQ(server.uploads().back().fpmx, readBack(c.from, 0)) << c.name;
    }
}

TEST_F(Synchronisation, NothingIsAskedWithoutImmediateUploadOrARange)
{
    gb_immediate_upload = false;
    run();
    EXPECT_TRUE(server.businessIds().empty());
    gb_immediate_upload = true;

    // A start after the device's date, and a start that is no date.
    for (const std::string& start : {dayText(1), std::string("20231399")}) {
        reportingDates(start, "20991231");
        run();
        EXPECT_TRUE(server.businessIds().empty()) << start;
    }
    EXPECT_EQ(messages.callCount(), 0u);

    // A refused query ends the run quietly.
    reportingDates(dayText(-3), "20991231");
    server.refuseBusiness("CXKPRQ");
    run();
    EXPECT_EQ(server.businessIds(), std::vector<std::string>{"CXKPRQ"});
    EXPECT_EQ(messages.callCount(), 0u);
}

// ---------------------------------------------------------------- notices

class Notices : public Exchange {
protected:
    void SetUp() override
    {
        Exchange::SetUp();
        rt::Transaction& tx = rt::sqlca();
        ASSERT_EQ(tx.execute("create table tn000011 (id varchar(255) not null, nsrdm varchar(40) not null, fpbm "
                             "varchar(20), bt varchar(255), fbsj timestamp, sfbd char(1), swjgdm varchar(40), skpbh "
                             "varchar(40), sfyd char(1), xzbz char(1), primary key (id, nsrdm))"),
                  0)
            << tx.sqlerrtext;
        ASSERT_EQ(tx.execute("create table tn000012 (id varchar(255) not null, nsrdm varchar(40) not null, fpbm "
                             "varchar(20), bt varchar(255), tzmx longbinary, fbsj timestamp, fbjgmc varchar(255), "
                             "fbjgdm varchar(40), sfbd char(1), swjgdm varchar(40), skpbh varchar(40), sjlx char(1), "
                             "xzbz char(1), primary key (id, nsrdm))"),
                  0)
            << tx.sqlerrtext;
        tx.commit();
    }
    void notice(const std::string& id, const std::string& nsrdm, const std::string& fbsj, const std::string& sfyd)
    {
        ASSERT_EQ(rt::sqlca().execute("insert into tn000011 (id, nsrdm, fpbm, bt, fbsj, sfyd) values (?,?,?,?,?,?)",
                                      {rt::Value(id), rt::Value(nsrdm), rt::Value("009"), rt::Value("通知" + id),
                                       rt::Value(rt::DateTime::parse(fbsj).value()), rt::Value(sfyd)}),
                  0);
        rt::sqlca().commit();
    }
    void body(const std::string& id, const std::string& nsrdm, const std::optional<std::string>& bytes)
    {
        ASSERT_EQ(rt::sqlca().execute("insert into tn000012 (id, nsrdm, fpbm, bt, tzmx, sjlx) values (?,?,?,?,?,'2')",
                                      {rt::Value(id), rt::Value(nsrdm), rt::Value("009"), rt::Value("通知" + id),
                                       bytes ? rt::Value(rt::Blob(bytes->begin(), bytes->end())) : rt::Value()}),
                  0);
        rt::sqlca().commit();
    }
    std::string readFlag(const std::string& id)
    {
        const auto row = rt::sqlca().selectInto("select sfyd from tn000011 where id = ?", {rt::Value(id)});
        return row ? (*row)[0].toString() : "gone";
    }
};

const char* kOwner = "440300000000000001A0";

TEST_F(Notices, TheListHoldsTheOwnersUnreadNoticesOldestFirst)
{
    notice("B", kOwner, "2024-03-02 08:00:00", "0");
    notice("A", kOwner, "2024-03-01 08:00:00", "0");
    notice("R", kOwner, "2024-02-01 08:00:00", "1");
    notice("O", "440300000000000099Z9", "2024-01-01 08:00:00", "0");
    w_xxjh_tzlb w;
    w.ue_open();
    ASSERT_EQ(w.dw_data.rowcount(), 2);
    EXPECT_EQ(w.dw_data.getitemstring(1, "id"), "A");
    EXPECT_EQ(w.dw_data.getitemstring(2, "id"), "B");
    EXPECT_EQ(messages.callCount(), 0u);
    EXPECT_TRUE(server.businessIds().empty()) << "the notice list download sends nothing";

    w.dw_data_doubleclicked(0);   // the header
    EXPECT_EQ(readFlag("A"), "0");
}

// The text window as the list opens it; it notes what it showed and closes.
struct Shown {
    bool opened = false, shown = false;
    std::string parm, text;
};
Shown g_shown;
class RecordingText : public w_xxjh_tzmx {
public:
    void ue_open() override
    {
        g_shown.opened = true;
        const auto* p = std::any_cast<std::string>(&parm());
        g_shown.parm = p ? *p : "";
        w_xxjh_tzmx::ue_open();
        if (!isOpen()) return;
        g_shown.shown = visible();
        g_shown.text = dw_data.getitemstring(dw_data.rowcount(), "xzbz");
        rt::close(*this);
    }
};

TEST_F(Notices, ADoubleClickMarksTheNoticeReadAndItsTextShowsAsPlainText)
{
    fiinvoice::registerModuleWindow("w_xxjh_tzmx", [] { return std::make_unique<RecordingText>(); });
    const std::string shown = "<b>请于<img src=\"http://x/y\">月底前申报</b>";
    struct Case {
        const char* id;
        std::optional<std::string> bytes;   // nullopt: stored null; "-": no row
        bool shown;
        std::string text;
    };
    const Case cases[] = {
        {"A", rt::toGbk(shown) + "\xFF" + rt::toGbk("完"), true, shown + "\xEF\xBF\xBD完"},
        {"N", std::nullopt, true, ""},
        {"Z", std::string("-"), false, ""},
    };
    int minute = 0;
    for (const Case& c : cases) {
        notice(c.id, kOwner, "2024-03-01 08:0" + std::to_string(minute++) + ":00", "0");
        if (!c.bytes || *c.bytes != "-") body(c.id, kOwner, c.bytes);
    }
    w_xxjh_tzlb list;
    list.ue_open();
    ASSERT_EQ(list.dw_data.rowcount(), 3);
    for (long row = 1; row <= 3; ++row) {
        const Case& c = cases[row - 1];
        g_shown = {};
        list.dw_data_doubleclicked(row);
        EXPECT_EQ(readFlag(c.id), "1") << c.id;
        EXPECT_TRUE(g_shown.opened) << c.id;
        EXPECT_EQ(g_shown.parm, std::string("009       ") + c.id);
        EXPECT_EQ(g_shown.shown, c.shown) << c.id << ": a notice without a text row is not found by its window";
        EXPECT_EQ(g_shown.text, c.text) << c.id;
    }
    EXPECT_EQ(list.dw_data.rowcount(), 3) << "the list is not retrieved again";
    EXPECT_EQ(noticeParameter("0123456789", "A"), "0123456789A");
    EXPECT_EQ(messages.callCount(), 0u);

    w_xxjh_tzlb again;
    again.ue_open();
    EXPECT_EQ(again.dw_data.rowcount(), 0);
    fiinvoice::unregisterModuleWindow("w_xxjh_tzmx");
}

TEST(ExchangeRegistry, CopyReportAndSynchronisationOpenByTheirCodesThePurchaseAndNoticesByClass)
{
    rt::ensureApplication();
    fifunctions::registerDiskWindows();
    EXPECT_EQ(fiinvoice::classOfModuleCode("00050013"), "w_xxjh_wsfpsb");
    EXPECT_EQ(fiinvoice::classOfModuleCode("00050015"), "w_xxjh_sjtb");
    for (const char* cls : {"w_xxjh_wsfpsb", "w_xxjh_sjtb", "w_xxjh_lgfp", "w_xxjh_tzlb", "w_xxjh_tzmx"}) {
        auto w = fiinvoice::createModuleWindow(cls);
        ASSERT_TRUE(w) << cls;
        EXPECT_EQ(w->className(), cls);
    }
}

} // namespace
