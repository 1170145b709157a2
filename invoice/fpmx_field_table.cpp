// The field table of the device invoice record and the conversion of one
// field between a data-store cell and its piece of record text.
#include "crypto/conversions.h"
#include "device/nvo_skpcmd_inherit.h"
#include "invoice/fpmx_codec_internal.h"
#include "invoice/nvo_fpmx2skp_inherit.h"
#include "runtime/text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

using namespace fpmxcodec;

namespace {

struct TableRow {
    int group;
    const char* flags;
    const char* column;
    int kind;
    int length;    // -1..-4: the template widths of jddm, jdhm, tpdm, tphm
    int decimals;
};

// The record's fields in record order.
constexpr TableRow kTable[] = {
    {1, "1100", "kprq", 1, 8, 0},      {1, "1300", "hjje", 4, 12, 2},    {1, "0300", "qtxx_sz0", 4, 12, 2},
    {1, "0300", "qtxx_sz", 4, 12, 2},  {1, "0300", "qtxx_sz", 4, 12, 2}, {1, "0300", "qtxx_sz", 4, 12, 2},
    {1, "0300", "qtxx_sz", 4, 12, 2},  {1, "0300", "qtxx_sz", 4, 12, 2}, {1, "1300", "se", 4, 12, 2},
    {1, "1200", "swjgdm", 7, 12, 0},   {1, "1200", "cyrdm", 5, 20, 0},   {1, "1200", "spfdm", 5, 20, 0},
    {1, "1200", "dkdwdm", 5, 20, 0},   {1, "1100", "kpsj", 2, 6, 0},     {1, "1100", "zfrq", 1, 8, 0},
    {1, "1100", "zfsj", 2, 6, 0},      {1, "1200", "zfr", 3, 40, 0},     {1, "1200", "jddm", 8, -1, 0},
    {1, "1200", "jdhm", 8, -2, 0},

    {2, "1200", "tpdm", 8, -3, 0},     {2, "1200", "tphm", 8, -4, 0},    {2, "1300", "se", 4, 10, 2},
    {2, "1200", "dkbz", 9, 2, 0},      {2, "0200", "bbh1", 6, 4, 0},     {2, "0200", "bbh2", 6, 4, 0},

    {3, "1211", "jqbh", 3, 0, 0},      {3, "1211", "shrmc", 3, 0, 0},    {3, "1211", "shrdm", 3, 0, 0},
    {3, "1211", "fhrmc", 3, 0, 0},     {3, "1211", "fhrdm", 3, 0, 0},    {3, "1211", "spfmc", 3, 0, 0},
    {3, "1211", "cyrmc", 3, 0, 0},     {3, "1211", "dkdwmc", 3, 0, 0},   {3, "1211", "swjgmc", 3, 0, 0},
    {3, "1211", "qyd", 3, 0, 0},       {3, "1211", "jyd", 3, 0, 0},      {3, "1211", "ddd", 3, 0, 0},
    {3, "1211", "dz", 3, 0, 0},        {3, "1211", "qtxm1", 3, 0, 0},    {3, "1211", "qtxm2", 3, 0, 0},
    {3, "1301", "xmje1", 4, 12, 2},    {3, "1301", "xmje2", 4, 12, 2},   {3, "1301", "jshj", 4, 12, 2},
    {3, "1301", "slv", 4, 12, 2},      {3, "1211", "czch", 3, 0, 0},     {3, "1211", "ccdw", 3, 0, 0},
    {3, "1211", "bz", 3, 0, 0},        {3, "1211", "skr", 3, 0, 0},      {3, "1211", "fhr", 3, 0, 0},
    {3, "1211", "kpr", 3, 0, 0},       {3, "1211", "wspzhm", 3, 0, 0},   {3, "1211", "tzdh", 3, 0, 0},
    {3, "1211", "kplx", 3, 0, 0},      {3, "1211", "fplx", 3, 0, 0},

    {4, "0300", "len_qtxm", 4, 2, 0},
    {5, "1211", "xmmc", 3, 0, 0},      {5, "1301", "bhsje", 4, 12, 2},   {5, "1211", "sfhs", 3, 0, 0},
    {5, "1301", "sjje", 4, 12, 2},

    {6, "0300", "len_qtxm", 4, 2, 0},
    {7, "1211", "xmmc", 3, 0, 0},      {7, "1301", "sl_zl", 4, 12, 2},   {7, "1301", "dwyj", 4, 12, 2},
    {7, "1301", "jflc", 4, 12, 2},     {7, "1301", "sjje", 4, 12, 2},    {7, "1211", "sfhs", 3, 0, 0},
    {7, "1301", "bhsje", 4, 12, 2},
};

bool isDigits(const std::string& s)
{
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string zeroFill(const std::string& s, int length)
{
    const long n = length - static_cast<long>(s.size());
    return n > 0 ? std::string(static_cast<size_t>(n), '0') + s : s;
}

}  // namespace

namespace fpmxcodec {

Field Field::parse(const std::string& entry, const std::string& param)
{
    Field f;
    auto flag = [&](size_t i) { return i < entry.size() ? entry[i] : ' '; };
    f.f1 = flag(0);
    f.f2 = flag(1);
    f.f3 = flag(2);
    f.f4 = flag(3);
    f.column = entry.size() > 4 ? rt::trim(entry.substr(4)) : std::string();
    f.kind = param.empty() ? ' ' : param[0];
    f.length = param.size() > 1 ? std::atoi(rt::trim(param.substr(1, 3)).c_str()) : 0;
    f.decimals = param.size() >= 2 ? std::atoi(rt::trim(param.substr(param.size() - 2)).c_str()) : 0;
    return f;
}

bool isHex(const std::string& s) { return crypto::IsHexText(s); }

long hexValue(const std::string& s) { return static_cast<long>(crypto::ParseHexNumber(s).value_or(0)); }

bool isPlainAscii(const std::string& s)
{
    for (char c : s)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

__int128 scaledWhole(const rt::Decimal& value, int decimals)
{
    const rt::Decimal r = value.abs().round(decimals);
    __int128 c = r.coefficient();
    int s = r.scale();
    for (; s < decimals; ++s) c *= 10;
    for (; s > decimals; --s) c /= 10;
    return c;
}

bool fitsHexDigits(__int128 v, int digits)
{
    if (digits >= 31) return true;
    __int128 limit = 1;
    for (int i = 0; i < digits; ++i) limit *= 16;
    return v < limit;
}

std::optional<rt::DateTime> dateFromDigits(const std::string& s)
{
    if (s.size() != 8 || !isDigits(s)) return std::nullopt;
    const int y = std::atoi(s.substr(0, 4).c_str()), m = std::atoi(s.substr(4, 2).c_str()),
              d = std::atoi(s.substr(6, 2).c_str());
    if (!rt::Date::isValid(y, m, d)) return std::nullopt;
    return rt::DateTime(rt::Date(y, m, d), rt::Time());
}

std::optional<rt::DateTime> timeFromDigits(const std::string& s)
{
    if (s.size() != 6 || !isDigits(s)) return std::nullopt;
    const int h = std::atoi(s.substr(0, 2).c_str()), mi = std::atoi(s.substr(2, 2).c_str()),
              se = std::atoi(s.substr(4, 2).c_str());
    if (h > 23 || mi > 59 || se > 59) return std::nullopt;
    return rt::DateTime(rt::Date::today(), rt::Time(h, mi, se));
}

}  // namespace fpmxcodec

// ---- the table -------------------------------------------------------------------

nvo_fpmx2skp_inherit::nvo_fpmx2skp_inherit() : session_(&gnvo_skpcmd()) {}

nvo_fpmx2skp_inherit::nvo_fpmx2skp_inherit(nvo_skpcmd_inherit& session) : session_(&session) {}

void nvo_fpmx2skp_inherit::of_fpmx2skp_initial_fpmx(int ai_len_jddm, int ai_len_jdhm, int ai_len_tpdm,
                                                    int ai_len_tphm)
{
    for (auto& e : is_field) e.clear();
    for (auto& e : is_param) e.clear();
    const int widths[4] = {ai_len_jddm, ai_len_jdhm, ai_len_tpdm, ai_len_tphm};
    for (const TableRow& r : kTable) {
        const int length = r.length < 0 ? widths[-r.length - 1] : r.length;
        of_fpmx2skp_initial_fpmx_parameter(is_field[r.group - 1], std::string(r.flags) + r.column,
                                           is_param[r.group - 1], r.kind, length, r.decimals);
    }
}

void nvo_fpmx2skp_inherit::of_fpmx2skp_initial_fpmx_parameter(std::string& as_field, const std::string& as_name,
                                                               std::string& as_parameter, std::optional<int> ai_lx,
                                                               std::optional<int> ai_length,
                                                               std::optional<int> ai_decimal)
{
    auto text = [](std::optional<int> v) { return std::to_string(v.value_or(0)); };
    auto padded = [](std::string s, size_t width) { return s.size() < width ? s + std::string(width - s.size(), ' ') : s; };
    as_field += padded(as_name, 20);
    as_parameter += text(ai_lx);
    as_parameter += padded(text(ai_length), 3);
    as_parameter += padded(text(ai_decimal), 2);
}

bool nvo_fpmx2skp_inherit::of_template_widths(const std::string& as_fpmb, int& ai_len_jddm, int& ai_len_jdhm,
                                              int& ai_len_tpdm, int& ai_len_tphm)
{
    if (as_fpmb.size() < 40) return false;
    int* out[4] = {&ai_len_jddm, &ai_len_jdhm, &ai_len_tpdm, &ai_len_tphm};
    int w[4];
    for (int i = 0; i < 4; ++i) {
        const std::string digits = as_fpmb.substr(14 + 8 * i, 2);
        if (!isHex(digits)) return false;
        w[i] = static_cast<int>(hexValue(digits));
    }
    for (int i = 0; i < 4; ++i) *out[i] = w[i];
    return true;
}

// ---- one field, written --------------------------------------------------------------

void nvo_fpmx2skp_inherit::of_fpmx2skp_write_readdata(rt::DataStore& ads_data, long al_row,
                                                      const std::string& as_column,
                                                      std::optional<rt::DateTime>& adt_rq, std::string& as_str,
                                                      rt::Decimal& adc_sz, const std::string&)
{
    const Field f = Field::parse(as_column, "");
    char flag1 = f.f1;
    std::string column = f.column;
    if (column == "qtxx_sz0") {
        flag1 = '1';
        column = is_qtxx_sz0;
    } else if (column == "qtxx_sz") {
        adc_sz = rt::Decimal(0);
        return;
    } else if (column == "bbh1") {
        as_str = is_bbh1;
        return;
    } else if (column == "bbh2") {
        as_str = is_bbh2;
        return;
    } else if (column == "qtxx_str") {
        as_str.clear();
        return;
    }
    if (flag1 != '1') {
        adt_rq.reset();
        as_str.clear();
        adc_sz = rt::Decimal(0);
        return;
    }
    const rt::Value v = ads_data.getitem(al_row, column);
    switch (f.f2) {
    case '1':
        adt_rq = v.isNull() ? std::nullopt : std::optional<rt::DateTime>(v.toDateTime());
        break;
    case '2':
        as_str = v.isNull() ? std::string() : v.toString();
        break;
    case '3':
        adc_sz = (v.isNull() ? rt::Decimal(0) : v.toDecimal()).abs();
        break;
    default:
        break;
    }
}

std::string nvo_fpmx2skp_inherit::of_fpmx2skp_write_switchdata(const std::string& as_column,
                                                               const std::string& as_parameter,
                                                               const std::optional<rt::DateTime>& adt_rq,
                                                               const std::string& as_str, const rt::Decimal& adc_sz)
{
    return piece(Field::parse(as_column, as_parameter), adt_rq, as_str, adc_sz, nullptr);
}

std::string nvo_fpmx2skp_inherit::piece(const Field& f, const std::optional<rt::DateTime>& dt, const std::string& str,
                                        const rt::Decimal& dec, std::string* why)
{
    auto refuse = [&](const char* reason) {
        if (why && why->empty()) *why = reason;
    };
    std::string out;
    switch (f.kind) {
    case '1':
        out = dt ? dt->date().format("YYYYMMDD") : "00000000";
        break;
    case '2':
        out = dt ? dt->time().format("HHMMSS") : "000000";
        break;
    case '3': {
        if (!rt::isGbkRepresentable(str)) {
            refuse(kBadCharacter);
            break;
        }
        if (f.f3 == '1') {
            const long n = 2 * static_cast<long>(rt::lena(str));
            if (f.f4 == '1' && n / 2 > 255) refuse(kTooLong);
            out = session().of_other_switch_asc2hex(str, n);
        } else {
            // A fixed width keeps whole characters only: a cut through a
            // double-byte character would hand the device half a character.
            const std::string text = rt::trim(str);
            const long bytes = f.length / 2;
            if (static_cast<long>(rt::lena(text)) > bytes) refuse(kTooLong);
            out = session().of_other_switch_asc2hex(rt::lefta(text, bytes), f.length);
        }
        break;
    }
    case '4': {
        if (!fitsHexDigits(scaledWhole(dec, f.decimals), f.length)) refuse(kTooLarge);
        out = session().of_other_switch_dec2hex(dec.abs(), f.decimals, f.length);
        break;
    }
    case '5':
        if (!isPlainAscii(str)) refuse(kBadCharacter);
        if (static_cast<long>(str.size()) > f.length) refuse(kTooLong);
        out = str.size() < static_cast<size_t>(std::max(f.length, 0)) ? str + std::string(f.length - str.size(), ' ')
                                                                      : str;
        break;
    case '6':
    case '8':
    case '9':
        if (!isPlainAscii(str)) refuse(kBadCharacter);
        if (static_cast<long>(str.size()) > f.length) refuse(kTooLong);
        out = zeroFill(str, f.length);
        break;
    case '7': {
        if (!isPlainAscii(str)) refuse(kBadCharacter);
        const long z = f.length - 1 - static_cast<long>(str.size());
        if (z < 0 || z > 15) refuse(kTooLong);
        const long zz = std::clamp<long>(z, 0, 15);
        out = session().of_other_switch_dec2hex(rt::Decimal(zz), 0, 1) + std::string(static_cast<size_t>(zz), '0') + str;
        break;
    }
    default:
        break;
    }
    if (f.f4 == '1') out = session().of_other_switch_dec2hex(rt::Decimal(static_cast<long long>(out.size() / 2)), 0, 2) + out;
    return out;
}
