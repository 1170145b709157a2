// The device library's command transport, argument checks and answer rooms,
// driven through its exports against a scripted reader that this program
// puts in place of the vendor library (the exports below interpose the
// reader's functions for libQuillet).
#include "crypto/conversions.h"
#include "device/quillet/quillet.h"
#include "device/quillet/wdcrwv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <dlfcn.h>
#include <unistd.h>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Call {
    int32_t handle = 0;
    uint8_t cdb[16] = {};
    int dir = 0;
    uint32_t len = 0;
    uint32_t timeout = 0;
    uint8_t senseRoom = 0;
    Bytes sent;
    uint8_t code() const { return cdb[1]; }
    uint8_t chunk() const { return cdb[15]; }
};

struct Reply {
    bool transportOk = true;
    bool refuse = false;
    uint8_t key = 0, asc = 0, ascq = 0;
    Bytes data;
    int64_t claim = -1;  // bytes the disk says it sent, when not data.size()

    static Reply refused(uint8_t k, uint8_t a, uint8_t q)
    {
        Reply r;
        r.refuse = true;
        r.key = k, r.asc = a, r.ascq = q;
        return r;
    }
};

struct FakeReader {
    std::map<std::string, int32_t> disks{{"flashdisk1", 101}};
    std::set<int32_t> refusingOpen;
    Bytes serial{0x88, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01};
    std::vector<std::string> opens;
    std::vector<int32_t> closes;
    std::vector<Call> calls;
    std::deque<Bytes> results;  // result buffer: first read, then continuation chunks
    char moduleState = 'A';
    std::function<bool(const Call&, Reply&)> hook;
    std::vector<Bytes> chipCalls;
    std::function<uint16_t(const uint8_t*, uint8_t*)> chip;

    Reply answer(const Call& c)
    {
        Reply r;
        if (hook && hook(c, r)) return r;
        switch (c.code()) {
        case 0x01:
        case 0x81:
            if (refusingOpen.count(c.handle)) return Reply::refused(0x05, 0x20, 0x00);
            r.data = serial;
            break;
        case 0x3B:
        case 0xBB: {
            const uint8_t kind = c.cdb[2];
            results.clear();
            if (kind == 0x40 && !c.sent.empty() && c.sent[0] == 0x80 && c.sent[1] == 'I')
                results.push_back({0x00, 'Y', uint8_t(moduleState)});
            else if (kind == 0x21) {
                Bytes b(16);
                for (int i = 0; i < 16; ++i) b[i] = uint8_t(i * 17);
                results.push_back(b);
            } else if (kind == 0x22)
                results.push_back(Bytes(12, 0x00));
            else if (kind == 2)
                results.push_back({'Y'});
            else
                results.push_back({});
            break;
        }
        case 0x08:
        case 0x8B:
            if (!results.empty()) {
                r.data = results.front();
                results.pop_front();
            }
            break;
        case 0x28:
        case 0xA3:
            if (results.empty()) return Reply::refused(0x09, 0xD2, 0x00);
            r.data = results.front();
            results.pop_front();
            break;
        default:
            break;
        }
        return r;
    }

    size_t count(uint8_t code) const
    {
        size_t n = 0;
        for (const Call& c : calls) n += c.code() == code;
        return n;
    }
};

FakeReader* g_reader = nullptr;

}  // namespace

extern "C" {

WDCRWV_API int32_t CT_open(const char* deviceName, int32_t, int32_t)
{
    g_reader->opens.push_back(deviceName);
    auto it = g_reader->disks.find(deviceName);
    return it == g_reader->disks.end() ? -1 : it->second;
}

WDCRWV_API int32_t CT_close(int32_t handle)
{
    g_reader->closes.push_back(handle);
    return 0;
}

WDCRWV_API int32_t FlashDiskTransmit(int32_t handle, int32_t, uint8_t* senseLen, uint8_t* sense,
                                     uint32_t timeoutMs, uint8_t, const uint8_t* cdb, int32_t direction,
                                     uint32_t* dataLen, uint8_t* data)
{
    Call c;
    c.handle = handle;
    std::memcpy(c.cdb, cdb, 16);
    c.dir = direction;
    c.len = *dataLen;
    c.timeout = timeoutMs;
    c.senseRoom = *senseLen;
    if (direction == 0) c.sent.assign(data, data + *dataLen);
    g_reader->calls.push_back(c);
    Reply r = g_reader->answer(g_reader->calls.back());
    if (!r.transportOk) return 0;
    if (r.refuse) {
        *senseLen = 18;
        std::memset(sense, 0, 18);
        sense[2] = r.key;
        sense[12] = r.asc;
        sense[13] = r.ascq;
        *dataLen = 0;
        return 1;
    }
    *senseLen = 0;
    if (direction == 1) {
        size_t n = std::min<size_t>(r.data.size(), c.len);
        if (n) std::memcpy(data, r.data.data(), n);
        *dataLen = r.claim >= 0 ? uint32_t(r.claim) : uint32_t(n);
    }
    return 1;
}

WDCRWV_API int32_t ICC_set_NAD(int32_t, uint8_t) { return 0; }

WDCRWV_API uint16_t ICC_tsi_api(int32_t, uint16_t, const uint8_t* cmd, uint8_t* respLen, uint8_t* resp)
{
    g_reader->chipCalls.emplace_back(cmd, cmd + 5);
    *respLen = 0;
    return g_reader->chip ? g_reader->chip(cmd, resp) : 0x6A82;
}

}  // extern "C"

