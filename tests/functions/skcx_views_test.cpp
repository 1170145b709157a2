// The read-only tax-control disk views, driven headless on a simulated disk
// through the real device session; a few answers are swapped in where a case
// needs values the disk does not hold.
#include "device/nvo_skpcmd_inherit.h"
#include "device/skpcmd_library.h"
#include "functions/w_skcx_fpdxx.h"
#include "functions/w_skcx_jksj.h"
#include "functions/w_skcx_skpcx.h"
#include "functions/w_skcx_syzk.h"
#include "functions/w_skcx_yhjbxx.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "functions/disk_windows.h"
#include "runtime/gui/application.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "sim/disk/setup.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

const char* kDisk = "661000000001";

// The real library; a record mapped to "" is refused, an answer given here
// replaces the disk's.
struct SwapLibrary : fidevice::SkpLibrary {
    std::map<int, std::string> records;
    std::optional<std::string> clock, totals, sections;
    std::optional<long long> space;
    bool sectionsFail = false;
    std::optional<std::string> details;
    int detailMode = -1;
    std::string detailCondition;
    int readinvodetaillength(int mode, const std::string& condition, std::string& room) override
    {
        if (!details) return fidevice::SkpLibrary::readinvodetaillength(mode, condition, room);
        room = "000000000007";
        return 0;
    }
    int readinvodetail(int mode, const std::string& condition, std::string& room) override
    {
        detailMode = mode;
        detailCondition = condition;
        if (!details) return fidevice::SkpLibrary::readinvodetail(mode, condition, room);
        room = *details;
        return 0;
    }
    int getclock(int unit, std::string& room) override
    {
        if (!clock) return fidevice::SkpLibrary::getclock(unit, room);
        room = *clock;
        return 0;
    }
    int readmanagedata(int unit, int tag, std::string& room) override
    {
        auto it = records.find(tag);
        if (it == records.end()) return fidevice::SkpLibrary::readmanagedata(unit, tag, room);
        if (it->second.empty()) return -1;
        room = it->second;
        return 0;
    }
    int querycursum(std::string& room) override
    {
        if (!totals) return fidevice::SkpLibrary::querycursum(room);
        room = *totals;
        return 0;
    }
    int queryinvosection(std::string& room) override
    {
        if (sectionsFail) return -1;
        if (!sections) return fidevice::SkpLibrary::queryinvosection(room);
        room = *sections;
        return 0;
    }
};

struct Views : ::testing::Test {
    Views()
    {
        rt::ensureApplication();
        disks.useForThisProcess();
        session.setPinPrompt([](str_opendisk& r, const std::string&) { r.value = -1; });
        session.of_initial_datastore();
        session.of_insert_row(kDisk, 0, 1, "88888888");
        gs_skpbh = kDisk;
        gi_swyy = 1;
        gi_fpbm = 9;
        gs_fpmc = "货物运输业增值税专用发票";
        gs_linkchar = "－";
    }
    static simdisk::DiskSpec stocked()
    {
        simdisk::DiskSpec s;
        s.stock = 10;
        s.singleLimit = 100000000;
        s.positiveLimit = 12345;
        return s;
    }
    std::string item(rt::DataWindow& dw, const char* col) { return dw.getitemstring(1, col); }

    simdisk::TempSimDisk disks{stocked()};
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};
    SwapLibrary library;
    nvo_skpcmd_inherit session{library};
};

TEST_F(Views, MonitoringViewShowsRecord01WithAlignedLimits)
{
    w_skcx_jksj w(session);
    w.open();
    EXPECT_EQ(w.title(), "货物运输业增值税专用发票－监控数据查询");
    w.ue_open();
    ASSERT_EQ(w.dw_data.rowcount(), 1);
    EXPECT_EQ(item(w.dw_data, "kpzzrq"), "2099-12-31");
    EXPECT_EQ(item(w.dw_data, "dzfpkpjexe"), "1,000,000.00");
    EXPECT_EQ(item(w.dw_data, "zcfpljjexe"), "      123.45") << "padded to the single limit's width";
    EXPECT_EQ(item(w.dw_data, "tpljjexe"), "        0.00");
    EXPECT_EQ(item(w.dw_data, "sbsjqsrq"), "2000-01-01");
    EXPECT_EQ(item(w.dw_data, "fplx"), gs_fpmc);
    EXPECT_EQ(item(w.dw_data, "tpxdts"), "90 天") << "hidden columns are filled too";
    EXPECT_EQ(item(w.dw_data, "kplx"), "自开");
    EXPECT_EQ(boxes.calls().size(), 0u);
}

