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

TEST_F(ZipTest, AnArchiveThatUnpacksPastTheBoundIsRefused)
{
    writeAll(folder / "ini" / "config.ini", "[VARN2]\r\nMaxUnpackedKB=64\r\n");
    // Entries of zeros, deflated to almost nothing; the second argument
    // names entry sizes in bytes. With "lie" every entry says it holds 1 byte.
    const std::string make = R"(
import sys, zipfile, struct
sizes = [int(x) for x in sys.argv[2].split(',')]
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for i, n in enumerate(sizes):
        z.writestr('e%d.bin' % i, b'\0' * n)
if len(sys.argv) > 3:
    data = bytearray(open(sys.argv[1], 'rb').read())
    for sig, at in ((b'PK\x03\x04', 22), (b'PK\x01\x02', 24)):
        p = data.find(sig)
        while p >= 0:
            data[p + at:p + at + 4] = struct.pack('<I', 1)
            p = data.find(sig, p + 4)
    open(sys.argv[1], 'wb').write(data)
)";
    writeAll(at("make.py"), make);
    const std::string refused = "压缩文件解压后超过了64 KB的上限，已拒绝解压";
    struct Case {
        const char* sizes;
        bool lie;
        bool fits;
    };
    const Case cases[] = {
        {"65536", false, true},
        {"30000,35536", false, true},
        {"1048576", false, false},      // 1 MiB of zeros in about 1 KiB
        {"40000,40000", false, false},  // each fits, together they do not
        {"1048576", true, false},       // says 1 byte, holds 1 MiB
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string zip = at("c" + std::to_string(n) + ".zip");
        const std::string dest = at("dest" + std::to_string(n++));
        std::vector<std::string> argv{"python3", at("make.py"), zip, c.sizes};
        if (c.lie)
            argv.push_back("lie");
        ASSERT_EQ(runProgram(argv), 0) << c.sizes;
        EXPECT_LT(fs::file_size(zip), 4096u) << c.sizes;
        control.GetHttpToFile("file:///nowhere", at("nowhere"));   // another last error in between
        const bool ok = control.ExtraceFile(zip, dest, "");
        EXPECT_EQ(ok, c.fits) << c.sizes;
        std::uintmax_t written = 0;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dest, ec))
            written += e.is_regular_file() ? e.file_size() : 0;
        EXPECT_LE(written, 64u * 1024) << c.sizes;
        if (!c.fits) {
            EXPECT_EQ(control.lastError(), refused) << c.sizes;
            EXPECT_FALSE(fs::exists(dest + "/e0.bin.part")) << c.sizes;
        }
    }
}

} // namespace
