// Input checks, the amount in capital characters, text layout and the pinyin
// initials of the utility service.
#include "services/nvo_auxifunc.h"

#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "services/utf16_units.h"

#include <string_view>

using svc::fromUnits;
using svc::toUnits;

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isAsciiAlnum(char16_t c) { return isDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

void showError(const std::string& text) { rt::messagebox("错误信息", text, rt::Icon::StopSign, rt::Buttons::OK); }

// A length test with its bounds; a null bound skips its side, a null text passes both.
bool withinBounds(const std::optional<std::string>& s, std::size_t n, std::optional<int> lo, std::optional<int> hi)
{
    if (!s) return true;
    if (lo && static_cast<long>(n) < *lo) return false;
    if (hi && static_cast<long>(n) > *hi) return false;
    return true;
}

} // namespace

// --- input checks --------------------------------------------------------------

bool nvo_auxifunc::of_isfphm(const Text& as_fphm) const
{
    if (!as_fphm) return true;
    for (char16_t c : toUnits(*as_fphm))
        if (!isDigit(c)) return false;
    return true;
}

bool nvo_auxifunc::of_isswjgdm(const Text& as_swjgdm, std::optional<int> ai_min, std::optional<int> ai_max) const
{
    const std::u16string u = as_swjgdm ? toUnits(*as_swjgdm) : std::u16string();
    if (!withinBounds(as_swjgdm, u.size(), ai_min, ai_max)) return false;
    for (char16_t c : u)
        if (!isDigit(c)) return false;
    return true;
}

bool nvo_auxifunc::of_isnsrdm(const Text& as_nsrdm, std::optional<int> ai_min, std::optional<int> ai_max) const
{
    const std::u16string u = as_nsrdm ? toUnits(*as_nsrdm) : std::u16string();
    if (!withinBounds(as_nsrdm, u.size(), ai_min, ai_max)) return false;
    for (char16_t c : u)
        if (!isAsciiAlnum(c)) return false;
    return true;
}

long nvo_auxifunc::of_string_len(const Text& as_data) const
{
    long total = 0;
    if (as_data)
        for (char16_t c : toUnits(*as_data)) total += c > 255 ? 2 : 1;
    return total;
}

bool nvo_auxifunc::of_isalpha(const Text& as_data, std::optional<bool> ab_tip, std::string& as_returninfo) const
{
    as_returninfo.clear();
    if (!as_data) return true;
    for (char16_t c : toUnits(*as_data)) {
        if (c >= 128 && c < 256) {
            as_returninfo = "含有非法字符：" + svc::unitText(c);
            if (ab_tip.value_or(false)) showError(as_returninfo);
            return false;
        }
    }
    return true;
}

bool nvo_auxifunc::of_check_nsrdm(const Text& as_nsrdm) const
{
    const std::string id = as_nsrdm ? rt::trim(*as_nsrdm) : std::string();
    if (rt::lena(id) < 15) {
        showError("此税控盘目前无法使用本功能！");
        return false;
    }
    return true;
}

// --- amount in capital characters ------------------------------------------------

std::string nvo_auxifunc::of_numtocap(const std::optional<rt::Decimal>& adc_rmb) const
{
    if (!adc_rmb) return "负数：";
    static constexpr std::u16string_view kDigits = u"零壹贰叁肆伍陆柒捌玖";
    static constexpr std::u16string_view kUnits = u"分角元拾佰仟万拾佰仟亿拾佰仟万";
    rt::Decimal rmb = adc_rmb->round(2);
    if (rmb.isZero()) return "零元整";
    const bool negative = rmb.sign() < 0;
    rmb = rmb.abs();
    if (rmb > *rt::Decimal::parse("9999999999999.99")) return "Infinity";

    const std::string digits = (rmb * rt::Decimal(100)).round(0).toString();
    const std::size_t n = digits.size();
    std::u16string hz;
    auto endsWith = [&hz](char16_t c) { return !hz.empty() && hz.back() == c; };
    for (std::size_t i = 0; i < n; ++i) {
        const int d = digits[i] - '0';
        const char16_t unit = kUnits[n - 1 - i];
        if (d != 0) {
            hz.push_back(kDigits[static_cast<std::size_t>(d)]);
            hz.push_back(unit);
            continue;
        }
        while (endsWith(u'零')) hz.pop_back();
        if (unit == u'亿' || unit == u'元' || (unit == u'万' && !endsWith(u'亿')))
            hz.push_back(unit);
        else if (!endsWith(u'亿'))
            hz.push_back(u'零');
    }
    while (endsWith(u'零')) hz.pop_back();
    if (endsWith(u'元')) hz.push_back(u'整');
    return (negative ? std::string("负数：") : std::string()) + fromUnits(hz);
}

// --- text layout and padding ---------------------------------------------------------

