// Copy-reporting onto the simulated tax-reporting disk: the pairing of the
// two disks, the period from the monitoring data and the device clock, and
// the declaration and check-detail records read back from the disk's state.
#include "device/nvo_skpcmd_inherit.h"
#include "functions/exchange/w_xxjh_bdfpsb.h"
#include "functions/register_function_windows.h"
#include "invoice/module_windows.h"
#include "runtime/gui/application.h"
#include "invoice/module_globals.h"
#include "runtime/text.h"
#include "sim/disk/faults.h"
#include "sim/disk/setup.h"
#include "sim/disk/state.h"
#include "tests/functions/function_window_fixture.h"

using namespace fifunctions;
using namespace fwtest;

namespace {

const char* const kDisk = "661000000001";
const char* const kReporting = "671000000001";
const char* const kUsable = ".\\image\\p_信息交互管理_数据抄报_抄报数据1.jpg";
const char* const kSpent = ".\\image\\p_信息交互管理_数据抄报_抄报数据2.jpg";

struct CopyReport : FunctionWindowTest {
    CopyReport() : FunctionWindowTest(stockedDisk())
    {
        gnvo_skpcmd().of_insert_row(kReporting, 1, 1, "88888888");
        reportingWindow(today.addDays(-3).format("YYYYMMDD"), "20991231");
    }

    // The data-reporting window of monitoring record "01".
    void reportingWindow(const std::string& first, const std::string& last)
    {
        simdisk::DiskState st;
        ASSERT_TRUE(simdisk::loadState(disks.taxControl(), st));
        st.manage[1].replace(46, 8, first);
        st.manage[1].replace(54, 8, last);
        ASSERT_TRUE(simdisk::saveState(disks.taxControl(), st));
    }

    simdisk::DiskState reportingDisk()
    {
        simdisk::DiskState st;
        EXPECT_TRUE(simdisk::loadState(disks.reporting(), st));
        return st;
    }

    bool run(std::function<void(w_xxjh_bdfpsb&)> act)
    {
        Probe<w_xxjh_bdfpsb> w;
        w.act = std::move(act);
        rt::open(w);
        return w.acted;
    }

    const rt::Date today = rt::Date::today();
};

std::string head(long serial) { return std::string(kDisk) + "09" + (serial == 1 ? "00000001" : serial == 2 ? "00000002" : "00000000"); }

} // namespace

TEST_F(CopyReport, ThePeriodsDeclarationAndTheCheckDetailReachTheReportingDisk)
{
    issueOn(today.addDays(-2));
    issueOn(today.addDays(-1));
    issueOn(today);   // the current day is never reported
    EXPECT_TRUE(run([&](w_xxjh_bdfpsb& w) {
        EXPECT_EQ(w.title(), "货物运输业增值税专用发票－数据抄报");
        EXPECT_EQ(w.is_cspbh, kReporting);
        EXPECT_EQ(w.sle_qsrq.text(), today.addDays(-3).format("YYYY-MM-DD"));
        EXPECT_EQ(w.sle_zzrq.text(), today.addDays(-1).format("YYYY-MM-DD"));
        EXPECT_TRUE(w.p_1.enabled());
        EXPECT_EQ(w.p_1.pictureName(), kUsable);
        EXPECT_TRUE(messages().empty()) << messages().front();

        w.p_1_clicked();   // No to "是否报送数据？"
        EXPECT_EQ(messages(), std::vector<std::string>{"是否报送数据？"});
        EXPECT_TRUE(reportingDisk().bins[0].empty());

        boxes.queueAnswer(1);
        w.p_1_clicked();
        EXPECT_EQ(messages().back(), "数据报送成功！");
        EXPECT_FALSE(w.p_1.enabled());
        EXPECT_EQ(w.p_1.pictureName(), kSpent);
    }));

    // What the tax-control disk gives for the period, asked again.
    std::string sig, block, sections, info;
    nvo_skpcmd_inherit& s = gnvo_skpcmd();
    ASSERT_EQ(s.of_skp_getsignature(true, true, kDisk, 1, 9, today.addDays(-3), today.addDays(-1), sig, false, info), 1);
    ASSERT_EQ(s.of_skp_readrtcinvoice(true, true, kDisk, 1, 9, block, false, info), 1);
    ASSERT_EQ(s.of_skp_queryinvosection(true, true, kDisk, 1, 9, sections, false, false, info), 1);

    const simdisk::DiskState st = reportingDisk();
    const auto found = st.bins.find(0);
    ASSERT_NE(found, st.bins.end());
    const auto& declaration = found->second;
    ASSERT_EQ(declaration.size(), 3u) << "the signature record and one per day with invoices";
    EXPECT_EQ(declaration[0].header, head(0));
    EXPECT_EQ(declaration[0].data, rt::toHex(sig + block, false));
    EXPECT_EQ(declaration[1].header, head(1));
    EXPECT_EQ(declaration[2].header, head(2));
    ASSERT_EQ(st.bins.at(2).size(), 1u);
    EXPECT_EQ(st.bins.at(2)[0].header, head(0));
    EXPECT_EQ(st.bins.at(2)[0].data, sections);
}