namespace {

std::string hexOf(const Bytes& b) { return crypto::BytesToHex(b); }

class QuilletTransport : public ::testing::Test {
protected:
    void SetUp() override { g_reader = &reader; }
    void TearDown() override
    {
        reader.hook = nullptr;
        reader.refusingOpen.clear();
        CloseDisk(0);
        CloseDisk(1);
        g_reader = nullptr;
    }
    void open(int unit)
    {
        char serial[64];
        ASSERT_EQ(OpenDisk(unit, serial, sizeof serial), 0);
        reader.calls.clear();
    }
    std::string lastErr()
    {
        char buf[64];
        GetLastErr(buf, sizeof buf);
        return buf;
    }
    FakeReader reader;
};

TEST_F(QuilletTransport, RefusalSenseBecomesSixHexDigitsAndSuccessLeavesLastErrorText)
{
    open(0);
    reader.hook = [](const Call& c, Reply& r) {
        if (c.code() != 0x12) return false;
        r = Reply::refused(0xF9, 0xD1, 0x06);  // only the low half of the key counts
        return true;
    };
    EXPECT_EQ(CheckPIN(0, "1234"), -1);
    EXPECT_EQ(lastErr(), "09d106");
    reader.hook = nullptr;
    EXPECT_EQ(CheckPIN(0, "1234"), 0);
    EXPECT_EQ(lastErr(), "");
}

TEST_F(QuilletTransport, UnitIsCheckedBeforeOpenFlagAndNothingIsSentForEither)
{
    char buf[64];
    struct Case {
        const char* what;
        std::function<int()> call;
        int expected;
    } cases[] = {
        {"status of unit 2", [&] { return GetCurStatus(2, buf, sizeof buf); }, -3},
        {"status of unit -1", [&] { return GetCurStatus(-1, buf, sizeof buf); }, -3},
        {"status of closed unit 0", [&] { return GetCurStatus(0, buf, sizeof buf); }, -2},
        {"close of never-opened unit 1", [&] { return CloseDisk(1); }, -2},
        {"PIN of 9 characters on a closed unit", [&] { return CheckPIN(0, "123456789"); }, -2},
        {"result buffer of closed unit 1", [&] { return GetExeResult(1, buf, sizeof buf); }, -2},
        {"version with 11-digit number, closed", [&] { return GetDiskVersion(0, "88012345678", buf, sizeof buf); }, -3},
        {"invoice issue, closed", [&] { return MakeoutInvo(0, 0, "x", buf, sizeof buf); }, -2},
        {"declaration write, closed", [&] { return WriteDeclareData(0, std::string(40, '0').c_str()); }, -2},
        {"clock module time, only unit 0", [&] { return GetRTCTime(buf, sizeof buf); }, -2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.expected) << c.what;
    }
    EXPECT_TRUE(reader.calls.empty());
}

TEST_F(QuilletTransport, OpenSearchesNamesAndKeepsFirstAcceptingDisk)
{
    char serial[64];
    reader.disks.clear();
    EXPECT_EQ(OpenDisk(0, serial, sizeof serial), -1) << "no disk at all";
    EXPECT_EQ(reader.opens.size(), 9u);

    reader.disks = {{"flashdisk3", 33}};
    reader.refusingOpen = {33};
    EXPECT_EQ(OpenDisk(0, serial, sizeof serial), -2) << "a disk that refuses the open command";
    EXPECT_EQ(reader.closes, std::vector<int32_t>{33});

    reader.disks = {{"flashdisk2", 22}, {"flashdisk5", 55}, {"flashdisk7", 77}};
    reader.refusingOpen = {22};
    reader.closes.clear();
    ASSERT_EQ(OpenDisk(0, serial, sizeof serial), 0);
    EXPECT_EQ(std::string(serial), hexOf(reader.serial));
    EXPECT_EQ(reader.closes, std::vector<int32_t>{22});
    EXPECT_EQ(reader.calls.back().handle, 55);

    // Opening an open unit again gives back the handle it held first.
    reader.closes.clear();
    reader.refusingOpen.clear();
    ASSERT_EQ(OpenDisk(0, serial, sizeof serial), 0);
    ASSERT_FALSE(reader.closes.empty());
    EXPECT_EQ(reader.closes.front(), 55);
}

TEST_F(QuilletTransport, OpenChecksClockModuleAndRepairsItOnce)
{
    char serial[64];
    reader.calls.clear();
    ASSERT_EQ(OpenDisk(1, serial, sizeof serial), 0);
    EXPECT_EQ(reader.count(0xBB), 1u) << "a module in state A takes one state request";
    CloseDisk(1);

    reader.moduleState = 'C';
    reader.calls.clear();
    ASSERT_EQ(OpenDisk(1, serial, sizeof serial), 0) << "the open ignores the module's state";
    EXPECT_EQ(reader.count(0xBB), 3u) << "state, re-initialise, state";
    EXPECT_EQ(JudgeRTCState(1), -4);
}

TEST_F(QuilletTransport, CloseUsesShortTimeoutAndKeepsUnitOpenWhenRefused)
{
    open(0);
    reader.hook = [](const Call& c, Reply& r) {
        if (c.code() != 0x02) return false;
        r = Reply::refused(0x09, 0x00, 0x01);
        return true;
    };
    EXPECT_EQ(CloseDisk(0), -1);
    EXPECT_EQ(reader.calls.back().timeout, 5u);
    reader.hook = nullptr;
    EXPECT_EQ(CloseDisk(0), 0);
    EXPECT_EQ(CloseDisk(0), -2);
}

TEST_F(QuilletTransport, ChunkedWriteSplitsAt64KiB)
{
    open(1);
    reader.hook = [](const Call& c, Reply& r) {
        if (c.code() == 0x94 && c.chunk() == 1) {
            r = Reply::refused(0x09, 0xD2, 0x01);
            return true;
        }
        if (c.code() == 0xA4 && c.chunk() != 0) {
            r = Reply::refused(0x09, 0xD2, c.chunk());
            return true;
        }
        return false;
    };
    struct Case {
        size_t bytes;
        std::vector<std::pair<uint8_t, uint32_t>> pieces;  // (chunk byte, length)
    } cases[] = {
        {65536, {{0, 65536}}},
        {65537, {{1, 65536}, {0, 1}}},
        {2 * 65536 + 5, {{1, 65536}, {2, 65536}, {0, 5}}},
    };
    for (const Case& c : cases) {
        reader.calls.clear();
        Bytes data(c.bytes);
        for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
        ASSERT_EQ(WriteCheckInvoDetail(hexOf(data).c_str()), 0) << c.bytes;
        ASSERT_EQ(reader.calls.size(), c.pieces.size()) << c.bytes;
        Bytes joined;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const Call& call = reader.calls[i];
            EXPECT_EQ(call.code(), i == 0 ? 0x94 : 0xA4);
            EXPECT_EQ(call.chunk(), c.pieces[i].first) << c.bytes << " piece " << i;
            EXPECT_EQ(call.len, c.pieces[i].second) << c.bytes << " piece " << i;
            joined.insert(joined.end(), call.sent.begin(), call.sent.end());
        }
        EXPECT_EQ(joined, data);
    }
}

