// The tax-control disk update window on the simulated disk pair: pairing,
// the four clock-alignment cases with a fault at every step, and the
// write-back commands.
#include "device/nvo_skpcmd_inherit.h"
#include "device/skpcmd_library.h"
#include "functions/w_xxjh_bdfpgx.h"
#include "invoice/module_globals.h"
#include "runtime/gui/application.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "sim/disk/setup.h"
#include "sim/disk/state.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include <optional>
#include <string>
#include <vector>

namespace {

const char* kDisk = "661000000001";
const char* kReporting = "671000000001";

// The real library, with the clock-module operations answered here (state
// code per unit) and every step of the commands logged; the step numbered
// failAt (1-based) fails.
struct StepLibrary : fidevice::SkpLibrary {
    bool logging = false;
    std::vector<std::string> log;
    std::size_t failAt = 0;
    std::string state[2];
    std::optional<std::string> version;
    std::optional<std::string> reportingRecord;
    std::string setTo;
    std::vector<std::string> updates;   // "unit mode clock"

    bool step(const std::string& name)
    {
        if (!logging) return true;
        log.push_back(name);
        return log.size() != failAt;
    }
    int queryrtckeystate(int unit, std::string& room) override
    {
        if (!step("state" + std::to_string(unit))) return -1;
        room = std::string(20, '0') + state[unit] + "0000";
        return 0;
    }
    int getrtctime(std::string& room) override
    {
        if (!step("getrtctime")) return -1;
        room = "RTC-TIME-TEXT";
        return 0;
    }
    int setrtctime(const std::string& t) override
    {
        if (!step("setrtctime")) return -1;
        setTo = t;
        return 0;
    }
    int getclock(int unit, std::string& room) override
    {
        if (logging && unit == 1) {
            if (!step("getclock1")) return -1;
            room = "20240506070809";
            return 0;
        }
        return fidevice::SkpLibrary::getclock(unit, room);
    }
    int updateclock(int unit, int mode, const std::string&, const std::string& clock) override
    {
        if (!step("update" + std::to_string(unit) + "m" + std::to_string(mode))) return -1;
        updates.push_back(std::to_string(unit) + " " + std::to_string(mode) + " " + clock);
        return 0;
    }
    int readmanagedata(int unit, int tag, std::string& room) override
    {
        if (tag == 0x11 && reportingRecord) {
            room = *reportingRecord;
            return 0;
        }
        return fidevice::SkpLibrary::readmanagedata(unit, tag, room);
    }
    int getdiskversion(int unit, const std::string& disk, std::string& room) override
    {
        if (!step("getdiskversion")) return -1;
        if (!version) return fidevice::SkpLibrary::getdiskversion(unit, disk, room);
        room = *version;
        return 0;
    }
#define FI_LOGGED(name, call)                                                                                        \
    if (!step(name)) return -1;                                                                                      \
    return call
    int readbuyinvoinfo(const std::string& d, int t, std::string& r) override
    {
        FI_LOGGED("readbuyinvoinfo", fidevice::SkpLibrary::readbuyinvoinfo(d, t, r));
    }
    int recordinvo(int m, const std::string& i) override { FI_LOGGED("recordinvo", fidevice::SkpLibrary::recordinvo(m, i)); }
    // The clock-configuration block is the security proxy's business; it
    // passes here as the reporting disk would hand it over.
    std::string rtcWritten;
    int readrtcdeclaredata(const std::string&, int, std::string& r) override
    {
        if (!step("readrtcdeclaredata")) return -1;
        r = "CLOCK-CONFIGURATION";
        return 0;
    }
    int readdeclaredata(int t, const std::string& c, std::string& r) override
    {
        FI_LOGGED("readdeclaredata", fidevice::SkpLibrary::readdeclaredata(t, c, r));
    }
    int writertcinvoice(int, const std::string& d) override
    {
        if (!step("writertcinvoice")) return -1;
        rtcWritten = d;
        return 0;
    }
    int readctldata(const std::string& d, int t, std::string& r) override
    {
        FI_LOGGED("readctldata", fidevice::SkpLibrary::readctldata(d, t, r));
    }
    int sendctldata(int m, const std::string& c, const std::string& d, const std::string& f) override
    {
        FI_LOGGED("sendctldata", fidevice::SkpLibrary::sendctldata(m, c, d, f));
    }
#undef FI_LOGGED
};

struct DiskUpdate : ::testing::Test {
    explicit DiskUpdate(simdisk::DiskSpec spec = simdisk::DiskSpec()) : disks(spec)
    {
        rt::ensureApplication();
        disks.useForThisProcess();
        session.setPinPrompt([](str_opendisk& r, const std::string&) { r.value = -1; });
        session.of_initial_datastore();
        session.of_insert_row(spec.diskNumber, 0, 1, "88888888");
        session.of_insert_row(kReporting, 1, 1, "88888888");
        gs_skpbh = spec.diskNumber;
        gi_swyy = 1;
        gi_fpbm = 9;
        gs_fpmc = "货物运输业增值税专用发票";
        gs_linkchar = "－";
    }
    // A window paired on the two disks, ready for its commands.
    std::unique_ptr<w_xxjh_bdfpgx> paired()
    {
        auto w = std::make_unique<w_xxjh_bdfpgx>(session);
        w->ue_open();
        EXPECT_TRUE(w->paired());
        EXPECT_EQ(w->is_cspbh, kReporting);
        boxes.clear();
        library.logging = true;
        return w;
    }
    // The tax office's data on the reporting disk, as `simdisk buy` and
    // `simdisk ctl` leave it.
    void officeData()
    {
        simdisk::DiskState skp, csp;
        ASSERT_TRUE(simdisk::loadState(disks.taxControl(), skp));
        ASSERT_TRUE(simdisk::loadState(disks.reporting(), csp));
        csp.perDisk["buy:" + skp.diskNumber] = simdisk::sectionListHex("20240101", {{"144031100777", 101, 5}});
        csp.perDisk["ctl:" + skp.diskNumber] = "01002b" + skp.manage[1];
        ASSERT_TRUE(simdisk::saveState(disks.reporting(), csp));
    }
    std::size_t sectionsOnDisk()
    {
        simdisk::DiskState skp;
        EXPECT_TRUE(simdisk::loadState(disks.taxControl(), skp));
        return skp.sections.size();
    }
    bool bothClosed() const { return !session.unitOpen(0) && !session.unitOpen(1); }