TEST_F(Views, MonitoringViewStaysEmptyWhenTheDiskRefuses)
{
    library.records[1] = "";
    w_skcx_jksj w(session);
    w.ue_open();
    ASSERT_EQ(w.dw_data.rowcount(), 1);
    EXPECT_EQ(item(w.dw_data, "kpzzrq"), "");
    EXPECT_EQ(item(w.dw_data, "fplx"), "");
    ASSERT_EQ(boxes.calls().size(), 1u) << "the device layer's message only";
}

TEST_F(Views, UserDataViewShowsBothRegistrationRecords)
{
    w_skcx_yhjbxx w(session);
    w.ue_open();
    EXPECT_EQ(item(w.dw_data, "skpbh"), kDisk);
    EXPECT_EQ(item(w.dw_data, "nsrsbh"), "440300000000000001A0");
    EXPECT_EQ(item(w.dw_data, "nsrmc"), "深圳示例运输有限公司");
    EXPECT_EQ(item(w.dw_data, "zgswjg_dm"), "14403000000");
    EXPECT_EQ(item(w.dw_data, "zgswjg_mc"), "深圳市国家税务局");
    EXPECT_EQ(item(w.dw_data, "qysj").size(), 10u);
    EXPECT_EQ(item(w.dw_data, "nsrbm").size(), 16u);

    // A refused second record leaves the first one's fields empty too.
    library.records[3] = "";
    boxes.clear();
    w_skcx_yhjbxx refused(session);
    refused.ue_open();
    EXPECT_EQ(item(refused.dw_data, "skpbh"), "");
    EXPECT_EQ(boxes.calls().size(), 1u);
}

TEST(FreeSpace, BytesKilobytesMegabytes)
{
    struct Case { long long n; const char* text; };
    const Case cases[] = {
        {0, "0 bytes (0 字节)"},
        {1000, "1,000 bytes (1,000 字节)"},
        {1001, "0.98 KB (1,001 字节)"},
        {1024000, "1,000.00 KB (1,024,000 字节)"},
        {1024001, "0.98 MB (1,024,001 字节)"},
        {123456789, "117.74 MB (123,456,789 字节)"},
    };
    for (const Case& c : cases) EXPECT_EQ(fifunctions::freeSpaceText(c.n), c.text) << c.n;
}

TEST_F(Views, UsageViewAlignsTotalsAndCounts)
{
    std::string totals = "00000001e240" + std::string(60, '0') + "000000000000" + std::string(60, '0') +
                         "000004d2" + "00000005" + "00000000";
    library.totals = totals;
    w_skcx_syzk w(session);
    w.ue_open();
    EXPECT_EQ(item(w.dw_data, "qsrq"), "2000-01-01");
    EXPECT_EQ(item(w.dw_data, "zzrq"), rt::Date::today().format());
    EXPECT_EQ(item(w.dw_data, "zsfpje"), "1,234.56");
    EXPECT_EQ(item(w.dw_data, "fsfpje"), "    0.00");
    EXPECT_EQ(item(w.dw_data, "zsfpfs"), "1,234");
    EXPECT_EQ(item(w.dw_data, "fsfpfs"), "    5");
    EXPECT_EQ(item(w.dw_data, "zffpfs"), "    0");
    EXPECT_EQ(item(w.dw_data, "curinvotype"), gs_fpmc);
    EXPECT_NE(item(w.dw_data, "space").find(" 字节)"), std::string::npos);
    EXPECT_FALSE(item(w.dw_data, "curinvotemp").empty());
    EXPECT_EQ(boxes.calls().size(), 0u);
}

