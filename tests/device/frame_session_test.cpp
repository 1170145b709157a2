// The frame's device session: every wrapper opens the disk itself, the
// reporting disk is opened without an invoice type, and the PIN cache is
// the session's own. Scripted device answers show what each wrapper calls;
// the simulated disks show the PIN cache at work.
#include "device/nvo_skpcmd.h"
#include "runtime/messagebox.h"
#include "sim/disk/setup.h"
#include "tests/device/session_simdisk_fixture.h"
#include "tests/device/skpcmd_fake.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using OptInt = nvo_skpcmd::OptInt;
const char* kDisk = "661000000001";

// A session on scripted answers with the PIN of both disks cached.
struct Rig {
    FakeSkp fake;
    nvo_skpcmd session{fake};
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};
    int prompts = 0;

    Rig()
    {
        session.of_initial_datastore();
        session.of_insert_row(kDisk, 0, 1, "88888888");
        session.of_insert_row(kDisk, 1, 1, "88888888");
        session.setPinPrompt([this](str_opendisk& r, const std::string&) {
            ++prompts;
            r.value = -1;
        });
    }
    void diskAnswers() { fake.script("opendisk", 0, std::string(kDisk) + "0102"); }
};

struct WrapperCase {
    const char* name;
    std::function<int(nvo_skpcmd&, bool close, std::string& info)> call;
    int device;               // the device type opened and closed
    bool selectsInvoiceType;  // the opening selects invoice type 9
    const char* command;      // the device library function the operation calls
    const char* commandCall;  // the whole logged call on success ("" not checked)
};

const std::vector<WrapperCase>& wrapperCases()
{
    static const std::vector<WrapperCase> cases = {
        {"of_csp_readctldata",
         [](nvo_skpcmd& s, bool close, std::string& info) {
             std::string data;
             return s.of_csp_readctldata(close, "440300000000000001A0", "", 1, 9, data, false, info);
         },
         1, false, "readctldata", "readctldata 661000000001 9"},
        {"of_csp_writedeclaredata",
         [](nvo_skpcmd& s, bool close, std::string& info) {
             std::string bssj = "ABCD";
             return s.of_csp_writedeclaredata(close, "440300000000000001A0", kDisk, 1, 9, 0, bssj, false, info);
         },
         1, false, "writedeclaredata", "writedeclaredata 0 ABCD"},
        {"of_csp_writecheckinvodetail",
         [](nvo_skpcmd& s, bool close, std::string& info) {
             std::string fpmx = "0011";
             return s.of_csp_writecheckinvodetail(close, "440300000000000001A0", "", 1, fpmx, false, info);
         },
         1, false, "writecheckinvodetail", "writecheckinvodetail 0011"},
        {"of_public_getclock on the reporting disk",
         [](nvo_skpcmd& s, bool close, std::string& info) {
             std::string clock, raw;
             return s.of_public_getclock(close, "", 1, 1, 9, clock, raw, false, info);
         },
         1, false, "getclock", "getclock 1"},
        {"of_public_queryspace on the tax-control disk",
         [](nvo_skpcmd& s, bool close, std::string& info) {
             long long space = 0;
             return s.of_public_queryspace(close, kDisk, 0, 1, 9, space, false, info);
         },
         0, true, "queryspace", "queryspace 0"},
        {"of_public_getdiskversion",
         [](nvo_skpcmd& s, bool close, std::string& info) {
             std::string edition;
             bool isNew = false;
             return s.of_public_getdiskversion(close, "", 0, 1, 9, edition, isNew, false, info);
         },
         0, true, "getdiskversion", "getdiskversion 0 661000000001"},
        {"of_skp_queryinvosection",
         [](nvo_skpcmd& s, bool close, std::string& info) {
             std::string sections;
             return s.of_skp_queryinvosection(close, "", 1, 9, sections, false, false, info);
         },
         0, true, "queryinvosection", "queryinvosection"},
        {"of_skp_queryallinvotype (seven arguments)",
         [](nvo_skpcmd& s, bool close, std::string& info) {
             std::string types;
             return s.of_skp_queryallinvotype(close, "", 1, 9, types, false, info);
         },
         0, true, "queryallinvotype", "queryallinvotype"},
        {"of_skp_makeoutinvo",
         [](nvo_skpcmd& s, bool close, std::string& info) {
             std::string skm;
             return s.of_skp_makeoutinvo(close, "440300000000000001A0", "", 1, 9, 1, "1", "rec", skm, false, info);
         },
         0, true, "makeoutinvo", "makeoutinvo 1 1 rec"},
        {"of_skp_blankoutinvo",
         [](nvo_skpcmd& s, bool close, std::string& info) {
             return s.of_skp_blankoutinvo(close, "440300000000000001A0", "", 1, 9, "rec", false, info);
         },
         0, true, "blankoutinvo", "blankoutinvo rec"},
    };
    return cases;
}