TEST_F(QuilletTransport, ChunkedWriteStopsOnRefusalOfAPiece)
{
    open(1);
    reader.hook = [](const Call& c, Reply& r) {
        if (c.code() == 0x94) {
            r = Reply::refused(0x09, 0xD2, 0x01);
            return true;
        }
        if (c.code() == 0xA4) {
            r = Reply::refused(0x09, 0xD3, 0x00);
            return true;
        }
        return false;
    };
    Bytes data(3 * 65536, 0x5A);
    EXPECT_EQ(WriteCheckInvoDetail(hexOf(data).c_str()), -1);
    EXPECT_EQ(reader.calls.size(), 2u);
    EXPECT_EQ(lastErr(), "09d300");
}

TEST_F(QuilletTransport, ResultBufferOfOneChunkEndsCleanly)
{
    open(0);
    reader.results = {{0xDE, 0xAD, 0xBE, 0xEF}};
    char out[64];
    ASSERT_EQ(GetExeResult(0, out, sizeof out), 0);
    EXPECT_STREQ(out, "deadbeef");
    ASSERT_EQ(reader.calls.size(), 2u);
    EXPECT_EQ(reader.calls[0].chunk(), 1);
    EXPECT_EQ(reader.calls[1].code(), 0x28);
    EXPECT_EQ(reader.calls[1].chunk(), 2);
    EXPECT_EQ(lastErr(), "") << "the no-more-data answer is not an error";
}

TEST_F(QuilletTransport, ContinuationSequenceWrapsFrom255To1)
{
    open(1);
    reader.results.clear();
    Bytes all;
    for (int i = 0; i < 300; ++i) {
        reader.results.push_back({uint8_t(i)});
        all.push_back(uint8_t(i));
    }
    std::string out;
    ASSERT_EQ(quillet::getExeResult(1, out), 0);
    EXPECT_EQ(out, hexOf(all));
    std::vector<int> seqs;
    for (const Call& c : reader.calls)
        if (c.code() == 0xA3) seqs.push_back(c.chunk());
    ASSERT_EQ(seqs.size(), 300u);  // 299 chunks and the end answer
    EXPECT_EQ(seqs[0], 2);
    EXPECT_EQ(seqs[253], 255);
    EXPECT_EQ(seqs[254], 1);
    EXPECT_EQ(seqs[255], 2);
}

TEST_F(QuilletTransport, FailingContinuationIsReturnedAndLeavesRoomAlone)
{
    open(0);
    reader.results = {{0x01}, {0x02}};
    reader.hook = [](const Call& c, Reply& r) {
        if (c.code() == 0x28 && c.chunk() == 3) {
            r.transportOk = false;
            return true;
        }
        return false;
    };
    char out[16] = "untouched";
    EXPECT_EQ(GetExeResult(0, out, sizeof out), -2);
    EXPECT_STREQ(out, "untouched");
}

