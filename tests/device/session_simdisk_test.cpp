// The device session on simulated disks, through the device library and the
// simulated reader library: PIN refusals as the disk counts them, and what is
// left open after a failed command.
#include "device/nvo_skpcmd_inherit.h"
#include "runtime/messagebox.h"
#include "sim/disk/faults.h"
#include "sim/disk/setup.h"
#include "tests/device/session_simdisk_fixture.h"

#include <gtest/gtest.h>

namespace {

const char* kDisk = "661000000001";
const char* kReporting = "671000000001";

using SessionSimDisk = SessionOnSimDisks<nvo_skpcmd_inherit>;

TEST_F(SessionSimDisk, AWrongCachedPinShowsTheAttemptsTheDiskLeaves)
{
    session.of_insert_row(kDisk, 0, 1, "11111111");
    typed = "88888888";
    std::string clock, raw, info;
    ASSERT_EQ(session.of_public_getclock(true, true, kDisk, 0, 1, 9, clock, raw, false, info), 1) << info;
    EXPECT_EQ(clock.size(), 20u);
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_NE(hints[0].find("还有 4 次输入口令机会"), std::string::npos) << hints[0];
    ASSERT_EQ(session.ids_disk->rowcount(), 1);
    EXPECT_EQ(session.ids_disk->getitemstring(1, "passwd"), "88888888");
    EXPECT_EQ(boxes.callCount(), 0u);
    EXPECT_FALSE(wasOpen(0));
}

TEST_F(SessionSimDisk, AFailedCommandLeavesNoUnitOpenWhenTheCloseWasAsked)
{
    session.of_insert_row(kDisk, 0, 1, "88888888");
    session.of_insert_row(kReporting, 1, 1, "88888888");
    // The clock read (command 04) is refused once by each disk.
    simdisk::injectRefusal(disks.taxControl(), 0x04, 0x09, 0xD1, 0x06);
    simdisk::injectRefusal(disks.reporting(), 0x84, 0x09, 0xD1, 0x06);
    for (int type : {0, 1}) {
        std::string clock = "keep", raw, info;
        EXPECT_EQ(session.of_public_getclock(true, true, "", type, 1, 9, clock, raw, false, info), 0) << type;
        EXPECT_FALSE(info.empty()) << type;
        EXPECT_FALSE(wasOpen(type)) << type;
    }

    // A chain keeps the disk open until its last call closes it.
    std::string clock, raw, info;
    ASSERT_EQ(session.of_public_getclock(true, false, "", 0, 1, 9, clock, raw, false, info), 1) << info;
    ASSERT_EQ(session.of_public_getclock(false, true, "", 0, 1, 9, clock, raw, false, info), 1) << info;
    EXPECT_FALSE(wasOpen(0));
    // and a call that keeps it open does leave it open.
    ASSERT_EQ(session.of_public_getclock(true, false, "", 0, 1, 9, clock, raw, false, info), 1) << info;
    EXPECT_TRUE(wasOpen(0));
}

TEST_F(SessionSimDisk, AnotherDiskThanTheOneExpectedIsRefusedAndNotLeftOpen)
{
    session.of_insert_row(kDisk, 0, 1, "88888888");
    std::string opened, info;
    EXPECT_EQ(session.of_public_opendisk("661000000099", 0, 1, 9, opened, false, info), -1);
    EXPECT_EQ(info, "请联接编号为的 661000000099 税控盘！");
    EXPECT_FALSE(wasOpen(0));
    EXPECT_TRUE(hints.empty());
}

}  // namespace
