// The device session against scripted device answers: the open step with the
// PIN cache and the PIN window, the wrapper frame, and what is open after a
// failure.
#include "device/nvo_skpcmd_inherit.h"
#include "runtime/messagebox.h"
#include "tests/device/skpcmd_fake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

const char* kDisk = "661000000001";

struct Session : ::testing::Test {
    FakeSkp fake;
    nvo_skpcmd_inherit session{fake};
    rt::ScriptedMessageService boxes;
    rt::ScopedMessageService scope{boxes};
    std::vector<std::string> hints;
    std::string typedPin;   // what the PIN window "types"; empty: Cancel

    void SetUp() override
    {
        session.of_initial_datastore();
        fake.script("opendisk", 0, std::string(kDisk) + "0102");
        session.setPinPrompt([this](str_opendisk& r, const std::string& hint) {
            hints.push_back(hint);
            if (typedPin.empty()) {
                r.value = -1;
                return;
            }
            r.passwd = typedPin;
            session.of_insert_row(r.disknumber, r.disktype, r.taxapp, typedPin);
            r.value = 0;
        });
    }
    long indexOf(const std::string& call, size_t from = 0) const
    {
        auto it = std::find(fake.calls.begin() + static_cast<long>(from), fake.calls.end(), call);
        return it == fake.calls.end() ? -1 : static_cast<long>(it - fake.calls.begin());
    }
};

TEST_F(Session, OneCallOpensWithTheCachedPinRunsAndCloses)
{
    session.of_insert_row(kDisk, 0, 1, "88888888");
    fake.script("queryinvosection", 0, "sections");
    std::string list, info;
    ASSERT_EQ(session.of_skp_queryinvosection(true, true, "", 1, 9, list, false, false, info), 1) << info;
    EXPECT_EQ(list, "sections");
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"opendisk 0", "selecttaxapp 0 1", "checkpin 0 88888888",
                                                    "selectinvotype 9", "queryinvosection", "closedisk 0"}));
    EXPECT_TRUE(hints.empty());
}

TEST_F(Session, EachFamilyOpensItsDevice)
{
    session.of_insert_row(kDisk, 0, 1, "88888888");
    session.of_insert_row(kDisk, 1, 1, "88888888");
    struct Case {
        const char* what;
        std::function<int(std::string&)> call;
        const char* open;
        const char* invoiceType;   // nullptr: none selected
        const char* command;
    } cases[] = {
        {"reporting disk, invoice type not selected",
         [&](std::string& info) {
             std::string data;
             return session.of_csp_readctldata(true, true, "id", kDisk, "", 1, 9, data, false, info);
         },
         "opendisk 1", nullptr, "readctldata"},
        {"common family, tax-control disk",
         [&](std::string& info) {
             std::string clock, raw;
             return session.of_public_getclock(true, true, "", 0, 1, 7, clock, raw, false, info);
         },
         "opendisk 0", "selectinvotype 7", "getclock 0"},
        {"common family, reporting disk",
         [&](std::string& info) {
             std::string clock, raw;
             return session.of_public_getclock(true, true, "", 1, 1, 7, clock, raw, false, info);
         },
         "opendisk 1", nullptr, "getclock 1"},
        {"issue: invoice kind to the open, type to the issue",
         [&](std::string& info) {
             std::string skm;
             return session.of_skp_makeoutinvo(true, true, "id", "", 1, 9, 1, "1", "rec", skm, false, info);
         },
         "opendisk 0", "selectinvotype 9", "makeoutinvo 1 1 rec"},
    };
    for (const Case& c : cases) {
        fake.calls.clear();
        std::string info;
        EXPECT_EQ(c.call(info), 1) << c.what << ": " << info;
        EXPECT_EQ(fake.calls.front(), c.open) << c.what;
        EXPECT_EQ(fake.count("selectinvotype"), c.invoiceType ? 1u : 0u) << c.what;
        if (c.invoiceType) {
            EXPECT_GE(indexOf(c.invoiceType), 0) << c.what;
        }
        EXPECT_EQ(fake.count(c.command), 1u) << c.what;
        EXPECT_EQ(fake.calls.back().substr(0, 9), "closedisk") << c.what;
    }
}

