#include "invoice/module_params.h"

#include "runtime/text.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace fiinvoice {

namespace {

// The number of a length field; what is no plain count reads as 0.
long countOf(std::string_view field)
{
    std::size_t b = 0, e = field.size();
    while (b < e && field[b] == ' ') ++b;
    while (e > b && field[e - 1] == ' ') --e;
    if (b == e) return 0;
    long n = 0;
    for (std::size_t i = b; i < e; ++i) {
        if (field[i] < '0' || field[i] > '9') return 0;
        n = n * 10 + (field[i] - '0');
        if (n > 1000000) return 0;
    }
    return n;
}

// Cuts the next field off the front of `rest`: its length field, then that
// many bytes, or what is left.
std::string_view takeField(std::string_view& rest)
{
    const long n = countOf(rest.substr(0, 4));
    rest.remove_prefix(std::min<std::size_t>(4, rest.size()));
    const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n), rest.size());
    std::string_view value = rest.substr(0, take);
    rest.remove_prefix(take);
    return value;
}

} // namespace

void ModuleParams::wipePin() { rt::wipeText(passwd); }

const char* refusalText(ParamRefusal r)
{
    switch (r) {
    case ParamRefusal::None: return "";
    case ParamRefusal::TooShort: return "the parameter string is shorter than 24 bytes";
    case ParamRefusal::LengthMismatch: return "the length field of the parameter string does not match its length";
    case ParamRefusal::NotText: return "the parameter string is not GBK text";
    }
    return "";
}

std::string lengthField(std::size_t nBytes)
{
    std::string f = std::to_string(nBytes);
    if (f.size() < 4) f.append(4 - f.size(), ' ');
    return f;
}

std::string formatModuleParams(const ModuleParams& p)
{
    auto field = [](const std::string& v) { return lengthField(rt::lena(v)) + v; };
    for (const std::string* v : {&p.skpbh, &p.swyy, &p.passwd, &p.fpbm, &p.yhmc, &p.classname, &p.classparam})
        if (!rt::isGbkRepresentable(*v)) throw rt::EncodingError("module parameter value not representable in GBK");
    const std::string block = field(p.classname) + field(p.classparam);
    const std::string main = field(p.skpbh) + field(p.swyy) + field(p.passwd) + field(p.fpbm) + field(p.yhmc) +
                             field(block);
    return lengthField(rt::lena(main)) + main;
}

std::string formatModuleParamsGbk(const ModuleParams& p)
{
    std::string utf8 = formatModuleParams(p);
    std::string gbk = rt::toGbk(utf8);
    rt::wipeText(utf8);
    return gbk;
}

ParseResult parseModuleParamsGbk(std::string_view s)
{
    ParseResult r;
    if (s.size() < 24) {
        r.refusal = ParamRefusal::TooShort;
        return r;
    }
    if (countOf(s.substr(0, 4)) + 4 != static_cast<long>(s.size())) {
        r.refusal = ParamRefusal::LengthMismatch;
        return r;
    }
    std::string_view rest = s.substr(4);
    std::string_view raw[7];
    for (int i = 0; i < 5; ++i) raw[i] = takeField(rest);
    const long k = countOf(rest.substr(0, 4));
    rest.remove_prefix(std::min<std::size_t>(4, rest.size()));
    if (k > 0) raw[5] = takeField(rest);
    if (k > 1) raw[6] = takeField(rest);

    std::string* out[7] = {&r.params.skpbh, &r.params.swyy,      &r.params.passwd,    &r.params.fpbm,
                           &r.params.yhmc,  &r.params.classname, &r.params.classparam};
    for (int i = 0; i < 7; ++i) {
        auto text = rt::tryFromGbk(raw[i]);
        if (!text) {
            r.params.wipePin();
            r.params = ModuleParams{};
            r.refusal = ParamRefusal::NotText;
            break;
        }
        *out[i] = std::move(*text);
    }
    return r;
}

ParseResult parseModuleParams(std::string_view utf8)
{
    auto gbk = rt::tryToGbk(utf8);
    if (!gbk) {
        ParseResult r;
        r.refusal = ParamRefusal::NotText;
        return r;
    }
    ParseResult r = parseModuleParamsGbk(*gbk);
    rt::wipeText(*gbk);
    return r;
}

std::string readModuleParamsPipe(int fd)
{
    // A four-digit outer length field bounds every string a writer produces.
    constexpr std::size_t kMaxBytes = 4 + 9999;
    std::string data;
    if (::isatty(fd)) return data;
    char buf[4096];
    // Room for the longest string up front: a buffer that grew would leave
    // the start of the string behind in the memory it gave back.
    data.reserve(kMaxBytes + sizeof buf);
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        data.append(buf, static_cast<std::size_t>(n));
        if (data.size() > kMaxBytes) break;
    }
    volatile char* p = buf;
    for (std::size_t i = 0; i < sizeof buf; ++i) p[i] = 0;
    // A writer going through a shell may end the string with a line break.
    while (!data.empty() && (data.back() == '\n' || data.back() == '\r')) data.pop_back();
    return data;
}

std::optional<int> fieldInteger(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    if (b == e) return std::nullopt;
    bool neg = false;
    if (s[b] == '+' || s[b] == '-') {
        neg = s[b] == '-';
        ++b;
        if (b == e) return std::nullopt;
    }
    long v = 0;
    for (std::size_t i = b; i < e; ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + (s[i] - '0');
        if (v > 32768) return std::nullopt;
    }
    if (neg) v = -v;
    if (v < -32768 || v > 32767) return std::nullopt;
    return static_cast<int>(v);
}

int fieldToInteger(std::string_view s) { return fieldInteger(s).value_or(0); }

} // namespace fiinvoice