TEST(FrameSession, EveryWrapperOpensRunsAndClosesOnlyWhenAsked)
{
    for (const WrapperCase& c : wrapperCases()) {
        SCOPED_TRACE(c.name);
        const std::string open = "opendisk " + std::to_string(c.device);
        const std::string close = "closedisk " + std::to_string(c.device);
        {   // done, closed
            Rig rig;
            rig.diskAnswers();
            std::string info;
            EXPECT_EQ(c.call(rig.session, true, info), 1) << info;
            EXPECT_EQ(rig.fake.calls.front(), open);
            EXPECT_EQ(rig.fake.count("selectinvotype 9"), c.selectsInvoiceType ? 1u : 0u);
            EXPECT_EQ(rig.fake.count("selectinvotype"), c.selectsInvoiceType ? 1u : 0u);
            EXPECT_EQ(rig.fake.count(c.commandCall), 1u);
            EXPECT_EQ(rig.fake.calls.back(), close);
            EXPECT_EQ(rig.prompts, 0);
        }
        {   // done, left open
            Rig rig;
            rig.diskAnswers();
            std::string info;
            EXPECT_EQ(c.call(rig.session, false, info), 1) << info;
            EXPECT_EQ(rig.fake.count("closedisk"), 0u);
        }
        {   // the opening is refused: nothing runs, nothing is closed
            Rig rig;
            rig.fake.script("opendisk", -1);
            std::string info;
            EXPECT_EQ(c.call(rig.session, true, info), 0);
            EXPECT_EQ(rig.fake.count(c.command), 0u);
            EXPECT_EQ(rig.fake.count("closedisk"), 0u);
            EXPECT_FALSE(info.empty());
        }
        for (bool closeAfter : {true, false}) {   // the operation is refused
            Rig rig;
            rig.diskAnswers();
            rig.fake.script(c.command, -2);
            std::string info;
            EXPECT_EQ(c.call(rig.session, closeAfter, info), 0);
            EXPECT_NE(info.find("通讯错误"), std::string::npos) << info;
            EXPECT_EQ(rig.fake.count("closedisk"), closeAfter ? 1u : 0u);
            if (closeAfter) {
                EXPECT_EQ(rig.fake.calls.back(), close);
            }
        }
    }
}

TEST(FrameSession, EveryCallOpensAgainEvenWhenTheLastLeftTheDiskOpen)
{
    Rig rig;
    rig.diskAnswers();
    std::string clock, raw, info;
    ASSERT_EQ(rig.session.of_public_getclock(false, "", 0, 1, 9, clock, raw, false, info), 1) << info;
    ASSERT_EQ(rig.session.of_public_getclock(true, "", 0, 1, 9, clock, raw, false, info), 1) << info;
    EXPECT_EQ(rig.fake.count("opendisk 0"), 2u);
    EXPECT_EQ(rig.fake.count("checkpin 0 88888888"), 2u);
}

TEST(FrameSession, CurrentTaxApplicationComesBackThroughTheInvoiceTypeArgument)
{
    Rig rig;
    rig.diskAnswers();
    rig.fake.script("querycurtaxapp", 0, "02");
    OptInt fplx = 9;
    std::string info;
    ASSERT_EQ(rig.session.of_public_querycurtaxapp(true, "", 0, 1, fplx, false, info), 1) << info;
    EXPECT_EQ(rig.fake.count("selectinvotype 9"), 1u);
    EXPECT_EQ(fplx, OptInt(2));
}

// ---- on the simulated disks ------------------------------------------------------

struct FrameSessionSimDisk : SessionOnSimDisks<nvo_skpcmd> {
    std::string cachedPin(int type = 0)
    {
        std::string pin;
        session.of_other_get_passwd(kDisk, type, 1, pin);
        return pin;
    }
};