TEST_F(Session, AFailedCommandLeavesNoUnitOpenAndSaysWhy)
{
    session.of_insert_row(kDisk, 0, 1, "88888888");
    fake.script("getclock", -2);
    std::string clock = "keep", raw, info;
    EXPECT_EQ(session.of_public_getclock(true, true, kDisk, 0, 1, 9, clock, raw, false, info), 0);
    EXPECT_EQ(fake.calls.back(), "closedisk 0");
    EXPECT_EQ(info, "读取当前日期和时间，通讯错误！");
    EXPECT_EQ(boxes.callCount(), 0u);
}

TEST_F(Session, AUnitLeftOpenIsClosedBeforeItIsOpenedAgain)
{
    session.of_insert_row(kDisk, 0, 1, "88888888");
    fake.script("getclock", -2);
    fake.script("getclock", 0, "20130708140509");
    std::string clock, raw, info;
    // A chain's first call fails: the caller asked to keep the disk open.
    EXPECT_EQ(session.of_public_getclock(true, false, kDisk, 0, 1, 9, clock, raw, false, info), 0);
    EXPECT_EQ(fake.count("closedisk"), 0u);
    const size_t before = fake.calls.size();
    EXPECT_EQ(session.of_public_getclock(true, true, kDisk, 0, 1, 9, clock, raw, false, info), 1) << info;
    const long close = indexOf("closedisk 0", before), open = indexOf("opendisk 0", before);
    ASSERT_GE(close, 0);
    EXPECT_LT(close, open);
}

TEST_F(Session, WithoutOpenOrCloseOnlyTheCommandRuns)
{
    std::string clock, raw, info;
    EXPECT_EQ(session.of_public_getclock(false, false, kDisk, 0, 1, 9, clock, raw, false, info), 1);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"getclock 0"}));
}

TEST_F(Session, AFailedOpenAlwaysCarriesItsReason)
{
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::string expected;
        std::optional<int> type, taxapp;
        const char* number;
    } cases[] = {
        {"no disk", [&] { fake.replies["opendisk"] = {{-1, ""}}; }, "无法连接税控盘！", 0, 1, ""},
        {"no reporting disk", [&] { fake.replies["opendisk"] = {{-1, ""}}; }, "无法连接报税盘！", 1, 1, ""},
        {"another disk", [] {}, "请联接编号为的 661000000009 税控盘！", 0, 1, "661000000009"},
        {"device type 2", [] {}, "打开税控设备时，参数错误！", 2, 1, ""},
        {"no device type", [] {}, "打开税控设备时，参数错误！", std::nullopt, 1, ""},
        {"tax application 3", [] {}, "打开税控盘时，参数错误！", 0, 3, ""},
        {"application not selectable", [&] { fake.script("selecttaxapp", -3); }, "选择税务应用时，参数错误！", 0, 1,
         ""},
    };
    for (const Case& c : cases) {
        fake.replies.clear();
        fake.script("opendisk", 0, std::string(kDisk) + "0102");
        c.setUp();
        std::string opened, info;
        boxes.clear();
        EXPECT_EQ(session.of_public_opendisk(c.number, c.type, c.taxapp, 9, opened, false, info), -1) << c.what;
        EXPECT_EQ(info, c.expected) << c.what;
        EXPECT_EQ(boxes.callCount(), 0u) << c.what;
    }
}

TEST_F(Session, TheReasonIsShownWhenAsked)
{
    fake.replies["opendisk"] = {{-1, ""}};
    std::string clock, raw, info;
    EXPECT_EQ(session.of_public_getclock(true, true, "", 0, 1, 9, clock, raw, true, info), 0);
    EXPECT_EQ(info, "无法连接税控盘！");
    ASSERT_EQ(boxes.callCount(), 1u);
    EXPECT_EQ(boxes.lastCall().text, "无法连接税控盘！");
}

TEST_F(Session, ARefusedPinIsDroppedAndTheWindowTellsTheAttemptsLeft)
{
    session.of_insert_row(kDisk, 0, 1, "11111111");
    fake.script("checkpin", -1);
    fake.script("checkpin", 0);
    fake.lastErr = "09D1C3";
    typedPin = "Ab345678";
    std::string opened, info;
    ASSERT_EQ(session.of_public_opendisk("", 0, 1, 9, opened, false, info), 1) << info;
    EXPECT_EQ(opened, kDisk);
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_NE(hints[0].find("还有 3 次输入口令机会"), std::string::npos) << hints[0];
    EXPECT_EQ(fake.count("checkpin 0 11111111"), 1u);
    EXPECT_EQ(fake.count("checkpin 0 Ab345678"), 1u);   // as typed, never upper-cased
    ASSERT_EQ(session.ids_disk->rowcount(), 1);
    EXPECT_EQ(session.ids_disk->getitemstring(1, "passwd"), "Ab345678");
    EXPECT_EQ(boxes.callCount(), 0u);
}

