// The module host window headless: parameter string, PIN cache, database,
// module description, the function window by module code, the start-up
// synchronisation check and the test panel.
#include "device/nvo_skpcmd_inherit.h"
#include "programs/kesrmodule/test_panel.h"
#include "invoice/module_globals.h"
#include "invoice/module_params.h"
#include "invoice/module_windows.h"
#include "invoice/w_main.h"
#include "runtime/gui/application.h"
#include "runtime/installation.h"
#include "runtime/messagebox.h"
#include "runtime/profile.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "services/nvo_database.h"
#include "sim/disk/setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const char* kDisk = "661000000001";

// What a function window saw when it opened.
struct Seen {
    int opened = 0;
    std::string className;
    std::string parm;
    bool databaseConnected = false;
    int clockRead = -1;
};
Seen seen;

class FakeFunctionWindow : public w_ancestor {
public:
    explicit FakeFunctionWindow(std::string cls) : w_ancestor(std::move(cls)) { setWindowType(rt::WindowType::Response); }
    long open() override
    {
        ++seen.opened;
        seen.className = className();
        seen.parm = rt::message().stringParm();
        seen.databaseConnected = rt::sqlca().isConnected();
        // The device opens with the PIN the parameter string brought.
        std::string clock, raw, info;
        seen.clockRead = gnvo_skpcmd().of_public_getclock(true, true, gs_skpbh, 0, gi_swyy, gi_fpbm, clock, raw,
                                                          false, info);
        rt::close(*this);
        return 0;
    }
};

void registerFake(const std::string& cls)
{
    fiinvoice::registerModuleWindow(cls, [cls] { return std::make_unique<FakeFunctionWindow>(cls); });
}

std::string param(const std::string& code, const std::string& modParam = "", const std::string& pin = "88888888",
                  const std::string& fpbm = "9")
{
    return fiinvoice::formatModuleParams({kDisk, "1", pin, fpbm, "开票员", code, modParam});
}

struct ModuleHost : ::testing::Test {
    ModuleHost()
    {
        rt::ensureApplication();
        disks.useForThisProcess();
        install = fs::path(disks.root()) / "install";
        for (const char* d : {"database", "ini", "iniA", "iniB", "report"}) fs::create_directories(install / d);
        std::ofstream(install / "database" / "tolvmern.mdb").close();
        rt::setInstallDir(install.string());
        nvo_database::setHaltHandler([this] { halted = true; });
        gnvo_skpcmd().setPinPrompt([](str_opendisk& r, const std::string&) { r.value = -1; });
        gb_run_test = false;
        gb_immediate_upload = false;
        gs_fpbm = "0009";
        gs_version.clear();
        gs_date.clear();
        gs_xmlx_qtxm1 = "01";
        seen = Seen{};
        registerFake("w_dzkj_zskj");
        registerFake("w_cyxx_xmlb_lb");
    }
    ~ModuleHost() override
    {
        for (const auto& c : fiinvoice::moduleCodeTable()) fiinvoice::unregisterModuleWindow(c.className);
        w_main::setTestPanelBuilder(nullptr);
        rt::sqlca().disconnect();
        rt::setInstallDir("");
    }

    // Opens the host window with the string, as the program's start does.
    w_main::Outcome run(const std::string& s)
    {
        w_main w;
        rt::openwithparm(w, s);
        const auto outcome = w.outcome();
        open_after = w.isOpen();
        return outcome;
    }

    simdisk::TempSimDisk disks;
    fs::path install;
    bool halted = false;
    bool open_after = true;
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};
};

} // namespace

