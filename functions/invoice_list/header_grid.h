#pragma once
// The read-only grids that list invoice header rows: a centred row number,
// then the chosen header columns under raised, centred captions, every other
// column of the rows kept but hidden so that the grid can share a store that
// holds the whole header row.
#include "runtime/dwdef.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fifunctions {

struct HeaderGridColumn {
    const char* column;
    const char* header;
    int width;
    bool inShort;   // shown by the shorter layout too
};

// What every invoice header list shows, in this order; a list adds its own
// last columns after them.
const std::vector<HeaderGridColumn>& commonHeaderGridColumns();

// The titles of the header row's columns that the lists keep hidden, for
// their hidden caption objects.
const std::map<std::string, std::string>& hiddenHeaderTitles();

// A list's own look of a shown column: its display format, alignment, code
// table. Runs once the column is visible, before its cell is placed.
using DressHeaderColumn = std::function<void(const HeaderGridColumn&, rt::ColumnDef&, rt::ObjectDef& cell)>;

// `columns` are the rows' columns; they all start hidden and protected.
// With `shorter` only the columns marked inShort are shown.
rt::DataWindowDefPtr headerGrid(const char* name, std::vector<rt::ColumnDef> columns,
                                const std::vector<HeaderGridColumn>& shown, bool shorter,
                                const DressHeaderColumn& dress);

} // namespace fifunctions