TEST_F(QuilletTransport, AnswersThatDoNotFitAreRefusedWithoutOverrun)
{
    open(0);
    reader.results = {Bytes(20, 0xAB)};  // 40 hex digits
    char room[64];
    std::memset(room, '#', sizeof room);
    EXPECT_EQ(GetExeResult(0, room, 40), -3) << "no room for the terminator";
    EXPECT_EQ(room[0], '#');

    reader.results = {Bytes(20, 0xAB)};
    ASSERT_EQ(GetExeResult(0, room, 41), 0);
    EXPECT_EQ(std::string(room), hexOf(Bytes(20, 0xAB)));
    EXPECT_EQ(room[41], '#');

    char small[4];
    EXPECT_EQ(GetExeResult(0, nullptr, 0), -3);
    Asc2Hex("ABCD", 8, small, sizeof small);
    EXPECT_STREQ(small, "") << "a conversion that does not fit gives an empty text";
}

TEST_F(QuilletTransport, DiskClaimingMoreThanTheRoomIsNotBelieved)
{
    open(0);
    reader.hook = [](const Call& c, Reply& r) {
        if (c.code() != 0x1D) return false;
        r.data = {1, 2, 3, 4};
        r.claim = 0x7FFFFFFF;
        return true;
    };
    char out[64] = "";
    EXPECT_EQ(QuerySpace(0, out, sizeof out), -3);
    EXPECT_STREQ(out, "");
}

TEST_F(QuilletTransport, SessionCommandsSendAndDecodeTheirBytes)
{
    open(0);
    reader.hook = [](const Call& c, Reply& r) {
        switch (c.code()) {
        case 0x03: r.data = {0x80, 0x01}; return true;
        case 0x1D: r.data = {0x00, 0x10, 0x00, 0x00}; return true;
        case 0x24: r.data = {0x02}; return true;
        default: return false;
        }
    };
    char out[64];
    ASSERT_EQ(GetCurStatus(0, out, sizeof out), 0);
    EXPECT_STREQ(out, "1000000000000001");
    ASSERT_EQ(QuerySpace(0, out, sizeof out), 0);
    EXPECT_STREQ(out, "00100000");
    ASSERT_EQ(QueryCurTaxApp(0, out, sizeof out), 0);
    EXPECT_STREQ(out, "02");

    reader.calls.clear();
    EXPECT_EQ(CheckPIN(0, "123456789"), -3);
    EXPECT_TRUE(reader.calls.empty());
    ASSERT_EQ(CheckPIN(0, "1234"), 0);
    EXPECT_EQ(std::string(reader.calls.back().sent.begin(), reader.calls.back().sent.end()), "1234FFFF");
    ASSERT_EQ(ModifyPIN(0, "1", "87654321"), 0);
    EXPECT_EQ(std::string(reader.calls.back().sent.begin(), reader.calls.back().sent.end()),
              "1FFFFFFF87654321");
    EXPECT_EQ(reader.calls.back().code(), 0x13);

    ASSERT_EQ(SelectTaxApp(0, 2), 0);
    EXPECT_EQ(reader.calls.back().cdb[2], 2);
    EXPECT_EQ(SelectTaxApp(0, -1), -3);
}

TEST_F(QuilletTransport, ManagementDataTagsAreCheckedAfterTheOpenFlag)
{
    char out[64];
    EXPECT_EQ(ReadManageData(0, 7, out, sizeof out), -2);
    open(0);
    open(1);
    EXPECT_EQ(ReadManageData(0, 7, out, sizeof out), -3);
    EXPECT_EQ(ReadManageData(1, 1, out, sizeof out), -3);
    EXPECT_EQ(ReadManageData(0, 0, out, sizeof out), -3);
    EXPECT_TRUE(reader.calls.empty());
}

TEST_F(QuilletTransport, ManagementRecordOneAndSixPassUnchanged)
{
    open(0);
    const std::string rec1 = "01" "002b" + std::string(86, '7');
    const std::string rec6 = "06" "00000002" "abcd";
    reader.hook = [&](const Call& c, Reply& r) {
        if (c.code() != 0x06) return false;
        Bytes b;
        std::string all = rec1 + rec6;
        for (size_t i = 0; i < all.size(); i += 2) b.push_back(uint8_t(std::stoi(all.substr(i, 2), nullptr, 16)));
        r.data = b;
        return true;
    };
    std::string out;
    ASSERT_EQ(quillet::readManageData(0, 1, out), 0);
    EXPECT_EQ(out, rec1 + rec6);
    EXPECT_EQ(reader.calls.front().cdb[2], 1);
    EXPECT_EQ(reader.calls.front().chunk(), 1);
}

