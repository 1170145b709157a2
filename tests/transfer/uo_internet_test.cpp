// The transfer client object: its exchange files, its folder and the
// transfer context a window sets.
#include "runtime/installation.h"
#include "transfer/client/uo_internet.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(TransferClient, ConstructionAndContext)
{
    const fitest::TempFolder dir("fi_inet_");
    rt::setInstallDir(dir.string());
    {
        uo_internet inet;
        EXPECT_TRUE(fs::is_directory(dir / "uploadfile"));
        // In the envelope the documents themselves travel.
        EXPECT_EQ(inet.is_uploadzip, "upload.xml");
        EXPECT_EQ(inet.is_downloadzip, "download.xml");
        EXPECT_FALSE(inet.ib_initial);
        EXPECT_TRUE(inet.readtimeout);
        EXPECT_EQ(inet.il_readtimeout, 600);
        EXPECT_EQ(inet.il_deftimeout, 1);
        EXPECT_EQ(inet.is_webpos, "SkpDo");

        EXPECT_TRUE(inet.of_initial_value(1, 9, "661000000001", "", "某某运输公司", "440300000000000001A0", "税务局",
                                          "14403000000"));
        EXPECT_TRUE(inet.ib_initial);
        EXPECT_EQ(inet.ii_fpbm, 9);
        EXPECT_EQ(inet.is_dkdwdm, "440300000000000001A0");
        EXPECT_TRUE(inet.of_initial_value(2, 0, "", "", "", "", "", ""));
        EXPECT_EQ(inet.ii_swyy, 2);
        EXPECT_EQ(inet.is_skpbh, "");
        EXPECT_EQ(inet.is_swjgdm, "");
    }
    rt::setInstallDir("");
}
