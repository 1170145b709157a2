#pragma once
// The workbook of a list export: the rows of a data store written as one
// .xlsx sheet, already in its finished layout, in a single pass with
// constant memory (the rows stream to disk as they are written).
//
// Layout from the top: the title row (bold, 24 points, merged across the
// table; none when the title is empty), one row per label/value pair of the
// packed header text (the pairs in the reverse of their order in the text;
// the label right-aligned, the value left-aligned and merged to the last
// column, both italic in 10 points), the heading row (the texts of the
// columns' "<name>_t" heading objects, bold), the data rows, and a bold
// totals row from the "<name>_sum" fields. Only columns that are visible and
// in the detail band appear. Every column is centred and ruled; date columns
// show "yyyy-m-d", decimal columns "0.00_   "; the codes of visible "fpbz"
// and "dkbz" columns become their Chinese texts.
#include "runtime/datastore.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fiservices {

// The label/value pairs of a packed header text (4-byte length field, then
// that many GBK bytes, label and value in turn), in the order they stand.
// Bounded: each pass consumes at least its length field, a field takes at
// most the bytes that remain, a character is never split; a length field
// that is no number counts 0; a label without value gets the empty value.
// How the length fields of a packed header text count: the module's
// callers count GBK bytes, the frame's count characters.
enum class HeaderCount { GbkBytes, Characters };
std::vector<std::pair<std::string, std::string>> parseExportHeader(std::string_view packed,
                                                                   HeaderCount count = HeaderCount::GbkBytes);

// Writes the workbook to `target`: into a temporary file beside it, renamed
// over it only when complete, so an existing file is replaced only by a whole
// new one. False (the target untouched, no temporary file left) on failure.
// What the frame's export does otherwise than the module's.
struct ExportStyle {
    HeaderCount headerCount = HeaderCount::GbkBytes;
    // "正数发票", "作废发票", "负数发票" in place of "正数", "作废", "负数".
    bool stateNouns = false;
};
bool saveListWorkbook(const rt::DataStore& list, const std::string& title, const std::string& header,
                      const std::string& target, const ExportStyle& style = {});

// Test hook: called with the finished temporary file just before it replaces
// the target; answering false makes the save fail there. Empty = none.
void setBeforeReplaceHook(std::function<bool(const std::string& tempFile)> hook);

} // namespace fiservices