TEST_F(QuilletTransport, DeclarationWritesCheckLengthAndForm)
{
    open(0);
    open(1);
    EXPECT_EQ(WriteSKPDeclareData(std::string(23, '1').c_str()), -3) << "odd";
    EXPECT_EQ(WriteSKPDeclareData(std::string(22, '1').c_str()), -3) << "too short";
    ASSERT_EQ(WriteSKPDeclareData(std::string(24, '1').c_str()), 0);
    EXPECT_EQ(reader.calls.back().len, 12u);
    EXPECT_EQ(reader.calls.back().chunk(), 0);
    EXPECT_EQ(reader.calls.back().code(), 0x3D);

    EXPECT_EQ(WriteDeclareData(2, std::string(30, '0').c_str()), -3);
    // Header of 22 hex digits, then the rest as it stands; an odd length is fine.
    ASSERT_EQ(WriteDeclareData(1, ("0102030405060708090a0b" + std::string("xyz")).c_str()), 0);
    EXPECT_EQ(reader.calls.back().code(), 0xA5);
    EXPECT_EQ(reader.calls.back().sent,
              (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 'x', 'y', 'z'}));
}

TEST_F(QuilletTransport, IndexAnswersAreWholeRecordsAndFilteredByType)
{
    open(0);
    Bytes answer;
    for (uint8_t type : {1, 2, 1}) {
        Bytes rec(11, 0);
        rec[0] = uint8_t(answer.size());
        rec[6] = type;
        answer.insert(answer.end(), rec.begin(), rec.end());
    }
    reader.hook = [&](const Call& c, Reply& r) {
        if (c.code() != 0x3E) return false;
        r.data = answer;
        return true;
    };
    std::string all, ones;
    ASSERT_EQ(quillet::readSkpDeclareIndex(0, all), 0);
    EXPECT_EQ(all, hexOf(answer));
    ASSERT_EQ(quillet::readSkpDeclareIndex(1, ones), 0);
    EXPECT_EQ(ones, hexOf(Bytes(answer.begin(), answer.begin() + 11)) +
                        hexOf(Bytes(answer.begin() + 22, answer.end())));
    answer.resize(12);
    EXPECT_EQ(quillet::readSkpDeclareIndex(0, all), -3);
}

