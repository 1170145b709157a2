#pragma once
// The usage report's grid d_qdgl_fpbb_statis and its print layout
// d_qdgl_fpbb_print: the same 13 text columns (row number, then a count and
// a first-number column for each of the six sections) under a header of
// three rows: the section names over their column pairs, "份数" and
// "起始号码" under each, and the column numbers 1 to 12. The print layout
// adds the report header (title, month, tabulation date, taxpayer, tax
// office) and the page numbers.
#include "runtime/dwdef.h"

#include <array>

namespace fifunctions {

struct UsageColumns {
    const char* header;
    const char* count;
    const char* first;
};
// The six sections in report order.
const std::array<UsageColumns, 6>& usageColumns();

rt::DataWindowDefPtr d_qdgl_fpbb_statis();
rt::DataWindowDefPtr d_qdgl_fpbb_print();

} // namespace fifunctions