    simdisk::TempSimDisk disks;
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};
    StepLibrary library;
    nvo_skpcmd_inherit session{library};
};

TEST_F(DiskUpdate, PairsDisksOfOneTaxpayerAndRefusesTwo)
{
    auto w = paired();
    EXPECT_EQ(w->is_nsrdm, w->is_dkdwdm);

    library.logging = false;
    library.reportingRecord = std::string("11001a") + kReporting + "440300000000000099Z9" + "20000101000000";
    w_xxjh_bdfpgx other(session);
    rt::openwithparm(other, std::string());
    EXPECT_FALSE(other.paired());
    EXPECT_FALSE(other.isOpen()) << "the commands are never offered";
    ASSERT_EQ(boxes.calls().size(), 1u);
    EXPECT_EQ(boxes.calls()[0].text, " 所用的税控盘和报税盘不是同一个纳税人，请更换税控盘或报税盘！");
    EXPECT_EQ(boxes.calls()[0].title, "提示信息");
}

TEST_F(DiskUpdate, FourClockCasesWithAFaultAtEveryStep)
{
    struct Case {
        const char* name;
        const char* skp;
        const char* csp;
        std::vector<std::string> steps;
        std::vector<std::string> silent;   // steps whose failure does not stop the alignment
    };
    const std::vector<std::string> plain = {"state1", "state0", "getrtctime", "setrtctime", "getrtctime", "setrtctime"};
    const Case cases[] = {
        {"A", "c447", "C447", plain, {}},   // the device may write its hex in lower case
        {"B", "0000", "0000", plain, {}},
        {"C", "C447", "0000",
         {"state1", "state0", "getrtctime", "getclock1", "setrtctime", "update0m1", "getrtctime", "setrtctime"},
         {"update0m1"}},
        {"D", "0000", "C447",
         {"state1", "state0", "getclock1", "update1m0", "getrtctime", "update1m1", "setrtctime", "getrtctime",
          "setrtctime"},
         {"update1m1"}},
    };
    auto w = paired();
    for (const Case& c : cases) {
        library.state[0] = c.skp;
        library.state[1] = c.csp;
        for (std::size_t failAt = 0; failAt <= c.steps.size(); ++failAt) {
            SCOPED_TRACE(std::string(c.name) + " failing step " + std::to_string(failAt));
            library.log.clear();
            library.updates.clear();
            library.failAt = failAt;
            const bool ok = w->wf_update_skp_time();
            const bool silent =
                failAt > 0 && std::find(c.silent.begin(), c.silent.end(), c.steps[failAt - 1]) != c.silent.end();
            EXPECT_EQ(ok, failAt == 0 || silent);
            EXPECT_TRUE(bothClosed()) << "no disk left open";
            if (failAt == 0 || silent) {
                EXPECT_EQ(library.log, c.steps);
                EXPECT_EQ(library.setTo, "RTC-TIME-TEXT");
            } else if (std::string(c.name) == "D" && c.steps[failAt - 1] == "getrtctime" && failAt == 5) {
                // The failed module read after the mode-0 update is followed by mode 1, then the end.
                EXPECT_EQ(library.log.back(), "update1m1");
            } else {
                EXPECT_EQ(library.log.size(), failAt) << "stops at the failed step";
            }
        }
    }
    // The reporting disk's date and time go out in their 14-digit form.
    library.failAt = 0;
    library.updates.clear();
    library.state[0] = "C447";
    library.state[1] = "0000";
    ASSERT_TRUE(w->wf_update_skp_time());
    ASSERT_EQ(library.updates.size(), 1u);
    EXPECT_EQ(library.updates[0], "0 1 20240506070809");
    // A state text too short never counts as C447: case B.
    library.state[0] = "C44";
    library.log.clear();
    ASSERT_TRUE(w->wf_update_skp_time());
    EXPECT_EQ(library.log, plain);
}

