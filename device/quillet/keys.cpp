// Authentication of disks through the proxy, keys, enciphering inside a
// disk, and the disk state and registrations kept by the authority.
#include "device/quillet/clock_module.h"
#include "device/quillet/fields.h"
#include "device/quillet/library_state.h"
#include "device/quillet/transport.h"
#include "device/quillet/proxy.h"
#include "device/quillet/quillet.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace quillet::detail {
namespace {

bool digits(const std::string& s)
{
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

int readDiskRandom(int unit, int count, std::string& out)
{
    if (count < 4 || count > 16) return -3;
    lib().block[2] = uint8_t(count);
    return readHexAnswer(unit, unit == 0 ? 0x39 : 0xB9, uint32_t(count), out, count);
}

const std::string& disk(int unit) { return lib().unit[unit].diskNumber; }

}  // namespace
}  // namespace quillet::detail

namespace quillet {
using namespace detail;

int checkDisk(int unit, std::string& out)
{
    UnitGuard guard(unit);
    if (!guard) return guard.refusal();
    detail::disconnectProxy();
    std::string challenge, answer, result;
    if (int r = proxyExchange("请求内部认证", {{"盘编号", proxyDiskNumber(disk(unit)), FieldForm::Hex, 16}},
                              {"随机数"}, challenge))
        return r;
    if (!isHexText(challenge)) return -3;
    if (int r = writeBytes(unit, unit == 0 ? 0x3C : 0xBC, fromHex(challenge))) return r;
    if (int r = detail::getExeResult(unit, answer)) return r;
    int app = 0;
    if (int r = currentTaxApp(unit, app)) return r;
    int r = proxyExchange("内部认证",
                          {{"盘编号", proxyDiskNumber(disk(unit)), FieldForm::Hex, 16},
                           {"随机数", challenge, FieldForm::Hex, 64},
                           {"随机数加密结果", answer, FieldForm::Hex, 512},
                           {"认证类型", std::to_string(app), FieldForm::Digits, 3}},
                          {"内部认证结果"}, result);
    if (r == 0) out = result;
    return r;
}

int checkProxy(int unit, int keyType)
{
    UnitGuard guard(unit);
    if (!guard) return guard.refusal();
    if (keyType != 0 && keyType != 1) return -3;
    uint32_t got = 0;
    if (int r = command(unit, unit == 0 ? 0x07 : 0x87, 0, 1, 16, got)) return r;
    if (got != 16) return -3;
    const std::string challenge = toHex(lib().data.data(), 16);
    int app = 0;
    if (int r = currentTaxApp(unit, app)) return r;
    std::string enc;
    if (int r = proxyExchange("外部认证",
                              {{"盘编号", proxyDiskNumber(disk(unit)), FieldForm::Hex, 16},
                               {"随机数", challenge, FieldForm::Hex, 32},
                               {"认证类型", std::to_string(app), FieldForm::Digits, 3},
                               {"密钥类型", std::to_string(keyType), FieldForm::Digits, 1}},
                              {"随机数加密结果"}, enc))
        return r;
    if (!isHexText(enc)) return -3;
    lib().block[2] = uint8_t(keyType);
    return writeBytes(unit, unit == 0 ? 0x1A : 0x9A, fromHex(enc));
}

int dataEnDecrypt(int unit, int mode, const std::string& data, std::string& out)
{
    UnitGuard guard(unit);
    if (!guard) return guard.refusal();
    if (mode != 0 && mode != 1) return -3;
    lib().block[2] = uint8_t(mode);
    if (int r = writeBytes(unit, unit == 0 ? 0x27 : 0xA2, fromHex(data))) return r;
    return detail::getExeResult(unit, out);
}

int updateKey(int unit, const std::string& keyId, const std::string& taxpayer)
{
    UnitGuard guard(unit);
    if (!guard) return guard.refusal();
    std::string id26;
    if (keyId.size() != 4 || !taxpayerId26(taxpayer, id26)) return -3;
    if (keyId[0] != '0') {
        if (!isHexText(keyId)) return -3;
        std::string rnd, reply;
        if (int r = readDiskRandom(unit, 4, rnd)) return r;
        if (int r = proxyExchange("更新密钥",
                                  {{"盘编号", proxyDiskNumber(disk(unit)), FieldForm::Hex, 16},
                                   {"命令头", "84d4" + keyId + "1c", FieldForm::Hex, 10},
                                   {"随机数", rnd + "00000000", FieldForm::Hex, 16},
                                   {"密钥标识", keyId, FieldForm::Hex, 4},
                                   {"分散因子", id26, FieldForm::Hex, 26}},
                                  {"命令头", "密钥密文", "MAC"}, reply))
            return r;
        if (!isHexText(reply)) return -3;
        return writeBytes(unit, unit == 0 ? 0x3A : 0xBA, fromHex(reply));
    }
    // A key of the clock module: nothing to do when it is already in place.
    std::vector<uint8_t> state;
    static const uint8_t query[1] = {0x0D};
    if (int r = clockModuleCommand(unit, query, 1, 0x22, state)) return r;
    if (state.size() == 34 && (state[1] & 1)) return 0;
    if (!digits(keyId)) return -3;
    const int index = std::atoi(keyId.c_str());
    if (index < 0 || index > 2) return -3;
    std::vector<uint8_t> rnd;
    if (int r = getRtcRandBytes(unit, rnd)) return r;
    std::string reply;
    if (int r = proxyExchange("密钥装载",
                              {{"盘编号", proxyDiskNumber(disk(unit)), FieldForm::Hex, 16},
                               {"随机数", toHex(rnd), FieldForm::Hex, 32},
                               {"命令字", "fb04223344556677", FieldForm::Hex, 16},
                               {"密钥标识", std::to_string(index), FieldForm::Digits, 1}},
                              {"验证码", "密钥密文"}, reply))
        return r;
    if (reply.size() != 122 || !isHexText(reply)) {
        setLastError("80020005");
        return -4;
    }
    const std::vector<uint8_t> b = fromHex(reply);
    const std::vector<uint8_t> frame = moduleFrame(0x81, b.data(), b.size());
    std::vector<uint8_t> a;
    if (int r = clockModuleCommand(unit, frame.data(), frame.size(), 2, a)) return r;
    if (!a.empty() && a[0] == 'Y') return 0;
    return moduleRefusal(a.size() > 1 ? a[1] : 0);
}

int changeState(const std::string& diskNumber, int state, std::string& out)
{
    Lock lk(lib().mu);
    if (diskNumber.size() != 12 || state < 0 || state > 3) return -3;
    return proxyExchange("状态改变",
                         {{"盘编号", proxyDiskNumber(diskNumber), FieldForm::Hex, 16},
                          {"盘状态", std::to_string(state), FieldForm::Digits, 1}},
                         {"结果"}, out);
}

int queryState(const std::string& diskNumber, std::string& out)
{
    Lock lk(lib().mu);
    if (diskNumber.size() != 12) return -3;
    return proxyExchange("取盘状态", {{"盘编号", proxyDiskNumber(diskNumber), FieldForm::Hex, 16}}, {"结果"}, out);
}

int regInvoType(int op, const std::string& diskNumber, const std::string& kinds, const std::string& authority,
                const std::string& taxpayer, std::string& out)
{
    Lock lk(lib().mu);
    out.clear();
    std::string id26;
    if ((op != 1 && op != 2) || diskNumber.size() != 12 || !digits(diskNumber) || kinds.empty() ||
        kinds.size() % 3 != 0 || authority.size() != 12 || !digits(authority) || !taxpayerId26(taxpayer, id26))
        return -3;
    return proxyExchange("更新开票类型",
                         {{"盘编号", proxyDiskNumber(diskNumber), FieldForm::Hex, 16},
                          {"税务机构代码", authority, FieldForm::Digits, 12},
                          {"纳税人识别号", id26, FieldForm::Hex, 26},
                          {"开票种类", kinds, FieldForm::Alnum, 765},
                          {"操作类型", std::to_string(op), FieldForm::Digits, 1}},
                         {"操作结果"}, out);
}

int regCompType(int op, const std::string& taxpayer, const std::string& type, std::string& out)
{
    Lock lk(lib().mu);
    out.clear();
    std::string id26;
    if ((op != 1 && op != 2) || type.size() != 6 || !taxpayerId26(taxpayer, id26)) return -3;
    return proxyExchange("注册企业类型",
                         {{"纳税人识别号", id26, FieldForm::Hex, 26},
                          {"企业类型", type, FieldForm::Alnum, 6},
                          {"操作类型", std::to_string(op), FieldForm::Digits, 1}},
                         {"操作结果"}, out);
}

}  // namespace quillet
