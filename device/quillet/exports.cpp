// The C boundary: every export copies its answer into the caller's room only
// when it fits, so nothing is ever written past the room, and every export
// runs inside the guard below, so no exception ever reaches a C caller.
#include "device/quillet/clock_module.h"
#include "device/quillet/library_state.h"
#include "device/quillet/transport.h"
#include "device/quillet/quillet.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

using namespace quillet;

enum class Out {
    OnSuccess,  // the room is left alone on a failure
    Always,     // the export empties (or partly fills) its room on a failure too
    IfAny,      // written on success, or when a failing read left something
};

std::string str(const char* p) { return p ? std::string(p) : std::string(); }

bool fits(const std::string& s, char* out, int32_t cap)
{
    return out && cap > 0 && s.size() < size_t(cap);
}

void emptyRoom(char* out, int32_t cap)
{
    if (out && cap > 0) out[0] = '\0';
}

void put(const std::string& s, char* out, int32_t cap)
{
    if (!fits(s, out, cap)) {
        emptyRoom(out, cap);
        return;
    }
    std::memcpy(out, s.data(), s.size());
    out[s.size()] = '\0';
}

template <class F>
int answerUnguarded(char* out, int32_t cap, Out mode, F& call)
{
    std::string s;
    int r = call(s);
    const bool write = r == 0 || mode == Out::Always || (mode == Out::IfAny && !s.empty());
    if (!write) return r;
    if (!fits(s, out, cap)) {
        if (mode == Out::Always) emptyRoom(out, cap);
        return r == 0 ? -3 : r;
    }
    put(s, out, cap);
    return r;
}

// No exception may unwind into a C caller: an allocation that fails (a
// declared length far beyond any room) answers -3, anything else the library
// meets (a reader library that throws) -2 as a failed transfer. Either way
// the caller's room is left empty.
template <class F>
int guard(char* out, int32_t cap, F&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        emptyRoom(out, cap);
        return -3;
    } catch (const std::length_error&) {
        emptyRoom(out, cap);
        return -3;
    } catch (...) {
        emptyRoom(out, cap);
        return -2;
    }
}

template <class F>
int guard(F&& body) noexcept
{
    return guard(nullptr, 0, std::forward<F>(body));
}

template <class F>
void guardVoid(char* out, int32_t cap, F&& body) noexcept
{
    guard(out, cap, [&] {
        body();
        return 0;
    });
}

template <class F>
int answer(char* out, int32_t cap, Out mode, F&& call) noexcept
{
    return guard(out, cap, [&] { return answerUnguarded(out, cap, mode, call); });
}

// Both answers are at least `len` characters long: a declared length that
// the room cannot hold is refused before anything is built.
bool roomHolds(int32_t len, int32_t cap) { return len <= 0 || len < cap; }

}  // namespace

