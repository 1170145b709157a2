// The helper exports of the text cipher library, and the fixed-disk scan
// behind GetUSBFile on a mount table of our own.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "mordax_test_support.h"
#include "libs/mordax/fixed_drives.h"

namespace {

using mordax_test::Library;

class Helpers : public mordax_test::Installation {
 protected:
  std::string Write(const std::string& name, const std::string& content) {
    const auto p = dir_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }
};

TEST_F(Helpers, ReadBinaryFile) {
  char out[64];
  ASSERT_EQ(Library().ReadBinaryFile(Write("a.bin", std::string("\x00\x7f\xff" "A", 4)).c_str(), out, sizeof out), 0);
  EXPECT_STREQ(out, "007fff41");
  ASSERT_EQ(Library().ReadBinaryFile(Write("empty.bin", "").c_str(), out, sizeof out), 0);
  EXPECT_STREQ(out, "");
  std::strcpy(out, "kept");
  EXPECT_EQ(Library().ReadBinaryFile((dir_ / "missing.bin").c_str(), out, sizeof out), -1);
  EXPECT_STREQ(out, "kept");
  EXPECT_EQ(Library().ReadBinaryFile(dir_.c_str(), out, sizeof out), -1);  // a folder is not a file
  const std::string ten = Write("ten.bin", "0123456789");
  EXPECT_EQ(Library().ReadBinaryFile(ten.c_str(), out, 20), -2);  // needs 21
  EXPECT_STREQ(out, "");
  EXPECT_EQ(Library().ReadBinaryFile(ten.c_str(), out, 21), 0);
  EXPECT_STREQ(out, "30313233343536373839");
}

TEST_F(Helpers, ReadBinaryFileRefusesAFifoWithoutWaiting) {
  const auto fifo = dir_ / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  char out[64];
  std::strcpy(out, "kept");
  EXPECT_EQ(mordax_test::WithinSeconds(fifo, [&] { return Library().ReadBinaryFile(fifo.c_str(), out, sizeof out); }),
            -1);
  EXPECT_STREQ(out, "kept");
}

// A room claimed far larger than memory can back: the allocation fails inside
// the library and comes out as its failure result, never as an exception.
TEST_F(Helpers, ReadBinaryFileTooBigForMemoryFailsWithAnEmptyRoom) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer stops on the oversized allocation itself";
#endif
  const std::string path = Write("sparse.bin", "");
  ASSERT_EQ(truncate(path.c_str(), off_t(1) << 43), 0);
  char out[16] = "kept";
  EXPECT_EQ(Library().ReadBinaryFile(path.c_str(), out, SIZE_MAX), -1);
  EXPECT_STREQ(out, "");
}

TEST_F(Helpers, Asc2Str) {
  char out[16];
  ASSERT_EQ(Library().Asc2Str("414243", out, sizeof out), 0);
  EXPECT_STREQ(out, "ABC");
  std::memset(out, 0x55, sizeof out);  // an odd last digit does not pick up old bytes
  ASSERT_EQ(Library().Asc2Str("414", out, sizeof out), 0);
  EXPECT_EQ(std::string(out, 3), std::string("A\x04\0", 3));
  ASSERT_EQ(Library().Asc2Str("4a4A", out, sizeof out), 0);
  EXPECT_STREQ(out, "JJ");
  EXPECT_EQ(Library().Asc2Str("414243", out, 3), -1);  // needs 4
  EXPECT_STREQ(out, "");
}

TEST_F(Helpers, BHex2Int) {
  struct Case {
    const char* hex;
    int value;
  } cases[] = {{"FFFFFFFF", -1},         {"ffffffff", -1}, {"100000000", 0}, {"", 0},
               {"7fffffff", 0x7fffffff}, {"1A", 26},       {" ", -23},       {"123456789", 0x23456789}};
  for (const auto& c : cases) EXPECT_EQ(Library().BHex2Int(c.hex), c.value) << c.hex;
}

TEST_F(Helpers, GetUSBFileRefusesUnknownKinds) {
  char out[8] = "kept";
  EXPECT_EQ(Library().GetUSBFile(4, out, sizeof out), 0);
  EXPECT_STREQ(out, "kept");
}

TEST_F(Helpers, FixedDisksOnlyAndInMountTableOrder) {
  for (const char* d : {"a", "b", "c", "d", "e f", "g"}) std::filesystem::create_directories(dir_ / d);
  Write("b/SBSY.BIN", "x");        // removable stick
  Write("c/SBSY.BIN", "x");        // optical disc
  Write("d/SBSY.BIN", "x");        // network share
  Write("e f/SBSY.BIN", "x");      // fixed disk whose mount point has a blank
  Write("g/SBSY.BIN", "x");        // a later fixed disk
  Write("a/FPSYSY.BIN", "x");
  const std::string d = dir_.string();
  const std::string table =
      "proc /proc proc rw 0 0\n"
      "tmpfs " + d + "/t tmpfs rw 0 0\n"
      "/dev/sda1 " + d + "/a ext4 rw 0 0\n"
      "/dev/sdb1 " + d + "/b vfat rw 0 0\n"
      "/dev/sr0 " + d + "/c iso9660 ro 0 0\n"
      "server:/share " + d + "/d nfs4 rw 0 0\n"
      "/dev/loop3 " + d + "/g squashfs ro 0 0\n"
      "/dev/sda2 " + d + "/e\\040f ext4 rw 0 0\n"
      "/dev/nvme0n1p1 " + d + "/g xfs rw 0 0\n";
  const auto mounts = mordax::ParseMountTable(table);
  ASSERT_EQ(mounts.size(), 9u);
  EXPECT_EQ(mounts[7].mountPoint, d + "/e f");
  const auto roots = mordax::FixedDiskRoots(mounts, [](const std::string& src) { return src == "/dev/sdb1"; });
  EXPECT_EQ(roots, (std::vector<std::string>{d + "/a/", d + "/e f/", d + "/g/"}));
  EXPECT_EQ(mordax::FindMarkerRoot(0, roots), d + "/e f/");
  EXPECT_EQ(mordax::FindMarkerRoot(3, roots), d + "/a/");
  EXPECT_EQ(mordax::FindMarkerRoot(1, roots), std::nullopt);
  EXPECT_EQ(mordax::FindMarkerRoot(4, roots), std::nullopt);
  EXPECT_STREQ(mordax::MarkerFileName(2), "RJYSY.BIN");
}

}  // namespace
