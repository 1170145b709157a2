// The splash and the module registry: stamped descriptions in a temporary
// installation, the accepted and dropped cases as one table, the style
// choice, the unchanged working folder, the frame's own description, the
// check value and the minimum display time on a fake clock.
#include "crypto/crc.h"
#include "frame/frame_globals.h"
#include "frame/navigation.h"
#include "frame/w_system_splash.h"
#include "frame_fixture.h"
#include "runtime/gui/window.h"
#include "runtime/profile.h"
#include "runtime/text.h"
#include "services/module_description.h"

#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

class Splash : public FrameInstallation {
protected:
    void SetUp() override
    {
        FrameInstallation::SetUp();
        writeFile("kesrmodule", std::string(1234, 'x'));
        gs_appversion.clear();
        gs_appdate.clear();
    }
    void TearDown() override
    {
        w_system_splash::setClock(nullptr);
        FrameInstallation::TearDown();
    }
    void setStyle(const std::optional<std::string>& style)
    {
        const std::string ini = (dir / "ini" / "config.ini").string();
        if (style) rt::setProfileString(ini, "TOLVMERN", "Style", *style);
        else fs::remove(ini);
    }
    // Loads the registry as the splash's opening work does.
    void load()
    {
        w_system_splash w;
        gds_navigation_a = std::make_unique<rt::DataStore>(frm::d_x_data_navigation());
        gds_navigation_h = std::make_unique<rt::DataStore>(frm::d_x_data_navigation());
        gds_navigation_k = std::make_unique<rt::DataStore>(frm::d_x_data_navigation());
        gds_navigation_n = std::make_unique<rt::DataStore>(frm::d_x_data_navigation());
        w.wf_read_data();
    }
};