TEST_F(Session, NoCachedPinAsksWithoutAHintAndCancelEndsTheOpen)
{
    std::string opened, info;
    EXPECT_EQ(session.of_public_opendisk("", 0, 1, 9, opened, false, info), -1);
    EXPECT_EQ(hints, (std::vector<std::string>{""}));
    EXPECT_EQ(info, "未输入税控盘口令，税控盘没有打开！");
    EXPECT_EQ(fake.count("checkpin"), 0u);
    EXPECT_EQ(session.ids_disk->rowcount(), 0);

    std::string clock = "keep", raw;
    EXPECT_EQ(session.of_public_getclock(true, true, "", 0, 1, 9, clock, raw, false, info), 0);
    EXPECT_EQ(clock, "keep");
}

TEST_F(Session, OfTwoRowsForOneDiskTheFirstIsTriedFirst)
{
    session.of_insert_row(kDisk, 0, 1, "11111111");
    session.of_insert_row(kDisk, 0, 2, "99999999");   // another application: never used
    session.of_insert_row(kDisk, 0, 1, "22222222");
    fake.script("checkpin", -1);
    fake.script("checkpin", 0);
    typedPin = "33333333";
    std::string opened, info;
    ASSERT_EQ(session.of_public_opendisk("", 0, 1, 9, opened, false, info), 1) << info;
    // The refused first row goes and the window asks; the PIN typed there
    // lands behind the older row, which the next pass tries first.
    EXPECT_EQ(hints.size(), 1u);
    EXPECT_EQ(fake.count("checkpin 0 11111111"), 1u);
    EXPECT_EQ(fake.count("checkpin 0 22222222"), 1u);
    EXPECT_EQ(fake.count("checkpin 0 33333333"), 0u);
    EXPECT_EQ(fake.count("checkpin 0 99999999"), 0u);
    ASSERT_EQ(session.ids_disk->rowcount(), 3);
    EXPECT_EQ(session.ids_disk->getitemstring(3, "passwd"), "33333333");
}

TEST_F(Session, QueryOfTheCurrentApplicationReplacesTheInvoiceTypeOnlyOnSuccess)
{
    fake.script("querycurtaxapp", 0, "02");
    std::optional<int> fplx = 9;
    std::string info;
    EXPECT_EQ(session.of_public_querycurtaxapp(false, false, "", 0, 1, fplx, false, info), 1);
    EXPECT_EQ(fplx, 2);
    fake.replies["querycurtaxapp"] = {{-3, ""}};
    fplx = 9;
    EXPECT_EQ(session.of_public_querycurtaxapp(false, false, "", 0, 1, fplx, false, info), 0);
    EXPECT_EQ(fplx, 9);
}

TEST_F(Session, ReadBackWithAnEmptyRangeFailsWithAReason)
{
    std::string records = "keep", info;
    EXPECT_EQ(session.of_skp_readinvodetail(false, false, "", 1, 9, 0, std::nullopt, std::nullopt, "144031100001",
                                            "00000009", "00000001", records, false, info),
              0);
    EXPECT_EQ(records, "keep");
    EXPECT_FALSE(info.empty());
}

TEST(SessionSetUp, APinCacheThatWasNeverSetUpIsAProgramFault)
{
    FakeSkp fake;
    nvo_skpcmd_inherit session(fake);
    std::string opened, info;
    EXPECT_THROW(session.of_public_opendisk("", 0, 1, 9, opened, false, info), std::logic_error);
    EXPECT_THROW(session.of_insert_row(kDisk, 0, 1, "1"), std::logic_error);
    session.of_initial_datastore();
    session.of_insert_row(kDisk, 0, 1, "1");
    session.of_initial_datastore();   // a second call keeps the cache
    EXPECT_EQ(session.ids_disk->rowcount(), 1);
}

}  // namespace

