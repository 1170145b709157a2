#include "runtime/text.h"
#include "device/skpcmd_library.h"

#include "device/quillet/quillet.h"
#include "device/skpcmd_internal.h"
#include "libs/mordax/mordax.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace fidevice {

namespace {

// The room as the library sees it: N bytes, N told to the library; afterwards
// the text up to the terminator (the room unchanged when nothing was written).
template <class F>
auto intoRoom(std::string& room, F&& call)
{
    const int32_t cap = static_cast<int32_t>(room.size());
    auto finish = [&] { room.resize(strnlen(room.data(), room.size())); };
    if constexpr (std::is_void_v<decltype(call(room.data(), cap))>) {
        call(room.data(), cap);
        finish();
    } else {
        auto r = call(room.data(), cap);
        finish();
        return r;
    }
}

// Declaration data are the disk's bytes as they are, zero bytes included, so
// they are taken whole from the library's string form rather than cut at the
// first zero byte; the room still bounds them.
template <class F>
int rawIntoRoom(std::string& room, F&& call)
{
    std::string data;
    const int r = call(data);
    if (r != 0) return r;
    if (data.size() >= room.size()) return -3;
    room = std::move(data);
    return 0;
}

}  // namespace

SkpLibrary& defaultSkpLibrary()
{
    static SkpLibrary lib;
    return lib;
}

int SkpLibrary::opendisk(int t, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return OpenDisk(t, p, n); });
}
int SkpLibrary::closedisk(int t) { return CloseDisk(t); }
int SkpLibrary::getcurstatus(int t, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return GetCurStatus(t, p, n); });
}
int SkpLibrary::getclock(int t, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return GetClock(t, p, n); });
}
int SkpLibrary::readmanagedata(int t, int tag, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return ReadManageData(t, tag, p, n); });
}
int SkpLibrary::getexeresult(int t, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return GetExeResult(t, p, n); });
}
int SkpLibrary::checkpin(int t, const std::string& pin) { return CheckPIN(t, pin.c_str()); }
int SkpLibrary::modifypin(int t, const std::string& o, const std::string& n) { return ModifyPIN(t, o.c_str(), n.c_str()); }
int SkpLibrary::queryspace(int t, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return QuerySpace(t, p, n); });
}
int SkpLibrary::updatelogininfo(int t, int mode, const std::string& info)
{
    return UpdateLoginInfo(t, mode, info.c_str());
}
int SkpLibrary::selecttaxapp(int t, int app) { return SelectTaxApp(t, app); }
int SkpLibrary::querycurtaxapp(int t, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return QueryCurTaxApp(t, p, n); });
}
int SkpLibrary::getdiskversion(int t, const std::string& disk, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return GetDiskVersion(t, disk.c_str(), p, n); });
}
void SkpLibrary::getlasterr(std::string& s)
{
    intoRoom(s, [&](char* p, int32_t n) { GetLastErr(p, n); });
}
int SkpLibrary::querysubuser(const std::string& id) { return QuerySubUser(id.c_str()); }

int SkpLibrary::queryrtckeystate(int t, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return QueryRTCKeyState(t, p, n); });
}
int SkpLibrary::updateclock(int t, int mode, const std::string& id, const std::string& clock)
{
    return UpdateClock(t, mode, id.c_str(), clock.c_str());
}
int SkpLibrary::setrtctime(const std::string& time) { return SetRTCTime(time.c_str()); }
int SkpLibrary::getrtctime(std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return GetRTCTime(p, n); });
}
int SkpLibrary::readrtcinvoice(int app, int type, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return ReadRTCInvoice(app, type, p, n); });
}
int SkpLibrary::writertcinvoice(int mode, const std::string& block)
{
    return WriteRTCInvoice(mode, block.c_str());
}

int SkpLibrary::makeoutinvo(int type, int flag, const std::string& detail, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return MakeoutInvo(type, flag, detail.c_str(), p, n); });
}
int SkpLibrary::blankoutinvo(const std::string& info) { return BlankoutInvo(info.c_str()); }
int SkpLibrary::recordinvo(int mode, const std::string& info)
{
    return RecordInvo(mode, info.c_str());
}
int SkpLibrary::queryinvosection(std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return QueryInvoSection(p, n); });
}
int SkpLibrary::querylastinvodetail(std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return QueryLastInvoDetail(p, n); });
}
int SkpLibrary::readinvodetaillength(int mode, const std::string& cond, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return ReadInvoDetailLength(mode, cond.c_str(), p, n); });
}
int SkpLibrary::readinvodetail(int mode, const std::string& cond, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return ReadInvoDetail(mode, cond.c_str(), p, n); });
}
int SkpLibrary::getsignature(const std::string& from, const std::string& to, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return GetSignature(from.c_str(), to.c_str(), p, n); });
}
int SkpLibrary::sendctldata(int mode, const std::string& data, const std::string& date, const std::string& factor)
{
    return SendCtlData(mode, data.c_str(), date.c_str(), factor.c_str());
}
int SkpLibrary::getinvostatus(const std::string& code, const std::string& number, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return GetInvoStatus(code.c_str(), number.c_str(), p, n); });
}
int SkpLibrary::queryinvoused(const std::string& from, const std::string& to, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return QueryInvoUsed(from.c_str(), to.c_str(), p, n); });
}
int SkpLibrary::querycursum(std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return QueryCurSum(p, n); });
}
int SkpLibrary::queryallinvotype(std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return QueryAllInvoType(p, n); });
}
int SkpLibrary::querycurinvotype(std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return QueryCurInvoType(p, n); });
}
int SkpLibrary::selectinvotype(int type) { return SelectInvoType(type); }
int SkpLibrary::querycurinvotemp(std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return QueryCurInvoTemp(p, n); });
}

