// The device texts of an invoice upload, read from simulated disks through
// the module's global device session.
#include "device/nvo_skpcmd_inherit.h"
#include "runtime/datetime.h"
#include "runtime/gui/application.h"
#include "runtime/gui/window.h"
#include "sim/disk/faults.h"
#include "sim/disk/setup.h"
#include "tests/transfer/client_fixture.h"

namespace {

const char* kDisk = "661000000001";

std::string daysAgo(int n) { return rt::Date::today().addDays(-n).format("YYYYMMDD"); }

simdisk::DiskSpec recentSpec(int daysBack, const std::string& end = "20991231")
{
    simdisk::DiskSpec s;
    s.diskNumber = kDisk;
    s.startDate = daysAgo(daysBack);
    s.issueEndDate = end;
    s.stock = 5;
    return s;
}

class DeviceDataTest : public ClientTest {
protected:
    explicit DeviceDataTest(simdisk::DiskSpec spec = recentSpec(3)) : disks(spec) {}
    void SetUp() override
    {
        ClientTest::SetUp();
        rt::ensureApplication();
        disks.useForThisProcess();
        gnvo_skpcmd().setPinPrompt([](str_opendisk& r, const std::string&) { r.value = -1; });
        gnvo_skpcmd().of_initial_datastore();
        gnvo_skpcmd().of_insert_row(kDisk, 0, 1, "88888888");
        client = makeClient();
        client->of_initial_value(1, 9, kDisk, "", "", "440300000000000001A0", "", "");
    }
    simdisk::TempSimDisk disks;
    std::unique_ptr<uo_internet> client;
};

class EndedPeriodTest : public DeviceDataTest {
protected:
    EndedPeriodTest() : DeviceDataTest(recentSpec(10, daysAgo(5))) {}
};

TEST_F(EndedPeriodTest, APeriodThatEndedStopsAtItsEndDate)
{
    std::string sq;
    ASSERT_TRUE(client->of_read_uploadfpmx_sq(sq, true)) << messages.lastCall().text;
    EXPECT_EQ(sq, daysAgo(10) + daysAgo(5));
    std::string details = "keep";
    ASSERT_TRUE(client->of_read_uploadfpmx_fpmx(details, true)) << messages.lastCall().text;
    EXPECT_EQ(details, "");
}

TEST_F(DeviceDataTest, PeriodRunsToTodayAndTheOtherTextsComeFromTheDisk)
{
    std::string sq = "keep";
    ASSERT_TRUE(client->of_read_uploadfpmx_sq(sq, true)) << messages.lastCall().text;
    EXPECT_EQ(sq, rt::Date::today().addDays(-3).format("YYYYMMDD") + rt::Date::today().format("YYYYMMDD"));

    std::string sections, block, other = "x", signature, details = "keep";
    ASSERT_TRUE(client->of_read_uploadfpmx_fpdxx(sections, true)) << messages.lastCall().text;
    EXPECT_FALSE(sections.empty());
    ASSERT_TRUE(client->of_read_uploadfpmx_szfphz(0, 0, block, true)) << messages.lastCall().text;
    ASSERT_TRUE(client->of_read_uploadfpmx_qtxx(0, "", other, true));
    EXPECT_EQ(other, "");
    ASSERT_TRUE(client->of_read_uploadfpmx_fphz(signature, true)) << messages.lastCall().text;
    EXPECT_FALSE(signature.empty());
    ASSERT_TRUE(client->of_read_uploadfpmx_fpmx(details, true)) << messages.lastCall().text;
    EXPECT_EQ(details, "");   // nothing issued in the window
    EXPECT_EQ(messages.callCount(), 0u);
}

TEST_F(DeviceDataTest, ADayWhoseDetailsCannotBeReadFailsTheGatheringAndNamesIt)
{
    simdisk::injectRefusal(disks.taxControl(), 0x0E, 0x09, 0xD1, 0x01);
    std::string details = "keep";
    EXPECT_FALSE(client->of_read_uploadfpmx_fpmx(details, true));
    EXPECT_EQ(details, "keep");
    ASSERT_EQ(messages.callCount(), 1u);
    EXPECT_NE(messages.lastCall().text.find(rt::Date::today().addDays(-3).toString()), std::string::npos)
        << messages.lastCall().text;
    EXPECT_EQ(rt::setpointer(rt::Pointer::Arrow), rt::Pointer::Arrow);
}

} // namespace