TEST_F(ModuleHost, OpensTheFunctionWindowWithItsParameterAndEnds)
{
    EXPECT_EQ(run(param("00010001", "abc 12")), w_main::Outcome::FunctionRan);
    EXPECT_FALSE(open_after);
    EXPECT_EQ(seen.opened, 1);
    EXPECT_EQ(seen.className, "w_dzkj_zskj");
    EXPECT_EQ(seen.parm, "abc 12");
    EXPECT_TRUE(seen.databaseConnected);
    EXPECT_EQ(seen.clockRead, 1);          // the PIN of the string reached the session's cache
    EXPECT_FALSE(rt::sqlca().isConnected()); // closed with the host window
    EXPECT_EQ(gs_skpbh, kDisk);
    EXPECT_EQ(gi_swyy, 1);
    EXPECT_EQ(gi_fpbm, 9);
    EXPECT_EQ(gs_yhmc, "开票员");
    EXPECT_EQ(boxes.callCount(), 0u);

    // The module's tables were created in the installation's database.
    rt::Transaction tx;
    ASSERT_TRUE(tx.connect((install / "database" / "tolvmern.mdb").string()));
    EXPECT_TRUE(tx.tableExists("ta000101"));
    EXPECT_TRUE(tx.tableExists("tn000203"));
}

TEST_F(ModuleHost, RefusedStringsEndWithoutMessageOrDatabase)
{
    const std::string good = param("00010001");
    const std::string cases[] = {
        good.substr(0, 23),          // too short
        "99  " + good.substr(4),     // the length field does not match
        good + " ",                  // one byte more than the length field says
        "",                          // nothing on the pipe
    };
    for (const std::string& c : cases) {
        boxes.clear();
        EXPECT_EQ(run(c), w_main::Outcome::ParameterRefused) << c;
        EXPECT_FALSE(open_after);
        EXPECT_EQ(boxes.callCount(), 0u);
        EXPECT_EQ(seen.opened, 0);
        EXPECT_FALSE(rt::sqlca().isConnected());
    }
    // The database was never touched: still the empty file.
    EXPECT_EQ(fs::file_size(install / "database" / "tolvmern.mdb"), 0u);
}

TEST_F(ModuleHost, UnknownOrMissingWindowsAreRefusedWithTheMessage)
{
    for (const std::string code : {"00010002", " 00010001", "10001", "", "00010003" /* in the table, no window */}) {
        boxes.clear();
        EXPECT_EQ(run(param(code)), w_main::Outcome::FunctionRan) << code;
        ASSERT_EQ(boxes.callCount(), 1u) << code;
        EXPECT_EQ(boxes.lastCall().title, "错误信息");
        EXPECT_EQ(boxes.lastCall().text, "此功能目前无法使用！");
        EXPECT_EQ(seen.opened, 0);
        EXPECT_FALSE(open_after);
    }
}

TEST_F(ModuleHost, ModuleBlockLengthDecidesWhatIsRead)
{
    // A string whose module block length field reads 1: code read, parameter not.
    std::string body = std::string("12  ") + kDisk + "1   1" + "8   88888888" + "1   9" + "3   abc" + "1   " +
                       "8   00010001" + "3   xyz";
    EXPECT_EQ(run(fiinvoice::lengthField(body.size()) + body), w_main::Outcome::FunctionRan);
    EXPECT_EQ(seen.opened, 1);
    EXPECT_EQ(seen.parm, "");
    EXPECT_EQ(gs_yhmc, "abc");
}

// A tax application or invoice type that is no number refuses the string as
// any other refused string does: no message, no database, no function window.
TEST_F(ModuleHost, NonNumericApplicationOrTypeRefusesTheString)
{
    registerFake("w_fpcx_kjrq");
    struct Case {
        const char* swyy;
        const char* fpbm;
    } cases[] = {{"a", "9"}, {"1", "9x"}, {"", "9"}, {"1", " "}, {"1", "70000"}};
    for (const Case& c : cases) {
        boxes.clear();
        gi_swyy = 7;
        EXPECT_EQ(run(fiinvoice::formatModuleParams({kDisk, c.swyy, "88888888", c.fpbm, "u", "00020001", ""})),
                  w_main::Outcome::ParameterRefused)
            << c.swyy << "/" << c.fpbm;
        EXPECT_FALSE(open_after);
        EXPECT_EQ(seen.opened, 0);
        EXPECT_EQ(boxes.callCount(), 0u);
        EXPECT_EQ(gi_swyy, 7);   // nothing of the string was taken
        EXPECT_FALSE(rt::sqlca().isConnected());
    }
    EXPECT_EQ(fs::file_size(install / "database" / "tolvmern.mdb"), 0u);
    // Blanks around the digits are still a number.
    EXPECT_EQ(run(fiinvoice::formatModuleParams({kDisk, " 1 ", "88888888", "9 ", "u", "00020001", ""})),
              w_main::Outcome::FunctionRan);
    EXPECT_EQ(gi_swyy, 1);
    EXPECT_EQ(gi_fpbm, 9);
    EXPECT_EQ(seen.opened, 1);
}