int SkpLibrary::readlastdeclaredate(std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return ReadLastDeclareDate(p, n); });
}
// Declaration data written whole, zero bytes included.
int SkpLibrary::writeskpdeclaredata(const std::string& data) { return quillet::writeSkpDeclareData(data); }
int SkpLibrary::readskpdeclareindex(int type, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return ReadSKPDeclareIndex(type, p, n); });
}
int SkpLibrary::readskpdeclaredata(const std::string& cond, std::string& s)
{
    return rawIntoRoom(s, [&](std::string& d) { return quillet::readSkpDeclareData(cond, d); });
}
int SkpLibrary::writedeclaredata(int flag, const std::string& data) { return quillet::writeDeclareData(flag, data); }
int SkpLibrary::readdeclaredata(int type, const std::string& cond, std::string& s)
{
    return rawIntoRoom(s, [&](std::string& d) { return quillet::readDeclareData(type, cond, d); });
}
int SkpLibrary::readbuyinvoinfo(const std::string& disk, int type, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return ReadBuyInvoInfo(disk.c_str(), type, p, n); });
}
int SkpLibrary::readctldata(const std::string& disk, int type, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return ReadCtlData(disk.c_str(), type, p, n); });
}
int SkpLibrary::readlogininfo(const std::string& disk, int type, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return ReadLoginInfo(disk.c_str(), type, p, n); });
}
int SkpLibrary::writecheckinvodetail(const std::string& detail) { return WriteCheckInvoDetail(detail.c_str()); }
int SkpLibrary::readrtcdeclaredata(const std::string& disk, int type, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return ReadRTCDeclareData(disk.c_str(), type, p, n); });
}

void SkpLibrary::asc2hex(const std::string& ascii, long len, std::string& s)
{
    intoRoom(s, [&](char* p, int32_t n) { Asc2Hex(ascii.c_str(), static_cast<int32_t>(len), p, n); });
}
void SkpLibrary::hex2asc(const std::string& hex, std::string& s)
{
    intoRoom(s, [&](char* p, int32_t n) { Hex2Asc(hex.c_str(), p, n); });
}
void SkpLibrary::int2hex(const std::string& deci, long len, std::string& s)
{
    intoRoom(s, [&](char* p, int32_t n) { Int2Hex(deci.c_str(), static_cast<int32_t>(len), p, n); });
}
void SkpLibrary::hex2int(const std::string& hex, std::string& s)
{
    intoRoom(s, [&](char* p, int32_t n) { Hex2Int(hex.c_str(), p, n); });
}

int SkpLibrary::desen(const std::string& str, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return DesEn(str.c_str(), p, size_t(n)); });
}
int SkpLibrary::desde(const std::string& str, std::string& s)
{
    return intoRoom(s, [&](char* p, int32_t n) { return DesDe(str.c_str(), p, size_t(n)); });
}

std::string switchAsc2Hex(SkpLibrary& lib, const std::string& as_asc, long al_len)
{
    const auto text = rt::tryToGbk(rt::trim(as_asc));
    if (!text) return {};
    std::string room(size_t(std::max<long>(std::max<long>(al_len, 0), long(2 * text->size()))) + 1, ' ');
    lib.asc2hex(*text, al_len, room);
    return rt::tryFromGbk(room).value_or(std::string());
}

std::string switchHex2Asc(SkpLibrary& lib, const std::string& as_hex)
{
    const std::string hex = rt::trim(as_hex);
    const auto bytes = rt::tryToGbk(hex);
    if (!bytes) return {};
    std::string room(std::max<size_t>(2 * hex.size(), 1) + 1, ' ');
    lib.hex2asc(*bytes, room);
    const auto text = rt::tryFromGbk(room);
    return text ? rt::trim(*text) : std::string();
}

}  // namespace fidevice