TEST_F(DiskUpdate, ClockCommandConfirmsAndDisablesItselfOnSuccess)
{
    auto w = paired();
    boxes.queueAnswer(2);
    w->p_3.clicked();
    EXPECT_TRUE(library.log.empty()) << "declined: no device touched";
    EXPECT_TRUE(w->p_3.enabled());

    library.failAt = 4;   // the first setting of the control clock module
    boxes.queueAnswer(1);
    w->p_3.clicked();
    EXPECT_TRUE(w->p_3.enabled());
    EXPECT_EQ(w->p_3.pictureName(), ".\\image\\p_信息交互管理_更新税控盘信息_更新税控盘时钟1.jpg");

    library.failAt = 0;
    boxes.clear();
    boxes.queueAnswer(1);
    w->p_3.clicked();
    ASSERT_EQ(boxes.calls().size(), 2u);
    EXPECT_EQ(boxes.calls()[0].text, "是否更新税控盘时钟？");
    EXPECT_EQ(boxes.calls()[0].defaultButton, 2);
    EXPECT_EQ(boxes.calls()[1].text, "税控盘时钟更新成功！");
    EXPECT_FALSE(w->p_3.enabled());
    EXPECT_EQ(w->p_3.pictureName(), ".\\image\\p_信息交互管理_更新税控盘信息_更新税控盘时钟2.jpg");
}

TEST_F(DiskUpdate, PurchaseWriteBackRecordsTheReportingDisksPurchase)
{
    officeData();
    auto w = paired();
    const std::size_t before = sectionsOnDisk();
    library.failAt = 1;
    boxes.queueAnswer(1);
    w->p_1.clicked();
    EXPECT_EQ(library.log, (std::vector<std::string>{"readbuyinvoinfo"})) << "nothing recorded";
    EXPECT_EQ(sectionsOnDisk(), before);
    EXPECT_TRUE(w->p_1.enabled());

    library.failAt = 0;
    library.log.clear();
    boxes.clear();
    boxes.queueAnswer(1);
    w->p_1.clicked();
    EXPECT_EQ(library.log, (std::vector<std::string>{"readbuyinvoinfo", "recordinvo"}));
    ASSERT_FALSE(boxes.calls().empty());
    EXPECT_EQ(boxes.calls().back().text, "发票领购信息反写成功！") << boxes.calls().back().text;
    EXPECT_FALSE(w->p_1.enabled());
    EXPECT_EQ(sectionsOnDisk(), before + 1) << "the bought section is on the tax-control disk";
}