extern "C" {

void GetLastErr(char* serror, int32_t cap) { guardVoid(serror, cap, [&] { put(getLastErr(), serror, cap); }); }

int GetExeResult(int uctype, char* srespbuffer, int32_t cap)
{
    return answer(srespbuffer, cap, Out::OnSuccess, [&](std::string& s) { return getExeResult(uctype, s); });
}

int ReadNextChunk(int uctype, int seq, char* shex, int32_t cap)
{
    return guard(shex, cap, [&] {
        std::string s;
        int r = readNextChunk(uctype, seq, s);
        if (r > 0 && seq > 0) {
            if (!fits(s, shex, cap)) return -3;
            put(s, shex, cap);
        }
        return r;
    });
}

int WriteNextChunk(int uctype, int seq, const char* bytes, int32_t len)
{
    return guard([&] {
        if (len < 0) return -3;
        return writeNextChunk(uctype, seq, reinterpret_cast<const uint8_t*>(bytes), size_t(len));
    });
}

void Asc2Hex(const char* ascii, int32_t len, char* hex, int32_t cap)
{
    guardVoid(hex, cap, [&] { put(roomHolds(len, cap) ? asc2Hex(str(ascii), len) : std::string(), hex, cap); });
}

void Hex2Asc(const char* hex, char* ascii, int32_t cap) { guardVoid(ascii, cap, [&] { put(hex2Asc(str(hex)), ascii, cap); }); }
void Hex2Int(const char* hex, char* deci, int32_t cap) { guardVoid(deci, cap, [&] { put(hex2Int(str(hex)), deci, cap); }); }
void Int2Hex(const char* deci, int32_t len, char* hex, int32_t cap)
{
    guardVoid(hex, cap, [&] { put(roomHolds(len, cap) ? int2Hex(str(deci), len) : std::string(), hex, cap); });
}

int OpenDisk(int uctype, char* sdiskserialnumber, int32_t cap)
{
    return answer(sdiskserialnumber, cap, Out::OnSuccess, [&](std::string& s) { return openDisk(uctype, s); });
}

int CloseDisk(int uctype)
{
    return guard([&] { return closeDisk(uctype); });
}

int GetCurStatus(int uctype, char* sstatus, int32_t cap)
{
    return answer(sstatus, cap, Out::OnSuccess, [&](std::string& s) { return getCurStatus(uctype, s); });
}

int GetClock(int uctype, char* sclock, int32_t cap)
{
    return answer(sclock, cap, Out::OnSuccess, [&](std::string& s) { return getClock(uctype, s); });
}

int CheckPIN(int uctype, const char* spwd)
{
    return guard([&] { return checkPin(uctype, str(spwd)); });
}

int ModifyPIN(int uctype, const char* soldpwd, const char* snewpwd)
{
    return guard([&] {
        return modifyPin(uctype, str(soldpwd), str(snewpwd));
    });
}

int QuerySpace(int uctype, char* sspace, int32_t cap)
{
    return answer(sspace, cap, Out::OnSuccess, [&](std::string& s) { return querySpace(uctype, s); });
}

int SelectTaxApp(int uctype, int bapptype)
{
    return guard([&] { return selectTaxApp(uctype, bapptype); });
}

int QueryCurTaxApp(int uctype, char* staxapp, int32_t cap)
{
    return answer(staxapp, cap, Out::OnSuccess, [&](std::string& s) { return queryCurTaxApp(uctype, s); });
}

int GetDiskVersion(int uctype, const char* sskdisknumber, char* sversion, int32_t cap)
{
    return answer(sversion, cap, Out::OnSuccess,
                  [&](std::string& s) { return getDiskVersion(uctype, str(sskdisknumber), s); });
}

int ReadManageData(int uctype, int btag, char* smanagedata, int32_t cap)
{
    return answer(smanagedata, cap, Out::IfAny, [&](std::string& s) {
        int r = readManageData(uctype, btag, s);
        // A failing continuation empties the caller's text.
        if (r == -1 || r == -2) s.clear();
        return r;
    });
}

int GenerateRSAKey(char* skey, int32_t cap)
{
    return answer(skey, cap, Out::OnSuccess, [&](std::string& s) { return generateRsaKey(s); });
}

int ReadLastDeclareDate(char* sdeclaredate, int32_t cap)
{
    return answer(sdeclaredate, cap, Out::OnSuccess, [&](std::string& s) { return readLastDeclareDate(s); });
}

int QuerySubUser(const char* ssubyhsbh)
{
    return guard([&] { return querySubUser(str(ssubyhsbh)); });
}

int QueryAllInvoType(char* stypes, int32_t cap)
{
    return answer(stypes, cap, Out::OnSuccess, [&](std::string& s) { return queryAllInvoType(s); });
}

int QueryCurInvoType(char* stype, int32_t cap)
{
    return answer(stype, cap, Out::OnSuccess, [&](std::string& s) { return queryCurInvoType(s); });
}

int SelectInvoType(int binvotype)
{
    return guard([&] { return selectInvoType(binvotype); });
}

int QueryCurInvoTemp(char* stemplet, int32_t cap)
{
    return guard(stemplet, cap, [&] {
        // The template's hex is handed out even when it does not parse.
        return answer(stemplet, cap, Out::IfAny, [&](std::string& s) { return queryCurInvoTemp(s); });
    });
}

int MakeoutInvo(int binvotype, int bdkflag, const char* sinvodetail, char* srespbuffer, int32_t cap)
{
    return guard(srespbuffer, cap, [&] {
        // An issued invoice whose tax-control code cannot be handed back would be
        // lost to the caller, so a room that is too small is refused before the
        // disk is asked.
        {
            detail::UnitGuard guard(0);
            size_t need = makeoutAnswerWidth();
            if (guard && need > 0 && (cap <= 0 || size_t(cap) < need + 1)) {
                if (srespbuffer && cap > 0) srespbuffer[0] = '\0';
                return -3;
            }
        }
        return answer(srespbuffer, cap, Out::Always,
                      [&](std::string& s) { return makeoutInvo(binvotype, bdkflag, str(sinvodetail), s); });
    });
}

int BlankoutInvo(const char* sinvoinfo)
{
    return guard([&] { return blankoutInvo(str(sinvoinfo)); });
}

int QueryInvoSection(char* srespbuffer, int32_t cap)
{
    return answer(srespbuffer, cap, Out::Always, [&](std::string& s) { return queryInvoSection(s); });
}

int QueryLastInvoDetail(char* srespbuffer, int32_t cap)
{
    return answer(srespbuffer, cap, Out::OnSuccess, [&](std::string& s) { return queryLastInvoDetail(s); });
}

int ReadInvoDetail(int bmode, const char* scondition, char* srespbuffer, int32_t cap)
{
    return answer(srespbuffer, cap, Out::OnSuccess,
                  [&](std::string& s) { return readInvoDetail(bmode, str(scondition), s); });
}

int ReadInvoDetailLength(int bmode, const char* scondition, char* srespbuffer, int32_t cap)
{
    return answer(srespbuffer, cap, Out::OnSuccess,
                  [&](std::string& s) { return readInvoDetailLength(bmode, str(scondition), s); });
}

int GetSignature(const char* sdatestart, const char* sdateend, char* srespbuffer, int32_t cap)
{
    return answer(srespbuffer, cap, Out::Always,
                  [&](std::string& s) { return getSignature(str(sdatestart), str(sdateend), s); });
}

int GetInvoStatus(const char* sinvocode, const char* sinvonumber, char* status, int32_t cap)
{
    return answer(status, cap, Out::Always,
                  [&](std::string& s) { return getInvoStatus(str(sinvocode), str(sinvonumber), s); });
}

int QueryInvoUsed(const char* sstartdate, const char* senddate, char* sinvoinfo, int32_t cap)
{
    return answer(sinvoinfo, cap, Out::OnSuccess,
                  [&](std::string& s) { return queryInvoUsed(str(sstartdate), str(senddate), s); });
}

int QueryCurSum(char* stotle, int32_t cap)
{
    return answer(stotle, cap, Out::Always, [&](std::string& s) { return queryCurSum(s); });
}

int WriteSKPDeclareData(const char* sdeclaredata)
{
    return guard([&] { return writeSkpDeclareData(str(sdeclaredata)); });
}

int ReadSKPDeclareIndex(int bdatatype, char* sdeclareindex, int32_t cap)
{
    return answer(sdeclareindex, cap, Out::OnSuccess,
                  [&](std::string& s) { return readSkpDeclareIndex(bdatatype, s); });
}

int ReadSKPDeclareData(const char* scondition, char* sdeclaredata, int32_t cap)
{
    return answer(sdeclaredata, cap, Out::IfAny,
                  [&](std::string& s) { return readSkpDeclareData(str(scondition), s); });
}

int WriteDeclareData(int bdataflag, const char* sdeclaredata)
{
    return guard([&] {
        return writeDeclareData(bdataflag, str(sdeclaredata));
    });
}

int ReadDeclareIndex(int bdatatype, int bdataflag, char* sindex, int32_t cap)
{
    return answer(sindex, cap, Out::OnSuccess,
                  [&](std::string& s) { return readDeclareIndex(bdatatype, bdataflag, s); });
}

int ReadDeclareData(int bdatatype, const char* scondition, char* sdeclaredata, int32_t cap)
{
    return answer(sdeclaredata, cap, Out::IfAny,
                  [&](std::string& s) { return readDeclareData(bdatatype, str(scondition), s); });
}

int ReadBuyInvoInfo(const char* sskdisknumber, int binvotype, char* sinvoinfo, int32_t cap)
{
    return answer(sinvoinfo, cap, Out::OnSuccess,
                  [&](std::string& s) { return readBuyInvoInfo(str(sskdisknumber), binvotype, s); });
}

int ReadCtlData(const char* sskdisknumber, int binvotype, char* sctldata, int32_t cap)
{
    return answer(sctldata, cap, Out::OnSuccess,
                  [&](std::string& s) { return readCtlData(str(sskdisknumber), binvotype, s); });
}

int ReadLoginInfo(const char* sskdisknumber, int binvotype, char* slogininfo, int32_t cap)
{
    return answer(slogininfo, cap, Out::IfAny,
                  [&](std::string& s) { return readLoginInfo(str(sskdisknumber), binvotype, s); });
}

int ReadRTCDeclareData(const char* sskdisknumber, int binvotype, char* srtcdata, int32_t cap)
{
    return answer(srtcdata, cap, Out::OnSuccess,
                  [&](std::string& s) { return readRtcDeclareData(str(sskdisknumber), binvotype, s); });
}

int WriteCheckInvoDetail(const char* scheckdetail)
{
    return guard([&] { return writeCheckInvoDetail(str(scheckdetail)); });
}

int ReadCheckInvoIndex(int bdatatype, char* sindex, int32_t cap)
{
    return answer(sindex, cap, Out::OnSuccess, [&](std::string& s) { return readCheckInvoIndex(bdatatype, s); });
}

int ReadCheckInvoDetail(const char* scondition, char* sdetail, int32_t cap)
{
    return answer(sdetail, cap, Out::IfAny,
                  [&](std::string& s) { return readCheckInvoDetail(str(scondition), s); });
}

int ReadSKPDataIndex(char* sindex, int32_t cap)
{
    return answer(sindex, cap, Out::OnSuccess, [&](std::string& s) { return readSkpDataIndex(s); });
}

int GetRTCRand(int uctype, char* srand, int32_t cap)
{
    return answer(srand, cap, Out::OnSuccess, [&](std::string& s) { return getRtcRand(uctype, s); });
}

int QueryRTCKeyState(int uctype, char* srtcstate, int32_t cap)
{
    return answer(srtcstate, cap, Out::OnSuccess, [&](std::string& s) { return queryRtcKeyState(uctype, s); });
}

int JudgeRTCState(int uctype)
{
    return guard([&] { return judgeRtcState(uctype); });
}

int SetRTCTime(const char* srtctime)
{
    return guard([&] { return setRtcTime(str(srtctime)); });
}

int GetRTCTime(char* srtctime, int32_t cap)
{
    return answer(srtctime, cap, Out::OnSuccess, [&](std::string& s) { return getRtcTime(s); });
}

int ReadRTCInvoice(int bapptype, int binvotype, char* srtcinvoice, int32_t cap)
{
    return answer(srtcinvoice, cap, Out::OnSuccess,
                  [&](std::string& s) { return readRtcInvoice(bapptype, binvotype, s); });
}

int UpdateClock(int uctype, int ucmode, const char* snsrsbh, const char* sclock)
{
    return guard([&] {
        return updateClock(uctype, ucmode, str(snsrsbh), str(sclock));
    });
}

int SetAddr(const char* saddr, int port)
{
    return guard([&] { return setAddr(str(saddr), port); });
}
int DisconnectProxy() { return guard([&] { return proxyDisconnect(); }); }

int WriteManageData(int uctype, const char* smanagedata)
{
    return guard([&] { return writeManageData(uctype, str(smanagedata)); });
}
int UnlockPIN(int uctype) { return guard([&] { return unlockPin(uctype); }); }
int UpdateLoginInfo(int uctype, int bauthmode, const char* slogininfo)
{
    return guard([&] {
        return updateLoginInfo(uctype, bauthmode, str(slogininfo));
    });
}
int DeleteTaxApp(int uctype, int btype) { return guard([&] { return deleteTaxApp(uctype, btype); }); }
int SendCtlData(int bauthmode, const char* sctldata, const char* sdate, const char* sclockfactor)
{
    return guard([&] {
        return sendCtlData(bauthmode, str(sctldata), str(sdate), str(sclockfactor));
    });
}
int EraseDetail(int bmode, const char* sinfo) { return guard([&] { return eraseDetail(bmode, str(sinfo)); }); }
int UpdateInvoType(int binvotype, int bmode, const char* sinfo) { return guard([&] { return updateInvoType(binvotype, bmode, str(sinfo)); }); }
int DeleteUnusedInvo(int bmode, const char* sinvoinfo) { return guard([&] { return deleteUnusedInvo(bmode, str(sinvoinfo)); }); }
int WriteBuyInvoInfo(const char* sskdisknumber, int btaxapp, const char* stemplet, const char* sinvoinfo)
{
    return guard([&] {
        return writeBuyInvoInfo(str(sskdisknumber), btaxapp, str(stemplet), str(sinvoinfo));
    });
}
int WriteCtlData(const char* sskdisknumber, int btaxapp, const char* sctldata, const char* sclockfactor)
{
    return guard([&] {
        return writeCtlData(str(sskdisknumber), btaxapp, str(sctldata), str(sclockfactor));
    });
}
int EraseData(const char* sskdisknumber, int btaxapp, int bkind) { return guard([&] { return eraseData(str(sskdisknumber), btaxapp, bkind); }); }
int WriteLoginInfo(const char* sskdisknumber, int btaxapp, const char* slogininfo)
{
    return guard([&] {
        return writeLoginInfo(str(sskdisknumber), btaxapp, str(slogininfo));
    });
}
int RecordInvo(int bauthmode, const char* sinvoinfo) { return guard([&] { return recordInvo(bauthmode, str(sinvoinfo)); }); }

int CheckSKM(int btype, const char* sskm, char* sout, int32_t cap)
{
    return guard(sout, cap, [&] {
        // The report is written on results 1 and 2 and the room emptied otherwise.
        std::string s;
        int r = checkSkm(btype, str(sskm), s);
        if (r != 1 && r != 2) s.clear();
        if (!s.empty() && !fits(s, sout, cap)) {
            put("", sout, cap);
            return -3;
        }
        put(s, sout, cap);
        return r;
    });
}

int GetPlainCheck(const char* stext, char* sout, int32_t cap)
{
    return answer(sout, cap, Out::OnSuccess, [&](std::string& s) { return getPlainCheck(str(stext), s); });
}

int VerifyLongSKM(const char* sdisknumber, const char* sdate, int bapptype, const char* snsrsbh, const char* staxauth,
                  const char* sskm, const char* stemplet, char* sout, int32_t cap, const char* /*sunused*/)
{
    return answer(sout, cap, Out::OnSuccess, [&](std::string& s) {
        return verifyLongSkm(str(sdisknumber), str(sdate), bapptype, str(snsrsbh), str(staxauth), str(sskm),
                             str(stemplet), s);
    });
}

int VerifyShortSKM(const char* sdisknumber, const char* sdate, int bapptype, const char* snsrsbh,
                   const char* staxauth, const char* sinvodata, const char* stemplet, const char* sskm, char* sout,
                   int32_t cap)
{
    return answer(sout, cap, Out::OnSuccess, [&](std::string& s) {
        return verifyShortSkm(str(sdisknumber), str(sdate), bapptype, str(snsrsbh), str(staxauth), str(sinvodata),
                              str(stemplet), str(sskm), s);
    });
}

int CheckDisk(int uctype, char* sout, int32_t cap)
{
    return answer(sout, cap, Out::OnSuccess, [&](std::string& s) { return checkDisk(uctype, s); });
}
int CheckProxy(int uctype, int bkeytype) { return guard([&] { return checkProxy(uctype, bkeytype); }); }
int DataEnDecrypt(int uctype, int bmode, const char* sdata, char* sout, int32_t cap)
{
    return answer(sout, cap, Out::OnSuccess, [&](std::string& s) { return dataEnDecrypt(uctype, bmode, str(sdata), s); });
}
int UpdateKey(int uctype, const char* skeyid, const char* snsrsbh) { return guard([&] { return updateKey(uctype, str(skeyid), str(snsrsbh)); }); }
int ChangeState(const char* sdisknumber, int bstate, char* sout, int32_t cap)
{
    return answer(sout, cap, Out::OnSuccess, [&](std::string& s) { return changeState(str(sdisknumber), bstate, s); });
}
int QueryState(const char* sdisknumber, char* sout, int32_t cap)
{
    return answer(sout, cap, Out::OnSuccess, [&](std::string& s) { return queryState(str(sdisknumber), s); });
}
int RegInvoType(int boptype, const char* sdisknumber, const char* skinds, const char* staxauth, const char* snsrsbh,
                char* sout, int32_t cap)
{
    return guard(sout, cap, [&] {
        // The room is emptied first, whatever follows.
        put("", sout, cap);
        return answer(sout, cap, Out::OnSuccess, [&](std::string& s) {
            return regInvoType(boptype, str(sdisknumber), str(skinds), str(staxauth), str(snsrsbh), s);
        });
    });
}
int RegCompType(int boptype, const char* snsrsbh, const char* scomptype, char* sout, int32_t cap)
{
    return guard(sout, cap, [&] {
        put("", sout, cap);
        return answer(sout, cap, Out::OnSuccess,
                      [&](std::string& s) { return regCompType(boptype, str(snsrsbh), str(scomptype), s); });
    });
}

int WriteRTCInvoice(int bauthmode, const char* srtcinvoice)
{
    return guard([&] { return writeRtcInvoice(bauthmode, str(srtcinvoice)); });
}
int LoadRTCInvoice(int bapptype, int binvotype, const char* stext8, const char* stext32)
{
    return guard([&] {
        return loadRtcInvoice(bapptype, binvotype, str(stext8), str(stext32));
    });
}
int DeleteRTCInvoice(int bapptype, int binvotype, const char* stext8)
{
    return guard([&] {
        return deleteRtcInvoice(bapptype, binvotype, str(stext8));
    });
}
int InitializeRTC(int uctype, const char* snsrsbh, const char* stext8)
{
    return guard([&] {
        return initializeRtc(uctype, str(snsrsbh), str(stext8));
    });
}
int DeleteRTC(int uctype, const char* stext8) { return guard([&] { return deleteRtc(uctype, str(stext8)); }); }
int WriteRTCDeclareData(const char* sskdisknumber, int binvotype, const char* srtcdata)
{
    return guard([&] {
        return writeRtcDeclareData(str(sskdisknumber), binvotype, str(srtcdata));
    });
}
int DecryptRTCInvoice(const char* sdisknumber, const char* sseconddisk, const char* srtcinvoice, char* sout,
                      int32_t cap)
{
    return answer(sout, cap, Out::OnSuccess, [&](std::string& s) {
        return decryptRtcInvoice(str(sdisknumber), str(sseconddisk), str(srtcinvoice), s);
    });
}
int SetClock(int uctype, const char* sclock) { return guard([&] { return setClock(uctype, str(sclock)); }); }

int MD5(uint8_t mode, const char* input, char* out, int32_t cap)
{
    return guard(out, cap, [&] {
        if (!input) return -3;
        return answer(out, cap, Out::OnSuccess, [&](std::string& s) { return md5(mode, input, s); });
    });
}

int RSAValidate(const char* block, const char* key, char* out, int32_t cap)
{
    return answer(out, cap, Out::OnSuccess, [&](std::string& s) { return rsaValidate(str(block), str(key), s); });
}

}  // extern "C"