TEST_F(Splash, AcceptedAndDroppedDescriptions)
{
    setStyle("0");
    struct Case {
        const char* file;
        std::string text;
        bool stamp;
        long rowsA;   // module rows this file adds
    };
    const std::string good = descriptionXml("A0001", "1");
    const Case cases[] = {
        {"A0001.xml", good, true, 1},
        {"a0002.XML", descriptionXml("A0002", "1"), true, 1},                  // name letter case
        {"A0003.xml", descriptionXml("A0004", "1"), true, 0},                  // other code than its name
        {"A0005.xml", descriptionXml("A0005", "2"), true, 0},                  // class 2 only in iniB
        {"A0006.xml", descriptionXml("A0006", "0"), true, 0},
        {"A0007.xml", descriptionXml("A0007", "1"), false, 0},                 // never stamped
        {"A0008.xml", descriptionXml("A0008", "1", {{"Hint", "改"}}), true, -1},  // altered below
        {"A0009.xml", "<Module><Data name=\"user\" value=\"1\"/><Data name=\"XmlCode\" value=\"A0009\"/>"
                      "<Data name=\"Other\" value=\"@CRC@\"/></Module>", true, 0},   // item name case
        {"A0010.xml", "this is not xml @CRC@", false, 0},
        {".A0011.xml", descriptionXml(".A0011", "1"), true, 1},                // hidden file
        {"A0012.txt", descriptionXml("A0012", "1"), true, 0},
    };
    long expected = 0;
    for (const Case& c : cases) {
        writeDescription(std::string("iniA/") + c.file, c.text, c.stamp);
        if (c.rowsA > 0) expected += c.rowsA;
    }
    // A description changed after stamping.
    {
        std::ifstream in(dir / "iniA" / "A0008.xml", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        bytes.replace(bytes.find(rt::toGbk("改")), 2, rt::toGbk("变"));
        writeFile("iniA/A0008.xml", bytes);
    }
    fs::create_directories(dir / "iniA" / "A0013.xml");   // a folder is never handed over
    const auto cwd = fs::current_path();
    load();
    EXPECT_EQ(fs::current_path(), cwd);
    EXPECT_EQ(gs_type, "0");
    ASSERT_EQ(gds_navigation_a->rowcount(), expected);
    std::set<std::string> codes;
    for (long r = 1; r <= gds_navigation_a->rowcount(); ++r) codes.insert(gds_navigation_a->getitemstring(r, "xmlcode"));
    EXPECT_EQ(codes, (std::set<std::string>{"A0001", "A0002", ".A0011"}));
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST_F(Splash, RowsOfAModuleAndItsEntries)
{
    setStyle("0");
    writeDescription("iniA/A0001.xml",
                     descriptionXml("A0001", "1", {{"AppName", "第一"}, {"AppName", "第二"}, {"Upload", "1"}},
                                    {"扩展|02|h|w_h", "基础|01|K|w_k", "系统|03|N|w_n", "发票|04|A|w_a", "无|05||w_x"}));
    load();
    ASSERT_EQ(gds_navigation_a->rowcount(), 1);
    EXPECT_EQ(gds_navigation_a->getitemstring(1, "appname"), "第二");   // the last occurrence wins
    EXPECT_EQ(gds_navigation_a->getitemstring(1, "auxiname"), "");
    EXPECT_EQ(gds_navigation_a->getitemstring(1, "other"), "");
    EXPECT_EQ(gds_navigation_a->getitemstring(1, "use"), "0");
    EXPECT_EQ(gds_navigation_a->getitemstring(1, "xzbz"), "0");
    EXPECT_FALSE(gds_navigation_a->getitemstring(1, "crc").empty());
    ASSERT_EQ(gds_navigation_h->rowcount(), 1);
    EXPECT_EQ(gds_navigation_h->getitemstring(1, "auxitype"), "H");
    EXPECT_EQ(gds_navigation_h->getitemstring(1, "auxiname"), "扩展");
    EXPECT_EQ(gds_navigation_h->getitemstring(1, "auxiclassname"), "w_h");
    EXPECT_EQ(gds_navigation_h->getitemstring(1, "auxinote"), "说明");
    EXPECT_EQ(gds_navigation_h->getitemstring(1, "appname"), "第二");
    EXPECT_EQ(gds_navigation_k->rowcount(), 1);
    EXPECT_EQ(gds_navigation_n->rowcount(), 1);
    // Loading again empties the stores first.
    w_system_splash w;
    w.wf_read_data();
    EXPECT_EQ(gds_navigation_a->rowcount(), 1);
}

TEST_F(Splash, StyleChoosesTheFolder)
{
    writeDescription("iniA/A0001.xml", descriptionXml("A0001", "1"));
    writeDescription("iniB/B0001.xml", descriptionXml("B0001", "1"));
    writeDescription("iniB/B0002.xml", descriptionXml("B0002", "2"));
    struct Case { std::optional<std::string> style; const char* type; long rows; };
    const Case cases[] = {{"0", "0", 1}, {"1", "1", 2}, {"2", "1", 2}, {"", "1", 2}, {std::nullopt, "1", 2}};
    for (const Case& c : cases) {
        setStyle(c.style);
        load();
        EXPECT_EQ(gs_type, c.type) << c.style.value_or("<none>");
        EXPECT_EQ(gds_navigation_a->rowcount(), c.rows) << c.style.value_or("<none>");
    }
}

TEST_F(Splash, TheFramesOwnDescriptionSetsVersionAndDate)
{
    setStyle("1");
    writeDescription("iniB/00000.xml", descriptionXml("00000", "0", {{"Version", "2.1"}, {"Date", "2026-12-01"}}),
                     false);
    load();
    EXPECT_EQ(gs_appversion, "2.1");
    EXPECT_EQ(gs_appdate, "2026-12-01");
    EXPECT_EQ(gds_navigation_a->rowcount(), 0);   // class 0 makes no row
    gs_appversion = "kept";
    writeDescription("iniB/00000.xml", descriptionXml("00000", "1", {{"Version", "3"}}), false);
    load();
    EXPECT_EQ(gs_appversion, "kept");
}

TEST(DescriptionFileName, BackslashRule)
{
    const std::pair<const char*, const char*> cases[] = {
        {".\\iniA\\A0001.xml", "A0001.xml"}, {"A0001.xml", ""}, {".\\iniA\\", ""}, {"", ""}, {"a/b.xml", ""}};
    for (const auto& [path, name] : cases) EXPECT_EQ(svc::descriptionFileName(path), name) << path;
    w_system_splash w;
    EXPECT_EQ(w.wf_get_filename(std::nullopt), "");
}

TEST_F(Splash, CheckValueCoversTheGbkBytesOfTheWholeText)
{
    EXPECT_EQ(crypto::Crc16Xmodem(std::string_view("123456789")), 0x31C3);
    // 20 ASCII characters and 10 Chinese characters: 40 bytes enter the CRC.
    const std::string text = "ABCDEFGHIJKLMNOPQRST中文中文中文中文中文@CRC@";
    const std::string stamped = svc::stampDescription(text, "@CRC@");
    ASSERT_FALSE(stamped.empty());
    const std::string sizeText = std::to_string(svc::commandFileSize(""));   // no command: "-1"
    const std::string expected = std::to_string(crypto::Crc16Xmodem(rt::toGbk(
        "ABCDEFGHIJKLMNOPQRST中文中文中文中文中文" + sizeText)));
    EXPECT_EQ(stamped, "ABCDEFGHIJKLMNOPQRST中文中文中文中文中文" + expected);
    EXPECT_TRUE(svc::checkDescriptionCrc(stamped, "", expected));
    // Changing one Chinese character fails; so does another command size.
    std::string changed = stamped;
    changed.replace(changed.find("文"), 3, "字");
    EXPECT_FALSE(svc::checkDescriptionCrc(changed, "", expected));
    EXPECT_FALSE(svc::checkDescriptionCrc(stamped, "kesrmodule", expected));
    EXPECT_FALSE(svc::checkDescriptionCrc(stamped, "", ""));
    EXPECT_FALSE(svc::checkDescriptionCrc(stamped, "", "0" + expected));
    // A check text over 32767 bytes fails.
    const std::string big = std::string(32767, 'x') + "@CRC@";
    EXPECT_EQ(svc::stampDescription(big, "@CRC@"), "");
    // So does a text with a character GBK cannot hold.
    EXPECT_EQ(svc::descriptionCheckText("A\xF0\x9F\x98\x80@CRC@", "", "@CRC@"), "");
    EXPECT_EQ(svc::stampDescription("A\xF0\x9F\x98\x80@CRC@", "@CRC@"), "");
    // A command file of 0 bytes puts "0" in place of the value.
    writeFile("empty.exe", "");
    EXPECT_EQ(svc::commandFileSize("empty.exe"), 0);
    EXPECT_EQ(svc::commandFileSize(".\\kesrmodule"), 1234);
}

TEST_F(Splash, StaysTwoWholeSecondsFromTheStartOfLoading)
{
    using namespace std::chrono;
    struct Case { milliseconds load; int timer; };
    const Case cases[] = {{milliseconds(300), 2}, {milliseconds(1500), 1}, {milliseconds(2000), 0},
                          {milliseconds(5000), 0}};
    for (const Case& c : cases) {
        steady_clock::time_point t{};
        int calls = 0;
        w_system_splash::setClock([&] { return t + (calls++ == 0 ? milliseconds(0) : c.load); });
        w_system_splash w;
        w.ue_open();
        EXPECT_EQ(w.timerSeconds(), c.timer) << c.load.count();
        EXPECT_NE(gds_navigation_a, nullptr);
    }
}

TEST_F(Splash, OpensModallyAndClosesItself)
{
    using namespace std::chrono;
    steady_clock::time_point t{};
    int calls = 0;
    w_system_splash::setClock([&] { return t + (calls++ == 0 ? seconds(0) : seconds(3)); });
    w_system_splash w;
    EXPECT_EQ(rt::open(w), 1);
    EXPECT_FALSE(w.isOpen());
    EXPECT_EQ(w.p_splash.width(), w.width());
}

} // namespace