TEST_F(FrameSessionSimDisk, DiskNumberOfTheDiskPluggedInOpensTwiceAndClosesWhenAsked)
{
    typed = "88888888";
    std::string number, info;
    ASSERT_EQ(session.of_public_getdiskno(true, 0, 1, 9, number, false, info), 1) << info;
    EXPECT_EQ(number, kDisk);
    EXPECT_EQ(asked, std::vector<std::string>{kDisk});   // asked once: the second opening finds it cached
    EXPECT_FALSE(wasOpen(0));

    number.clear();
    ASSERT_EQ(session.of_public_getdiskno(false, 0, 1, 9, number, false, info), 1) << info;
    EXPECT_EQ(number, kDisk);
    EXPECT_TRUE(wasOpen(0));
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(FrameSessionSimDisk, CancelledPinLeavesTheNumberReadAndNothingOpen)
{
    std::string number, info;
    EXPECT_EQ(session.of_public_getdiskno(true, 0, 1, 9, number, false, info), 0);
    EXPECT_EQ(number, kDisk);
    EXPECT_FALSE(info.empty());
    EXPECT_FALSE(wasOpen(0));
    EXPECT_EQ(session.ids_disk->rowcount(), 0);
}

TEST_F(FrameSessionSimDisk, AChangedPinOpensAtOnceAfterwards)
{
    session.of_insert_row(kDisk, 0, 1, "88888888");
    std::string info;
    ASSERT_EQ(session.of_public_modifypin(true, kDisk, 0, 1, 9, "88888888", "12345678", false, info), 1) << info;
    EXPECT_EQ(cachedPin(), "12345678");
    EXPECT_EQ(session.ids_disk->rowcount(), 1);

    std::string clock, raw;
    ASSERT_EQ(session.of_public_getclock(true, kDisk, 0, 1, 9, clock, raw, false, info), 1) << info;
    EXPECT_TRUE(asked.empty());
    // and no attempt was spent: the old PIN is refused by the disk now.
    EXPECT_EQ(session.of_public_modifypin(true, kDisk, 0, 1, 9, "88888888", "87654321", false, info), 0);
    EXPECT_EQ(cachedPin(), "12345678");
}

TEST_F(FrameSessionSimDisk, AWrongCachedPinIsDroppedAndAskedAgain)
{
    session.of_insert_row(kDisk, 0, 1, "11111111");
    typed = "88888888";
    std::string fplx, info;
    ASSERT_EQ(session.of_skp_queryallinvotype(true, kDisk, 1, 9, fplx, false, info), 1) << info;
    EXPECT_FALSE(fplx.empty());
    EXPECT_EQ(asked, std::vector<std::string>{kDisk});
    ASSERT_EQ(session.ids_disk->rowcount(), 1);
    EXPECT_EQ(cachedPin(), "88888888");
    EXPECT_FALSE(wasOpen(0));
}

TEST_F(FrameSessionSimDisk, ApplicationsAndTypesAreListedWithoutAPin)
{
    std::string data, info;
    ASSERT_TRUE(session.of_skp_queryallinvotype(data, false, info)) << info;
    EXPECT_FALSE(data.empty());
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(wasOpen(0));
}

TEST_F(FrameSessionSimDisk, TheReportingDiskIsReadUnderTheNumberReadFromIt)
{
    session.of_insert_row("671000000001", 1, 1, "88888888");
    // No purchase was ever written: the disk itself answers that it holds
    // none for its own number, which it only does when the read names it.
    std::string data, info;
    EXPECT_EQ(session.of_csp_readbuyinvoinfo(true, "", 1, 9, data, false, info), 0);
    EXPECT_NE(info.find("没有找到指定的数据"), std::string::npos) << info;
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(wasOpen(1));

    info.clear();
    EXPECT_EQ(session.of_csp_readbuyinvoinfo(true, "671000000002", 1, 9, data, false, info), 0);
    EXPECT_NE(info.find("671000000002"), std::string::npos) << info;
    EXPECT_FALSE(wasOpen(1));
}

TEST_F(FrameSessionSimDisk, AnotherDisksNumberIsRefusedBeforeAnyPin)
{
    std::string clock, raw, info;
    EXPECT_EQ(session.of_public_getclock(true, "661000000099", 0, 1, 9, clock, raw, false, info), 0);
    EXPECT_NE(info.find("661000000099"), std::string::npos) << info;
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(wasOpen(0));
}

}  // namespace