TEST_F(Views, UsageViewStopsOnABadClockOrAnotherDisk)
{
    library.clock = "20240230120000";
    w_skcx_syzk w(session);
    w.ue_open();
    EXPECT_EQ(item(w.dw_data, "zzrq"), "");
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].title, "错误信息");
    EXPECT_EQ(boxes.calls()[0].text, "税控盘时钟异常：20240230120000 ！！");

    library.clock.reset();
    boxes.clear();
    library.records[2] = std::string("02001a") + "661000000009" + "440300000000000001A0" + "20000101000000";
    w_skcx_syzk other(session);
    other.ue_open();
    EXPECT_EQ(item(other.dw_data, "qsrq"), "");
    // Another disk's record stops the view, and the clerk is told why.
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "税控盘中的企业信息不属于本税控盘（661000000001），不能使用！");
}

std::string purchaser(const std::string& gbkHex)
{
    std::string h = gbkHex;
    h.resize(40, '0');
    return h;
}

TEST(SegmentText, CutFromTheLeft)
{
    auto& s = gnvo_skpcmd();
    const std::string head = "144031100001" "00000123" "0012d687" "0a";
    std::string text = head;
    for (int i = 0; i < 10; ++i)
        text += "20240115" + purchaser("2020d5c5c8fd2020") + "144031100001" + "00000101" + (i ? "FFFF" : "0064") +
                "0032";
    const auto list = fifunctions::cutSegmentText(s, text, 12, 8);
    EXPECT_EQ(list.code, "144031100001");
    EXPECT_EQ(list.number, "00000123");
    EXPECT_EQ(list.total, "1,234,567");
    EXPECT_EQ(list.count, 10);
    ASSERT_EQ(list.rows.size(), 10u);
    EXPECT_EQ(list.rows[0].lgrq, "2024-01-15");
    EXPECT_EQ(list.rows[0].lgry, "张三");
    EXPECT_EQ(list.rows[0].fphm, "00000101");
    EXPECT_EQ(list.rows[0].fpfs, "100");
    EXPECT_EQ(list.rows[1].fpfs, "65,535") << "upper-case digits read alike";
    EXPECT_EQ(list.rows[1].fpsys, "50");

    // Nothing left: code and number say so, the rows still come.
    const auto used = fifunctions::cutSegmentText(s, "144031100001" "00000123" "00000000" "01" + text.substr(30, 76), 12, 8);
    EXPECT_EQ(used.code, "发票已用完");
    EXPECT_EQ(used.number, "发票已用完");
    EXPECT_EQ(used.total, "0");
    EXPECT_EQ(used.rows.size(), 1u);

    const auto empty = fifunctions::cutSegmentText(s, "", 12, 8);
    EXPECT_EQ(empty.code, "发票已用完");
    EXPECT_EQ(empty.total, "0");
    EXPECT_EQ(empty.count, 0);
    EXPECT_TRUE(empty.rows.empty());

    // A text that ends before its header says: the whole blocks are shown.
    const auto shortText = fifunctions::cutSegmentText(s, text.substr(0, 30 + 76 * 2 + 20), 12, 8);
    EXPECT_EQ(shortText.count, 10);
    EXPECT_EQ(shortText.rows.size(), 2u);
}

TEST_F(Views, SegmentWindowListsTheDisksStock)
{
    w_skcx_fpdxx w(session);
    w.open();
    EXPECT_EQ(w.title(), "货物运输业增值税专用发票－发票段查询");
    w.ue_open();
    EXPECT_EQ(w.st_wkfpdm.text(), "144031100001");
    EXPECT_EQ(w.st_wkfphm.text(), "00000001");
    EXPECT_EQ(w.st_syfpzs.text(), "10");
    EXPECT_EQ(w.st_fpds.text(), "1");
    ASSERT_EQ(w.dw_data.rowcount(), 1);
    EXPECT_EQ(w.dw_data.getitemstring(1, "xh"), "1");
    EXPECT_EQ(w.dw_data.getitemstring(1, "lgrq"), "2000-01-01");
    EXPECT_EQ(w.dw_data.getitemstring(1, "fpdm"), "144031100001");
    EXPECT_EQ(w.dw_data.getitemstring(1, "fphm"), "00000001");
    EXPECT_EQ(w.dw_data.getitemstring(1, "fpfs"), "10");
    EXPECT_EQ(w.dw_data.getitemstring(1, "fpsys"), "10");
    EXPECT_EQ(boxes.calls().size(), 0u);
}

