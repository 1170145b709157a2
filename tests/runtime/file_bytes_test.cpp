#include "runtime/file_bytes.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using rt::FileBytes;

namespace {

TEST(FileBytes, ReadsWholeFilesAndTellsMissingFromUnreadable)
{
    fitest::TempFolder tmp("fi_fb_");
    const std::string binary("a\r\nb\0c\xff", 7);
    fitest::writeBytes(tmp / "data.bin", binary);
    fitest::writeBytes(tmp / "empty.ini", "");
    fs::create_directory(tmp / "folder.ini");

    struct Case {
        const char* name;
        FileBytes::Status status;
        std::string bytes;
    } cases[] = {
        {"data.bin", FileBytes::Status::Read, binary},
        {"empty.ini", FileBytes::Status::Read, ""},
        {"missing.ini", FileBytes::Status::Missing, ""},
        {"nofolder/x.ini", FileBytes::Status::Missing, ""},
        {"data.bin/x.ini", FileBytes::Status::Missing, ""},
        {"folder.ini", FileBytes::Status::Failed, ""},
    };
    for (const Case& c : cases) {
        FileBytes f = rt::readFileBytes((tmp / c.name).string());
        EXPECT_EQ(f.status, c.status) << c.name;
        EXPECT_EQ(f.bytes, c.bytes) << c.name;
    }
}

TEST(FileBytes, ReplacingKeepsPermissionsAndLeavesNoTemporary)
{
    fitest::TempFolder tmp("fi_fb_");
    const std::string file = (tmp / "a.xml").string();
    ASSERT_TRUE(rt::replaceFileBytes(file, "first"));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(rt::replaceFileBytes(file, "second, longer"));
    EXPECT_EQ(fitest::readBytes(file), "second, longer");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(rt::replaceFileBytes((tmp / "nofolder" / "a.xml").string(), "x"));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp.path()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"a.xml"});
}

} // namespace
