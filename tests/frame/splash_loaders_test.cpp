// The splash's second set of loaders: ".\iniA\" registers modules in store A,
// ".\iniB\" adds the entries of registered modules; and the base-36 text.
#include "frame/frame_globals.h"
#include "frame/navigation.h"
#include "frame/w_system_splash.h"
#include "frame_fixture.h"
#include "runtime/profile.h"

#include <cstdint>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

class SplashLoaders : public FrameInstallation {
protected:
    void SetUp() override
    {
        FrameInstallation::SetUp();
        writeFile("kesrmodule", std::string(1234, 'x'));
        gds_navigation_a = std::make_unique<rt::DataStore>(frm::d_x_data_navigation());
        gds_navigation_h = std::make_unique<rt::DataStore>(frm::d_x_data_navigation());
        gds_navigation_k = std::make_unique<rt::DataStore>(frm::d_x_data_navigation());
        gds_navigation_n = std::make_unique<rt::DataStore>(frm::d_x_data_navigation());
    }
    void setStyle(const std::string& style)
    {
        rt::setProfileString((dir / "ini" / "config.ini").string(), "TOLVMERN", "Style", style);
    }
    w_system_splash w;
};

TEST_F(SplashLoaders, BaseThirtySixTextOfSevenDigits)
{
    const std::int64_t p7 = 78364164096LL;   // 36 to the 7th power
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "AAAAAAA"}, {1, "AAAAAAB"},       {25, "AAAAAAZ"},      {26, "AAAAAA0"},     {35, "AAAAAA9"},
        {36, "AAAAABA"}, {1000, "AAAAA12"},   {p7 - 1, "9999999"},  {p7, "AAAAAAA"},     {p7 + 1, "AAAAAAB"},
        {-1, "CGE2Q2P"},                      // the 64-bit pattern of -1, never a character outside the alphabet
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(w.wf_itoz(n), text) << n;
}

TEST_F(SplashLoaders, TwoFolderPassRegistersInAAndAddsEntriesFromB)
{
    setStyle("2");
    const std::vector<std::string> entries = {"扩展|02|h|w_h", "基础|01|K|w_k", "系统|03|n|w_n", "发票|04|A|w_a", "无|05||w_x"};
    writeDescription("iniA/A0001.xml", descriptionXml("A0001", "1", {}, entries));
    writeDescription("iniA/a0002.XML", descriptionXml("A0002", "2"));
    writeDescription("iniA/A0003.xml", descriptionXml("A0003", "A"));
    writeDescription("iniA/A0004.xml", descriptionXml("A0005", "1"));        // not named after its code
    writeDescription("iniA/A0006.xml", descriptionXml("A0006", "1"), false); // never stamped
    writeDescription("iniA/Q'1.xml", descriptionXml("Q'1", "1"));
    writeDescription("iniB/A0001.xml", descriptionXml("A0001", "1", {}, entries));
    writeDescription("iniB/A0002.xml", descriptionXml("A0002", "2", {}, {"二|01|H|w_2"}));
    writeDescription("iniB/B0009.xml", descriptionXml("B0009", "1", {}, {"未|01|H|w_9"}));   // not registered
    writeDescription("iniB/A0002x.xml", descriptionXml("A0002", "2", {}, {"错|01|H|w_x"}));  // wrong name
    writeDescription("iniB/A0003.xml", descriptionXml("A0003", "1", {}, {"三|01|H|w_3"}));   // user type differs
    writeDescription("iniB/Q'1.xml", descriptionXml("Q'1", "1", {}, {"引|01|K|w_q"}));
    const fs::path before = fs::current_path();
    gds_navigation_a->insertrow(0);   // the pass starts from empty stores

    w.wf_read_data0();

    EXPECT_EQ(gs_type, "1");
    EXPECT_EQ(fs::current_path(), before);
    std::set<std::string> codes;
    for (long r = 1; r <= gds_navigation_a->rowcount(); ++r) {
        codes.insert(gds_navigation_a->getitemstring(r, "xmlcode"));
        EXPECT_EQ(gds_navigation_a->getitemstring(r, "auxiname"), "");   // store A never gets entries here
    }
    EXPECT_EQ(codes, (std::set<std::string>{"A0001", "A0002", "Q'1"}));
    ASSERT_EQ(gds_navigation_h->rowcount(), 2);
    std::set<std::string> hNames = {gds_navigation_h->getitemstring(1, "auxiname"), gds_navigation_h->getitemstring(2, "auxiname")};
    EXPECT_EQ(hNames, (std::set<std::string>{"扩展", "二"}));
    EXPECT_EQ(gds_navigation_h->getitemstring(1, "auxitype"), "H");
    ASSERT_EQ(gds_navigation_k->rowcount(), 2);                          // A0001's K and Q'1's k
    ASSERT_EQ(gds_navigation_n->rowcount(), 1);
    EXPECT_EQ(gds_navigation_n->getitemstring(1, "auxitype"), "N");
    EXPECT_EQ(gds_navigation_n->getitemstring(1, "use"), "0");
    EXPECT_EQ(gds_navigation_n->getitemstring(1, "other"), "");
    EXPECT_FALSE(gds_navigation_n->getitemstring(1, "crc").empty());
    EXPECT_EQ(messages.callCount(), 0u);

    // Style "0" stays "0", and both folders are still read.
    setStyle("0");
    w.wf_read_data0();
    EXPECT_EQ(gs_type, "0");
    EXPECT_EQ(gds_navigation_a->rowcount(), 3);
    EXPECT_EQ(gds_navigation_h->rowcount(), 2);
}

TEST_F(SplashLoaders, SecondFolderAloneFillsNothing)
{
    setStyle("0");
    writeDescription("iniB/A0001.xml", descriptionXml("A0001", "1", {}, {"扩展|02|H|w_h"}));
    w.wf_read_data0();
    EXPECT_EQ(gds_navigation_a->rowcount(), 0);
    EXPECT_EQ(gds_navigation_h->rowcount(), 0);
}

TEST_F(SplashLoaders, FourStoreReaderReadsAsTheStandardFolderReader)
{
    writeDescription("iniA/A0001.xml", descriptionXml("A0001", "1", {}, {"扩展|02|H|w_h"}));
    writeDescription("iniA/A0002.xml", descriptionXml("A0002", "2", {}, {"二|02|H|w_h"}));
    for (const char* f : {".\\iniA\\A0001.xml", ".\\iniA\\A0002.xml"})
        w.wf_read_xml(*gds_navigation_a, *gds_navigation_h, *gds_navigation_k, *gds_navigation_n, f);
    ASSERT_EQ(gds_navigation_a->rowcount(), 1);
    EXPECT_EQ(gds_navigation_a->getitemstring(1, "xmlcode"), "A0001");
    EXPECT_EQ(gds_navigation_h->rowcount(), 1);
    // Reading a file twice appends its rows twice.
    w.wf_read_xml(*gds_navigation_a, *gds_navigation_h, *gds_navigation_k, *gds_navigation_n, ".\\iniA\\A0001.xml");
    EXPECT_EQ(gds_navigation_h->rowcount(), 2);
}

} // namespace
