// Tax-control codes: the local check of a typed or scanned code, the plain
// check digit, and authentication of long and short codes by the proxy.
#include "crypto/tax_code.h"
#include "device/quillet/fields.h"
#include "device/quillet/library_state.h"
#include "device/quillet/proxy.h"
#include "device/quillet/quillet.h"

#include <cctype>
#include <cstdio>

namespace quillet::detail {
namespace {

constexpr const char* kControlVersion = "2.0.0.8";
constexpr int kFixedWidthLong[8] = {8, 12, 72, 12, 10, 26, 26, 26};
constexpr int kFixedWidthShort[8] = {8, 12, 72, 12, 10, 20, 20, 20};

bool digitsOnly(const std::string& s, size_t n)
{
    if (n == 0) return true;
    if (s.size() != n) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

struct CodeDescriptor {
    int kind = 0;
    bool inLong = false, inShort = false, converted = false;
    int subType = 0;
    int width = 0;
    int length = 0;
};

struct CodeTemplate {
    int longFlags = 0, shortFlags = 0;
    std::vector<CodeDescriptor> d;
};

// The template text as the code exports read it.
bool readCodeTemplate(const std::string& t, CodeTemplate& out)
{
    unsigned long n = 0, lf = 0, sf = 0;
    if (!hexNumber(t, 2, 4, n) || t.size() != 2 * n + 12) return false;
    if (!hexNumber(t, 8, 2, lf) || !hexNumber(t, 10, 2, sf)) return false;
    out.longFlags = int(lf);
    out.shortFlags = int(sf);
    const Library& L = lib();
    for (size_t i = 0; i < n / 4; ++i) {
        unsigned long kind = 0, v = 0, f = 0;
        const size_t at = 12 + i * 8;
        if (!hexNumber(t, at, 2, kind) || !hexNumber(t, at + 2, 4, v) || !hexNumber(t, at + 6, 2, f)) return false;
        if (kind == 0xFD) break;
        CodeDescriptor c;
        c.kind = int(kind);
        c.inLong = f & 1;
        c.inShort = f & 2;
        c.converted = f & 8;
        c.subType = int(f >> 4);
        c.width = int(2 * (v & 0xFF));
        c.length = int(v >> 8);
        const bool halfLength = i < L.tpl.size() && L.tpl[i].converted && L.tpl[i].subType == 3;
        if (!halfLength) c.length *= 2;
        out.d.push_back(c);
    }
    return true;
}

// Shared argument checks of both authentications; id26 the converted number.
bool commonChecks(const std::string& disk, const std::string& date, int app, const std::string& taxpayer,
                  std::string& id26)
{
    if (!issueDateValid(date) || !digitsOnly(disk, 12) || (app != 1 && app != 2) || taxpayer.size() > 20)
        return false;
    return taxpayerId26(taxpayer, id26);
}

int take(const std::string& t, size_t& pos, size_t n, std::string& out)
{
    if (pos + n > t.size()) return -3;
    out = t.substr(pos, n);
    pos += n;
    return 0;
}

int decodeLongResult(const std::string& result, const std::string& templ, std::string& out)
{
    std::vector<uint8_t> b = fromHex(result);
    if (b.size() < 8) return -3;
    for (size_t i = 8; i < b.size(); ++i) b[i] ^= b[i % 8];
    const std::string T = toHex(b);
    if (T.size() < 18 || !issueDateValid(T.substr(10, 8))) return -3;
    CodeTemplate ct;
    if (!readCodeTemplate(templ, ct) || ct.d.size() < 2) return -3;
    size_t pos = 2;
    std::string o, piece, conv;
    const CodeDescriptor& d1 = ct.d[1];
    if (take(T, pos, size_t(d1.width), piece) || !convertRadix(1, piece, d1.subType, conv, d1.length)) return -3;
    o += conv;
    for (int i = 0; i < 8; ++i) {
        if (!(ct.longFlags & (1 << i))) continue;
        if (take(T, pos, size_t(kFixedWidthLong[i]), piece)) return -3;
        if (i == 4) {
            if (!convertRadix(1, piece, 0, conv, 12)) return -3;
            o += conv;
        } else if (i >= 5) {
            if (!convertTaxpayerId(1, piece, conv)) return -3;
            o += conv;
        } else {
            o += piece;
        }
    }
    for (size_t i = 0; i < ct.d.size(); ++i) {
        const CodeDescriptor& d = ct.d[i];
        if (i == 1 || !d.inLong) continue;
        if (take(T, pos, size_t(d.width), piece)) return -3;
        if (d.converted) {
            if (!convertRadix(1, piece, d.subType, conv, d.length)) return -3;
            o += conv;
        } else {
            o += piece;
        }
    }
    out = std::move(o);
    return 0;
}

// The printed code back to the disk's enciphered data (without version).
bool longCodeData(const std::string& code, const std::string& templ, std::string& out)
{
    const std::vector<uint8_t> tb = fromHex(templ);
    if (tb.size() < 3) return false;
    const size_t n = tb[tb.size() - 3];
    if (n == 0) return false;
    const std::string h = crypto::FromPrintedAlphabet(code);
    std::string kept;
    size_t whole = 0, p = 0;
    for (; p + n + 4 <= h.size(); p += n + 4, ++whole) kept += h.substr(p, n);
    const size_t e = h.size() - p;
    if (e > 1) kept += h.substr(p, e - 1);
    const size_t P = n * whole;
    // A remainder of 1 would ask for a negative cut: no code of ours has it.
    if (P % 16 == 1) return false;
    const size_t k = P % 16 ? P % 16 - 2 : 14;
    if (kept.size() < k + 2) return false;
    kept.resize(kept.size() - k);
    out = kept.substr(2);
    return true;
}

int versionOf(const std::string& code)
{
    if (code.size() < 2 || !std::isdigit(static_cast<unsigned char>(code[0])) ||
        !std::isdigit(static_cast<unsigned char>(code[1])))
        return -1;
    return (code[0] - '0') * 10 + (code[1] - '0');
}

int shortPlainText(const std::string& data, const std::string& templ, std::string& out)
{
    CodeTemplate ct;
    if (!readCodeTemplate(templ, ct)) return -3;
    size_t pos = 0;
    std::string t, piece, conv;
    for (int i = 0; i < 8; ++i) {
        if (!(ct.shortFlags & (1 << i))) continue;
        if (take(data, pos, size_t(kFixedWidthShort[i]), piece)) return -3;
        if (i == 4) {
            if (!convertRadix(0, piece, 0, conv, 12)) return -3;
            t += conv;
        } else if (i >= 5) {
            if (!convertTaxpayerId(0, piece, conv)) return -3;
            t += conv;
        } else {
            t += piece;
        }
    }
    for (const CodeDescriptor& d : ct.d) {
        if (!d.inShort) continue;
        if (take(data, pos, size_t(d.length), piece)) return -3;
        if (d.converted) {
            if (!convertRadix(0, piece, d.subType, conv, d.width)) return -3;
            t += conv;
        } else {
            t += piece;
        }
    }
    const int g = 7 - int((t.size() / 2) % 8);
    char head[4];
    std::snprintf(head, sizeof head, "%02x", g);
    out = head + t;
    for (int i = 0; i < g; ++i) out += "80";
    return 0;
}

}  // namespace
}  // namespace quillet::detail

namespace quillet {
using namespace detail;

int checkSkm(int type, const std::string& code, std::string& out)
{
    return crypto::CheckSkm(type, code, out);
}

int getPlainCheck(const std::string& text, std::string& out)
{
    out = std::string(1, crypto::PlainCheckDigit(text));
    return 0;
}

int verifyLongSkm(const std::string& disk, const std::string& date, int app, const std::string& taxpayer,
                  const std::string& authority, const std::string& code, const std::string& templ,
                  std::string& out)
{
    Lock lk(lib().mu);
    std::string id26, data;
    if (!commonChecks(disk, date, app, taxpayer, id26)) return -3;
    const int version = versionOf(code);
    if (version < 0 || !longCodeData(code, templ, data)) return -3;
    const int versionFlag = (version == 1 || version == 2) ? 1 : version;
    std::string result;
    int r = proxyExchange("长码扫描认证",
                          {{"盘编号", proxyDiskNumber(disk), FieldForm::Hex, 16},
                           {"开票日期", date, FieldForm::Digits, 8},
                           {"应用类型", std::to_string(app), FieldForm::Digits, 1},
                           {"纳税人识别号", id26, FieldForm::Hex, 26},
                           {"税务机构代码", authority, FieldForm::Alnum, 20},
                           {"版本标识", std::to_string(versionFlag), FieldForm::Digits, 2},
                           {"控件版本", kControlVersion, FieldForm::Dotted, 7},
                           {"税控码", data, FieldForm::Hex, 1024}},
                          {"认证结果"}, result);
    if (r) return r;
    return decodeLongResult(result, templ, out);
}

int verifyShortSkm(const std::string& disk, const std::string& date, int app, const std::string& taxpayer,
                   const std::string& authority, const std::string& invoiceData, const std::string& templ,
                   const std::string& code, std::string& out)
{
    Lock lk(lib().mu);
    std::string id26, plain;
    if (!commonChecks(disk, date, app, taxpayer, id26)) return -3;
    const int version = versionOf(code);
    if (version < 0) return -3;
    if (int r = shortPlainText(invoiceData, templ, plain)) return r;
    return proxyExchange("短码扫描认证",
                         {{"盘编号", proxyDiskNumber(disk), FieldForm::Hex, 16},
                          {"开票日期", date, FieldForm::Digits, 8},
                          {"应用类型", std::to_string(app), FieldForm::Digits, 1},
                          {"纳税人识别号", id26, FieldForm::Hex, 26},
                          {"税务机构代码", authority, FieldForm::Alnum, 20},
                          {"发票明文", plain, FieldForm::Hex, 1024},
                          {"版本标识", std::to_string(version), FieldForm::Digits, 2},
                          {"控件版本", kControlVersion, FieldForm::Dotted, 7},
                          {"税控码", code.substr(2), FieldForm::Hex, 1024}},
                         {"认证结果"}, out);
}

}  // namespace quillet
