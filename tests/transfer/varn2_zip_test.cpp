// Zip packing and unpacking, checked both ways with Info-ZIP's zip and unzip.
#include "tests/transfer/transfer_fixture.h"
#include "transfer/control/varn2.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using transfer_test::readAll;
using transfer_test::runProgram;
using transfer_test::TempFolder;
using transfer_test::writeAll;

namespace {

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (runProgram({"zip", "-v"}) != 0 || runProgram({"unzip", "-v"}) != 0)
            GTEST_SKIP() << "Info-ZIP zip and unzip are not installed (scripts/install-deps.sh installs them)";
    }
    TempFolder folder;
    Varn2 control{folder.path().string()};
    std::string at(const std::string& name) const { return (folder / name).string(); }
};

TEST_F(ZipTest, AddOneFileMakesASingleEntryArchiveThatUnzipReadsBack)
{
    std::string body = "<?xml version=\"1.0\" encoding=\"gbk\"?>\r";
    for (int i = 0; i < 2000; ++i)
        body += "line " + std::to_string(i) + "\r";
    writeAll(at("uploadfile/upload.xml"), body);
    ASSERT_TRUE(control.AddOneFile(at("uploadfile/upload.xml"), at("uploadfile/upload.zip")));
    std::string listing;
    ASSERT_EQ(runProgram({"unzip", "-Z1", at("uploadfile/upload.zip")}, &listing), 0);
    EXPECT_EQ(listing, "upload.xml\n");
    std::string verbose;
    runProgram({"unzip", "-v", at("uploadfile/upload.zip")}, &verbose);
    EXPECT_NE(verbose.find("Defl"), std::string::npos) << verbose;
    std::string content;
    ASSERT_EQ(runProgram({"unzip", "-p", at("uploadfile/upload.zip"), "upload.xml"}, &content), 0);
    EXPECT_EQ(content, body);

    // A second call replaces the archive: only the second file is in it.
    writeAll(at("other.xml"), "two");
    ASSERT_TRUE(control.AddOneFile(at("other.xml"), at("uploadfile/upload.zip")));
    ASSERT_EQ(runProgram({"unzip", "-Z1", at("uploadfile/upload.zip")}, &listing), 0);
    EXPECT_EQ(listing, "other.xml\n");
}

TEST_F(ZipTest, AMissingSourceGivesAValidEmptyArchiveAndAMissingFolderFails)
{
    ASSERT_TRUE(control.AddOneFile(at("nothing.xml"), at("empty.zip")));
    EXPECT_EQ(fs::file_size(at("empty.zip")), 22u);
    std::string out;
    EXPECT_NE(runProgram({"unzip", "-l", at("empty.zip")}, &out), 9) << out;   // 9: not a zip file
    EXPECT_NE(out.find("empty"), std::string::npos) << out;

    writeAll(at("a.xml"), "a");
    EXPECT_FALSE(control.AddOneFile(at("a.xml"), at("no/such/folder/a.zip")));
}

TEST_F(ZipTest, ExtraceFileUnpacksWhatZipMadeWithFoldersAndReplacesFiles)
{
    writeAll(at("src/sub/a.xml"), "alpha");
    writeAll(at("src/b.xml"), "beta");
    std::string out;
    ASSERT_EQ(runProgram({"sh", "-c", "cd '" + at("src") + "' && zip -q -r ../pack.zip sub b.xml"}, &out), 0) << out;
    writeAll(at("dest/b.xml"), "old content");
    ASSERT_TRUE(control.ExtraceFile(at("pack.zip"), at("dest"), ""));
    EXPECT_EQ(readAll(at("dest/sub/a.xml")), "alpha");
    EXPECT_EQ(readAll(at("dest/b.xml")), "beta");
}

TEST_F(ZipTest, ExtraceFileRefusesTextWrongPasswordAndDamage)
{
    writeAll(at("plain.txt"), "not a zip");
    EXPECT_FALSE(control.ExtraceFile(at("plain.txt"), at("dest1"), ""));
    EXPECT_FALSE(control.ExtraceFile(at("missing.zip"), at("dest1"), ""));

    writeAll(at("src/secret.xml"), std::string(3000, 's'));
    ASSERT_EQ(runProgram({"sh", "-c", "cd '" + at("src") + "' && zip -q -P right ../locked.zip secret.xml"}), 0);
    EXPECT_FALSE(control.ExtraceFile(at("locked.zip"), at("dest2"), "wrong"));
    EXPECT_FALSE(fs::exists(at("dest2/secret.xml")));
    ASSERT_TRUE(control.ExtraceFile(at("locked.zip"), at("dest3"), "right"));
    EXPECT_EQ(readAll(at("dest3/secret.xml")), std::string(3000, 's'));
}

TEST_F(ZipTest, EntriesThatClimbAreAbsoluteOrLinksAreRefusedBeforeAnythingIsWritten)
{
    // python's zipfile writes the entry names as given.
    const std::string make = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w')
z.writestr('good.xml', 'fine')
z.writestr(sys.argv[2], 'evil')
z.close()
)";
    writeAll(at("make.py"), make);
    for (const std::string name : {"../escape.xml", "sub/../../escape.xml", "/tmp/abs-escape.xml", "..\\escape.xml"}) {
        ASSERT_EQ(runProgram({"python3", at("make.py"), at("bad.zip"), name}), 0);
        EXPECT_FALSE(control.ExtraceFile(at("bad.zip"), at("dest/inner"), "")) << name;
        EXPECT_FALSE(fs::exists(at("dest/escape.xml"))) << name;
        EXPECT_FALSE(fs::exists(at("dest/inner/good.xml"))) << name;
    }

    fs::create_directories(at("links"));
    fs::create_symlink("/etc/passwd", at("links/pw"));
    ASSERT_EQ(runProgram({"sh", "-c", "cd '" + at("links") + "' && zip -q -y ../link.zip pw"}), 0);
    EXPECT_FALSE(control.ExtraceFile(at("link.zip"), at("dest/l"), ""));
    EXPECT_FALSE(fs::exists(at("dest/l/pw")));
}

} // namespace