TEST_F(Views, SegmentWindowStaysEmptyAndSilentWhenTheQueryFails)
{
    library.sectionsFail = true;
    w_skcx_fpdxx w(session);
    w.ue_open();
    EXPECT_EQ(w.st_wkfpdm.text(), "");
    EXPECT_EQ(w.st_fpds.text(), "");
    EXPECT_EQ(w.dw_data.rowcount(), 0);
    EXPECT_EQ(boxes.calls().size(), 0u);
}

TEST_F(Views, QueryWindowOpensInNumberModeWithTemplateMasks)
{
    w_skcx_skpcx w(session);
    w.open();
    EXPECT_EQ(w.title(), "货物运输业增值税专用发票－税控盘数据查询");
    w.ue_open();
    EXPECT_EQ(w.is_mask_fpdm, "############");
    EXPECT_EQ(w.is_mask_fphm, "########");
    EXPECT_EQ(w.em_1.mask(), w.is_mask_fpdm);
    EXPECT_EQ(w.em_2.mask(), w.is_mask_fphm);
    EXPECT_TRUE(w.rb_fpmx.checked());
    EXPECT_TRUE(w.rb_fphm.checked()) << "each pair keeps its own choice";
    EXPECT_EQ(w.idt_skpdate.date(), rt::Date::today());

    // Other information keeps the typed texts but disables fields and mode buttons.
    w.em_1.setText("144031100001");
    w.rb_qtxx.clicked();
    EXPECT_TRUE(w.rb_qtxx.checked());
    EXPECT_FALSE(w.rb_fpmx.checked());
    EXPECT_TRUE(w.rb_fphm.checked());
    EXPECT_FALSE(w.em_1.enabled());
    EXPECT_FALSE(w.rb_fprq.enabled());
    EXPECT_EQ(w.em_1.text(), "144031100001");
    w.rb_fpmx.clicked();
    EXPECT_TRUE(w.em_1.enabled());
    EXPECT_EQ(w.em_1.text(), "144031100001");

    // Date mode: both dates show the device date, the code field hides, the fields move.
    w.rb_fprq.clicked();
    EXPECT_TRUE(w.rb_fprq.checked());
    EXPECT_TRUE(w.rb_fpmx.checked());
    EXPECT_EQ(w.em_2.text(), rt::Date::today().format());
    EXPECT_EQ(w.em_3.text(), rt::Date::today().format());
    EXPECT_FALSE(w.em_1.visible());
    EXPECT_EQ(w.em_2.y(), 336);
    EXPECT_EQ(w.em_3.y(), 532);
    EXPECT_EQ(w.p_back.pictureName(), ".\\image\\p_税控盘信息查询_税控盘信息查询_开具日期.jpg");

    // The reset from other information: invoice information, number mode, all empty.
    w.rb_qtxx.clicked();
    w.p_1.clicked();
    EXPECT_TRUE(w.rb_fpmx.checked());
    EXPECT_TRUE(w.rb_fphm.checked());
    EXPECT_TRUE(w.em_1.visible());
    EXPECT_TRUE(w.em_2.enabled());
    EXPECT_EQ(w.em_1.text(), "");
    EXPECT_EQ(w.em_2.text(), "");
    EXPECT_EQ(w.em_2.y(), 452);
    EXPECT_EQ(w.mle_result.text(), "");
}

TEST_F(Views, QueryWindowClosesWhenTheClockIsUnsound)
{
    library.clock = "20240230120000";
    w_skcx_skpcx w(session);
    rt::openwithparm(w, std::string());
    EXPECT_FALSE(w.isOpen());
    EXPECT_EQ(w.is_mask_fpdm, "") << "closed before the masks are set";
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "税控盘时钟异常：20240230120000 ！！");
}

