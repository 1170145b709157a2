#pragma once
// Reads back an .xlsx workbook the way a test needs it: the first sheet's
// cells with their text and style, the merged ranges and column widths,
// resolving shared and inline strings and the style table.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fitest {

struct XlsxStyle {
    std::string numberFormat;   // "" = general
    bool bold = false, italic = false;
    double size = 11;
    std::string align;          // "center", "left", "right", "" = general
    bool bordered = false;
};

struct XlsxCell {
    std::string text;           // the string, or the number as written
    bool isNumber = false;
    XlsxStyle style;
};

struct XlsxSheet {
    std::map<std::string, XlsxCell> cells;   // "A1" -> cell
    std::vector<std::string> merges;         // "A1:C1"
    std::map<int, double> widths;            // 1-based column -> width
    bool sharedStrings = false;              // a shared-string table was present
    int lastRow = 0;                         // highest row holding a cell
    int lastColumn = 0;

    const XlsxCell* at(const std::string& ref) const;
    std::string text(const std::string& ref) const;   // "" for an absent cell
    // The texts of one row from column A to lastColumn.
    std::vector<std::string> row(int r) const;
};

// nullopt when the file is no readable workbook.
std::optional<XlsxSheet> readXlsx(const std::string& path);

// "A" for 1, "AA" for 27.
std::string columnLetters(int column);

} // namespace fitest
