#pragma once
// Range lists of the invoice usage report: runs of consecutive invoice
// numbers of one invoice code, each an entry of exactly 40 characters
//   1-16  the code, followed by blanks
//   17-28 the run's first number, zeros in front up to the template's number
//         length, then blanks
//   29-40 the run's last number, padded the same way
// written one after the other. A list may hold a number more than once.
// Numbers are whole numbers of up to 12 digits, handled in 64 bits.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fifunctions::rangelist {

inline constexpr std::size_t kEntryWidth = 40;
inline constexpr int kCodeWidth = 16;
inline constexpr int kNumberWidth = 12;

// The field widths of one disk's invoice template.
struct Format {
    int codeLength = 0;     // characters of an invoice code
    int numberLength = 0;   // digits of an invoice number

    // Both lengths fit the entry's fields.
    bool valid() const;
    // The 16-character code field; nullopt unless the code has codeLength
    // characters, all digits.
    std::optional<std::string> codeField(std::string_view code) const;
    // The 12-character number field; nullopt for a negative number or one
    // longer than numberLength digits.
    std::optional<std::string> numberField(std::int64_t number) const;
    // One entry; nullopt when a field does not fit or the run is reversed.
    std::optional<std::string> entry(std::string_view code, std::int64_t first, std::int64_t last) const;
};

// A whole number of decimal digits (at most 18); nullopt otherwise.
std::optional<std::int64_t> parseNumber(std::string_view digits);

// The text is a list: a multiple of 40 characters, every number field a
// number of at most 12 digits after its blanks.
bool wellFormed(std::string_view list);
long entryCount(std::string_view list);

// The entries in ascending text order (code, first number, last number).
std::string sortList(std::string_view list);
// Neighbouring runs of one code merged where one ends just before the next
// begins; overlapping or duplicated runs stay apart. Relies on the sort.
std::string mergeList(std::string_view list);
// The numbers of `from` less those of `less`, occurrence by occurrence,
// sorted and merged.
std::string subtractList(std::string_view from, std::string_view less);

// What the report grid shows of each entry, row by row.
struct WrittenRun {
    std::int32_t count;      // numbers in the run
    std::string first;       // the first number as padded, blanks removed
};
std::vector<WrittenRun> writtenRuns(std::string_view list);

} // namespace fifunctions::rangelist