TEST_F(Views, QueryChecksItsInputInOrderBeforeTheDevice)
{
    library.details = "RECORDS";
    w_skcx_skpcx w(session);
    w.ue_open();
    struct Case { const char* code; const char* from; const char* to; const char* message; };
    const Case cases[] = {
        {"14403110000", "00000001", "00000002", "发票代码长度为 12 位数字！"},
        {"144031100001", "0000001", "00000002", "发票起始号码长度为 8 位数字！"},
        {"144031100001", "00000001", "0000002", "发票终止号码长度为 8 位数字！"},
        {"144031100001", "00000003", "00000002", "发票起始号码不能大于发票终止号码！"},
        {"144031100001", "00000001", "00065535", "发票起止号码错误！"},
        {"144031100001", "00000001", "00065534", nullptr},
        {"144031100001", "00000007", "00000007", nullptr},
    };
    for (const Case& c : cases) {
        boxes.clear();
        library.detailMode = -1;
        w.em_1.setText(c.code);
        w.em_2.setText(c.from);
        w.em_3.setText(c.to);
        w.p_2.clicked();
        if (c.message) {
            ASSERT_EQ(boxes.calls().size(), 1u) << c.message;
            EXPECT_EQ(boxes.calls()[0].title, "错误信息");
            EXPECT_EQ(boxes.calls()[0].text, c.message);
            EXPECT_EQ(library.detailMode, -1) << "no device call on bad input";
            EXPECT_EQ(w.mle_result.text(), "");
        } else {
            EXPECT_EQ(boxes.calls().size(), 0u) << c.to << (boxes.calls().empty() ? "" : boxes.calls()[0].text);
            EXPECT_EQ(library.detailMode, 0);
            EXPECT_EQ(w.mle_result.text(), std::string("发票起始号码为：") + c.from + " 终止号码为：" + c.to +
                                                " 的数据信息\r\nRECORDS");
        }
    }

    // By date: equal dates pass; a later start is refused.
    w.rb_fprq.clicked();
    boxes.clear();
    w.p_2.clicked();
    EXPECT_EQ(library.detailMode, 1);
    const std::string today = rt::Date::today().format();
    EXPECT_EQ(w.mle_result.text(),
              "发票开具起始日期为：" + today + " 终止日期为：" + today + " 的数据信息\r\nRECORDS");
    w.em_2.setText(rt::Date::today().addDays(1).format());
    w.p_2.clicked();
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, "起始日期不能晚于终止日期！");

    // Focusing the result selects all of it.
    w.mle_result.setText("abc\r\ndef");
    w.mle_result.onGetFocus();
    EXPECT_EQ(w.mle_result.selectedtext(), "abc\r\ndef");
}

TEST_F(Views, QueryOfOtherInformationShowsTheRawRecordsUnderHeadings)
{
    library.records[1] = "";
    library.sections = "";
    w_skcx_skpcx w(session);
    w.ue_open();
    w.rb_qtxx.clicked();
    w.p_2.clicked();
    const std::string text = w.mle_result.text();
    EXPECT_EQ(text.rfind("\r\n用户基本登记信息\r\n02", 0), 0u) << text.substr(0, 40);
    EXPECT_NE(text.find("\r\n\r\n用户一般登记信息\r\n03"), std::string::npos);
    EXPECT_NE(text.find("\r\n\r\n税种税目数据\r\n04"), std::string::npos);
    const std::string tail = "\r\n\r\n发票段信息\r\n\r\n";
    EXPECT_TRUE(text.ends_with(tail)) << "an empty segment text still shows its heading";
    EXPECT_EQ(boxes.calls().size(), 1u) << "the refused record's device message";
}

TEST(SkcxRegistry, EveryViewOpensByItsModuleCode)
{
    fifunctions::registerDiskWindows();
    for (const char* code : {"00050011", "00060001", "00060003", "00060005", "00060007"}) {
        const std::string cls = fiinvoice::classOfModuleCode(code);
        EXPECT_TRUE(fiinvoice::moduleWindowExists(cls)) << code;
        rt::ensureApplication();
        auto w = fiinvoice::createModuleWindow(cls);
        ASSERT_TRUE(w) << code;
        EXPECT_EQ(w->className(), cls);
    }
}

} // namespace
