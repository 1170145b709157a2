#include "functions/usage_report/range_list.h"

#include <algorithm>

namespace fifunctions::rangelist {

namespace {

struct Run {
    std::string code;        // the 16-character code field as it stands
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::string firstText;   // the fields as written, kept for the text form
    std::string lastText;
};

std::string_view stripBlanks(std::string_view s)
{
    const auto a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

Run runAt(std::string_view list, std::size_t at)
{
    Run r;
    r.code = std::string(list.substr(at, kCodeWidth));
    r.firstText = std::string(list.substr(at + kCodeWidth, kNumberWidth));
    r.lastText = std::string(list.substr(at + kCodeWidth + kNumberWidth, kNumberWidth));
    r.first = parseNumber(stripBlanks(r.firstText)).value_or(0);
    r.last = parseNumber(stripBlanks(r.lastText)).value_or(0);
    return r;
}

std::vector<Run> runsOf(std::string_view list)
{
    std::vector<Run> runs;
    for (std::size_t at = 0; at + kEntryWidth <= list.size(); at += kEntryWidth) runs.push_back(runAt(list, at));
    return runs;
}

std::string textOf(const std::vector<Run>& runs)
{
    std::string out;
    out.reserve(runs.size() * kEntryWidth);
    for (const Run& r : runs) out += r.code + r.firstText + r.lastText;
    return out;
}

// A number field padded like the fields it replaces: zeros up to the width of
// the digits in `like`, then blanks up to 12 characters.
std::string fieldLike(std::int64_t n, const std::string& like)
{
    std::string digits = std::to_string(n);
    const std::size_t width = stripBlanks(like).size();
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    if (digits.size() < std::size_t(kNumberWidth)) digits.append(kNumberWidth - digits.size(), ' ');
    return digits;
}

Run piece(const Run& of, std::int64_t first, std::int64_t last)
{
    Run r;
    r.code = of.code;
    r.first = first;
    r.last = last;
    r.firstText = fieldLike(first, of.firstText);
    r.lastText = fieldLike(last, of.lastText);
    return r;
}

std::vector<Run> cut(const Run& r, std::int64_t lo, std::int64_t hi)
{
    std::vector<Run> pieces;
    if (r.first < lo) pieces.push_back(piece(r, r.first, lo - 1));
    if (hi < r.last) pieces.push_back(piece(r, hi + 1, r.last));
    return pieces;
}

} // namespace

bool Format::valid() const
{
    return codeLength >= 1 && codeLength <= kCodeWidth && numberLength >= 1 && numberLength <= kNumberWidth;
}

std::optional<std::string> Format::codeField(std::string_view code) const
{
    if (!valid() || code.size() != std::size_t(codeLength)) return std::nullopt;
    if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return std::string(code) + std::string(std::size_t(kCodeWidth - codeLength), ' ');
}

std::optional<std::string> Format::numberField(std::int64_t number) const
{
    if (!valid() || number < 0) return std::nullopt;
    std::string digits = std::to_string(number);
    if (digits.size() > std::size_t(numberLength)) return std::nullopt;
    digits.insert(0, std::size_t(numberLength) - digits.size(), '0');
    return digits + std::string(std::size_t(kNumberWidth - numberLength), ' ');
}

std::optional<std::string> Format::entry(std::string_view code, std::int64_t first, std::int64_t last) const
{
    const auto c = codeField(code);
    const auto f = numberField(first);
    const auto l = numberField(last);
    if (!c || !f || !l || last < first) return std::nullopt;
    return *c + *f + *l;
}

std::optional<std::int64_t> parseNumber(std::string_view digits)
{
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    std::int64_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

bool wellFormed(std::string_view list)
{
    if (list.size() % kEntryWidth != 0) return false;
    for (std::size_t at = 0; at < list.size(); at += kEntryWidth)
        for (std::size_t field : {std::size_t(kCodeWidth), std::size_t(kCodeWidth + kNumberWidth)}) {
            const std::string_view digits = stripBlanks(list.substr(at + field, kNumberWidth));
            if (digits.size() > std::size_t(kNumberWidth) || !parseNumber(digits)) return false;
        }
    return true;
}

long entryCount(std::string_view list) { return long(list.size() / kEntryWidth); }

std::string sortList(std::string_view list)
{
    std::vector<std::string> entries;
    for (std::size_t at = 0; at + kEntryWidth <= list.size(); at += kEntryWidth)
        entries.emplace_back(list.substr(at, kEntryWidth));
    std::sort(entries.begin(), entries.end());
    std::string out;
    for (const auto& e : entries) out += e;
    return out;
}

std::string mergeList(std::string_view list)
{
    std::vector<Run> runs = runsOf(list);
    if (runs.size() < 2) return std::string(list);
    // From the end towards the start, so a merged run meets its predecessor next.
    for (std::size_t i = runs.size() - 1; i-- > 0;) {
        const Run& a = runs[i];
        const Run& b = runs[i + 1];
        if (a.code == b.code && a.last + 1 == b.first) {
            runs[i].last = b.last;
            runs[i].lastText = b.lastText;
            runs.erase(runs.begin() + std::ptrdiff_t(i) + 1);
        }
    }
    return textOf(runs);
}

std::string subtractList(std::string_view from, std::string_view less)
{
    std::string l1(from), l2(less);
    for (;;) {
        l1 = mergeList(sortList(l1));
        l2 = mergeList(sortList(l2));
        std::vector<Run> r1 = runsOf(l1), r2 = runsOf(l2);
        bool madeCut = false;
        for (std::size_t p1 = r1.size(); p1-- > 0;) {
            const Run a = r1[p1];
            for (std::size_t p2 = r2.size(); p2-- > 0;) {
                const Run b = r2[p2];
                if (b.code != a.code) continue;
                const std::int64_t lo = std::max(a.first, b.first), hi = std::min(a.last, b.last);
                if (lo > hi) continue;
                const std::vector<Run> pieces1 = cut(a, lo, hi), pieces2 = cut(b, lo, hi);
                r1.erase(r1.begin() + std::ptrdiff_t(p1));
                r1.insert(r1.begin() + std::ptrdiff_t(p1), pieces1.begin(), pieces1.end());
                r2.erase(r2.begin() + std::ptrdiff_t(p2));
                r2.insert(r2.begin() + std::ptrdiff_t(p2), pieces2.begin(), pieces2.end());
                madeCut = true;
                break;
            }
        }
        l1 = textOf(r1);
        l2 = textOf(r2);
        if (!madeCut) return l1;
    }
}

std::vector<WrittenRun> writtenRuns(std::string_view list)
{
    std::vector<WrittenRun> out;
    for (const Run& r : runsOf(list))
        out.push_back({std::int32_t(r.last - r.first + 1), std::string(stripBlanks(r.firstText))});
    return out;
}

} // namespace fifunctions::rangelist