std::string nvo_auxifunc::of_get_string(const Text& as_str, std::optional<long> al_len) const
{
    const std::u16string str = toUnits(as_str ? rt::trim(*as_str) : std::string());
    const long width = al_len && *al_len > 0 ? *al_len : 0;
    const std::u16string brk = u"\r\n";
    auto isBreakAt = [](const std::u16string& s, std::size_t i) {
        return i + 1 < s.size() && s[i] == u'\r' && s[i + 1] == u'\n';
    };

    std::u16string laid;
    if (width > 0) {
        long col = 1;
        for (std::size_t i = 0; i < str.size(); ++i) {
            if (isBreakAt(str, i)) {
                laid += brk;
                ++i;
                col = 1;
                continue;
            }
            laid.push_back(str[i]);
            col += str[i] > 255 ? 2 : 1;
            if (col == width && i + 1 < str.size() && str[i + 1] > 255) {
                laid += brk;
                col = 1;
            }
            if (col > width) {
                laid += brk;
                col = 1;
            }
        }
    } else {
        laid = str;
    }

    // Leading breaks go, a run of breaks becomes one.
    std::u16string out;
    bool afterBreak = true;
    for (std::size_t i = 0; i < laid.size();) {
        if (isBreakAt(laid, i)) {
            if (!afterBreak) out += brk;
            afterBreak = true;
            i += 2;
        } else {
            out.push_back(laid[i]);
            afterBreak = false;
            ++i;
        }
    }
    return fromUnits(out);
}

std::string nvo_auxifunc::of_fill_character(const Text& as_str, std::optional<int> ai_type, std::optional<long> al_len,
                                            const Text& as_character) const
{
    const std::string text = as_str.value_or("");
    const long target = al_len && *al_len > 0 ? *al_len : 0;
    const bool inFront = ai_type && *ai_type == 0;
    // Only a one-byte fill character can pad a byte length; half of a
    // double-byte character would be no character at all, so it pads nothing.
    std::string unit;
    if (as_character && !as_character->empty() && static_cast<unsigned char>((*as_character)[0]) < 0x80)
        unit = as_character->substr(0, 1);
    const long have = static_cast<long>(rt::lena(text));
    std::string padding;
    if (!unit.empty() && target > have) padding.assign(static_cast<std::size_t>(target - have), unit[0]);
    return inFront ? padding + text : text + padding;
}

namespace {

std::string leadingRun(const std::optional<std::string>& s, std::optional<long> maxLen, bool (*accept)(char16_t))
{
    if (!s) return {};
    const std::u16string u = toUnits(*s);
    long n = static_cast<long>(u.size());
    if (maxLen && *maxLen < n) n = *maxLen;
    std::u16string out;
    for (long i = 0; i < n; ++i) {
        if (!accept(u[static_cast<std::size_t>(i)])) break;
        out.push_back(u[static_cast<std::size_t>(i)]);
    }
    return fromUnits(out);
}

} // namespace

std::string nvo_auxifunc::of_get_swjgdm(const Text& as_swjgdm, std::optional<long> al_len) const
{
    return leadingRun(as_swjgdm, al_len, isDigit);
}

std::string nvo_auxifunc::of_get_nsrdm(const Text& as_nsrsbh, std::optional<long> al_len) const
{
    return leadingRun(as_nsrsbh, al_len, isAsciiAlnum);
}

// --- pinyin initials ---------------------------------------------------------------------
//
// A character takes the initial of the PRC pinyin order: the letter of the
// greatest of the 23 boundary characters (吖 八 嚓 咑 妸 发 旮 哈 夻 咔 垃 呣 拿 噢 皅
// 七 呥 仨 他 哇 夕 丫 匝) that it sorts at or after. General-purpose collation
// tables misplace several of those boundaries, so the order is not taken from
// one: the table below is generated from the Mandarin readings of the Unihan
// database, with GB2312 level 1 kept in its own (pinyin) order and the
// boundary characters pinned to their letters (scripts/gen_pinyin_initials.py).
// Characters outside the ideograph blocks (punctuation, full-width forms,
// symbols) sort before 吖 and give nothing; so does an ideograph without any
// Mandarin reading.

namespace {
#include "services/pinyin_initials_table.inc"

char initialOf(char16_t c)
{
    char letter = '.';
    if (c >= 0x3400 && c <= 0x9FFF) letter = kInitials_3400[c - 0x3400];
    else if (c >= 0xF900 && c <= 0xFAFF) letter = kInitials_F900[c - 0xF900];
    return letter == '.' ? 0 : letter;
}

} // namespace

std::string nvo_auxifunc::of_get_initialspell(const Text& as_data) const
{
    static constexpr std::size_t kMaxLetters = 25;
    std::string letters;
    if (!as_data) return letters;
    for (char16_t c : toUnits(*as_data)) {
        if (c <= 255) continue;
        if (char l = initialOf(c)) letters.push_back(l);
    }
    if (letters.size() > kMaxLetters) letters.resize(kMaxLetters);
    return letters;
}