TEST_F(ModuleHost, DescriptionFileOfTheStyleFolder)
{
    struct Case {
        const char* style;          // nullptr: no Style key
        const char* folder;
        const char* xmlCode;
        const char* upload;         // nullptr: no Upload item
        bool taken;
        bool immediate;
    };
    const Case cases[] = {
        {"0", "iniA", "0009", "0", true, false},
        {nullptr, "iniB", "0009", nullptr, true, true},
        {"2", "iniB", "0009", " 0", true, true},
        {"1", "iniB", "0009", "1", true, true},
        {"0", "iniB", "0009", "0", false, false},   // the file is in the other folder
        {"0", "iniA", "0010", "1", false, false},   // another module's description
    };
    for (const Case& c : cases) {
        fs::remove_all(install / "iniA");
        fs::remove_all(install / "iniB");
        fs::create_directories(install / "iniA");
        fs::create_directories(install / "iniB");
        fs::remove(install / "ini" / "config.ini");
        if (c.style) rt::setProfileString((install / "ini" / "config.ini").string(), "TOLVMERN", "Style", c.style);
        std::string xml = "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<Module>\r\n"
                          "<Data name=\"XmlCode\" value=\"" + std::string(c.xmlCode) + "\"/>\r\n"
                          "<Data name=\"Version\" value=\"2.0.1\"/>\r\n<Data name=\"Date\" value=\"2013-07-08\"/>\r\n";
        if (c.upload) xml += "<Data name=\"Upload\" value=\"" + std::string(c.upload) + "\"/>\r\n";
        xml += "</Module>\r\n";
        std::ofstream(install / c.folder / "0009.xml", std::ios::binary) << rt::toGbk(xml);

        gs_version = "old";
        gb_immediate_upload = false;
        w_main w;
        w.wf_read_configure();
        EXPECT_EQ(gs_style, std::string(c.style && std::string(c.style) == "0" ? "0" : "1")) << c.folder;
        EXPECT_EQ(gs_version, c.taken ? "2.0.1" : "old") << c.style << c.folder << c.xmlCode;
        EXPECT_EQ(gb_immediate_upload, c.immediate) << c.style << c.folder << c.xmlCode;
    }
    // The code compares without letter case.
    gs_fpbm = "a0009";
    std::ofstream(install / "iniA" / "a0009.xml") << "<M><Data name=\"XmlCode\" value=\"A0009\"/>"
                                                     "<Data name=\"Version\" value=\"3\"/></M>";
    rt::setProfileString((install / "ini" / "config.ini").string(), "TOLVMERN", "Style", "0");
    w_main w;
    w.wf_read_configure();
    EXPECT_EQ(gs_version, "3");
}

TEST(SyncKey, RightAlignedParts)
{
    EXPECT_EQ(fiinvoice::syncKey("661000000001", 5, 12), "  661000000001 5  12");
    EXPECT_EQ(fiinvoice::syncKey("123456789012345", 1, 9), "123456789012345 1   9");
}