namespace {

TEST_F(Session, OperationsThatNeedTheOpenedNumberOrAFlagGetTheRightOne)
{
    session.of_insert_row(kDisk, 1, 1, "88888888");
    session.of_insert_row(kDisk, 0, 1, "88888888");
    std::string edition, info;
    bool isNew = true;
    // The firmware read names the disk the open step found, not the caller's text.
    fake.script("getdiskversion", 0, "V2.0");
    ASSERT_EQ(session.of_public_getdiskversion(true, true, "", 0, 1, 9, edition, isNew, false, info), 1) << info;
    EXPECT_EQ(fake.count(std::string("getdiskversion 0 ") + kDisk), 1u);
    EXPECT_EQ(edition, "V2.0");

    // The declaration write hands the flag ai_type, not the invoice type.
    ASSERT_EQ(session.of_csp_writedeclaredata(true, true, "id", "", 1, 9, 0, "data", false, info), 1) << info;
    EXPECT_EQ(fake.count("writedeclaredata 0 data"), 1u);
    EXPECT_EQ(fake.count("selectinvotype"), 1u);   // only the tax-control disk's open selected one
}

TEST_F(Session, DiskNumberComesBackAndTheDiskIsClosedWhenAsked)
{
    session.of_insert_row(kDisk, 0, 1, "88888888");
    fake.script("getcurstatus", 0, "0000000000000000");
    std::string number, info;
    ASSERT_EQ(session.of_public_getdiskno(false, true, 0, 1, 9, number, false, info), 1) << info;
    EXPECT_EQ(number, kDisk);
    EXPECT_EQ(fake.calls.back(), "closedisk 0");

    fake.calls.clear();
    fake.replies["getcurstatus"] = {{-2, ""}};
    EXPECT_EQ(session.of_public_getdiskno(false, true, 0, 1, 9, number, false, info), 0);
    EXPECT_EQ(number, kDisk);
    EXPECT_EQ(fake.calls.back(), "closedisk 0");
    EXPECT_FALSE(info.empty());
}

}  // namespace

// A run of many operations on one disk under a hold.
TEST_F(Session, AHoldOpensOnceForManyWrappersAndClosesWhenItEnds)
{
    session.of_insert_row(kDisk, 0, 1, "88888888");
    fake.script("getclock", 0, "20130708140509");
    std::string clock, raw, info;
    {
        nvo_skpcmd_inherit::HeldOpen held(session, 0);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(session.of_public_getclock(true, true, kDisk, 0, 1, 9, clock, raw, false, info), 1) << info;
        EXPECT_EQ(fake.count("opendisk"), 1u);
        EXPECT_EQ(fake.count("checkpin"), 1u);
        EXPECT_EQ(fake.count("closedisk"), 0u);
        EXPECT_EQ(fake.count("getclock"), 3u);
        EXPECT_TRUE(session.unitOpen(0));

        // Another invoice type is another opening: the unit is opened again for it.
        ASSERT_EQ(session.of_public_getclock(true, true, kDisk, 0, 1, 7, clock, raw, false, info), 1) << info;
        EXPECT_EQ(fake.count("opendisk"), 2u);
        EXPECT_EQ(fake.count("selectinvotype 7"), 1u);
    }
    EXPECT_EQ(fake.calls.back(), "closedisk 0");
    EXPECT_FALSE(session.unitOpen(0));
}

TEST_F(Session, UnderAHoldAFailedCommandClosesAndTheNextWrapperOpensAfresh)
{
    session.of_insert_row(kDisk, 0, 1, "88888888");
    fake.script("getclock", -2);
    fake.script("getclock", 0, "20130708140509");
    std::string clock, raw, info;
    nvo_skpcmd_inherit::HeldOpen held(session, 0);
    EXPECT_EQ(session.of_public_getclock(true, true, kDisk, 0, 1, 9, clock, raw, false, info), 0);
    EXPECT_EQ(fake.calls.back(), "closedisk 0");
    EXPECT_FALSE(session.unitOpen(0));
    ASSERT_EQ(session.of_public_getclock(true, true, kDisk, 0, 1, 9, clock, raw, false, info), 1) << info;
    EXPECT_EQ(fake.count("opendisk"), 2u);
}

TEST_F(Session, AHoldLeavesAnOpeningMadeBeforeItToTheCaller)
{
    session.of_insert_row(kDisk, 0, 1, "88888888");
    fake.script("getclock", 0, "20130708140509");
    std::string clock, raw, info;
    ASSERT_EQ(session.of_public_getclock(true, false, kDisk, 0, 1, 9, clock, raw, false, info), 1) << info;
    {
        nvo_skpcmd_inherit::HeldOpen held(session, 0);
        ASSERT_EQ(session.of_public_getclock(false, false, kDisk, 0, 1, 9, clock, raw, false, info), 1) << info;
    }
    EXPECT_EQ(fake.count("closedisk"), 0u);
    EXPECT_TRUE(session.unitOpen(0));
}