struct OldDiskUpdate : DiskUpdate {
    static simdisk::DiskSpec oldDisk()
    {
        simdisk::DiskSpec s;
        s.diskNumber = "881000000001";
        return s;
    }
    OldDiskUpdate() : DiskUpdate(oldDisk()) {}
};

TEST_F(DiskUpdate, MonitoringWriteBackOnANewDiskSkipsTheCopyReportRead)
{
    officeData();
    auto w = paired();
    library.state[0] = library.state[1] = "0000";
    boxes.queueAnswer(1);
    w->p_2.clicked();
    const std::vector<std::string> expected = {"state1", "state0", "getrtctime", "setrtctime", "getrtctime",
                                               "setrtctime", "readrtcdeclaredata", "getdiskversion",
                                               "writertcinvoice",
                                               // the device layer's clock guard before each monitoring-data step
                                               "state1", "readctldata", "state0", "sendctldata"};
    EXPECT_EQ(library.log, expected);
    ASSERT_FALSE(boxes.calls().empty());
    EXPECT_EQ(boxes.calls().back().text, "监控管理数据反写成功！") << boxes.calls().back().text;
    EXPECT_FALSE(w->p_2.enabled());
    EXPECT_EQ(library.rtcWritten, "CLOCK-CONFIGURATION");
}

TEST_F(OldDiskUpdate, MonitoringWriteBackOnAnOldDiskReadsTheCopyReportFirst)
{
    officeData();
    auto w = paired();
    library.version = "SKPVER 1.80 20100101";
    // The copy-report read fails: the alignment ran, nothing was written.
    library.failAt = 9;
    boxes.queueAnswer(1);
    w->p_2.clicked();
    ASSERT_EQ(library.log.size(), 9u);
    EXPECT_EQ(library.log[7], "getdiskversion");
    EXPECT_EQ(library.log[8], "readdeclaredata");
    EXPECT_TRUE(w->p_2.enabled());
    EXPECT_EQ(library.rtcWritten, "") << "nothing written after the failed copy-report read";
}

// The clock-module state code set with the simdisk tool reaches the session
// as the device reports it, on either disk.
TEST_F(DiskUpdate, SimdiskToolSetsTheClockModuleStateOfEitherDisk)
{
    const char* bin = std::getenv("FI_BIN_DIR");
    ASSERT_TRUE(bin && *bin);
    auto tool = [&](const std::string& args) {
        return std::system((std::string(bin) + "/simdisk " + args + " --root " + disks.root() + " >/dev/null 2>&1").c_str());
    };
    ASSERT_EQ(tool("rtcstate --code C447"), 0);
    ASSERT_EQ(tool("rtcstate --code 0001 --reporting-disk"), 0);
    EXPECT_NE(tool("rtcstate --code C4"), 0);
    nvo_skpcmd_inherit plain;
    plain.setPinPrompt([](str_opendisk& r, const std::string&) { r.value = -1; });
    plain.of_initial_datastore();
    plain.of_insert_row(kDisk, 0, 1, "88888888");
    plain.of_insert_row(kReporting, 1, 1, "88888888");
    std::string state, info;
    ASSERT_EQ(plain.of_public_queryrtckeystate(true, true, kDisk, 0, 1, 9, state, false, info), 1) << info;
    ASSERT_GE(state.size(), 24u);
    EXPECT_EQ(rt::upper(state.substr(20, 4)), "C447");
    ASSERT_EQ(plain.of_public_queryrtckeystate(true, true, kReporting, 1, 1, 9, state, false, info), 1) << info;
    EXPECT_EQ(state.substr(20, 4), "0001");
}

} // namespace