TEST_F(QuilletTransport, ReportingDiskSelectorsAndConditions)
{
    open(1);
    char out[128];
    EXPECT_EQ(ReadBuyInvoInfo("880123456789", 0, out, sizeof out), -3);
    EXPECT_EQ(ReadCtlData("88012345678", 1, out, sizeof out), -3);
    ASSERT_EQ(ReadCtlData("880123456789", 7, out, sizeof out), 0);
    const Call& c = reader.calls.back();
    EXPECT_EQ(c.code(), 0x90);
    EXPECT_EQ(Bytes(c.cdb + 2, c.cdb + 9), (Bytes{0x88, 0x01, 0x23, 0x45, 0x67, 0x89, 7}));

    EXPECT_EQ(ReadDeclareData(2, std::string(22, '0').c_str(), out, sizeof out), -3);
    EXPECT_EQ(ReadDeclareData(0, std::string(21, '0').c_str(), out, sizeof out), -3);
    reader.calls.clear();
    ASSERT_EQ(ReadDeclareData(0, "0102030405060708090a0b", out, sizeof out), 0);
    EXPECT_TRUE(reader.chipCalls.empty()) << "a disk numbered 88... never talks to the chip";
    EXPECT_EQ(reader.calls.front().code(), 0x8A);
    EXPECT_EQ(Bytes(reader.calls.front().cdb + 2, reader.calls.front().cdb + 13),
              (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(QuilletTransport, RawChunkedReadKeepsBytesAndPartialAnswer)
{
    open(0);
    reader.hook = [&](const Call& c, Reply& r) {
        if (c.code() == 0x3F) {
            r.data = {'a', 0x00, 'b'};
            reader.results = {{'c'}, {'d'}};
            return true;
        }
        if (c.code() == 0x28 && c.chunk() == 3) {
            r = Reply::refused(0x09, 0xD1, 0x01);
            return true;
        }
        return false;
    };
    std::string data;
    EXPECT_EQ(quillet::readSkpDeclareData("0102030405060708090a0b", data), -1);
    EXPECT_EQ(data, std::string("a\0bc", 4)) << "what was read so far stays";
}

TEST_F(QuilletTransport, ClockModuleArgumentsAndRefusalText)
{
    open(0);
    EXPECT_EQ(SetRTCTime(std::string(63, '0').c_str()), -3);
    reader.hook = [&](const Call& c, Reply&) {
        if (c.code() != 0x3B || c.cdb[2] != 2) return false;
        reader.results = {{'N', 0xA2}};
        return true;
    };
    reader.calls.clear();
    EXPECT_EQ(SetRTCTime(std::string(64, '1').c_str()), -1);
    EXPECT_EQ(lastErr(), "09FFA2");
    const Call& frame = reader.calls.front();
    ASSERT_EQ(frame.sent.size(), 64u);
    EXPECT_EQ(frame.sent[0], 0x80);
    EXPECT_EQ(std::string(frame.sent.begin() + 1, frame.sent.begin() + 6), "SETTB");
    EXPECT_EQ(frame.sent[6], 0x11);
    unsigned sum = 0;
    for (int i = 0; i < 62; ++i) sum += frame.sent[i];
    EXPECT_EQ(frame.sent[62], sum & 0xFF);
    EXPECT_EQ(frame.sent[63], (sum >> 8) & 0xFF);

    char out[256];
    EXPECT_EQ(ReadRTCInvoice(3, 1, out, sizeof out), -3);
    EXPECT_EQ(ReadRTCInvoice(1, 0, out, sizeof out), -3);
    EXPECT_EQ(UpdateClock(0, 2, "", "20260101120000"), -3);
    EXPECT_EQ(UpdateClock(0, 0, "", "2026010112000"), -3);
    EXPECT_EQ(UpdateClock(0, 0, "12345-", "20260101120000"), -3) << "taxpayer number with a sign";
}

TEST_F(QuilletTransport, InvoiceArgumentsAreRefusedBeforeAnyTransfer)
{
    open(0);
    char out[1024];
    EXPECT_EQ(MakeoutInvo(0, 0, std::string(31, '0').c_str(), out, sizeof out), -3);
    EXPECT_EQ(MakeoutInvo(0, 2, std::string(400, '0').c_str(), out, sizeof out), -3);
    EXPECT_EQ(MakeoutInvo(2, 0, std::string(400, '0').c_str(), out, sizeof out), -3);
    EXPECT_EQ(GetSignature("20261301", "20261231", out, sizeof out), -3);
    EXPECT_EQ(GetSignature("20260101", "20260132", out, sizeof out), -3);
    EXPECT_EQ(ReadInvoDetail(1, std::string(15, '0').c_str(), out, sizeof out), -3);
    EXPECT_EQ(ReadInvoDetail(2, std::string(16, '0').c_str(), out, sizeof out), -3);
    EXPECT_EQ(QueryInvoUsed("2026010", "20260131", out, sizeof out), -3);
    EXPECT_EQ(SelectInvoType(0), -3);
    EXPECT_EQ(QuerySubUser("1234567890 12345"), -3) << "a blank inside the taxpayer number";
    EXPECT_TRUE(reader.calls.empty());
}

TEST_F(QuilletTransport, TemplateThatDoesNotParseIsRefusedButHandedOut)
{
    open(0);
    std::string tpl;
    reader.hook = [&](const Call& c, Reply& r) {
        if (c.code() != 0x22) return false;
        for (size_t i = 0; i < tpl.size(); i += 2) r.data.push_back(uint8_t(std::stoi(tpl.substr(i, 2), nullptr, 16)));
        return true;
    };
    auto make = [](int descriptors, int extraBytes) {
        char head[16];
        int n = descriptors * 4;
        std::snprintf(head, sizeof head, "00%04x000000", n);
        std::string t = head;
        for (int i = 0; i < descriptors; ++i) t += "0a0a0a00";
        t += std::string(size_t(extraBytes) * 2, '0');
        return t;
    };
    struct Case {
        const char* what;
        std::string hex;
        int expected;
    } cases[] = {
        {"seven descriptors", make(7, 0), 0},
        {"six descriptors", make(6, 0), -3},
        {"length other than 2n + 12", make(7, 1), -3},
    };
    for (const Case& c : cases) {
        tpl = c.hex;
        char out[512] = "";
        EXPECT_EQ(QueryCurInvoTemp(out, sizeof out), c.expected) << c.what;
        EXPECT_EQ(std::string(out), c.hex) << c.what;
    }
}

TEST_F(QuilletTransport, DiskVersionTakesThePathItsNumberPrefixNames)
{
    open(0);
    // The first read (code 0x2B) is refused in every case below, so the
    // prefix of the disk number decides where the version comes from.
    reader.chip = [](const uint8_t* cmd, uint8_t* resp) -> uint16_t {
        if (cmd[0] != 0x80 || cmd[1] != 0x19) return 0x6D00;
        std::memcpy(resp + 11, "1.6931", 6);
        return 0x9000;
    };
    struct Case {
        const char* number;
        bool chipWorks;
        int result;
        int secondCode;  // -1: no second read
        uint8_t byte2;
        std::string version;
    } cases[] = {
        {"920000000001", true, 0, -1, 0, "1.6931"},
        {"920000000001", false, -2, -1, 0, ""},
        {"490000000001", true, 0, -1, 0, "1.6931"},
        {"490000000001", false, 0, 0x59, 0xBB, "0a0b"},
        {"880000000001", true, 0, 0xE1, 0, "V2"},
        {"530000000001", true, 0, 0xCC, 0, "0a0b"},
        {"580000000001", true, 0, 0xF2, 0, "0a0b"},
        {"660000000001", true, 0, 0x2B, 0, "0a0b"},
    };
    for (const Case& c : cases) {
        reader.calls.clear();
        reader.chipCalls.clear();
        bool chipWorks = c.chipWorks;
        auto chip = reader.chip;
        if (!chipWorks) reader.chip = [](const uint8_t*, uint8_t*) -> uint16_t { return 0x6D00; };
        bool first = true;
        reader.hook = [&](const Call& call, Reply& r) {
            if (first && call.code() == 0x2B) {
                first = false;
                r = Reply::refused(0x05, 0x20, 0x00);
                return true;
            }
            r.data = call.code() == 0xE1 ? Bytes{'V', '2'} : Bytes{0x0A, 0x0B};
            return true;
        };
        char out[64] = "";
        EXPECT_EQ(GetDiskVersion(0, c.number, out, sizeof out), c.result) << c.number;
        if (c.result == 0) {
            EXPECT_EQ(std::string(out), c.version) << c.number;
        }
        if (c.secondCode < 0) {
            EXPECT_EQ(reader.calls.size(), 1u) << c.number;
        } else {
            ASSERT_EQ(reader.calls.size(), 2u) << c.number;
            EXPECT_EQ(reader.calls[1].code(), c.secondCode) << c.number;
            EXPECT_EQ(reader.calls[1].len, 32u) << c.number;
            if (c.byte2) {
                EXPECT_EQ(reader.calls[1].cdb[2], c.byte2) << c.number;
            }
        }
        reader.chip = chip;
    }
    // A disk that answers the first read with its 5 bytes needs nothing else.
    reader.hook = [](const Call&, Reply& r) {
        r.data = {1, 2, 3, 4, 5};
        return true;
    };
    char out[64];
    ASSERT_EQ(GetDiskVersion(0, "920000000001", out, sizeof out), 0);
    EXPECT_STREQ(out, "0102030405");
}

TEST_F(QuilletTransport, ChipOfVersion16931PreparesTheDeclarationRead)
{
    reader.serial = {0x92, 0x00, 0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0};
    open(1);
    int doneQueries = 0;
    reader.chip = [&](const uint8_t* cmd, uint8_t* resp) -> uint16_t {
        if (cmd[1] == 0x19) std::memcpy(resp + 11, "1.6931", 6);
        if (cmd[0] == 0x80 && cmd[1] == 0x17 && cmd[2] == 0x00) resp[0] = 0x41;
        if (cmd[2] == 0x16) resp[0] = ++doneQueries < 2 ? 1 : 0;  // done after the second round
        return 0x9000;
    };
    reader.hook = [](const Call& c, Reply& r) {
        if (c.code() == 0xA3 && c.len == 65536 && c.chunk() != 0 && c.senseRoom == 24) {
            r = Reply::refused(0x09, 0xD2, 0x00);
            return true;
        }
        r.data = Bytes(65536, 0x33);
        return true;
    };
    std::string data;
    ASSERT_EQ(quillet::readDeclareData(0, "0102030405060708090a0b", data), 0);

    // mode byte: the first answer with bit 3 set
    bool sawMode = false;
    for (const Bytes& cmd : reader.chipCalls)
        if (cmd[0] == 0x00 && cmd[1] == 0x17) sawMode = cmd[4] == (0x41 | 0x08);
    EXPECT_TRUE(sawMode);
    // walk: block, then round 2 (block and one continuation with chunk byte 0)
    ASSERT_GE(reader.calls.size(), 4u);
    EXPECT_EQ(reader.calls[0].code(), 0x8A);
    EXPECT_EQ(reader.calls[0].senseRoom, 32);
    EXPECT_EQ(reader.calls[1].code(), 0x8A);
    EXPECT_EQ(reader.calls[2].code(), 0xA3);
    EXPECT_EQ(reader.calls[2].chunk(), 0);
    // then the read itself, in 16 KB
    EXPECT_EQ(reader.calls[3].code(), 0x8A);
    EXPECT_EQ(reader.calls[3].len, 16384u);
    EXPECT_EQ(reader.calls[3].chunk(), 1);
    EXPECT_EQ(reader.calls[3].senseRoom, 24);
    reader.chip = nullptr;
}

TEST_F(QuilletTransport, ClockOfAModuleWithItsOwnReckoningIsTranslated)
{
    open(0);
    Bytes keyState(12, 0);
    reader.hook = [&](const Call& c, Reply& r) {
        if (c.code() == 0x04) {
            r.data = {0x20, 0x40, 0x11, 0x01, 0x09, 0x30, 0x00};
            return true;
        }
        if (c.code() == 0x3B && c.cdb[2] == 0x22) {
            reader.results = {keyState};
            return true;
        }
        return false;
    };
    char out[32];
    ASSERT_EQ(GetClock(0, out, sizeof out), 0);
    EXPECT_STREQ(out, "20401101093000") << "a plain module's clock passes as it is";
    keyState[10] = 0xC4;
    keyState[11] = 0x47;
    ASSERT_EQ(GetClock(0, out, sizeof out), 0);
    EXPECT_STREQ(out, "20101006093000");
}

TEST_F(QuilletTransport, UnpackingFailsOnRecordsThatDoNotFit)
{
    open(0);
    std::string answer;
    reader.hook = [&](const Call& c, Reply& r) {
        if (c.code() == 0x22) {
            // code and number (kind 3 converted), text field, version number, printed code
            const char* t = "000000000000" "010c0a3b" "0208073b" "fd000000" "fe060408" "ff201800" "05050500"
                            "06010100";
            std::string h = t;
            char len[8];
            std::snprintf(len, sizeof len, "%04x", unsigned((h.size() - 12) / 2));
            h.replace(2, 4, len);
            for (size_t i = 0; i < h.size(); i += 2) r.data.push_back(uint8_t(std::stoi(h.substr(i, 2), nullptr, 16)));
            return true;
        }
        if (c.code() == 0x0D) {
            for (size_t i = 0; i + 1 < answer.size(); i += 2)
                r.data.push_back(uint8_t(std::stoi(answer.substr(i, 2), nullptr, 16)));
            return true;
        }
        return false;
    };
    std::string tpl;
    ASSERT_EQ(quillet::queryCurInvoTemp(tpl), 0);
    std::string out;
    // A blank-void record (kind 2) carries only the fixed part, code and number.
    answer = "00000001" "008f" "02" + std::string(286, '0');
    ASSERT_EQ(quillet::queryLastInvoDetail(out), 0);
    EXPECT_EQ(out.size(), 14u + 236 + 12 + 8);
    EXPECT_EQ(out.substr(8, 6), "0080" "02") << "length rewritten for the caller form";
    EXPECT_EQ(out.substr(14 + 104, 12), std::string(12, '0'));
    EXPECT_EQ(out.substr(14 + 116, 60), std::string(60, ' ')) << "zero: no taxpayer numbers";
    // body shorter than the fixed part and code and number
    answer = "00000001" "0010" "00" + std::string(32, '0');
    EXPECT_EQ(quillet::queryLastInvoDetail(out), -3);
    // length field running past the answer
    answer = "00000001" "0200" "00" + std::string(300, '0');
    EXPECT_EQ(quillet::queryLastInvoDetail(out), -3);
}

TEST_F(QuilletTransport, DetailLengthCountsRecordsAcrossChunkBorders)
{
    open(0);
    // Template whose caller and disk widths balance out (G = 0), so the
    // length announced is the characters read.
    const std::string tpl = "000000000000" "010c0a3b" "0208073b" "fd000000" "fe060408" "ff201800" "05050500" "06010100";
    Bytes records;
    for (int i = 0; i < 3; ++i) {
        Bytes rec = {0, 0, 0, uint8_t(i), 0x00, 0x96, 0x00};  // 150-byte body
        rec.resize(7 + 150, uint8_t(i));
        records.insert(records.end(), rec.begin(), rec.end());
    }
    records.insert(records.end(), {0, 0, 0, 9, 0x00, 0x96});  // a cut record does not count
    reader.hook = [&](const Call& c, Reply& r) {
        if (c.code() == 0x22) {
            std::string h = tpl;
            char len[8];
            std::snprintf(len, sizeof len, "%04x", unsigned((h.size() - 12) / 2));
            h.replace(2, 4, len);
            for (size_t i = 0; i < h.size(); i += 2) r.data.push_back(uint8_t(std::stoi(h.substr(i, 2), nullptr, 16)));
            return true;
        }
        if (c.code() == 0x0E) {
            reader.results.clear();
            for (size_t at = 0; at < records.size(); at += 100)  // borders inside headers and bodies
                reader.results.emplace_back(records.begin() + long(at),
                                            records.begin() + long(std::min(records.size(), at + 100)));
            return true;
        }
        return false;
    };
    std::string t;
    ASSERT_EQ(quillet::queryCurInvoTemp(t), 0);
    std::string lengths;
    ASSERT_EQ(quillet::readInvoDetailLength(1, "2026010120261231", lengths), 0);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%012x%012zx", 3, records.size() * 2);
    EXPECT_EQ(lengths, expected);
    EXPECT_EQ(reader.calls[1].code(), 0x0E);
    EXPECT_EQ(reader.calls[1].cdb[2], 1);
    EXPECT_EQ(reader.calls[1].sent, (Bytes{0x20, 0x26, 0x01, 0x01, 0x20, 0x26, 0x12, 0x31}));
}

TEST_F(QuilletTransport, CallsFromSeveralThreadsNeverOverlapAtTheReader)
{
    open(0);
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    reader.hook = [&](const Call& c, Reply& r) {
        if (inside.fetch_add(1) != 0) overlap = true;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        inside.fetch_sub(1);
        if (c.code() == 0x03) r.data = {0x12, 0x34};
        return c.code() == 0x03 || c.code() == 0x12;
    };
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                char out[32];
                if (t % 2 ? CheckPIN(0, "1234") != 0
                          : (GetCurStatus(0, out, sizeof out) != 0 || std::strcmp(out, "0001001000110100") != 0))
                    ++failures;
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_FALSE(overlap);
    EXPECT_EQ(failures, 0);
}

// Whatever the reader library throws stays inside the device library: the
// export answers a failed transfer and leaves the caller's room empty.
TEST_F(QuilletTransport, ReaderThatThrowsGivesAFailedTransferAndAnEmptyRoom)
{
    open(0);
    reader.hook = [](const Call&, Reply&) -> bool { throw std::runtime_error("reader fault"); };
    char out[64];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(GetCurStatus(0, out, sizeof out), -2);
    EXPECT_EQ(out[0], '\0');
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(QueryInvoSection(out, sizeof out), -2);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(CheckPIN(0, "1234"), -2);
    reader.hook = [](const Call&, Reply&) -> bool { throw std::bad_alloc(); };
    EXPECT_EQ(CheckPIN(0, "1234"), -3);
    reader.hook = nullptr;
    EXPECT_EQ(CheckPIN(0, "1234"), 0) << "the library is usable afterwards: its lock was let go";
}

}  // namespace
