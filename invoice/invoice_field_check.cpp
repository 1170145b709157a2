// The rules are data: one line per field in the order they are checked. A
// line says how the value is read, what makes it fail, with which message and
// stop flag, and what is written back once the field passed its first test.
#include "invoice/invoice_field_check.h"

#include "runtime/text.h"

#include <cstdlib>
#include <span>

namespace fiinvoice {

std::string tooLongText(const std::string& label, int limit)
{
    const int size = std::abs(limit);
    std::string half = std::to_string(size / 2);
    if (size % 2) half += ".5";
    if (limit < 0) half = "-" + half;
    return label + "内容最长不超过 " + std::to_string(limit) + " 个字符与数字或 " + half + " 个汉字！";
}

namespace {

using Text = std::optional<std::string>;
using Place = FieldFailure::Place;

enum class Test {
    Present,     // a date-time that must be set
    Digits,      // digits only, at least one (or exactly the reversed invoice's count)
    Required,    // a text that must not be empty
    TaxOffice,   // 1 to 11 digits
    Clerk,       // required, then legal characters
    Flag,        // exactly the expected state text
    Name,        // required, then length and characters
    Content,     // optional: length and characters
    TaxpayerId,  // 15 to 20 letters and digits
    Amount,      // present and pointing the invoice's way
    Zero,        // present and exactly zero (a voided blank number carries no amount)
};
enum class Read { Raw, Trimmed, TrimmedOrEmpty };
enum class Write { None, Value, Upper, UpperTrimmed };
enum class When { Always, Stamp, Negative, CarrierKind, PartyKind };
enum class Sign { NotNegative, Positive, RateNotNegative };
enum class Expect { None, Fpbz, Zero, TpdmLen, TphmLen };

struct Rule {
    const char* column;
    When when;
    Test test;
    Read read;
    Write write;
    bool stop;
    const char* message;   // the whole message, or the label the message is made of
    int FieldLimits::*limit = nullptr;
    Expect expect = Expect::None;
    Sign sign = Sign::NotNegative;
    Place place = Place::Header;   // where an amount failure points
    const char* at = nullptr;      // the column it points at
};

constexpr const char* kIdRule = "纳税人识别号只能是１５－２０位数字或字母！";

// clang-format off
const Rule kRules[] = {
    {"kprq",   When::Stamp,  Test::Present,   Read::Raw,     Write::None,  true,  "无法正确获取日期！"},
    {"kpsj",   When::Stamp,  Test::Present,   Read::Raw,     Write::None,  true,  "无法正确获取时间！"},
    {"jddm",   When::Stamp,  Test::Digits,    Read::Raw,     Write::None,  true,  "机打代码为数字！"},
    {"jdhm",   When::Stamp,  Test::Digits,    Read::Raw,     Write::None,  true,  "机打号码为数字！"},
    {"jqbh",   When::Always, Test::Digits,    Read::Raw,     Write::None,  true,  "机器编号为数字！"},
    {"dkdwmc", When::Always, Test::Required,  Read::Trimmed, Write::Value, true,  "代开单位名称不能为空！"},
    {"dkdwdm", When::Always, Test::Required,  Read::Raw,     Write::Upper, true,  "代开单位纳税人识别号不能为空！"},
    {"swjgmc", When::Always, Test::Required,  Read::Trimmed, Write::Value, true,  "主管税务机关名称不能为空！"},
    {"swjgdm", When::Always, Test::TaxOffice, Read::Raw,     Write::Upper, true,  "主管税务机关代码只能是１１位以内数字！"},
    {"kpr",    When::Always, Test::Clerk,     Read::Trimmed, Write::None,  true,  "开票人"},
    {"fpbz",   When::Always, Test::Flag,      Read::Trimmed, Write::None,  true,  "发票标志错误！", nullptr, Expect::Fpbz},
    {"xzbz",   When::Always, Test::Flag,      Read::Trimmed, Write::None,  true,  "选择标志错误！", nullptr, Expect::Zero},
    {"tpdm",   When::Negative, Test::Digits,  Read::Raw,     Write::None,  false, "原始发票代码长度为 ", nullptr, Expect::TpdmLen},
    {"tphm",   When::Negative, Test::Digits,  Read::Raw,     Write::None,  false, "原始发票号码长度为 ", nullptr, Expect::TphmLen},
    {"cyrmc",  When::CarrierKind, Test::Required, Read::Trimmed, Write::Value,    false, "承运人不能为空！"},
    {"cyrdm",  When::CarrierKind, Test::Required, Read::Raw, Write::UpperTrimmed, false, "承运人纳税人识别号不能为空！"},
    {"cyrmc",  When::PartyKind, Test::Name,       Read::Trimmed, Write::Value,    false, "承运人", &FieldLimits::cyrmc},
    {"cyrdm",  When::PartyKind, Test::TaxpayerId, Read::Raw, Write::UpperTrimmed, false, "承运人"},
    {"spfmc",  When::Always, Test::Name,       Read::Trimmed, Write::Value,        false, "受票方", &FieldLimits::spfmc},
    {"spfdm",  When::Always, Test::TaxpayerId, Read::Raw,     Write::UpperTrimmed, false, "受票方"},
    {"shrmc",  When::Always, Test::Name,       Read::Trimmed, Write::Value,        false, "收货人", &FieldLimits::shrmc},
    {"shrdm",  When::Always, Test::TaxpayerId, Read::Raw,     Write::UpperTrimmed, false, "收货人"},
    {"fhrmc",  When::Always, Test::Name,       Read::Trimmed, Write::Value,        false, "发货人", &FieldLimits::fhrmc},
    {"fhrdm",  When::Always, Test::TaxpayerId, Read::Raw,     Write::UpperTrimmed, false, "发货人"},
    {"qyd",    When::Always, Test::Content, Read::TrimmedOrEmpty, Write::Value, false, "起运地", &FieldLimits::dzmc},
    {"jyd",    When::Always, Test::Content, Read::TrimmedOrEmpty, Write::Value, false, "经由", &FieldLimits::dzmc},
    {"ddd",    When::Always, Test::Content, Read::TrimmedOrEmpty, Write::Value, false, "到达地", &FieldLimits::dzmc},
    {"dz",     When::Always, Test::Content, Read::TrimmedOrEmpty, Write::Value, false, "起运地、经由、到达地", &FieldLimits::dzmc},
    {"qtxm1",  When::Always, Test::Content, Read::TrimmedOrEmpty, Write::Value, false, "运输货物信息", &FieldLimits::qtxm2},
    {"xmje1",  When::Always, Test::Amount, Read::Raw, Write::None, false, "合计金额错误！", nullptr, Expect::None, Sign::NotNegative, Place::Items, "sjje"},
    {"xmje2",  When::Always, Test::Amount, Read::Raw, Write::None, false, "合计金额错误！", nullptr, Expect::None, Sign::NotNegative, Place::Items, "sjje"},
    {"hjje",   When::Always, Test::Amount, Read::Raw, Write::None, false, "合计金额错误！", nullptr, Expect::None, Sign::Positive, Place::Items, "sjje"},
    {"slv",    When::Always, Test::Amount, Read::Raw, Write::None, false, "税率错误！", nullptr, Expect::None, Sign::RateNotNegative, Place::Header, "slv"},
    {"se",     When::Always, Test::Amount, Read::Raw, Write::None, false, "税额错误！", nullptr, Expect::None, Sign::NotNegative, Place::Items, "se"},
    {"jshj",   When::Always, Test::Amount, Read::Raw, Write::None, false, "价税合计错误！", nullptr, Expect::None, Sign::Positive, Place::Items, "jshj"},
    {"czch",   When::Always, Test::Content, Read::TrimmedOrEmpty, Write::Value, false, "车种车号", &FieldLimits::czch},
    {"ccdw",   When::Always, Test::Content, Read::TrimmedOrEmpty, Write::Value, false, "车船吨位", &FieldLimits::ccdw},
    {"bz",     When::Always, Test::Content, Read::TrimmedOrEmpty, Write::Value, false, "备注", &FieldLimits::bz},
    {"skr",    When::Always, Test::Content, Read::TrimmedOrEmpty, Write::Value, false, "收款人", &FieldLimits::tpr},
    {"fhr",    When::Always, Test::Content, Read::TrimmedOrEmpty, Write::Value, false, "复核人", &FieldLimits::tpr},
};

// A voided blank number's header: what the device and the window put in,
// with the id and office fields required rather than held to their form.
const Rule kVoidedRules[] = {
    {"jddm",   When::Always, Test::Digits,    Read::Raw,     Write::None,  true,  "机打代码为数字！"},
    {"jdhm",   When::Always, Test::Digits,    Read::Raw,     Write::None,  true,  "机打号码为数字！"},
    {"jqbh",   When::Always, Test::Digits,    Read::Raw,     Write::None,  true,  "机器编号为数字！"},
    {"kprq",   When::Always, Test::Present,   Read::Raw,     Write::None,  true,  "无法正确获取日期！"},
    {"kpsj",   When::Always, Test::Present,   Read::Raw,     Write::None,  true,  "无法正确获取时间！"},
    {"cyrmc",  When::CarrierKind, Test::Required, Read::Trimmed, Write::Value,    true, "承运人不能为空！"},
    {"cyrdm",  When::CarrierKind, Test::Required, Read::Raw, Write::UpperTrimmed, true, "承运人纳税人识别号不能为空！"},
    {"dkdwmc", When::Always, Test::Required,  Read::Trimmed, Write::Value, true,  "代开单位名称不能为空！"},
    {"dkdwdm", When::Always, Test::Required,  Read::Raw,     Write::Upper, true,  "代开单位纳税人识别号不能为空！"},
    {"swjgmc", When::Always, Test::Required,  Read::Trimmed, Write::Value, true,  "主管税务机关名称不能为空！"},
    {"swjgdm", When::Always, Test::Required,  Read::Raw,     Write::Upper, true,  "主管税务机关代码不能为空！"},
    {"hjje",   When::Always, Test::Zero,      Read::Raw,     Write::None,  true,  "合计金额错误！"},
    {"kpr",    When::Always, Test::Clerk,     Read::Trimmed, Write::None,  true,  "开票人"},
    {"fpbz",   When::Always, Test::Flag,      Read::Trimmed, Write::None,  true,  "发票标志错误！", nullptr, Expect::Fpbz},
    {"xzbz",   When::Always, Test::Flag,      Read::Trimmed, Write::None,  true,  "选择标志错误！", nullptr, Expect::Zero},
};
// clang-format on

Text textOf(const rt::DataStore& ds, long row, const char* column, Read how)
{
    const rt::Value v = ds.getitem(row, column);
    if (v.isNull()) return how == Read::TrimmedOrEmpty ? Text(std::string()) : Text();
    if (how == Read::Raw) return v.toString();
    return rt::trim(v.toString());
}

bool empty(const Text& t) { return !t || t->empty(); }

bool applies(When w, const FieldCheckInput& in)
{
    switch (w) {
    case When::Always: return true;
    case When::Stamp: return in.checkStamp;
    case When::Negative: return in.fpbz == "2";
    case When::CarrierKind: return in.limits.kplx == "1";
    case When::PartyKind: return in.limits.kplx != "1";
    }
    return true;
}

// Length, then characters: the message of the first that fails, or "".
std::string contentFault(const FieldCheckInput& in, const std::string& label, int limit, const Text& v)
{
    if (in.aux.of_string_len(v) > limit) return tooLongText(label, limit);
    std::string info;
    if (!in.aux.of_isalpha(v, false, info)) return label + "内容中" + info;
    return {};
}

// A rule's verdict on a header field: "" passed, else the message.
std::string headerFault(const Rule& r, const FieldCheckInput& in, const Text& v)
{
    switch (r.test) {
    case Test::Present:
        return in.header.getitem(in.row, r.column).isNull() ? r.message : "";
    case Test::Digits: {
        if (r.expect == Expect::None) return (!v || !in.aux.of_isfphm(v) || v->empty()) ? r.message : "";
        const int want = r.expect == Expect::TpdmLen ? in.lenTpdm : in.lenTphm;
        const bool bad = !v || !in.aux.of_isfphm(v) || static_cast<long>(v->size()) != want;
        return bad ? std::string(r.message) + std::to_string(want) + " 位数字！" : "";
    }
    case Test::Required:
        return empty(v) ? r.message : "";
    case Test::TaxOffice:
        return (!v || !in.aux.of_isswjgdm(v, 1, 11)) ? r.message : "";
    case Test::Clerk: {
        if (empty(v)) return std::string(r.message) + "不能为空！";
        std::string info;
        return in.aux.of_isalpha(v, false, info) ? "" : std::string(r.message) + "内容中" + info;
    }
    case Test::Flag: {
        const std::string want = r.expect == Expect::Fpbz ? in.fpbz : "0";
        return (!v || *v != want) ? r.message : "";
    }
    case Test::Name:
        return empty(v) ? std::string(r.message) + "不能为空！" : "";
    case Test::Content:
        return "";
    case Test::TaxpayerId:
        return (!v || !in.aux.of_isnsrdm(v, 15, 20)) ? std::string(r.message) + kIdRule : "";
    case Test::Amount: {
        const rt::Value d = in.header.getitem(in.row, r.column);
        if (d.isNull()) return r.message;
        const rt::Decimal amount = d.toDecimal();
        const rt::Decimal signed_ = r.sign == Sign::RateNotNegative ? amount : rt::Decimal(in.sign) * amount;
        const bool bad = r.sign == Sign::Positive ? signed_ <= rt::Decimal(0) : signed_ < rt::Decimal(0);
        return bad ? r.message : "";
    }
    case Test::Zero: {
        const rt::Value d = in.header.getitem(in.row, r.column);
        return (d.isNull() || d.toDecimal() != rt::Decimal(0)) ? r.message : "";
    }
    }
    return "";
}

rt::Value written(Write w, const std::string& v)
{
    if (w == Write::Upper) return rt::upper(v);
    if (w == Write::UpperTrimmed) return rt::trim(rt::upper(v));
    return v;
}

FieldFailure fail(Place place, long row, std::string column, bool stop, std::string message)
{
    return FieldFailure{place, row, std::move(column), stop, std::move(message)};
}

// The header rules in their order: the first failure, or none.
std::optional<FieldFailure> headerRules(std::span<const Rule> rules, const FieldCheckInput& in)
{
    for (const Rule& r : rules) {
        if (!applies(r.when, in)) continue;
        const bool numeric = r.test == Test::Present || r.test == Test::Amount || r.test == Test::Zero;
        const Text v = numeric ? Text() : textOf(in.header, in.row, r.column, r.read);
        std::string why = headerFault(r, in, v);
        if (!why.empty()) {
            if (r.test == Test::Amount) return fail(r.place, r.place == Place::Items ? 1 : in.row, r.at, r.stop, why);
            return fail(Place::Header, in.row, r.column, r.stop, why);
        }
        if (r.write != Write::None && v) in.header.setitem(in.row, r.column, written(r.write, *v));
        if (r.limit) {
            why = contentFault(in, r.message, in.limits.*r.limit, v);
            if (!why.empty()) return fail(Place::Header, in.row, r.column, r.stop, why);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<FieldFailure> checkVoidedFields(rt::DataStore& header, long row, const std::string& fpbz,
                                              const nvo_auxifunc& aux, const std::string& kplx)
{
    FieldLimits limits;
    limits.kplx = kplx;
    const FieldCheckInput in{header, row, header, 0, fpbz, 1, 0, 0, std::nullopt, aux, limits};
    return headerRules(kVoidedRules, in);
}

std::optional<FieldFailure> checkInvoiceFields(const FieldCheckInput& in)
{
    if (std::optional<FieldFailure> f = headerRules(kRules, in)) return f;

    // One name limit for the whole list: a longer list prints in narrower columns.
    const std::optional<std::string> jddm = textOf(in.header, in.row, "jddm", Read::Raw);
    const std::optional<std::string> jdhm = textOf(in.header, in.row, "jdhm", Read::Raw);
    const int nameLimit = in.itemCount > 10 ? in.limits.qtxm12 : in.limits.qtxm11;
    for (long i = 1; i <= in.itemCount; ++i) {
        const Text name = textOf(in.items, i, "xmmc", Read::Trimmed);
        if (empty(name)) return fail(Place::Items, i, "xmmc", false, "费用项目不能为空！");
        in.items.setitem(i, "xmmc", *name);
        std::string why = contentFault(in, "费用项目", nameLimit, name);
        if (!why.empty()) return fail(Place::Items, i, "xmmc", false, why);
        const rt::Value sjje = in.items.getitem(i, "sjje");
        const bool badAmount = sjje.isNull() || sjje.toDecimal() <= rt::Decimal(0) ||
                               (in.jeMax && sjje.toDecimal() > *in.jeMax);
        if (badAmount) return fail(Place::Items, i, "sjje", false, "费用项目金额错误！");
        in.items.setitem(i, "jddm", jddm ? rt::Value(*jddm) : rt::Value());
        in.items.setitem(i, "jdhm", jdhm ? rt::Value(*jdhm) : rt::Value());
        in.items.setitem(i, "xh", static_cast<long long>(i));
    }
    return std::nullopt;
}

} // namespace fiinvoice