TEST_F(ModuleHost, StartUpSynchronisationOncePerDeviceDay)
{
    int syncRuns = 0;
    fiinvoice::registerModuleWindow("w_xxjh_sjtb", [&syncRuns] {
        ++syncRuns;
        return std::make_unique<FakeFunctionWindow>("w_xxjh_sjtb");
    });
    const std::string config = (install / "ini" / "config.ini").string();
    const std::string today = rt::Date::today().format("YYYYMMDD");
    const std::string key = fiinvoice::syncKey(kDisk, 1, 9);
    rt::setProfileString(config, "TOLVMERN", "Upload", "20000101" + fiinvoice::syncKey("OLD", 1, 9));

    auto start = [&](bool immediate, const std::string& fpbm = "9") {
        gb_immediate_upload = immediate;
        gs_fpbm = "none";  // no description file: the flag stays as set
        run(param("00010001", "", "88888888", fpbm));
    };
    start(false);
    EXPECT_EQ(syncRuns, 0);
    EXPECT_EQ(rt::profileString(config, "TOLVMERN", "Upload", ""), "20000101" + fiinvoice::syncKey("OLD", 1, 9));

    start(true);  // first start of the day: the earlier day's keys go
    EXPECT_EQ(syncRuns, 1);
    EXPECT_EQ(rt::profileString(config, "TOLVMERN", "Upload", ""), today + key);

    start(true);  // same day, same key: no window
    EXPECT_EQ(syncRuns, 1);
    EXPECT_EQ(seen.opened, 3 + 1);  // three function windows and one synchronisation
}

TEST_F(ModuleHost, TestPanelOpensWindowsOneAfterAnother)
{
    fiinvoice::installTestPanel();
    gb_run_test = true;
    // The start gives the application and type; the PIN comes from the cache.
    gnvo_skpcmd().of_initial_datastore();
    gnvo_skpcmd().of_insert_row(kDisk, 0, 1, "88888888");
    gi_swyy = 1;
    gi_fpbm = 9;
    gs_skpbh.clear();
    w_main w;
    ASSERT_EQ(w.panelControls().size(), 34u);
    rt::openwithparm(w, std::string());
    ASSERT_EQ(w.outcome(), w_main::Outcome::PanelShown);
    EXPECT_TRUE(w.isOpen());
    EXPECT_TRUE(w.visible());
    EXPECT_EQ(gs_skpbh, kDisk);

    auto* fee = dynamic_cast<rt::Control*>(w.control("cb_cyxx_xmlb_lb"));
    ASSERT_NE(fee, nullptr);
    EXPECT_EQ(fee->text(), "费用项目信息");
    EXPECT_EQ(fee->x(), 827);
    EXPECT_EQ(fee->y(), 1428);
    gs_xmlx_qtxm1 = "abc";
    fee->clicked();
    EXPECT_EQ(seen.parm, "abc" + std::string(17, ' ') + "1");
    gs_xmlx_qtxm1 = "";
    fee->clicked();
    EXPECT_EQ(seen.parm, std::string(20, ' ') + "1");
    gs_xmlx_qtxm1 = std::string(20, 'x');
    fee->clicked();
    EXPECT_EQ(seen.parm, std::string(20, 'x') + "1");
    EXPECT_EQ(seen.opened, 3);

    // A button whose window the program lacks: the message, and the panel stays.
    boxes.clear();
    w.control("cb_fptj_sdfx")->clicked();
    EXPECT_EQ(boxes.lastCall().text, "此功能目前无法使用！");
    EXPECT_TRUE(w.isOpen());
    rt::close(w);
    EXPECT_FALSE(rt::sqlca().isConnected());
}

TEST(FeeItemPanelParam, PadsToTwentyThenUse)
{
    gs_xmlx_qtxm1 = "运费";
    EXPECT_EQ(fiinvoice::feeItemPanelParam(), "运费" + std::string(18, ' ') + "1");
    gs_xmlx_qtxm1 = std::string(22, 'y');
    EXPECT_EQ(fiinvoice::feeItemPanelParam(), std::string(22, 'y') + "1");
}
