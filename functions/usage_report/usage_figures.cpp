#include "functions/usage_report/usage_figures.h"

#include <optional>
#include <vector>

namespace fifunctions {

namespace {

constexpr std::size_t kHeader = 14;   // 8 not read, 4 body length, 2 state
constexpr std::size_t kCodeAt = 250;  // the code's offset in a detail record

std::optional<std::int64_t> hexValue(std::string_view hex)
{
    if (hex.empty() || hex.size() > 15) return std::nullopt;
    std::int64_t v = 0;
    for (char c : hex) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        v = v * 16 + d;
    }
    return v;
}

// Takes `n` characters off the front of `rest`; nullopt when fewer are left.
std::optional<std::string_view> take(std::string_view& rest, std::size_t n)
{
    if (rest.size() < n) return std::nullopt;
    std::string_view field = rest.substr(0, n);
    rest.remove_prefix(n);
    return field;
}

} // namespace

UsageFigures::UsageFigures(rt::Date reference) { calculateMonths(reference); }

void UsageFigures::calculateMonths(rt::Date reference)
{
    UsageMonth& m3 = months_[2];
    m3.first = rt::Date(reference.year(), reference.month(), 1);
    m3.last = reference;
    for (int i = 1; i >= 0; --i) {
        const rt::Date next = months_[std::size_t(i) + 1].first;
        months_[std::size_t(i)].first = next.addMonths(-1);
        months_[std::size_t(i)].last = next.addDays(-1);
    }
    clear();
}

void UsageFigures::clear()
{
    for (UsageMonth& m : months_) {
        m.count.fill(0);
        m.list.fill(std::string());
    }
}

bool UsageFigures::addDetails(int month, std::string_view details)
{
    const std::size_t lc = std::size_t(format_.codeLength), ln = std::size_t(format_.numberLength);
    struct Found {
        bool voided;
        std::string entry;
    };
    std::vector<Found> found;
    std::string_view rest = details;
    while (rest.size() >= kHeader) {
        const auto bytes = hexValue(rest.substr(8, 4));
        if (!bytes) return false;
        const std::size_t length = kHeader + std::size_t(*bytes) * 2;
        // A record whose body runs past the text, or too short to hold the
        // code and number, is a read that failed, not an invoice.
        if (length > rest.size() || length < kCodeAt + lc + ln) return false;
        const std::string_view record = rest.substr(0, length);
        const std::string_view state = record.substr(12, 2);
        const auto number = rangelist::parseNumber(record.substr(kCodeAt + lc, ln));
        if (!number) return false;
        const auto entry = format_.entry(record.substr(kCodeAt, lc), *number, *number);
        if (!entry) return false;
        found.push_back({state == "02" || state == "03" || state == "04", *entry});
        rest.remove_prefix(length);
    }
    UsageMonth& m = this->month(month);
    for (const Found& f : found) {
        if (f.voided) {
            ++m.countOf(UsageSection::Voided);
            m.listOf(UsageSection::Voided) += f.entry;
        }
        ++m.countOf(UsageSection::Issued);
        m.listOf(UsageSection::Issued) += f.entry;
    }
    return true;
}

bool UsageFigures::addSegments(std::string_view segments)
{
    const std::size_t lc = std::size_t(format_.codeLength), ln = std::size_t(format_.numberLength);
    struct Segment {
        std::optional<rt::Date> bought;
        std::string code;
        std::int64_t first, total, unused;
    };
    std::vector<Segment> read;
    std::string_view rest = segments;
    if (!rest.empty()) {
        if (!take(rest, lc) || !take(rest, ln) || !take(rest, 8)) return false;
        const auto n = take(rest, 2);
        const auto records = n ? hexValue(*n) : std::nullopt;
        if (!records) return false;
        for (std::int64_t i = 0; i < *records; ++i) {
            const auto lgrq = take(rest, 8);
            const auto lgry = take(rest, 40);
            const auto fpdm = take(rest, lc);
            const auto fphm = take(rest, ln);
            const auto fpfs = take(rest, 4);
            const auto fpsys = take(rest, 4);
            if (!lgrq || !lgry || !fpdm || !fphm || !fpfs || !fpsys) return false;
            const auto first = rangelist::parseNumber(*fphm);
            const auto total = hexValue(*fpfs), unused = hexValue(*fpsys);
            if (!first || !total || !unused || !format_.codeField(*fpdm)) return false;
            read.push_back({rt::Date::parse(*lgrq), std::string(*fpdm), *first, *total, *unused});
        }
    }
    // Every field fits: the figures change only now, all or nothing.
    std::array<UsageMonth, 3> saved = months_;
    UsageMonth& m3 = months_[2];
    for (const Segment& s : read) {
        if (s.unused > 0) {
            const auto e = format_.entry(s.code, s.first + s.total - s.unused, s.first + s.total - 1);
            if (!e) return months_ = saved, false;
            m3.countOf(UsageSection::Closing) += s.unused;
            m3.listOf(UsageSection::Closing) += *e;
        }
        if (!s.bought || s.total == 0) continue;
        for (UsageMonth& m : months_) {
            if (m.first.year() != s.bought->year() || m.first.month() != s.bought->month()) continue;
            const auto e = format_.entry(s.code, s.first, s.first + s.total - 1);
            if (!e) return months_ = saved, false;
            m.countOf(UsageSection::Bought) += s.total;
            m.listOf(UsageSection::Bought) += *e;
            break;
        }
    }
    for (int i = 2; i >= 0; --i) {
        UsageMonth& m = months_[std::size_t(i)];
        if (i < 2) {
            const UsageMonth& next = months_[std::size_t(i) + 1];
            m.countOf(UsageSection::Closing) = next.count[std::size_t(UsageSection::Opening)];
            m.listOf(UsageSection::Closing) = next.list[std::size_t(UsageSection::Opening)];
        }
        m.countOf(UsageSection::Opening) =
            m.countOf(UsageSection::Issued) + m.countOf(UsageSection::Closing) - m.countOf(UsageSection::Bought);
        m.listOf(UsageSection::Opening) =
            rangelist::subtractList(m.listOf(UsageSection::Issued) + m.listOf(UsageSection::Closing),
                                    m.listOf(UsageSection::Bought));
    }
    return true;
}

void UsageFigures::normalise()
{
    for (UsageMonth& m : months_)
        for (std::string& l : m.list) l = rangelist::sortList(l);
    for (UsageMonth& m : months_)
        for (std::string& l : m.list) l = rangelist::mergeList(l);
}

} // namespace fifunctions