TEST_F(CopyReport, ThePeriodFollowsTheDeviceDate)
{
    struct Case {
        const char* name;
        std::string first, last;
        std::string shownFirst, shownLast;
        bool usable;
    };
    auto d8 = [&](int days) { return today.addDays(days).format("YYYYMMDD"); };
    auto d10 = [&](int days) { return today.addDays(days).format("YYYY-MM-DD"); };
    const Case cases[] = {
        {"last day ahead", d8(-5), d8(3), d10(-5), d10(-1), true},
        {"last day today", d8(-5), d8(0), d10(-5), d10(-1), true},
        {"last day past", d8(-9), d8(-4), d10(-9), d10(-4), true},
        {"first day today", d8(0), d8(9), d10(0), d10(-1), false},
        {"no dates", "00000000", d8(9), "", "", false},
    };
    for (const Case& c : cases) {
        reportingWindow(c.first, c.last);
        boxes.clear();
        EXPECT_TRUE(run([&](w_xxjh_bdfpsb& w) {
            EXPECT_EQ(w.sle_qsrq.text(), c.shownFirst) << c.name;
            EXPECT_EQ(w.sle_zzrq.text(), c.shownLast) << c.name;
            EXPECT_EQ(w.p_1.enabled(), c.usable) << c.name;
            EXPECT_EQ(w.p_1.pictureName(), c.usable ? kUsable : kSpent) << c.name;
            // A disabled report starts nothing, whatever calls it.
            if (!c.usable) {
                boxes.queueAnswer(1);
                w.p_1_clicked();
            }
        })) << c.name;
        EXPECT_EQ(messages(), c.first == "00000000" ? std::vector<std::string>{"税控盘中的监控管理数据异常！"}
                                                    : std::vector<std::string>{})
            << c.name;
    }
    EXPECT_TRUE(reportingDisk().bins[0].empty());
}

TEST_F(CopyReport, DisksOfDifferentTaxpayersCloseTheWindow)
{
    simdisk::DiskState st = reportingDisk();
    std::string other;
    ASSERT_TRUE(simdisk::taxpayerToDisk("440300000000000009Z0", other));
    st.manage[17].replace(12, 26, other);
    ASSERT_TRUE(simdisk::saveState(disks.reporting(), st));
    EXPECT_FALSE(run([](w_xxjh_bdfpsb&) {}));
    EXPECT_EQ(messages(), std::vector<std::string>{" 所用的税控盘和报税盘不是同一个纳税人，请更换税控盘或报税盘！"});
    EXPECT_EQ(boxes.lastCall().title, "提示信息");
    EXPECT_TRUE(reportingDisk().bins[0].empty());
}

TEST_F(CopyReport, AFailureAfterDeclarationRecordsSaysTheDeclarationIsIncomplete)
{
    issueOn(today.addDays(-2));
    issueOn(today.addDays(-1));
    EXPECT_TRUE(run([&](w_xxjh_bdfpsb& w) {
        // The signature is refused: nothing reaches the reporting disk.
        simdisk::injectRefusal(disks.taxControl(), 0x0F, 0x09, 0xd1, 0x01);
        boxes.queueAnswer(1);
        w.p_1_clicked();
        EXPECT_EQ(messages().size(), 2u);
        EXPECT_EQ(messages().back().find("不完整"), std::string::npos) << messages().back();
        EXPECT_TRUE(reportingDisk().bins[0].empty());
        EXPECT_TRUE(w.p_1.enabled());

        // The first day's read fails after the signature record went out.
        simdisk::injectRefusal(disks.taxControl(), 0x0E, 0x09, 0xd1, 0x01);
        boxes.clear();
        boxes.queueAnswer(1);
        w.p_1_clicked();
        ASSERT_GE(messages().size(), 2u);
        EXPECT_EQ(messages().back(), "报税盘中的申报数据不完整，请重新报送数据！");
        EXPECT_EQ(boxes.lastCall().title, "错误信息");
        EXPECT_EQ(reportingDisk().bins[0].size(), 1u);
        EXPECT_TRUE(reportingDisk().bins[2].empty());
        EXPECT_TRUE(w.p_1.enabled());

        // Reported again, from the record with serial 0.
        boxes.clear();
        boxes.queueAnswer(1);
        w.p_1_clicked();
        EXPECT_EQ(messages().back(), "数据报送成功！");
        EXPECT_EQ(reportingDisk().bins[0].size(), 3u);
    }));
}

TEST_F(CopyReport, ASectionQueryThatFailsGivesZeroZero)
{
    EXPECT_TRUE(run([&](w_xxjh_bdfpsb& w) {
        simdisk::injectRefusal(disks.taxControl(), 0x0C, 0x09, 0xd1, 0x01);
        boxes.queueAnswer(1);
        w.p_1_clicked();
        EXPECT_EQ(messages(), (std::vector<std::string>{"是否报送数据？", "数据报送成功！"}));
    }));
    const simdisk::DiskState st = reportingDisk();
    ASSERT_EQ(st.bins.at(2).size(), 1u);
    EXPECT_EQ(st.bins.at(2)[0].data, "00");
}

TEST(ExchangeRegistry, TheModuleCodesOpenTheirWindows)
{
    rt::ensureApplication();
    fifunctions::registerFunctionWindows();
    const std::pair<const char*, const char*> codes[] = {{"00050001", "w_xxjh_hfsj"},
                                                         {"00050003", "w_xxjh_bdfpsb"},
                                                         {"00050007", "w_xxjh_fpcx_kjrq"},
                                                         {"00050009", "w_xxjh_fpcx_fphm"}};
    for (const auto& [code, cls] : codes) {
        EXPECT_EQ(fiinvoice::classOfModuleCode(code), cls);
        auto w = fiinvoice::createModuleWindow(cls);
        ASSERT_TRUE(w) << cls;
        EXPECT_EQ(w->className(), cls);
    }
}
