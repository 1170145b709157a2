// The module's start settings: defaults from the table directory and the
// printed form, and a value that is present but unusable stops the start.
#include "invoice/module_globals.h"
#include "invoice/module_settings.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace fiinvoice;
namespace fs = std::filesystem;

namespace {

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override { file_ = (dir_ / "kesrmodule.ini").string(); }

    void write(const std::string& body)
    {
        std::ofstream(file_) << "[MODULE]\n" << body;
    }

    fitest::TempFolder dir_{"fi_settings_"};
    std::string file_;
};

} // namespace

TEST_F(SettingsFile, DefaultsComeFromColumnWidthsAndThePrintedForm)
{
    std::string error;
    const auto s = readModuleSettings(file_, error);  // no file at all
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->numQtxm1, 18);
    EXPECT_EQ(s->numQtxm2, 18);
    EXPECT_EQ(s->limit("len_shrmc"), 255);
    EXPECT_EQ(s->limit("len_shrdm"), 100);
    EXPECT_EQ(s->limit("len_tpr"), 100);   // payee and reviewer columns are 100 wide
    EXPECT_EQ(s->limit("len_qtxm11"), 255);
    EXPECT_EQ(s->skmWidth, 40);            // a line of the forms' code block
    EXPECT_EQ(s->kplx, "0");
    EXPECT_FALSE(s->test);
    for (const auto& l : s->limits) EXPECT_GT(l.value, 0) << l.key;
}

TEST_F(SettingsFile, ValuesAreReadAndApplied)
{
    write("kplx=1\nnum_qtxm1 = 10\nlen_bz=120\nxmlx_qtxm1=03\ntest=1\nfpbm=A0009\nlinkchar=--\n");
    std::string error;
    const auto s = readModuleSettings(file_, error);
    ASSERT_TRUE(s) << error;
    applyModuleSettings(*s);
    EXPECT_EQ(gs_kplx, "1");
    EXPECT_EQ(gi_num_qtxm1, 10);
    EXPECT_EQ(gi_len_bz, 120);
    EXPECT_EQ(gi_len_czch, 255);
    EXPECT_EQ(gs_xmlx_qtxm1, "03");
    EXPECT_TRUE(gb_test);
    EXPECT_EQ(gs_fpbm, "A0009");
    EXPECT_EQ(gs_linkchar, "--");
}

TEST_F(SettingsFile, InvalidValuesStopTheStartWithTheKeyNamed)
{
    struct Case { const char* line; const char* key; };
    const Case cases[] = {
        {"num_qtxm1=0\n", "num_qtxm1"},          // would allow no fee line at all
        {"num_qtxm1=19\n", "num_qtxm1"},         // more lines than the printed form holds
        {"num_qtxm2=\n", "num_qtxm2"},           // present but empty is no silent default
        {"len_shrmc=abc\n", "len_shrmc"},
        {"len_shrdm=101\n", "len_shrdm"},        // wider than its column
        {"len_tpr=-5\n", "len_tpr"},
        {"skm_width=0\n", "skm_width"},
        {"kplx=2\n", "kplx"},
        {"test=yes\n", "test"},
        {"xmlx_qtxm1=123456789012345678901\n", "xmlx_qtxm1"},
        {"fpbm=../x\n", "fpbm"},                 // names a file: no path parts
    };
    for (const Case& c : cases) {
        write(c.line);
        std::string error;
        EXPECT_FALSE(readModuleSettings(file_, error)) << c.line;
        EXPECT_NE(error.find(c.key), std::string::npos) << error;
        EXPECT_NE(error.find("无效"), std::string::npos) << error;
    }
}
